// A panel's root view: it owns the controls that a layout made and the window
// they live in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

namespace platform {

class View {
 public:
  View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  Rect GetFrame() const { return frame_; }
  void SetFrame(Rect frame) { frame_ = frame; }

  // The view takes the control and puts it in its window.
  template <typename T>
  T* AddControl(std::unique_ptr<T> control) {
    T* raw = control.get();
    raw->SetWindow(&window_);
    owned_.push_back(std::move(control));
    controls_.push_back(raw);
    return raw;
  }
  // Lists a control that another control owns (a radio group's cell) and
  // puts it in the window.
  void AddMember(Control* control) {
    control->SetWindow(&window_);
    controls_.push_back(control);
  }

  // In layout order, cells after their group.
  const std::vector<Control*>& GetControls() const { return controls_; }
  Control* FindControl(const std::string& outlet) const;

  Window& GetWindow() { return window_; }
  const Window& GetWindow() const { return window_; }

 private:
  Rect frame_;
  Window window_;
  std::vector<std::unique_ptr<Control>> owned_;
  std::vector<Control*> controls_;
};

using ViewRef = std::shared_ptr<View>;

}  // namespace platform
