// The panel as the headless Print dialog shows it: what its state step reports
// after a person has operated the controls, and what it refuses to operate.
#include <nlohmann/json.hpp>

#include "tests/ui/PanelTesting.h"

namespace {

// One run of the pde-host program. `steps` goes on its command line after "view restore", and
// `status` is the exit status the run must end with. `expected` is checked only after the status
// matches. A case that expects a refusal (status 2) leaves it empty, so its output is never
// parsed.
struct HostCase {
  const char* name;
  std::string steps;
  int status;
  // JSON pointers into the state step's report and the values expected there.
  std::vector<std::pair<std::string, nlohmann::json>> expected;
};

// gtest calls this to print a parameter in failure messages, so a failing case shows only its
// name.
void PrintTo(const HostCase& c, std::ostream* os) {
  *os << c.name;
}

// In the first case, "12a3456" is typed one character at a time, and the field is expected to end
// with "12345". So the letter is not taken, and neither is the sixth digit. The second case
// reaches quick file by setting the pop-up to index 0, after which the pass code is expected to be
// emptied and greyed.
const HostCase kCases[] = {
    {"RetentionOnWithATypedPassCode",
     "set retentionCheckBox=1 type suspendKeyEditText=12a3456 state",
     0,
     {{"/focus", "suspendKeyEditText"},
      {"/controls/suspendMatrix/enabled", true},
      {"/controls/suspendKeyEditText/text", "12345"},
      {"/controls/suspendKeyEditText/editable", true},
      {"/controls/folderSelectionPopup/enabled", true},
      {"/controls/folderPasswordEditText/grey", true},
      {"/controls/suspendKeyButton/image", "ulck"},
      {"/controls/printersAddressEditText/text", "127.0.0.1"}}},
    {"QuickFileHoldsAfterPrintAndGreysThePassCode",
     "set retentionCheckBox=1 type suspendKeyEditText=123 set folderSelectionPopup=0 state",
     0,
     {{"/focus", nullptr},
      {"/controls/suspendMatrix/row", 1},
      {"/controls/suspendKeyEditText/text", ""},
      {"/controls/suspendKeyEditText/editable", false},
      {"/controls/suspendKeyEditText/grey", true},
      {"/controls/suspendKeyStaticText/grey", true},
      {"/controls/suspendKeyButton/enabled", false}}},
    {"LockedLoginNameIsMasked",
     "type loginNameEditText=abc set loginNameButton=1 state",
     0,
     {{"/controls/loginNameEditText/text", "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"},
      {"/controls/loginNameEditText/editable", false},
      {"/controls/loginNameButton/image", "lock"}}},
    {"AGreyedPassCodeCannotBeTyped",
     "set retentionCheckBox=1 set folderSelectionPopup=0 type suspendKeyEditText=1",
     2,
     {}},
    {"RetentionOffDisablesTheHoldChoice",
     "set retentionCheckBox=1 set retentionCheckBox=0 "
     "set suspendMatrix=2",
     2,
     {}},
};

class PdeHostState : public ::testing::TestWithParam<HostCase> {};

TEST_P(PdeHostState, ReportsThePanel) {
  const HostCase& c = GetParam();
  testsupport::TempDir prefs;
  int status = -1;
  // Each run gets its own empty prefs directory, so no case sees settings saved by another.
  // Standard error is discarded, so `out` holds only what the state step prints.
  std::string out = testsupport::RunCommand(testsupport::BinPath("pde-host") + " --prefs-dir " +
                                                testsupport::ShellQuote(prefs.Path()) +
                                                " view restore " + c.steps + " 2>/dev/null",
                                            &status);
  // The output is attached so a wrong status shows what the program printed.
  ASSERT_EQ(status, c.status) << out;
  if (c.expected.empty()) return;
  // With exceptions off, malformed output yields a discarded value instead of throwing, and the
  // next line reports it.
  nlohmann::json state = nlohmann::json::parse(out, nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << out;
  for (const auto& [pointer, value] : c.expected) {
    nlohmann::json::json_pointer at(pointer);
    // An expected null, as for "/focus", needs the key to exist with a JSON null value; contains()
    // still finds such a key.
    ASSERT_TRUE(state.contains(at)) << pointer;
    EXPECT_EQ(state.at(at), value) << pointer;
  }
}

// Test names come from the case names, so each name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Steps, PdeHostState, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
