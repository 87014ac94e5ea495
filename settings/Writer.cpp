// Saving the panel: every job-handling key written into the job's print
// settings, or removed where it does not apply, for the printer's driver.
#include "settings/Writer.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "platform/system/Services.h"
#include "platform/text/TextEncoding.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "plugin/Trace.h"
#include "settings/KeyTable.h"
#include "settings/TextForms.h"
#include "settings/crypto/Crypto.h"

namespace {

using platform::CFStringEncoding;

constexpr uint8_t kSpace = ' ';
constexpr char kStandardFolder[] = "*standard";
// The longest base of a chunked value, so that a chunk key fits 100 bytes.
constexpr size_t kMaxChunkBaseLength = 98;
// The padded code; the codes taken are at most 8 bytes.
constexpr size_t kPaddedCodeSize = 32;

// The bytes of a field's text, which may be a credential: the encryption
// takes them as a C string, and they are cleared when they end.
struct TextBytes : SecretBytes {
  int64_t chars = 0;  // characters converted

  std::string Hex() const { return HexOf(bytes, count); }
};

// How many characters and bytes of a field are taken.
struct Limits {
  int64_t chars;
  int64_t bytes;
};
constexpr Limits kCodeLimits{8, 8};
constexpr Limits kAccountLimits{8, 5};
constexpr Limits kNameLimits{32, 32};
constexpr Limits kLoginLimits{255, 255};
constexpr Limits kPasswordLimits{32, 32};

// The first characters of `text` in `encoding`, whole characters within the
// limits; a character the encoding lacks ends the bytes, or becomes
// `lossByte` when that is not 0.
TextBytes Convert(const std::string& text, CFStringEncoding encoding, Limits limits,
                  uint8_t lossByte) {
  TextBytes out;
  int64_t used = 0;
  int64_t room = std::min<int64_t>(limits.bytes, kTextBufferSize - 1);
  out.chars =
      platform::CFStringGetBytes(text, limits.chars, encoding, lossByte, out.bytes, room, &used);
  out.count = static_cast<size_t>(std::clamp<int64_t>(used, 0, room));
  return out;
}

CFStringEncoding SystemEncoding() {
  return platform::CFStringGetSystemEncoding();
}

// A code (pass code, user number, folder pass code, account number) in the
// system encoding.
TextBytes CodeBytes(const std::string& text, Limits limits = kCodeLimits) {
  return Convert(text, SystemEncoding(), limits, 0);
}

// A name in the system encoding; a name of which no character converts is
// taken in Mac Japanese, with spaces for what that lacks.
TextBytes NameBytes(const std::string& text, Limits limits) {
  TextBytes out = Convert(text, SystemEncoding(), limits, 0);
  if (out.chars == 0) {
    out = Convert(text, platform::kCFStringEncodingMacJapanese, limits, kSpace);
  }
  return out;
}

// The second form of a name: Windows Latin 1 with spaces for what it lacks.
TextBytes LatinBytes(const std::string& text, Limits limits) {
  return Convert(text, platform::kCFStringEncodingWindowsLatin1, limits, kSpace);
}

// A folder name converted whole into a 256-byte buffer with its NUL, or
// none when a character is missing from the encoding or it does not fit.
std::optional<TextBytes> WholeName(const std::string& name, CFStringEncoding encoding) {
  TextBytes out;
  if (!platform::CFStringGetCString(name, reinterpret_cast<char*>(out.bytes), sizeof out.bytes,
                                    encoding)) {
    return std::nullopt;
  }
  out.count = strnlen(out.text(), sizeof out.bytes);
  return out;
}

std::string Padded(const TextBytes& code) {
  char padded[kPaddedCodeSize];
  PadCode(code.text(), padded, sizeof padded);
  std::string text = padded;
  OPENSSL_cleanse(padded, sizeof padded);
  return text;
}

bool IsOn(const platform::Button* checkBox) {
  return checkBox && checkBox->GetState() == 1;
}
bool IsLocked(const platform::Button* lock) {
  return lock && lock->GetState() != 0;
}

// Writes the controller's settings into `settings`. A class only to keep
// the stamp and the settings at hand for each step.
class SettingsWriter {
 public:
  SettingsWriter(OrvanePrintPdeKv900JC& panel, platform::PrintSettings* settings)
      : panel_(panel), settings_(settings) {
    GetSpoolTime(stamp_, sizeof stamp_);
  }

  void Write() {
    Set(printkey::kSpoolTime, HexOf(stamp_, std::strlen(stamp_)));
    WriteFiling();
    int mode = WriteHoldMode();
    WritePassCode(mode);
    WriteAuthentication();
    WriteLoginName();
    WritePassword();
    WriteNumber(panel_.userNumberEditText, kCodeLimits, printkey::kUserNumber,
                printkey::kUserNumber2);
    WriteNumber(panel_.accountNumberEditText, kAccountLimits, printkey::kAccountNumber,
                printkey::kAccountNumber2);
    WriteName(panel_.userNameEditText, printkey::kUserName, printkey::kUserName2);
    WriteName(panel_.jobNameEditText, printkey::kJobName, printkey::kJobName2);
    WriteFolderPassCode();
    WriteHoldButton();
  }

 private:
  void Set(const char* key, const std::string& value) {
    MyPMPrintSetAsciiCStrValue(settings_, key, value.c_str());
  }
  void Remove(const char* key) { MyPMPrintSetAsciiCStrValue(settings_, key, nullptr); }

  // The filing choice and the folder paths that go with it.
  void WriteFiling() {
    Remove(printkey::kFiling);
    Remove(printkey::kFolderPath);
    Remove(printkey::kFolderPath2);
    platform::PopUpButton* popup = panel_.folderSelectionPopup;
    platform::Matrix* matrix = panel_.folderSelectionMatrix;
    bool retention = IsOn(panel_.retentionCheckBox);
    if (!popup && !matrix) {
      if (retention) WriteStandardFolder();
      return;
    }
    int filing = 0;
    int index = popup ? popup->GetIndexOfSelectedItem() : 0;
    if (panel_.CheckHardDisk() && retention) {
      filing = index == 0 ? 1 : index == 1 ? 2 : 3;
      if (matrix) filing = matrix->GetSelectedRow() + 1;
    }
    Set(printkey::kFiling, std::string(1, CodeForValue(kFilingCodes, filing)));
    if (filing == 3) {
      std::optional<std::string> name;
      // The menu lists the folders from its fourth item on; an item past the
      // end of the list names no folder, as if there were no list.
      size_t record = index >= 3 ? static_cast<size_t>(index - 3) : 0;
      if (popup && index >= 3 && panel_.folderList && record < panel_.folderList->size()) {
        name = (*panel_.folderList)[record].name;
      } else if (matrix) {
        if (panel_.folderNameEditText) name = panel_.folderNameEditText->GetStringValue();
      } else {
        filing = 2;
      }
      if (filing == 3) {
        if (name && !name->empty()) WriteFolderName(*name);
        return;
      }
    }
    if (filing == 2 || (filing == 0 && retention)) WriteStandardFolder();
  }

  void WriteStandardFolder() {
    std::string hex = HexOf(kStandardFolder, std::strlen(kStandardFolder));
    Set(printkey::kFolderPath, hex);
    Set(printkey::kFolderPath2, hex);
  }

  // A custom folder's name, whole or not at all, in both forms.
  void WriteFolderName(const std::string& name) {
    std::optional<TextBytes> bytes = WholeName(name, SystemEncoding());
    if (!bytes) bytes = WholeName(name, platform::kCFStringEncodingMacJapanese);
    if (bytes) Set(printkey::kFolderPath, bytes->Hex());
    if (encodingWindowsLatin1()) bytes = WholeName(name, platform::kCFStringEncodingWindowsLatin1);
    if (!bytes) bytes = WholeName(name, platform::kCFStringEncodingMacJapanese);
    if (bytes) Set(printkey::kFolderPath2, bytes->Hex());
  }

  // Answers the retention mode M: the hold row plus one, 0 with retention
  // off or without the hold controls.
  int WriteHoldMode() {
    if (!panel_.retentionCheckBox || !panel_.suspendMatrix) {
      Remove(printkey::kJobSuspend);
      return 0;
    }
    int mode = IsOn(panel_.retentionCheckBox) ? panel_.suspendMatrix->GetSelectedRow() + 1 : 0;
    Set(printkey::kJobSuspend, std::string(1, CodeForValue(kJobSuspendCodes, mode)));
    return mode;
  }

  void WritePassCode(int mode) {
    TextBytes code;
    if (panel_.suspendKeyEditText && mode != 0) {
      code = CodeBytes(panel_.suspendKeyEditText->GetStringValue());
    }
    if (code.empty()) {
      Remove(printkey::kJobSuspendKey);
      Remove(printkey::kJobSuspend2Key);
      return;
    }
    std::string padded = Padded(code);
    Set(printkey::kJobSuspendKey, DigestOfJoin(padded.c_str(), stamp_));
    ClearSecret(padded);
    Set(printkey::kJobSuspend2Key, FixedKeyHex(code.text(), kAesBlockSize));
  }

  void WriteAuthentication() {
    platform::ButtonCell* login = panel_.authenticationRadioButton;
    if (!login) {
      Remove(printkey::kAuthentication);
      return;
    }
    Set(printkey::kAuthentication,
        std::string(1, CodeForValue(kAuthenticationCodes, login->GetState() != 0 ? 1 : 0)));
  }

  // The login name under the fixed key and, in its second form, under the
  // job key, each as chunked Base64.
  void WriteLoginName() {
    if (!panel_.loginNameEditText) {
      MyMultiPMPrintSetAsciiCStrValue(settings_, printkey::kLoginName1, nullptr);
      MyMultiPMPrintSetAsciiCStrValue(settings_, printkey::kLoginName0, nullptr);
      return;
    }
    // While locked, the field shows only mask characters; the name is held.
    std::optional<std::string> source = IsLocked(panel_.loginNameButton)
                                            ? panel_.loginNameStringRef
                                            : panel_.loginNameEditText->GetStringValue();
    TextBytes bytes;
    if (source) bytes = NameBytes(*source, kLoginLimits);
    std::string fixed = bytes.empty() ? std::string() : CipherBase64(bytes.text());
    MyMultiPMPrintSetAsciiCStrValue(settings_, printkey::kLoginName1, fixed.c_str());
    if (source && encodingWindowsLatin1()) bytes = LatinBytes(*source, kLoginLimits);
    std::string job = bytes.empty() ? std::string() : CipherBase64(bytes.text(), stamp_);
    MyMultiPMPrintSetAsciiCStrValue(settings_, printkey::kLoginName0, job.c_str());
    if (source) ClearSecret(*source);
  }

  void WritePassword() {
    TextBytes bytes;
    if (panel_.passwordEditText) {
      bytes = Convert(panel_.passwordEditText->GetStringValue(), SystemEncoding(), kPasswordLimits,
                      kSpace);
    }
    if (bytes.empty()) {
      Remove(printkey::kPassword);
      Remove(printkey::kPassword2);
      return;
    }
    Set(printkey::kPassword, CipherBase64(bytes.text(), stamp_));
    Set(printkey::kPassword2, FixedKeyHex(bytes.text(), 2 * kAesBlockSize));
  }

  // A user or account number: padded in plain, and under the fixed key.
  void WriteNumber(platform::TextField* field, Limits limits, const char* plainKey,
                   const char* cipherKey) {
    TextBytes bytes;
    if (field) bytes = CodeBytes(field->GetStringValue(), limits);
    if (bytes.empty()) {
      Remove(plainKey);
      Remove(cipherKey);
      return;
    }
    std::string padded = Padded(bytes);
    Set(plainKey, padded);
    ClearSecret(padded);
    Set(cipherKey, FixedKeyHex(bytes.text(), kAesBlockSize));
  }

  // A job ID name in hex, and its second form with the bytes that would
  // break the driver's quoting made spaces.
  void WriteName(platform::TextField* field, const char* key, const char* secondKey) {
    if (!field) {
      Remove(key);
      Remove(secondKey);
      return;
    }
    const std::string& text = field->GetStringValue();
    TextBytes bytes = NameBytes(text, kNameLimits);
    Set(key, bytes.Hex());
    if (!text.empty() && encodingWindowsLatin1()) bytes = LatinBytes(text, kNameLimits);
    ReplaceSpaceCode(bytes.bytes, bytes.count);
    Set(secondKey, bytes.Hex());
  }

  void WriteFolderPassCode() {
    TextBytes code;
    if (panel_.folderPasswordEditText) {
      code = CodeBytes(panel_.folderPasswordEditText->GetStringValue());
    }
    if (code.empty()) {
      Remove(printkey::kFolderPassword);
      Remove(printkey::kFolderPassword2);
      return;
    }
    std::string padded = Padded(code);
    Set(printkey::kFolderPassword, DigestOfJoin(stamp_, padded.c_str()));
    ClearSecret(padded);
    Set(printkey::kFolderPassword2, FixedKeyHex(code.text(), kAesBlockSize));
  }

  // Written on every save, also when no button is locked.
  void WriteHoldButton() {
    char mask[16];
    std::snprintf(mask, sizeof mask, "%d", static_cast<int>(HoldButtonMask(panel_)));
    std::string value = mask;
    platform::PMPrintSettingsSetValue(settings_, printkey::kHoldButton, &value, false);
  }

  OrvanePrintPdeKv900JC& panel_;
  platform::PrintSettings* settings_;
  char stamp_[kSpoolTimeBufferSize];
};

const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The furthest from 1970 a clock reading is taken, in seconds (about
// 30 million years), so that the calendar can always place it.
constexpr double kClockLimit = 1e15;

}  // namespace

void GetSpoolTime(char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  const platform::Services& services = platform::CurrentServices();
  platform::AbsoluteTime now = services.CurrentTime();
  long offset = services.SecondsFromGMT(now);
  double seconds = std::isfinite(now) ? std::clamp(std::floor(now), -kClockLimit, kClockLimit) : 0;
  time_t local = static_cast<time_t>(seconds) + offset;
  tm date{};
  if (!gmtime_r(&local, &date)) date = tm{};
  // Monday is day 1 of the week, Sunday day 7.
  int weekday = date.tm_wday == 0 ? 7 : date.tm_wday;
  int month = date.tm_mon + 1;
  std::snprintf(buffer, size, "%s, %d %s %04d %02d:%02d:%02d %+05ld",
                kWeekdays[weekday >= 1 && weekday <= 7 ? weekday - 1 : 0], date.tm_mday,
                kMonths[month >= 1 && month <= 12 ? month - 1 : 0], date.tm_year + 1900,
                date.tm_hour, date.tm_min, date.tm_sec, offset / 36);
}

void MyPMPrintSetAsciiCStrValue(platform::PrintSettings* settings, const char* key,
                                const char* text) {
  if (!settings || !key) return;
  std::optional<std::string> value;
  if (text && *text)
    value = platform::CFStringCreateWithCString(text, platform::kCFStringEncodingASCII);
  platform::PMPrintSettingsSetValue(settings, key, value ? &*value : nullptr, false);
}

void MyMultiPMPrintSetAsciiCStrValue(platform::PrintSettings* settings, const char* base,
                                     const char* text) {
  if (!settings || !base) return;
  size_t baseLength = strnlen(base, kMaxChunkBaseLength + 1);
  if (baseLength == 0 || baseLength > kMaxChunkBaseLength) return;
  auto chunkKey = [base](size_t k) { return std::string(base) + std::to_string(k); };
  MyPMPrintSetAsciiCStrValue(settings, chunkKey(1).c_str(), nullptr);
  if (!text || !*text) return;
  size_t length = std::strlen(text);
  size_t chunks = (length + kChunkLength - 1) / kChunkLength;
  for (size_t k = 2; k <= chunks + 1; ++k) {
    MyPMPrintSetAsciiCStrValue(settings, chunkKey(k).c_str(), nullptr);
  }
  for (size_t k = 1; k <= chunks; ++k) {
    size_t start = kChunkLength * (k - 1);
    std::string chunk(text + start, std::min(kChunkLength, length - start));
    MyPMPrintSetAsciiCStrValue(settings, chunkKey(k).c_str(), chunk.c_str());
  }
}

void ReplaceSpaceCode(unsigned char* bytes, size_t count) {
  if (!bytes) return;
  for (size_t i = 0; i < count; ++i) {
    unsigned char b = bytes[i];
    if ((b >= 0x01 && b <= 0x08) || (b >= 0x0A && b <= 0x1F) || b == '"') bytes[i] = kSpace;
  }
}

bool encodingWindowsLatin1() {
  switch (platform::CFStringGetSystemEncoding()) {
    case platform::kCFStringEncodingMacJapanese:
    case platform::kCFStringEncodingMacChineseTrad:
    case platform::kCFStringEncodingMacKorean:
    case platform::kCFStringEncodingMacChineseSimp:
      return false;
    default:
      return true;
  }
}

void OrvanePrintPdeKv900JC::writeNonPPDSettingsToPrintSettings() {
  _PDEProlog(this, "--writeNonPPDSettingsToPrintSettings:");
  platform::PrintSettings* settings = pdePluginCallbackObject->printSettings();
  if (settings && hasInited) SettingsWriter(*this, settings).Write();
  _PDEEpilog(this, "--writeNonPPDSettingsToPrintSettings:");
}
