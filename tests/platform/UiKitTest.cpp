/*
 * Tests the UI controls' state rules: a pop-up's selection follows its menu, and observers are
 * told of changes, including changes batched while menu messages are off. It also covers matrix
 * row selection, formatter-checked text edits, masked text, window focus changes, and observers
 * removed while they are being called. Each test builds its controls fresh and counts
 * notifications through lambdas that capture local counters.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace {

TEST(PopUpButton, KeepsASelectionWhileItHasItems) {
  platform::PopUpButton popup;
  // An empty pop-up has no selection. The first item added becomes selected.
  EXPECT_EQ(popup.GetIndexOfSelectedItem(), -1);
  popup.GetMenu().AddItem(std::make_unique<platform::MenuItem>("Quick"));
  popup.GetMenu().AddItem(std::make_unique<platform::MenuItem>("Main"));
  popup.GetMenu().AddItem(platform::MenuItem::SeparatorItem());
  popup.GetMenu().AddItem(std::make_unique<platform::MenuItem>("Folder"));
  EXPECT_EQ(popup.GetIndexOfSelectedItem(), 0);

  // Neither index 2, a separator, nor index 9, out of range, moves the selection.
  popup.SelectItemAtIndex(2);  // a separator cannot be chosen
  EXPECT_EQ(popup.GetIndexOfSelectedItem(), 0);
  popup.SelectItemAtIndex(9);
  EXPECT_EQ(popup.GetIndexOfSelectedItem(), 0);
  popup.SelectItemAtIndex(3);
  EXPECT_EQ(popup.GetTitleOfSelectedItem(), "Folder");

  popup.GetMenu().RemoveItemAtIndex(3);
  popup.GetMenu().RemoveItemAtIndex(2);
  // With items 3 and 2 gone, Quick and Main remain, and the selection that was on index 3 lands on
  // index 1, the last item left.
  EXPECT_EQ(popup.GetIndexOfSelectedItem(), 1);
}

TEST(PopUpButton, TellsObserversOnceOfChangesMadeWithMessagesDisabled) {
  platform::PopUpButton popup;
  int told = 0;
  popup.AddObserver([&](const platform::Control&) { ++told; });
  platform::Menu& menu = popup.GetMenu();
  menu.AddItem(std::make_unique<platform::MenuItem>("Quick"));
  // One notification for the first item, which also sets the selection to 0.
  EXPECT_EQ(told, 1);

  menu.SetMenuChangedMessagesEnabled(false);
  menu.AddItem(std::make_unique<platform::MenuItem>("Main"));
  menu.AddItem(std::make_unique<platform::MenuItem>("Folder"));
  // The selection change notifies at once even while menu messages are off, which is what takes
  // the count from 1 to 2.
  popup.SelectItemAtIndex(2);
  menu.RemoveItemAtIndex(2);
  // The selection follows the menu even while nobody is told.
  EXPECT_EQ(popup.GetIndexOfSelectedItem(), 1);
  int toldWhileDisabled = told;
  menu.SetMenuChangedMessagesEnabled(true);
  // Re-enabling sends exactly one notification for all the menu changes batched while messages
  // were off.
  EXPECT_EQ(told, toldWhileDisabled + 1);
  EXPECT_EQ(toldWhileDisabled, 2);  // the selection change only

  // Nothing changed while disabled: nothing to tell.
  menu.SetMenuChangedMessagesEnabled(false);
  menu.SetMenuChangedMessagesEnabled(true);
  EXPECT_EQ(told, toldWhileDisabled + 1);
}

TEST(Matrix, SelectsOnlyRowsItHas) {
  platform::Matrix matrix;
  matrix.AddCell();
  matrix.AddCell();
  matrix.SelectCellAtRow(1);
  // Rows 5 and -1 do not exist, so the selection stays on row 1.
  matrix.SelectCellAtRow(5);
  matrix.SelectCellAtRow(-1);
  EXPECT_EQ(matrix.GetSelectedRow(), 1);
  EXPECT_EQ(matrix.GetCellAtRow(1)->GetState(), 1);
  EXPECT_EQ(matrix.GetCellAtRow(0)->GetState(), 0);
  matrix.GetCellAtRow(0)->SetEnabled(false);
  // Disabling a single cell shows up as the matrix being disabled.
  EXPECT_FALSE(matrix.IsEnabled());  // one flag for the whole group
}

// Accepts edits that leave at most three characters.
class ShortFormatter : public platform::Formatter {
 public:
  std::string stringForObjectValue(const std::string& object) const override { return object; }
  bool getObjectValue(std::string* object, const std::string& text, std::string*) const override {
    *object = text;
    return true;
  }
  bool isPartialStringValid(std::u16string* partial, platform::Range*, const std::u16string&,
                            platform::Range, std::string*) const override {
    // Judges the proposed text by its length in UTF-16 units.
    return partial->size() <= 3;
  }
};

TEST(TextField, ARejectedEditLeavesTheTextAsItWas) {
  platform::TextField field;
  field.SetFormatter(std::make_unique<ShortFormatter>());
  EXPECT_TRUE(field.UserEdit("abc", {3, 0}, {0, 0}));
  // The 4-unit edit is refused, so the call returns false and the value keeps the last accepted
  // text.
  EXPECT_FALSE(field.UserEdit("abcd", {4, 0}, {3, 0}));
  EXPECT_EQ(field.GetStringValue(), "abc");
}

TEST(TextField, HiddenTextIsOneBulletPerCodeUnit) {
  const std::string bullet = "\u2022";
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"4321", bullet + bullet + bullet + bullet},
      {"", ""},
      {"\u00e9", bullet},                 // two bytes, one code unit
      {"\U0001D11E", bullet + bullet},    // a surrogate pair
      {"\u2022\u2022", bullet + bullet},  // bullets typed are hidden too
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MaskedText(c.text), c.shown) << c.text;
}

TEST(TextField, BecomingSecureKeepsTheTextAndTellsObservers) {
  platform::TextField field;
  field.SetStringValue("4321");
  int told = 0;
  field.AddObserver([&told](const platform::Control&) { ++told; });
  field.SetSecure(true);
  // Setting the same value again is no change, so the count stays at 1.
  field.SetSecure(true);
  EXPECT_TRUE(field.IsSecure());
  EXPECT_EQ(field.GetStringValue(), "4321");
  EXPECT_EQ(told, 1);
}

TEST(Control, AnnouncesEveryChangeToItsObservers) {
  platform::Button button(platform::ControlKind::kLockButton);
  int changes = 0;
  // The returned token is the handle RemoveObserver takes.
  int token = button.AddObserver([&](const platform::Control&) { ++changes; });
  button.SetState(1);
  button.SetState(1);  // no change, no announcement
  button.SetEnabled(false);
  // Both the state change and the enabled change count. The repeated SetState does not.
  EXPECT_EQ(changes, 2);
  button.RemoveObserver(token);
  button.SetState(0);
  EXPECT_EQ(changes, 2);
}

TEST(Window, MovesTheFocusAndTellsObservers) {
  platform::View view;
  auto* field = view.AddControl(std::make_unique<platform::TextField>());
  std::vector<platform::Control*> seen;
  view.GetWindow().AddObserver(
      [&](const platform::Window& window) { seen.push_back(window.GetFirstResponder()); });
  view.GetWindow().MakeFirstResponder(field);
  view.GetWindow().MakeFirstResponder(nullptr);
  // Observers read the first responder after each move, so clearing the focus is reported as
  // nullptr.
  EXPECT_EQ(seen, (std::vector<platform::Control*>{field, nullptr}));
}

}  // namespace

namespace {

TEST(Control, AnObserverMayRemoveItselfAndOthersWhileBeingTold) {
  platform::Button button(platform::ControlKind::kCheckBox);
  std::vector<std::string> calls;
  int second = 0;
  int first = 0;
  // The token is declared before the lambda and captured by reference, so the observer can remove
  // itself once AddObserver has assigned the token.
  first = button.AddObserver([&](const platform::Control&) {
    calls.push_back("first");
    button.RemoveObserver(first);
    button.RemoveObserver(second);
  });
  second = button.AddObserver([&](const platform::Control&) { calls.push_back("second"); });
  button.SetState(1);
  button.SetState(0);
  // The second observer never runs, not even in the round where the first one removed it. The
  // second SetState then finds no observers left.
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

}  // namespace
