// A printer's queue at the CUPS scheduler that libcups is configured for
// (CUPS_SERVER, cupsSetServer, client.conf): finding it, opening its PPD and
// sending it a job with the print settings as the job's options.
#pragma once

#include <cups/ppd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/printing/PrintSettings.h"
#include "print/CupsHandles.h"

namespace print {

// What went wrong with a request to the scheduler.
enum class CupsFailure {
  kNone,
  // The queue name given names no queue: the command line is wrong.
  kNoSuchQueue,
  // The document to print cannot be read: the command line is wrong.
  kUnreadableDocument,
  // No scheduler answers, or it answers with an error: the environment
  // failed, and the same command may work later.
  kSchedulerError,
  // The scheduler would not take the job or its document.
  kRefused,
};

struct CupsError {
  CupsFailure failure = CupsFailure::kNone;
  std::string message;
};

// A host's exit status for a failure: 2 where the command line is at fault,
// 1 where the scheduler is.
int ExitStatusFor(CupsFailure failure);

// Tells in `error` what went wrong.
void Fail(CupsError* error, CupsFailure failure, std::string message);

// Whether the scheduler's answer `status` is an error rather than a success.
bool Failed(ipp_status_t status);

// The queue a printer's or class's URI names: its last path segment.
std::string QueueOfURI(const char* uri);

struct CupsQueue {
  std::string name;  // as the scheduler spells it
  std::optional<std::string> deviceURI;
  bool isDefault = false;  // the scheduler's default destination
};

// A connection to the scheduler libcups is configured for; null with the
// reason in `error` (kSchedulerError) when it cannot be reached.
CupsConnection ConnectToScheduler(CupsError* error);

// The scheduler as messages name it: host and port, or a local socket.
std::string SchedulerName();

// Every queue the scheduler lists, in its order. Empty with the reason in
// `error` when there is none to choose: kNoSuchQueue when the scheduler has
// no queue, kSchedulerError when it cannot be asked.
std::vector<CupsQueue> ListCupsQueues(CupsError* error);

// The queue `name`, or nothing with the reason in `error`.
std::optional<CupsQueue> FindCupsQueue(const std::string& name, CupsError* error);

// The queue's PPD, opened and its defaults marked, the downloaded copy
// already removed. Null without an error when the queue has no PPD (a raw
// queue); null with an error when it cannot be had.
ppd_file_t* OpenCupsQueuePPD(const std::string& queue, CupsError* error);

// The document's name as the scheduler shows it: the file's name.
std::string DocumentName(const std::string& path);

// A job's options, by name, in the order they are sent.
using JobOptions = std::vector<std::pair<std::string, std::string>>;

// Sends the file at `path` to the queue as one job named `title`, with
// `options`, and answers the job's identifier. A job whose document does not
// reach the scheduler whole is cancelled, so that the scheduler holds either
// the whole job or none of it. 0 with the reason in `error` when nothing was
// submitted.
int SubmitCupsJob(const std::string& queue, const std::string& path,
                  const std::optional<std::string>& title, const JobOptions& options,
                  CupsError* error);

}  // namespace print
