// How a layout reaches the controller: its outlets and actions by name.
#include <string_view>
#include <unordered_map>

#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "plugin/OrvanePrintPdeKv900JC.h"

namespace {

using Controller = OrvanePrintPdeKv900JC;

// Stores the control in the outlet field only if it is a T. A control of another type leaves the
// field as it was and answers false. A null control clears the field and answers true, which
// DisconnectOutlets depends on.
template <typename T, T* Controller::Outlets::*Field>
bool Connect(Controller::Outlets& outlets, platform::Control* control) {
  T* typed = dynamic_cast<T*>(control);
  if (control && !typed) return false;
  outlets.*Field = typed;
  return true;
}

// An outlet's layout name, paired with the typed connector that sets its field.
struct Outlet {
  const char* name;
  bool (*connect)(Controller::Outlets&, platform::Control*);
};

// Turns the field into a string, so each name in the table always matches the member it sets. For
// example, ORVANE_OUTLET(Box, suspendBox) names "suspendBox" and binds it to
// Connect<platform::Box, &Controller::Outlets::suspendBox>.
#define ORVANE_OUTLET(type, field)                                  \
  Outlet {                                                          \
#field, &Connect < platform::type, &Controller::Outlets::field> \
  }

// A name the layout uses that is missing here makes ConnectOutlet answer false.
const Outlet kOutlets[] = {
    ORVANE_OUTLET(TabView, tabView),
    ORVANE_OUTLET(Button, retentionCheckBox),
    ORVANE_OUTLET(Box, suspendBox),
    ORVANE_OUTLET(Matrix, suspendMatrix),
    ORVANE_OUTLET(ButtonCell, holdOnlyRadioButton),
    ORVANE_OUTLET(ButtonCell, holdAfterRadioButton),
    ORVANE_OUTLET(ButtonCell, samplePrintRadioButton),
    ORVANE_OUTLET(TextField, suspendKeyStaticText),
    ORVANE_OUTLET(TextField, suspendKeyEditText),
    ORVANE_OUTLET(Button, suspendKeyButton),
    ORVANE_OUTLET(Box, filingBox),
    ORVANE_OUTLET(TextField, folderSelectionStaticText),
    ORVANE_OUTLET(PopUpButton, folderSelectionPopup),
    ORVANE_OUTLET(TextField, folderPasswordStaticText),
    ORVANE_OUTLET(TextField, folderPasswordEditText),
    ORVANE_OUTLET(Button, folderPasswordButton),
    ORVANE_OUTLET(Matrix, folderSelectionMatrix),
    ORVANE_OUTLET(ButtonCell, quickFileRadioButton),
    ORVANE_OUTLET(ButtonCell, mainFolderRadioButton),
    ORVANE_OUTLET(ButtonCell, customFolderRadioButton),
    ORVANE_OUTLET(TextField, folderNameEditText),
    ORVANE_OUTLET(Button, folderNameButton),
    ORVANE_OUTLET(Matrix, authenticationMatrix),
    ORVANE_OUTLET(ButtonCell, authenticationRadioButton),
    ORVANE_OUTLET(TextField, loginNameStaticText),
    ORVANE_OUTLET(TextField, loginNameEditText),
    ORVANE_OUTLET(Button, loginNameButton),
    ORVANE_OUTLET(TextField, passwordStaticText),
    ORVANE_OUTLET(TextField, passwordEditText),
    ORVANE_OUTLET(Button, passwordButton),
    ORVANE_OUTLET(Matrix, userNumberMatrix),
    ORVANE_OUTLET(ButtonCell, userNumberRadioButton),
    ORVANE_OUTLET(TextField, userNumberEditText),
    ORVANE_OUTLET(Button, userNumberButton),
    ORVANE_OUTLET(TextField, accountNumberStaticText),
    ORVANE_OUTLET(TextField, accountNumberEditText),
    ORVANE_OUTLET(Button, accountNumberButton),
    ORVANE_OUTLET(Box, jobIDBox),
    ORVANE_OUTLET(TextField, userNameStaticText),
    ORVANE_OUTLET(TextField, userNameEditText),
    ORVANE_OUTLET(Button, userNameButton),
    ORVANE_OUTLET(TextField, jobNameStaticText),
    ORVANE_OUTLET(TextField, jobNameEditText),
    ORVANE_OUTLET(Button, jobNameButton),
    ORVANE_OUTLET(TextField, printersAddressStaticText),
    ORVANE_OUTLET(TextField, printersAddressEditText),
    ORVANE_OUTLET(ProgressIndicator, chasingArrow),
    ORVANE_OUTLET(Button, getFolderNameButton),
};

#undef ORVANE_OUTLET

// A layout's action name and the controller method it runs.
struct ActionEntry {
  const char* name;
  void (Controller::*method)(platform::Control*);
};

// Names keep their trailing colon, so they must match the layout's text exactly.
const ActionEntry kActions[] = {
    {"tabProc:", &Controller::tabProc},
    {"retentionCBoxProc:", &Controller::retentionCBoxProc},
    {"suspendKeyMatrixProc:", &Controller::suspendKeyMatrixProc},
    {"suspendKeyETextProc:", &Controller::suspendKeyETextProc},
    {"suspendKeyButtonProc:", &Controller::suspendKeyButtonProc},
    {"folderSelectionPopUpButtonProc:", &Controller::folderSelectionPopUpButtonProc},
    {"folderPasswordETextProc:", &Controller::folderPasswordETextProc},
    {"folderPasswordButtonProc:", &Controller::folderPasswordButtonProc},
    {"folderNameButtonProc:", &Controller::folderNameButtonProc},
    {"folderSelectionMatrixProc:", &Controller::folderSelectionMatrixProc},
    {"authenticationMatrixProc:", &Controller::authenticationMatrixProc},
    {"loginNameETextProc:", &Controller::loginNameETextProc},
    {"loginNameButtonProc:", &Controller::loginNameButtonProc},
    {"passwordETextProc:", &Controller::passwordETextProc},
    {"passwordButtonProc:", &Controller::passwordButtonProc},
    {"userNumberETextProc:", &Controller::userNumberETextProc},
    {"userNumberButtonProc:", &Controller::userNumberButtonProc},
    {"userNameETextProc:", &Controller::userNameETextProc},
    {"userNameButtonProc:", &Controller::userNameButtonProc},
    {"jobNameETextProc:", &Controller::jobNameETextProc},
    {"jobNameButtonProc:", &Controller::jobNameButtonProc},
    {"accountNumberETextProc:", &Controller::accountNumberETextProc},
    {"accountNumberButtonProc:", &Controller::accountNumberButtonProc},
    {"getFolderNameButtonProc:", &Controller::getFolderNameButtonProc},
    {"printersAddressButtonProc:", &Controller::printersAddressButtonProc},
};

// The entries of a table by name. Built once, never changed: a layout
// connects every outlet and action by name.
template <typename Entry, size_t N>
std::unordered_map<std::string_view, const Entry*> ByName(const Entry (&table)[N]) {
  // The keys view the tables' static string literals, so they never dangle. emplace keeps the
  // first entry of a name that appears twice.
  std::unordered_map<std::string_view, const Entry*> byName;
  for (const Entry& entry : table)
    byName.emplace(entry.name, &entry);
  return byName;
}

}  // namespace

bool OrvanePrintPdeKv900JC::ConnectOutlet(const std::string& name, platform::Control* control) {
  // Built on the first call. The language makes this one-time initialization thread-safe.
  static const auto kByName = ByName(kOutlets);
  auto found = kByName.find(name);
  // An unknown name and a control of the wrong type both answer false.
  return found != kByName.end() && found->second->connect(outlets_, control);
}

bool OrvanePrintPdeKv900JC::ConnectView(const std::string& name, platform::ViewRef view) {
  // Only the name "panelView" takes the view; any other name is refused.
  if (name != "panelView") return false;
  host_.panelViewRef = std::move(view);
  return true;
}

platform::Control::Action OrvanePrintPdeKv900JC::ResolveAction(const std::string& name) {
  static const auto kByName = ByName(kActions);
  auto found = kByName.find(name);
  // An unknown action name gets an empty Action.
  if (found == kByName.end()) return {};
  // The view may outlive the controller in a host's hands; an action that
  // arrives after that finds no one to run it.
  std::weak_ptr<OrvanePrintPdeKv900JC> weak = weak_from_this();
  // weak_from_this is empty unless a shared_ptr owns the controller, as initWithCallback arranges.
  // Otherwise every returned action does nothing.
  auto method = found->second->method;
  return [weak, method](platform::Control* sender) {
    if (auto self = weak.lock()) ((*self).*method)(sender);
  };
}

void OrvanePrintPdeKv900JC::DisconnectOutlets() {
  // Connecting null clears every outlet, since Connect accepts null whatever the type.
  for (const Outlet& outlet : kOutlets)
    outlet.connect(outlets_, nullptr);
  // With the view dropped as well, the next panelView call tries to load the layout again.
  host_.panelViewRef.reset();
}
