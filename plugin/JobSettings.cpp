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
  platform::PopUpButton* popup = panel.outlets().folderSelectionPopup;
  platform::Matrix* matrix = panel.outlets().folderSelectionMatrix;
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
  if (popup && index >= foldermenu::kFirstFolderItem && panel.device().folderList &&
      position < panel.device().folderList->size()) {
    record->folderName = (*panel.device().folderList)[position].name.value_or(std::string());
  } else if (matrix) {
    record->folderName = TextOf(panel.outlets().folderNameEditText);
  }
}

JobRecord GatherJobRecord(Controller& panel) {
  JobRecord record;
  record.retention = IsRetentionOn(panel.outlets());
  if (panel.outlets().retentionCheckBox && panel.outlets().suspendMatrix) {
    record.holdMode = record.retention ? panel.outlets().suspendMatrix->GetSelectedRow() + 1 : 0;
  }
  GatherFiling(panel, &record);
  record.passCode = TextOf(panel.outlets().suspendKeyEditText);
  if (panel.outlets().authenticationRadioButton) {
    record.loginAuthentication = panel.outlets().authenticationRadioButton->GetState() != 0;
  }
  // While locked, the field shows only mask characters; the name is held.
  if (panel.outlets().loginNameEditText) {
    record.loginName = IsLockOn(panel.outlets().loginNameButton)
                           ? panel.loginNameMask().loginNameStringRef.value_or(std::string())
                           : panel.outlets().loginNameEditText->GetStringValue();
  }
  record.password = TextOf(panel.outlets().passwordEditText);
  record.userNumber = TextOf(panel.outlets().userNumberEditText);
  record.accountNumber = TextOf(panel.outlets().accountNumberEditText);
  record.userName = TextOf(panel.outlets().userNameEditText);
  record.jobName = TextOf(panel.outlets().jobNameEditText);
  record.folderPassCode = TextOf(panel.outlets().folderPasswordEditText);
  record.holdButtons = HoldButtonMask(panel.outlets());
  return record;
}

// ---- Setting the controls from the record -----------------------------------

// Sets the controls from a record read from the print settings, with the
// held preference values taking the place of the record's once.
class ControlsFromRecord {
 public:
  // `held`, `job` and `loginMask` are the panel's own, which the restore
  // consumes and replaces.
  ControlsFromRecord(Controller& panel, Controller::HeldPreferences& held,
                     Controller::JobDefaults& job, Controller::LoginNameMask& loginMask,
                     const JobRecord& record, const JobKeysFound& found,
                     platform::CFStringEncoding encoding, const platform::PrintSettings& settings)
      : panel_(panel),
        held_(held),
        job_(job),
        loginMask_(loginMask),
        record_(record),
        found_(found),
        encoding_(encoding),
        settings_(settings) {}

  void Restore() {
    Controller& p = panel_;
    if (found_.holdButtons) job_.presetHoldButtonFlag = *found_.holdButtons;
    RestoreHoldMode();
    RestoreCode({p.outlets().suspendKeyEditText, p.outlets().suspendKeyButton, holdbit::kPassCode,
                 held_.prefSuspendKeyStringRef, record_.passCode, kCodeHexDigits, true});
    if (p.outlets().suspendKeyEditText) p.suspendKeyButtonProc(p.outlets().suspendKeyButton);
    RestoreFiling();
    RestoreAuthentication();
    RestoreLoginName();
    RestoreCode({p.outlets().passwordEditText, p.outlets().passwordButton, holdbit::kPassword,
                 held_.prefPasswordStringRef, record_.password, kPasswordHexDigits, false});
    if (p.outlets().passwordEditText) p.passwordButtonProc(p.outlets().passwordButton);
    RestoreCode({p.outlets().userNumberEditText, p.outlets().userNumberButton, holdbit::kUserNumber,
                 held_.prefUserNumberStringRef, record_.userNumber, kCodeHexDigits, false});
    if (p.outlets().userNumberEditText) p.userNumberButtonProc(p.outlets().userNumberButton);
    RestoreCode({p.outlets().accountNumberEditText, p.outlets().accountNumberButton,
                 holdbit::kAccountNumber, held_.prefAccountNumberStringRef, record_.accountNumber,
                 kCodeHexDigits, true});
    if (p.outlets().accountNumberEditText)
      p.accountNumberButtonProc(p.outlets().accountNumberButton);
    p.authenticationMatrixProc(p.outlets().authenticationMatrix);
    RestoreNames();
    RestoreCode({p.outlets().folderPasswordEditText, p.outlets().folderPasswordButton,
                 holdbit::kFolderPassCode, held_.prefFolderPassStringRef, record_.folderPassCode,
                 kCodeHexDigits, true});
    if (p.outlets().folderPasswordEditText)
      p.folderPasswordButtonProc(p.outlets().folderPasswordButton);
    p.retentionCBoxProc(p.outlets().retentionCheckBox);
    p.folderSelectionPopUpButtonProc(p.outlets().folderSelectionPopup);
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
    bool set = (held_.prefHoldButtonFlag & bit) != 0;
    held_.prefHoldButtonFlag &= ~bit;
    return set;
  }

  bool Preset(uint32_t bit) const { return (job_.presetHoldButtonFlag & bit) != 0; }

  // Without the check box the mode is not read: the matrix shows its first
  // row.
  void RestoreHoldMode() {
    int mode = panel_.outlets().retentionCheckBox ? record_.holdMode.value_or(0) : 0;
    if (panel_.outlets().retentionCheckBox) {
      panel_.outlets().retentionCheckBox->SetState(mode != 0 ? 1 : 0);
      panel_.retentionCBoxProc(panel_.outlets().retentionCheckBox);
    }
    if (panel_.outlets().suspendMatrix)
      panel_.outlets().suspendMatrix->SelectCellAtRow(mode > 0 ? mode - 1 : 0, 0);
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
    platform::PopUpButton* popup = p.outlets().folderSelectionPopup;
    platform::Matrix* matrix = p.outlets().folderSelectionMatrix;
    if (!popup && !matrix) return;
    bool locked = Preset(holdbit::kFolderName);
    int filing = record_.filing.value_or(kMainFolderFiling);
    if (filing == kCustomFolderFiling && record_.folderName) {
      const std::string& name = *record_.folderName;
      job_.folderNameStringRef = name;
      if (popup) popup->SelectItemAtIndex(static_cast<int>(p.SearchSameFolderName(name)));
      if (matrix) matrix->SelectCellAtRow(kCustomFolderFiling - 1, 0);
      SetText(p.outlets().folderNameEditText, name);
    } else if (filing == kQuickFileFiling) {
      if (popup) popup->SelectItemAtIndex(foldermenu::kQuickFileItem);
      if (matrix) matrix->SelectCellAtRow(kQuickFileFiling - 1, 0);
    } else {
      filing = kMainFolderFiling;
    }
    if (matrix && TakePreferenceBit(holdbit::kFolderName) && held_.prefFolderNameStringRef) {
      SetText(p.outlets().folderNameEditText, *held_.prefFolderNameStringRef);
      locked = true;
      filing = kCustomFolderFiling;
    }
    if (filing == kMainFolderFiling) {
      if (popup) popup->SelectItemAtIndex(foldermenu::kMainFolderItem);
      if (matrix) matrix->SelectCellAtRow(kMainFolderFiling - 1, 0);
    }
    if (locked) SetLock(p.outlets().folderNameButton, true);
    p.folderNameButtonProc(p.outlets().folderNameButton);
  }

  // The login-name row is row 0 of the authentication matrix.
  void RestoreAuthentication() {
    Controller& p = panel_;
    if (!p.outlets().authenticationMatrix) return;
    bool login = record_.loginAuthentication.value_or(true);
    if ((held_.prefHoldButtonFlag &
         (holdbit::kLoginName | holdbit::kPassword | holdbit::kUserNumber)) &&
        held_.prefAuthenticationBooleanRef) {
      login = *held_.prefAuthenticationBooleanRef;
    }
    p.outlets().authenticationMatrix->SelectCellAtRow(login ? 0 : 1, 0);
  }

  // The login name: unlocked while it is set, then locked again (which
  // masks it) when the held value or the settings' mask say so.
  void RestoreLoginName() {
    Controller& p = panel_;
    if (!p.outlets().loginNameEditText) return;
    SetLock(p.outlets().loginNameButton, false);
    p.loginNameButtonProc(p.outlets().loginNameButton);
    bool locked = false;
    std::string text;
    bool fromPreference = false;
    if (TakePreferenceBit(holdbit::kLoginName)) {
      locked = true;
      if (held_.prefLoginNameStringRef) {
        text = DecodeLoginName(*held_.prefLoginNameStringRef, encoding_);
        fromPreference = true;
      }
    }
    if (!fromPreference) {
      text = record_.loginName;
      if (Preset(holdbit::kLoginName)) locked = true;
    }
    p.outlets().loginNameEditText->SetStringValue(text);
    loginMask_.loginNameStringRef.reset();
    loginMask_.loginNameLockFlag = false;
    if (locked) {
      SetLock(p.outlets().loginNameButton, true);
      p.loginNameButtonProc(p.outlets().loginNameButton);
    } else if (IsLockOn(p.outlets().loginNameButton)) {
      SetLock(p.outlets().loginNameButton, false);
      p.loginNameButtonProc(p.outlets().loginNameButton);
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
    if (p.outlets().userNameEditText) {
      std::string fullName = platform::CurrentServices().FullUserName();
      RestoreName(p.outlets().userNameEditText, p.outlets().userNameButton, holdbit::kUserName,
                  held_.prefUserNameStringRef, record_.userName,
                  fullName.empty() ? std::nullopt : std::optional<std::string>(fullName));
      p.userNameButtonProc(p.outlets().userNameButton);
    }
    if (p.outlets().jobNameEditText) {
      std::string jobName;
      if (platform::PMPrintSettingsGetJobName(&settings_, &jobName) != platform::noErr) {
        jobName.clear();
      }
      RestoreName(p.outlets().jobNameEditText, p.outlets().jobNameButton, holdbit::kJobName,
                  held_.prefJobNameStringRef, record_.jobName, jobName);
      p.jobNameButtonProc(p.outlets().jobNameButton);
    }
  }

  Controller& panel_;
  Controller::HeldPreferences& held_;
  Controller::JobDefaults& job_;
  Controller::LoginNameMask& loginMask_;
  const JobRecord& record_;
  const JobKeysFound& found_;
  platform::CFStringEncoding encoding_;
  const platform::PrintSettings& settings_;
};

}  // namespace

void OrvanePrintPdeKv900JC::writeNonPPDSettingsToPrintSettings() {
  _PDEProlog(this, "--writeNonPPDSettingsToPrintSettings:");
  platform::PrintSettings* settings = host_.pdePluginCallbackObject->printSettings();
  if (settings && host_.hasInited)
    WriteJobKeys(GatherJobRecord(*this), CurrentJobContext(), settings);
  _PDEEpilog(this, "--writeNonPPDSettingsToPrintSettings:");
}

void OrvanePrintPdeKv900JC::getNonPPDSettingsFromPrintSettings() {
  _PDEProlog(this, "--getNonPPDSettingsFromPrintSettings:");
  if (platform::PrintSettings* settings = host_.pdePluginCallbackObject->printSettings()) {
    platform::CFStringEncoding encoding = CurrentJobContext().systemEncoding;
    JobKeysFound found;
    JobRecord record = ReadJobKeys(*settings, encoding, &found);
    ControlsFromRecord(*this, held_, job_, loginMask_, record, found, encoding, *settings)
        .Restore();
  }
  _PDEEpilog(this, "--getNonPPDSettingsFromPrintSettings:");
}
