// The control actions as a person meets them: the couplings between hold mode,
// filing and pass code, what is cleared unless locked, the authentication
// switch with its focus, and the masking of a locked login name.
#include <map>

#include "tests/ui/PanelTesting.h"

namespace {

using uitest::Folders;
using uitest::Names;
using uitest::Panel;
using Steps = std::vector<std::pair<std::string, std::string>>;

// "filing" stands for the pop-up or the radio group, whichever the layout has.
std::string Outlet(const Panel& panel, const std::string& name) {
  // The name "filing" is replaced by whatever uitest::FilingOutlet reports for this panel, and
  // every other name passes through unchanged. This lets one case row drive a layout whichever
  // filing control it has.
  return name == "filing" ? uitest::FilingOutlet(panel) : name;
}

// One coupling scenario. The presets set the starting state, the steps are operated in order, and
// every expectation is then checked once per layout in `layouts`.
struct CouplingCase {
  const char* name;
  std::vector<const char*> layouts;
  // Passed to uitest::AddFolders before any preset is applied.
  Folders folders;
  // The state the panel starts from, set without actions as the settings
  // reader sets it before it runs them.
  Steps presets;
  Steps steps;  // what the person then does
  // The row that suspendMatrix must have selected after the steps. For example, choosing quick
  // file from hold-only gives 1.
  int holdRow;
  // The value uitest::FilingShown must report, whichever filing control the layout uses. For
  // example, turning retention off yields 1 even after quick file (0) was preset.
  int filing;
  // Expected field texts keyed by outlet. An empty string means the step must have cleared the
  // field, and a field absent from the layout is not checked.
  std::map<std::string, std::string> texts;
  // Controls that must be active afterwards. Names the layout lacks are skipped.
  Names active;
  // Controls that must be inactive afterwards. Names the layout lacks are skipped.
  Names off;
};

// Lets googletest print a case as its name in failure output instead of the struct's raw bytes.
void PrintTo(const CouplingCase& c, std::ostream* os) {
  *os << c.name;
}

// Layouts a case runs on when the coupling must hold for both filing controls. Every step and the
// suspendMatrix check must work on each of them.
const std::vector<const char*> kBothFilings = {"JobControl3", "JobControl5"};

// Each row lists name, layouts, folders, presets, steps, hold row, filing, texts, active and off.
// Values are strings: "1" and "0" for check or lock states, a row or item index for matrices and
// filing, text for fields. For example, in the first row, retention on and pass code "1234"
// followed by quick file must give hold row 1, an empty pass code and a greyed pass code label,
// field and lock. The locked variant keeps "1234".
const CouplingCase kCouplings[] = {
    {"QuickFileSelectsHoldAfterPrintAndClearsPassCode",
     kBothFilings,
     Folders::kNone,
     {{"retentionCheckBox", "1"}, {"suspendKeyEditText", "1234"}},
     {{"filing", "0"}},
     1,
     0,
     {{"suspendKeyEditText", ""}},
     {"suspendMatrix"},
     {"suspendKeyStaticText", "suspendKeyEditText", "suspendKeyButton"}},
    {"LockedPassCodeSurvivesQuickFile",
     kBothFilings,
     Folders::kNone,
     {{"retentionCheckBox", "1"}, {"suspendKeyEditText", "1234"}, {"suspendKeyButton", "1"}},
     {{"filing", "0"}},
     1,
     0,
     {{"suspendKeyEditText", "1234"}},
     {},
     {"suspendKeyEditText", "suspendKeyButton"}},
    {"SamplePrintMovesQuickFileToMainFolder",
     kBothFilings,
     Folders::kNone,
     {{"retentionCheckBox", "1"}, {"suspendMatrix", "1"}, {"filing", "0"}},
     {{"suspendMatrix", "2"}},
     2,
     1,
     {},
     {"suspendKeyStaticText", "suspendKeyEditText", "suspendKeyButton"},
     {}},
    {"HoldAfterPrintKeepsQuickFile",
     kBothFilings,
     Folders::kNone,
     {{"retentionCheckBox", "1"}, {"filing", "0"}},
     {{"suspendMatrix", "1"}},
     1,
     0,
     {},
     {},
     {}},
    {"RetentionOffResetsHoldAndFilingAndClears",
     kBothFilings,
     Folders::kNone,
     {{"retentionCheckBox", "1"},
      {"suspendMatrix", "1"},
      {"filing", "0"},
      {"suspendKeyEditText", "1234"},
      {"folderPasswordEditText", "42"},
      {"folderNameEditText", "Box"}},
     {{"retentionCheckBox", "0"}},
     0,
     1,
     {{"suspendKeyEditText", ""}, {"folderPasswordEditText", ""}, {"folderNameEditText", ""}},
     {},
     {"suspendMatrix", "folderSelectionStaticText", "folderSelectionPopup", "folderSelectionMatrix",
      "suspendKeyEditText", "folderPasswordEditText", "folderNameEditText"}},
    {"RetentionOffKeepsLockedValues",
     kBothFilings,
     Folders::kNone,
     {{"retentionCheckBox", "1"},
      {"filing", "0"},
      {"suspendKeyEditText", "1234"},
      {"suspendKeyButton", "1"},
      {"folderPasswordEditText", "42"},
      {"folderPasswordButton", "1"},
      {"folderNameEditText", "Box"},
      {"folderNameButton", "1"}},
     {{"retentionCheckBox", "0"}},
     0,
     1,
     {{"suspendKeyEditText", "1234"},
      {"folderPasswordEditText", "42"},
      {"folderNameEditText", "Box"}},
     {},
     {"suspendKeyEditText", "folderPasswordEditText", "folderNameEditText"}},
    {"RetentionOffClearsACustomFolder",
     {"JobControl5"},
     Folders::kNone,
     {{"retentionCheckBox", "1"},
      {"filing", "2"},
      {"folderPasswordEditText", "42"},
      {"folderNameEditText", "Box"}},
     {{"retentionCheckBox", "0"}},
     0,
     2,
     {{"folderPasswordEditText", ""}, {"folderNameEditText", ""}},
     {},
     {"folderSelectionMatrix", "folderNameEditText", "folderNameButton"}},
    {"RetentionOnResetsNothing",
     kBothFilings,
     Folders::kNone,
     {{"suspendMatrix", "2"},
      {"filing", "0"},
      {"suspendKeyEditText", "1234"},
      {"folderPasswordEditText", "42"}},
     {{"retentionCheckBox", "1"}},
     2,
     0,
     {{"suspendKeyEditText", "1234"}, {"folderPasswordEditText", "42"}},
     {"suspendMatrix", "folderSelectionPopup", "folderSelectionMatrix"},
     {"suspendKeyEditText"}},
    {"PopUpLeavingAProtectedFolderKeepsItsPassword",
     {"JobControl3"},
     Folders::kListed,
     {{"retentionCheckBox", "1"}, {"filing", "4"}, {"folderPasswordEditText", "42"}},
     {{"filing", "1"}},
     0,
     1,
     {{"folderPasswordEditText", "42"}},
     {},
     {"folderPasswordEditText"}},
    {"RadioMainFolderClearsFolderPasswordAndName",
     {"JobControl5", "JobControl4"},
     Folders::kNone,
     {{"retentionCheckBox", "1"},
      {"filing", "2"},
      {"folderPasswordEditText", "42"},
      {"folderNameEditText", "Box"}},
     {{"filing", "1"}},
     0,
     1,
     {{"folderPasswordEditText", ""}, {"folderNameEditText", ""}},
     {},
     {"folderPasswordEditText", "folderNameEditText", "folderNameButton"}},
    {"RadioMainFolderKeepsLockedFolderPasswordAndName",
     {"JobControl5"},
     Folders::kNone,
     {{"retentionCheckBox", "1"},
      {"filing", "2"},
      {"folderPasswordEditText", "42"},
      {"folderPasswordButton", "1"},
      {"folderNameEditText", "Box"},
      {"folderNameButton", "1"}},
     {{"filing", "1"}},
     0,
     1,
     {{"folderPasswordEditText", "42"}, {"folderNameEditText", "Box"}},
     {},
     {}},
    {"RadioCustomFolderOffersPasswordAndName",
     {"JobControl5"},
     Folders::kNone,
     {{"retentionCheckBox", "1"}, {"folderPasswordEditText", "42"}, {"folderNameEditText", "Box"}},
     {{"filing", "2"}},
     0,
     2,
     {{"folderPasswordEditText", "42"}, {"folderNameEditText", "Box"}},
     {"folderPasswordEditText", "folderNameEditText", "folderNameButton"},
     {}},
};

// The fixture member is constructed before each test body and destroyed after it, so every panel
// in the test is built while the services are in place.
class Couplings : public ::testing::TestWithParam<CouplingCase> {
 protected:
  testsupport::ScopedServices services_;
};

// Runs the whole case on each listed layout in turn, building a fresh panel each time so no state
// leaks between layouts.
TEST_P(Couplings, HoldWhatTheyShould) {
  const CouplingCase& c = GetParam();
  for (const char* layout : c.layouts) {
    // Tags every failure with the layout, since one case row is checked on several layouts.
    SCOPED_TRACE(layout);
    Panel panel = testsupport::MakePanel(testsupport::MakeCallback(), layout);
    // Folders are added before the presets, so a preset that picks a listed folder, such as filing
    // "4" in the pop-up case, has an entry to pick.
    uitest::AddFolders(panel, c.folders);
    for (const auto& [name, value] : c.presets) {
      std::string outlet = Outlet(panel, name);
      // A preset naming a control this layout lacks is skipped. The folder-name presets therefore
      // also run on layouts without those fields.
      if (uitest::Find(panel, outlet)) uitest::Preset(panel, outlet, value);
    }
    // Unlike presets, steps are not filtered through Find, so each step's control must exist in
    // every layout the case lists.
    for (const auto& [name, value] : c.steps)
      uitest::Operate(panel, Outlet(panel, name), value);

    // suspendMatrix is dereferenced without a check, so every layout a case runs on must contain
    // it.
    EXPECT_EQ(panel->outlets().suspendMatrix->GetSelectedRow(), c.holdRow);
    EXPECT_EQ(uitest::FilingShown(panel), c.filing);
    for (const auto& [outlet, text] : c.texts) {
      // uitest::Field returns null for a field the layout lacks, and that expectation is then
      // skipped.
      if (auto field = uitest::Field(panel, outlet)) {
        EXPECT_EQ(field->GetStringValue(), text) << outlet;
      }
    }
    // Only controls present in this layout are checked, so one active list can cover layouts with
    // different controls.
    for (const std::string& outlet : c.active) {
      if (auto control = uitest::Find(panel, outlet)) {
        EXPECT_TRUE(uitest::IsActive(*control)) << outlet;
      }
    }
    for (const std::string& outlet : c.off) {
      if (auto control = uitest::Find(panel, outlet)) {
        EXPECT_FALSE(uitest::IsActive(*control)) << outlet;
      }
    }
  }
}

// Names each instance after its case. The names must stay unique and consist only of letters,
// digits and underscores for googletest to accept them.
INSTANTIATE_TEST_SUITE_P(Filing, Couplings, ::testing::ValuesIn(kCouplings),
                         [](const auto& info) { return std::string(info.param.name); });

struct AuthenticationCase {
  const char* name;
  Steps steps;  // starting from login name chosen, with every field filled
  // Expected texts after the steps. An empty string means the switch cleared an unlocked field.
  std::string login, password, userNumber;
  // The outlet uitest::FocusOf must report. An empty string means no field may hold the focus, as
  // when the field that would take it is locked.
  std::string focus;
};

void PrintTo(const AuthenticationCase& c, std::ostream* os) {
  *os << c.name;
}

// For example, in LockedLoginNameSendsFocusToPassword, user number and login name are locked
// before switching to login name. The login name then shows three bullets for "abc", "pw" and "12"
// stay, and the focus goes to the password field because the login name field is locked.
const AuthenticationCase kAuthentications[] = {
    {"UserNumberClearsLoginAndPassword",
     {{"authenticationMatrix", "1"}},
     "",
     "",
     "12",
     "userNumberEditText"},
    {"UserNumberKeepsALockedPassword",
     {{"passwordButton", "1"}, {"authenticationMatrix", "1"}},
     "",
     "pw",
     "12",
     "userNumberEditText"},
    {"LockedUserNumberTakesNoFocus",
     {{"userNumberButton", "1"}, {"authenticationMatrix", "1"}},
     "",
     "",
     "12",
     ""},
    {"LoginNameClearsUserNumber",
     {{"authenticationMatrix", "1"}, {"authenticationMatrix", "0"}},
     "",
     "",
     "",
     "loginNameEditText"},
    {"LockedLoginNameSendsFocusToPassword",
     {{"userNumberButton", "1"}, {"loginNameButton", "1"}, {"authenticationMatrix", "0"}},
     "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2",
     "pw",
     "12",
     "passwordEditText"},
    {"LoginNameAndPasswordLockedTakeNoFocus",
     {{"loginNameButton", "1"}, {"passwordButton", "1"}, {"authenticationMatrix", "0"}},
     "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2",
     "pw",
     "",
     ""},
};

class Authentication : public ::testing::TestWithParam<AuthenticationCase> {
 protected:
  testsupport::ScopedServices services_;
};

TEST_P(Authentication, ClearsUnlockedValuesAndMovesTheFocus) {
  const AuthenticationCase& c = GetParam();
  // Every authentication case runs on JobControl3 only.
  Panel panel = testsupport::MakePanel(testsupport::MakeCallback(), "JobControl3");
  // The fields are filled with SetStringValue rather than Operate, so no action or filter runs
  // before the steps. "abc" has three characters, which is why a locked login name expects three
  // bullets.
  panel->outlets().loginNameEditText->SetStringValue("abc");
  panel->outlets().passwordEditText->SetStringValue("pw");
  panel->outlets().userNumberEditText->SetStringValue("12");
  for (const auto& [outlet, value] : c.steps)
    uitest::Operate(panel, outlet, value);

  EXPECT_EQ(panel->outlets().loginNameEditText->GetStringValue(), c.login);
  EXPECT_EQ(panel->outlets().passwordEditText->GetStringValue(), c.password);
  EXPECT_EQ(panel->outlets().userNumberEditText->GetStringValue(), c.userNumber);
  // Checks the focus after the last step only, not after each intermediate one.
  EXPECT_EQ(uitest::FocusOf(panel), c.focus);
}

INSTANTIATE_TEST_SUITE_P(Switch, Authentication, ::testing::ValuesIn(kAuthentications),
                         [](const auto& info) { return std::string(info.param.name); });

struct MaskingCase {
  const char* name;
  // Text placed in the login name field before any step runs.
  std::string typed;
  Steps steps;
  // The field's text after the steps: bullets while locked, empty after an unlock.
  std::string shown;
  // The expected loginNameStringRef. std::nullopt means the unlock must have dropped the stored
  // name, not merely emptied it.
  std::optional<std::string> kept;
  // The expected loginNameLockFlag after the last step.
  bool masked;
  // Whether the login name field must be active at the end. It stays inactive when user number
  // authentication is chosen, even after an unlock.
  bool fieldActive;
};

void PrintTo(const MaskingCase& c, std::ostream* os) {
  *os << c.name;
}

// Expected field text when three code units are masked, for "abc" as well as for the two-character
// string counted in UTF-16 code units.
const std::string kThreeBullets = "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2";

// In LockingAgainKeepsTheFirstName, the second lock sees the field already showing bullets but
// must keep "abc" rather than storing the bullets. The last row switches to user number while the
// name is locked, so the unlock clears the name but leaves the field grey.
const MaskingCase kMaskings[] = {
    {"LockShowsOneBulletPerCharacter",
     "abc",
     {{"loginNameButton", "1"}},
     kThreeBullets,
     "abc",
     true,
     false},
    // "é" is one code unit, the emoji two.
    {"LockCountsUtf16CodeUnits",
     "\xC3\xA9\xF0\x9F\x98\x80",
     {{"loginNameButton", "1"}},
     kThreeBullets,
     "\xC3\xA9\xF0\x9F\x98\x80",
     true,
     false},
    {"LockingAnEmptyNameMasksNothing", "", {{"loginNameButton", "1"}}, "", "", true, false},
    {"LockingAgainKeepsTheFirstName",
     "abc",
     {{"loginNameButton", "1"}, {"loginNameButton", "1"}},
     kThreeBullets,
     "abc",
     true,
     false},
    {"UnlockDropsTheName",
     "abc",
     {{"loginNameButton", "1"}, {"loginNameButton", "0"}},
     "",
     std::nullopt,
     false,
     true},
    {"UnlockWithUserNumberChosenStaysGrey",
     "abc",
     {{"loginNameButton", "1"}, {"authenticationMatrix", "1"}, {"loginNameButton", "0"}},
     "",
     std::nullopt,
     false,
     false},
};

class Masking : public ::testing::TestWithParam<MaskingCase> {
 protected:
  testsupport::ScopedServices services_;
};

TEST_P(Masking, KeepsTheLoginNameBehindBullets) {
  const MaskingCase& c = GetParam();
  // Every masking case runs on JobControl5.
  Panel panel = testsupport::MakePanel(testsupport::MakeCallback(), "JobControl5");
  // The name is set directly, so no filter or action runs before the lock.
  panel->outlets().loginNameEditText->SetStringValue(c.typed);
  for (const auto& [outlet, value] : c.steps)
    uitest::Operate(panel, outlet, value);

  EXPECT_EQ(panel->outlets().loginNameEditText->GetStringValue(), c.shown);
  // Compares optionals, so a stored empty string and no stored value are told apart.
  // LockingAnEmptyNameMasksNothing expects the former.
  EXPECT_EQ(panel->loginNameMask().loginNameStringRef, c.kept);
  EXPECT_EQ(panel->loginNameMask().loginNameLockFlag, c.masked);
  EXPECT_EQ(uitest::IsActive(*panel->outlets().loginNameEditText), c.fieldActive);
}

INSTANTIATE_TEST_SUITE_P(LoginName, Masking, ::testing::ValuesIn(kMaskings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
