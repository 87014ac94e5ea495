#include "host/qt/ControlAccess.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <cstring>

#include "host/qt/DialogText.h"
#include "host/qt/PanelWidget.h"
#include "platform/ui/View.h"

namespace pdedialog {
namespace {

struct LockText {
  const char* outlet;
  const char* name;
};

// Each lock keeps its value in the printer's preferences for later jobs.
constexpr LockText kLocks[] = {
    {"suspendKeyButton", "Keep the pass code for later jobs"},
    {"folderPasswordButton", "Keep the folder pass code for later jobs"},
    {"folderNameButton", "Keep the folder name for later jobs"},
    {"loginNameButton", "Keep the login name for later jobs"},
    {"passwordButton", "Keep the password for later jobs"},
    {"userNumberButton", "Keep the user number for later jobs"},
    {"accountNumberButton", "Keep the account number for later jobs"},
    {"userNameButton", "Keep the user name for later jobs"},
    {"jobNameButton", "Keep the job name for later jobs"},
};

// A field and another control that serves it.
struct FieldPartner {
  const char* field;
  const char* partner;
};

// The control that names a field where no label of the field's own stands
// beside it: the radio button that chooses it.
constexpr FieldPartner kRadioNamers[] = {
    {"userNumberEditText", "userNumberRadioButton"},
    {"folderNameEditText", "customFolderRadioButton"},
};

// A field whose next step is a button of its own: a person who types the
// device's address and presses Enter asks for its folders, not the job.
constexpr FieldPartner kEnterButtons[] = {
    {"printersAddressEditText", "getFolderNameButton"},
};

// The outlet with `from` at its end replaced by `to`; empty when it does not
// end in `from`.
std::string Sibling(const std::string& outlet, const char* from, const char* to) {
  size_t length = std::strlen(from);
  if (outlet.size() <= length || outlet.compare(outlet.size() - length, length, from) != 0) {
    return std::string();
  }
  return outlet.substr(0, outlet.size() - length) + to;
}

// The property that marks a combo box named by its label.
constexpr char kNamedByLabel[] = "orvaneNamedByLabel";

// A combo box as assistive technology sees it when its label names it: the
// name is the label's, the value the current item.
class LabelledComboBox : public QAccessibleWidget {
 public:
  explicit LabelledComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return static_cast<QComboBox*>(widget())->currentText();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* LabelledComboBoxes(const QString& className, QObject* object) {
  auto* combo = qobject_cast<QComboBox*>(object);
  if (className != QLatin1String("QComboBox") || !combo || !combo->property(kNamedByLabel).toBool())
    return nullptr;
  return new LabelledComboBox(combo);
}

// The text of a label as a name: without the colon that ends it.
QString NameOfLabel(QString text) {
  text = text.trimmed();
  while (text.endsWith(u':') || text.endsWith(QChar(0xFF1A)))
    text.chop(1);
  return text.trimmed();
}

}  // namespace

QComboBox* NewNamedComboBox(QWidget* parent) {
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory(LabelledComboBoxes);
    return true;
  }();
  auto* combo = new QComboBox(parent);
  combo->setProperty(kNamedByLabel, true);
  return combo;
}

void NameComboBox(QComboBox* combo, const QString& label) {
  combo->setAccessibleName(NameOfLabel(label));
}

QString LockName(const std::string& outlet) {
  for (const LockText& lock : kLocks) {
    if (outlet == lock.outlet) return dialogText(lock.name);
  }
  return QString();
}

std::string EnterButtonOf(const std::string& outlet) {
  for (const FieldPartner& step : kEnterButtons) {
    if (outlet == step.field) return step.partner;
  }
  return std::string();
}

void NameControls(const PanelWidget& panel, const platform::View& view) {
  for (const platform::Control* control : view.GetControls()) {
    const std::string& outlet = control->GetOutlet();
    QWidget* widget = panel.WidgetFor(control);
    if (!widget) continue;
    if (QString name = LockName(outlet); !name.isEmpty()) {
      widget->setAccessibleName(name);
      widget->setToolTip(name);
      continue;
    }
    // A label names the field or menu of the same stem ("jobNameStaticText"
    // names "jobNameEditText"), and follows its text when that changes.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      for (const char* kind : {"EditText", "Popup"}) {
        if (QWidget* named = panel.WidgetFor(Sibling(outlet, "StaticText", kind))) {
          label->setBuddy(named);
          if (auto* combo = qobject_cast<QComboBox*>(named)) NameComboBox(combo, label->text());
        }
      }
    }
  }
  for (const FieldPartner& namer : kRadioNamers) {
    auto* radio = qobject_cast<QAbstractButton*>(panel.WidgetFor(namer.partner));
    QWidget* field = panel.WidgetFor(namer.field);
    if (radio && field) field->setAccessibleName(radio->text());
  }
}

void ShowFocusPlainly(QToolButton* button) {
  // The frame is there, in the window's colour, when the button has no
  // focus, so that the picture does not move when it gets it.
  button->setStyleSheet(QStringLiteral(
      "QToolButton { border: 2px solid transparent; border-radius: 3px; padding: 0px; }"
      "QToolButton:focus { border-color: palette(highlight); }"));
}

bool CanTakeFocus(const QWidget* widget) {
  // Visible to its window: a dialog being built counts what it will show.
  return widget && widget->isEnabled() && widget->isVisibleTo(widget->window()) &&
         (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

namespace {

// Whether Tab stops at `widget`: a radio button of a group only when it is
// the group's chosen one.
bool IsStop(const QWidget* widget) {
  if (!CanTakeFocus(widget)) return false;
  const auto* radio = qobject_cast<const QRadioButton*>(widget);
  if (!radio || !radio->group() || !radio->group()->exclusive()) return true;
  return radio->isChecked() || !radio->group()->checkedButton();
}

}  // namespace

bool MoveFocus(const std::vector<QWidget*>& order, bool forward) {
  if (order.empty()) return false;
  // Where the focus is: the control that has it or holds the widget that
  // has it (the field inside a spin box).
  QWidget* focused = QApplication::focusWidget();
  size_t at = order.size();
  for (size_t i = 0; focused && i < order.size(); ++i) {
    if (order[i] == focused || order[i]->isAncestorOf(focused)) at = i;
  }
  size_t count = order.size();
  size_t start = at == count ? (forward ? count - 1 : 0) : at;
  for (size_t step = 1; step <= count; ++step) {
    size_t i = forward ? (start + step) % count : (start + count - step) % count;
    if (IsStop(order[i])) {
      order[i]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

bool FocusFirst(const std::vector<QWidget*>& order) {
  for (bool tabBar : {false, true}) {
    for (QWidget* widget : order) {
      if (!CanTakeFocus(widget) || (qobject_cast<QTabBar*>(widget) != nullptr) != tabBar) continue;
      widget->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return false;
}

}  // namespace pdedialog
