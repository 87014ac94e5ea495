/*
 * Names each control kind and implements the shared state changes; setters notify only on a real
 * change, and the action and observers connect a control to its owner and to a GUI.
 */
#include "platform/ui/Control.h"

namespace platform {

const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kCheckBox:
      return "checkbox";
    case ControlKind::kPushButton:
      return "button";
    case ControlKind::kLockButton:
      return "lock";
    case ControlKind::kMatrix:
      return "radiogroup";
    case ControlKind::kCell:
      return "cell";
    case ControlKind::kPopUpButton:
      return "popup";
    case ControlKind::kTextField:
      return "textfield";
    case ControlKind::kBox:
      return "box";
    case ControlKind::kTabView:
      return "tabview";
    case ControlKind::kProgressIndicator:
      return "progress";
  }
  // Reached only for a value outside the listed kinds.
  return "control";
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  NotifyChanged();
}

void Control::SetHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  NotifyChanged();
}

void Control::SendAction() {
  // Copied first: an action may replace the control's action.
  Action action = action_;
  if (action) action(this);
}

int Control::AddObserver(Observer observer) {
  return observers_.Add(std::move(observer));
}

void Control::RemoveObserver(int token) {
  observers_.Remove(token);
}

// Observers receive the control itself, as const, and read its current state from it.
void Control::NotifyChanged() const {
  observers_.Notify(*this);
}

}  // namespace platform
