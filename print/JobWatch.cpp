#include "print/JobWatch.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "print/CupsHandles.h"
#include "print/CupsQueue.h"

namespace print {
namespace {

using Clock = std::chrono::steady_clock;

// The whole scheduler, every queue of it, as an IPP target.
constexpr char kSchedulerURI[] = "ipp://localhost/";

// How long a connection or an answer may take before the scheduler counts
// as unreachable; a scheduler on a loaded office server may be slow.
constexpr int kConnectMs = 3000;
constexpr double kAnswerSeconds = 10.0;

// The job events that can start or end a job's wait.
const char* const kJobEvents[] = {"job-created", "job-state-changed", "job-completed"};

// A job as the scheduler tells it.
struct JobState {
  int id = 0;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  // The scheduler holds every job until its document is there, a job meant
  // to print at once too. It says so in the reasons of a job with no hold
  // of its own; a job the queue holds anyway shows no document yet.
  bool incomingReason = false;
  int documents = -1;  // unknown
  std::string owner;
  std::string queue;

  bool Incoming() const { return incomingReason || documents == 0; }
  bool Waits() const { return state == IPP_JSTATE_HELD && !Incoming(); }
};

// Reads into `job` the attribute `attr` of a job, as Get-Jobs,
// Get-Job-Attributes and Get-Notifications give them.
void ReadJobAttribute(ipp_attribute_t* attr, JobState* job) {
  const char* name = ippGetName(attr);
  if (!std::strcmp(name, "job-id") || !std::strcmp(name, "notify-job-id")) {
    job->id = ippGetInteger(attr, 0);
  } else if (!std::strcmp(name, "job-state")) {
    job->state = static_cast<ipp_jstate_t>(ippGetInteger(attr, 0));
  } else if (!std::strcmp(name, "job-state-reasons")) {
    job->incomingReason = ippContainsString(attr, "job-incoming");
  } else if (!std::strcmp(name, "number-of-documents")) {
    job->documents = ippGetInteger(attr, 0);
  } else if (!std::strcmp(name, "job-originating-user-name")) {
    job->owner = ippGetString(attr, 0, nullptr);
  } else if (!std::strcmp(name, "job-printer-uri") || !std::strcmp(name, "notify-printer-uri")) {
    job->queue = QueueOfURI(ippGetString(attr, 0, nullptr));
  }
}

// The jobs of `response`, one for each group of `group`, in order.
std::vector<JobState> ReadJobs(ipp_t* response, ipp_tag_t group) {
  std::vector<JobState> jobs;
  bool open = false;
  for (ipp_attribute_t* attr = ippFirstAttribute(response); attr;
       attr = ippNextAttribute(response)) {
    if (!ippGetName(attr) || ippGetGroupTag(attr) != group) {
      open = false;
      continue;
    }
    if (!open) jobs.emplace_back();
    open = true;
    ReadJobAttribute(attr, &jobs.back());
  }
  return jobs;
}

// The sequence numbers of the events in a Get-Notifications answer.
std::vector<int> ReadSequenceNumbers(ipp_t* response) {
  std::vector<int> numbers;
  for (ipp_attribute_t* attr =
           ippFindAttribute(response, "notify-sequence-number", IPP_TAG_INTEGER);
       attr; attr = ippFindNextAttribute(response, "notify-sequence-number", IPP_TAG_INTEGER))
    numbers.push_back(ippGetInteger(attr, 0));
  return numbers;
}

}  // namespace

struct JobWatch::State {
  JobWatchPace pace;
  std::string server;
  int port = 0;
  http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
  std::string user;

  // Open only for one round of requests: an idle watch holds no connection
  // of the scheduler's few.
  CupsConnection http;
  bool connected = false;
  long requests = 0;
  std::chrono::milliseconds backOff{0};
  Clock::time_point retryAt;

  int subscriptionId = 0;
  int nextSequence = 1;
  // The scheduler refused a subscription; the watch lists the user's jobs.
  bool polling = false;
  bool listDue = true;
  Clock::time_point notifyAt, renewAt, pollAt, subscribeAt;

  // The jobs reported waiting, by id, with their queue.
  std::map<int, std::string> waiting;
  // The user's jobs held while their documents arrive: no event tells when
  // the last one is there, so each round lists the jobs again.
  std::set<int> incoming;
  // Jobs seen held in events, not yet known to be the user's or another's.
  std::set<int> unsure;
  // Jobs of other users seen held, so that their events cost nothing more.
  std::set<int> others;

  // A request for `op` to the whole scheduler, as the user.
  ipp_t* NewRequest(ipp_op_t op) const {
    ipp_t* request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, kSchedulerURI);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 user.c_str());
    return request;
  }

  // Sends `request`, taking it, and answers the scheduler's answer; null
  // when the scheduler could not be reached, which starts the back-off.
  IppMessage Send(ipp_t* request, Clock::time_point now) {
    ++requests;
    if (!http) {
      http.reset(httpConnect2(server.c_str(), port, nullptr, AF_UNSPEC, encryption, 1, kConnectMs,
                              nullptr));
      if (http) httpSetTimeout(http.get(), kAnswerSeconds, nullptr, nullptr);
    }
    if (!http) {
      ippDelete(request);
      Unreachable(now);
      return nullptr;
    }
    IppMessage response(cupsDoRequest(http.get(), request, "/"));
    ipp_status_t status = cupsLastError();
    // A refusal at the HTTP level is still an answer.
    if (!response &&
        (status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
         status == IPP_STATUS_ERROR_NOT_AUTHORIZED)) {
      response.reset(ippNew());
      ippSetStatusCode(response.get(), status);
    }
    if (!response) {
      Unreachable(now);
      return nullptr;
    }
    connected = true;
    backOff = std::chrono::milliseconds(0);
    return response;
  }

  // Waits a growing time before the next try. What changed meanwhile is
  // learned by listing the jobs again.
  void Unreachable(Clock::time_point now) {
    http.reset();
    connected = false;
    backOff = backOff.count() == 0 ? pace.firstBackOff : std::min(backOff * 2, pace.longestBackOff);
    retryAt = now + backOff;
    listDue = true;
  }

  // Asks for a subscription to every job event of the scheduler; a refusal
  // turns the watch to polling until the next try.
  bool Subscribe(Clock::time_point now) {
    ipp_t* request = NewRequest(IPP_OP_CREATE_PRINTER_SUBSCRIPTIONS);
    ippAddString(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-pull-method", nullptr,
                 "ippget");
    ippAddStrings(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-events",
                  static_cast<int>(std::size(kJobEvents)), nullptr, kJobEvents);
    ippAddInteger(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_INTEGER, "notify-lease-duration",
                  static_cast<int>(pace.lease.count()));
    IppMessage response = Send(request, now);
    if (!response) return false;
    ipp_attribute_t* id =
        ippFindAttribute(response.get(), "notify-subscription-id", IPP_TAG_INTEGER);
    subscriptionId = id && ippGetStatusCode(response.get()) < IPP_STATUS_REDIRECTION_OTHER_SITE
                         ? ippGetInteger(id, 0)
                         : 0;
    polling = subscriptionId == 0;
    subscribeAt = now + pace.resubscribe;
    nextSequence = 1;
    notifyAt = now + pace.notifications;
    renewAt = now + pace.lease / 2;
    // Jobs may have come or gone before the subscription began.
    listDue = true;
    return true;
  }

  bool Renew(Clock::time_point now) {
    ipp_t* request = NewRequest(IPP_OP_RENEW_SUBSCRIPTION);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-id",
                  subscriptionId);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-lease-duration",
                  static_cast<int>(pace.lease.count()));
    IppMessage response = Send(request, now);
    if (!response) return false;
    renewAt = now + pace.lease / 2;
    if (ippGetStatusCode(response.get()) >= IPP_STATUS_REDIRECTION_OTHER_SITE) Lost(now);
    return true;
  }

  // The subscription is gone (its lease ran out, or the scheduler forgot
  // it): a new one is asked for at once.
  void Lost(Clock::time_point now) {
    subscriptionId = 0;
    subscribeAt = now;
  }

  void Cancel() {
    ipp_t* request = NewRequest(IPP_OP_CANCEL_SUBSCRIPTION);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-id",
                  subscriptionId);
    Send(request, Clock::now());
    subscriptionId = 0;
  }

  // Reads the events since the last round and answers what they changed.
  bool Notifications(Clock::time_point now, std::vector<JobEvent>* events) {
    ipp_t* request = NewRequest(IPP_OP_GET_NOTIFICATIONS);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-ids",
                  subscriptionId);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-sequence-numbers",
                  nextSequence);
    IppMessage response = Send(request, now);
    if (!response) return false;
    notifyAt = now + pace.notifications;
    if (ippGetStatusCode(response.get()) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
      Lost(now);
      return true;
    }
    std::vector<int> numbers = ReadSequenceNumbers(response.get());
    // The scheduler keeps only the latest events of a subscription.
    if (!numbers.empty() && numbers.front() > nextSequence) listDue = true;
    for (int number : numbers)
      nextSequence = std::max(nextSequence, number + 1);
    for (const JobState& job : ReadJobs(response.get(), IPP_TAG_EVENT_NOTIFICATION)) {
      auto known = waiting.find(job.id);
      if (known != waiting.end()) {
        if (job.state != IPP_JSTATE_HELD) MovedOn(known, events);
      } else if (job.state >= IPP_JSTATE_CANCELED) {
        others.erase(job.id);
      } else if (job.state == IPP_JSTATE_HELD && !others.count(job.id)) {
        unsure.insert(job.id);
      }
    }
    // An event names no owner, and tells a job's state as at its creation:
    // one list of the user's own jobs settles every job the events left
    // unsure, however many.
    if (!unsure.empty() || !incoming.empty()) listDue = true;
    return true;
  }

  // Lists the user's jobs that are not done and answers how they differ
  // from those reported.
  bool List(Clock::time_point now, std::vector<JobEvent>* events) {
    ipp_t* request = NewRequest(IPP_OP_GET_JOBS);
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                 "not-completed");
    static const char* const kAttributes[] = {"job-id", "job-state", "job-state-reasons",
                                              "number-of-documents", "job-printer-uri"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
    IppMessage response = Send(request, now);
    if (!response) return false;
    pollAt = now + (polling ? pace.poll : pace.relist);
    listDue = false;
    if (ippGetStatusCode(response.get()) >= IPP_STATUS_REDIRECTION_OTHER_SITE) return true;
    std::map<int, std::string> held;
    incoming.clear();
    for (const JobState& job : ReadJobs(response.get(), IPP_TAG_JOB)) {
      if (job.Waits()) held[job.id] = job.queue;
      if (job.state == IPP_JSTATE_HELD && job.Incoming()) incoming.insert(job.id);
    }
    for (int id : unsure)
      if (!held.count(id) && !incoming.count(id)) others.insert(id);
    unsure.clear();
    for (auto known = waiting.begin(); known != waiting.end();) {
      auto next = std::next(known);
      if (!held.count(known->first)) MovedOn(known, events);
      known = next;
    }
    for (const auto& [id, queue] : held) {
      if (waiting.emplace(id, queue).second)
        events->push_back({JobEvent::Kind::kWaiting, id, queue});
    }
    return true;
  }

  void MovedOn(std::map<int, std::string>::iterator known, std::vector<JobEvent>* events) {
    events->push_back({JobEvent::Kind::kMovedOn, known->first, known->second});
    waiting.erase(known);
  }

  // Sends what is due by `now`, in an order that misses no job: the
  // subscription first, then its events, then the list. Stops at the first
  // request the scheduler does not answer.
  void Round(Clock::time_point now, std::vector<JobEvent>* events) {
    if (!connected && now < retryAt) return;
    bool subscribing = subscriptionId == 0 && (!polling || now >= subscribeAt);
    if (subscribing && !Subscribe(now)) return;
    if (subscriptionId != 0 && now >= renewAt && !Renew(now)) return;
    if (subscriptionId != 0 && now >= notifyAt && !Notifications(now, events)) return;
    if (subscriptionId == 0 && !polling) return;  // lost: subscribe in the next round
    if ((listDue || now >= pollAt) && !List(now, events)) return;
    http.reset();
  }

  // When the next round is due.
  Clock::time_point NextRound(Clock::time_point now) const {
    if (!connected) return std::max(now, retryAt);
    if (subscriptionId == 0 && !polling) return now;
    if (listDue) return now;
    if (polling) return std::min(pollAt, subscribeAt);
    return std::min({notifyAt, renewAt, pollAt});
  }
};

std::unique_ptr<JobWatch> JobWatch::Create(const JobWatchPace& pace) {
  auto state = std::make_unique<State>();
  state->pace = pace;
  state->server = cupsServer();
  state->port = ippPort();
  state->encryption = cupsEncryption();
  state->user = cupsUser();
  return std::unique_ptr<JobWatch>(new JobWatch(std::move(state)));
}

JobWatch::JobWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

JobWatch::~JobWatch() {
  // A scheduler that did not answer last is not waited for: the lease ends
  // the subscription there.
  if (state_->subscriptionId != 0 && state_->connected) state_->Cancel();
}

std::vector<JobEvent> JobWatch::Next(std::chrono::milliseconds wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  std::vector<JobEvent> events;
  for (;;) {
    Clock::time_point now = Clock::now();
    if (now >= state_->NextRound(now)) state_->Round(now, &events);
    now = Clock::now();
    Clock::time_point next = state_->NextRound(now);
    if (!events.empty() || now >= deadline) return events;
    std::this_thread::sleep_until(std::min(next, deadline));
  }
}

bool JobWatch::subscribed() const {
  return state_->subscriptionId != 0;
}

bool JobWatch::connected() const {
  return state_->connected;
}

const std::string& JobWatch::user() const {
  return state_->user;
}

long JobWatch::requestsSent() const {
  return state_->requests;
}

}  // namespace print
