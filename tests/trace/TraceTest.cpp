// With the trace lines compiled in and switched on, whole jobs that use
// every secret the panel handles: the trace shows the panel at work and
// none of the secrets, neither as typed nor in any form they are stored in.
//
// This program has the trace entry points compiled with ORVANE_PDE_TRACE
// (tests/CMakeLists.txt), whatever the build type.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "platform/prefs/UserDefaults.h"
#include "settings/KeyTable.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/PanelTesting.h"

namespace {

using uitest::Operate;
using uitest::TypeInto;

// Standard error, taken into a file while the object lives.
class CapturedStandardError {
 public:
  explicit CapturedStandardError(std::string path) : path_(std::move(path)) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(file, STDERR_FILENO);
    close(file);
  }
  ~CapturedStandardError() { Stop(); }

  // Ends the capture; answers what was written.
  std::string Stop() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    return testsupport::ReadTextFile(path_);
  }

 private:
  std::string path_;
  int saved_ = -1;
};

// The trace switched on for the life of the object.
class TraceSwitchedOn {
 public:
  TraceSwitchedOn() { setenv("ORVANE_PDE_TRACE", "1", 1); }
  ~TraceSwitchedOn() { unsetenv("ORVANE_PDE_TRACE"); }
};

bool IsSecretForm(ValueForm form) {
  switch (form) {
    case ValueForm::kPassCodeDigest:
    case ValueForm::kFolderPassDigest:
    case ValueForm::kFixedKeyHex16:
    case ValueForm::kFixedKeyHex32:
    case ValueForm::kFixedKeyBase64Chunks:
    case ValueForm::kJobKeyBase64Chunks:
    case ValueForm::kJobKeyBase64:
    case ValueForm::kPaddedPlain:
      return true;
    default:
      return false;
  }
}

// The values of the print settings that carry a secret, by the keys' forms;
// a chunked value's chunks are its key followed by digits.
std::set<std::string> SecretSettings(const platform::PrintSettings& settings) {
  std::set<std::string> secrets;
  for (const auto& [key, value] : settings.GetValues()) {
    for (const PrintSettingsKey& entry : kPrintSettingsKeys) {
      std::string base = entry.key;
      bool chunk = key.size() > base.size() && key.rfind(base, 0) == 0 &&
                   key.find_first_not_of("0123456789", base.size()) == std::string::npos;
      if (IsSecretForm(entry.form) && (key == base || chunk) && !value.empty()) {
        secrets.insert(value);
      }
    }
  }
  return secrets;
}

// The secrets as the preference domain keeps them.
std::set<std::string> SecretPreferences(const std::string& prefsDir) {
  std::set<std::string> secrets;
  auto domain = platform::UserDefaults(prefsDir).persistentDomainForName("orvane.mfp.Orvane_KV900");
  if (!domain || !domain->count("Job Handling")) return secrets;
  const auto* panel = domain->at("Job Handling").AsDictionary();
  for (const char* key : {"pass code", "user login name", "user password", "user number",
                          "account number", "folder pass code"}) {
    if (panel && panel->count(key) && panel->at(key).AsString() &&
        !panel->at(key).AsString()->empty()) {
      secrets.insert(*panel->at(key).AsString());
    }
  }
  return secrets;
}

TEST(Trace, AWholeJobTracesNoSecret) {
  const std::string kPassCode = "73519", kFolderPassCode = "86420", kLoginName = "ada.lovelace",
                    kPassword = "Correct-Horse-Battery", kAccountNumber = "4711",
                    kUserNumber = "24680";
  testsupport::ScopedServices services;
  devicetest::DeviceSimulator device({"--folder", "Public", "--folder", "Vault:protected"});
  auto callback = testsupport::MakeCallback();
  std::set<std::string> secrets = {kPassCode, kFolderPassCode, kLoginName,
                                   kPassword, kAccountNumber,  kUserNumber};
  std::string trace;
  {
    TraceSwitchedOn tracing;
    CapturedStandardError captured(services.TempDirPath() + "trace.txt");
    std::string error;

    // The first job: held with a pass code, filed into a protected folder
    // of the device's list, login name and password, account number, all
    // locked so that they are stored for the next job.
    auto panel = testsupport::MakePanel(callback);
    panel->restoreValuesAndReturnError(&error);
    Operate(panel, "retentionCheckBox", "1");
    Operate(panel, "suspendMatrix", "1");
    TypeInto(panel->outlets().suspendKeyEditText, kPassCode);
    Operate(panel, "suspendKeyButton", "1");
    uitest::Preset(panel, "printersAddressEditText", device.Address());
    Operate(panel, "getFolderNameButton", "0");
    Operate(panel, "folderSelectionPopup", "4");
    TypeInto(panel->outlets().folderPasswordEditText, kFolderPassCode);
    Operate(panel, "folderPasswordButton", "1");
    Operate(panel, "authenticationMatrix", "0");
    TypeInto(panel->outlets().loginNameEditText, kLoginName);
    Operate(panel, "loginNameButton", "1");
    TypeInto(panel->outlets().passwordEditText, kPassword);
    Operate(panel, "passwordButton", "1");
    TypeInto(panel->outlets().accountNumberEditText, kAccountNumber);
    Operate(panel, "accountNumberButton", "1");
    panel->summaryInfo();
    panel->saveValuesAndReturnError(&error);
    panel->shouldPrint();
    for (std::string key :
         {std::string(printkey::kJobSuspend2Key), std::string(printkey::kFolderPassword2),
          printkey::kLoginName1 + std::string("1"), std::string(printkey::kPassword2),
          std::string(printkey::kAccountNumber2)}) {
      EXPECT_TRUE(callback->GetSettings().GetValue(key)) << key << " was not written";
    }
    secrets.merge(SecretSettings(callback->GetSettings()));
    secrets.merge(SecretPreferences(services.PrefsDir()));

    // The next job reads all of it back, from the settings and the
    // preferences, and authenticates by user number instead.
    panel = testsupport::MakePanel(callback);
    panel->restoreValuesAndReturnError(&error);
    EXPECT_EQ(panel->outlets().passwordEditText->GetStringValue(), kPassword)
        << "the job was not read back";
    Operate(panel, "authenticationMatrix", "1");
    TypeInto(panel->outlets().userNumberEditText, kUserNumber);
    Operate(panel, "userNumberButton", "1");
    panel->saveValuesAndReturnError(&error);
    panel->shouldPrint();
    EXPECT_TRUE(callback->GetSettings().GetValue(printkey::kUserNumber2));
    secrets.merge(SecretSettings(callback->GetSettings()));
    secrets.merge(SecretPreferences(services.PrefsDir()));

    // And a third dialog opens on the user number.
    panel = testsupport::MakePanel(callback);
    panel->restoreValuesAndReturnError(&error);
    panel->shouldPrint();
    trace = captured.Stop();
  }

  // The trace shows the panel at work, so that its silence on the secrets
  // means something.
  EXPECT_NE(trace.find("restoreValuesAndReturnError:"), std::string::npos) << trace;
  EXPECT_NE(trace.find("shouldPrint:=BOOL(YES)"), std::string::npos);
  EXPECT_NE(trace.find("--getNonPPDSettingsFromPrintSettings:"), std::string::npos);
  // Addresses of objects are hexadecimal numbers that may hold a code's
  // digits by chance; they are no secret.
  std::string text = std::regex_replace(trace, std::regex("0x[0-9a-fA-F]+"), "0x");
  for (const std::string& secret : secrets) {
    EXPECT_EQ(text.find(secret), std::string::npos) << "the trace shows " << secret;
  }
}

}  // namespace
