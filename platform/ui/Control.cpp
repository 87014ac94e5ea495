#include "platform/ui/Control.h"

#include <algorithm>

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
  int token = nextObserver_++;
  observers_.emplace_back(token, std::move(observer));
  return token;
}

void Control::RemoveObserver(int token) {
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [token](const auto& entry) { return entry.first == token; }),
                   observers_.end());
}

void Control::NotifyChanged() const {
  for (const auto& entry : observers_)
    entry.second(*this);
}

}  // namespace platform
