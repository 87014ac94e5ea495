#include "plugin/OrvanePrintPdeKv900JC.h"

void OrvanePrintPdeKv900JC::getNonPPDSettingsFromPrintSettings() {}
