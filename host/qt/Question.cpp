/*
 * Asks a yes-or-no question in a modal warning box.
 */
#include "host/qt/Question.h"

#include <QMessageBox>
#include <QPushButton>

#include "host/qt/DialogText.h"

namespace pdedialog {

bool AskToGoOn(QWidget* parent, const QString& problem, const QString& detail, const QString& goOn,
               const QString& stop, bool goOnByDefault) {
  QMessageBox box(QMessageBox::Warning, dialogText("Print"), problem, QMessageBox::NoButton,
                  parent);
  box.setInformativeText(detail);
  QPushButton* onward = box.addButton(goOn, QMessageBox::AcceptRole);
  QPushButton* back = box.addButton(stop, QMessageBox::RejectRole);
  box.setDefaultButton(goOnByDefault ? onward : back);
  box.setEscapeButton(back);
  box.exec();
  // Escape clicks back, so anything but a click on onward returns false.
  return box.clickedButton() == onward;
}

}  // namespace pdedialog
