// pde-decode: the printer driver's view of a job. Reads the print settings
// that pde-host keeps and prints every job-handling key decoded, as JSON.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <openssl/crypto.h>
#include <nlohmann/json.hpp>

#include "host/common/ClearStrings.h"
#include "host/common/SettingsFile.h"
#include "platform/system/Services.h"
#include "platform/text/TextEncoding.h"
#include "settings/KeyTable.h"
#include "settings/TextForms.h"
#include "settings/Writer.h"
#include "settings/crypto/Crypto.h"

namespace {

// Returned both for bad arguments and for a settings file that is missing or malformed.
constexpr int kUsageError = 2;

const char kUsage[] =
    "usage: pde-decode [options] SETTINGS\n"
    "Prints the job-handling keys of a print-settings file (JSON, as pde-host --settings\n"
    "writes it) the way the printer's driver reads them, as one JSON object: each key by\n"
    "its name, null when absent; codes by their meaning, texts decoded, encrypted values\n"
    "decrypted (the job key taken from spoolTime), the two digests checked (\"match\" or\n"
    "\"mismatch\"), login names as {\"chunks\", \"text\"}, holdButton as {\"mask\", \"locked\"};\n"
    "and \"problems\", what could not be decoded.\n"
    "options:\n"
    "  --key HEX               the fixed key, 32 hexadecimal digits (default: the build's)\n"
    "  --system-encoding NAME  the system encoding of the dialog that saved the job:\n"
    "                          mac-roman (default), mac-japanese, windows-latin1, ...\n"
    "                          (as pde-host)\n"
    "  --help                  this text\n"
    "Exit status 0 when the file was read, 2 for a usage error or a missing or malformed\n"
    "file.\n";

// Thrown by the argument parsing; Run turns it into the usage text and status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string path;
  // The fixed key bytes, kAesKeySize of them: FixedKey() unless --key gives others.
  std::vector<uint8_t> key;
  platform::CFStringEncoding systemEncoding = platform::kCFStringEncodingMacRoman;
  bool help = false;  // --help: the usage is all that is asked for
};

// Needs exactly 2*kAesKeySize hex digits and turns each pair into one byte, e.g. "0aFF" gives
// 0x0a, 0xff; case does not matter.
std::vector<uint8_t> ParseKey(const std::string& hex) {
  if (hex.size() != 2 * kAesKeySize ||
      hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    throw UsageError("--key: not 32 hexadecimal digits: " + hex);
  }
  std::vector<uint8_t> key;
  for (size_t i = 0; i < hex.size(); i += 2) {
    key.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return key;
}

// The default key is set before the loop so that --key can replace it. Because --help returns
// before the check for a path, "pde-decode --help" needs no file. Any unknown argument beginning
// with -- is refused, so a path that starts with -- cannot be given.
Options ParseArguments(int argc, char** argv) {
  Options options;
  options.key.assign(FixedKey(), FixedKey() + kAesKeySize);
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the argument after the option and moves `i` past it, or throws when none is left.
    auto value = [&]() {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help") {
      options.help = true;
      return options;
    } else if (arg == "--key") {
      options.key = ParseKey(value());
    } else if (arg == "--system-encoding") {
      std::string name = value();
      auto encoding = platform::EncodingFromName(name);
      if (!encoding) throw UsageError("--system-encoding: unknown encoding " + name);
      options.systemEncoding = *encoding;
    } else if (arg.rfind("--", 0) == 0) {
      throw UsageError("unknown option " + arg);
    } else if (options.path.empty()) {
      options.path = arg;
    } else {
      throw UsageError("more than one settings file");
    }
  }
  if (options.path.empty()) throw UsageError("no settings file");
  return options;
}

// Decodes the keys of one job's print settings.
class JobDecoder {
 public:
  // spoolTime is read once here as bytes. Those bytes are both where the job key comes from and
  // the stamp joined into the digests, and they stay empty when the key is absent.
  JobDecoder(const platform::PrintSettings& settings, const Options& options)
      : settings_(settings), options_(options) {
    if (const std::string* stamp = Get(printkey::kSpoolTime)) stamp_ = BytesOfHex(*stamp);
  }

  // Gives one entry for each key of kPrintSettingsKeys, in the table's order, followed by the
  // problems gathered while decoding them.
  nlohmann::ordered_json Decode() {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const PrintSettingsKey& key : kPrintSettingsKeys) {
      json[KeyName(key.key)] = DecodeKey(key);
    }
    json["problems"] = problems_;
    return json;
  }

 private:
  const std::string* Get(const char* key) const { return settings_.GetValue(key); }

  void Problem(const char* key, const std::string& what) {
    problems_.push_back(std::string(KeyName(key)) + ": " + what);
  }

  // The chunked forms are handled before the lookup because their values live under numbered keys
  // (base1, base2, ...), not under the base name itself.
  nlohmann::ordered_json DecodeKey(const PrintSettingsKey& key) {
    switch (key.form) {
      case ValueForm::kFixedKeyBase64Chunks:
        return Chunked(key.key, options_.key.data(), SystemEncoding());
      case ValueForm::kJobKeyBase64Chunks:
        return Chunked(key.key, JobKey(key.key), SecondEncoding());
      default:
        break;
    }
    const std::string* value = Get(key.key);
    if (!value) return nullptr;
    switch (key.form) {
      case ValueForm::kSpoolTime:
        return Text(key.key, BytesOfHex(*value), platform::kCFStringEncodingASCII);
      case ValueForm::kFilingCode:
        return Code(key.key, kFilingCodes, *value);
      case ValueForm::kJobSuspendCode:
        return Code(key.key, kJobSuspendCodes, *value);
      case ValueForm::kAuthenticationCode:
        return Code(key.key, kAuthenticationCodes, *value);
      case ValueForm::kSystemHex:
        return Text(key.key, BytesOfHex(*value), SystemEncoding());
      case ValueForm::kLatinHex:
        return Text(key.key, BytesOfHex(*value), SecondEncoding());
      case ValueForm::kPassCodeDigest:
        // The two digests join in opposite orders: the pass-code digest puts the padded code
        // before the stamp, the folder-password digest after it.
        return Digest(key.key, *value, printkey::kJobSuspend2Key, true);
      case ValueForm::kFolderPassDigest:
        return Digest(key.key, *value, printkey::kFolderPassword2, false);
      case ValueForm::kFixedKeyHex16:
      case ValueForm::kFixedKeyHex32:
        return Text(key.key, FixedKeyPlain(key), SystemEncoding());
      case ValueForm::kJobKeyBase64:
        return Text(key.key, DecryptBase64Text(*value, JobKey(key.key)), SystemEncoding());
      case ValueForm::kPaddedPlain:
        return *value;
      case ValueForm::kDecimal:
        // holdButton is a decimal bit mask.
        return Mask(key.key, *value);
      // Already returned by the first switch.
      case ValueForm::kFixedKeyBase64Chunks:
      case ValueForm::kJobKeyBase64Chunks:
        break;
    }
    return nullptr;
  }

  platform::CFStringEncoding SystemEncoding() const { return options_.systemEncoding; }
  // The encoding of the second name forms, as the writer chose it.
  platform::CFStringEncoding SecondEncoding() const {
    // When encodingWindowsLatin1() is true the second name forms are read as Windows Latin 1;
    // otherwise they use the --system-encoding choice.
    return encodingWindowsLatin1() ? platform::kCFStringEncodingWindowsLatin1
                                   : options_.systemEncoding;
  }

  // Records a problem for `key` whenever JobKeyOf gives no key.
  const uint8_t* JobKey(const char* key) {
    const uint8_t* jobKey = JobKeyOf(stamp_);
    if (!jobKey) Problem(key, "no spoolTime to take the job key from");
    return jobKey;
  }

  // The plain bytes of a fixed-key hex value: 32 or 64 digits.
  std::string FixedKeyPlain(const PrintSettingsKey& key) {
    const std::string* value = Get(key.key);
    if (!value) return std::string();
    // kFixedKeyHex32 holds two AES blocks of hex and the other form holds one. A wrong length is
    // only reported: decryption still runs with the expected length.
    size_t digits = key.form == ValueForm::kFixedKeyHex32 ? 4 * kAesBlockSize : 2 * kAesBlockSize;
    if (value->size() != digits) {
      Problem(key.key, "expected " + std::to_string(digits) + " hexadecimal digits");
    }
    return DecryptHexText(*value, digits, options_.key.data());
  }

  // The text of decoded bytes; the bytes are cleared once converted, as they
  // may be a credential.
  nlohmann::ordered_json Text(const char* key, std::string bytes,
                              platform::CFStringEncoding encoding) {
    // Null when the bytes are not valid in `encoding`; the problem then shows the raw bytes as
    // hex.
    auto text = platform::CFStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                  static_cast<int64_t>(bytes.size()), encoding);
    nlohmann::ordered_json json = nullptr;
    if (text) {
      json = *text;
      // The converted copy is cleared once the JSON holds its own copy, which Run clears later.
      ClearSecret(*text);
    } else {
      Problem(key, std::string("not text in ") + platform::EncodingName(encoding) + ": " +
                       HexOf(bytes.data(), bytes.size()));
    }
    ClearSecret(bytes);
    return json;
  }

  nlohmann::ordered_json Code(const char* key, std::span<const SettingsCode> codes,
                              const std::string& value) {
    // A code missing from the table becomes null and a problem.
    if (const char* meaning = MeaningOfCode(codes, value.c_str())) return meaning;
    Problem(key, "unknown code \"" + value + "\"");
    return nullptr;
  }

  // Checks a digest against the pass code it was made from and the stamp.
  nlohmann::ordered_json Digest(const char* key, const std::string& value, const char* codeKey,
                                bool codeFirst) {
    const std::string* cipher = Get(codeKey);
    // Without the pass-code value or the stamp, the digest cannot be recomputed. It is reported as
    // "mismatch", with a problem naming what was missing: the code's key, or spoolTime.
    if (!cipher || stamp_.empty()) {
      Problem(key, std::string("cannot be checked without ") +
                       (cipher ? "spoolTime" : KeyName(codeKey)));
      return "mismatch";
    }
    std::string code = DecryptHexText(*cipher, 2 * kAesBlockSize, options_.key.data());
    // The expected digest is computed over the code after PadCode has padded it into this 32-byte
    // buffer.
    char padded[32];
    PadCode(code.c_str(), padded, sizeof padded);
    std::string expected =
        codeFirst ? DigestOfJoin(padded, stamp_.c_str()) : DigestOfJoin(stamp_.c_str(), padded);
    ClearSecret(code);
    // Wipes the padded code from the stack buffer before returning.
    OPENSSL_cleanse(padded, sizeof padded);
    return value == expected ? "match" : "mismatch";
  }

  // A chunked value: chunks 1, 2, ... up to the first one missing.
  nlohmann::ordered_json Chunked(const char* base, const uint8_t* key,
                                 platform::CFStringEncoding encoding) {
    std::string joined;
    int chunks = 0;
    // Reads base1, base2, ... until the first number that is missing, so a gap ends the value:
    // with base1, base2 and base4 present, chunks is 2 and base4 is ignored.
    while (const std::string* chunk = Get((base + std::to_string(chunks + 1)).c_str())) {
      joined += *chunk;
      ++chunks;
    }
    if (chunks == 0) return nullptr;
    std::string name = std::string(base) + "1";
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["chunks"] = chunks;
    // With no job key the chunk count is still given, but the text is null.
    json["text"] = key ? Text(name.c_str(), DecryptBase64Text(joined, key), encoding) : nullptr;
    return json;
  }

  nlohmann::ordered_json Mask(const char* key, const std::string& value) {
    size_t used = 0;
    unsigned long mask = 0;
    try {
      // stoul throws when there are no digits or the value overflows; either way `used` stays 0
      // and the value becomes a problem.
      mask = std::stoul(value, &used);
    } catch (const std::exception&) {
    }
    // Trailing text makes `used` shorter than the value, so "12x" is refused, not read as 12.
    if (used == 0 || used != value.size()) {
      Problem(key, "not a decimal number: " + value);
      return nullptr;
    }
    nlohmann::ordered_json locked = nlohmann::ordered_json::array();
    // Lists each kHoldFields entry whose bit is set in the mask.
    for (const HoldField& hold : kHoldFields) {
      if (mask & hold.bit) locked.push_back(hold.field);
    }
    return {{"mask", mask}, {"locked", locked}};
  }

  const platform::PrintSettings& settings_;
  const Options& options_;
  std::string stamp_;
  std::vector<std::string> problems_;
};

int Run(int argc, char** argv) {
  Options options;
  try {
    options = ParseArguments(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "pde-decode: " << e.what() << "\n" << kUsage;
    return kUsageError;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The settings file of a host that has not saved yet does not exist; here
  // that is an error, not an empty job.
  struct stat info {};
  // stat makes a missing file an error here, because ReadSettingsFile would accept a missing file
  // as empty; strerror gives the reason.
  if (stat(options.path.c_str(), &info) != 0) {
    std::cerr << "pde-decode: cannot read " << options.path << ": " << std::strerror(errno) << "\n";
    return kUsageError;
  }
  platform::PrintSettings settings;
  std::string error;
  if (!host::ReadSettingsFile(options.path, &settings, &error)) {
    std::cerr << "pde-decode: " << error << "\n";
    return kUsageError;
  }

  platform::StandardServices services;
  // The chosen system encoding is installed for as long as `installed` lives, which covers Decode.
  services.SetSystemEncoding(options.systemEncoding);
  platform::InstalledServices installed(&services);
  nlohmann::ordered_json json = JobDecoder(settings, options).Decode();
  // With replace, bytes that are not UTF-8 come out as U+FFFD instead of making dump throw.
  std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::cout << text << std::endl;
  // The decoded credentials do not outlive the run.
  ClearSecret(text);
  host::ClearStrings(json);
  return 0;
}

}  // namespace

// Exceptions other than usage errors end the run with status 1 instead of 2.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "pde-decode: " << e.what() << "\n";
    return 1;
  }
}
