// Every layout loads into a controller: each outlet reaches the controller's
// field of that name, each operable control has its action, and fields and
// labels carry the tags the greying relies on.
#include <algorithm>

#include "tests/ui/PanelTesting.h"

namespace {

using uitest::Panel;

// Pairs each outlet name with the controller's pointer for it. The pointer is null where this
// layout has no such control.
std::vector<std::pair<std::string, const platform::Control*>> Outlets(
    const OrvanePrintPdeKv900JC& p) {
  return {
      {"tabView", p.outlets().tabView},
      {"retentionCheckBox", p.outlets().retentionCheckBox},
      {"suspendBox", p.outlets().suspendBox},
      {"suspendMatrix", p.outlets().suspendMatrix},
      {"holdOnlyRadioButton", p.outlets().holdOnlyRadioButton},
      {"holdAfterRadioButton", p.outlets().holdAfterRadioButton},
      {"samplePrintRadioButton", p.outlets().samplePrintRadioButton},
      {"suspendKeyStaticText", p.outlets().suspendKeyStaticText},
      {"suspendKeyEditText", p.outlets().suspendKeyEditText},
      {"suspendKeyButton", p.outlets().suspendKeyButton},
      {"filingBox", p.outlets().filingBox},
      {"folderSelectionStaticText", p.outlets().folderSelectionStaticText},
      {"folderSelectionPopup", p.outlets().folderSelectionPopup},
      {"folderPasswordStaticText", p.outlets().folderPasswordStaticText},
      {"folderPasswordEditText", p.outlets().folderPasswordEditText},
      {"folderPasswordButton", p.outlets().folderPasswordButton},
      {"folderSelectionMatrix", p.outlets().folderSelectionMatrix},
      {"quickFileRadioButton", p.outlets().quickFileRadioButton},
      {"mainFolderRadioButton", p.outlets().mainFolderRadioButton},
      {"customFolderRadioButton", p.outlets().customFolderRadioButton},
      {"folderNameEditText", p.outlets().folderNameEditText},
      {"folderNameButton", p.outlets().folderNameButton},
      {"authenticationMatrix", p.outlets().authenticationMatrix},
      {"authenticationRadioButton", p.outlets().authenticationRadioButton},
      {"loginNameStaticText", p.outlets().loginNameStaticText},
      {"loginNameEditText", p.outlets().loginNameEditText},
      {"loginNameButton", p.outlets().loginNameButton},
      {"passwordStaticText", p.outlets().passwordStaticText},
      {"passwordEditText", p.outlets().passwordEditText},
      {"passwordButton", p.outlets().passwordButton},
      {"userNumberMatrix", p.outlets().userNumberMatrix},
      {"userNumberRadioButton", p.outlets().userNumberRadioButton},
      {"userNumberEditText", p.outlets().userNumberEditText},
      {"userNumberButton", p.outlets().userNumberButton},
      {"accountNumberStaticText", p.outlets().accountNumberStaticText},
      {"accountNumberEditText", p.outlets().accountNumberEditText},
      {"accountNumberButton", p.outlets().accountNumberButton},
      {"jobIDBox", p.outlets().jobIDBox},
      {"userNameStaticText", p.outlets().userNameStaticText},
      {"userNameEditText", p.outlets().userNameEditText},
      {"userNameButton", p.outlets().userNameButton},
      {"jobNameStaticText", p.outlets().jobNameStaticText},
      {"jobNameEditText", p.outlets().jobNameEditText},
      {"jobNameButton", p.outlets().jobNameButton},
      {"printersAddressStaticText", p.outlets().printersAddressStaticText},
      {"printersAddressEditText", p.outlets().printersAddressEditText},
      {"chasingArrow", p.outlets().chasingArrow},
      {"getFolderNameButton", p.outlets().getFolderNameButton},
  };
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size check comes first, so text.size() - end.size() never underflows for a short name.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class Layouts : public ::testing::TestWithParam<const char*> {
 protected:
  testsupport::ScopedServices services_;
};

TEST_P(Layouts, ConnectEveryOutletAndAction) {
  // Default-constructed so it can be assigned inside ASSERT_NO_THROW and used after it.
  Panel panel;
  // The loader fails on any outlet or action the controller does not know.
  ASSERT_NO_THROW(panel = testsupport::MakePanel(testsupport::MakeCallback(), GetParam()));
  const platform::View& view = *panel->host().panelViewRef;
  auto outlets = Outlets(*panel);

  // Every named control in the view must appear in the list and be the very object that outlet
  // points to.
  for (const platform::Control* control : view.GetControls()) {
    const std::string& name = control->GetOutlet();
    // Controls without an outlet name have no controller field to match.
    if (name.empty()) continue;
    auto found = std::find_if(outlets.begin(), outlets.end(),
                              [&](const auto& outlet) { return outlet.first == name; });
    ASSERT_NE(found, outlets.end()) << name;
    EXPECT_EQ(found->second, control) << name;
  }
  // The reverse direction: each non-null outlet must also be what uitest::Find returns for its
  // name.
  for (const auto& [name, control] : outlets) {
    if (control) {
      EXPECT_EQ(uitest::Find(panel, name), control) << name;
    }
  }
  // Check boxes, locks, push buttons, matrices and pop-ups are operable, so each must be connected
  // to an action.
  for (const auto& control : view.GetControls()) {
    switch (control->GetKind()) {
      case platform::ControlKind::kCheckBox:
      case platform::ControlKind::kLockButton:
      case platform::ControlKind::kPushButton:
      case platform::ControlKind::kMatrix:
      case platform::ControlKind::kPopUpButton:
        EXPECT_TRUE(control->HasAction()) << control->GetOutlet();
        break;
      default:
        break;
    }
  }
}

TEST_P(Layouts, TagEditableFieldsAndNotLabels) {
  Panel panel = testsupport::MakePanel(testsupport::MakeCallback(), GetParam());
  int fields = 0;
  for (const auto& control : panel->host().panelViewRef->GetControls()) {
    const std::string& name = control->GetOutlet();
    // Hilite treats a tag of 0 as a label. Editable fields therefore need a nonzero tag and labels
    // must keep 0.
    if (EndsWith(name, "EditText")) {
      ++fields;
      EXPECT_NE(control->GetTag(), 0) << name;
    } else if (EndsWith(name, "StaticText")) {
      EXPECT_EQ(control->GetTag(), 0) << name;
    }
  }
  // Every layout must have at least six editable fields.
  EXPECT_GE(fields, 6);
}

// The password and the two pass codes are secrets; nothing else is.
TEST_P(Layouts, MakeSecureExactlyThePasswordAndPassCodes) {
  const std::vector<std::string> secrets = {"suspendKeyEditText", "folderPasswordEditText",
                                            "passwordEditText"};
  Panel panel = testsupport::MakePanel(testsupport::MakeCallback(), GetParam());
  std::vector<std::string> secure, present;
  // Goes through panelView() rather than host().panelViewRef, so this accessor is exercised as
  // well.
  for (const auto& control : panel->panelView()->GetControls()) {
    const std::string& name = control->GetOutlet();
    // Records which of the secret fields this layout has, in view order.
    if (std::find(secrets.begin(), secrets.end(), name) != secrets.end()) present.push_back(name);
    if (control->GetKind() == platform::ControlKind::kTextField &&
        static_cast<const platform::TextField*>(control)->IsSecure()) {
      secure.push_back(name);
    }
  }
  // Both lists are filled in the same control order, so equality means every secret field present
  // is secure and no other text field is.
  EXPECT_EQ(secure, present);
  // Every layout must at least have the password field.
  EXPECT_NE(std::find(present.begin(), present.end(), "passwordEditText"), present.end());
}

INSTANTIATE_TEST_SUITE_P(All, Layouts,
                         ::testing::Values("JobControl", "JobControl2", "JobControl3",
                                           "JobControl4", "JobControl5"));

}  // namespace
