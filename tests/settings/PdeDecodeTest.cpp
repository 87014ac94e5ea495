// Round trips: a panel saves a job, pde-decode reads it back as the driver
// does.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/common/SettingsFile.h"
#include "plugin/Locks.h"
#include "settings/KeyTable.h"
#include "tests/support/TestSupport.h"

namespace {

using nlohmann::json;

constexpr char kStamp[] = "Sat, 12 Dec 2026 09:05:03 +0900";

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i)
    repeated += text;
  return repeated;
}

class PdeDecode : public testing::Test {
 protected:
  void Open(const std::string& layout) {
    callback_ = testsupport::MakeCallback();
    panel_ = testsupport::MakePanel(callback_, layout);
  }

  // Saves the panel into a settings file.
  void Save() {
    panel_->writeNonPPDSettingsToPrintSettings();
    std::string error;
    ASSERT_TRUE(host::WriteSettingsFile(path_, callback_->GetSettings(), &error)) << error;
  }

  // Runs pde-decode with `arguments` before the file; answers its standard
  // output and error together.
  std::string Run(const std::string& arguments, int* status) {
    return testsupport::RunCommand(testsupport::ShellQuote(testsupport::BinPath("pde-decode")) +
                                       " " + arguments + " " + testsupport::ShellQuote(path_) +
                                       " 2>&1",
                                   status);
  }

  json Decode(const std::string& arguments = std::string()) {
    int status = -1;
    std::string output = Run(arguments, &status);
    EXPECT_EQ(status, 0) << output;
    json decoded = json::parse(output, nullptr, false);
    EXPECT_FALSE(decoded.is_discarded()) << output;
    return decoded;
  }

  testsupport::ScopedServices services_;
  testsupport::TempDir dir_;
  std::string path_ = dir_.File("settings.json");
  std::shared_ptr<host::HostCallback> callback_;
  std::shared_ptr<OrvanePrintPdeKv900JC> panel_;
};

TEST_F(PdeDecode, ReadsTheTypicalJob) {
  Open("JobControl3");
  panel_->outlets().retentionCheckBox->SetState(1);
  panel_->outlets().suspendMatrix->SelectCellAtRow(1);
  panel_->outlets().suspendKeyEditText->SetStringValue("1234");
  panel_->outlets().folderSelectionPopup->SelectItemAtIndex(1);
  panel_->outlets().folderPasswordEditText->SetStringValue("7");
  panel_->outlets().loginNameEditText->SetStringValue("alice");
  panel_->outlets().passwordEditText->SetStringValue("0123456789abcdef");
  panel_->outlets().userNumberEditText->SetStringValue("42");
  panel_->outlets().accountNumberEditText->SetStringValue("123");
  panel_->outlets().userNameEditText->SetStringValue("Test \"User\"");
  panel_->outlets().jobNameEditText->SetStringValue("Caf\xC3\xA9 menu");
  panel_->outlets().suspendKeyButton->SetState(1);
  panel_->outlets().jobNameButton->SetState(1);
  Save();

  json expected = {
      {"spoolTime", kStamp},
      {"filing", "main folder"},
      {"folderPath", "*standard"},
      {"folderPath2", "*standard"},
      {"jobSuspend", "hold after print"},
      {"jobSuspendKey", "match"},
      {"jobSuspend2Key", "1234"},
      {"Authentication", "login name and password"},
      {"loginName1", {{"chunks", 1}, {"text", "alice"}}},
      {"loginName0", {{"chunks", 1}, {"text", "alice"}}},
      {"password", "0123456789abcdef"},
      {"password2", "0123456789abcdef"},  // a full block followed by the cleared one
      {"userNumber", "00042"},
      {"userNumber2", "42"},
      {"accountNumber", "00123"},
      {"accountNumber2", "123"},
      {"userName", "Test \"User\""},
      {"userName2", "Test  User "},
      {"jobName", "Caf\xC3\xA9 menu"},
      {"jobName2", "Caf\xC3\xA9 menu"},
      {"folderPassword", "match"},
      {"folderPassword2", "7"},
      {"holdButton", {{"mask", 17}, {"locked", {"pass code", "job name"}}}},
      {"problems", json::array()},
  };
  json decoded = Decode();
  EXPECT_EQ(decoded, expected) << decoded.dump(2);

  // The build's key given by hand reads the same.
  EXPECT_EQ(Decode("--key " + std::string(ORVANE_FIXED_KEY_HEX)), decoded);
}

// The longest values on a Japanese system: a 255-byte login name over two
// chunks, a 32-byte password and Japanese names in Mac Japanese throughout.
TEST_F(PdeDecode, ReadsTheWorstCase) {
  services_.Get().SetSystemEncoding(platform::kCFStringEncodingMacJapanese);
  Open("JobControl5");
  std::string login = Repeat("\xE5\xB1\xB1", 127) + "a";  // 127 two-byte characters and one
  std::string password = Repeat("\xE7\x94\xB0", 16);      // 16 two-byte characters
  std::string folder = "\xE8\xB3\x87\xE6\x96\x99";
  panel_->outlets().retentionCheckBox->SetState(1);
  panel_->outlets().suspendMatrix->SelectCellAtRow(2);
  panel_->outlets().suspendKeyEditText->SetStringValue("12345678");
  panel_->outlets().folderSelectionMatrix->SelectCellAtRow(2);
  panel_->outlets().folderNameEditText->SetStringValue(folder);
  panel_->outlets().folderPasswordEditText->SetStringValue("99999");
  panel_->outlets().authenticationMatrix->SelectCellAtRow(1);
  panel_->outlets().loginNameEditText->SetStringValue(login);
  panel_->outlets().passwordEditText->SetStringValue(password);
  panel_->outlets().userNumberEditText->SetStringValue("87654321");
  panel_->outlets().accountNumberEditText->SetStringValue("54321");
  panel_->outlets().userNameEditText->SetStringValue("\xE5\xB1\xB1\xE7\x94\xB0\"");
  panel_->outlets().jobNameEditText->SetStringValue(Repeat("\xE8\xB3\x87", 20));
  for (const HoldButton& hold : kHoldButtons)
    (panel_->outlets().*hold.button)->SetState(1);
  panel_->loginNameButtonProc(panel_->outlets().loginNameButton);
  Save();

  json expected = {
      {"spoolTime", kStamp},
      {"filing", "custom folder"},
      {"folderPath", folder},
      {"folderPath2", folder},
      {"jobSuspend", "sample print"},
      {"jobSuspendKey", "match"},
      {"jobSuspend2Key", "12345678"},
      {"Authentication", "user number"},
      {"loginName1", {{"chunks", 2}, {"text", login}}},
      {"loginName0", {{"chunks", 2}, {"text", login}}},
      {"password", password},
      {"password2", password},
      {"userNumber", "87654321"},
      {"userNumber2", "87654321"},
      {"accountNumber", "54321"},
      {"accountNumber2", "54321"},
      {"userName", "\xE5\xB1\xB1\xE7\x94\xB0\""},
      {"userName2", "\xE5\xB1\xB1\xE7\x94\xB0 "},
      {"jobName", Repeat("\xE8\xB3\x87", 16)},
      {"jobName2", Repeat("\xE8\xB3\x87", 16)},
      {"folderPassword", "match"},
      {"folderPassword2", "99999"},
      {"holdButton",
       {{"mask", 511},
        {"locked",
         {"pass code", "login name", "password", "user name", "job name", "folder pass code",
          "user number", "account number", "folder name"}}}},
      {"problems", json::array()},
  };
  json decoded = Decode("--system-encoding mac-japanese");
  EXPECT_EQ(decoded, expected) << decoded.dump(2);
}

// A digest made from another pass code or stamp, or read with another key,
// does not match; what cannot be decoded is named.
TEST_F(PdeDecode, ReportsWhatDoesNotMatch) {
  Open("JobControl3");
  panel_->outlets().retentionCheckBox->SetState(1);
  panel_->outlets().suspendKeyEditText->SetStringValue("1234");
  panel_->outlets().folderPasswordEditText->SetStringValue("7");
  Save();
  auto& settings = callback_->GetSettings();
  std::string original = *settings.GetValue(printkey::kFolderPassword);

  settings.SetValue(printkey::kJobSuspendKey, std::string(32, '0'));
  settings.SetValue(printkey::kFolderPassword2, *settings.GetValue(printkey::kJobSuspend2Key));
  settings.SetValue(printkey::kFiling, "9");
  std::string error;
  ASSERT_TRUE(host::WriteSettingsFile(path_, settings, &error));
  json decoded = Decode();
  EXPECT_EQ(decoded["jobSuspendKey"], "mismatch");
  EXPECT_EQ(decoded["folderPassword"], "mismatch");
  EXPECT_EQ(decoded["filing"], nullptr);
  EXPECT_EQ(decoded["problems"], json::array({"filing: unknown code \"9\""}));

  settings.SetValue(printkey::kFolderPassword, original);
  settings.RemoveValue(printkey::kSpoolTime);
  ASSERT_TRUE(host::WriteSettingsFile(path_, settings, &error));
  decoded = Decode();
  EXPECT_EQ(decoded["spoolTime"], nullptr);
  EXPECT_EQ(decoded["folderPassword"], "mismatch");
  EXPECT_EQ(decoded["jobSuspend2Key"], "1234");  // the fixed key needs no stamp
}

TEST_F(PdeDecode, AnotherKeyDecryptsNothingThatMatches) {
  Open("JobControl3");
  panel_->outlets().retentionCheckBox->SetState(1);
  panel_->outlets().suspendKeyEditText->SetStringValue("1234");
  Save();
  json decoded = Decode("--key 000102030405060708090A0B0C0D0E0F");
  EXPECT_EQ(decoded["jobSuspendKey"], "mismatch");
  EXPECT_NE(decoded["jobSuspend2Key"], "1234");
}

TEST_F(PdeDecode, RefusesWhatItCannotRead) {
  const struct {
    const char* what;
    const char* contents;  // none: no file
    const char* arguments;
    const char* message;
  } kCases[] = {
      {"missing file", nullptr, "", "cannot read"},
      {"not JSON", "{\"orvane.print.PrintSettings.filing\": ", "", "is not a JSON object"},
      {"not strings", "{\"orvane.print.PrintSettings.filing\": 3}", "", "is not a string"},
      {"short key", "{}", "--key 0011", "--key: not 32 hexadecimal digits"},
      {"key not hexadecimal", "{}", "--key 000102030405060708090A0B0C0D0E0G",
       "--key: not 32 hexadecimal digits"},
      {"unknown encoding", "{}", "--system-encoding klingon", "unknown encoding"},
      {"unknown option", "{}", "--verbose", "unknown option"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::remove(path_.c_str());
    if (c.contents) std::ofstream(path_) << c.contents;
    int status = -1;
    std::string output = Run(c.arguments, &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(output.find(std::string("pde-decode: ")), std::string::npos) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }

  int status = -1;
  std::string usage = testsupport::RunCommand(
      testsupport::ShellQuote(testsupport::BinPath("pde-decode")) + " --help", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(usage.rfind("usage: pde-decode", 0), 0u) << usage;
}

}  // namespace
