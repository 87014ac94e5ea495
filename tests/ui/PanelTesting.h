// What the panel-control tests share: operating controls as a person does,
// reading whether a control can be operated, and where the focus is.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/text/Unicode.h"
#include "platform/ui/View.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "tests/support/TestSupport.h"

namespace uitest {

using Panel = std::shared_ptr<OrvanePrintPdeKv900JC>;
using Names = std::vector<std::string>;

inline platform::Control* Find(const Panel& panel, const std::string& outlet) {
  if (!panel->host().panelViewRef) return nullptr;
  for (platform::Control* control : panel->host().panelViewRef->GetControls()) {
    if (control->GetOutlet() == outlet) return control;
  }
  return nullptr;
}

inline platform::TextField* Field(const Panel& panel, const std::string& outlet) {
  return dynamic_cast<platform::TextField*>(Find(panel, outlet));
}

// Whether a person could operate the control: a field that is not greyed, a
// label in black, any other control enabled.
inline bool IsActive(const platform::Control& control) {
  if (auto field = dynamic_cast<const platform::TextField*>(&control)) {
    bool black = field->GetTextColor() == platform::TextColor::kBlack;
    if (field->GetTag() == 0) return black;
    return black && field->IsEditable() && field->IsSelectable();
  }
  return control.IsEnabled();
}

// The outlet of the field that has the keyboard focus, or "".
inline std::string FocusOf(const Panel& panel) {
  if (!panel->host().panelViewRef) return std::string();
  const platform::Control* focus = panel->host().panelViewRef->GetWindow().GetFirstResponder();
  return focus ? focus->GetOutlet() : std::string();
}

// Puts a control in a state without running its action: a button's state, a
// radio group's row, a pop-up's index, or a field's text.
inline void Preset(const Panel& panel, const std::string& outlet, const std::string& value) {
  platform::Control* control = Find(panel, outlet);
  ASSERT_NE(control, nullptr) << outlet;
  if (auto button = dynamic_cast<platform::Button*>(control)) {
    button->SetState(std::stoi(value));
  } else if (auto matrix = dynamic_cast<platform::Matrix*>(control)) {
    matrix->SelectCellAtRow(std::stoi(value));
  } else if (auto popup = dynamic_cast<platform::PopUpButton*>(control)) {
    popup->SelectItemAtIndex(std::stoi(value));
  } else if (auto field = dynamic_cast<platform::TextField*>(control)) {
    field->SetStringValue(value);
  }
}

// What a person does: changes a control and the control sends its action.
inline void Operate(const Panel& panel, const std::string& outlet, const std::string& value) {
  Preset(panel, outlet, value);
  if (platform::Control* control = Find(panel, outlet)) control->SendAction();
}

// The filing destination's control: the pop-up or the radio group, whichever
// the layout has. Quick file and main folder are 0 and 1 in both.
inline std::string FilingOutlet(const Panel& panel) {
  return panel->outlets().folderSelectionPopup ? "folderSelectionPopup" : "folderSelectionMatrix";
}

inline int FilingShown(const Panel& panel) {
  if (panel->outlets().folderSelectionPopup)
    return panel->outlets().folderSelectionPopup->GetIndexOfSelectedItem();
  return panel->outlets().folderSelectionMatrix
             ? panel->outlets().folderSelectionMatrix->GetSelectedRow()
             : -1;
}

// Types text one character at a time at the end of the field, as a person
// does; answers whether every character was taken.
inline bool TypeInto(platform::TextField* field, const std::string& text) {
  bool all = true;
  for (char32_t cp : platform::Utf8ToCodePoints(text)) {
    std::string character;
    platform::AppendUtf8(&character, cp);
    int64_t at = platform::Utf16Length(field->GetStringValue());
    all &= field->UserEdit(field->GetStringValue() + character,
                           {at + platform::Utf16Length(character), 0}, {at, 0});
  }
  return all;
}

// What the folder pop-up holds beyond quick file and main folder.
enum class Folders {
  kNone,
  kListed,          // "Public" (index 3) and the protected "Secret" (index 4)
  kMenuOnly,        // the same menu, but no folder list
  kMenuBeyondList,  // a third item (index 5) that the list does not have
};

// Fills the folder pop-up and the folder list as a fetch would.
inline void AddFolders(const Panel& panel, Folders folders) {
  if (folders == Folders::kNone || !panel->outlets().folderSelectionPopup) return;
  platform::Menu& menu = panel->outlets().folderSelectionPopup->GetMenu();
  menu.AddItem(platform::MenuItem::SeparatorItem());
  menu.AddItem(std::make_unique<platform::MenuItem>("Public"));
  menu.AddItem(std::make_unique<platform::MenuItem>("Secret"));
  if (folders == Folders::kMenuBeyondList) {
    menu.AddItem(std::make_unique<platform::MenuItem>("Third"));
  }
  if (folders != Folders::kMenuOnly) {
    testsupport::LoadFolderList(*panel, FolderList{{std::string("Public"), false, false, false},
                                                   {std::string("Secret"), true, false, false}});
  }
}

// The control actions in the order the settings reader performs them when it
// has set the controls, so that every rule has run.
inline void SettleLikeReader(const Panel& panel) {
  auto& p = *panel;
  p.retentionCBoxProc(p.outlets().retentionCheckBox);
  p.suspendKeyButtonProc(p.outlets().suspendKeyButton);
  p.folderNameButtonProc(p.outlets().folderNameButton);
  p.loginNameButtonProc(p.outlets().loginNameButton);
  p.passwordButtonProc(p.outlets().passwordButton);
  p.userNumberButtonProc(p.outlets().userNumberButton);
  p.accountNumberButtonProc(p.outlets().accountNumberButton);
  p.authenticationMatrixProc(p.outlets().authenticationMatrix);
  p.userNameButtonProc(p.outlets().userNameButton);
  p.jobNameButtonProc(p.outlets().jobNameButton);
  p.folderPasswordButtonProc(p.outlets().folderPasswordButton);
  p.retentionCBoxProc(p.outlets().retentionCheckBox);
  p.folderSelectionPopUpButtonProc(p.outlets().folderSelectionPopup);
}

}  // namespace uitest
