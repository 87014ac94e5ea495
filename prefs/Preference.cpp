// The per-printer preference domain: the values the user locked, the lock
// mask and the last fetched folder list, kept for the next Print dialog of
// the same queue.
#include <openssl/crypto.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/prefs/UserDefaults.h"
#include "platform/text/TextEncoding.h"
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
#include "settings/TextForms.h"
#include "settings/crypto/Crypto.h"

namespace {

using Controller = OrvanePrintPdeKv900JC;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;

constexpr char kPanelKey[] = "Job Handling";
constexpr char kModelNameKey[] = "Model Name";
constexpr char kReleaseNumberKey[] = "Release Number";
constexpr char kReleaseNumber[] = "2.00";
constexpr char kHoldButtonKey[] = "hold button";
constexpr char kAuthenticationKey[] = "authentication";
constexpr char kAddressKey[] = "address";
constexpr char kFilesKey[] = "files";
constexpr char kFolderNameKey[] = "name";
constexpr char kFolderPasswordKey[] = "password";
constexpr char kFolderDirKey[] = "dir";
constexpr char kFolderAddKey[] = "add";

// How a field's text is kept in the store.
enum class StoredForm {
  kPlain,            // the text as it is
  kPassCodeHex,      // 16 characters and bytes, fixed-key hex of 16 cipher bytes
  kPasswordHex,      // 32 characters and bytes, fixed-key hex of 32 cipher bytes
  kLoginNameBase64,  // 255 characters and bytes, fixed-key Base64 of every block
  kWholeAsciiHex,    // the whole text in ASCII (at most 255 bytes), fixed-key hex of 16
};

// A lockable field: its key, its bit, its controls and its held value.
struct LockableField {
  const char* key;
  uint32_t bit;
  platform::TextField* Controller::Outlets::*editText;
  platform::Button* Controller::Outlets::*lockButton;
  std::optional<std::string> Controller::HeldPreferences::*held;
  StoredForm form;
};

// In the order the store reads and writes them.
const LockableField kLockableFields[] = {
    {"pass code", holdbit::kPassCode, &Controller::Outlets::suspendKeyEditText,
     &Controller::Outlets::suspendKeyButton, &Controller::HeldPreferences::prefSuspendKeyStringRef,
     StoredForm::kPassCodeHex},
    {"user login name", holdbit::kLoginName, &Controller::Outlets::loginNameEditText,
     &Controller::Outlets::loginNameButton, &Controller::HeldPreferences::prefLoginNameStringRef,
     StoredForm::kLoginNameBase64},
    {"user password", holdbit::kPassword, &Controller::Outlets::passwordEditText,
     &Controller::Outlets::passwordButton, &Controller::HeldPreferences::prefPasswordStringRef,
     StoredForm::kPasswordHex},
    {"user number", holdbit::kUserNumber, &Controller::Outlets::userNumberEditText,
     &Controller::Outlets::userNumberButton, &Controller::HeldPreferences::prefUserNumberStringRef,
     StoredForm::kPassCodeHex},
    {"account number", holdbit::kAccountNumber, &Controller::Outlets::accountNumberEditText,
     &Controller::Outlets::accountNumberButton,
     &Controller::HeldPreferences::prefAccountNumberStringRef, StoredForm::kPassCodeHex},
    {"user name", holdbit::kUserName, &Controller::Outlets::userNameEditText,
     &Controller::Outlets::userNameButton, &Controller::HeldPreferences::prefUserNameStringRef,
     StoredForm::kPlain},
    {"job name", holdbit::kJobName, &Controller::Outlets::jobNameEditText,
     &Controller::Outlets::jobNameButton, &Controller::HeldPreferences::prefJobNameStringRef,
     StoredForm::kPlain},
    {"folder pass code", holdbit::kFolderPassCode, &Controller::Outlets::folderPasswordEditText,
     &Controller::Outlets::folderPasswordButton,
     &Controller::HeldPreferences::prefFolderPassStringRef, StoredForm::kWholeAsciiHex},
    {"folder name", holdbit::kFolderName, &Controller::Outlets::folderNameEditText,
     &Controller::Outlets::folderNameButton, &Controller::HeldPreferences::prefFolderNameStringRef,
     StoredForm::kPlain},
};

// ---- Text forms ---------------------------------------------------------

// Takes the text, from its start, into `plain` in the system encoding: at
// most `limit` characters and bytes, stopping at the first character the
// encoding lacks. `plain` ends up NUL-terminated.
void TakeSystemBytes(const std::string& text, int64_t limit, platform::CFStringEncoding encoding,
                     char (&plain)[kTextBufferSize]) {
  std::memset(plain, 0, sizeof plain);
  int64_t bytes = std::min<int64_t>(limit, sizeof plain - 1);
  platform::CFStringGetBytes(text, bytes, encoding, 0, reinterpret_cast<uint8_t*>(plain), bytes,
                             nullptr);
}

// Fixed-key hex of the first `cipherBytes` bytes of the cipher buffer; ""
// for no bytes.
std::string StoredHex(const char (&plain)[kTextBufferSize], size_t cipherBytes) {
  return plain[0] == '\0' ? std::string() : FixedKeyHex(plain, cipherBytes);
}

// A field's text in the form the store keeps it, for a system in `encoding`.
std::string StoredText(StoredForm form, const std::string& text,
                       platform::CFStringEncoding encoding) {
  if (form == StoredForm::kPlain) return text;
  char plain[kTextBufferSize] = {};
  std::string stored;
  switch (form) {
    case StoredForm::kPlain:
      break;
    case StoredForm::kPassCodeHex:
      TakeSystemBytes(text, 16, encoding, plain);
      stored = StoredHex(plain, 16);
      break;
    case StoredForm::kPasswordHex:
      TakeSystemBytes(text, 32, encoding, plain);
      stored = StoredHex(plain, 32);
      break;
    case StoredForm::kLoginNameBase64:
      TakeSystemBytes(text, 255, encoding, plain);
      stored = CipherBase64(plain);
      break;
    case StoredForm::kWholeAsciiHex:
      // A text that is not ASCII throughout, or too long, leaves the buffer
      // empty and is kept as "".
      platform::CFStringGetCString(text, plain, sizeof plain, platform::kCFStringEncodingASCII);
      stored = StoredHex(plain, 16);
      break;
  }
  // The buffer held the credential in clear.
  OPENSSL_cleanse(plain, sizeof plain);
  return stored;
}

// ---- Reading values of any type soundly -------------------------------

const PlistValue* Find(const PlistDictionary& dictionary, const char* key) {
  auto found = dictionary.find(key);
  return found == dictionary.end() ? nullptr : &found->second;
}

std::optional<std::string> StringValue(const PlistDictionary& dictionary, const char* key) {
  const PlistValue* value = Find(dictionary, key);
  if (!value || !value->AsString()) return std::nullopt;
  return *value->AsString();
}

// A boolean as a number's boolValue reads it: booleans as they are, other
// numbers true when not zero; none for anything else.
std::optional<bool> FlagValue(const PlistDictionary& dictionary, const char* key) {
  const PlistValue* value = Find(dictionary, key);
  if (!value) return std::nullopt;
  if (const bool* flag = value->AsBool()) return *flag;
  if (const int64_t* integer = value->AsInteger()) return *integer != 0;
  if (const double* real = value->AsReal()) return *real != 0;
  return std::nullopt;
}

// A number read as a signed 32-bit integer, and whether that reading is
// exact: integers keep their low 32 bits, reals are truncated toward zero
// and held to the range. None when the value is not a number.
struct Int32Reading {
  int32_t value;
  bool exact;
};
std::optional<Int32Reading> ReadSInt32(const PlistValue& number) {
  if (const int64_t* integer = number.AsInteger()) {
    auto value = static_cast<int32_t>(*integer);
    return Int32Reading{value, value == *integer};
  }
  if (const double* real = number.AsReal()) {
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (std::isnan(*real)) return Int32Reading{0, false};
    auto value = static_cast<int32_t>(std::trunc(std::clamp(*real, kMin, kMax)));
    return Int32Reading{value, value == *real};
  }
  return std::nullopt;
}

// The panel's dictionary, taken out of the domain (which keeps an empty
// one in its place); none when the domain has none.
std::optional<PlistDictionary> TakePanelDictionary(PlistDictionary& domain) {
  auto panel = domain.find(kPanelKey);
  if (panel == domain.end() || !panel->second.AsDictionary()) return std::nullopt;
  return std::move(*panel->second.AsDictionary());
}

// A folder record as the store keeps it. A record without a string name
// keeps none; a flag that is missing or not a number counts false.
FolderRecord RecordFromDictionary(const PlistDictionary& dictionary) {
  FolderRecord record;
  record.name = StringValue(dictionary, kFolderNameKey);
  record.password = FlagValue(dictionary, kFolderPasswordKey).value_or(false);
  record.dir = FlagValue(dictionary, kFolderDirKey).value_or(false);
  record.add = FlagValue(dictionary, kFolderAddKey).value_or(false);
  return record;
}

PlistDictionary DictionaryFromRecord(const FolderRecord& record) {
  PlistDictionary dictionary;
  if (record.name) dictionary[kFolderNameKey] = *record.name;
  dictionary[kFolderPasswordKey] = record.password;
  dictionary[kFolderDirKey] = record.dir;
  dictionary[kFolderAddKey] = record.add;
  return dictionary;
}

// ---- The domain ---------------------------------------------------------

// The defaults with nothing cached, for a domain name; none without a name
// or defaults.
platform::UserDefaultsRef FreshDefaults(const std::optional<std::string>& name) {
  if (!name) return nullptr;
  platform::UserDefaults::resetStandardUserDefaults();
  return platform::UserDefaults::standardUserDefaults();
}

// ---- The read-modify-write cycle of a writing operation ---------------

// The domain as a writing operation reads it, with the panel's dictionary
// taken out to work on; keys it does not set keep what was read.
class DomainEdit {
 public:
  // None when there are no defaults or no domain name.
  static std::optional<DomainEdit> Open(const std::optional<std::string>& name) {
    auto defaults = FreshDefaults(name);
    if (!defaults) return std::nullopt;
    DomainEdit edit(defaults, *name);
    edit.domain_ = defaults->persistentDomainForName(*name).value_or(PlistDictionary());
    // Commit puts the panel's dictionary back in its place.
    edit.panel_ = TakePanelDictionary(edit.domain_).value_or(PlistDictionary());
    return edit;
  }

  PlistDictionary& Panel() { return panel_; }

  // Puts the panel's dictionary back and replaces the domain on disk.
  bool Commit() {
    domain_[kPanelKey] = std::move(panel_);
    defaults_->setPersistentDomain(std::move(domain_), name_);
    return defaults_->synchronize();
  }

 private:
  DomainEdit(platform::UserDefaultsRef defaults, std::string name)
      : defaults_(std::move(defaults)), name_(std::move(name)) {}

  platform::UserDefaultsRef defaults_;
  std::string name_;
  PlistDictionary domain_;
  PlistDictionary panel_;
};

// The panel's dictionary as a reading operation sees it; none when there
// are no defaults, no domain name, no domain or no dictionary in it.
std::optional<PlistDictionary> ReadPanelDictionary(const std::optional<std::string>& name) {
  auto defaults = FreshDefaults(name);
  if (!defaults) return std::nullopt;
  auto domain = defaults->persistentDomainForName(*name);
  if (!domain) return std::nullopt;
  return TakePanelDictionary(*domain);
}

}  // namespace

// Discards the stored panel values when they were kept for another model or
// release, and leaves the domain marked with the current ones.
void OrvanePrintPdeKv900JC::CheckPreference() {
  auto edit = DomainEdit::Open(device_.preferenceName);
  if (!edit) return;
  PlistDictionary& panel = edit->Panel();
  bool valid = device_.modelStringRef &&
               StringValue(panel, kModelNameKey) == device_.modelStringRef &&
               StringValue(panel, kReleaseNumberKey) == kReleaseNumber;
  if (!valid) {
    panel.clear();
    if (device_.modelStringRef) panel[kModelNameKey] = *device_.modelStringRef;
    panel[kReleaseNumberKey] = kReleaseNumber;
  }
  edit->Commit();
}

// Loads the lock mask and, for each locked field, its stored value.
void OrvanePrintPdeKv900JC::GetUserPreference() {
  held_.prefHoldButtonFlag = 0;
  for (const auto& field : kLockableFields)
    (held_.*field.held).reset();
  held_.prefAuthenticationBooleanRef.reset();

  auto panel = ReadPanelDictionary(device_.preferenceName);
  if (!panel) return;
  const PlistValue* stored = Find(*panel, kHoldButtonKey);
  if (!stored) return;
  auto mask = ReadSInt32(*stored);
  if (!mask) return;
  if (mask->exact) {
    for (const auto& field : kLockableFields) {
      if (static_cast<uint32_t>(mask->value) & field.bit) {
        held_.*field.held = StringValue(*panel, field.key);
      }
    }
    held_.prefAuthenticationBooleanRef = FlagValue(*panel, kAuthenticationKey);
  }
  held_.prefHoldButtonFlag = static_cast<uint32_t>(mask->value);
}

// Stores every field's value and the lock mask that says which of them the
// next dialog restores.
bool OrvanePrintPdeKv900JC::SaveUserPreference() {
  auto edit = DomainEdit::Open(device_.preferenceName);
  if (!edit) return false;
  PlistDictionary& panel = edit->Panel();
  platform::CFStringEncoding encoding = CurrentJobContext().systemEncoding;
  uint32_t mask = 0;
  for (const auto& field : kLockableFields) {
    platform::Button* lockButton = outlets_.*field.lockButton;
    if (IsLockOn(lockButton)) mask |= field.bit;
    const platform::TextField* editText = outlets_.*field.editText;
    if (!editText) continue;
    // While the login name is locked the field shows a mask; the real name
    // is the one held, and without one the stored name stays.
    const std::string* text = &editText->GetStringValue();
    if (field.bit == holdbit::kLoginName && IsLockOn(lockButton)) {
      if (!loginMask_.loginNameStringRef) continue;
      text = &*loginMask_.loginNameStringRef;
    }
    panel[field.key] = StoredText(field.form, *text, encoding);
  }
  panel[kAuthenticationKey] =
      outlets_.authenticationRadioButton && outlets_.authenticationRadioButton->GetState() != 0;
  panel[kHoldButtonKey] = int64_t{static_cast<int32_t>(mask)};
  return edit->Commit();
}

// Loads the folder list last fetched from the device.
void OrvanePrintPdeKv900JC::GetFolderPreference() {
  device_.folderList.reset();
  auto panel = ReadPanelDictionary(device_.preferenceName);
  if (!panel) return;
  FolderList records;
  const PlistValue* files = Find(*panel, kFilesKey);
  if (const PlistArray* array = files ? files->AsArray() : nullptr) {
    for (const auto& item : *array) {
      // An entry that is not a dictionary names no folder.
      if (const PlistDictionary* dictionary = item.AsDictionary()) {
        records.push_back(RecordFromDictionary(*dictionary));
      }
    }
  }
  device_.folderList = std::move(records);
}

// Stores the fetched folder list and the address it came from.
bool OrvanePrintPdeKv900JC::SaveFolderPreference() {
  auto edit = DomainEdit::Open(device_.preferenceName);
  if (!edit) return false;
  PlistDictionary& panel = edit->Panel();
  if (outlets_.printersAddressEditText)
    panel[kAddressKey] = outlets_.printersAddressEditText->GetStringValue();
  if (device_.folderList) {
    PlistArray files;
    for (const auto& record : *device_.folderList)
      files.emplace_back(DictionaryFromRecord(record));
    panel[kFilesKey] = std::move(files);
  }
  return edit->Commit();
}

// Nothing calls these: the store keeps no hard-disk options, and the panel
// asks the PPD instead (CheckHardDisk). They stay as the interface's
// hard-disk preference pair, which always succeeds.
bool OrvanePrintPdeKv900JC::GetHDDPreference() {
  return true;
}
bool OrvanePrintPdeKv900JC::SaveHDDPreference() {
  return true;
}
