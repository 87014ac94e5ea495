// The window that holds a panel: it knows which control has the keyboard focus.
#pragma once

#include <functional>
#include <vector>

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
  std::vector<std::pair<int, Observer>> observers_;
  int nextObserver_ = 1;
};

}  // namespace platform
