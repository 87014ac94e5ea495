// Which controls can be operated, and where the focus ends, once every rule
// has run, for the combinations of retention, filing, authentication and locks
// on each kind of layout.
#include <set>

#include "platform/bundle/Layout.h"
#include "tests/ui/PanelTesting.h"

namespace {

using uitest::Folders;
using uitest::Names;
using uitest::Panel;

// Outlets that the rules switch together; a case names the groups that must end up operable.
const Names kHold = {"suspendMatrix"};
const Names kPassCode = {"suspendKeyStaticText", "suspendKeyEditText", "suspendKeyButton"};
const Names kFiling = {"folderSelectionStaticText", "folderSelectionPopup",
                       "folderSelectionMatrix"};
const Names kFolderPassword = {"folderPasswordStaticText", "folderPasswordEditText",
                               "folderPasswordButton"};
const Names kFolderName = {"folderNameEditText", "folderNameButton"};
const Names kLogin = {"loginNameStaticText", "loginNameEditText", "loginNameButton",
                      "passwordStaticText",  "passwordEditText",  "passwordButton"};
const Names kUserNumber = {"userNumberEditText", "userNumberButton"};
const Names kJobId = {"userNameEditText", "jobNameEditText", "accountNumberEditText"};

// Every control that a rule switches.
const std::set<std::string> kRuleControls = [] {
  std::set<std::string> all;
  // The union of every group. kFiling names both the pop-up and the radio group, but a layout has
  // at most one, and the loop below skips outlets that Find cannot locate.
  for (const Names* group : {&kHold, &kPassCode, &kFiling, &kFolderPassword, &kFolderName, &kLogin,
                             &kUserNumber, &kJobId}) {
    all.insert(group->begin(), group->end());
  }
  return all;
}();

// A layout without the authentication radio group.
const char kNoAuthenticationLayout[] = R"(<layout>
  <label outlet="loginNameStaticText" text="LoginName:"/>
  <field outlet="loginNameEditText" tag="4"/>
  <lock outlet="loginNameButton" action="loginNameButtonProc:"/>
  <field outlet="userNumberEditText" tag="6"/>
  <lock outlet="userNumberButton" action="userNumberButtonProc:"/>
</layout>)";

struct RuleCase {
  const char* name;
  // MakeLayoutPanel tells the two apart by a leading '<', so this must never be empty.
  const char* layout;  // a layout's name, or its text
  // Applied in order with Preset, so no action runs until SettleLikeReader.
  std::vector<std::pair<std::string, std::string>> settings;
  Folders folders;
  std::vector<Names> active;  // groups of controls that can be operated
  // Taken out of the expected set after the active groups are added. A locked field is then
  // expected inactive even though its group is listed.
  Names greyed;               // fields of those groups that their lock greys
  // "" means no control holds the focus.
  std::string focus;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

// For the pop-up, index 0 is quick file, 1 is main folder, and 3 to 5 are the folders AddFolders
// appends after a separator. PopUpProtectedFolder selects 4, "Secret", which kListed marks
// protected in the folder list. That brings in the folder password group and moves the focus to
// its field. kMenuOnly selects the same index with no list behind it, so no folder password group
// appears. In any case without retention, only the login and job id groups stay operable.
const RuleCase kRuleCases[] = {
    {"PopUpRetentionOff", "JobControl3", {}, Folders::kNone, {kLogin, kJobId}, {}, ""},
    {"PopUpMainFolder",
     "JobControl3",
     {{"retentionCheckBox", "1"}},
     Folders::kNone,
     {kHold, kPassCode, kFiling, kLogin, kJobId},
     {},
     ""},
    {"PopUpQuickFile",
     "JobControl3",
     {{"retentionCheckBox", "1"}, {"folderSelectionPopup", "0"}},
     Folders::kNone,
     {kHold, kFiling, kLogin, kJobId},
     {},
     ""},
    {"PopUpProtectedFolder",
     "JobControl3",
     {{"retentionCheckBox", "1"}, {"folderSelectionPopup", "4"}},
     Folders::kListed,
     {kHold, kPassCode, kFiling, kFolderPassword, kLogin, kJobId},
     {},
     "folderPasswordEditText"},
    {"PopUpUnprotectedFolder",
     "JobControl3",
     {{"retentionCheckBox", "1"}, {"folderSelectionPopup", "3"}},
     Folders::kListed,
     {kHold, kPassCode, kFiling, kLogin, kJobId},
     {},
     ""},
    {"PopUpFolderWithoutList",
     "JobControl3",
     {{"retentionCheckBox", "1"}, {"folderSelectionPopup", "4"}},
     Folders::kMenuOnly,
     {kHold, kPassCode, kFiling, kLogin, kJobId},
     {},
     ""},
    {"PopUpFolderBeyondList",
     "JobControl3",
     {{"retentionCheckBox", "1"}, {"folderSelectionPopup", "5"}},
     Folders::kMenuBeyondList,
     {kHold, kPassCode, kFiling, kLogin, kJobId},
     {},
     ""},
    {"PopUpProtectedFolderRetentionOff",
     "JobControl3",
     {{"folderSelectionPopup", "4"}},
     Folders::kListed,
     {kLogin, kJobId},
     {},
     ""},
    {"PopUpProtectedFolderLocked",
     "JobControl3",
     {{"retentionCheckBox", "1"}, {"folderSelectionPopup", "4"}, {"folderPasswordButton", "1"}},
     Folders::kListed,
     {kHold, kPassCode, kFiling, kFolderPassword, kLogin, kJobId},
     {"folderPasswordEditText"},
     ""},
    {"OnePagePassCodeLocked",
     "JobControl",
     {{"retentionCheckBox", "1"}, {"suspendKeyButton", "1"}},
     Folders::kNone,
     {kHold, kPassCode, kFiling, kLogin, kJobId},
     {"suspendKeyEditText"},
     ""},
    {"RadioCustomFolder",
     "JobControl5",
     {{"retentionCheckBox", "1"}, {"folderSelectionMatrix", "2"}},
     Folders::kNone,
     {kHold, kPassCode, kFiling, kFolderPassword, kFolderName, kLogin, kJobId},
     {},
     "folderNameEditText"},
    {"RadioMainFolder",
     "JobControl4",
     {{"retentionCheckBox", "1"}},
     Folders::kNone,
     {kHold, kPassCode, kFiling, kLogin, kJobId},
     {},
     ""},
    {"RadioQuickFile",
     "JobControl4",
     {{"retentionCheckBox", "1"}, {"folderSelectionMatrix", "0"}},
     Folders::kNone,
     {kHold, kFiling, kLogin, kJobId},
     {},
     ""},
    {"RadioCustomFolderRetentionOff",
     "JobControl5",
     {{"folderSelectionMatrix", "2"}},
     Folders::kNone,
     {kLogin, kJobId},
     {},
     ""},
    {"RadioCustomFolderNameLocked",
     "JobControl5",
     {{"retentionCheckBox", "1"}, {"folderSelectionMatrix", "2"}, {"folderNameButton", "1"}},
     Folders::kNone,
     {kHold, kPassCode, kFiling, kFolderPassword, kFolderName, kLogin, kJobId},
     {"folderNameEditText"},
     ""},
    {"NoFilingControls",
     "JobControl2",
     {{"retentionCheckBox", "1"}},
     Folders::kNone,
     {kHold, kPassCode, kLogin, kJobId},
     {},
     "suspendKeyEditText"},
    {"UserNumber",
     "JobControl3",
     {{"authenticationMatrix", "1"}},
     Folders::kNone,
     {kUserNumber, kJobId},
     {},
     ""},
    {"UserNumberLocked",
     "JobControl4",
     {{"authenticationMatrix", "1"}, {"userNumberButton", "1"}},
     Folders::kNone,
     {kUserNumber, kJobId},
     {"userNumberEditText"},
     ""},
    {"LoginNameAndPasswordLocked",
     "JobControl2",
     {{"loginNameButton", "1"}, {"passwordButton", "1"}},
     Folders::kNone,
     {kLogin, kJobId},
     {"loginNameEditText", "passwordEditText"},
     ""},
    {"JobIdAndAccountLockedWithUserNumber",
     "JobControl5",
     {{"authenticationMatrix", "1"},
      {"userNameButton", "1"},
      {"jobNameButton", "1"},
      {"accountNumberButton", "1"}},
     Folders::kNone,
     {kUserNumber, kJobId},
     {"userNameEditText", "jobNameEditText", "accountNumberEditText"},
     ""},
};

// A layout name goes through MakePanel. Layout text is loaded into a panel made with the test
// bundle, and panelView() is then called, because every lookup goes through the host's panel view.
Panel MakeLayoutPanel(const std::string& layout) {
  if (layout.front() != '<') return testsupport::MakePanel(testsupport::MakeCallback(), layout);
  auto panel = OrvanePrintPdeKv900JC::initWithCallback(testsupport::MakeCallback(),
                                                       testsupport::TestBundle());
  std::string error;
  // EXPECT rather than ASSERT, since this function returns a value. A failed load still returns
  // the panel, and the checks that follow report what is missing.
  EXPECT_TRUE(platform::LoadLayout(layout, panel.get(), &error)) << error;
  panel->panelView();
  return panel;
}

class Rules : public ::testing::TestWithParam<RuleCase> {
 protected:
  // Kept as a member, so it lasts for the whole test body.
  testsupport::ScopedServices services_;
};

TEST_P(Rules, SwitchEveryControlAndLeaveTheFocus) {
  const RuleCase& c = GetParam();
  Panel panel = MakeLayoutPanel(c.layout);
  // Folders must be added first: a preset of index 3, 4 or 5 selects an item that must already be
  // in the menu.
  uitest::AddFolders(panel, c.folders);
  for (const auto& [outlet, value] : c.settings)
    uitest::Preset(panel, outlet, value);

  // Presets ran no actions, so all the rules run here, in the order the settings reader uses.
  uitest::SettleLikeReader(panel);

  // Expected active set = the union of the active groups minus the greyed fields.
  std::set<std::string> expected;
  for (const Names& group : c.active)
    expected.insert(group.begin(), group.end());
  for (const std::string& name : c.greyed)
    expected.erase(name);
  std::string wrong;
  // Every mismatch is collected into one string, so a failure lists all of them at once, for
  // example " folderPasswordEditText (active)".
  for (const std::string& name : kRuleControls) {
    platform::Control* control = uitest::Find(panel, name);
    if (!control) continue;
    bool active = uitest::IsActive(*control);
    if (active != (expected.count(name) > 0)) {
      wrong += " " + name + (active ? " (active)" : " (off)");
    }
  }
  EXPECT_EQ(wrong, "");
  // Controls that no rule switches keep what the layout gives them.
  for (const auto& control : panel->host().panelViewRef->GetControls()) {
    const std::string& name = control->GetOutlet();
    // Radio cells and controls without an outlet are skipped. Only named, whole controls are
    // expected to stay as the layout made them.
    if (control->GetKind() == platform::ControlKind::kCell || name.empty()) continue;
    if (kRuleControls.count(name)) continue;
    EXPECT_TRUE(uitest::IsActive(*control)) << name;
  }
  // Checked after SettleLikeReader, so this is where the focus is left once the last rule has run.
  EXPECT_EQ(uitest::FocusOf(panel), c.focus);
}

INSTANTIATE_TEST_SUITE_P(Combinations, Rules, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No action runs the authentication rules without the radio group, so they
// are run here directly.
TEST(RulesWithoutAuthenticationGroup, ActAsLoginNameChosen) {
  testsupport::ScopedServices services;
  Panel panel = MakeLayoutPanel(kNoAuthenticationLayout);
  // Called directly because no action reaches them in this layout. After all four calls, the login
  // name controls must be operable and the user number controls must not.
  panel->loginNameEditTextEnabled();
  panel->loginNameButtonEnabled();
  panel->userNumberEditTextEnabled();
  panel->userNumberButtonEnabled();
  EXPECT_TRUE(uitest::IsActive(*panel->outlets().loginNameEditText));
  EXPECT_TRUE(uitest::IsActive(*panel->outlets().loginNameButton));
  EXPECT_FALSE(uitest::IsActive(*panel->outlets().userNumberEditText));
  EXPECT_FALSE(uitest::IsActive(*panel->outlets().userNumberButton));
}

}  // namespace
