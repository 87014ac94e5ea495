// A pop-up button with its menu of items (title, image, separator).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace platform {

class Menu;

class MenuItem {
 public:
  static std::unique_ptr<MenuItem> SeparatorItem();
  explicit MenuItem(std::string title) : title_(std::move(title)) {}

  const std::string& GetTitle() const { return title_; }
  void SetTitle(std::string title);
  const ImageRef& GetImage() const { return image_; }
  void SetImage(ImageRef image);
  bool IsSeparatorItem() const { return separator_; }

 private:
  friend class Menu;
  std::string title_;
  ImageRef image_;
  bool separator_ = false;
  Menu* menu_ = nullptr;
};

class PopUpButton;

class Menu {
 public:
  explicit Menu(PopUpButton* owner) : owner_(owner) {}

  int GetNumberOfItems() const { return static_cast<int>(items_.size()); }
  MenuItem* GetItemAtIndex(int index) const;
  void AddItem(std::unique_ptr<MenuItem> item);
  void RemoveItemAtIndex(int index);

  // While disabled, changes to the menu tell the pop-up's observers
  // nothing; enabling again tells them once of all the changes made since.
  // A menu rebuilt item by item would otherwise have its observers redraw
  // it once per item.
  bool GetMenuChangedMessagesEnabled() const { return messagesEnabled_; }
  void SetMenuChangedMessagesEnabled(bool enabled);

 private:
  friend class MenuItem;
  void Changed();

  PopUpButton* owner_;
  std::vector<std::unique_ptr<MenuItem>> items_;
  bool messagesEnabled_ = true;
  bool changedWhileDisabled_ = false;
};

class PopUpButton : public Control {
 public:
  PopUpButton() : Control(ControlKind::kPopUpButton), menu_(this) {}

  Menu& GetMenu() { return menu_; }
  const Menu& GetMenu() const { return menu_; }

  // -1 when the menu is empty.
  int GetIndexOfSelectedItem() const { return selectedIndex_; }
  // Selects an item; an index outside the menu, or a separator, is ignored.
  void SelectItemAtIndex(int index);
  std::string GetTitleOfSelectedItem() const;

 private:
  friend class Menu;
  // Keeps the selection inside the menu; tells the observers when `notify`.
  void MenuChanged(bool notify);

  Menu menu_;
  int selectedIndex_ = -1;
};

}  // namespace platform
