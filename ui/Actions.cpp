#include "plugin/OrvanePrintPdeKv900JC.h"

void OrvanePrintPdeKv900JC::tabProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::retentionCBoxProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::suspendKeyMatrixProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::suspendKeyETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::suspendKeyButtonProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::folderSelectionPopUpButtonProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::folderPasswordETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::folderPasswordButtonProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::folderNameButtonProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::folderSelectionMatrixProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::authenticationMatrixProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::loginNameETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::loginNameButtonProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::passwordETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::passwordButtonProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::userNumberETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::userNumberButtonProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::userNameETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::userNameButtonProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::jobNameETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::jobNameButtonProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::accountNumberETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::accountNumberButtonProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::printersAddressButtonProc(platform::Control*) {}
