// A job's way from the panel's print settings to a queue, as a scripted host
// takes it: the job the queue keeps, the choices it does not keep, the hold
// the printer cannot keep, and what the host reports once the job is sent
// or a held job has its handling.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/printing/PrintSettings.h"
#include "print/CupsQueue.h"
#include "print/QueueJob.h"

namespace host {

// Why a job was not sent, with the host's exit status.
struct SendFailure {
  int status = 0;
  std::string message;
};

// The job that `settings` make for `queue`, each choice the queue does not
// keep told in `warnings`. A held job that the printer would print at once
// is held at the print server when `holdOnServer`, and otherwise not sent:
// none, with the reason in `failure`.
std::optional<print::QueueJob> JobToSend(const std::string& queue,
                                         const platform::PrintSettings& settings, bool holdOnServer,
                                         std::vector<std::string>* warnings, SendFailure* failure);

// What the host prints of the job `jobId` on `queue` once `job` is at the
// scheduler: {"printer", "job-id", "not-kept", "readable-by-others"} and,
// for a job held at the print server, "release". The keys other users can
// read, and the command that releases a held job, are told in `warnings`.
nlohmann::ordered_json SentJobReport(const std::string& queue, int jobId,
                                     const print::QueueJob& job,
                                     std::vector<std::string>* warnings);

}  // namespace host
