#include "plugin/OrvanePrintPdeKv900JC.h"

void OrvanePrintPdeKv900JC::suspendMatrixEnabled() {}
void OrvanePrintPdeKv900JC::suspendKeyStaticTextEnabled() {}
void OrvanePrintPdeKv900JC::suspendKeyEditTextEnabled() {}
void OrvanePrintPdeKv900JC::suspendKeyButtonEnabled() {}
void OrvanePrintPdeKv900JC::folderSelectionStaticTextEnabled() {}
void OrvanePrintPdeKv900JC::folderSelectionPopupEnabled() {}
void OrvanePrintPdeKv900JC::folderPasswordStaticTextEnabled() {}
void OrvanePrintPdeKv900JC::folderPasswordEditTextEnabled() {}
void OrvanePrintPdeKv900JC::folderPasswordButtonEnabled() {}
void OrvanePrintPdeKv900JC::folderSelectionMatrixEnabled() {}
void OrvanePrintPdeKv900JC::folderNameEditTextEnabled() {}
void OrvanePrintPdeKv900JC::folderNameButtonEnabled() {}
void OrvanePrintPdeKv900JC::loginNameStaticTextEnabled() {}
void OrvanePrintPdeKv900JC::loginNameEditTextEnabled() {}
void OrvanePrintPdeKv900JC::loginNameButtonEnabled() {}
void OrvanePrintPdeKv900JC::passwordStaticTextEnabled() {}
void OrvanePrintPdeKv900JC::passwordEditTextEnabled() {}
void OrvanePrintPdeKv900JC::passwordButtonEnabled() {}
void OrvanePrintPdeKv900JC::userNumberEditTextEnabled() {}
void OrvanePrintPdeKv900JC::userNumberButtonEnabled() {}
void OrvanePrintPdeKv900JC::userNameEditTextEnabled() {}
void OrvanePrintPdeKv900JC::jobNameEditTextEnabled() {}
void OrvanePrintPdeKv900JC::accountNumberEditTextEnabled() {}
void OrvanePrintPdeKv900JC::accountNumberButtonEnabled() {}
