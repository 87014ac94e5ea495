// The enabling rules: each decides whether its one control may be operated,
// from the state of the others and the folder list. A rule keeps no state.
//
// An absent control reads as state 0, row 0, index 0; the filing choices test
// for their control first, since row 0 and index 0 mean quick file.
#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "plugin/Locks.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "ui/Hilite.h"

namespace {

using Controller = OrvanePrintPdeKv900JC;

using foldermenu::kFirstFolderItem;

bool RetentionOn(const Controller& self) {
  return self.retentionCheckBox && self.retentionCheckBox->GetState() != 0;
}

bool QuickFileChosen(const Controller& self) {
  return (self.folderSelectionPopup && self.folderSelectionPopup->GetIndexOfSelectedItem() == 0) ||
         (self.folderSelectionMatrix && self.folderSelectionMatrix->GetSelectedRow() == 0);
}

bool ProtectedFolderChosen(const Controller& self) {
  if (!self.folderSelectionPopup || !self.folderList) return false;
  int index = self.folderSelectionPopup->GetIndexOfSelectedItem();
  if (index < kFirstFolderItem) return false;
  // A menu that has more folders than the list reads as unprotected rather
  // than reaching past the list.
  size_t position = static_cast<size_t>(index - kFirstFolderItem);
  return position < self.folderList->size() && (*self.folderList)[position].password;
}

bool CustomFolderChosen(const Controller& self) {
  return self.folderSelectionMatrix && self.folderSelectionMatrix->GetSelectedRow() == 2;
}

bool FolderPasswordApplies(const Controller& self) {
  return ProtectedFolderChosen(self) || CustomFolderChosen(self);
}

bool LoginNameChosen(const Controller& self) {
  return !self.authenticationMatrix || self.authenticationMatrix->GetSelectedRow() == 0;
}

bool PassCodeApplies(const Controller& self) {
  return RetentionOn(self) && !QuickFileChosen(self);
}

bool FolderPasswordOn(const Controller& self) {
  return RetentionOn(self) && FolderPasswordApplies(self);
}

bool FolderNameOn(const Controller& self) {
  return RetentionOn(self) && CustomFolderChosen(self);
}

void Enable(platform::Control* control, bool on) {
  if (control) control->SetEnabled(on);
}

void Activate(platform::TextField* field, bool on) {
  myKv900JCHilite(field, !on);
}

}  // namespace

void OrvanePrintPdeKv900JC::suspendMatrixEnabled() {
  Enable(suspendMatrix, RetentionOn(*this));
}

void OrvanePrintPdeKv900JC::suspendKeyStaticTextEnabled() {
  Activate(suspendKeyStaticText, PassCodeApplies(*this));
}

void OrvanePrintPdeKv900JC::suspendKeyEditTextEnabled() {
  Activate(suspendKeyEditText, PassCodeApplies(*this) && !IsLockOn(suspendKeyButton));
}

void OrvanePrintPdeKv900JC::suspendKeyButtonEnabled() {
  Enable(suspendKeyButton, PassCodeApplies(*this));
}

void OrvanePrintPdeKv900JC::folderSelectionStaticTextEnabled() {
  Activate(folderSelectionStaticText, RetentionOn(*this));
}

void OrvanePrintPdeKv900JC::folderSelectionPopupEnabled() {
  Enable(folderSelectionPopup, RetentionOn(*this));
}

void OrvanePrintPdeKv900JC::folderPasswordStaticTextEnabled() {
  Activate(folderPasswordStaticText, FolderPasswordOn(*this));
}

void OrvanePrintPdeKv900JC::folderPasswordEditTextEnabled() {
  Activate(folderPasswordEditText, FolderPasswordOn(*this) && !IsLockOn(folderPasswordButton));
}

void OrvanePrintPdeKv900JC::folderPasswordButtonEnabled() {
  Enable(folderPasswordButton, FolderPasswordOn(*this));
}

void OrvanePrintPdeKv900JC::folderSelectionMatrixEnabled() {
  Enable(folderSelectionMatrix, RetentionOn(*this));
}

void OrvanePrintPdeKv900JC::folderNameEditTextEnabled() {
  Activate(folderNameEditText, FolderNameOn(*this) && !IsLockOn(folderNameButton));
}

void OrvanePrintPdeKv900JC::folderNameButtonEnabled() {
  Enable(folderNameButton, FolderNameOn(*this));
}

void OrvanePrintPdeKv900JC::loginNameStaticTextEnabled() {
  Activate(loginNameStaticText, LoginNameChosen(*this));
}

void OrvanePrintPdeKv900JC::loginNameEditTextEnabled() {
  Activate(loginNameEditText, LoginNameChosen(*this) && !IsLockOn(loginNameButton));
}

void OrvanePrintPdeKv900JC::loginNameButtonEnabled() {
  Enable(loginNameButton, LoginNameChosen(*this));
}

void OrvanePrintPdeKv900JC::passwordStaticTextEnabled() {
  Activate(passwordStaticText, LoginNameChosen(*this));
}

void OrvanePrintPdeKv900JC::passwordEditTextEnabled() {
  Activate(passwordEditText, LoginNameChosen(*this) && !IsLockOn(passwordButton));
}

void OrvanePrintPdeKv900JC::passwordButtonEnabled() {
  Enable(passwordButton, LoginNameChosen(*this));
}

void OrvanePrintPdeKv900JC::userNumberEditTextEnabled() {
  Activate(userNumberEditText, !LoginNameChosen(*this) && !IsLockOn(userNumberButton));
}

void OrvanePrintPdeKv900JC::userNumberButtonEnabled() {
  Enable(userNumberButton, !LoginNameChosen(*this));
}

void OrvanePrintPdeKv900JC::userNameEditTextEnabled() {
  Activate(userNameEditText, !IsLockOn(userNameButton));
}

void OrvanePrintPdeKv900JC::jobNameEditTextEnabled() {
  Activate(jobNameEditText, !IsLockOn(jobNameButton));
}

void OrvanePrintPdeKv900JC::accountNumberEditTextEnabled() {
  Activate(accountNumberEditText, !IsLockOn(accountNumberButton));
}

// The account number's lock button stays as the layout gives it.
void OrvanePrintPdeKv900JC::accountNumberButtonEnabled() {}
