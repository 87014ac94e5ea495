#include "plugin/OrvanePrintPdeKv900JC.h"

void OrvanePrintPdeKv900JC::getFolderNameButtonProc(platform::Control*) {}
bool OrvanePrintPdeKv900JC::parseXML(const std::string&) {
  return false;
}
void OrvanePrintPdeKv900JC::recieveEndCallback() {}
void OrvanePrintPdeKv900JC::makeFolderPopup() {}
int64_t OrvanePrintPdeKv900JC::SearchSameFolderName(const std::optional<std::string>&) {
  return 1;
}
