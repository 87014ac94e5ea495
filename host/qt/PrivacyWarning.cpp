/*
 * Warns the user when the scheduler reports that other users can read some of a job's secrets, and
 * hands that report back unchanged whether or not a box was shown.
 */
#include "host/qt/PrivacyWarning.h"

#include <QMessageBox>

#include "host/qt/DialogText.h"
#include "print/JobPrivacy.h"

namespace pdedialog {

std::optional<std::vector<std::string>> PrivacyWarning::Check(
    QWidget* parent, const std::string& queue, int jobId, const std::vector<std::string>& names) {
  std::optional<std::vector<std::string>> readable = print::ReadableByOthers(jobId, names);
  // Short-circuiting means a queue goes into warned_ only when there is something to warn about,
  // so an unknown or empty answer leaves its warning for a later job.
  if (!readable || readable->empty() || !warned_.insert(queue).second) return readable;
  std::string detail = print::ReadableByOthersWarning(queue, *readable) +
                       ".\n\nThe administrator keeps them private with these lines in each "
                       "<Policy> of cupsd.conf:\n" +
                       print::JobPrivacyPolicyLines() + "and, outside the policies:\n" +
                       print::kJobHistoryLine + "\n";
  QMessageBox box(QMessageBox::Warning, dialogText("Print"),
                  dialogText("Other users can read this job's codes."), QMessageBox::Ok, parent);
  box.setInformativeText(QString::fromStdString(detail));
  box.exec();
  return readable;
}

}  // namespace pdedialog
