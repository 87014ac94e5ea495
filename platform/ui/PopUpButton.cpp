/*
 * Keeps a pop-up button's selection consistent with its menu. Each item change reaches
 * Menu::Changed, which has PopUpButton::MenuChanged clamp the selection and notify observers
 * unless the menu's messages are off.
 */
#include "platform/ui/PopUpButton.h"

namespace platform {

std::unique_ptr<MenuItem> MenuItem::SeparatorItem() {
  auto item = std::make_unique<MenuItem>(std::string());
  item->separator_ = true;
  return item;
}

void MenuItem::SetTitle(std::string title) {
  title_ = std::move(title);
  // An item not yet added to a menu has no menu_, so its changes tell no one.
  if (menu_) menu_->Changed();
}

void MenuItem::SetImage(ImageRef image) {
  image_ = std::move(image);
  if (menu_) menu_->Changed();
}

MenuItem* Menu::GetItemAtIndex(int index) const {
  if (index < 0 || index >= GetNumberOfItems()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

void Menu::AddItem(std::unique_ptr<MenuItem> item) {
  if (!item) return;
  item->menu_ = this;
  items_.push_back(std::move(item));
  Changed();
}

void Menu::RemoveItemAtIndex(int index) {
  if (index < 0 || index >= GetNumberOfItems()) return;
  items_.erase(items_.begin() + index);
  Changed();
}

void Menu::SetMenuChangedMessagesEnabled(bool enabled) {
  if (messagesEnabled_ == enabled) return;
  messagesEnabled_ = enabled;
  // Enabling tells the observers once, and only when a change happened while messages were
  // disabled.
  if (enabled && changedWhileDisabled_) {
    changedWhileDisabled_ = false;
    owner_->NotifyChanged();
  }
}

void Menu::Changed() {
  // The selection is clamped even while messages are disabled; only the notice is held back.
  if (!messagesEnabled_) changedWhileDisabled_ = true;
  owner_->MenuChanged(messagesEnabled_);
}

void PopUpButton::SelectItemAtIndex(int index) {
  const MenuItem* item = menu_.GetItemAtIndex(index);
  // Reselecting the current item sends no notice.
  if (!item || item->IsSeparatorItem() || index == selectedIndex_) return;
  selectedIndex_ = index;
  NotifyChanged();
}

std::string PopUpButton::GetTitleOfSelectedItem() const {
  const MenuItem* item = menu_.GetItemAtIndex(selectedIndex_);
  return item ? item->GetTitle() : std::string();
}

void PopUpButton::MenuChanged(bool notify) {
  // A menu always has a selection while it has items; one that lost its
  // selected item falls back to its last item.
  int count = menu_.GetNumberOfItems();
  if (count == 0) {
    selectedIndex_ = -1;
  } else if (selectedIndex_ < 0) {
    // The first item added to an empty menu becomes selected.
    selectedIndex_ = 0;
  } else if (selectedIndex_ >= count) {
    // With three items and the last one selected, removing it leaves a count of 2 and selects
    // index 1. Removing an earlier item keeps the index, which then points at the item that moved
    // into that place.
    selectedIndex_ = count - 1;
  }
  if (notify) NotifyChanged();
}

}  // namespace platform
