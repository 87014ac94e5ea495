#include "plugin/OrvanePrintPdeKv900JC.h"

void OrvanePrintPdeKv900JC::CheckPreference() {}
void OrvanePrintPdeKv900JC::GetUserPreference() {}
void OrvanePrintPdeKv900JC::GetFolderPreference() {}
bool OrvanePrintPdeKv900JC::SaveUserPreference() {
  return true;
}
bool OrvanePrintPdeKv900JC::SaveFolderPreference() {
  return true;
}
bool OrvanePrintPdeKv900JC::GetHDDPreference() {
  return true;
}
bool OrvanePrintPdeKv900JC::SaveHDDPreference() {
  return true;
}
