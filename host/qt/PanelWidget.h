// A panel's view on screen: one Qt widget for each control of the view, at the
// control's frame, following the control through its observers and handing
// what the user does to the control.
#pragma once

#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/qt/PanelActions.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

class QKeyEvent;
class QLineEdit;

namespace pdedialog {

class PanelWidget : public QWidget {
 public:
  explicit PanelWidget(platform::ViewRef view, QWidget* parent = nullptr);
  ~PanelWidget() override;
  PanelWidget(const PanelWidget&) = delete;
  PanelWidget& operator=(const PanelWidget&) = delete;

  // The widget that shows `control`, a radio cell's own radio button
  // included; null for a control the view does not hold.
  QWidget* WidgetFor(const platform::Control* control) const;
  // The same by outlet name.
  QWidget* WidgetFor(const std::string& outlet) const;
  // The widgets that may take the keyboard focus, in the layout's order,
  // which is the order a person reads the panel in.
  std::vector<QWidget*> FocusOrder() const;
  // The panel's actions the user started; the dialog holds back what must
  // not happen in the middle of one.
  PanelActions& Actions() { return actions_; }

  // Empties the editors of the secure fields, and their undo history, which
  // Qt would keep until the widgets go; the fields keep their values.
  void ForgetSecureText();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Mirror {
    QWidget* widget = nullptr;
    std::function<void()> show;  // brings the widget up to the control's state
  };

  void Build(platform::Control* control);
  QWidget* ParentFor(const platform::Control* control) const;
  // Puts a widget at its control's frame inside the panel, whichever widget
  // holds it.
  void Place(QWidget* widget, platform::Rect frame);
  void PlacePageChildren();

  Mirror MirrorCheckBox(platform::Control* control, QWidget* parent);
  Mirror MirrorPushButton(platform::Control* control, QWidget* parent);
  Mirror MirrorLockButton(platform::Control* control, QWidget* parent);
  Mirror MirrorMatrix(platform::Control* control, QWidget* parent);
  Mirror MirrorPopUp(platform::Control* control, QWidget* parent);
  Mirror MirrorTextField(platform::Control* control, QWidget* parent);
  Mirror MirrorLabel(platform::Control* control, QWidget* parent);
  Mirror MirrorBox(platform::Control* control, QWidget* parent);
  Mirror MirrorTabView(platform::Control* control, QWidget* parent);
  Mirror MirrorProgress(platform::Control* control, QWidget* parent);

  // Shows the control's state on its widget; whatever the widgets signal
  // meanwhile is the model speaking, not the user.
  void Show(const platform::Control* control);
  // Hands one thing the user did to the model, then shows the control as the
  // model has it, in case the model did not take it as offered. The
  // keyboard focus stays where the user had it, wherever the panel's rules
  // moved the window's first responder meanwhile.
  void FromUser(const platform::Control* control, const std::function<void()>& change);
  void UserEdited(platform::TextField* field, QLineEdit* edit, const QString& text);
  void ShowFocus();
  // Enter in a field whose next step is a button of its own clicks that
  // button instead of reaching the dialog's Print. Answers whether it did.
  bool EnterTakesStep(QObject* watched, const QKeyEvent* key);

  // Keeps a connection to drop when the panel goes: the model's controls
  // outlive it.
  void Keep(QMetaObject::Connection connection) { connections_.push_back(connection); }

  platform::ViewRef view_;
  std::map<const platform::Control*, Mirror> mirrors_;
  std::map<const platform::Control*, QWidget*> cellButtons_;
  std::map<QObject*, platform::TextField*> fields_;
  // The selection of each field as it was before the user's latest edit.
  std::map<QObject*, platform::Range> selections_;
  // The pages of the view's tab view, and the widgets on them with their
  // frames in the panel.
  std::vector<QWidget*> pages_;
  std::vector<std::pair<QWidget*, platform::Rect>> pageChildren_;
  std::vector<QObject*> pageWatch_;
  std::vector<std::pair<platform::Control*, int>> observers_;
  int windowObserver_ = 0;
  std::vector<QMetaObject::Connection> connections_;
  int applying_ = 0;
  PanelActions actions_;
};

}  // namespace pdedialog
