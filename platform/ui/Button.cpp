/*
 * Setters store the new value and notify observers; title and state stay silent when unchanged,
 * while images notify on every call.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::SetTitle(std::string title) {
  if (title_ == title) return;
  title_ = std::move(title);
  NotifyChanged();
}

void Button::SetState(int state) {
  if (state_ == state) return;
  state_ = state;
  NotifyChanged();
}

void Button::SetImage(ImageRef image) {
  image_ = std::move(image);
  NotifyChanged();
}

void Button::SetAlternateImage(ImageRef image) {
  alternateImage_ = std::move(image);
  NotifyChanged();
}

}  // namespace platform
