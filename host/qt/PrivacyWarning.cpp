#include "host/qt/PrivacyWarning.h"

#include <QMessageBox>

#include "host/qt/DialogText.h"
#include "host/qt/Question.h"
#include "print/JobPrivacy.h"

namespace pdedialog {
namespace {

// What the user can do, and where the administrator reads how.
QString WhatToDo() {
  return dialogText(print::kAskTheAdministrator) + QStringLiteral("\n") +
         dialogText("The administrator finds how in the section %1 of %2.")
             .arg(QStringLiteral("\"%1\"").arg(QString::fromUtf8(print::kJobPrivacySection)),
                  QString::fromUtf8(print::kInstalledReadme));
}

// The lines the administrator needs: which of the job's attributes others
// read, and the cupsd.conf lines that keep them private.
QString AdministratorsLines(const std::string& queue, const std::vector<std::string>& readable) {
  return dialogText("Other users can read these attributes of the job on %1: %2.")
             .arg(QString::fromStdString(queue),
                  QString::fromStdString(print::KeyNames(readable))) +
         QStringLiteral("\n\n") + dialogText("In each <Policy> of cupsd.conf:") +
         QStringLiteral("\n") + QString::fromStdString(print::JobPrivacyPolicyLines()) +
         dialogText("Outside the policies:") + QStringLiteral("\n") +
         QString::fromUtf8(print::kJobHistoryLine) + QStringLiteral("\n");
}

}  // namespace

bool PrivacyWarning::MaySend(QWidget* parent, const print::QueueJob& job) {
  if (!exposed_.AsksBefore(host::CurrentPrintServer(), job)) return true;
  return AskToGoOn(parent, dialogText(print::kCodesReadableByOthers),
                   dialogText("This print server showed an earlier job's codes to other users.") +
                       QStringLiteral("\n") + WhatToDo(),
                   dialogText("Print anyway"), dialogText("Cancel"), false);
}

std::optional<std::vector<std::string>> PrivacyWarning::Check(QWidget* parent,
                                                              const std::string& queue,
                                                              const print::QueueJob& job,
                                                              int jobId) {
  const std::string server = host::CurrentPrintServer();
  bool known = exposed_.Exposes(server);
  std::optional<std::vector<std::string>> readable =
      print::ReadableByOthers(jobId, print::SecretNames(job.options));
  // A hint that cannot be kept is asked about again by the next check.
  exposed_.NoteJob(server, job, readable);
  if (!readable || readable->empty() || known || !told_.insert(server).second) return readable;
  // The codes, where the job's keys carry them; else the details the job
  // carries, which Show Details names.
  const char* headline =
      job.carriesCodes ? print::kCodesReadableByOthers : print::kDetailsReadableByOthers;
  QMessageBox box(QMessageBox::Warning, dialogText("Print"), dialogText(headline), QMessageBox::Ok,
                  parent);
  box.setInformativeText(WhatToDo());
  box.setDetailedText(AdministratorsLines(queue, *readable));
  box.exec();
  return readable;
}

}  // namespace pdedialog
