// A box with a title that frames a group of controls.
#pragma once

#include <string>

#include "platform/ui/Control.h"

namespace platform {

class Box : public Control {
 public:
  Box() : Control(ControlKind::kBox) {}

  const std::string& GetTitle() const { return title_; }
  void SetTitle(std::string title);

 private:
  std::string title_;
};

}  // namespace platform
