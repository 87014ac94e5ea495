// The driver contract on a job record alone: a record's exact keys for a
// fixed clock, encoding and key, and the keys read back into the record. No
// bundle, layout or services take part.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/JobRecord.h"
#include "settings/KeyTable.h"
#include "tests/support/TestCases.h"

namespace {

using testsupport::FromHex;
using testsupport::ToHex;

// 2026-12-12 09:05:03 in a time zone nine hours east of GMT.
constexpr platform::AbsoluteTime kNow = 1797033903.0;
constexpr long kOffset = 9 * 3600;
constexpr char kStamp[] = "Sat, 12 Dec 2026 09:05:03 +0900";
const std::string kStandardHex = "2A7374616E64617264";  // "*standard"

JobContext Context(platform::CFStringEncoding encoding = platform::kCFStringEncodingMacRoman) {
  return JobContext{encoding, kNow, kOffset};
}

using Keys = std::map<std::string, std::string>;

// The job-handling keys of `settings` by name, without the common prefix.
Keys KeysOf(const platform::PrintSettings& settings) {
  Keys keys;
  for (const auto& [key, value] : settings.GetValues()) {
    EXPECT_EQ(key.rfind(kPrintSettingsKeyPrefix, 0), 0u) << key;
    keys[KeyName(key.c_str())] = value;
  }
  return keys;
}

Keys Write(const JobRecord& record, const JobContext& context = Context()) {
  platform::PrintSettings settings;
  WriteJobKeys(record, context, &settings);
  return KeysOf(settings);
}

// AES-128 in electronic code book mode, decrypted by OpenSSL apart from the
// code under test: each block that is not all zero bytes (the writer's
// cleared buffer), up to the first zero byte of the text.
std::string Decrypt(const std::vector<uint8_t>& cipher, const std::vector<uint8_t>& key) {
  std::string plain;
  for (size_t at = 0; at + 16 <= cipher.size(); at += 16) {
    bool zero = true;
    for (size_t i = at; i < at + 16; ++i)
      zero = zero && cipher[i] == 0;
    if (zero) continue;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    unsigned char out[32];
    int length = 0;
    EVP_DecryptInit_ex(context, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_DecryptUpdate(context, out, &length, cipher.data() + at, 16);
    EVP_CIPHER_CTX_free(context);
    plain.append(reinterpret_cast<char*>(out), static_cast<size_t>(length));
  }
  return plain.substr(0, plain.find('\0'));
}

std::vector<uint8_t> FixedKeyBytes() {
  return FromHex(ORVANE_FIXED_KEY_HEX);
}

// AES-128 in electronic code book mode, encrypted by OpenSSL apart from the
// code under test: `text` and zero bytes after it, in whole blocks.
std::vector<uint8_t> Encrypt(const std::string& text, const std::vector<uint8_t>& key) {
  std::vector<uint8_t> plain((text.size() / 16 + 1) * 16, 0);
  std::copy(text.begin(), text.end(), plain.begin());
  std::vector<uint8_t> cipher(plain.size());
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int length = 0;
  EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
  EVP_CIPHER_CTX_set_padding(context, 0);
  EVP_EncryptUpdate(context, cipher.data(), &length, plain.data(), static_cast<int>(plain.size()));
  EVP_CIPHER_CTX_free(context);
  return cipher;
}

std::string ToBase64(const std::vector<uint8_t>& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                               static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The exact values below were written by the panel under the driver's own
// key. A build with another key (a distributor's) checks the same cases
// against OpenSSL's encryption of `plain` under the configured key.
bool BuiltWithTheDriversKey() {
  return std::string(ORVANE_FIXED_KEY_HEX) == ORVANE_TEST_DEFAULT_FIXED_KEY_HEX;
}
std::string FixedKeyHex(const char* exact, const std::string& plain) {
  if (BuiltWithTheDriversKey()) return exact;
  std::vector<uint8_t> cipher = Encrypt(plain, FixedKeyBytes());
  return ToHex(cipher.data(), 16);
}
std::string FixedKeyBase64(const char* exact, const std::string& plain) {
  return BuiltWithTheDriversKey() ? exact : ToBase64(Encrypt(plain, FixedKeyBytes()));
}

std::vector<uint8_t> JobKeyBytes() {
  std::string stamp = kStamp;
  return std::vector<uint8_t>(stamp.end() - 16, stamp.end());
}

std::vector<uint8_t> FromBase64(const std::string& text) {
  std::vector<uint8_t> bytes(text.size() / 4 * 3 + 3);
  int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size()));
  size_t padding = text.size() - text.find_last_not_of('=') - 1;
  bytes.resize(length < 0 ? 0 : static_cast<size_t>(length) - padding);
  return bytes;
}

// The record of the main job: retention on, hold after print, pass code
// 1234, the main folder, as the demo prints it.
JobRecord MainJob() {
  JobRecord record;
  record.retention = true;
  record.holdMode = 2;
  record.filing = kMainFolderFiling;
  record.passCode = "1234";
  record.loginAuthentication = true;
  record.userName = "root";
  record.jobName = "Untitled";
  return record;
}

// ---- Record to keys ------------------------------------------------------------

// Whole records with every key they write, for a Mac Roman system. The
// cipher values were written by the panel before the record existed; the
// job-key values do not depend on the fixed key.
TEST(JobRecordKeys, AreExactlyTheDriversKeys) {
  JobRecord japanese = MainJob();
  japanese.holdMode = 1;
  japanese.passCode = "12";
  japanese.loginName = "bob";
  japanese.userName = "root\xE6\x97\xA5\xE6\x9C\xAC";
  japanese.jobName = "Untitledx\"y";
  const std::string stampHex = ToHex(kStamp);
  const struct {
    const char* what;
    JobRecord record;
    platform::CFStringEncoding encoding;
    Keys keys;
  } kCases[] = {
      {"main job",
       MainJob(),
       platform::kCFStringEncodingMacRoman,
       {{"Authentication", "1"},
        {"filing", "2"},
        {"folderPath", kStandardHex},
        {"folderPath2", kStandardHex},
        {"holdButton", "0"},
        {"jobName", "556E7469746C6564"},
        {"jobName2", "556E7469746C6564"},
        {"jobSuspend", "1"},
        {"jobSuspend2Key", FixedKeyHex("07567459E8EA3D64792427B29454B33F", "1234")},
        {"jobSuspendKey", "f75062097142581ba7136d9e12a75365"},
        {"spoolTime", stampHex},
        {"userName", "726F6F74"},
        {"userName2", "726F6F74"}}},
      {"Japanese system",
       japanese,
       platform::kCFStringEncodingMacJapanese,
       {{"Authentication", "1"},
        {"filing", "2"},
        {"folderPath", kStandardHex},
        {"folderPath2", kStandardHex},
        {"holdButton", "0"},
        {"jobName", "556E7469746C6564782279"},
        {"jobName2", "556E7469746C6564782079"},
        {"jobSuspend", "2"},
        {"jobSuspend2Key", FixedKeyHex("D2E15059D1CDFAAAB9317A38637C8F0A", "12")},
        {"jobSuspendKey", "3655329197706304556c21de136fc230"},
        {"loginName01", "zgMndxARC8rRo/qrFdmgEw=="},
        {"loginName11", FixedKeyBase64("/NUupogObZ+fZj+S8cQG8A==", "bob")},
        {"spoolTime", stampHex},
        {"userName", "726F6F7493FA967B"},
        {"userName2", "726F6F7493FA967B"}}},
      // A panel without any job-handling control still stamps the job and
      // says that nothing is locked.
      {"no controls",
       JobRecord(),
       platform::kCFStringEncodingMacRoman,
       {{"holdButton", "0"}, {"spoolTime", stampHex}}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Write(c.record, Context(c.encoding)), c.keys) << c.what;
  }
}

// The filing key and folder paths of each filing choice.
TEST(JobRecordKeys, FileIntoTheChosenFolder) {
  const std::string reports = ToHex(std::string("Reports"));
  const struct {
    const char* what;
    bool retention;
    std::optional<int> filing;
    std::optional<std::string> folderName;
    std::optional<std::string> code, path, path2;
  } kCases[] = {
      {"no folder controls, retention off", false, std::nullopt, std::nullopt, {}, {}, {}},
      {"no folder controls, retention on",
       true,
       std::nullopt,
       std::nullopt,
       {},
       kStandardHex,
       kStandardHex},
      {"no filing, retention off", false, kNoFiling, std::nullopt, "0", {}, {}},
      {"no filing, retention on", true, kNoFiling, std::nullopt, "0", kStandardHex, kStandardHex},
      {"quick file", true, kQuickFileFiling, std::nullopt, "1", {}, {}},
      {"main folder", true, kMainFolderFiling, std::nullopt, "2", kStandardHex, kStandardHex},
      {"custom folder", true, kCustomFolderFiling, "Reports", "3", reports, reports},
      {"custom folder naming none", true, kCustomFolderFiling, std::nullopt, "3", kStandardHex,
       kStandardHex},
      {"custom folder of an empty name", true, kCustomFolderFiling, "", "3", {}, {}},
      {"a choice without a code", true, 7, std::nullopt, "0", {}, {}},
  };
  for (const auto& c : kCases) {
    JobRecord record;
    record.retention = c.retention;
    record.filing = c.filing;
    record.folderName = c.folderName;
    Keys keys = Write(record);
    auto value = [&](const char* name) {
      auto found = keys.find(name);
      return found == keys.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(value("filing"), c.code) << c.what;
    EXPECT_EQ(value("folderPath"), c.path) << c.what;
    EXPECT_EQ(value("folderPath2"), c.path2) << c.what;
  }
}

// The credentials decrypt, with OpenSSL alone, to what the record holds.
TEST(JobRecordKeys, CarryTheCredentialsUnderTheirKeys) {
  JobRecord record = MainJob();
  record.loginName = "alice";
  record.password = "secret";
  record.userNumber = "42";
  record.accountNumber = "777";
  record.folderPassCode = "99";
  record.holdButtons = holdbit::kPassCode | holdbit::kLoginName;
  Keys keys = Write(record);

  EXPECT_EQ(Decrypt(FromHex(keys["jobSuspend2Key"]), FixedKeyBytes()), "1234");
  EXPECT_EQ(Decrypt(FromBase64(keys["loginName11"]), FixedKeyBytes()), "alice");
  EXPECT_EQ(Decrypt(FromBase64(keys["loginName01"]), JobKeyBytes()), "alice");
  EXPECT_EQ(Decrypt(FromBase64(keys["password"]), JobKeyBytes()), "secret");
  EXPECT_EQ(keys["password2"].size(), 64u);
  EXPECT_EQ(Decrypt(FromHex(keys["password2"]), FixedKeyBytes()), "secret");
  EXPECT_EQ(keys["userNumber"], "00042");
  EXPECT_EQ(Decrypt(FromHex(keys["userNumber2"]), FixedKeyBytes()), "42");
  EXPECT_EQ(keys["accountNumber"], "00777");
  EXPECT_EQ(Decrypt(FromHex(keys["accountNumber2"]), FixedKeyBytes()), "777");
  EXPECT_EQ(Decrypt(FromHex(keys["folderPassword2"]), FixedKeyBytes()), "99");
  EXPECT_EQ(keys["holdButton"], "3");
}

// A pass code goes only with a held job.
TEST(JobRecordKeys, KeepThePassCodeOnlyForAHeldJob) {
  const struct {
    const char* what;
    std::optional<int> holdMode;
    bool written;
  } kCases[] = {
      {"no hold controls", std::nullopt, false},
      {"retention off", 0, false},
      {"hold only", 1, true},
      {"sample print", 3, true},
  };
  for (const auto& c : kCases) {
    JobRecord record = MainJob();
    record.holdMode = c.holdMode;
    Keys keys = Write(record);
    EXPECT_EQ(keys.count("jobSuspendKey"), c.written ? 1u : 0u) << c.what;
    EXPECT_EQ(keys.count("jobSuspend2Key"), c.written ? 1u : 0u) << c.what;
    EXPECT_EQ(keys.count("jobSuspend"), c.holdMode ? 1u : 0u) << c.what;
  }
}

// ---- Keys to record --------------------------------------------------------------

// Records of every value the keys carry come back whole.
TEST(JobRecordRoundTrip, GivesTheRecordBack) {
  JobRecord everything = MainJob();
  everything.holdMode = 3;
  everything.filing = kCustomFolderFiling;
  everything.folderName = "Reports";
  everything.loginName = std::string(300, 'n').substr(0, 255);
  everything.password = "a password of 30 characters!!!";
  everything.userNumber = "12345678";
  everything.accountNumber = "54321";
  everything.folderPassCode = "2468";
  everything.loginAuthentication = false;
  everything.holdButtons = 511;
  JobRecord quickFile = MainJob();
  quickFile.filing = kQuickFileFiling;
  quickFile.holdMode = 1;
  JobRecord japanese = MainJob();
  japanese.userName = "\xE5\xB1\xB1\xE7\x94\xB0";
  japanese.folderName = "\xE8\xB3\x87\xE6\x96\x99";
  japanese.filing = kCustomFolderFiling;
  const struct {
    const char* what;
    JobRecord record;
    platform::CFStringEncoding encoding;
  } kCases[] = {
      {"main job", MainJob(), platform::kCFStringEncodingMacRoman},
      {"every value", everything, platform::kCFStringEncodingMacRoman},
      {"quick file", quickFile, platform::kCFStringEncodingMacRoman},
      {"Japanese names", japanese, platform::kCFStringEncodingMacJapanese},
  };
  for (const auto& c : kCases) {
    platform::PrintSettings settings;
    WriteJobKeys(c.record, Context(c.encoding), &settings);
    EXPECT_EQ(ReadJobKeys(settings, c.encoding), c.record) << c.what;
  }
}

// What the keys cannot tell reads as the driver's defaults.
TEST(JobRecordRoundTrip, ReadsWhatNoKeySaysAsTheDefaults) {
  JobRecord record;
  record.filing = kNoFiling;
  record.passCode = "1234";  // not written: the job is not held
  platform::PrintSettings settings;
  WriteJobKeys(record, Context(), &settings);
  JobKeysFound found;
  JobRecord read = ReadJobKeys(settings, platform::kCFStringEncodingMacRoman, &found);
  EXPECT_FALSE(read.retention);
  EXPECT_EQ(read.holdMode, 0);
  EXPECT_EQ(read.filing, kMainFolderFiling);
  EXPECT_EQ(read.folderName, std::nullopt);
  EXPECT_EQ(read.passCode, "");
  EXPECT_EQ(read.loginAuthentication, std::nullopt);
  EXPECT_EQ(found.holdButtons, 0u);
  EXPECT_EQ(found.codes, 0u);
}

// Values the panel did not write read as none; a coded field's key still
// counts as found.
TEST(JobRecordRead, TakesNoForeignValue) {
  platform::PrintSettings settings;
  auto set = [&](const std::string& name, const std::string& value) {
    settings.SetValue(kPrintSettingsKeyPrefix + name, value);
  };
  set("jobSuspend2Key", "not hex at all, not hex at all!!");
  set("userNumber2", std::string(300, 'A'));  // longer than any value written
  set("userName", "414");                     // half a byte
  set("filing", "3");                         // a custom folder without its path
  set("holdButton", "-2147483648");
  set("Authentication", "");
  JobKeysFound found;
  JobRecord read = ReadJobKeys(settings, platform::kCFStringEncodingMacRoman, &found);
  EXPECT_EQ(read.passCode, "");
  EXPECT_EQ(read.userNumber, "");
  EXPECT_EQ(read.userName, "");
  EXPECT_EQ(read.filing, kMainFolderFiling);
  EXPECT_EQ(read.loginAuthentication, false);
  EXPECT_EQ(found.codes, holdbit::kPassCode);
  EXPECT_EQ(found.holdButtons, 0x80000000u);
}

}  // namespace
