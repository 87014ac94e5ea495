/*
 * Builds the text that tells the user which job-handling choices a printer keeps, asks what to do
 * with a job the printer would print at once instead of holding, and shows how to release a job
 * held on the print server.
 */
#include "host/qt/KeptChoices.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "host/qt/DialogText.h"

namespace pdedialog {

QString KeptChoicesLine(const std::optional<print::QueueKeeps>& keeps) {
  if (!keeps) return QString();
  // A driver that reads the keys keeps everything, so nothing is listed item by item.
  if (keeps->driverReadsKeys) return dialogText("This printer keeps every job-handling choice.");
  // Every printer shows the job under its name (job-name).
  QStringList kept = {dialogText("the job name")};
  // For example, a pass code of up to 4 digits plus an account id gives "This printer keeps: the
  // job name, pass codes of up to 4 digits, account numbers."
  if (keeps->longestPassCode > 0) {
    kept << (print::PassCodeIsDigits(*keeps) ? dialogText("pass codes of up to %1 digits")
                                            : dialogText("pass codes of up to %1 characters"))
                .arg(keeps->longestPassCode);
  }
  if (keeps->accountId) kept << dialogText("account numbers");
  if (keeps->accountingUserId) kept << dialogText("user numbers and login names");
  return dialogText("This printer keeps: %1.").arg(kept.join(dialogText(", ")));
}

HeldJobAnswer AskAboutHeldJob(QWidget* parent, const std::vector<print::NotKept>& notKept) {
  QStringList named;
  // Each entry reads as the choice followed by its reason in parentheses, and entries are joined
  // with semicolons.
  for (const print::NotKept& item : notKept)
    named << dialogText(item.choice.c_str()) + QStringLiteral(" (") +
                 DialogTextWithNumber(item.why) + QStringLiteral(")");
  QMessageBox box(QMessageBox::Warning, dialogText("Print"),
                  dialogText("The printer would print this job at once instead of holding it."),
                  QMessageBox::NoButton, parent);
  box.setInformativeText(dialogText("Not kept: %1").arg(named.join(QStringLiteral("; "))));
  QPushButton* hold =
      box.addButton(dialogText("Hold on the print server"), QMessageBox::AcceptRole);
  QPushButton* anyway = box.addButton(dialogText("Print anyway"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(dialogText("Cancel"), QMessageBox::RejectRole);
  // Enter holds the job, and Escape or closing the box cancels. Any click other than hold or
  // anyway ends as kCancel.
  box.setDefaultButton(hold);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == hold) return HeldJobAnswer::kHoldOnServer;
  if (box.clickedButton() == anyway) return HeldJobAnswer::kPrintAnyway;
  return HeldJobAnswer::kCancel;
}

void TellHeldOnServer(QWidget* parent, const std::string& releaseCommand) {
  QMessageBox box(QMessageBox::Information, dialogText("Print"),
                  dialogText("The job is held on the print server."), QMessageBox::Ok, parent);
  box.setInformativeText(
      dialogText("Release it with: %1").arg(QString::fromStdString(releaseCommand)));
  box.exec();
}

}  // namespace pdedialog
