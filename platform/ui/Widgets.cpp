// The small controls: box, tab view, progress indicator; and the window.
#include "platform/ui/Box.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

void Box::SetTitle(std::string title) {
  // Setting the same title again sends no notice.
  if (title_ == title) return;
  title_ = std::move(title);
  NotifyChanged();
}

void TabView::AddTabViewItem(std::string label) {
  labels_.push_back(std::move(label));
  // Only the first page added becomes selected on its own; later pages leave the selection alone.
  if (selected_ < 0) selected_ = 0;
  NotifyChanged();
}

std::string TabView::GetLabelAtIndex(int index) const {
  if (index < 0 || index >= GetNumberOfTabViewItems()) return std::string();
  return labels_[static_cast<size_t>(index)];
}

void TabView::SetLabelAtIndex(int index, std::string label) {
  if (index < 0 || index >= GetNumberOfTabViewItems()) return;
  labels_[static_cast<size_t>(index)] = std::move(label);
  NotifyChanged();
}

void TabView::SelectTabViewItemAtIndex(int index) {
  // An index out of range, or the one already selected, is ignored without notice.
  if (index < 0 || index >= GetNumberOfTabViewItems() || index == selected_) return;
  selected_ = index;
  NotifyChanged();
}

void ProgressIndicator::StartAnimation() {
  if (animating_) return;
  animating_ = true;
  NotifyChanged();
}

void ProgressIndicator::StopAnimation() {
  if (!animating_) return;
  animating_ = false;
  NotifyChanged();
}

bool Window::MakeFirstResponder(Control* control) {
  // Observers hear only of an actual change of focus; one added during this notice first hears of
  // the next change.
  if (firstResponder_ != control) {
    firstResponder_ = control;
    observers_.Notify(*this);
  }
  return true;
}

int Window::AddObserver(Observer observer) {
  // The returned token is what RemoveObserver takes.
  return observers_.Add(std::move(observer));
}

void Window::RemoveObserver(int token) {
  observers_.Remove(token);
}

Control* View::FindControl(const std::string& outlet) const {
  // A linear search in layout order: the first control with that outlet wins, cells included once
  // AddMember has listed them.
  for (Control* control : controls_) {
    if (control->GetOutlet() == outlet) return control;
  }
  return nullptr;
}

}  // namespace platform
