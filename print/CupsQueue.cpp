#include "print/CupsQueue.h"

#include <cups/cups.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "print/CupsHandles.h"
#include "print/JobHold.h"
#include "print/PpdFile.h"
#include "print/SchedulerReach.h"

namespace print {
namespace {

constexpr int kConnectTimeoutMs = 30000;
constexpr size_t kChunkSize = size_t{64} * 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The destinations the scheduler lists, freed with the object.
struct Destinations {
  Destinations() = default;
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;
  ~Destinations() { cupsFreeDests(count, list); }

  cups_dest_t* list = nullptr;
  int count = 0;
};

void FailNoSuchQueue(CupsError* error, const std::string& name) {
  Fail(error, CupsFailure::kNoSuchQueue,
       "the CUPS scheduler at " + SchedulerName() + " has no queue named " + name);
}

// Lists the scheduler's destinations into `dests`. False with the reason
// when the scheduler failed to answer; a scheduler without any queue answers
// "not found", which is no failure.
bool ListDestinations(http_t* http, Destinations* dests, CupsError* error) {
  dests->count = cupsGetDests2(http, &dests->list);
  ipp_status_t status = cupsLastError();
  if (dests->count == 0 && Failed(status) && status != IPP_STATUS_ERROR_NOT_FOUND) {
    Fail(error, CupsFailure::kSchedulerError,
         "the CUPS scheduler at " + SchedulerName() +
             " did not list its queues: " + cupsLastErrorString());
    return false;
  }
  return true;
}

// The queue `name` among the scheduler's destinations.
cups_dest_t* FindDestination(http_t* http, const std::string& name, Destinations* dests,
                             CupsError* error) {
  if (!ListDestinations(http, dests, error)) return nullptr;
  if (cups_dest_t* dest = cupsGetDest(name.c_str(), nullptr, dests->count, dests->list)) {
    return dest;
  }
  FailNoSuchQueue(error, name);
  return nullptr;
}

// The queue a destination names, as the hosts describe it.
CupsQueue QueueOf(const cups_dest_t& dest) {
  CupsQueue queue;
  queue.name = dest.name;
  if (const char* uri = cupsGetOption("device-uri", dest.num_options, dest.options)) {
    queue.deviceURI = uri;
  }
  queue.isDefault = dest.is_default != 0;
  return queue;
}

// Cancels a job whose document did not arrive whole; over a new connection
// when the job's own connection broke. Empty when it is cancelled, otherwise
// why not.
std::string CancelJob(http_t* http, cups_dest_t* dest, int jobId) {
  if (!Failed(cupsCancelDestJob(http, dest, jobId))) return std::string();
  CupsError ignored;
  CupsConnection again = ConnectToScheduler(&ignored);
  if (again && !Failed(cupsCancelDestJob(again.get(), dest, jobId))) return std::string();
  return cupsLastErrorString();
}

// Streams the rest of `document` after the `first` bytes already read.
// Empty when every byte was sent, otherwise why not.
std::string SendDocument(http_t* http, std::FILE* document, const std::string& path,
                         std::vector<char> chunk, size_t first) {
  size_t length = first;
  while (length > 0) {
    if (cupsWriteRequestData(http, chunk.data(), length) != HTTP_STATUS_CONTINUE) {
      return std::string("the document did not reach the scheduler: ") + cupsLastErrorString();
    }
    length = std::fread(chunk.data(), 1, chunk.size(), document);
  }
  if (std::ferror(document)) return "cannot read " + path + ": " + std::strerror(errno);
  return std::string();
}

}  // namespace

std::string SchedulerName() {
  std::string server = cupsServer();
  if (!server.empty() && server[0] == '/') return server;
  return server + ":" + std::to_string(ippPort());
}

// A connection to the configured scheduler. Its host string is the
// configured server's, which is how libcups recognises a connection to the
// scheduler itself and addresses the queue's own resource on it; a
// connection to the same address under another name makes job requests fail.
CupsConnection ConnectToScheduler(CupsError* error) {
  CupsConnection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                   kConnectTimeoutMs, nullptr));
  if (!http) {
    // libcups tells every failure to connect as "Host is down".
    std::string why = WhyUnreachable(cupsServer(), ippPort(), kConnectTimeoutMs);
    Fail(error, CupsFailure::kSchedulerError,
         "cannot reach the CUPS scheduler at " + SchedulerName() + ": " +
             (why.empty() ? std::string(cupsLastErrorString()) : why));
  }
  return http;
}

std::string DocumentName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Fail(CupsError* error, CupsFailure failure, std::string message) {
  error->failure = failure;
  error->message = std::move(message);
}

bool Failed(ipp_status_t status) {
  return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

std::string QueueOfURI(const char* uri) {
  if (!uri) return std::string();
  const char* slash = std::strrchr(uri, '/');
  return slash ? slash + 1 : uri;
}

int ExitStatusFor(CupsFailure failure) {
  switch (failure) {
    case CupsFailure::kNone:
      return 0;
    case CupsFailure::kNoSuchQueue:
    case CupsFailure::kUnreadableDocument:
      return 2;
    case CupsFailure::kSchedulerError:
    case CupsFailure::kRefused:
      return 1;
  }
  return 1;
}

std::optional<CupsQueue> FindCupsQueue(const std::string& name, CupsError* error) {
  CupsConnection http = ConnectToScheduler(error);
  if (!http) return std::nullopt;
  // The one queue asked for by name: a dialog has listed all the queues
  // already, and a scheduler with a thousand takes a while to list them.
  Destinations dest;
  dest.list = cupsGetNamedDest(http.get(), name.c_str(), nullptr);
  if (dest.list) {
    dest.count = 1;
    return QueueOf(*dest.list);
  }
  if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
    FailNoSuchQueue(error, name);
  } else {
    Fail(error, CupsFailure::kSchedulerError,
         "the CUPS scheduler at " + SchedulerName() + " did not describe " + name + ": " +
             cupsLastErrorString());
  }
  return std::nullopt;
}

std::vector<CupsQueue> ListCupsQueues(CupsError* error) {
  CupsConnection http = ConnectToScheduler(error);
  if (!http) return {};
  Destinations dests;
  if (!ListDestinations(http.get(), &dests, error)) return {};
  std::vector<CupsQueue> queues;
  // An instance (name/instance) is a set of saved options, not a queue.
  for (int i = 0; i < dests.count; ++i)
    if (!dests.list[i].instance) queues.push_back(QueueOf(dests.list[i]));
  if (queues.empty()) {
    Fail(error, CupsFailure::kNoSuchQueue,
         "the CUPS scheduler at " + SchedulerName() + " has no queues");
  }
  return queues;
}

ppd_file_t* OpenCupsQueuePPD(const std::string& queue, CupsError* error) {
  CupsConnection http = ConnectToScheduler(error);
  if (!http) return nullptr;
  char path[1024] = "";
  time_t modified = 0;
  http_status_t status = cupsGetPPD3(http.get(), queue.c_str(), &modified, path, sizeof path);
  // The download is only needed until it is parsed.
  struct Remove {
    const char* path;
    ~Remove() {
      if (path[0]) unlink(path);
    }
  } remove{path};
  if (status == HTTP_STATUS_NOT_FOUND) return nullptr;
  if (status != HTTP_STATUS_OK) {
    Fail(error, CupsFailure::kSchedulerError,
         "cannot get the PPD of " + queue + " from the CUPS scheduler at " + SchedulerName() +
             ": " + cupsLastErrorString());
    return nullptr;
  }
  std::string message;
  ppd_file_t* ppd = OpenPPD(path, &message);
  if (!ppd) {
    Fail(error, CupsFailure::kSchedulerError, "the PPD of " + queue + ": " + message);
  }
  return ppd;
}

int SubmitCupsJob(const std::string& queue, const std::string& path,
                  const std::optional<std::string>& title, const JobOptions& jobOptions,
                  CupsError* error) {
  // The document's first bytes are read before the job exists, so that a
  // document that cannot be read leaves nothing behind at the scheduler.
  File document(std::fopen(path.c_str(), "rb"));
  std::vector<char> chunk(kChunkSize);
  size_t first = document ? std::fread(chunk.data(), 1, chunk.size(), document.get()) : 0;
  if (!document || std::ferror(document.get())) {
    Fail(error, CupsFailure::kUnreadableDocument,
         "cannot read " + path + ": " + std::strerror(errno));
    return 0;
  }

  CupsConnection http = ConnectToScheduler(error);
  if (!http) return 0;
  Destinations dests;
  cups_dest_t* dest = FindDestination(http.get(), queue, &dests, error);
  if (!dest) {
    // The queue was there when the dialog opened.
    if (error->failure == CupsFailure::kNoSuchQueue) error->failure = CupsFailure::kRefused;
    return 0;
  }
  CupsDestInfo info(cupsCopyDestInfo(http.get(), dest));
  if (!info) {
    Fail(error, CupsFailure::kSchedulerError,
         "the CUPS scheduler at " + SchedulerName() + " did not describe " + queue + ": " +
             cupsLastErrorString());
    return 0;
  }

  cups_option_t* options = nullptr;
  int count = 0;
  // A job from a host carries its handling: the default hold of a queue set
  // up for Job Handling must not catch it.
  for (const auto& [key, value] : WithHoldLast(jobOptions))
    count = cupsAddOption(key.c_str(), value.c_str(), count, &options);
  int jobId = 0;
  ipp_status_t created = cupsCreateDestJob(http.get(), dest, info.get(), &jobId,
                                           title ? title->c_str() : nullptr, count, options);
  cupsFreeOptions(count, options);
  if (Failed(created) || jobId <= 0) {
    Fail(error, CupsFailure::kRefused,
         "the queue " + queue + " refused the job: " + cupsLastErrorString());
    return 0;
  }

  std::string problem;
  if (cupsStartDestDocument(http.get(), dest, info.get(), jobId, DocumentName(path).c_str(),
                            CUPS_FORMAT_AUTO, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
    problem = std::string("the scheduler did not take the document: ") + cupsLastErrorString();
  } else {
    problem = SendDocument(http.get(), document.get(), path, std::move(chunk), first);
    // The request ends either way; its answer says whether the scheduler
    // accepted the document.
    ipp_status_t finished = cupsFinishDestDocument(http.get(), dest, info.get());
    if (problem.empty() && Failed(finished)) {
      problem = std::string("the scheduler refused the document: ") + cupsLastErrorString();
    }
  }
  if (problem.empty()) return jobId;

  std::string notCancelled = CancelJob(http.get(), dest, jobId);
  Fail(error, CupsFailure::kRefused,
       "job " + std::to_string(jobId) + " on " + queue + ": " + problem +
           (notCancelled.empty() ? "; the job is cancelled"
                                 : "; the job could not be cancelled: " + notCancelled));
  return 0;
}

}  // namespace print
