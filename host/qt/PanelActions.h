// The panel's actions as the dialog runs them, and what must wait until none
// is in progress: an action may wait for the device inside it while the
// dialog keeps turning its events.
#pragma once

#include <functional>
#include <vector>

namespace pdedialog {

class PanelActions {
 public:
  PanelActions() = default;
  PanelActions(const PanelActions&) = delete;
  PanelActions& operator=(const PanelActions&) = delete;

  // Whether one of the panel's actions is on the stack.
  bool Running() const { return depth_ > 0; }
  // Runs `action` as one of the panel's actions; what waited for the
  // actions runs once the outermost has returned.
  void Run(const std::function<void()>& action);
  // Runs `next` now when no action is in progress, otherwise once the
  // outermost has returned, in the order asked.
  void WhenDone(std::function<void()> next);

 private:
  int depth_ = 0;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace pdedialog
