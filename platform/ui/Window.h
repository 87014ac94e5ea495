// The window that holds a panel: it knows which control has the keyboard focus.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/ObserverList.h"

namespace platform {

class Control;

class Window {
 public:
  using Observer = std::function<void(const Window&)>;

  Control* GetFirstResponder() const { return firstResponder_; }
  // Null clears the focus. Always succeeds; the answer is for callers that
  // follow the toolkit's convention of testing it.
  bool MakeFirstResponder(Control* control);

  int AddObserver(Observer observer);
  void RemoveObserver(int token);

 private:
  Control* firstResponder_ = nullptr;
  ObserverList<Window> observers_;
};

}  // namespace platform
