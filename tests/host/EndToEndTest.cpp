// The whole system as users meet it: one Print dialog process per job, the
// print settings and the preferences carried between them on disk.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "settings/TextForms.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ShellQuote;

// Every driver setting in the saved print settings is stored under this prefix, so each check
// below reads `kPrefix + name`.
const std::string kPrefix = "orvane.print.PrintSettings.";
const std::string kNow = "2026-12-12T09:05:03+09:00";
// kStamp is the same instant as kNow, written as the settings hold it: spoolTime stores it
// hex-encoded, and the pass-code digest is taken over it.
const std::string kStamp = "Sat, 12 Dec 2026 09:05:03 +0900";

// Texts in the settings are stored in HexOf's form, so an expected text goes through the same
// function before it is compared.
std::string Hex(const std::string& text) {
  return HexOf(text.data(), text.size());
}

// Each test gets its own TempDir, so the preferences and settings files are shared by the Dialog
// calls of one test and by no other test.
class EndToEnd : public ::testing::Test {
 protected:
  // One dialog: pde-host on the shared settings and preferences.
  std::string Dialog(const std::string& steps, const std::string& settings = "job.json") {
    // `steps` is passed to pde-host as more arguments, one pde-host run per call. stderr goes to a
    // file so that a failing step can report it.
    std::string command = testsupport::BinPath("pde-host") + " --prefs-dir " +
                          ShellQuote(dir.File("prefs")) + " --settings " +
                          ShellQuote(dir.File(settings)) + " --now " + kNow +
                          " --full-name 'Ann Example' --job-name 'Q4 Report' " + steps + " 2>" +
                          ShellQuote(dir.File("stderr"));
    int status = 0;
    std::string out = testsupport::RunCommand(command, &status);
    // A non-zero exit only marks the test failed; the output is still returned so the later checks
    // run and show what came back.
    EXPECT_EQ(status, 0) << steps << "\n" << Stderr();
    return out;
  }
  std::string Stderr() const {
    std::ifstream in(dir.File("stderr"));
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // Throws if the file is missing or is not JSON, which fails the test at this point.
  nlohmann::json Settings(const std::string& name = "job.json") const {
    std::ifstream in(dir.File(name));
    return nlohmann::json::parse(in);
  }
  // The JSON printed by a "state" step has a "controls" object keyed by outlet name; `at` throws
  // if either key is absent.
  static nlohmann::json Control(const std::string& stateJson, const std::string& outlet) {
    return nlohmann::json::parse(stateJson).at("controls").at(outlet);
  }

  testsupport::TempDir dir;
};

TEST_F(EndToEnd, TheTypicalJobReachesTheDriver) {
  Dialog(
      "view restore set retentionCheckBox=1 set suspendMatrix=1 set suspendKeyEditText=1234 "
      "save print");
  nlohmann::json settings = Settings();
  EXPECT_EQ(settings.at(kPrefix + "spoolTime"), Hex(kStamp));
  EXPECT_EQ(settings.at(kPrefix + "jobSuspend"), "1");
  // The digest covers "01234" joined with the stamp, so the same pass code gives a different value
  // at another spool time.
  EXPECT_EQ(settings.at(kPrefix + "jobSuspendKey"), DigestOfJoin("01234", kStamp.c_str()));
  EXPECT_EQ(settings.at(kPrefix + "filing"), "2");
  EXPECT_EQ(settings.at(kPrefix + "folderPath"), Hex("*standard"));
  EXPECT_EQ(settings.at(kPrefix + "Authentication"), "1");
  EXPECT_EQ(settings.at(kPrefix + "userName"), Hex("Ann Example"));
  EXPECT_EQ(settings.at(kPrefix + "jobName"), Hex("Q4 Report"));
  EXPECT_EQ(settings.at(kPrefix + "holdButton"), "0");
  // The plain password is never written to the print settings.
  EXPECT_FALSE(settings.contains(kPrefix + "password"));

  int status = 0;
  // pde-decode reads the saved job back. It must print the pass code, report it as a "match", and
  // never report a "mismatch".
  std::string decoded = testsupport::RunCommand(
      testsupport::BinPath("pde-decode") + " " + ShellQuote(dir.File("job.json")), &status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(decoded.find("1234"), std::string::npos) << decoded;
  EXPECT_NE(decoded.find("\"match\""), std::string::npos) << decoded;
  EXPECT_EQ(decoded.find("mismatch"), std::string::npos) << decoded;
}

TEST_F(EndToEnd, TheDialogShowsWhatTheUserSetLastTime) {
  Dialog(
      "view restore set retentionCheckBox=1 set suspendMatrix=2 set suspendKeyEditText=42 "
      "set authenticationMatrix=0 set loginNameEditText=ann set passwordEditText=pw "
      "set accountNumberEditText=7 set userNameEditText=Zed set jobNameEditText=Plan save");
  // No `set` steps here, so every value shown must come from the files the first dialog saved.
  std::string state = Dialog("view restore state");
  EXPECT_EQ(Control(state, "retentionCheckBox").at("state"), 1);
  EXPECT_EQ(Control(state, "suspendMatrix").at("row"), 2);
  EXPECT_EQ(Control(state, "suspendKeyEditText").at("text"), "42");
  EXPECT_EQ(Control(state, "loginNameEditText").at("text"), "ann");
  EXPECT_EQ(Control(state, "passwordEditText").at("text"), "pw");
  EXPECT_EQ(Control(state, "accountNumberEditText").at("text"), "7");
  EXPECT_EQ(Control(state, "userNameEditText").at("text"), "Zed");
  EXPECT_EQ(Control(state, "jobNameEditText").at("text"), "Plan");
}

TEST_F(EndToEnd, LockedValuesComeBackInTheNextJob) {
  Dialog(
      "view restore set retentionCheckBox=1 set suspendKeyEditText=2468 "
      "set suspendKeyButton=1 set loginNameEditText=ann set loginNameButton=1 save print");
  // The next job starts from fresh print settings; the preferences remember.
  std::string state = Dialog("view restore state", "next.json");
  EXPECT_EQ(Control(state, "suspendKeyEditText").at("text"), "2468");
  EXPECT_EQ(Control(state, "suspendKeyButton").at("state"), 1);
  EXPECT_EQ(Control(state, "loginNameButton").at("state"), 1);
  // A locked login name is shown as three bullets rather than its text.
  EXPECT_EQ(Control(state, "loginNameEditText").at("text"), "\u2022\u2022\u2022");

  // Printing that job keeps the held login name, not the bullets shown.
  Dialog("view restore save print", "next.json");
  int status = 0;
  std::string decoded = testsupport::RunCommand(
      testsupport::BinPath("pde-decode") + " " + ShellQuote(dir.File("next.json")), &status);
  EXPECT_NE(decoded.find("\"ann\""), std::string::npos) << decoded;
}

TEST_F(EndToEnd, ASecondRestoreUsesThePrintSettings) {
  Dialog(
      "view restore set retentionCheckBox=1 set suspendKeyEditText=1111 set suspendKeyButton=1 "
      "save print");
  // This job's settings hold another pass code; the held one wins once only.
  Dialog(
      "view restore set retentionCheckBox=1 set suspendKeyButton=0 set suspendKeyEditText=2222 "
      "save",
      "other.json");
  // One process restores twice and prints two JSON objects. Splitting at "}\n{" leaves the closing
  // brace with the first object (split + 1) and skips the newline before the second (split + 2).
  std::string states = Dialog("view restore state restore state", "other.json");
  size_t split = states.find("}\n{");
  ASSERT_NE(split, std::string::npos);
  EXPECT_EQ(Control(states.substr(0, split + 1), "suspendKeyEditText").at("text"), "1111");
  EXPECT_EQ(Control(states.substr(split + 2), "suspendKeyEditText").at("text"), "2222");
}

}  // namespace
