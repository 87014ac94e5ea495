// The control actions: they keep hold mode, filing and pass code consistent,
// clear values that no longer apply unless their lock holds them, mask a
// locked login name, move the keyboard focus and re-run the enabling rules.
// No action reads its sender.
#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "plugin/Locks.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "ui/Hilite.h"

namespace {

using Controller = OrvanePrintPdeKv900JC;

// Rows and indexes of the hold and filing choices.
constexpr int kHoldOnlyRow = 0;
constexpr int kHoldAfterPrintRow = 1;
constexpr int kQuickFile = 0;
constexpr int kMainFolder = 1;

void ClearUnlessLocked(platform::TextField* field, const platform::Button* lock) {
  if (field && !IsLockOn(lock)) field->SetStringValue(std::string());
}

// Gives `field` the keyboard focus when it is there and may be selected.
bool FocusIfSelectable(platform::TextField* field) {
  if (!field || !field->IsSelectable()) return false;
  if (platform::Window* window = field->GetWindow()) window->MakeFirstResponder(field);
  return true;
}

// Quick file goes only with hold after print.
void HoldAfterPrintForQuickFile(Controller& self) {
  if (self.outlets().suspendMatrix &&
      self.outlets().suspendMatrix->GetSelectedRow() != kHoldAfterPrintRow) {
    self.outlets().suspendMatrix->SelectCellAtRow(kHoldAfterPrintRow);
  }
  ClearUnlessLocked(self.outlets().suspendKeyEditText, self.outlets().suspendKeyButton);
}

// Moves the filing from quick file to main folder, wherever the layout shows
// it, and lets the filing action follow.
void LeaveQuickFile(Controller& self) {
  if (self.outlets().folderSelectionPopup &&
      self.outlets().folderSelectionPopup->GetIndexOfSelectedItem() == kQuickFile) {
    self.outlets().folderSelectionPopup->SelectItemAtIndex(kMainFolder);
    self.folderSelectionPopUpButtonProc(self.outlets().folderSelectionPopup);
  }
  if (self.outlets().folderSelectionMatrix &&
      self.outlets().folderSelectionMatrix->GetSelectedRow() == kQuickFile) {
    self.outlets().folderSelectionMatrix->SelectCellAtRow(kMainFolder);
    self.folderSelectionMatrixProc(self.outlets().folderSelectionMatrix);
  }
}

// The pass-code rules that every filing change runs first.
void RunPassCodeRules(Controller& self) {
  self.suspendKeyStaticTextEnabled();
  self.suspendKeyEditTextEnabled();
  self.suspendKeyButtonEnabled();
}

void RunFolderPasswordRules(Controller& self) {
  self.folderPasswordStaticTextEnabled();
  self.folderPasswordEditTextEnabled();
  self.folderPasswordButtonEnabled();
}

}  // namespace

void OrvanePrintPdeKv900JC::retentionCBoxProc(platform::Control*) {
  if (!outlets_.retentionCheckBox) return;
  if (!IsRetentionOn(outlets_)) {
    if (outlets_.suspendMatrix) outlets_.suspendMatrix->SelectCellAtRow(kHoldOnlyRow);
    ClearUnlessLocked(outlets_.suspendKeyEditText, outlets_.suspendKeyButton);
    LeaveQuickFile(*this);
    ClearUnlessLocked(outlets_.folderPasswordEditText, outlets_.folderPasswordButton);
    ClearUnlessLocked(outlets_.folderNameEditText, outlets_.folderNameButton);
  }
  suspendMatrixEnabled();
  RunPassCodeRules(*this);
  folderSelectionStaticTextEnabled();
  folderSelectionPopupEnabled();
  RunFolderPasswordRules(*this);
  folderSelectionMatrixEnabled();
  folderNameEditTextEnabled();
  folderNameButtonEnabled();
}

void OrvanePrintPdeKv900JC::suspendKeyMatrixProc(platform::Control*) {
  if (!outlets_.suspendMatrix || outlets_.suspendMatrix->GetSelectedRow() == kHoldAfterPrintRow)
    return;
  LeaveQuickFile(*this);
}

void OrvanePrintPdeKv900JC::suspendKeyButtonProc(platform::Control*) {
  if (outlets_.suspendKeyButton) suspendKeyEditTextEnabled();
}

void OrvanePrintPdeKv900JC::folderSelectionPopUpButtonProc(platform::Control*) {
  if (!outlets_.folderSelectionPopup) return;
  // The folder password is kept: moving away from a protected folder and back
  // should not lose it.
  if (outlets_.folderSelectionPopup->GetIndexOfSelectedItem() == kQuickFile) {
    HoldAfterPrintForQuickFile(*this);
  }
  RunPassCodeRules(*this);
  RunFolderPasswordRules(*this);
  folderNameButtonEnabled();
}

void OrvanePrintPdeKv900JC::folderPasswordButtonProc(platform::Control*) {
  if (outlets_.folderPasswordButton) folderPasswordEditTextEnabled();
}

void OrvanePrintPdeKv900JC::folderNameButtonProc(platform::Control*) {
  if (outlets_.folderNameButton) folderNameEditTextEnabled();
}

void OrvanePrintPdeKv900JC::folderSelectionMatrixProc(platform::Control*) {
  int row = outlets_.folderSelectionMatrix ? outlets_.folderSelectionMatrix->GetSelectedRow() : 0;
  if (row == kQuickFile) HoldAfterPrintForQuickFile(*this);
  if (row == kQuickFile || row == kMainFolder) {
    ClearUnlessLocked(outlets_.folderPasswordEditText, outlets_.folderPasswordButton);
    ClearUnlessLocked(outlets_.folderNameEditText, outlets_.folderNameButton);
  }
  RunPassCodeRules(*this);
  RunFolderPasswordRules(*this);
  folderNameEditTextEnabled();
  folderNameButtonEnabled();
}

void OrvanePrintPdeKv900JC::authenticationMatrixProc(platform::Control*) {
  if (!outlets_.authenticationMatrix) return;
  loginNameStaticTextEnabled();
  loginNameEditTextEnabled();
  loginNameButtonEnabled();
  passwordStaticTextEnabled();
  passwordEditTextEnabled();
  passwordButtonEnabled();
  userNumberEditTextEnabled();
  userNumberButtonEnabled();
  if (outlets_.authenticationMatrix->GetSelectedRow() != 0) {
    ClearUnlessLocked(outlets_.loginNameEditText, outlets_.loginNameButton);
    ClearUnlessLocked(outlets_.passwordEditText, outlets_.passwordButton);
    FocusIfSelectable(outlets_.userNumberEditText);
  } else {
    ClearUnlessLocked(outlets_.userNumberEditText, outlets_.userNumberButton);
    if (!FocusIfSelectable(outlets_.loginNameEditText))
      FocusIfSelectable(outlets_.passwordEditText);
  }
}

// Masks the login name while its lock is on: the field shows bullets and the
// name is kept for saving; unlocking drops it, so it has to be typed again.
void OrvanePrintPdeKv900JC::loginNameButtonProc(platform::Control*) {
  if (!outlets_.loginNameButton) return;
  if (IsLockOn(outlets_.loginNameButton)) {
    if (!loginMask_.loginNameLockFlag) {
      std::string name =
          outlets_.loginNameEditText ? outlets_.loginNameEditText->GetStringValue() : std::string();
      if (!name.empty() && outlets_.loginNameEditText) {
        outlets_.loginNameEditText->SetStringValue(platform::MaskedText(name));
      }
      loginMask_.loginNameStringRef = std::move(name);
      loginMask_.loginNameLockFlag = true;
    }
  } else {
    if (outlets_.loginNameEditText) outlets_.loginNameEditText->SetStringValue(std::string());
    loginMask_.loginNameStringRef.reset();
    loginMask_.loginNameLockFlag = false;
  }
  loginNameEditTextEnabled();
}

void OrvanePrintPdeKv900JC::passwordButtonProc(platform::Control*) {
  if (outlets_.passwordButton) passwordEditTextEnabled();
}

void OrvanePrintPdeKv900JC::userNumberButtonProc(platform::Control*) {
  if (outlets_.userNumberButton) userNumberEditTextEnabled();
}

void OrvanePrintPdeKv900JC::userNameButtonProc(platform::Control*) {
  if (outlets_.userNameButton) userNameEditTextEnabled();
}

void OrvanePrintPdeKv900JC::jobNameButtonProc(platform::Control*) {
  if (outlets_.jobNameButton) jobNameEditTextEnabled();
}

void OrvanePrintPdeKv900JC::accountNumberButtonProc(platform::Control*) {
  if (outlets_.accountNumberButton) accountNumberEditTextEnabled();
}

// ---- Actions that decide nothing ---------------------------------------------
// The layouts connect these actions to their controls, and a layout that names
// an action the panel lacks does not load; so each must exist. None decides
// anything: the input filters keep what may be typed, a save reads the
// fields, the tab view switches its own pages, and the printer's address is
// used only by the fetch button.

void OrvanePrintPdeKv900JC::tabProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::suspendKeyETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::folderPasswordETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::loginNameETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::passwordETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::userNumberETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::userNameETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::jobNameETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::accountNumberETextProc(platform::Control*) {}
void OrvanePrintPdeKv900JC::printersAddressButtonProc(platform::Control*) {}
