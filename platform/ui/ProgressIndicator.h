// A spinning progress indicator.
#pragma once

#include "platform/ui/Control.h"

namespace platform {

// Observers hear only of a real start or stop; starting an indicator that is already animating
// does nothing.
class ProgressIndicator : public Control {
 public:
  ProgressIndicator() : Control(ControlKind::kProgressIndicator) {}

  bool IsAnimating() const { return animating_; }
  void StartAnimation();
  void StopAnimation();

 private:
  bool animating_ = false;
};

}  // namespace platform
