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

// Quick file counts when either control shows its first entry: popup index 0 or matrix row 0. A
// control that is absent contributes false, and with both absent the result is false.
bool QuickFileChosen(const Controller& self) {
  return (self.outlets().folderSelectionPopup &&
          self.outlets().folderSelectionPopup->GetIndexOfSelectedItem() == 0) ||
         (self.outlets().folderSelectionMatrix &&
          self.outlets().folderSelectionMatrix->GetSelectedRow() == 0);
}

// This is true only when the popup selects a folder entry whose list item has a password. The list
// entry read is the popup index minus kFirstFolderItem, so index kFirstFolderItem + 1 reads entry
// 1.
bool ProtectedFolderChosen(const Controller& self) {
  if (!self.outlets().folderSelectionPopup || !self.device().folderList) return false;
  int index = self.outlets().folderSelectionPopup->GetIndexOfSelectedItem();
  // Popup items before kFirstFolderItem never count as protected.
  if (index < kFirstFolderItem) return false;
  // A menu that has more folders than the list reads as unprotected rather
  // than reaching past the list.
  size_t position = static_cast<size_t>(index - kFirstFolderItem);
  return position < self.device().folderList->size() &&
         (*self.device().folderList)[position].password;
}

// Only matrix row 2 counts as a custom folder; the popup plays no part here.
bool CustomFolderChosen(const Controller& self) {
  return self.outlets().folderSelectionMatrix &&
         self.outlets().folderSelectionMatrix->GetSelectedRow() == 2;
}

// A folder password is asked for when either a protected folder or the custom folder is chosen.
bool FolderPasswordApplies(const Controller& self) {
  return ProtectedFolderChosen(self) || CustomFolderChosen(self);
}

// An absent authentication matrix reads as login name chosen. The login and password fields then
// follow their locks, and the user number field is greyed.
bool LoginNameChosen(const Controller& self) {
  return !self.outlets().authenticationMatrix ||
         self.outlets().authenticationMatrix->GetSelectedRow() == 0;
}

// The pass code applies when retention is on and any filing choice other than quick file is made.
bool PassCodeApplies(const Controller& self) {
  return IsRetentionOn(self.outlets()) && !QuickFileChosen(self);
}

bool FolderPasswordOn(const Controller& self) {
  return IsRetentionOn(self.outlets()) && FolderPasswordApplies(self);
}

bool FolderNameOn(const Controller& self) {
  return IsRetentionOn(self.outlets()) && CustomFolderChosen(self);
}

// Only buttons and matrices are disabled this way. Text fields go through Activate, which greys
// them instead of disabling them.
void Enable(platform::Control* control, bool on) {
  if (control) control->SetEnabled(on);
}

// The flag is inverted for myKv900JCHilite, so on=true means not grey. For an editable field each
// call also moves the focus, so the order in which these rules run decides which field ends with
// it.
void Activate(platform::TextField* field, bool on) {
  myKv900JCHilite(field, !on);
}

}  // namespace

void OrvanePrintPdeKv900JC::suspendMatrixEnabled() {
  Enable(outlets_.suspendMatrix, IsRetentionOn(outlets_));
}

void OrvanePrintPdeKv900JC::suspendKeyStaticTextEnabled() {
  Activate(outlets_.suspendKeyStaticText, PassCodeApplies(*this));
}

void OrvanePrintPdeKv900JC::suspendKeyEditTextEnabled() {
  // The field is editable only while its rule holds and its lock is off. The lock button follows
  // the rule alone, so a locked field can still be unlocked while the rule holds.
  Activate(outlets_.suspendKeyEditText,
           PassCodeApplies(*this) && !IsLockOn(outlets_.suspendKeyButton));
}

void OrvanePrintPdeKv900JC::suspendKeyButtonEnabled() {
  // The button is enabled exactly when the pass code applies, whatever its own lock state.
  Enable(outlets_.suspendKeyButton, PassCodeApplies(*this));
}

void OrvanePrintPdeKv900JC::folderSelectionStaticTextEnabled() {
  Activate(outlets_.folderSelectionStaticText, IsRetentionOn(outlets_));
}

void OrvanePrintPdeKv900JC::folderSelectionPopupEnabled() {
  Enable(outlets_.folderSelectionPopup, IsRetentionOn(outlets_));
}

void OrvanePrintPdeKv900JC::folderPasswordStaticTextEnabled() {
  Activate(outlets_.folderPasswordStaticText, FolderPasswordOn(*this));
}

void OrvanePrintPdeKv900JC::folderPasswordEditTextEnabled() {
  // This follows the same pattern as the pass code, under the folder password condition.
  Activate(outlets_.folderPasswordEditText,
           FolderPasswordOn(*this) && !IsLockOn(outlets_.folderPasswordButton));
}

void OrvanePrintPdeKv900JC::folderPasswordButtonEnabled() {
  Enable(outlets_.folderPasswordButton, FolderPasswordOn(*this));
}

void OrvanePrintPdeKv900JC::folderSelectionMatrixEnabled() {
  Enable(outlets_.folderSelectionMatrix, IsRetentionOn(outlets_));
}

void OrvanePrintPdeKv900JC::folderNameEditTextEnabled() {
  // The folder name is editable only with retention on, matrix row 2 selected and its lock off.
  Activate(outlets_.folderNameEditText,
           FolderNameOn(*this) && !IsLockOn(outlets_.folderNameButton));
}

void OrvanePrintPdeKv900JC::folderNameButtonEnabled() {
  Enable(outlets_.folderNameButton, FolderNameOn(*this));
}

void OrvanePrintPdeKv900JC::loginNameStaticTextEnabled() {
  Activate(outlets_.loginNameStaticText, LoginNameChosen(*this));
}

void OrvanePrintPdeKv900JC::loginNameEditTextEnabled() {
  // The login fields are active while authentication row 0 is selected.
  Activate(outlets_.loginNameEditText,
           LoginNameChosen(*this) && !IsLockOn(outlets_.loginNameButton));
}

void OrvanePrintPdeKv900JC::loginNameButtonEnabled() {
  Enable(outlets_.loginNameButton, LoginNameChosen(*this));
}

void OrvanePrintPdeKv900JC::passwordStaticTextEnabled() {
  Activate(outlets_.passwordStaticText, LoginNameChosen(*this));
}

void OrvanePrintPdeKv900JC::passwordEditTextEnabled() {
  Activate(outlets_.passwordEditText, LoginNameChosen(*this) && !IsLockOn(outlets_.passwordButton));
}

void OrvanePrintPdeKv900JC::passwordButtonEnabled() {
  Enable(outlets_.passwordButton, LoginNameChosen(*this));
}

void OrvanePrintPdeKv900JC::userNumberEditTextEnabled() {
  // The user number fields are the inverse of the login fields: they are active only when a row
  // other than 0 is selected.
  Activate(outlets_.userNumberEditText,
           !LoginNameChosen(*this) && !IsLockOn(outlets_.userNumberButton));
}

void OrvanePrintPdeKv900JC::userNumberButtonEnabled() {
  Enable(outlets_.userNumberButton, !LoginNameChosen(*this));
}

void OrvanePrintPdeKv900JC::userNameEditTextEnabled() {
  // The user name, job name and account number fields depend only on their own lock and on no
  // other choice.
  Activate(outlets_.userNameEditText, !IsLockOn(outlets_.userNameButton));
}

void OrvanePrintPdeKv900JC::jobNameEditTextEnabled() {
  Activate(outlets_.jobNameEditText, !IsLockOn(outlets_.jobNameButton));
}

void OrvanePrintPdeKv900JC::accountNumberEditTextEnabled() {
  Activate(outlets_.accountNumberEditText, !IsLockOn(outlets_.accountNumberButton));
}

// The account number's lock button stays as the layout gives it.
void OrvanePrintPdeKv900JC::accountNumberButtonEnabled() {}
