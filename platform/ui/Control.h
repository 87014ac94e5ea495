// Base of every control of the headless UI kit.
//
// A control carries what a layout gives it (outlet name, tag, frame, tab page),
// its enabled and hidden flags, and the action it performs on its owner when the
// user operates it. Every change of state is announced to observers so that a
// GUI can mirror the model.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/ObserverList.h"

namespace platform {

class Window;

enum class ControlKind {
  kCheckBox,
  kPushButton,
  kLockButton,
  kMatrix,
  kCell,
  kPopUpButton,
  kTextField,
  kBox,
  kTabView,
  kProgressIndicator,
};

const char* ControlKindName(ControlKind kind);

class Control {
 public:
  using Action = std::function<void(Control* sender)>;
  using Observer = std::function<void(const Control&)>;

  explicit Control(ControlKind kind) : kind_(kind) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  ControlKind GetKind() const { return kind_; }

  const std::string& GetOutlet() const { return outlet_; }
  void SetOutlet(std::string outlet) { outlet_ = std::move(outlet); }

  long GetTag() const { return tag_; }
  void SetTag(long tag) { tag_ = tag; }

  Rect GetFrame() const { return frame_; }
  void SetFrame(Rect frame) { frame_ = frame; }

  // The tab page the control sits on, or -1 outside any tab view.
  int GetTabPage() const { return tabPage_; }
  void SetTabPage(int page) { tabPage_ = page; }

  virtual bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  bool IsHidden() const { return hidden_; }
  void SetHidden(bool hidden);

  Window* GetWindow() const { return window_; }
  void SetWindow(Window* window) { window_ = window; }

  bool HasAction() const { return static_cast<bool>(action_); }
  void SetAction(Action action) { action_ = std::move(action); }
  // Performs the control's action on its owner, as the toolkit does after the
  // user has operated the control.
  void SendAction();

  int AddObserver(Observer observer);
  void RemoveObserver(int token);

 protected:
  void NotifyChanged() const;

 private:
  ControlKind kind_;
  std::string outlet_;
  long tag_ = 0;
  Rect frame_;
  int tabPage_ = -1;
  bool enabled_ = true;
  bool hidden_ = false;
  Window* window_ = nullptr;
  Action action_;
  mutable ObserverList<Control> observers_;
};

}  // namespace platform
