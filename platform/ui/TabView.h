// A tab view: labelled pages of which one is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace platform {

class TabView : public Control {
 public:
  TabView() : Control(ControlKind::kTabView) {}

  int GetNumberOfTabViewItems() const { return static_cast<int>(labels_.size()); }
  void AddTabViewItem(std::string label);
  // The empty text for a page that does not exist.
  std::string GetLabelAtIndex(int index) const;
  void SetLabelAtIndex(int index, std::string label);

  int GetIndexOfSelectedItem() const { return selected_; }
  void SelectTabViewItemAtIndex(int index);

 private:
  std::vector<std::string> labels_;
  int selected_ = -1;
};

}  // namespace platform
