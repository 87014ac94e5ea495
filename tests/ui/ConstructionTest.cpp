// Building the controls once: translated texts, input filters, padlocks, the
// device address, the hidden progress indicator, and no rule applied yet.
#include <set>

#include "tests/ui/PanelTesting.h"
#include "ui/InputFilters.h"

namespace {

using uitest::Panel;

// Every layout the construction tests run against.
const char* const kLayouts[] = {"JobControl", "JobControl2", "JobControl3", "JobControl4",
                                "JobControl5"};

// A control's title, or a text field's text.
std::string TextOf(const platform::Control& control) {
  // Text fields are tested first, so a text field yields its value rather than a title. Any
  // control of another kind yields an empty string, which fails against every translation in the
  // table.
  if (auto field = dynamic_cast<const platform::TextField*>(&control)) {
    return field->GetStringValue();
  }
  if (auto box = dynamic_cast<const platform::Box*>(&control)) return box->GetTitle();
  if (auto button = dynamic_cast<const platform::Button*>(&control)) return button->GetTitle();
  if (auto cell = dynamic_cast<const platform::ButtonCell*>(&control)) return cell->GetTitle();
  return std::string();
}

// A panel with its layout loaded but its controls not yet built.
Panel LoadOnly(const std::string& layout) {
  // Creates the controller and loads the layout without calling initializeUI, so a test can change
  // controls before the first build.
  auto panel = OrvanePrintPdeKv900JC::initWithCallback(testsupport::MakeCallback(),
                                                       testsupport::TestBundle());
  std::string error;
  // EXPECT rather than ASSERT: on a load failure the loader's error text is reported and the panel
  // is still returned.
  EXPECT_TRUE(panel->host().pdeBundle->loadNibNamed(layout, panel.get(), &error)) << error;
  return panel;
}

class Construction : public ::testing::TestWithParam<const char*> {
 protected:
  testsupport::ScopedServices services_;
};

// The translations of the layouts' keys, colons kept.
const std::pair<const char*, const char*> kTranslations[] = {
    {"retentionCheckBox", "Retention"},
    {"suspendBox", "Retention Mode"},
    {"holdOnlyRadioButton", "Hold Only"},
    {"holdAfterRadioButton", "Hold After Print"},
    {"samplePrintRadioButton", "Sample Print"},
    {"suspendKeyStaticText", "Pass Code:"},
    {"filingBox", "Document Filing"},
    {"folderSelectionStaticText", "Stored to:"},
    {"quickFileRadioButton", "Quick File"},
    {"mainFolderRadioButton", "Main Folder"},
    {"customFolderRadioButton", "Custom Folder"},
    {"folderPasswordStaticText", "Folder Pass Code:"},
    {"authenticationRadioButton", "Login Name / Password"},
    {"loginNameStaticText", "Login Name:"},
    {"passwordStaticText", "Password:"},
    {"userNumberRadioButton", "User Number"},
    {"accountNumberStaticText", "Account Number:"},
    {"jobIDBox", "Job ID"},
    {"userNameStaticText", "User Name:"},
    {"jobNameStaticText", "Job Name:"},
    {"printersAddressStaticText", "Printer's Address:"},
    {"getFolderNameButton", "Get Folder Names"},
};

TEST_P(Construction, TranslatesEveryCaption) {
  Panel panel = testsupport::MakePanel(testsupport::MakeCallback(), GetParam());
  for (const auto& [outlet, text] : kTranslations) {
    if (platform::Control* control = uitest::Find(panel, outlet)) {
      EXPECT_EQ(TextOf(*control), text) << outlet;
    }
  }
}

// Counts every lock button in the view and checks it has both padlock images.
TEST_P(Construction, GivesEveryLockItsPadlocks) {
  Panel panel = testsupport::MakePanel(testsupport::MakeCallback(), GetParam());
  int locks = 0;
  std::set<const platform::Image*> images;
  for (const auto& control : panel->host().panelViewRef->GetControls()) {
    if (control->GetKind() != platform::ControlKind::kLockButton) continue;
    ++locks;
    auto* lock = static_cast<platform::Button*>(control);
    // ASSERT stops the test at the first lock missing an image, because the following lines
    // dereference both images.
    ASSERT_TRUE(lock->GetImage() && lock->GetAlternateImage()) << lock->GetOutlet();
    EXPECT_EQ(lock->GetImage()->GetName(), "ulck") << lock->GetOutlet();
    EXPECT_EQ(lock->GetAlternateImage()->GetName(), "lock") << lock->GetOutlet();
    // Only the width of the open image and the height of the closed one are checked, both 18.
    EXPECT_EQ(lock->GetImage()->GetSize().width, 18);
    EXPECT_EQ(lock->GetAlternateImage()->GetSize().height, 18);
    // Collects the image objects by address, so the size check below proves the images are shared
    // rather than merely equal.
    images.insert(lock->GetImage().get());
    images.insert(lock->GetAlternateImage().get());
  }
  // Every layout must have at least seven lock buttons.
  EXPECT_GE(locks, 7);
  // One open and one closed padlock, shared by every lock.
  EXPECT_EQ(images.size(), 2u);
}

// Right after construction no greying rule has run, so every control, including those a rule would
// disable, must still be active.
TEST_P(Construction, AppliesNoRule) {
  Panel panel = testsupport::MakePanel(testsupport::MakeCallback(), GetParam());
  for (const auto& control : panel->host().panelViewRef->GetControls()) {
    EXPECT_TRUE(uitest::IsActive(*control)) << control->GetOutlet();
  }
  EXPECT_TRUE(panel->host().hasInited);
  // Not every layout has chasingArrow. Where it exists, it must start hidden.
  if (panel->outlets().chasingArrow) {
    EXPECT_TRUE(panel->outlets().chasingArrow->IsHidden());
  }
}

// What a person types into each field once the panel is built.
struct FilterCase {
  // The field each row types into. Rows for fields a layout lacks are skipped.
  const char* outlet;
  // Entered one character at a time through uitest::TypeInto.
  std::string typed;
  // The text the field must hold after all characters are typed.
  std::string kept;
};

// For example, "12a34567" loses the letter and stops at five digits, giving "12345". A leading "-"
// is refused in the same way. "x" is appended to the address text the field already holds rather
// than replacing it.
const FilterCase kFilters[] = {
    {"suspendKeyEditText", "12a34567", "12345"},
    {"folderPasswordEditText", "98x7654", "98765"},
    {"userNumberEditText", "0012345", "00123"},
    {"accountNumberEditText", "-5554443", "55544"},
    {"passwordEditText", std::string(40, 'p'), std::string(31, 'p')},
    {"loginNameEditText", std::string(40, 'n') + "-", std::string(40, 'n') + "-"},
    {"userNameEditText", "Any Name 1", "Any Name 1"},
    {"jobNameEditText", "report.pdf", "report.pdf"},
    {"folderNameEditText", "Box 7", "Box 7"},
    {"printersAddressEditText", "x", "127.0.0.1x"},
};

TEST_P(Construction, AttachesTheFilters) {
  Panel panel = testsupport::MakePanel(testsupport::MakeCallback(), GetParam());
  for (const FilterCase& c : kFilters) {
    platform::TextField* field = uitest::Field(panel, c.outlet);
    // Fields the layout lacks are skipped.
    if (!field) continue;
    uitest::TypeInto(field, c.typed);
    EXPECT_EQ(field->GetStringValue(), c.kept) << c.outlet;
  }
  if (panel->outlets().loginNameEditText) {
    // Besides the typing checks, the login name filter must have the panel itself as its callback.
    auto* filter =
        dynamic_cast<LoginnameInputFilter*>(panel->outlets().loginNameEditText->GetFormatter());
    ASSERT_NE(filter, nullptr);
    // The panel is cast to LoginnameInputFilterCallback so both sides are the same base-class
    // pointer before comparison.
    EXPECT_EQ(filter->callback(), static_cast<LoginnameInputFilterCallback*>(panel.get()));
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Construction, ::testing::ValuesIn(kLayouts));

// Selects the third tab before the first initializeUI, then expects the tabs translated and the
// first one selected.
TEST(ConstructionTabs, TranslatesThePagesAndShowsTheFirst) {
  testsupport::ScopedServices services;
  Panel panel = LoadOnly("JobControl3");
  panel->outlets().tabView->SelectTabViewItemAtIndex(2);
  panel->initializeUI();
  EXPECT_EQ(panel->outlets().tabView->GetLabelAtIndex(0), "Retention / Filing");
  EXPECT_EQ(panel->outlets().tabView->GetLabelAtIndex(1), "User Authentication");
  EXPECT_EQ(panel->outlets().tabView->GetLabelAtIndex(2), "Job ID");
  EXPECT_EQ(panel->outlets().tabView->GetIndexOfSelectedItem(), 0);
}

TEST(ConstructionAddress, ComesFromTheDeviceUri) {
  const std::pair<const char*, const char*> kCases[] = {
      {"socket://192.0.2.7:9100", "192.0.2.7"},
      {"usb://Orvane/KV900", ""},  // no address: the layout's text stays
  };
  testsupport::ScopedServices services;
  for (const auto& [uri, address] : kCases) {
    auto callback = testsupport::MakeCallback();
    // The URI is set before MakePanel because the address is read while the panel is built.
    callback->GetPrinter().SetDeviceURI(std::string(uri));
    Panel panel = testsupport::MakePanel(callback, "JobControl3");
    EXPECT_EQ(panel->outlets().printersAddressEditText->GetStringValue(), address) << uri;
  }
}

// Changes captions, images, tab, indicator, address and filter state after construction, then
// calls initializeUI again. The assertions that follow require the second call to leave all of
// these as they were.
TEST(ConstructionOnce, ASecondCallChangesNothing) {
  testsupport::ScopedServices services;
  Panel panel = testsupport::MakePanel(testsupport::MakeCallback(), "JobControl3");
  panel->outlets().suspendKeyStaticText->SetStringValue("PassCode:");
  panel->outlets().suspendKeyButton->SetImage(nullptr);
  panel->outlets().tabView->SelectTabViewItemAtIndex(1);
  panel->outlets().chasingArrow->SetHidden(false);
  panel->outlets().printersAddressEditText->SetStringValue("198.51.100.1");
  // Kept by address to prove a second initializeUI attaches no new formatter.
  const platform::Formatter* filter = panel->outlets().suspendKeyEditText->GetFormatter();

  panel->initializeUI();

  EXPECT_EQ(panel->outlets().suspendKeyStaticText->GetStringValue(), "PassCode:");
  EXPECT_EQ(panel->outlets().suspendKeyButton->GetImage(), nullptr);
  EXPECT_EQ(panel->outlets().tabView->GetIndexOfSelectedItem(), 1);
  EXPECT_FALSE(panel->outlets().chasingArrow->IsHidden());
  EXPECT_EQ(panel->outlets().printersAddressEditText->GetStringValue(), "198.51.100.1");
  EXPECT_EQ(panel->outlets().suspendKeyEditText->GetFormatter(), filter);
}

}  // namespace
