/*
 * Turns printing-system failures into user-facing text, and runs the steps that send a job from a
 * dialog: build the queue job from the settings, ask the user when a hold would not be kept, check
 * privacy, send, then report. Each early return leaves jobId at 0.
 */
#include "host/qt/JobSending.h"

#include "host/qt/DialogText.h"
#include "host/qt/KeptChoices.h"
#include "host/qt/PrivacyWarning.h"

namespace pdedialog {

// kNone falls through to an empty string, which callers treat as having nothing to say.
QString ProblemText(print::CupsFailure failure) {
  switch (failure) {
    case print::CupsFailure::kNone:
      break;
    case print::CupsFailure::kNoSuchQueue:
      return dialogText("The printing system has no such printer.");
    case print::CupsFailure::kUnreadableDocument:
      return dialogText("The document cannot be read.");
    case print::CupsFailure::kSchedulerError:
      return dialogText("The printing system does not answer.");
    case print::CupsFailure::kRefused:
      return dialogText("The printer did not take the job.");
  }
  return QString();
}

QString HeldJobProblemText(print::CupsFailure failure) {
  // Only a refusal is worded differently for held jobs; every other failure shares the general
  // text.
  if (failure == print::CupsFailure::kRefused) {
    return dialogText("The print server refused: the job is not yours, or is printing already.");
  }
  return ProblemText(failure);
}

SentJob SendFromDialog(QWidget* parent, const std::string& queue,
                       const platform::PrintSettings& settings, const JobSender& send,
                       PrivacyWarning* privacy) {
  SentJob sent;
  std::optional<print::QueueJob> asked = print::AskJobForQueue(queue, settings, &sent.error);
  if (!asked) return sent;
  print::QueueJob& job = *asked;
  HeldJobAnswer answer =
      job.holdNotKept ? AskAboutHeldJob(parent, job.notKept) : HeldJobAnswer::kPrintAnyway;
  // Cancelling here, or declining the privacy question, returns with no failure recorded, so the
  // caller shows nothing and leaves the dialog open.
  if (answer == HeldJobAnswer::kCancel || !privacy->MaySend(parent, job)) return sent;
  // The job is changed to hold at the scheduler before sending, so it waits there rather than at
  // the printer.
  if (answer == HeldJobAnswer::kHoldOnServer) print::HoldAtScheduler(&job);
  sent.jobId = send(job, &sent.error);
  // A failed send skips both the privacy check and the release instructions.
  if (sent.jobId == 0) return sent;
  privacy->Check(parent, queue, job, sent.jobId);
  if (answer == HeldJobAnswer::kHoldOnServer) {
    TellHeldOnServer(parent, print::ReleaseCommand(queue, sent.jobId));
  }
  return sent;
}

}  // namespace pdedialog
