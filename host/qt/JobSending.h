// How a job leaves an on-screen dialog for its queue: the job its settings
// make there, the user's word where the printer cannot keep the job waiting,
// the sending itself, and the privacy check after it.
#pragma once

#include <QString>

#include <functional>
#include <string>

#include "platform/printing/PrintSettings.h"
#include "print/CupsQueue.h"
#include "print/QueueJob.h"

class QWidget;

namespace pdedialog {

class PrivacyWarning;

// What went wrong with the printing system, in the user's words.
QString ProblemText(print::CupsFailure failure);

// The same for a request about a job that waits at the scheduler: a
// refusal there is the scheduler's (not the owner, printing already), not
// the printer's.
QString HeldJobProblemText(print::CupsFailure failure);

// Hands `job` to the scheduler, a new job or one that waits there; answers
// the identifier of the job that goes on to the printer, 0 with the reason
// in `error` when nothing went.
using JobSender = std::function<int(const print::QueueJob& job, print::CupsError* error)>;

struct SentJob {
  // The job that went on to the printer; 0 when none did.
  int jobId = 0;
  // Why none did; kNone when the user chose to go back to the dialog.
  print::CupsError error;
};

// Makes the job of `settings` for `queue`, asks the user, over `parent`,
// what to do where the printer would print at once a job meant to wait, and
// whether to send a job with a code to a print server known to show codes;
// sends it through `send`, and then checks which of its secrets other users
// can read (telling the user through `privacy`) and says how to release a
// job held on the print server.
SentJob SendFromDialog(QWidget* parent, const std::string& queue,
                       const platform::PrintSettings& settings, const JobSender& send,
                       PrivacyWarning* privacy);

}  // namespace pdedialog
