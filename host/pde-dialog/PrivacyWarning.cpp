/*
 * Warns the user when the current print server lets other users read a job's keys. MaySend runs
 * before sending and asks whether to go on when exposed_ calls for it. Check runs after sending:
 * it asks which keys of job jobId others can read, records the answer in exposed_, and may show a
 * warning, at most once per server, tracked in told_.
 */
#include "host/pde-dialog/PrivacyWarning.h"

#include <QMessageBox>

#include "host/common/JobPrivacy.h"
#include "host/pde-dialog/DialogText.h"
#include "host/pde-dialog/Question.h"

namespace pdedialog {
namespace {

// What the user can do, and where the administrator reads how.
QString WhatToDo() {
  return dialogText(host::kAskTheAdministrator) + QStringLiteral("\n") +
         dialogText("The administrator finds how in the section %1 of %2.")
             .arg(QStringLiteral("\"%1\"").arg(QString::fromUtf8(host::kJobPrivacySection)),
                  QString::fromUtf8(host::kInstalledReadme));
}

// The lines the administrator needs: which keys others read, and the
// cupsd.conf lines that keep them private.
QString AdministratorsLines(const std::string& queue, const std::vector<std::string>& readable) {
  // Detailed text of Check's box: the queue and its readable keys, then the lines for each
  // <Policy> block, then the job-history line that goes outside them.
  return dialogText("Other users can read these keys of the job on %1: %2.")
             .arg(QString::fromStdString(queue), QString::fromStdString(host::KeyNames(readable))) +
         QStringLiteral("\n\n") + dialogText("In each <Policy> of cupsd.conf:") +
         QStringLiteral("\n") + QString::fromStdString(host::JobPrivacyPolicyLines()) +
         dialogText("Outside the policies:") + QStringLiteral("\n") +
         QString::fromUtf8(host::kJobHistoryLine) + QStringLiteral("\n");
}

}  // namespace

bool PrivacyWarning::MaySend(QWidget* parent, const host::QueueJob& job) {
  if (!exposed_.AsksBefore(host::CurrentPrintServer(), job)) return true;
  return AskToGoOn(parent, dialogText(host::kCodesReadableByOthers),
                   dialogText("This print server showed an earlier job's codes to other users.") +
                       QStringLiteral("\n") + WhatToDo(),
                   dialogText("Print anyway"), dialogText("Cancel"), false);
}

std::vector<std::string> PrivacyWarning::Check(QWidget* parent, const std::string& queue,
                                               const host::QueueJob& job, int jobId) {
  const std::string server = host::CurrentPrintServer();
  // Read before NoteJob records this job, so known tells whether the server was already recorded
  // as exposing keys.
  bool known = exposed_.Exposes(server);
  std::optional<std::vector<std::string>> answer = host::KeysReadableByOthers(jobId);
  // A hint that cannot be kept is asked about again by the next check.
  exposed_.NoteJob(server, job, answer);
  // A check that cannot tell (nullopt) counts as no readable keys: no box is shown and an empty
  // list is returned.
  std::vector<std::string> readable = answer.value_or(std::vector<std::string>());
  // The box needs readable keys on a server not known before and not yet warned about;
  // told_.insert runs only when the first two hold, and it returns false for a server already in
  // the set.
  if (readable.empty() || known || !told_.insert(server).second) return readable;
  QMessageBox box(QMessageBox::Warning, dialogText("Print"),
                  dialogText(host::kCodesReadableByOthers), QMessageBox::Ok, parent);
  box.setInformativeText(WhatToDo());
  box.setDetailedText(AdministratorsLines(queue, readable));
  box.exec();
  return readable;
}

}  // namespace pdedialog
