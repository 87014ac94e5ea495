// Check boxes, push buttons and lock buttons (a toggle with an image and an
// alternate image).
#pragma once

#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace platform {

class Button : public Control {
 public:
  explicit Button(ControlKind kind) : Control(kind) {}

  const std::string& GetTitle() const { return title_; }
  void SetTitle(std::string title);

  // 0 off or unlocked, 1 on or locked.
  int GetState() const { return state_; }
  void SetState(int state);

  const ImageRef& GetImage() const { return image_; }
  void SetImage(ImageRef image);
  const ImageRef& GetAlternateImage() const { return alternateImage_; }
  void SetAlternateImage(ImageRef image);

 private:
  std::string title_;
  int state_ = 0;
  ImageRef image_;
  ImageRef alternateImage_;
};

}  // namespace platform
