#include "host/qt/PanelActions.h"

#include <utility>

namespace pdedialog {

void PanelActions::Run(const std::function<void()>& action) {
  ++depth_;
  action();
  if (--depth_ > 0) return;
  // What runs now may ask for more; that runs in turn, since no action is
  // in progress any longer.
  std::vector<std::function<void()>> next;
  next.swap(waiting_);
  for (const auto& step : next)
    step();
}

void PanelActions::WhenDone(std::function<void()> next) {
  if (Running()) {
    waiting_.push_back(std::move(next));
  } else {
    next();
  }
}

}  // namespace pdedialog
