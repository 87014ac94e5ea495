// A job record's keys: every job-handling key written into the job's print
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
#include "settings/JobRecord.h"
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

// Writes a job record's keys into `settings`. A class only to keep the
// record, the context, the stamp and the settings at hand for each step.
class SettingsWriter {
 public:
  SettingsWriter(const JobRecord& record, const JobContext& context,
                 platform::PrintSettings* settings)
      : record_(record), context_(context), settings_(settings) {
    FormatSpoolTime(context.now, context.secondsFromGMT, stamp_, sizeof stamp_);
  }

  void Write() {
    Set(printkey::kSpoolTime, HexOf(stamp_, std::strlen(stamp_)));
    WriteFiling();
    WriteHoldMode();
    WritePassCode();
    WriteAuthentication();
    WriteLoginName();
    WritePassword();
    WriteNumber(record_.userNumber, kCodeLimits, printkey::kUserNumber, printkey::kUserNumber2);
    WriteNumber(record_.accountNumber, kAccountLimits, printkey::kAccountNumber,
                printkey::kAccountNumber2);
    WriteName(record_.userName, printkey::kUserName, printkey::kUserName2);
    WriteName(record_.jobName, printkey::kJobName, printkey::kJobName2);
    WriteFolderPassCode();
    WriteHoldButton();
  }

 private:
  void Set(const char* key, const std::string& value) {
    MyPMPrintSetAsciiCStrValue(settings_, key, value.c_str());
  }
  void Remove(const char* key) { MyPMPrintSetAsciiCStrValue(settings_, key, nullptr); }

  CFStringEncoding SystemEncoding() const { return context_.systemEncoding; }
  bool SecondFormsInLatin1() const { return encodingWindowsLatin1(context_.systemEncoding); }

  // A code (pass code, user number, folder pass code, account number) in the
  // system encoding.
  TextBytes CodeBytes(const std::string& text, Limits limits = kCodeLimits) const {
    return Convert(text, SystemEncoding(), limits, 0);
  }

  // A name in the system encoding; a name of which no character converts is
  // taken in Mac Japanese, with spaces for what that lacks.
  TextBytes NameBytes(const std::string& text, Limits limits) const {
    TextBytes out = Convert(text, SystemEncoding(), limits, 0);
    if (out.chars == 0) {
      out = Convert(text, platform::kCFStringEncodingMacJapanese, limits, kSpace);
    }
    return out;
  }

  // The filing choice, and the folder paths that go with it.
  void WriteFiling() {
    Remove(printkey::kFiling);
    Remove(printkey::kFolderPath);
    Remove(printkey::kFolderPath2);
    if (record_.filing) {
      Set(printkey::kFiling, std::string(1, CodeForValue(kFilingCodes, *record_.filing)));
    }
    switch (FolderPathOf(record_)) {
      case FolderPath::kNone:
        break;
      case FolderPath::kStandard:
        WriteStandardFolder();
        break;
      case FolderPath::kCustom:
        WriteFolderName(*record_.folderName);
        break;
    }
  }

  // Which folder path a record's filing choice files into.
  enum class FolderPath { kNone, kStandard, kCustom };
  static FolderPath FolderPathOf(const JobRecord& record) {
    if (!record.filing) return record.retention ? FolderPath::kStandard : FolderPath::kNone;
    switch (*record.filing) {
      case kCustomFolderFiling:
        if (!record.folderName) return FolderPath::kStandard;
        return record.folderName->empty() ? FolderPath::kNone : FolderPath::kCustom;
      case kMainFolderFiling:
        return FolderPath::kStandard;
      case kNoFiling:
        return record.retention ? FolderPath::kStandard : FolderPath::kNone;
      default:
        return FolderPath::kNone;
    }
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
    if (SecondFormsInLatin1()) bytes = WholeName(name, platform::kCFStringEncodingWindowsLatin1);
    if (!bytes) bytes = WholeName(name, platform::kCFStringEncodingMacJapanese);
    if (bytes) Set(printkey::kFolderPath2, bytes->Hex());
  }

  void WriteHoldMode() {
    if (!record_.holdMode) {
      Remove(printkey::kJobSuspend);
      return;
    }
    Set(printkey::kJobSuspend, std::string(1, CodeForValue(kJobSuspendCodes, *record_.holdMode)));
  }

  // The pass code goes only with a job that is held.
  void WritePassCode() {
    TextBytes code;
    if (record_.holdMode.value_or(0) != 0) code = CodeBytes(record_.passCode);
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
    if (!record_.loginAuthentication) {
      Remove(printkey::kAuthentication);
      return;
    }
    Set(printkey::kAuthentication,
        std::string(1, CodeForValue(kAuthenticationCodes, *record_.loginAuthentication ? 1 : 0)));
  }

  // The login name under the fixed key and, in its second form, under the
  // job key, each as chunked Base64.
  void WriteLoginName() {
    const std::string& name = record_.loginName;
    TextBytes bytes = NameBytes(name, kLoginLimits);
    std::string fixed = bytes.empty() ? std::string() : CipherBase64(bytes.text());
    MyMultiPMPrintSetAsciiCStrValue(settings_, printkey::kLoginName1, fixed.c_str());
    if (SecondFormsInLatin1()) bytes = LatinBytes(name, kLoginLimits);
    std::string job = bytes.empty() ? std::string() : CipherBase64(bytes.text(), stamp_);
    MyMultiPMPrintSetAsciiCStrValue(settings_, printkey::kLoginName0, job.c_str());
  }

  void WritePassword() {
    TextBytes bytes = Convert(record_.password, SystemEncoding(), kPasswordLimits, kSpace);
    if (bytes.empty()) {
      Remove(printkey::kPassword);
      Remove(printkey::kPassword2);
      return;
    }
    Set(printkey::kPassword, CipherBase64(bytes.text(), stamp_));
    Set(printkey::kPassword2, FixedKeyHex(bytes.text(), 2 * kAesBlockSize));
  }

  // A user or account number: padded in plain, and under the fixed key.
  void WriteNumber(const std::string& number, Limits limits, const char* plainKey,
                   const char* cipherKey) {
    TextBytes bytes = CodeBytes(number, limits);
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
  // break the driver's quoting made spaces. An empty name removes both.
  void WriteName(const std::string& text, const char* key, const char* secondKey) {
    TextBytes bytes = NameBytes(text, kNameLimits);
    Set(key, bytes.Hex());
    if (!text.empty() && SecondFormsInLatin1()) bytes = LatinBytes(text, kNameLimits);
    ReplaceSpaceCode(bytes.bytes, bytes.count);
    Set(secondKey, bytes.Hex());
  }

  void WriteFolderPassCode() {
    TextBytes code = CodeBytes(record_.folderPassCode);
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
    std::snprintf(mask, sizeof mask, "%d", static_cast<int>(record_.holdButtons));
    std::string value = mask;
    platform::PMPrintSettingsSetValue(settings_, printkey::kHoldButton, &value, false);
  }

  const JobRecord& record_;
  const JobContext& context_;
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
  const platform::Services& services = platform::CurrentServices();
  platform::AbsoluteTime now = services.CurrentTime();
  FormatSpoolTime(now, services.SecondsFromGMT(now), buffer, size);
}

void FormatSpoolTime(platform::AbsoluteTime now, long offset, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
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
  return encodingWindowsLatin1(platform::CFStringGetSystemEncoding());
}

bool encodingWindowsLatin1(platform::CFStringEncoding systemEncoding) {
  switch (systemEncoding) {
    case platform::kCFStringEncodingMacJapanese:
    case platform::kCFStringEncodingMacChineseTrad:
    case platform::kCFStringEncodingMacKorean:
    case platform::kCFStringEncodingMacChineseSimp:
      return false;
    default:
      return true;
  }
}

JobContext CurrentJobContext() {
  const platform::Services& services = platform::CurrentServices();
  JobContext context;
  context.systemEncoding = platform::CFStringGetSystemEncoding();
  context.now = services.CurrentTime();
  context.secondsFromGMT = services.SecondsFromGMT(context.now);
  return context;
}

void WriteJobKeys(const JobRecord& record, const JobContext& context,
                  platform::PrintSettings* settings) {
  if (settings) SettingsWriter(record, context, settings).Write();
}
