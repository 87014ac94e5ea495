#include "plugin/OrvanePrintPdeKv900JC.h"

void OrvanePrintPdeKv900JC::initializeUI() {
  if (hasInited) return;
  hasInited = true;
}
