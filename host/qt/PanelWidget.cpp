/*
 * Mirrors a platform view's controls as Qt widgets and keeps both sides in step. Each control gets
 * a Mirror: its widget plus a show function that copies the control's state into it. The function
 * runs at build time and again whenever the control reports a change, always under Applying, whose
 * count makes widget signals raised by that display be ignored. User input goes through FromUser,
 * which runs the control's change and action inside PanelActions, then puts the keyboard focus
 * back or moves it. Controls on tab pages are parented to the pages of the first tab view and
 * placed from panel-relative frames whenever those pages move.
 */
#include "host/qt/PanelWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <tuple>

#include "host/qt/BusyIndicator.h"
#include "host/qt/ControlAccess.h"
#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"

namespace pdedialog {
namespace {

// Counts itself in while the panel shows the model's state.
class Applying {
 public:
  // The counter nests, so applying_ stays non-zero until the outermost display ends.
  explicit Applying(int* depth) : depth_(depth) { ++*depth_; }
  ~Applying() { --*depth_; }
  Applying(const Applying&) = delete;
  Applying& operator=(const Applying&) = delete;

 private:
  int* depth_;
};

QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}

QRect ToQt(platform::Rect frame) {
  // Each coordinate is rounded on its own; for example x 10.6 and width 20.4 become 11 and 20.
  return QRect(qRound(frame.x), qRound(frame.y), qRound(frame.width), qRound(frame.height));
}

// Enabled and hidden, which every control has.
void ShowCommon(const platform::Control& control, QWidget* widget) {
  widget->setEnabled(control.IsEnabled());
  widget->setHidden(control.IsHidden());
}

// Black is the palette's active text colour, grey its disabled one.
void ShowTextColor(QWidget* widget, QPalette::ColorRole role, platform::TextColor color) {
  // Grey takes the disabled colour but writes it into the Active and Inactive groups, so an
  // enabled widget shows grey text while its own Disabled colour stays untouched.
  QPalette::ColorGroup group =
      color == platform::TextColor::kGrey ? QPalette::Disabled : QPalette::Active;
  QColor shown = QApplication::palette(widget).color(group, role);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Active, role, shown);
  palette.setColor(QPalette::Inactive, role, shown);
  widget->setPalette(palette);
}

// The picture of an image; none for an image without a file.
QIcon IconFor(const platform::ImageRef& image) {
  return image && !image->GetPath().empty() ? QIcon(ToQt(image->GetPath())) : QIcon();
}

// The image for the lock's state. A panel that has not given its lock
// buttons images still shows the platform's padlocks.
QIcon LockIcon(const platform::Button& button) {
  // Any non-zero state counts as locked, and a locked button uses the alternate image.
  bool locked = button.GetState() != 0;
  QIcon icon = IconFor(locked ? button.GetAlternateImage() : button.GetImage());
  if (icon.isNull()) {
    icon = IconFor(platform::Image::ForFileType(platform::FourCharCode(locked ? "lock" : "ulck")));
  }
  return icon;
}

// A secure field hides its text behind the platform's bullets; in password
// echo mode Qt also keeps the text from the clipboard and from drags.
void ShowSecure(QLineEdit* edit, bool secure) {
  QLineEdit::EchoMode mode = secure ? QLineEdit::Password : QLineEdit::Normal;
  // Returning early when the mode is unchanged avoids resetting the style sheet on every show.
  if (edit->echoMode() == mode) return;
  edit->setEchoMode(mode);
  edit->setStyleSheet(secure ? QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                                   .arg(QString::fromUtf8(platform::kBullet).front().unicode())
                             : QString());
}

// The field's selection in UTF-16 code units, as the model counts it.
platform::Range SelectionOf(const QLineEdit* edit) {
  // With no selection, the caret position is reported as an empty range.
  if (edit->hasSelectedText()) return {edit->selectionStart(), edit->selectionLength()};
  return {edit->cursorPosition(), 0};
}

// Selects `range` of the field's text, or puts the caret there.
void Select(QLineEdit* edit, platform::Range range) {
  if (range.length > 0) {
    edit->setSelection(static_cast<int>(range.location), static_cast<int>(range.length));
  } else {
    edit->setCursorPosition(static_cast<int>(range.location));
  }
}

}  // namespace

PanelWidget::PanelWidget(platform::ViewRef view, QWidget* parent)
    : QWidget(parent), view_(std::move(view)) {
  // A null view leaves an empty widget with no controls, observers or focus order.
  if (!view_) return;
  QRect frame = ToQt(view_->GetFrame());
  setFixedSize(frame.size());
  // Controls are built in the view's order. A control can land on a tab page only if its tab view
  // was built before it, because ParentFor falls back to the panel when the page does not exist
  // yet.
  for (platform::Control* control : view_->GetControls())
    Build(control);
  // The window observer refocuses when the window changes, such as when a new first responder is
  // made.
  windowObserver_ = view_->GetWindow().AddObserver([this](const platform::Window&) {
    Applying applying(&applying_);
    ShowFocus();
  });
  // Page children are placed once everything is built. The event filter places them again whenever
  // the tab widget lays its pages out.
  PlacePageChildren();
  NameControls(*this, *view_);
  Applying applying(&applying_);
  ShowFocus();
}

PanelWidget::~PanelWidget() {
  // Connections and observers are dropped first, so neither a child widget's signal nor a
  // control's change reaches this object while its members go away.
  for (const auto& connection : connections_)
    QObject::disconnect(connection);
  for (const auto& [control, token] : observers_)
    control->RemoveObserver(token);
  if (view_) view_->GetWindow().RemoveObserver(windowObserver_);
  for (QObject* watched : pageWatch_)
    watched->removeEventFilter(this);
  for (const auto& [edit, field] : fields_)
    edit->removeEventFilter(this);
}

void PanelWidget::ForgetSecureText() {
  // Only the Qt editors are emptied, and Applying keeps that from reading as the user's edit; the
  // fields' own values are left as they are.
  Applying applying(&applying_);
  for (const auto& [editor, field] : fields_) {
    if (field->IsSecure()) static_cast<QLineEdit*>(editor)->setText(QString());
  }
}

QWidget* PanelWidget::WidgetFor(const platform::Control* control) const {
  // A matrix's cells have no mirror of their own, so they are found among the radio buttons that
  // the matrix's show function made.
  auto found = mirrors_.find(control);
  if (found != mirrors_.end()) return found->second.widget;
  auto cell = cellButtons_.find(control);
  return cell == cellButtons_.end() ? nullptr : cell->second;
}

QWidget* PanelWidget::WidgetFor(const std::string& outlet) const {
  // An empty outlet never matches, so controls without one cannot be found by name.
  if (outlet.empty()) return nullptr;
  for (const auto& [control, mirror] : mirrors_) {
    if (control->GetOutlet() == outlet) return mirror.widget;
  }
  for (const auto& [cell, button] : cellButtons_) {
    if (cell->GetOutlet() == outlet) return button;
  }
  return nullptr;
}

// The order follows the view's list of controls, not their positions. Labels (untagged text
// fields), matrices, boxes and progress indicators take no focus stop, and each cell stands for
// its radio button. Nulls are removed afterwards, for example a cell whose radio button does not
// exist.
std::vector<QWidget*> PanelWidget::FocusOrder() const {
  using platform::ControlKind;
  std::vector<QWidget*> order;
  if (!view_) return order;
  for (const platform::Control* control : view_->GetControls()) {
    QWidget* widget = WidgetFor(control);
    switch (control->GetKind()) {
      case ControlKind::kTabView:
        order.push_back(static_cast<QTabWidget*>(widget)->tabBar());
        break;
      case ControlKind::kCheckBox:
      case ControlKind::kPushButton:
      case ControlKind::kLockButton:
      case ControlKind::kPopUpButton:
      case ControlKind::kCell:
        order.push_back(widget);
        break;
      case ControlKind::kTextField:
        if (control->GetTag() != 0) order.push_back(widget);
        break;
      case ControlKind::kMatrix:
      case ControlKind::kBox:
      case ControlKind::kProgressIndicator:
        break;
    }
  }
  order.erase(std::remove(order.begin(), order.end(), nullptr), order.end());
  return order;
}

void PanelWidget::Build(platform::Control* control) {
  using platform::ControlKind;
  QWidget* parent = ParentFor(control);
  Mirror mirror;
  switch (control->GetKind()) {
    case ControlKind::kCheckBox:
      mirror = MirrorCheckBox(control, parent);
      break;
    case ControlKind::kPushButton:
      mirror = MirrorPushButton(control, parent);
      break;
    case ControlKind::kLockButton:
      mirror = MirrorLockButton(control, parent);
      break;
    case ControlKind::kMatrix:
      mirror = MirrorMatrix(control, parent);
      break;
    case ControlKind::kPopUpButton:
      mirror = MirrorPopUp(control, parent);
      break;
    case ControlKind::kTextField:
      mirror =
          control->GetTag() != 0 ? MirrorTextField(control, parent) : MirrorLabel(control, parent);
      break;
    case ControlKind::kBox:
      mirror = MirrorBox(control, parent);
      break;
    case ControlKind::kTabView:
      mirror = MirrorTabView(control, parent);
      break;
    case ControlKind::kProgressIndicator:
      mirror = MirrorProgress(control, parent);
      break;
    case ControlKind::kCell:
      // A cell is shown by its radio group.
      return;
  }
  // A control on a page waits in pageChildren_, because the page's place in the panel is known
  // only after the tab widget lays out.
  if (parent == this) {
    Place(mirror.widget, control->GetFrame());
  } else {
    pageChildren_.emplace_back(mirror.widget, control->GetFrame());
  }
  mirrors_[control] = std::move(mirror);
  // Every change the control reports runs its show function again; the immediate Show displays its
  // starting state.
  observers_.emplace_back(
      control, control->AddObserver([this, control](const platform::Control&) { Show(control); }));
  Show(control);
}

QWidget* PanelWidget::ParentFor(const platform::Control* control) const {
  int page = control->GetTabPage();
  // A page number out of range, such as -1 or 3 with two pages, puts the control on the panel
  // itself.
  if (page >= 0 && page < static_cast<int>(pages_.size())) return pages_[static_cast<size_t>(page)];
  return const_cast<PanelWidget*>(this);
}

void PanelWidget::Place(QWidget* widget, platform::Rect frame) {
  QWidget* holder = widget->parentWidget();
  // Frames count from the panel's corner. For example, a page at (5,30) in the panel turns a frame
  // at (20,50) into a geometry at (15,20).
  QPoint origin = holder == this ? QPoint() : holder->mapTo(this, QPoint());
  widget->setGeometry(ToQt(frame).translated(-origin));
}

void PanelWidget::PlacePageChildren() {
  for (const auto& [widget, frame] : pageChildren_)
    Place(widget, frame);
}

bool PanelWidget::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
      // Frames count from the panel's corner; a page sits wherever its tab
      // widget lays it out.
      if (std::find(pageWatch_.begin(), pageWatch_.end(), watched) != pageWatch_.end()) {
        PlacePageChildren();
      }
      break;
    case QEvent::KeyPress:
      if (EnterTakesStep(watched, static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::FocusIn: {
      // Clicking or tabbing into a field makes it the window's first
      // responder, as the person who types there expects.
      auto found = fields_.find(watched);
      // A focus change made while showing the model does not move the first responder, so only the
      // user's clicking or tabbing makes a field the first responder.
      if (found != fields_.end() && !applying_) {
        platform::Window* window = found->second->GetWindow();
        if (window && window->GetFirstResponder() != found->second) {
          window->MakeFirstResponder(found->second);
        }
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

bool PanelWidget::EnterTakesStep(QObject* watched, const QKeyEvent* key) {
  // Returning false lets the key go on, to the dialog's default Print, whenever the field has no
  // Enter button or the key is not Enter.
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  auto found = fields_.find(watched);
  if (found == fields_.end()) return false;
  platform::TextField* field = found->second;
  auto* button = qobject_cast<QAbstractButton*>(WidgetFor(EnterButtonOf(field->GetOutlet())));
  if (!button) return false;
  // Enter ends the edit, as it would before the dialog's Print.
  FromUser(field, [&] { field->SendAction(); });
  // The key is consumed even when the button is disabled; the field's action has still run.
  if (button->isEnabled()) button->click();
  return true;
}

void PanelWidget::Show(const platform::Control* control) {
  auto found = mirrors_.find(control);
  if (found == mirrors_.end()) return;
  Applying applying(&applying_);
  found->second.show();
}

void PanelWidget::FromUser(const platform::Control* control, const std::function<void()>& change) {
  // Signals raised while the model's state is being shown are echoes, not the user's input.
  if (applying_) return;
  // QPointer turns null if the action deletes the widget that had the focus.
  QPointer<QWidget> operated = window()->focusWidget();
  // Running inside actions_ makes ShowFocus wait and makes a dialog's close wait until the change
  // and its action have returned.
  actions_.Run([&] {
    change();
    Show(control);
    if (CanTakeFocus(operated)) {
      operated->setFocus(Qt::OtherFocusReason);
    } else {
      // The action took the control away (disabled or hid it): the panel's
      // first responder, or else the next control, takes the keyboard.
      ShowFocus();
      // When ShowFocus left no focus at all in the window, the keyboard moves to the next control.
      if (operated && !window()->focusWidget()) focusNextChild();
    }
  });
}

void PanelWidget::ShowFocus() {
  // During the user's action the focus stays with the user; and a control
  // outside the panel keeps it, such as the list of printers being chosen
  // from.
  if (actions_.Running()) return;
  QWidget* focused = window()->focusWidget();
  // A focused widget outside the panel keeps the focus.
  if (focused && focused != this && !isAncestorOf(focused)) return;
  const platform::Control* responder = view_->GetWindow().GetFirstResponder();
  auto found = mirrors_.find(responder);
  if (responder && found != mirrors_.end()) {
    found->second.widget->setFocus(Qt::OtherFocusReason);
    return;
  }
  // No first responder is the window's own keyboard focus: the focus stays
  // in the panel, on the next control when its own can no longer hold it.
  if (focused && focused != this && !CanTakeFocus(focused)) focusNextChild();
}

PanelWidget::Mirror PanelWidget::MirrorCheckBox(platform::Control* control, QWidget* parent) {
  auto* button = static_cast<platform::Button*>(control);
  auto* box = new QCheckBox(parent);
  // Clicking a box leaves the keyboard focus in the field being typed in.
  box->setFocusPolicy(Qt::TabFocus);
  Keep(connect(box, &QCheckBox::clicked, this, [this, button](bool checked) {
    FromUser(button, [&] {
      // The new state is set before the action runs, so the action sees it.
      button->SetState(checked ? 1 : 0);
      button->SendAction();
    });
  }));
  return {box, [button, box] {
            box->setText(ToQt(button->GetTitle()));
            box->setChecked(button->GetState() != 0);
            ShowCommon(*button, box);
          }};
}

PanelWidget::Mirror PanelWidget::MirrorPushButton(platform::Control* control, QWidget* parent) {
  auto* button = static_cast<platform::Button*>(control);
  auto* push = new QPushButton(parent);
  push->setFocusPolicy(Qt::TabFocus);
  // Enter belongs to the dialog's Print, not to the panel's buttons.
  push->setAutoDefault(false);
  Keep(connect(push, &QPushButton::clicked, this,
               [this, button] { FromUser(button, [&] { button->SendAction(); }); }));
  return {push, [button, push] {
            push->setText(ToQt(button->GetTitle()));
            ShowCommon(*button, push);
          }};
}

PanelWidget::Mirror PanelWidget::MirrorLockButton(platform::Control* control, QWidget* parent) {
  auto* button = static_cast<platform::Button*>(control);
  auto* lock = new QToolButton(parent);
  lock->setCheckable(true);
  lock->setAutoRaise(true);
  lock->setFocusPolicy(Qt::TabFocus);
  // The icon fills the control's frame.
  lock->setIconSize(ToQt(control->GetFrame()).size());
  ShowFocusPlainly(lock);
  Keep(connect(lock, &QToolButton::clicked, this, [this, button](bool checked) {
    FromUser(button, [&] {
      button->SetState(checked ? 1 : 0);
      button->SendAction();
    });
  }));
  return {lock, [button, lock] {
            lock->setChecked(button->GetState() != 0);
            lock->setIcon(LockIcon(*button));
            ShowCommon(*button, lock);
          }};
}

PanelWidget::Mirror PanelWidget::MirrorMatrix(platform::Control* control, QWidget* parent) {
  auto* matrix = static_cast<platform::Matrix*>(control);
  auto* box = new QWidget(parent);
  auto* group = new QButtonGroup(box);
  // Each radio button's id is its row, so idClicked hands the row straight to SelectCellAtRow.
  Keep(connect(group, &QButtonGroup::idClicked, this, [this, matrix](int row) {
    FromUser(matrix, [&] {
      matrix->SelectCellAtRow(row);
      matrix->SendAction();
    });
  }));
  return {box, [this, matrix, box, group] {
            int rows = matrix->GetNumberOfRows();
            // Radio buttons are only added, for rows beyond those already made, and each is
            // recorded against its cell so WidgetFor and FocusOrder can find it.
            for (int row = static_cast<int>(group->buttons().size()); row < rows; ++row) {
              auto* radio = new QRadioButton(box);
              radio->setFocusPolicy(Qt::TabFocus);
              group->addButton(radio, row);
              cellButtons_[matrix->GetCellAtRow(row)] = radio;
              radio->setHidden(false);
            }
            // The group's rows share its frame, one above the other.
            QRect frame = ToQt(matrix->GetFrame());
            for (int row = 0; row < rows; ++row) {
              QAbstractButton* radio = group->button(row);
              // Integer division spreads any remainder across the rows: a height of 50 over 3 rows
              // gives the spans 0–16, 16–33 and 33–50, which cover the frame exactly.
              int top = rows ? frame.height() * row / rows : 0;
              int bottom = rows ? frame.height() * (row + 1) / rows : 0;
              radio->setGeometry(0, top, frame.width(), bottom - top);
              radio->setText(ToQt(matrix->GetCellAtRow(row)->GetTitle()));
              radio->setChecked(row == matrix->GetSelectedRow());
            }
            ShowCommon(*matrix, box);
          }};
}

PanelWidget::Mirror PanelWidget::MirrorPopUp(platform::Control* control, QWidget* parent) {
  auto* popup = static_cast<platform::PopUpButton*>(control);
  QComboBox* combo = NewNamedComboBox(parent);
  combo->setFocusPolicy(Qt::TabFocus);
  Keep(connect(combo, &QComboBox::activated, this, [this, popup](int index) {
    FromUser(popup, [&] {
      popup->SelectItemAtIndex(index);
      popup->SendAction();
    });
  }));
  // The menu as last shown: title, image file and separator of each item.
  using Item = std::tuple<std::string, std::string, bool>;
  // The cache lives in the show function itself, so a show that finds the menu unchanged skips
  // clearing and refilling the combo box.
  auto shown = std::make_shared<std::vector<Item>>();
  return {combo, [popup, combo, shown] {
            const platform::Menu& menu = popup->GetMenu();
            std::vector<Item> items;
            for (int i = 0; i < menu.GetNumberOfItems(); ++i) {
              const platform::MenuItem* item = menu.GetItemAtIndex(i);
              const platform::ImageRef& image = item->GetImage();
              items.emplace_back(item->GetTitle(), image ? image->GetPath() : std::string(),
                                 item->IsSeparatorItem());
            }
            if (items != *shown) {
              combo->clear();
              for (int i = 0; i < menu.GetNumberOfItems(); ++i) {
                const platform::MenuItem* item = menu.GetItemAtIndex(i);
                if (item->IsSeparatorItem()) {
                  // Separators are inserted at the menu's own index, so combo indexes match menu
                  // indexes and activated(index) maps straight onto SelectItemAtIndex.
                  combo->insertSeparator(i);
                } else {
                  combo->addItem(IconFor(item->GetImage()), ToQt(item->GetTitle()));
                }
              }
              *shown = std::move(items);
            }
            combo->setCurrentIndex(popup->GetIndexOfSelectedItem());
            ShowCommon(*popup, combo);
          }};
}

PanelWidget::Mirror PanelWidget::MirrorTextField(platform::Control* control, QWidget* parent) {
  auto* field = static_cast<platform::TextField*>(control);
  auto* edit = new QLineEdit(parent);
  // The map lets the event filter and UserEdited find the field behind an editor; the remembered
  // selection starts as an empty range.
  fields_[edit] = field;
  selections_[edit] = platform::Range{};
  edit->installEventFilter(this);
  Keep(connect(edit, &QLineEdit::textEdited, this,
               [this, field, edit](const QString& text) { UserEdited(field, edit, text); }));
  // The selection an edit replaces: the signals that tell of it come after
  // the edit's own.
  auto remember = [this, edit] { selections_[edit] = SelectionOf(edit); };
  Keep(connect(edit, &QLineEdit::cursorPositionChanged, this, remember));
  Keep(connect(edit, &QLineEdit::selectionChanged, this, remember));
  Keep(connect(edit, &QLineEdit::editingFinished, this,
               [this, field] { FromUser(field, [&] { field->SendAction(); }); }));
  return {edit, [field, edit] {
            ShowSecure(edit, field->IsSecure());
            QString text = ToQt(field->GetStringValue());
            // Text is replaced only when it differs, which keeps the caret as it was. The caret is
            // then clamped: a caret at 8 in text that is now 5 long moves to 5.
            if (edit->text() != text) {
              int cursor = edit->cursorPosition();
              edit->setText(text);
              edit->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
            }
            edit->setReadOnly(!field->IsEditable());
            // A field that cannot be selected takes no focus and loses any selection.
            edit->setFocusPolicy(field->IsSelectable() ? Qt::StrongFocus : Qt::NoFocus);
            if (!field->IsSelectable()) edit->deselect();
            ShowTextColor(edit, QPalette::Text, field->GetTextColor());
            ShowCommon(*field, edit);
          }};
}

void PanelWidget::UserEdited(platform::TextField* field, QLineEdit* edit, const QString& text) {
  if (applying_) return;
  // before is the selection the edit replaced, saved by the signals that follow each edit;
  // SelectionOf now gives the selection after it.
  platform::Range before = selections_[edit];
  if (!field->UserEdit(text.toStdString(), SelectionOf(edit), before)) {
    // The field's filter refused the edit: the field shows what it had,
    // selected as it was.
    Applying applying(&applying_);
    edit->setText(ToQt(field->GetStringValue()));
    Select(edit, before);
  }
  // Showing again picks up whatever the field made of the edit, such as text it reformatted, and
  // then the resulting selection is remembered for the next edit.
  Show(field);
  selections_[edit] = SelectionOf(edit);
}

PanelWidget::Mirror PanelWidget::MirrorLabel(platform::Control* control, QWidget* parent) {
  auto* field = static_cast<platform::TextField*>(control);
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  return {label, [field, label] {
            label->setText(ToQt(field->GetStringValue()));
            ShowTextColor(label, QPalette::WindowText, field->GetTextColor());
            ShowCommon(*field, label);
          }};
}

PanelWidget::Mirror PanelWidget::MirrorBox(platform::Control* control, QWidget* parent) {
  auto* box = static_cast<platform::Box*>(control);
  auto* group = new QGroupBox(parent);
  return {group, [box, group] {
            group->setTitle(ToQt(box->GetTitle()));
            ShowCommon(*box, group);
          }};
}

PanelWidget::Mirror PanelWidget::MirrorTabView(platform::Control* control, QWidget* parent) {
  auto* tabs = static_cast<platform::TabView*>(control);
  auto* widget = new QTabWidget(parent);
  // The focus rests on the tabs themselves, never on the widget around them
  // (whose policy Qt hands on to the tabs).
  widget->setFocusPolicy(Qt::NoFocus);
  widget->tabBar()->setFocusPolicy(Qt::TabFocus);
  // Controls name their page by number alone: they sit on the pages of the
  // first tab view.
  bool holdsPages = pageWatch_.empty();
  if (holdsPages) {
    widget->installEventFilter(this);
    pageWatch_.push_back(widget);
  }
  Keep(connect(widget, &QTabWidget::currentChanged, this, [this, tabs](int index) {
    FromUser(tabs, [&] {
      tabs->SelectTabViewItemAtIndex(index);
      tabs->SendAction();
    });
  }));
  return {widget, [this, tabs, widget, holdsPages] {
            // Pages are only added, for tabs beyond those already made. For the holding view, each
            // new page and the container addTab put it in are watched once, so moving them
            // re-places the page children.
            for (int i = widget->count(); i < tabs->GetNumberOfTabViewItems(); ++i) {
              auto* page = new QWidget;
              widget->addTab(page, QString());
              if (!holdsPages) continue;
              pages_.push_back(page);
              for (QObject* watched : {static_cast<QObject*>(page), page->parent()}) {
                if (std::find(pageWatch_.begin(), pageWatch_.end(), watched) != pageWatch_.end())
                  continue;
                watched->installEventFilter(this);
                pageWatch_.push_back(watched);
              }
            }
            for (int i = 0; i < tabs->GetNumberOfTabViewItems(); ++i)
              widget->setTabText(i, ToQt(tabs->GetLabelAtIndex(i)));
            // The currentChanged this may emit arrives while Applying is active, so FromUser
            // ignores it.
            widget->setCurrentIndex(tabs->GetIndexOfSelectedItem());
            ShowCommon(*tabs, widget);
          }};
}

PanelWidget::Mirror PanelWidget::MirrorProgress(platform::Control* control, QWidget* parent) {
  auto* indicator = static_cast<platform::ProgressIndicator*>(control);
  auto* busy = new BusyIndicator(parent);
  return {busy, [indicator, busy] {
            // The indicator runs while the control reports that it is animating.
            busy->SetRunning(indicator->IsAnimating());
            ShowCommon(*indicator, busy);
          }};
}

}  // namespace pdedialog
