/*
 * JobToSend asks the print layer for the job a queue keeps, turns each choice the queue drops into
 * a warning, and then deals with a hold the printer cannot keep: it refuses the job or moves the
 * hold to the scheduler. SentJobReport builds the JSON a host prints once the scheduler has given
 * the job an id. It adds warnings for keys that other users can read and, for a held job, the
 * command that releases it.
 */
#include "host/common/SendJob.h"

#include "host/common/HostOptions.h"
#include "print/JobPrivacy.h"

namespace host {

std::optional<print::QueueJob> JobToSend(const std::string& queue,
                                         const platform::PrintSettings& settings, bool holdOnServer,
                                         std::vector<std::string>* warnings, SendFailure* failure) {
  print::CupsError error;
  std::optional<print::QueueJob> job = print::AskJobForQueue(queue, settings, &error);
  if (!job) {
    *failure = {print::ExitStatusFor(error.failure), error.message};
    return std::nullopt;
  }
  // Choices the queue does not keep are only warnings; the job is still returned.
  for (const print::NotKept& item : job->notKept)
    warnings->push_back(queue + " does not keep " + item.choice + ": " + item.why);
  // Sending a job whose hold the printer cannot keep would print it at once, so without
  // --hold-on-server it is refused as a usage error.
  if (job->holdNotKept && !holdOnServer) {
    *failure = {kHostUsageError,
                "the printer would print the job at once (--hold-on-server holds it at the print "
                "server)"};
    return std::nullopt;
  }
  // HoldAtScheduler changes the job in place, and the returned job carries that change.
  if (job->holdNotKept) print::HoldAtScheduler(&*job);
  return job;
}

nlohmann::ordered_json SentJobReport(const std::string& queue, int jobId,
                                     const print::QueueJob& job,
                                     std::vector<std::string>* warnings) {
  // Whether the scheduler keeps the codes from other users is its
  // administrator's choice; the user is told when it does not.
  std::vector<std::string> readable =
      print::KeysReadableByOthers(jobId).value_or(std::vector<std::string>());
  if (!readable.empty()) {
    warnings->push_back("warning: " + print::ReadableByOthersWarning(queue, readable));
  }
  nlohmann::ordered_json json = {{"printer", queue},
                                 {"job-id", jobId},
                                 {"not-kept", print::ChoiceNames(job.notKept)},
                                 {"readable-by-others", readable}};
  // The release command goes both to the user as a warning and into the JSON under "release".
  if (job.holdNotKept) {
    std::string release = print::ReleaseCommand(queue, jobId);
    warnings->push_back("job " + std::to_string(jobId) +
                        " is held at the print server; release it with: " + release);
    json["release"] = release;
  }
  return json;
}

}  // namespace host
