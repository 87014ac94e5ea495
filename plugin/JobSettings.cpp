// The panel's side of the job-handling keys: a job record gathered from the
// controls on a save, and the controls set from the record on a restore,
// where held preference values take the place of the print settings once
// and each group's control action runs after it.
#include <optional>
#include <string>

#include "platform/system/Services.h"
#include "platform/text/Unicode.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "plugin/Locks.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "settings/JobRecord.h"
#include "settings/KeyTable.h"

namespace {

using Controller = OrvanePrintPdeKv900JC;

bool IsOn(const platform::Button* checkBox) {
  return checkBox && checkBox->GetState() == 1;
}

std::string TextOf(const platform::TextField* field) {
  return field ? field->GetStringValue() : std::string();
}

void SetLock(platform::Button* button, bool locked) {
  if (button) button->SetState(locked ? 1 : 0);
}

void SetText(platform::TextField* field, const std::string& text) {
  if (field) field->SetStringValue(text);
}

// ---- Gathering the record ---------------------------------------------------

// The filing choice and the chosen folder's name: the pop-up's item, or
// the matrix's row when there is one. Without a hard disk, or with
// retention off, nothing is filed.
void GatherFiling(Controller& panel, JobRecord* record) {
  platform::PopUpButton* popup = panel.folderSelectionPopup;
  platform::Matrix* matrix = panel.folderSelectionMatrix;
  if (!popup && !matrix) return;
  int index = popup ? popup->GetIndexOfSelectedItem() : 0;
  int filing = kNoFiling;
  if (panel.CheckHardDisk() && record->retention) {
    if (matrix) {
      filing = matrix->GetSelectedRow() + 1;
    } else {
      filing = index == foldermenu::kQuickFileItem    ? kQuickFileFiling
               : index == foldermenu::kMainFolderItem ? kMainFolderFiling
                                                      : kCustomFolderFiling;
    }
  }
  record->filing = filing;
  if (filing != kCustomFolderFiling) return;
  // An item past the end of the list names no folder, as if there were no
  // list; the matrix's folder is the one typed.
  size_t position = index >= foldermenu::kFirstFolderItem
                        ? static_cast<size_t>(index - foldermenu::kFirstFolderItem)
                        : 0;
  if (popup && index >= foldermenu::kFirstFolderItem && panel.folderList &&
      position < panel.folderList->size()) {
    record->folderName = (*panel.folderList)[position].name.value_or(std::string());
  } else if (matrix) {
    record->folderName = TextOf(panel.folderNameEditText);
  }
}

JobRecord GatherJobRecord(Controller& panel) {
  JobRecord record;
  record.retention = IsOn(panel.retentionCheckBox);
  if (panel.retentionCheckBox && panel.suspendMatrix) {
    record.holdMode = record.retention ? panel.suspendMatrix->GetSelectedRow() + 1 : 0;
  }
  GatherFiling(panel, &record);
  record.passCode = TextOf(panel.suspendKeyEditText);
  if (panel.authenticationRadioButton) {
    record.loginAuthentication = panel.authenticationRadioButton->GetState() != 0;
  }
  // While locked, the field shows only mask characters; the name is held.
  if (panel.loginNameEditText) {
    record.loginName = IsLockOn(panel.loginNameButton)
                           ? panel.loginNameStringRef.value_or(std::string())
                           : panel.loginNameEditText->GetStringValue();
  }
  record.password = TextOf(panel.passwordEditText);
  record.userNumber = TextOf(panel.userNumberEditText);
  record.accountNumber = TextOf(panel.accountNumberEditText);
  record.userName = TextOf(panel.userNameEditText);
  record.jobName = TextOf(panel.jobNameEditText);
  record.folderPassCode = TextOf(panel.folderPasswordEditText);
  record.holdButtons = HoldButtonMask(panel);
  return record;
}

// ---- Setting the controls from the record -----------------------------------

// Sets the controls from a record read from the print settings, with the
// held preference values taking the place of the record's once.
class ControlsFromRecord {
 public:
  ControlsFromRecord(Controller& panel, const JobRecord& record, const JobKeysFound& found,
                     platform::CFStringEncoding encoding, const platform::PrintSettings& settings)
      : panel_(panel), record_(record), found_(found), encoding_(encoding), settings_(settings) {}

  void Restore() {
    Controller& p = panel_;
    if (found_.holdButtons) p.presetHoldButtonFlag = *found_.holdButtons;
    RestoreHoldMode();
    RestoreCode({p.suspendKeyEditText, p.suspendKeyButton, holdbit::kPassCode,
                 p.prefSuspendKeyStringRef, record_.passCode, kCodeHexDigits, true});
    if (p.suspendKeyEditText) p.suspendKeyButtonProc(p.suspendKeyButton);
    RestoreFiling();
    RestoreAuthentication();
    RestoreLoginName();
    RestoreCode({p.passwordEditText, p.passwordButton, holdbit::kPassword, p.prefPasswordStringRef,
                 record_.password, kPasswordHexDigits, false});
    if (p.passwordEditText) p.passwordButtonProc(p.passwordButton);
    RestoreCode({p.userNumberEditText, p.userNumberButton, holdbit::kUserNumber,
                 p.prefUserNumberStringRef, record_.userNumber, kCodeHexDigits, false});
    if (p.userNumberEditText) p.userNumberButtonProc(p.userNumberButton);
    RestoreCode({p.accountNumberEditText, p.accountNumberButton, holdbit::kAccountNumber,
                 p.prefAccountNumberStringRef, record_.accountNumber, kCodeHexDigits, true});
    if (p.accountNumberEditText) p.accountNumberButtonProc(p.accountNumberButton);
    p.authenticationMatrixProc(p.authenticationMatrix);
    RestoreNames();
    RestoreCode({p.folderPasswordEditText, p.folderPasswordButton, holdbit::kFolderPassCode,
                 p.prefFolderPassStringRef, record_.folderPassCode, kCodeHexDigits, true});
    if (p.folderPasswordEditText) p.folderPasswordButtonProc(p.folderPasswordButton);
    p.retentionCBoxProc(p.retentionCheckBox);
    p.folderSelectionPopUpButtonProc(p.folderSelectionPopup);
  }

 private:
  // A lockable field kept as fixed-key hex: its controls, its hold-button
  // bit, its held preference value and its value in the record.
  struct CodeField {
    platform::TextField* field;
    platform::Button* button;
    uint32_t bit;
    const std::optional<std::string>& preference;
    const std::string& recorded;
    size_t hexDigits;
    bool lengthCheck;
  };

  // Takes the field's bit from the held preference mask: answers whether it
  // was set.
  bool TakePreferenceBit(uint32_t bit) {
    bool set = (panel_.prefHoldButtonFlag & bit) != 0;
    panel_.prefHoldButtonFlag &= ~bit;
    return set;
  }

  bool Preset(uint32_t bit) const { return (panel_.presetHoldButtonFlag & bit) != 0; }

  // Without the check box the mode is not read: the matrix shows its first
  // row.
  void RestoreHoldMode() {
    int mode = panel_.retentionCheckBox ? record_.holdMode.value_or(0) : 0;
    if (panel_.retentionCheckBox) {
      panel_.retentionCheckBox->SetState(mode != 0 ? 1 : 0);
      panel_.retentionCBoxProc(panel_.retentionCheckBox);
    }
    if (panel_.suspendMatrix) panel_.suspendMatrix->SelectCellAtRow(mode > 0 ? mode - 1 : 0, 0);
  }

  // A code, password or number: the held value once, else the record's.
  void RestoreCode(const CodeField& code) {
    if (!code.field) return;
    bool locked = false;
    std::string text;
    bool fromPreference = false;
    if (TakePreferenceBit(code.bit)) {
      locked = true;
      if (code.preference) {
        text = DecodeFixedKeyHex(*code.preference, code.hexDigits, encoding_).value_or("");
        fromPreference = true;
      }
    }
    if (!fromPreference) {
      text = code.recorded;
      if ((found_.codes & code.bit) && Preset(code.bit)) locked = true;
    }
    // A code longer than the panel's pass-code limit is not kept. The limit
    // is 5 here, so the test against 8 always holds; it is the interface's
    // rule for a model whose codes take 8 digits, which keeps them whole.
    if (code.lengthCheck && panel_.getPasswordMax() != 8 &&
        platform::Utf16Length(text) > panel_.getPasswordMax()) {
      text.clear();
    }
    code.field->SetStringValue(text);
    SetLock(code.button, locked);
  }

  void RestoreFiling() {
    Controller& p = panel_;
    platform::PopUpButton* popup = p.folderSelectionPopup;
    platform::Matrix* matrix = p.folderSelectionMatrix;
    if (!popup && !matrix) return;
    bool locked = Preset(holdbit::kFolderName);
    int filing = record_.filing.value_or(kMainFolderFiling);
    if (filing == kCustomFolderFiling && record_.folderName) {
      const std::string& name = *record_.folderName;
      p.folderNameStringRef = name;
      if (popup) popup->SelectItemAtIndex(static_cast<int>(p.SearchSameFolderName(name)));
      if (matrix) matrix->SelectCellAtRow(kCustomFolderFiling - 1, 0);
      SetText(p.folderNameEditText, name);
    } else if (filing == kQuickFileFiling) {
      if (popup) popup->SelectItemAtIndex(foldermenu::kQuickFileItem);
      if (matrix) matrix->SelectCellAtRow(kQuickFileFiling - 1, 0);
    } else {
      filing = kMainFolderFiling;
    }
    if (matrix && TakePreferenceBit(holdbit::kFolderName) && p.prefFolderNameStringRef) {
      SetText(p.folderNameEditText, *p.prefFolderNameStringRef);
      locked = true;
      filing = kCustomFolderFiling;
    }
    if (filing == kMainFolderFiling) {
      if (popup) popup->SelectItemAtIndex(foldermenu::kMainFolderItem);
      if (matrix) matrix->SelectCellAtRow(kMainFolderFiling - 1, 0);
    }
    if (locked) SetLock(p.folderNameButton, true);
    p.folderNameButtonProc(p.folderNameButton);
  }

  // The login-name row is row 0 of the authentication matrix.
  void RestoreAuthentication() {
    Controller& p = panel_;
    if (!p.authenticationMatrix) return;
    bool login = record_.loginAuthentication.value_or(true);
    if ((p.prefHoldButtonFlag &
         (holdbit::kLoginName | holdbit::kPassword | holdbit::kUserNumber)) &&
        p.prefAuthenticationBooleanRef) {
      login = *p.prefAuthenticationBooleanRef;
    }
    p.authenticationMatrix->SelectCellAtRow(login ? 0 : 1, 0);
  }

  // The login name: unlocked while it is set, then locked again (which
  // masks it) when the held value or the settings' mask say so.
  void RestoreLoginName() {
    Controller& p = panel_;
    if (!p.loginNameEditText) return;
    SetLock(p.loginNameButton, false);
    p.loginNameButtonProc(p.loginNameButton);
    bool locked = false;
    std::string text;
    bool fromPreference = false;
    if (TakePreferenceBit(holdbit::kLoginName)) {
      locked = true;
      if (p.prefLoginNameStringRef) {
        text = DecodeLoginName(*p.prefLoginNameStringRef, encoding_);
        fromPreference = true;
      }
    }
    if (!fromPreference) {
      text = record_.loginName;
      if (Preset(holdbit::kLoginName)) locked = true;
    }
    p.loginNameEditText->SetStringValue(text);
    p.loginNameStringRef.reset();
    p.loginNameLockFlag = false;
    if (locked) {
      SetLock(p.loginNameButton, true);
      p.loginNameButtonProc(p.loginNameButton);
    } else if (IsLockOn(p.loginNameButton)) {
      SetLock(p.loginNameButton, false);
      p.loginNameButtonProc(p.loginNameButton);
    }
  }

  // A user or job name: the held value, else the record's, else the
  // system's default.
  void RestoreName(platform::TextField* field, platform::Button* button, uint32_t bit,
                   const std::optional<std::string>& preference, const std::string& recorded,
                   const std::optional<std::string>& fallback) {
    bool locked = false;
    bool applied = false;
    if (TakePreferenceBit(bit)) {
      locked = true;
      if (preference) {
        field->SetStringValue(*preference);
        applied = true;
      }
    }
    if (!applied) {
      if (!recorded.empty()) {
        field->SetStringValue(recorded);
        if (Preset(bit)) locked = true;
      } else if (fallback) {
        field->SetStringValue(*fallback);
      }
    }
    if (locked) SetLock(button, true);
  }

  void RestoreNames() {
    Controller& p = panel_;
    if (p.userNameEditText) {
      std::string fullName = platform::CurrentServices().FullUserName();
      RestoreName(p.userNameEditText, p.userNameButton, holdbit::kUserName, p.prefUserNameStringRef,
                  record_.userName,
                  fullName.empty() ? std::nullopt : std::optional<std::string>(fullName));
      p.userNameButtonProc(p.userNameButton);
    }
    if (p.jobNameEditText) {
      std::string jobName;
      if (platform::PMPrintSettingsGetJobName(&settings_, &jobName) != platform::noErr) {
        jobName.clear();
      }
      RestoreName(p.jobNameEditText, p.jobNameButton, holdbit::kJobName, p.prefJobNameStringRef,
                  record_.jobName, jobName);
      p.jobNameButtonProc(p.jobNameButton);
    }
  }

  Controller& panel_;
  const JobRecord& record_;
  const JobKeysFound& found_;
  platform::CFStringEncoding encoding_;
  const platform::PrintSettings& settings_;
};

}  // namespace

void OrvanePrintPdeKv900JC::writeNonPPDSettingsToPrintSettings() {
  _PDEProlog(this, "--writeNonPPDSettingsToPrintSettings:");
  platform::PrintSettings* settings = pdePluginCallbackObject->printSettings();
  if (settings && hasInited) WriteJobKeys(GatherJobRecord(*this), CurrentJobContext(), settings);
  _PDEEpilog(this, "--writeNonPPDSettingsToPrintSettings:");
}

void OrvanePrintPdeKv900JC::getNonPPDSettingsFromPrintSettings() {
  _PDEProlog(this, "--getNonPPDSettingsFromPrintSettings:");
  if (platform::PrintSettings* settings = pdePluginCallbackObject->printSettings()) {
    platform::CFStringEncoding encoding = CurrentJobContext().systemEncoding;
    JobKeysFound found;
    JobRecord record = ReadJobKeys(*settings, encoding, &found);
    ControlsFromRecord(*this, record, found, encoding, *settings).Restore();
  }
  _PDEEpilog(this, "--getNonPPDSettingsFromPrintSettings:");
}
