// pde-host as its users meet it: a separate process driven by arguments.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "tests/support/TestSupport.h"

namespace {

using testsupport::ShellQuote;

// Each test gets a fresh TempDir. RunHost keeps the private preferences there and writes standard
// error into its "stderr" file.
class PdeHost : public ::testing::Test {
 protected:
  // Runs pde-host with private preferences; answers standard output and
  // leaves standard error in Stderr().
  std::string Run(const std::string& arguments, int* status) {
    // The refused-character test compares Stderr() exactly after each run in a loop. That
    // comparison relies on each run leaving only its own standard error in the file.
    return testsupport::RunHost(testsupport::BinPath("pde-host"), arguments, dir, status);
  }
  std::string Stderr() const { return testsupport::ReadTextFile(dir.File("stderr")); }
  std::string ReadFile(const std::string& path) const { return testsupport::ReadTextFile(path); }

  testsupport::TempDir dir;
};

// Status 2 marks input the host refuses, and each message is matched as a substring of standard
// error. The cases cover malformed options, unknown steps, and missing outlets. A calendar day
// that does not exist is refused like an unreadable time. The rest are values a control cannot
// take: a label, a checkbox value other than 0 or 1, a radio row or popup item out of range, and a
// step aimed at the wrong kind of control.
TEST_F(PdeHost, RefusesWhatItDoesNotUnderstandWithStatusTwo) {
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--colour red", "unknown option --colour"},
      {"view frobnicate", "unknown step frobnicate"},
      {"set retentionCheckBox", "expected OUTLET=VALUE"},
      {"click", "needs an outlet"},
      {"--now yesterday", "--now"},
      {"--now 2026-02-30T10:00:00+01:00", "--now"},
      {"--system-encoding klingon", "unknown encoding"},
      {"--ppd /nonexistent.ppd", "cannot read the PPD"},
      {"--bundle /nonexistent view", "no plug-in bundle"},
      {"set noSuchOutlet=1", "no such control"},
      {"view set suspendKeyStaticText=12", "it is a label"},
      {"view set retentionCheckBox=2", "0 or 1"},
      {"view set suspendMatrix=3", "no row 3"},
      {"view set folderSelectionPopup=7", "no item"},
      {"view click retentionCheckBox", "not a push button"},
      {"view type suspendMatrix=1", "not a text field"},
  };
  for (const Case& c : cases) {
    int status = 0;
    Run(c.arguments, &status);
    EXPECT_EQ(status, 2) << c.arguments;
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << c.arguments << ": " << Stderr();
  }
}

// --help answers the usage on standard output, whatever follows it, and runs
// no job.
TEST_F(PdeHost, AnswersHelpWithTheUsageAndStatusZero) {
  // --help wins wherever it stands, even after steps. rfind(…, 0) == 0 checks that the output
  // starts with the usage. The absence of "orvane.print" shows that no settings were written, so
  // no job ran.
  for (const char* arguments :
       {"--help", "--help view save settings", "--now 2026-12-12T09:05:03+09:00 --help"}) {
    int status = -1;
    std::string out = Run(arguments, &status);
    EXPECT_EQ(status, 0) << arguments;
    EXPECT_EQ(out.rfind("usage: pde-host", 0), 0u) << arguments << ": " << out;
    EXPECT_EQ(out.find("orvane.print"), std::string::npos) << arguments;
  }
}

// The four contents are not JSON, an array, an object with a non-string value, and a truncated
// object. Each must give status 2 and leave the file byte for byte as it was, so save must not
// overwrite what restore could not read.
TEST_F(PdeHost, LeavesASettingsFileItCannotReadAsItWas) {
  for (const char* content : {"not json", "[\"a\"]", "{\"a\": 1}", "{\"a\": \"b\""}) {
    std::string path = dir.File("settings.json");
    std::ofstream(path) << content;
    int status = 0;
    Run("--settings " + ShellQuote(path) + " view restore save", &status);
    EXPECT_EQ(status, 2) << content;
    EXPECT_EQ(ReadFile(path), content);
  }
}

// A key of another owner survives restore, save and print. The file may also hold this program's
// own keys beside it.
TEST_F(PdeHost, KeepsSettingsItDoesNotOwnAcrossRuns) {
  std::string path = dir.File("settings.json");
  std::ofstream(path) << R"({"com.example.other": "kept", "orvane.print.PrintSettings.x": "y"})";
  int status = 0;
  Run("--settings " + ShellQuote(path) + " view restore save print", &status);
  ASSERT_EQ(status, 0) << Stderr();
  auto json = nlohmann::json::parse(ReadFile(path));
  EXPECT_EQ(json.at("com.example.other"), "kept");
}

TEST_F(PdeHost, ShowsThePanelAsAPersonSeesIt) {
  int status = 0;
  std::string out = Run("view state", &status);
  ASSERT_EQ(status, 0) << Stderr();
  auto state = nlohmann::json::parse(out);
  const auto& controls = state.at("controls");
  EXPECT_EQ(controls.at("retentionCheckBox").at("kind"), "checkbox");
  EXPECT_EQ(controls.at("suspendMatrix").at("kind"), "radiogroup");
  EXPECT_EQ(controls.at("suspendKeyEditText").at("kind"), "textfield");
  EXPECT_EQ(controls.at("folderSelectionPopup").at("items").size(), 2u);
  EXPECT_EQ(controls.at("chasingArrow").at("kind"), "progress");
  EXPECT_TRUE(state.contains("focus"));
}

// The secrets are marked, yet their text is there for the user's own scripts.
TEST_F(PdeHost, MarksTheSecretFieldsSecureAndStillShowsTheirText) {
  // Any control that carries "secure" must carry true. Exactly three outlets do, and
  // folderPasswordEditText is marked even though it is never set.
  int status = 0;
  std::string out =
      Run("view set authenticationMatrix=0 set passwordEditText=pw set retentionCheckBox=1 "
          "set suspendKeyEditText=4321 state",
          &status);
  ASSERT_EQ(status, 0) << Stderr();
  const auto controls = nlohmann::json::parse(out).at("controls");
  std::set<std::string> secure;
  for (const auto& [outlet, control] : controls.items()) {
    if (control.contains("secure")) {
      EXPECT_EQ(control.at("secure"), true) << outlet;
      secure.insert(outlet);
    }
  }
  EXPECT_EQ(secure, (std::set<std::string>{"passwordEditText", "suspendKeyEditText",
                                           "folderPasswordEditText"}));
  EXPECT_EQ(controls.at("passwordEditText").at("text"), "pw");
  EXPECT_EQ(controls.at("suspendKeyEditText").at("text"), "4321");
}

// A character a field refuses is named on standard error, unless the
// field is secure: what is typed or set there is the user's secret.
TEST_F(PdeHost, NamesARefusedCharacterOnlyOfAFieldThatIsNotSecure) {
  // Status stays 0, so a refused character is reported, not treated as an error. The exact
  // comparison also shows nothing else reaches standard error. Only the account field, which is
  // not secure, names the refused 'q'. The secure suspend-key field says only that a character, or
  // the whole set text, was refused.
  const struct {
    const char* step;
    const char* outlet;
    const char* text;
    const char* said;
  } cases[] = {
      {"type", "suspendKeyEditText", "12q4",
       "type suspendKeyEditText: the field refused a character\n"},
      {"type", "accountNumberEditText", "12q4",
       "type accountNumberEditText: the field refused 'q'\n"},
      {"set", "suspendKeyEditText", "abcd", "set suspendKeyEditText: the field refused the text\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + c.outlet);
    int status = 0;
    Run(std::string("view set retentionCheckBox=1 set authenticationMatrix=1 ") + c.step + " " +
            c.outlet + "=" + c.text,
        &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Stderr(), std::string("pde-host: ") + c.said);
  }
}

// The default run's printer has the folder popup. Both the no-disk PPD and --no-ppd drop it and
// show jobNameEditText instead.
TEST_F(PdeHost, ChoosesTheLayoutByThePrinter) {
  int status = 0;
  auto withDisk = nlohmann::json::parse(Run("view state", &status));
  EXPECT_TRUE(withDisk.at("controls").contains("folderSelectionPopup"));
  for (std::string options :
       {"--ppd " + ShellQuote(std::string(ORVANE_TEST_PPD_DIR) + "/kv900-nohdd.ppd"),
        std::string("--no-ppd")}) {
    auto withoutDisk = nlohmann::json::parse(Run(options + " view state", &status));
    ASSERT_EQ(status, 0) << Stderr();
    EXPECT_FALSE(withoutDisk.at("controls").contains("folderSelectionPopup")) << options;
    EXPECT_TRUE(withoutDisk.at("controls").contains("jobNameEditText")) << options;
  }
}

// With no arguments the host runs its demo job and prints one JSON object.
TEST_F(PdeHost, RunsTheDemoJobWithoutSteps) {
  int status = 0;
  std::string out = Run("", &status);
  ASSERT_EQ(status, 0) << Stderr();
  EXPECT_TRUE(nlohmann::json::parse(out).is_object());
}

}  // namespace
