/*
 * Serialises a panel's named controls as JSON for scripts, and says why a control cannot be used.
 * PanelStateJson walks the view's controls, keeps those with an outlet name, and keys each under
 * that name with ControlJson's object. ControlJson picks fields by control kind, so each object
 * carries only what applies to its kind, plus "kind" and "hidden". WhyNotOperable judges
 * operability in the same kind-based way: text fields by tag and editability, every other control
 * by its enabled flag.
 */
#include "host/common/PanelState.h"

#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"

namespace host {
namespace {

nlohmann::ordered_json ImageName(const platform::ImageRef& image) {
  // A missing image becomes JSON null, so the key is present either way.
  return image ? nlohmann::ordered_json(image->GetName()) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json ControlJson(const platform::Control& control) {
  using platform::ControlKind;
  nlohmann::ordered_json json;
  json["kind"] = platform::ControlKindName(control.GetKind());
  switch (control.GetKind()) {
    case ControlKind::kCheckBox:
    case ControlKind::kPushButton:
    case ControlKind::kLockButton: {
      const auto& button = static_cast<const platform::Button&>(control);
      // Push buttons report no state, and lock buttons report an image in place of a title;
      // checkboxes report both state and title.
      if (control.GetKind() != ControlKind::kPushButton) json["state"] = button.GetState();
      if (control.GetKind() != ControlKind::kLockButton) json["title"] = button.GetTitle();
      if (control.GetKind() == ControlKind::kLockButton) {
        // A toggle shows its alternate image while it is on.
        json["image"] =
            ImageName(button.GetState() ? button.GetAlternateImage() : button.GetImage());
      }
      json["enabled"] = control.IsEnabled();
      break;
    }
    case ControlKind::kMatrix:
      json["row"] = static_cast<const platform::Matrix&>(control).GetSelectedRow();
      json["enabled"] = control.IsEnabled();
      break;
    case ControlKind::kCell: {
      const auto& cell = static_cast<const platform::ButtonCell&>(control);
      json["state"] = cell.GetState();
      json["title"] = cell.GetTitle();
      json["enabled"] = cell.IsEnabled();
      break;
    }
    case ControlKind::kPopUpButton: {
      const auto& popup = static_cast<const platform::PopUpButton&>(control);
      json["index"] = popup.GetIndexOfSelectedItem();
      json["title"] = popup.GetTitleOfSelectedItem();
      json["enabled"] = control.IsEnabled();
      nlohmann::ordered_json items = nlohmann::ordered_json::array();
      const platform::Menu& menu = popup.GetMenu();
      // Every item is listed in menu order, separators included, each marked by its "separator"
      // flag.
      for (int i = 0; i < menu.GetNumberOfItems(); ++i) {
        const platform::MenuItem* item = menu.GetItemAtIndex(i);
        items.push_back({{"title", item->GetTitle()},
                         {"image", ImageName(item->GetImage())},
                         {"separator", item->IsSeparatorItem()}});
      }
      json["items"] = items;
      break;
    }
    case ControlKind::kTextField: {
      const auto& field = static_cast<const platform::TextField&>(control);
      json["text"] = field.GetStringValue();
      json["editable"] = field.IsEditable();
      json["selectable"] = field.IsSelectable();
      // Only the grey colour counts; any other text colour gives false.
      json["grey"] = field.GetTextColor() == platform::TextColor::kGrey;
      // The text stays in the clear: the state is for the user's own scripts.
      if (field.IsSecure()) json["secure"] = true;
      break;
    }
    case ControlKind::kBox:
      json["title"] = static_cast<const platform::Box&>(control).GetTitle();
      break;
    case ControlKind::kTabView: {
      const auto& tabs = static_cast<const platform::TabView&>(control);
      json["index"] = tabs.GetIndexOfSelectedItem();
      nlohmann::ordered_json items = nlohmann::ordered_json::array();
      for (int i = 0; i < tabs.GetNumberOfTabViewItems(); ++i)
        items.push_back(tabs.GetLabelAtIndex(i));
      json["items"] = items;
      break;
    }
    case ControlKind::kProgressIndicator:
      // Animating maps to 1 and stopped to 0.
      json["state"] =
          static_cast<const platform::ProgressIndicator&>(control).IsAnimating() ? 1 : 0;
      break;
  }
  // Added for every kind, after the switch, including kinds that report nothing else.
  json["hidden"] = control.IsHidden();
  return json;
}

nlohmann::ordered_json PanelStateJson(const platform::View& view) {
  nlohmann::ordered_json json;
  const platform::Control* focus = view.GetWindow().GetFirstResponder();
  // Focus on an unnamed control and no focus at all both give null.
  json["focus"] = focus && !focus->GetOutlet().empty() ? nlohmann::ordered_json(focus->GetOutlet())
                                                       : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json controls = nlohmann::ordered_json::object();
  for (const platform::Control* control : view.GetControls()) {
    // Controls without an outlet name are left out; when two share a name, the later one's state
    // replaces the earlier one.
    if (!control->GetOutlet().empty()) controls[control->GetOutlet()] = ControlJson(*control);
  }
  json["controls"] = controls;
  return json;
}

std::string WhyNotOperable(const platform::Control& control) {
  // Hidden takes precedence over every other reason.
  if (control.IsHidden()) return "it is hidden";
  // Text fields are judged before the enabled check: a tag of 0 marks a label, and a field that
  // cannot be edited reads as greyed even while it is enabled.
  if (control.GetKind() == platform::ControlKind::kTextField) {
    const auto& field = static_cast<const platform::TextField&>(control);
    if (field.GetTag() == 0) return "it is a label";
    if (!field.IsEditable()) return "it is greyed";
    return std::string();
  }
  if (!control.IsEnabled()) return "it is disabled";
  return std::string();
}

}  // namespace host
