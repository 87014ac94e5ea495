#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "plugin/Locks.h"
#include "settings/KeyTable.h"
#include "settings/Writer.h"
#include "settings/crypto/Crypto.h"
#include "tests/support/TestCases.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::FromHex;
using testsupport::ToHex;

// The stamp of the clock that ScopedServices fixes.
constexpr char kStamp[] = "Sat, 12 Dec 2026 09:05:03 +0900";
const std::string kStandardHex = "2A7374616E64617264";  // "*standard"

std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex = ToHex(digest, length);
  for (char& c : hex)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return hex;
}

// The text that hexadecimal cipher decrypts to under the fixed key.
std::string FixedHexPlain(const std::string& hex) {
  std::vector<uint8_t> cipher = FromHex(hex);
  unsigned char out[kCipherBufferSize] = {};
  my_aes_decrypt(cipher.data(), cipher.size(), out, sizeof out);
  return reinterpret_cast<char*>(out);
}

// The text that a Base64 cipher decrypts to, under the job key of `stamp`
// or the fixed key.
std::string Base64Plain(const std::string& text, const char* stamp = nullptr) {
  unsigned char cipher[kCipherBufferSize];
  size_t count = Base64decode(cipher, sizeof cipher, text.c_str());
  EXPECT_EQ(count % kAesBlockSize, 0u);
  unsigned char out[kCipherBufferSize] = {};
  if (stamp) {
    my_aes_decrypt2(cipher, count, stamp, out, sizeof out);
  } else {
    my_aes_decrypt(cipher, count, out, sizeof out);
  }
  return reinterpret_cast<char*>(out);
}

class Writer : public testing::Test {
 protected:
  void Open(const std::string& layout, bool hardDisk = true) {
    callback_ = testsupport::MakeCallback(hardDisk);
    panel_ = testsupport::MakePanel(callback_, layout);
  }

  void Save() { panel_->writeNonPPDSettingsToPrintSettings(); }

  platform::PrintSettings& Settings() { return callback_->GetSettings(); }

  // The value under a key name, none when the key is absent.
  std::optional<std::string> Value(const std::string& name) {
    const std::string* value = Settings().GetValue(kPrintSettingsKeyPrefix + name);
    return value ? std::optional<std::string>(*value) : std::nullopt;
  }

  void Type(platform::TextField* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    field->SetStringValue(text);
  }

  void Hold(int row) {
    panel_->outlets().retentionCheckBox->SetState(1);
    panel_->outlets().suspendMatrix->SelectCellAtRow(row);
  }

  testsupport::ScopedServices services_;
  std::shared_ptr<host::HostCallback> callback_;
  std::shared_ptr<OrvanePrintPdeKv900JC> panel_;
};

// The dialog's typical job, every key checked.
TEST_F(Writer, WritesTheTypicalJob) {
  Open("JobControl3");
  Hold(1);
  Type(panel_->outlets().suspendKeyEditText, "1234");
  panel_->outlets().folderSelectionPopup->SelectItemAtIndex(1);
  Type(panel_->outlets().folderPasswordEditText, "99");
  Type(panel_->outlets().loginNameEditText, "alice");
  Type(panel_->outlets().passwordEditText, "secret");
  Type(panel_->outlets().userNumberEditText, "42");
  Type(panel_->outlets().accountNumberEditText, "7");
  Type(panel_->outlets().userNameEditText, "Test User");
  Type(panel_->outlets().jobNameEditText, "Report");
  panel_->outlets().suspendKeyButton->SetState(1);
  panel_->outlets().userNameButton->SetState(1);
  Save();

  EXPECT_EQ(Value("spoolTime"), ToHex(kStamp));
  EXPECT_EQ(Value("filing"), "2");
  EXPECT_EQ(Value("folderPath"), kStandardHex);
  EXPECT_EQ(Value("folderPath2"), kStandardHex);
  EXPECT_EQ(Value("jobSuspend"), "1");
  EXPECT_EQ(Value("jobSuspendKey"), Md5Hex(std::string("01234") + kStamp));
  ASSERT_EQ(Value("jobSuspend2Key").value_or("").size(), 32u);
  EXPECT_EQ(FixedHexPlain(*Value("jobSuspend2Key")), "1234");
  EXPECT_EQ(Value("Authentication"), "1");
  ASSERT_EQ(Value("loginName11").value_or("").size(), 24u);
  EXPECT_EQ(Base64Plain(*Value("loginName11")), "alice");
  EXPECT_EQ(Value("loginName12"), std::nullopt);
  EXPECT_EQ(Base64Plain(Value("loginName01").value_or(""), kStamp), "alice");
  EXPECT_EQ(Base64Plain(Value("password").value_or(""), kStamp), "secret");
  ASSERT_EQ(Value("password2").value_or("").size(), 64u);
  EXPECT_EQ(FixedHexPlain(Value("password2")->substr(0, 32)), "secret");
  EXPECT_EQ(Value("password2")->substr(32), std::string(32, '0'));
  EXPECT_EQ(Value("userNumber"), "00042");
  EXPECT_EQ(FixedHexPlain(Value("userNumber2").value_or("")), "42");
  EXPECT_EQ(Value("accountNumber"), "00007");
  EXPECT_EQ(FixedHexPlain(Value("accountNumber2").value_or("")), "7");
  EXPECT_EQ(Value("userName"), ToHex("Test User"));
  EXPECT_EQ(Value("userName2"), ToHex("Test User"));
  EXPECT_EQ(Value("jobName"), ToHex("Report"));
  EXPECT_EQ(Value("jobName2"), ToHex("Report"));
  EXPECT_EQ(Value("folderPassword"), Md5Hex(std::string(kStamp) + "00099"));
  EXPECT_EQ(FixedHexPlain(Value("folderPassword2").value_or("")), "99");
  EXPECT_EQ(Value("holdButton"), "9");
}

// Every key of the table is written or removed: with nothing chosen and
// nothing typed, only the codes, the stamp and the mask remain.
TEST_F(Writer, RemovesEveryKeyThatDoesNotApply) {
  Open("JobControl5");
  for (const PrintSettingsKey& key : kPrintSettingsKeys)
    Settings().SetValue(key.key, "stale");
  Settings().SetValue(std::string(printkey::kLoginName1) + "1", "stale");
  Settings().SetValue(std::string(printkey::kLoginName0) + "1", "stale");
  Type(panel_->outlets().userNameEditText, "");
  Type(panel_->outlets().jobNameEditText, "");
  panel_->outlets().authenticationMatrix->SelectCellAtRow(1);
  Save();

  std::map<std::string, std::string> expected = {
      {"orvane.print.PrintSettings.spoolTime", ToHex(kStamp)},
      {"orvane.print.PrintSettings.filing", "0"},
      {"orvane.print.PrintSettings.jobSuspend", "0"},
      {"orvane.print.PrintSettings.Authentication", "0"},
      {"orvane.print.PrintSettings.holdButton", "0"},
      // Chunk keys are base and number; the bases themselves are left alone.
      {"orvane.print.PrintSettings.loginName1", "stale"},
      {"orvane.print.PrintSettings.loginName0", "stale"},
  };
  EXPECT_EQ(Settings().GetValues(), expected);
}

TEST_F(Writer, DoesNothingBeforeTheControlsAreBuilt) {
  // The layout is loaded, and its outlets connected, but the controls are
  // not built yet.
  callback_ = testsupport::MakeCallback();
  panel_ = OrvanePrintPdeKv900JC::initWithCallback(callback_, testsupport::TestBundle());
  std::string error;
  ASSERT_TRUE(panel_->host().pdeBundle->loadNibNamed("JobControl3", panel_.get(), &error)) << error;
  ASSERT_NE(panel_->outlets().retentionCheckBox, nullptr);
  ASSERT_FALSE(panel_->host().hasInited);
  Settings().SetValue(printkey::kFiling, "3");
  Save();
  EXPECT_EQ(Settings().GetValues().size(), 1u);
  EXPECT_EQ(Value("filing"), "3");
}

struct FilingCase {
  const char* what;
  const char* layout;
  bool hardDisk;
  bool retention;
  int popupIndex;  // -1: as the layout has it
  int matrixRow;   // -1: as the layout has it
  std::vector<FolderRecord> folders;
  std::string folderName;  // typed into the folder-name field
  std::optional<std::string> filing;
  std::optional<std::string> folderPath;  // upper-case hex
  std::optional<std::string> folderPath2;
};

std::optional<std::string> None() {
  return std::nullopt;
}

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) {
    repeated += text;
  }
  return repeated;
}

// clang-format off
const FilingCase kFilingCases[] = {
    // what, layout, hard disk, retention, pop-up index, radio row, folder list, typed name,
    // filing, folderPath, folderPath2
    {"quick file", "JobControl3", true, true, 0, -1, {}, "", "1", None(), None()},
    {"main folder", "JobControl3", true, true, 1, -1, {}, "", "2", kStandardHex, kStandardHex},
    {"the item before the folders", "JobControl3", true, true, 2, -1, {{"Projects"}}, "",
     "3", kStandardHex, kStandardHex},
    {"a folder without a folder list", "JobControl3", true, true, 3, -1, {}, "",
     "3", kStandardHex, kStandardHex},
    {"a folder of the list", "JobControl3", true, true, 4, -1, {{"Projects"}, {"Caf\xC3\xA9"}}, "",
     "3", "4361668E", "436166E9"},
    {"a folder without a name", "JobControl3", true, true, 3, -1, {{std::nullopt}}, "",
     "3", None(), None()},
    {"a folder past the end of the list", "JobControl3", true, true, 4, -1, {{"Projects"}}, "",
     "3", kStandardHex, kStandardHex},
    {"retention off", "JobControl3", true, false, 1, -1, {}, "", "0", None(), None()},
    {"no hard disk", "JobControl3", false, true, 1, -1, {}, "", "0", kStandardHex, kStandardHex},
    {"no hard disk, retention off", "JobControl3", false, false, 1, -1, {}, "", "0", None(), None()},
    {"typed folder", "JobControl5", true, true, -1, 2, {}, "Archive",
     "3", ToHex("Archive"), ToHex("Archive")},
    {"typed folder left empty", "JobControl5", true, true, -1, 2, {}, "", "3", None(), None()},
    {"main folder by radio button", "JobControl5", true, true, -1, 1, {}, "",
     "2", kStandardHex, kStandardHex},
    {"quick file by radio button", "JobControl5", true, true, -1, 0, {}, "", "1", None(), None()},
    {"a name Mac Roman lacks", "JobControl5", true, true, -1, 2, {}, "\xC5\xA0", "3", None(), "8A"},
    {"a Japanese name", "JobControl5", true, true, -1, 2, {}, "\xE8\xB3\x87\xE6\x96\x99",
     "3", "8E9197BF", "8E9197BF"},
    {"a name of 255 bytes", "JobControl5", true, true, -1, 2, {}, "\xE8\xB3\x87" + Repeat("n", 253),
     "3", "8E91" + ToHex(Repeat("n", 253)), "8E91" + ToHex(Repeat("n", 253))},
    {"a name of 256 bytes", "JobControl5", true, true, -1, 2, {}, Repeat("n", 256),
     "3", None(), None()},
    {"no filing controls", "JobControl2", true, true, -1, -1, {}, "",
     None(), kStandardHex, kStandardHex},
    {"no filing controls, retention off", "JobControl2", true, false, -1, -1, {}, "",
     None(), None(), None()},
};
// clang-format on

void PrintTo(const FilingCase& c, std::ostream* os) {
  *os << c.what;
}

class Filing : public Writer, public testing::WithParamInterface<FilingCase> {};

TEST_P(Filing, WritesTheFilingCodeAndTheFolderPaths) {
  const FilingCase& c = GetParam();
  Open(c.layout, c.hardDisk);
  panel_->outlets().retentionCheckBox->SetState(c.retention ? 1 : 0);
  if (!c.folders.empty()) testsupport::LoadFolderList(*panel_, c.folders);
  if (c.popupIndex >= 0) {
    platform::PopUpButton* popup = panel_->outlets().folderSelectionPopup;
    // The menu as it stands with the folder list: two choices, an item that
    // stands apart, then the folders.
    popup->GetMenu().AddItem(std::make_unique<platform::MenuItem>("space"));
    for (const FolderRecord& folder : c.folders) {
      popup->GetMenu().AddItem(std::make_unique<platform::MenuItem>(folder.name.value_or("")));
    }
    popup->GetMenu().AddItem(std::make_unique<platform::MenuItem>("past the list"));
    popup->SelectItemAtIndex(c.popupIndex);
    ASSERT_EQ(popup->GetIndexOfSelectedItem(), c.popupIndex);
  }
  if (c.matrixRow >= 0) panel_->outlets().folderSelectionMatrix->SelectCellAtRow(c.matrixRow);
  if (panel_->outlets().folderNameEditText)
    Type(panel_->outlets().folderNameEditText, c.folderName);
  Save();
  EXPECT_EQ(Value("filing"), c.filing);
  EXPECT_EQ(Value("folderPath"), c.folderPath);
  EXPECT_EQ(Value("folderPath2"), c.folderPath2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Filing, testing::ValuesIn(kFilingCases), testsupport::CaseName());

// With both filing controls, the radio group decides; the pop-up still
// names the folder.
TEST_F(Writer, RadioGroupDecidesOverThePopup) {
  Open("JobControl3");
  panel_->outlets().retentionCheckBox->SetState(1);
  panel_->outlets().folderSelectionPopup->SelectItemAtIndex(1);
  auto* matrix = panel_->host().panelViewRef->AddControl(std::make_unique<platform::Matrix>());
  for (int i = 0; i < 3; ++i)
    matrix->AddCell();
  ASSERT_TRUE(panel_->ConnectOutlet("folderSelectionMatrix", matrix));
  matrix->SelectCellAtRow(0);
  Save();
  EXPECT_EQ(Value("filing"), "1");
  EXPECT_EQ(Value("folderPath"), std::nullopt);

  matrix->SelectCellAtRow(2);
  Save();
  EXPECT_EQ(Value("filing"), "3");  // no folder-name field, no folder from the pop-up
  EXPECT_EQ(Value("folderPath"), std::nullopt);
}

struct HoldCase {
  bool retention;
  int row;
  const char* passCode;  // typed
  std::optional<std::string> jobSuspend;
  std::optional<std::string> digestInput;  // MD5 input before the stamp; none: no keys
  const char* storedCode;                  // what jobSuspend2Key decrypts to
};

class HoldMode : public Writer, public testing::WithParamInterface<HoldCase> {};

TEST_P(HoldMode, WritesTheHoldCodeAndThePassCode) {
  const HoldCase& c = GetParam();
  Open("JobControl3");
  panel_->outlets().retentionCheckBox->SetState(c.retention ? 1 : 0);
  panel_->outlets().suspendMatrix->SelectCellAtRow(c.row);
  Type(panel_->outlets().suspendKeyEditText, c.passCode);
  Save();
  EXPECT_EQ(Value("jobSuspend"), c.jobSuspend);
  if (c.digestInput) {
    EXPECT_EQ(Value("jobSuspendKey"), Md5Hex(*c.digestInput + kStamp));
    ASSERT_EQ(Value("jobSuspend2Key").value_or("").size(), 32u);
    EXPECT_EQ(FixedHexPlain(*Value("jobSuspend2Key")), c.storedCode);
  } else {
    EXPECT_EQ(Value("jobSuspendKey"), std::nullopt);
    EXPECT_EQ(Value("jobSuspend2Key"), std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HoldMode,
                         testing::Values(HoldCase{true, 0, "7", "2", "00007", "7"},
                                         HoldCase{true, 1, "1234", "1", "01234", "1234"},
                                         HoldCase{true, 2, "123456", "3", "123456", "123456"},
                                         HoldCase{true, 0, "123456789", "2", "12345678",
                                                  "12345678"},
                                         HoldCase{true, 0, "", "2", None(), ""},
                                         HoldCase{true, 0,
                                                  "12\xE5\xB1\xB1"
                                                  "3",
                                                  "2", "00012", "12"},
                                         HoldCase{false, 1, "1234", "0", None(), ""}));

TEST_F(Writer, WithoutTheHoldControlsRemovesTheHoldKeys) {
  Open("JobControl3");
  Hold(1);
  Type(panel_->outlets().suspendKeyEditText, "1234");
  ASSERT_TRUE(panel_->ConnectOutlet("suspendMatrix", nullptr));
  Save();
  EXPECT_EQ(Value("jobSuspend"), std::nullopt);
  EXPECT_EQ(Value("jobSuspendKey"), std::nullopt);
  EXPECT_EQ(Value("jobSuspend2Key"), std::nullopt);
}

struct LoginCase {
  const char* what;
  std::string name;
  size_t base64Length;
  size_t chunks;
};

class LoginChunks : public Writer, public testing::WithParamInterface<LoginCase> {};

// A long login name goes into chunks of 254 characters; chunk 1 and the
// chunk after the last one written are removed first, later ones stay.
TEST_P(LoginChunks, SplitsTheCipherIntoChunks) {
  const LoginCase& c = GetParam();
  Open("JobControl3");
  for (const char* base : {printkey::kLoginName1, printkey::kLoginName0}) {
    for (int k = 1; k <= 4; ++k)
      Settings().SetValue(base + std::to_string(k), "stale");
  }
  Type(panel_->outlets().loginNameEditText, c.name);
  Save();
  for (const char* name : {"loginName1", "loginName0"}) {
    SCOPED_TRACE(name);
    std::string joined;
    for (size_t k = 1; k <= c.chunks; ++k) {
      std::optional<std::string> chunk = Value(name + std::to_string(k));
      ASSERT_TRUE(chunk) << "chunk " << k;
      EXPECT_EQ(chunk->size(), std::min<size_t>(254, c.base64Length - joined.size()));
      joined += *chunk;
    }
    EXPECT_EQ(joined.size(), c.base64Length);
    EXPECT_EQ(Value(name + std::to_string(c.chunks + 1)), std::nullopt);
    EXPECT_EQ(Value(name + std::to_string(c.chunks + 2)), "stale");
    EXPECT_EQ(Base64Plain(joined, std::string(name) == "loginName0" ? kStamp : nullptr), c.name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LoginChunks,
    testing::Values(LoginCase{"fifteen", std::string(15, 'a'), 24, 1},
                    LoginCase{"one_block", std::string(16, 'b'), 24, 1},
                    LoginCase{"hundred_sixty_one", std::string(161, 'c'), 236, 1},
                    LoginCase{"hundred_seventy_six", std::string(176, 'd'), 236, 1},
                    LoginCase{"hundred_seventy_seven", std::string(177, 'e'), 256, 2},
                    LoginCase{"hundred_ninety_two", std::string(192, 'f'), 256, 2},
                    LoginCase{"longest", std::string(255, 'g'), 344, 2}),
    testsupport::CaseName());

TEST_F(Writer, LoginNameTakesTheFirst255Characters) {
  Open("JobControl3");
  Type(panel_->outlets().loginNameEditText, std::string(300, 'x'));
  Save();
  EXPECT_EQ(Base64Plain(*Value("loginName11") + *Value("loginName12")), std::string(255, 'x'));
}

TEST_F(Writer, EmptyLoginNameRemovesOnlyTheFirstChunk) {
  Open("JobControl3");
  Settings().SetValue(std::string(printkey::kLoginName1) + "1", "stale");
  Settings().SetValue(std::string(printkey::kLoginName1) + "2", "stale");
  Save();
  EXPECT_EQ(Value("loginName11"), std::nullopt);
  EXPECT_EQ(Value("loginName12"), "stale");
}

// While locked, the field shows mask characters; the held name is stored.
TEST_F(Writer, LockedLoginNameStoresTheHeldName) {
  Open("JobControl3");
  Type(panel_->outlets().loginNameEditText, "held");
  panel_->outlets().loginNameButton->SetState(1);
  panel_->loginNameButtonProc(panel_->outlets().loginNameButton);
  ASSERT_NE(panel_->outlets().loginNameEditText->GetStringValue(), "held");
  Save();
  EXPECT_EQ(Base64Plain(Value("loginName11").value_or("")), "held");
  EXPECT_EQ(Base64Plain(Value("loginName01").value_or(""), kStamp), "held");

  // Unlocking drops the held name; locked again over the emptied field, the
  // lock holds no name.
  panel_->outlets().loginNameButton->SetState(0);
  panel_->loginNameButtonProc(panel_->outlets().loginNameButton);
  panel_->outlets().loginNameButton->SetState(1);
  panel_->loginNameButtonProc(panel_->outlets().loginNameButton);
  ASSERT_EQ(panel_->loginNameMask().loginNameStringRef.value_or(""), "");
  Save();
  EXPECT_EQ(Value("loginName11"), std::nullopt);
  EXPECT_EQ(Value("loginName01"), std::nullopt);
}

struct TextCase {
  const char* what;
  platform::CFStringEncoding system;
  std::string typed;
  std::string first;   // bytes of the first form
  std::string second;  // bytes of the second form
};

// The name forms: the system encoding (Mac Japanese when no character
// converts) and Windows Latin 1 with spaces for what it lacks, or the
// system's bytes on East Asian systems; the second form makes control
// bytes other than the tab, and double quotes, spaces.
const TextCase kNameCases[] = {
    {"plain", platform::kCFStringEncodingMacRoman, "Report", "Report", "Report"},
    {"quote and tab", platform::kCFStringEncodingMacRoman, "a\"b\tc\x01", "a\"b\tc\x01", "a b\tc "},
    {"accents", platform::kCFStringEncodingMacRoman, "Caf\xC3\xA9 \xE2\x88\x9A", "Caf\x8E \xC3",
     "Caf\xE9  "},
    {"Japanese on a Western system", platform::kCFStringEncodingMacRoman,
     "\xE5\xB1\xB1\xE7\x94\xB0", "\x8E\x52\x93\x63", "  "},
    {"mixed text stops at the first missing character", platform::kCFStringEncodingMacRoman,
     "ab\xE5\xB1\xB1"
     "c",
     "ab", "ab c"},
    {"Japanese system", platform::kCFStringEncodingMacJapanese, "\xE5\xB1\xB1\xE7\x94\xB0\"",
     "\x8E\x52\x93\x63\"", "\x8E\x52\x93\x63 "},
    {"Korean system keeps its bytes", platform::kCFStringEncodingMacKorean, "Report\"", "Report\"",
     "Report "},
    {"first 32 characters", platform::kCFStringEncodingMacRoman, std::string(40, 'n'),
     std::string(32, 'n'), std::string(32, 'n')},
    {"first 32 bytes", platform::kCFStringEncodingMacJapanese, "a" + Repeat("\xE5\xB1\xB1", 16),
     "a" + Repeat("\x8E\x52", 15), "a" + Repeat("\x8E\x52", 15)},
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.what;
}

class NameForms : public Writer, public testing::WithParamInterface<TextCase> {};

TEST_P(NameForms, WritesBothFormsOfTheJobID) {
  const TextCase& c = GetParam();
  Open("JobControl3");
  services_.Get().SetSystemEncoding(c.system);
  Type(panel_->outlets().userNameEditText, c.typed);
  Type(panel_->outlets().jobNameEditText, c.typed);
  Save();
  EXPECT_EQ(Value("userName"), ToHex(c.first));
  EXPECT_EQ(Value("userName2"), ToHex(c.second));
  EXPECT_EQ(Value("jobName"), ToHex(c.first));
  EXPECT_EQ(Value("jobName2"), ToHex(c.second));
}

INSTANTIATE_TEST_SUITE_P(Cases, NameForms, testing::ValuesIn(kNameCases), testsupport::CaseName());

TEST_F(Writer, LoginNameFormsFollowTheSystemEncoding) {
  const TextCase kCases[] = {
      {"Western", platform::kCFStringEncodingMacRoman,
       "a\xE2\x88\x9A"
       "b",
       "a\xC3"
       "b",
       "a b"},
      {"Japanese", platform::kCFStringEncodingMacJapanese,
       "\xE5\xB1\xB1"
       "a",
       "\x8E\x52"
       "a",
       "\x8E\x52"
       "a"},
      {"Japanese on a Western system", platform::kCFStringEncodingMacRoman,
       "\xE5\xB1\xB1"
       "a",
       "\x8E\x52"
       "a",
       " a"},
  };
  Open("JobControl3");
  for (const TextCase& c : kCases) {
    SCOPED_TRACE(c.what);
    services_.Get().SetSystemEncoding(c.system);
    Type(panel_->outlets().loginNameEditText, c.typed);
    Save();
    EXPECT_EQ(Base64Plain(Value("loginName11").value_or("")), c.first);
    EXPECT_EQ(Base64Plain(Value("loginName01").value_or(""), kStamp), c.second);
  }
}

TEST_F(Writer, RemovesTheNamesOfAnAbsentField) {
  Open("JobControl3");
  Settings().SetValue(printkey::kUserName, "stale");
  Settings().SetValue(printkey::kUserName2, "stale");
  ASSERT_TRUE(panel_->ConnectOutlet("userNameEditText", nullptr));
  Save();
  EXPECT_EQ(Value("userName"), std::nullopt);
  EXPECT_EQ(Value("userName2"), std::nullopt);
}

struct PasswordCase {
  std::string typed;
  std::string stored;
  bool secondBlockCleared;
};

TEST_F(Writer, PasswordFillsOneOrTwoBlocks) {
  const PasswordCase kCases[] = {
      {"secret", "secret", true},
      {std::string(16, 'p'), std::string(16, 'p'), true},
      {std::string(17, 'p'), std::string(17, 'p'), false},
      {std::string(40, 'p'), std::string(32, 'p'), false},
      {"pa\xE5\xB1\xB1"
       "ss",
       "pa ss", true},  // Mac Roman lacks the character
  };
  Open("JobControl3");
  for (const PasswordCase& c : kCases) {
    SCOPED_TRACE(c.typed);
    Type(panel_->outlets().passwordEditText, c.typed);
    Save();
    std::string hex = Value("password2").value_or("");
    ASSERT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.substr(32) == std::string(32, '0'), c.secondBlockCleared);
    EXPECT_EQ(FixedHexPlain(c.secondBlockCleared ? hex.substr(0, 32) : hex), c.stored);
    EXPECT_EQ(Base64Plain(Value("password").value_or(""), kStamp), c.stored);
  }
  Type(panel_->outlets().passwordEditText, "");
  Save();
  EXPECT_EQ(Value("password"), std::nullopt);
  EXPECT_EQ(Value("password2"), std::nullopt);
}

TEST_F(Writer, NumbersArePaddedInPlainAndEncryptedAsTyped) {
  const struct {
    const char* typed;
    std::optional<std::string> userNumber;  // and the text userNumber2 decrypts to
    std::optional<std::string> accountNumber;
    const char* accountStored;
  } kCases[] = {
      {"42", "00042", "00042", "42"},
      {"12345", "12345", "12345", "12345"},
      {"123456789", "12345678", "12345", "12345"},  // 8 and 5 bytes taken
      {"", None(), None(), ""},
  };
  Open("JobControl3");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    Type(panel_->outlets().userNumberEditText, c.typed);
    Type(panel_->outlets().accountNumberEditText, c.typed);
    Save();
    EXPECT_EQ(Value("userNumber"), c.userNumber);
    EXPECT_EQ(Value("accountNumber"), c.accountNumber);
    if (c.userNumber) {
      std::string typed = c.typed;
      EXPECT_EQ(FixedHexPlain(Value("userNumber2").value_or("")), typed.substr(0, 8));
      EXPECT_EQ(FixedHexPlain(Value("accountNumber2").value_or("")), c.accountStored);
    } else {
      EXPECT_EQ(Value("userNumber2"), std::nullopt);
      EXPECT_EQ(Value("accountNumber2"), std::nullopt);
    }
  }
}

TEST_F(Writer, FolderPassCodeIsWrittenWhateverTheFiling) {
  Open("JobControl3");
  Type(panel_->outlets().folderPasswordEditText, "7");
  Save();
  EXPECT_EQ(Value("filing"), "0");
  EXPECT_EQ(Value("folderPassword"), Md5Hex(std::string(kStamp) + "00007"));
  EXPECT_EQ(FixedHexPlain(Value("folderPassword2").value_or("")), "7");
}

TEST_F(Writer, AuthenticationFollowsTheLoginRadioButton) {
  Open("JobControl3");
  panel_->outlets().authenticationMatrix->SelectCellAtRow(1);
  Save();
  EXPECT_EQ(Value("Authentication"), "0");
  panel_->outlets().authenticationMatrix->SelectCellAtRow(0);
  Save();
  EXPECT_EQ(Value("Authentication"), "1");
  ASSERT_TRUE(panel_->ConnectOutlet("authenticationRadioButton", nullptr));
  Save();
  EXPECT_EQ(Value("Authentication"), std::nullopt);
}

TEST_F(Writer, StoresTheMaskOfAllLockButtons) {
  Open("JobControl5");
  for (const HoldButton& hold : kHoldButtons)
    (panel_->outlets().*hold.button)->SetState(1);
  Save();
  EXPECT_EQ(Value("holdButton"), "511");
}

// ---- The small operations ----------------------------------------------------

TEST(SetAsciiValue, StoresOnlyNonEmptyAscii) {
  platform::PrintSettings settings;
  const struct {
    const char* text;
    std::optional<std::string> stored;
  } kCases[] = {{"1234", "1234"}, {"", None()}, {nullptr, None()}, {"caf\xE9", None()}};
  for (const auto& c : kCases) {
    settings.SetValue("key", "stale");
    MyPMPrintSetAsciiCStrValue(&settings, "key", c.text);
    const std::string* value = settings.GetValue("key");
    EXPECT_EQ(value ? std::optional<std::string>(*value) : std::nullopt, c.stored);
  }
  MyPMPrintSetAsciiCStrValue(&settings, nullptr, "1234");
  MyPMPrintSetAsciiCStrValue(nullptr, "key", "1234");
  EXPECT_EQ(settings.GetValues().size(), 0u);
}

// Chunk k holds characters 254 (k - 1) up to 254 k; the chunk after the
// last is removed and those beyond it are left as they were.
TEST(SetChunkedValue, SplitsAt254Characters) {
  const struct {
    size_t length;
    std::vector<size_t> chunks;
  } kCases[] = {{1, {1}}, {254, {254}}, {255, {254, 1}}, {508, {254, 254}}, {509, {254, 254, 1}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    platform::PrintSettings settings;
    for (int k = 1; k <= 5; ++k)
      settings.SetValue("base" + std::to_string(k), "stale");
    std::string text;
    for (size_t i = 0; i < c.length; ++i)
      text += static_cast<char>('a' + i % 26);
    MyMultiPMPrintSetAsciiCStrValue(&settings, "base", text.c_str());
    std::string joined;
    for (size_t k = 1; k <= c.chunks.size(); ++k) {
      const std::string* chunk = settings.GetValue("base" + std::to_string(k));
      ASSERT_NE(chunk, nullptr);
      EXPECT_EQ(chunk->size(), c.chunks[k - 1]);
      joined += *chunk;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(settings.GetValue("base" + std::to_string(c.chunks.size() + 1)), nullptr);
    const std::string* beyond = settings.GetValue("base" + std::to_string(c.chunks.size() + 2));
    EXPECT_TRUE(beyond && *beyond == "stale");
  }
}

TEST(SetChunkedValue, RefusesBasesThatDoNotMakeAKey) {
  platform::PrintSettings settings;
  settings.SetValue("1", "stale");
  MyMultiPMPrintSetAsciiCStrValue(&settings, "", "text");
  std::string base98(98, 'b'), base99(99, 'b');
  settings.SetValue(base99 + "1", "stale");
  MyMultiPMPrintSetAsciiCStrValue(&settings, base99.c_str(), "text");
  MyMultiPMPrintSetAsciiCStrValue(&settings, base98.c_str(), "text");
  MyMultiPMPrintSetAsciiCStrValue(&settings, nullptr, "text");
  std::map<std::string, std::string> expected = {
      {"1", "stale"}, {base99 + "1", "stale"}, {base98 + "1", "text"}};
  EXPECT_EQ(settings.GetValues(), expected);
}

TEST(ReplaceSpaceCode, TurnsControlBytesAndQuotesIntoSpaces) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  std::string replaced = all;
  ReplaceSpaceCode(reinterpret_cast<unsigned char*>(replaced.data()), replaced.size());
  for (int b = 0; b < 256; ++b) {
    bool becomesSpace = (b >= 1 && b <= 8) || (b >= 10 && b <= 31) || b == '"';
    EXPECT_EQ(static_cast<unsigned char>(replaced[b]), becomesSpace ? ' ' : b) << b;
  }
  ReplaceSpaceCode(nullptr, 4);
}

TEST(EncodingWindowsLatin1, AnswersNoOnEastAsianSystems) {
  testsupport::ScopedServices services;
  const std::pair<platform::CFStringEncoding, bool> kCases[] = {
      {platform::kCFStringEncodingMacRoman, true},
      {platform::kCFStringEncodingMacJapanese, false},
      {platform::kCFStringEncodingMacChineseTrad, false},
      {platform::kCFStringEncodingMacKorean, false},
      {platform::kCFStringEncodingMacChineseSimp, false},
      {platform::kCFStringEncodingShiftJIS, true},
      {platform::kCFStringEncodingWindowsLatin1, true},
      {platform::kCFStringEncodingUTF8, true},
  };
  for (const auto& [encoding, latin] : kCases) {
    services.Get().SetSystemEncoding(encoding);
    EXPECT_EQ(encodingWindowsLatin1(), latin) << encoding;
  }
}

}  // namespace
