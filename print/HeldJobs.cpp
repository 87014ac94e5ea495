#include "print/HeldJobs.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>

#include "print/CupsHandles.h"
#include "print/CupsQueue.h"
#include "print/JobAttributes.h"

namespace print {
namespace {

// The reason CUPS gives a job it holds until the owner's credentials come,
// and the hold it gives it meanwhile.
constexpr char kHeldForAuthentication[] = "cups-held-for-authentication";
constexpr char kHoldForAuthentication[] = "auth-info-required";

// The job attributes a list of held jobs asks for, and no more: a scheduler
// with a thousand held jobs answers the fewer the faster.
const char* const kHeldJobAttributes[] = {
    "job-id",         "job-state",       "job-state-reasons", kJobHoldUntil,
    "job-name",       "job-printer-uri", "time-at-creation",  "job-originating-user-name",
    kHeldByOwnerMark,
};

// The options libcups sends only when a job is created, as operation
// attributes, and leaves out of a Set-Job-Attributes request. The scheduler
// takes them in that request's job attributes all the same, and hands them
// to the backend as it does at creation: this is how a pass code reaches the
// printer of a job that is already held.
const char* const kCreationOnlyOptions[] = {kPassCodeAttribute, "job-password-encryption"};

bool IsCreationOnly(const std::string& name) {
  return std::any_of(std::begin(kCreationOnlyOptions), std::end(kCreationOnlyOptions),
                     [&](const char* only) { return name == only; });
}

std::string JobName(int jobId) {
  return "job " + std::to_string(jobId);
}

// A request about one job of this user: its URI and the user's name.
IppMessage JobRequest(ipp_op_t operation, int jobId) {
  IppMessage request(ippNewRequest(operation));
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/jobs/%d", jobId);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

// Why the scheduler refused a request about a job, in a user's words.
std::string WhyRefused(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
      return "the print server lets only the job's owner or an administrator change it";
    case IPP_STATUS_ERROR_NOT_FOUND:
      return "the print server no longer has it";
    case IPP_STATUS_ERROR_NOT_POSSIBLE:
      return "it is printing or has finished";
    default:
      return "the print server refused";
  }
}

// Sends `request` and answers the response; null with the reason in `error`
// when the scheduler cannot be reached or refuses. `what` names the request
// in messages.
IppMessage Ask(IppMessage request, const std::string& resource, const std::string& what,
               CupsError* error) {
  CupsConnection http = ConnectToScheduler(error);
  if (!http) return nullptr;
  IppMessage response(cupsDoRequest(http.get(), request.release(), resource.c_str()));
  ipp_status_t status = cupsLastError();
  if (!response && status < IPP_STATUS_ERROR_BAD_REQUEST) {
    Fail(error, CupsFailure::kSchedulerError,
         "the CUPS scheduler at " + SchedulerName() + " did not answer (" + what +
             "): " + cupsLastErrorString());
    return nullptr;
  }
  if (Failed(status)) {
    Fail(error, CupsFailure::kRefused,
         what + ": " + WhyRefused(status) + " (" + cupsLastErrorString() + ")");
    return nullptr;
  }
  return response;
}

// One job as the scheduler describes it, before it is judged.
struct JobAttributes {
  int id = 0;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::vector<std::string> reasons;
  std::string holdUntil;
  std::string name;
  std::string owner;
  std::string queue;
  time_t created = 0;
  bool heldByOwner = false;
};

// Reads the job whose attributes start at `attr`, and moves `attr` past them.
JobAttributes ReadJob(ipp_t* response, ipp_attribute_t** attr) {
  JobAttributes job;
  for (; *attr && ippGetGroupTag(*attr) == IPP_TAG_JOB; *attr = ippNextAttribute(response)) {
    const char* name = ippGetName(*attr);
    if (!name) break;
    std::string_view is(name);
    if (is == "job-id") {
      job.id = ippGetInteger(*attr, 0);
    } else if (is == "job-state") {
      job.state = static_cast<ipp_jstate_t>(ippGetInteger(*attr, 0));
    } else if (is == "job-state-reasons") {
      for (int i = 0; i < ippGetCount(*attr); ++i)
        job.reasons.emplace_back(ippGetString(*attr, i, nullptr));
    } else if (is == kJobHoldUntil) {
      job.holdUntil = ippGetString(*attr, 0, nullptr);
    } else if (is == "job-name") {
      job.name = ippGetString(*attr, 0, nullptr);
    } else if (is == "job-originating-user-name") {
      job.owner = ippGetString(*attr, 0, nullptr);
    } else if (is == "job-printer-uri") {
      job.queue = QueueOfURI(ippGetString(*attr, 0, nullptr));
    } else if (is == "time-at-creation") {
      job.created = ippGetInteger(*attr, 0);
    } else if (is == kHeldByOwnerMark) {
      job.heldByOwner = true;
    }
  }
  return job;
}

// The jobs of a Get-Jobs or Get-Job-Attributes response.
std::vector<JobAttributes> ReadJobs(ipp_t* response) {
  std::vector<JobAttributes> jobs;
  ipp_attribute_t* attr = ippFirstAttribute(response);
  while (attr) {
    if (ippGetGroupTag(attr) == IPP_TAG_JOB && ippGetName(attr)) {
      jobs.push_back(ReadJob(response, &attr));
    } else {
      attr = ippNextAttribute(response);
    }
  }
  return jobs;
}

bool Has(const std::vector<std::string>& reasons, const char* reason) {
  return std::find(reasons.begin(), reasons.end(), reason) != reasons.end();
}

// The scheduler's own words for why the job waits.
std::string SchedulerWords(const JobAttributes& job) {
  std::string words;
  for (const std::string& reason : job.reasons)
    words += (words.empty() ? "" : ", ") + reason;
  if (!job.holdUntil.empty()) {
    words += (words.empty() ? "" : "; ") + std::string(kJobHoldUntil) + "=" + job.holdUntil;
  }
  return words;
}

HeldReason ReasonOf(const JobAttributes& job, bool jobHandlingQueue) {
  if (Has(job.reasons, kHeldForAuthentication) || job.holdUntil == kHoldForAuthentication) {
    return HeldReason::kAuthentication;
  }
  if (job.holdUntil != kHoldIndefinite) return HeldReason::kOther;
  if (job.heldByOwner || !jobHandlingQueue) return HeldReason::kHeldByOwner;
  return HeldReason::kJobHandling;
}

HeldJob Judge(const JobAttributes& job, bool jobHandlingQueue) {
  HeldJob held;
  held.id = job.id;
  held.queue = job.queue;
  held.title = job.name;
  held.owner = job.owner;
  held.since = job.created;
  held.reason = ReasonOf(job, jobHandlingQueue);
  held.reasonText = SchedulerWords(job);
  return held;
}

// Whether a printer's attributes, from `attr` on, hold every job until its
// owner releases it; moves `attr` past them and answers the printer's name.
bool HoldsEveryJob(ipp_t* response, ipp_attribute_t** attr, std::string* name) {
  bool holds = false;
  for (; *attr && ippGetGroupTag(*attr) == IPP_TAG_PRINTER; *attr = ippNextAttribute(response)) {
    const char* attribute = ippGetName(*attr);
    if (!attribute) break;
    if (std::strcmp(attribute, "printer-name") == 0) {
      *name = ippGetString(*attr, 0, nullptr);
    } else if (std::strcmp(attribute, "job-hold-until-default") == 0) {
      const char* value = ippGetString(*attr, 0, nullptr);
      holds = value && std::strcmp(value, kHoldIndefinite) == 0;
    }
  }
  return holds;
}

const char* const kQueueMarkAttributes[] = {"printer-name", "job-hold-until-default"};

// The queues of the scheduler that are set up for Job Handling.
std::optional<std::set<std::string>> JobHandlingQueues(CupsError* error) {
  IppMessage request(ippNewRequest(IPP_OP_CUPS_GET_PRINTERS));
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                std::size(kQueueMarkAttributes), nullptr, kQueueMarkAttributes);
  IppMessage response = Ask(std::move(request), "/", "the list of queues", error);
  if (!response) {
    // A scheduler without queues answers "not found".
    if (cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) return std::nullopt;
    *error = CupsError();
    return std::set<std::string>();
  }
  std::set<std::string> queues;
  ipp_attribute_t* attr = ippFirstAttribute(response.get());
  while (attr) {
    if (ippGetGroupTag(attr) == IPP_TAG_PRINTER && ippGetName(attr)) {
      std::string name;
      if (HoldsEveryJob(response.get(), &attr, &name)) queues.insert(name);
    } else {
      attr = ippNextAttribute(response.get());
    }
  }
  return queues;
}

// Sends an operation on the held job `jobId` of this user: Release-Job,
// Cancel-Job or Set-Job-Attributes, with `request` already filled in. False
// with the reason when the job is not this user's held job or the scheduler
// refuses.
bool ActOnHeldJob(int jobId, IppMessage request, const std::string& what, CupsError* error) {
  std::optional<HeldJob> held = FindHeldJob(jobId, error);
  if (!held) {
    if (error->failure == CupsFailure::kNone) {
      Fail(error, CupsFailure::kRefused,
           what + ": " + JobName(jobId) +
               " is no longer held: it was released, cancelled or has printed");
    }
    return false;
  }
  return Ask(std::move(request), "/jobs/", what + " " + JobName(jobId) + " on " + held->queue,
             error) != nullptr;
}

}  // namespace

std::string DescribeHeldReason(const HeldJob& job) {
  switch (job.reason) {
    case HeldReason::kJobHandling:
      return "waiting for Job Handling";
    case HeldReason::kHeldByOwner:
      return "held on the print server by its owner";
    case HeldReason::kAuthentication:
      return "held for authentication";
    case HeldReason::kOther:
      break;
  }
  return job.reasonText;
}

std::optional<std::vector<HeldJob>> ListHeldJobs(CupsError* error) {
  IppMessage request(ippNewRequest(IPP_OP_GET_JOBS));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               "ipp://localhost/");
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddBoolean(request.get(), IPP_TAG_OPERATION, "my-jobs", 1);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
               "not-completed");
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                std::size(kHeldJobAttributes), nullptr, kHeldJobAttributes);
  IppMessage response = Ask(std::move(request), "/", "the list of jobs", error);
  if (!response) return std::nullopt;

  // The scheduler answers my-jobs with the jobs of the user who asks.
  std::vector<JobAttributes> jobs = ReadJobs(response.get());
  std::erase_if(jobs, [](const JobAttributes& job) { return job.state != IPP_JSTATE_HELD; });
  std::optional<std::set<std::string>> marked;
  if (!jobs.empty()) {
    marked = JobHandlingQueues(error);
    if (!marked) return std::nullopt;
  }
  std::vector<HeldJob> held;
  held.reserve(jobs.size());
  for (const JobAttributes& job : jobs)
    held.push_back(Judge(job, marked->count(job.queue) > 0));
  std::stable_sort(held.begin(), held.end(), [](const HeldJob& a, const HeldJob& b) {
    return a.since != b.since ? a.since < b.since : a.id < b.id;
  });
  return held;
}

std::optional<HeldJob> FindHeldJob(int jobId, CupsError* error) {
  IppMessage request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, jobId);
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                std::size(kHeldJobAttributes), nullptr, kHeldJobAttributes);
  CupsError asked;
  IppMessage response = Ask(std::move(request), "/jobs/", JobName(jobId), &asked);
  if (!response) {
    // A job purged from the scheduler has moved on, like one that printed.
    if (asked.failure == CupsFailure::kRefused && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
      return std::nullopt;
    }
    *error = asked;
    return std::nullopt;
  }
  std::vector<JobAttributes> jobs = ReadJobs(response.get());
  if (jobs.empty() || jobs.front().state != IPP_JSTATE_HELD) return std::nullopt;
  const JobAttributes& job = jobs.front();
  // The scheduler keeps the owner's name from other users.
  if (job.owner != cupsUser()) {
    Fail(error, CupsFailure::kRefused,
         JobName(jobId) + " on " + job.queue + " is not a job of " + cupsUser() +
             ": only its owner may handle it");
    return std::nullopt;
  }
  CupsError asking;
  bool marked = IsJobHandlingQueue(job.queue, &asking);
  if (asking.failure != CupsFailure::kNone) {
    *error = asking;
    return std::nullopt;
  }
  return Judge(job, marked);
}

bool IsJobHandlingQueue(const std::string& queue, CupsError* error) {
  IppMessage request(ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES));
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                std::size(kQueueMarkAttributes), nullptr, kQueueMarkAttributes);
  IppMessage response = Ask(std::move(request), "/", "the queue " + queue, error);
  if (!response) {
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
      Fail(error, CupsFailure::kNoSuchQueue,
           "the CUPS scheduler at " + SchedulerName() + " has no queue named " + queue);
    }
    return false;
  }
  ipp_attribute_t* attr = ippFirstAttribute(response.get());
  while (attr && ippGetGroupTag(attr) != IPP_TAG_PRINTER)
    attr = ippNextAttribute(response.get());
  std::string name;
  return attr && HoldsEveryJob(response.get(), &attr, &name);
}

bool ApplyToHeldJob(int jobId, const QueueJob& job, CupsError* error) {
  JobOptions options = WithHoldLast(job.options);
  // The scheduler goes on through the attributes after one it refuses: the
  // release is a request of its own, sent once it has taken all of them.
  bool release = options.back().second == kHoldNone;
  if (release) options.pop_back();
  IppMessage request = JobRequest(IPP_OP_SET_JOB_ATTRIBUTES, jobId);
  // Each attribute as libcups encodes it when the job is created.
  for (const auto& [name, value] : options) {
    cups_option_t option{const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str())};
    cupsEncodeOptions2(request.get(), 1, &option, IPP_TAG_JOB);
    if (IsCreationOnly(name))
      cupsEncodeOption(request.get(), IPP_TAG_JOB, name.c_str(), value.c_str());
  }
  if (!ActOnHeldJob(jobId, std::move(request), "handling", error)) return false;
  if (!release) return true;
  if (Ask(JobRequest(IPP_OP_RELEASE_JOB, jobId), "/jobs/",
          "releasing " + JobName(jobId) + ", which has its handling", error)) {
    return true;
  }
  error->message += "; the job stays held with its handling";
  return false;
}

bool ReleaseHeldJob(int jobId, CupsError* error) {
  return ActOnHeldJob(jobId, JobRequest(IPP_OP_RELEASE_JOB, jobId), "releasing", error);
}

bool CancelHeldJob(int jobId, CupsError* error) {
  return ActOnHeldJob(jobId, JobRequest(IPP_OP_CANCEL_JOB, jobId), "cancelling", error);
}

}  // namespace print
