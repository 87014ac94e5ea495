// What a job sends to a queue: its print settings to the kv900's driver,
// and to any other queue the standard job attributes that carry its
// handling choices, with the choices that queue does not keep.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/printing/PrintSettings.h"
#include "platform/text/TextEncoding.h"
#include "print/CupsQueue.h"
#include "print/QueueKeeps.h"

namespace print {

// A choice of the job that the queue does not keep.
struct NotKept {
  std::string choice;  // as the panel names it: "hold only", "account number"
  std::string why;

  bool operator==(const NotKept&) const = default;
};

struct QueueJob {
  JobOptions options;
  std::optional<std::string> title;
  std::vector<NotKept> notKept;
  // The job was to wait at the printer for its pass code, and the queue
  // cannot keep it waiting: sent as it stands, it would print at once.
  bool holdNotKept = false;
};

// The way the hashing of `job-password` is asked for. CUPS's ipp backend
// hashes the code itself when the printer lists the method, and sends it as
// it is, with "none", when it does not.
inline constexpr char kPassCodeEncryption[] = "sha2-256";

// The job that `settings` make for a queue that keeps `keeps`, the texts of
// the settings read in `encoding`, the system encoding they were written in.
QueueJob JobForQueue(const platform::PrintSettings& settings, const QueueKeeps& keeps,
                     platform::CFStringEncoding encoding);

// The job that `settings`, written in the system encoding, make for the
// queue `queue`, as the scheduler says what the queue keeps. None with the
// reason in `error` when the queue cannot be asked; a queue that has gone
// since it was chosen refused the job.
std::optional<QueueJob> AskJobForQueue(const std::string& queue,
                                       const platform::PrintSettings& settings, CupsError* error);

// Holds the job at the scheduler until its owner releases it, marked as held
// by its owner, so that it is not taken for a job waiting for its handling.
void HoldAtScheduler(QueueJob* job);

// The command that releases the held job `jobId` of `queue`.
std::string ReleaseCommand(const std::string& queue, int jobId);

// The names of the choices, in order.
std::vector<std::string> ChoiceNames(const std::vector<NotKept>& notKept);

}  // namespace print
