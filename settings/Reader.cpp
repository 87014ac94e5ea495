// Reading the job-handling keys back into the panel when the dialog restores
// it: held preference values take the place of the print settings once,
// credentials are decrypted, and each group's control action runs after it.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/system/Services.h"
#include "platform/text/Unicode.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "plugin/Trace.h"
#include "settings/KeyTable.h"
#include "settings/TextForms.h"
#include "settings/crypto/Crypto.h"

namespace {

// Values longer than this come only from other writers and are not ours.
constexpr size_t kMaxValueLength = 255;
constexpr size_t kMaxChunkLength = 510;

class SettingsReader {
 public:
  explicit SettingsReader(const platform::PrintSettings* settings) : settings_(settings) {}

  // The value under `key`, when present and within `maxLength`.
  std::optional<std::string> Get(const std::string& key, size_t maxLength = kMaxValueLength) const {
    std::string value;
    if (platform::PMPrintSettingsGetValue(settings_, key, &value) != platform::noErr) {
      return std::nullopt;
    }
    if (value.size() > maxLength) return std::nullopt;
    return value;
  }

 private:
  const platform::PrintSettings* settings_;
};

// The integer value of a text: leading white space, a sign and digits;
// 0 where there is no number, clamped to 32 bits.
int32_t IntegerValue(const std::string& text) {
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool IsUpperHex(const std::string& text, size_t count) {
  if (text.size() < count) return false;
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Bytes up to their first zero as text in the system encoding; none when they
// are not text in it.
std::optional<std::string> BytesToText(const std::string& bytes,
                                       platform::NSStringEncoding encoding) {
  return platform::CFStringCreateWithCString(
      bytes.c_str(), platform::CFStringConvertNSStringEncodingToEncoding(encoding));
}

// A code or password stored as fixed-key hex of `hexDigits` digits. A text
// that is shorter, or not upper-case hexadecimal, was not written by the
// panel and reads as no value.
std::optional<std::string> DecodeFixedKeyHex(const std::string& stored, size_t hexDigits,
                                             platform::NSStringEncoding encoding) {
  if (!IsUpperHex(stored, hexDigits)) return std::nullopt;
  std::string plain = DecryptHexText(stored, hexDigits, FixedKey());
  return TakeDecryptedText(plain, platform::CFStringConvertNSStringEncodingToEncoding(encoding));
}

// Text stored as upper-case hex of its bytes; none when the text is not
// upper-case hexadecimal of whole bytes.
std::optional<std::string> DecodeHexText(const std::string& stored,
                                         platform::NSStringEncoding encoding) {
  if (stored.size() % 2 != 0 || !IsUpperHex(stored, stored.size())) return std::nullopt;
  return BytesToText(BytesOfHex(stored), encoding);
}

void SetLock(platform::Button* button, bool locked) {
  if (button) button->SetState(locked ? 1 : 0);
}

void SetText(platform::TextField* field, const std::string& text) {
  if (field) field->SetStringValue(text);
}

// A lockable field stored as fixed-key hex: its controls, its hold-button
// bit, its held preference value and its key.
struct CodeField {
  platform::TextField* field;
  platform::Button* button;
  uint32_t bit;
  const std::optional<std::string>* preference;
  const char* key;
  size_t hexDigits;
  bool lengthCheck;
};

}  // namespace

void OrvanePrintPdeKv900JC::getNonPPDSettingsFromPrintSettings() {
  _PDEProlog(this, "--getNonPPDSettingsFromPrintSettings:");
  platform::PrintSettings* settings = pdePluginCallbackObject->printSettings();
  if (!settings) {
    _PDEEpilog(this, "--getNonPPDSettingsFromPrintSettings:");
    return;
  }
  SettingsReader reader(settings);

  if (auto mask = reader.Get(printkey::kHoldButton)) {
    presetHoldButtonFlag = static_cast<uint32_t>(IntegerValue(*mask));
  }

  // Takes the field's bit from the held preference mask: answers whether it
  // was set.
  auto takePreferenceBit = [this](uint32_t bit) {
    bool set = (prefHoldButtonFlag & bit) != 0;
    prefHoldButtonFlag &= ~bit;
    return set;
  };

  // Restores a code, password or number: the held value once, else the
  // print settings' value.
  auto restoreCode = [&](const CodeField& code) {
    if (!code.field) return;
    bool locked = false;
    std::optional<std::string> stored;
    bool fromPreference = false;
    if (takePreferenceBit(code.bit)) {
      locked = true;
      if (*code.preference) {
        stored = *code.preference;
        fromPreference = true;
      }
    }
    if (!fromPreference) {
      stored = reader.Get(code.key);
      if (stored && (presetHoldButtonFlag & code.bit)) locked = true;
    }
    std::string text;
    if (stored && !stored->empty()) {
      if (auto decoded = DecodeFixedKeyHex(*stored, code.hexDigits, systemEncoding))
        text = *decoded;
      if (code.lengthCheck && getPasswordMax() != 8 &&
          platform::Utf16Length(text) > getPasswordMax()) {
        text.clear();
      }
    }
    code.field->SetStringValue(text);
    SetLock(code.button, locked);
  };

  // Retention.
  int mode = 0;
  if (retentionCheckBox) {
    if (auto suspend = reader.Get(printkey::kJobSuspend)) {
      mode = ValueForCode(kJobSuspendCodes, suspend->c_str());
    }
    retentionCheckBox->SetState(mode != 0 ? 1 : 0);
    retentionCBoxProc(retentionCheckBox);
  }
  if (suspendMatrix) suspendMatrix->SelectCellAtRow(mode > 0 ? mode - 1 : 0, 0);

  // Pass code.
  restoreCode({suspendKeyEditText, suspendKeyButton, holdbit::kPassCode, &prefSuspendKeyStringRef,
               printkey::kJobSuspend2Key, 32, true});
  if (suspendKeyEditText) suspendKeyButtonProc(suspendKeyButton);

  // Filing.
  if (folderSelectionPopup || folderSelectionMatrix) {
    bool locked = (presetHoldButtonFlag & holdbit::kFolderName) != 0;
    bool chosen = false;
    if (auto filing = reader.Get(printkey::kFiling); filing && !filing->empty()) {
      if ((*filing)[0] == '3') {
        if (auto path = reader.Get(printkey::kFolderPath)) {
          if (auto name = DecodeHexText(*path, systemEncoding)) {
            folderNameStringRef = *name;
            if (folderSelectionPopup) {
              folderSelectionPopup->SelectItemAtIndex(
                  static_cast<int>(SearchSameFolderName(*name)));
            }
            if (folderSelectionMatrix) folderSelectionMatrix->SelectCellAtRow(2, 0);
            SetText(folderNameEditText, *name);
            chosen = true;
          }
        }
      } else if ((*filing)[0] == '1') {
        if (folderSelectionPopup) folderSelectionPopup->SelectItemAtIndex(0);
        if (folderSelectionMatrix) folderSelectionMatrix->SelectCellAtRow(0, 0);
        chosen = true;
      }
    }
    if (folderSelectionMatrix && takePreferenceBit(holdbit::kFolderName) &&
        prefFolderNameStringRef) {
      SetText(folderNameEditText, *prefFolderNameStringRef);
      locked = true;
      chosen = true;
    }
    if (!chosen) {
      if (folderSelectionPopup) folderSelectionPopup->SelectItemAtIndex(1);
      if (folderSelectionMatrix) folderSelectionMatrix->SelectCellAtRow(1, 0);
    }
    if (locked) SetLock(folderNameButton, true);
    folderNameButtonProc(folderNameButton);
  }

  // Authentication mode.
  if (authenticationMatrix) {
    std::string code = "1";
    if ((prefHoldButtonFlag & (holdbit::kLoginName | holdbit::kPassword | holdbit::kUserNumber)) &&
        prefAuthenticationBooleanRef) {
      code = *prefAuthenticationBooleanRef ? "1" : "0";
    } else if (auto stored = reader.Get(printkey::kAuthentication)) {
      code = *stored;
    }
    authenticationMatrix->SelectCellAtRow(!code.empty() && code[0] == '1' ? 0 : 1, 0);
  }

  // Login name.
  if (loginNameEditText) {
    SetLock(loginNameButton, false);
    loginNameButtonProc(loginNameButton);
    bool locked = false;
    std::optional<std::string> stored;
    bool fromPreference = false;
    if (takePreferenceBit(holdbit::kLoginName)) {
      locked = true;
      if (prefLoginNameStringRef) {
        stored = prefLoginNameStringRef;
        fromPreference = true;
      }
    }
    if (!fromPreference) {
      auto first = reader.Get(std::string(printkey::kLoginName1) + "1", kMaxChunkLength);
      auto second = reader.Get(std::string(printkey::kLoginName1) + "2", kMaxChunkLength);
      if (first) {
        stored = *first;
        if (!first->empty() && second && !second->empty()) *stored += *second;
      }
      if (presetHoldButtonFlag & holdbit::kLoginName) locked = true;
    }
    std::string text;
    if (stored && !stored->empty()) {
      std::string plain = DecryptBase64Text(*stored, FixedKey());
      if (auto decoded = TakeDecryptedText(
              plain, platform::CFStringConvertNSStringEncodingToEncoding(systemEncoding))) {
        text = *decoded;
      }
    }
    loginNameEditText->SetStringValue(text);
    loginNameStringRef.reset();
    loginNameLockFlag = false;
    if (locked) {
      SetLock(loginNameButton, true);
      loginNameButtonProc(loginNameButton);
    } else if (loginNameButton && loginNameButton->GetState() != 0) {
      SetLock(loginNameButton, false);
      loginNameButtonProc(loginNameButton);
    }
  }

  // Password, user number and account number.
  restoreCode({passwordEditText, passwordButton, holdbit::kPassword, &prefPasswordStringRef,
               printkey::kPassword2, 64, false});
  if (passwordEditText) passwordButtonProc(passwordButton);
  restoreCode({userNumberEditText, userNumberButton, holdbit::kUserNumber, &prefUserNumberStringRef,
               printkey::kUserNumber2, 32, false});
  if (userNumberEditText) userNumberButtonProc(userNumberButton);
  restoreCode({accountNumberEditText, accountNumberButton, holdbit::kAccountNumber,
               &prefAccountNumberStringRef, printkey::kAccountNumber2, 32, true});
  if (accountNumberEditText) accountNumberButtonProc(accountNumberButton);

  authenticationMatrixProc(authenticationMatrix);

  // User name and job name: the held value, else the print settings' value,
  // else the system's default.
  auto restoreName = [&](platform::TextField* field, platform::Button* button, uint32_t bit,
                         const std::optional<std::string>& preference, const char* key,
                         const std::optional<std::string>& fallback) {
    bool locked = false;
    bool applied = false;
    if (takePreferenceBit(bit)) {
      locked = true;
      if (preference) {
        field->SetStringValue(*preference);
        applied = true;
      }
    }
    if (!applied) {
      std::optional<std::string> name;
      if (auto stored = reader.Get(key)) name = DecodeHexText(*stored, systemEncoding);
      if (name && !name->empty()) {
        field->SetStringValue(*name);
        if (presetHoldButtonFlag & bit) locked = true;
      } else if (fallback) {
        field->SetStringValue(*fallback);
      }
    }
    if (locked) SetLock(button, true);
  };
  if (userNameEditText) {
    std::string fullName = platform::CurrentServices().FullUserName();
    restoreName(userNameEditText, userNameButton, holdbit::kUserName, prefUserNameStringRef,
                printkey::kUserName,
                fullName.empty() ? std::nullopt : std::optional<std::string>(fullName));
    userNameButtonProc(userNameButton);
  }
  if (jobNameEditText) {
    std::string jobName;
    if (platform::PMPrintSettingsGetJobName(settings, &jobName) != platform::noErr) jobName.clear();
    restoreName(jobNameEditText, jobNameButton, holdbit::kJobName, prefJobNameStringRef,
                printkey::kJobName, jobName);
    jobNameButtonProc(jobNameButton);
  }

  // Folder pass code.
  restoreCode({folderPasswordEditText, folderPasswordButton, holdbit::kFolderPassCode,
               &prefFolderPassStringRef, printkey::kFolderPassword2, 32, true});
  if (folderPasswordEditText) folderPasswordButtonProc(folderPasswordButton);

  retentionCBoxProc(retentionCheckBox);
  folderSelectionPopUpButtonProc(folderSelectionPopup);
  _PDEEpilog(this, "--getNonPPDSettingsFromPrintSettings:");
}
