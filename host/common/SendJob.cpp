#include "host/common/SendJob.h"

#include "host/common/ExposedServers.h"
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
  for (const print::NotKept& item : job->notKept)
    warnings->push_back(queue + " does not keep " + item.choice + ": " + item.why);
  if (job->holdNotKept && !holdOnServer) {
    *failure = {kHostUsageError,
                "the printer would print the job at once (--hold-on-server holds it at the print "
                "server)"};
    return std::nullopt;
  }
  if (job->holdNotKept) print::HoldAtScheduler(&*job);
  // Only a hint: the check after the job says whether this one is readable.
  if (ExposedServers().AsksBefore(CurrentPrintServer(), *job)) {
    warnings->push_back(std::string("warning: ") + print::kCodesReadableByOthers + " " +
                        print::kAskTheAdministrator + " (" + print::JobPrivacyReference() + ")");
  }
  return job;
}

nlohmann::ordered_json SentJobReport(const std::string& queue, int jobId,
                                     const print::QueueJob& job,
                                     std::vector<std::string>* warnings) {
  // Whether the scheduler keeps the codes from other users is its
  // administrator's choice; the user is told when it does not, and when
  // the check could not tell.
  std::optional<std::vector<std::string>> readable =
      print::ReadableByOthers(jobId, print::SecretNames(job.options));
  std::string unkept;
  if (!ExposedServers().NoteJob(CurrentPrintServer(), job, readable, &unkept))
    warnings->push_back(unkept);
  if (!readable) {
    warnings->push_back(print::ReadabilityUnknownNote(queue));
  } else if (!readable->empty()) {
    warnings->push_back("warning: " + print::ReadableByOthersWarning(queue, *readable));
  }
  nlohmann::ordered_json json = {{"printer", queue},
                                 {"job-id", jobId},
                                 {"not-kept", print::ChoiceNames(job.notKept)},
                                 {"readable-by-others", nullptr}};
  if (readable) json["readable-by-others"] = *readable;
  if (job.holdNotKept) {
    std::string release = print::ReleaseCommand(queue, jobId);
    warnings->push_back("job " + std::to_string(jobId) +
                        " is held at the print server; release it with: " + release);
    json["release"] = release;
  }
  return json;
}

}  // namespace host
