// A job record read back from the job-handling keys: codes are decrypted,
// texts decoded, and a value that the panel did not write reads as none.
#include <algorithm>
#include <limits>

#include "settings/JobRecord.h"
#include "settings/KeyTable.h"
#include "settings/TextForms.h"
#include "settings/crypto/Crypto.h"

namespace {

// Values longer than this come only from other writers and are not ours.
constexpr size_t kMaxValueLength = 255;
constexpr size_t kMaxChunkLength = 510;

bool IsUpperHex(const std::string& text, size_t count) {
  if (text.size() < count) return false;
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Bytes up to their first zero as text in the system encoding; none when they
// are not text in it.
std::optional<std::string> BytesToText(const std::string& bytes,
                                       platform::CFStringEncoding encoding) {
  return platform::CFStringCreateWithCString(bytes.c_str(), encoding);
}

// Text stored as upper-case hex of its bytes; none when the text is not
// upper-case hexadecimal of whole bytes.
std::optional<std::string> DecodeHexText(const std::string& stored,
                                         platform::CFStringEncoding encoding) {
  if (stored.size() % 2 != 0 || !IsUpperHex(stored, stored.size())) return std::nullopt;
  return BytesToText(BytesOfHex(stored), encoding);
}

// Reads a record out of the settings, one step per group of keys, in the
// order the writer writes them.
class SettingsReader {
 public:
  SettingsReader(const platform::PrintSettings& settings, platform::CFStringEncoding encoding,
                 JobKeysFound* found)
      : settings_(settings), encoding_(encoding), found_(found) {}

  JobRecord Read() {
    ReadFiling();
    ReadHoldMode();
    record_.passCode = ReadCode(printkey::kJobSuspend2Key, holdbit::kPassCode, kCodeHexDigits);
    ReadAuthentication();
    ReadLoginName();
    record_.password = ReadCode(printkey::kPassword2, holdbit::kPassword, kPasswordHexDigits);
    record_.userNumber = ReadCode(printkey::kUserNumber2, holdbit::kUserNumber, kCodeHexDigits);
    record_.accountNumber =
        ReadCode(printkey::kAccountNumber2, holdbit::kAccountNumber, kCodeHexDigits);
    record_.userName = ReadName(printkey::kUserName);
    record_.jobName = ReadName(printkey::kJobName);
    record_.folderPassCode =
        ReadCode(printkey::kFolderPassword2, holdbit::kFolderPassCode, kCodeHexDigits);
    ReadHoldButton();
    return record_;
  }

 private:
  // The value under `key`, when present and within `maxLength`.
  std::optional<std::string> Get(const std::string& key, size_t maxLength = kMaxValueLength) const {
    std::string value;
    if (platform::PMPrintSettingsGetValue(&settings_, key, &value) != platform::noErr) {
      return std::nullopt;
    }
    if (value.size() > maxLength) return std::nullopt;
    return value;
  }

  // A custom folder counts only with a folder path that reads as text.
  void ReadFiling() {
    record_.filing = kMainFolderFiling;
    std::optional<std::string> filing = Get(printkey::kFiling);
    if (!filing || filing->empty()) return;
    if ((*filing)[0] == CodeForValue(kFilingCodes, kCustomFolderFiling)) {
      if (auto path = Get(printkey::kFolderPath)) {
        if (auto name = DecodeHexText(*path, encoding_)) {
          record_.filing = kCustomFolderFiling;
          record_.folderName = *name;
        }
      }
    } else if ((*filing)[0] == CodeForValue(kFilingCodes, kQuickFileFiling)) {
      record_.filing = kQuickFileFiling;
    }
  }

  void ReadHoldMode() {
    int mode = 0;
    if (auto suspend = Get(printkey::kJobSuspend)) {
      mode = ValueForCode(kJobSuspendCodes, suspend->c_str());
    }
    record_.holdMode = mode;
    record_.retention = mode != 0;
  }

  // A code kept as fixed-key hex; "" where there is none, or it does not
  // decode.
  std::string ReadCode(const char* key, uint32_t bit, size_t hexDigits) {
    std::optional<std::string> stored = Get(key);
    if (!stored) return std::string();
    if (found_) found_->codes |= bit;
    return DecodeFixedKeyHex(*stored, hexDigits, encoding_).value_or(std::string());
  }

  void ReadAuthentication() {
    if (auto stored = Get(printkey::kAuthentication)) {
      record_.loginAuthentication =
          !stored->empty() && (*stored)[0] == CodeForValue(kAuthenticationCodes, 1);
    }
  }

  // The first two chunks of the fixed-key form; the second counts only
  // after a first.
  void ReadLoginName() {
    auto first = Get(std::string(printkey::kLoginName1) + "1", kMaxChunkLength);
    auto second = Get(std::string(printkey::kLoginName1) + "2", kMaxChunkLength);
    if (!first) return;
    std::string stored = *first;
    if (!first->empty() && second && !second->empty()) stored += *second;
    record_.loginName = DecodeLoginName(stored, encoding_);
  }

  std::string ReadName(const char* key) {
    std::optional<std::string> name;
    if (auto stored = Get(key)) name = DecodeHexText(*stored, encoding_);
    return name.value_or(std::string());
  }

  void ReadHoldButton() {
    std::optional<std::string> mask = Get(printkey::kHoldButton);
    if (!mask) return;
    auto value = static_cast<uint32_t>(IntegerValue(*mask, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
    record_.holdButtons = value;
    if (found_) found_->holdButtons = value;
  }

  const platform::PrintSettings& settings_;
  platform::CFStringEncoding encoding_;
  JobKeysFound* found_;
  JobRecord record_;
};

}  // namespace

std::optional<std::string> DecodeFixedKeyHex(const std::string& stored, size_t hexDigits,
                                             platform::CFStringEncoding encoding) {
  if (!IsUpperHex(stored, hexDigits)) return std::nullopt;
  std::string plain = DecryptHexText(stored, hexDigits, FixedKey());
  return TakeDecryptedText(plain, encoding);
}

std::string DecodeLoginName(const std::string& stored, platform::CFStringEncoding encoding) {
  if (stored.empty()) return std::string();
  std::string plain = DecryptBase64Text(stored, FixedKey());
  return TakeDecryptedText(plain, encoding).value_or(std::string());
}

JobRecord ReadJobKeys(const platform::PrintSettings& settings, platform::CFStringEncoding encoding,
                      JobKeysFound* found) {
  if (found) *found = JobKeysFound();
  return SettingsReader(settings, encoding, found).Read();
}
