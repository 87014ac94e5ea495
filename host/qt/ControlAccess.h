// What the panel's controls give keyboard and screen-reader users: names and
// tooltips, a focus that shows, and the reading order of the focus.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QToolButton;
class QWidget;

namespace platform {
class View;
}

namespace pdedialog {

class PanelWidget;

// The name of a lock button by its outlet, in the user's language: what
// locking it does. Empty for an outlet that is no lock button of the panel.
QString LockName(const std::string& outlet);

// Gives the panel's controls the names assistive technology reads: each
// lock button its name and a tooltip, each field the label or radio button
// that names it.
void NameControls(const PanelWidget& panel, const platform::View& view);

// The outlet of the button whose step Enter takes in the field `outlet`
// (Get Folder Names, in the printer's address); empty for a field where
// Enter prints.
std::string EnterButtonOf(const std::string& outlet);

// A combo box that assistive technology knows by its accessible name, as
// NameComboBox gives it, where Qt on Linux would announce its current item
// in place of a name. Made so before Qt makes its own accessible view of
// the box, which it keeps.
QComboBox* NewNamedComboBox(QWidget* parent = nullptr);

// Names a combo box made by NewNamedComboBox after `label`, its label's
// text without the colon.
void NameComboBox(QComboBox* combo, const QString& label);

// Draws a frame around a lock button while it has the keyboard focus: the
// picture alone barely changes with it.
void ShowFocusPlainly(QToolButton* button);

// Whether the keyboard focus can rest on `widget` now.
bool CanTakeFocus(const QWidget* widget);

// Moves the keyboard focus to the next control of `order` that can take it
// (the previous one when `forward` is false), round from the last to the
// first. A radio group is one stop, at its chosen button. False when no
// control can take the focus.
bool MoveFocus(const std::vector<QWidget*>& order, bool forward);

// Gives the focus to the first of `order` that can take it, a control
// before a tab bar, whose focus barely shows. False when none can.
bool FocusFirst(const std::vector<QWidget*>& order);

}  // namespace pdedialog
