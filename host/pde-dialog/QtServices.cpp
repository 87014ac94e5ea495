#include "host/pde-dialog/QtServices.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <cmath>

#include "host/pde-dialog/DialogText.h"

namespace pdedialog {

void TurnEvents(double seconds) {
  constexpr QEventLoop::ProcessEventsFlags kFlags = QEventLoop::ExcludeUserInputEvents;
  if (!(seconds > 0)) {
    QCoreApplication::processEvents(kFlags);
    return;
  }
  QEventLoop loop;
  // The slot by name: the overload taking a member function makes its slot
  // object in Qt's header, where the analyzer loses sight of Qt taking it.
  QTimer::singleShot(static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000)), &loop,
                     SLOT(quit()));
  loop.exec(kFlags);
}

void UseQtForServices(platform::StandardServices* services) {
  services->SetAlertHandler(
      [](const std::string& title, const std::string& message, const std::string& button) {
        QMessageBox box(QMessageBox::Information, QString::fromStdString(title),
                        QString::fromStdString(message), QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.addButton(button.empty() ? dialogText("OK") : QString::fromStdString(button),
                      QMessageBox::AcceptRole);
        box.exec();
      });
  services->SetHostEventHandler(TurnEvents);
}

}  // namespace pdedialog
