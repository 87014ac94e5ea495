#include "host/qt/QtServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <cmath>

#include "host/qt/DialogText.h"

namespace pdedialog {
namespace {

// Lets through, of the user's input, only what leaves a dialog.
class WaysOutOnly : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A window hands its input on to the widget it is for; that widget
    // decides.
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        return !IsWayOut(watched);
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Shortcut:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
      case QEvent::TabletMove:
        return true;
      default:
        return false;
    }
  }

 private:
  static bool IsWayOut(QObject* watched) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    auto* box = button ? qobject_cast<QDialogButtonBox*>(button->parentWidget()) : nullptr;
    return box && box->buttonRole(button) == QDialogButtonBox::RejectRole;
  }
};

}  // namespace

void TurnEvents(double seconds) {
  WaysOutOnly filter;
  QCoreApplication::instance()->installEventFilter(&filter);
  if (!(seconds > 0)) {
    QCoreApplication::processEvents();
  } else {
    QEventLoop loop;
    // The slot by name: the overload taking a member function makes its
    // slot object in Qt's header, where the analyzer loses sight of Qt
    // taking it.
    QTimer::singleShot(static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000)), &loop,
                       SLOT(quit()));
    loop.exec();
  }
  QCoreApplication::instance()->removeEventFilter(&filter);
}

void UseQtForServices(platform::StandardServices* services) {
  services->SetAlertHandler([](const std::string& title, const std::string& message,
                               const std::string& informativeText, const std::string& button) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title),
                    QString::fromStdString(message), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setInformativeText(QString::fromStdString(informativeText));
    box.addButton(button.empty() ? dialogText("OK") : QString::fromStdString(button),
                  QMessageBox::AcceptRole);
    box.exec();
  });
  services->SetHostEventHandler(TurnEvents);
}

}  // namespace pdedialog
