/*
 * Shows a warning box with "Try again" beside OK and reports whether "Try again" was the button
 * clicked.
 */
#include "host/pde-dialog/SchedulerRetry.h"

#include <QMessageBox>
#include <QPushButton>

#include "host/pde-dialog/DialogText.h"

namespace pdedialog {

bool AskToTryAgain(QWidget* parent, const QString& problem, const QString& detail) {
  QMessageBox box(QMessageBox::Warning, dialogText("Print"), problem, QMessageBox::NoButton,
                  parent);
  box.setInformativeText(detail);
  QPushButton* again = box.addButton(dialogText("Try again"), QMessageBox::AcceptRole);
  QPushButton* ok = box.addButton(dialogText("OK"), QMessageBox::RejectRole);
  box.setDefaultButton(again);
  box.setEscapeButton(ok);
  box.exec();
  // Escape triggers OK, the escape button, so closing the box this way counts as not trying again.
  return box.clickedButton() == again;
}

}  // namespace pdedialog
