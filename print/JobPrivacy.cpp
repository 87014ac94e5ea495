#include "print/JobPrivacy.h"

#include <cups/cups.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "print/CupsHandles.h"
#include "print/JobAttributes.h"
#include "settings/KeyTable.h"

namespace print {
namespace {

using Clock = std::chrono::steady_clock;

// A name that no account can have, since it holds a space: the scheduler
// takes a request in this name for neither the job's owner nor an
// administrator, as it would take another user's.
constexpr char kStranger[] = "another user";

int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// libcups's timeout callback: go on waiting until the deadline.
int BeforeDeadline(http_t*, void* deadline) {
  return Clock::now() < *static_cast<Clock::time_point*>(deadline) ? 1 : 0;
}

// A connection to the configured scheduler: its network address, or its
// local socket when libcups is configured with no other. A request without
// credentials is judged by the name it gives on either, so the socket does
// not make the stranger known; and localhost at the same port may be
// another scheduler.
CupsConnection Connect(Clock::time_point deadline) {
  return CupsConnection(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                     1, MillisecondsLeft(deadline), nullptr));
}

// Posts `request` and reads the answer, with no credentials: libcups's own
// request functions answer a demand for them by authenticating as this
// user, or by asking for a password. Null with the HTTP status in `status`
// when no answer came.
IppMessage Post(http_t* http, ipp_t* request, http_status_t* status) {
  *status = HTTP_STATUS_ERROR;
  httpClearFields(http);
  httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
  httpSetLength(http, ippLength(request));
  if (httpPost(http, "/jobs/") != 0) return nullptr;
  for (ipp_state_t state = IPP_STATE_IDLE; state != IPP_STATE_DATA;) {
    state = ippWrite(http, request);
    if (state == IPP_STATE_ERROR) return nullptr;
  }
  while ((*status = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
  }
  if (*status != HTTP_STATUS_OK) {
    httpFlush(http);
    return nullptr;
  }
  IppMessage response(ippNew());
  for (ipp_state_t state = IPP_STATE_IDLE; state != IPP_STATE_DATA;) {
    state = ippRead(http, response.get());
    if (state == IPP_STATE_ERROR) return nullptr;
  }
  return response;
}

// Whether the scheduler refused the job to the stranger as another user, so
// that nobody but its owner and the administrators may read it. A demand for
// credentials is not such a refusal: another user who gives them may be
// shown the job.
bool RefusedToOthers(http_status_t status) {
  return status == HTTP_STATUS_FORBIDDEN;
}

// The same, or the job gone, in the scheduler's IPP answer.
bool RefusedToOthersOrGone(ipp_status_t status) {
  return status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
         status == IPP_STATUS_ERROR_NOT_FOUND;
}

// Every name a job's secret can have in its attributes as a scheduler shows
// them: the kv900's secret keys, then the standard attributes.
std::vector<std::string> ShownSecretNames() {
  std::vector<std::string> names = SecretKeys();
  names.insert(names.end(), std::begin(kShownSecretAttributes), std::end(kShownSecretAttributes));
  return names;
}

}  // namespace

std::vector<std::string> SecretNames(const JobOptions& options) {
  std::vector<std::string> carried;
  for (const std::string& name : ShownSecretNames()) {
    auto named = [&name](const auto& option) { return option.first == name; };
    if (std::any_of(options.begin(), options.end(), named)) carried.push_back(name);
  }
  return carried;
}

std::optional<std::vector<std::string>> ReadableByOthers(int jobId,
                                                         const std::vector<std::string>& names,
                                                         std::chrono::milliseconds limit) {
  if (names.empty()) return std::vector<std::string>();
  Clock::time_point deadline = Clock::now() + limit;
  CupsConnection http = Connect(deadline);
  int left = MillisecondsLeft(deadline);
  if (!http || left == 0) return std::nullopt;
  // Each wait for the scheduler ends by the deadline, however long the
  // connection took.
  httpSetTimeout(http.get(), left / 1000.0, BeforeDeadline, &deadline);

  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/jobs/%d", jobId);
  IppMessage request(ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               kStranger);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "all");
  http_status_t status = HTTP_STATUS_ERROR;
  IppMessage response = Post(http.get(), request.get(), &status);
  if (!response) {
    if (RefusedToOthers(status)) return std::vector<std::string>();
    return std::nullopt;
  }
  ipp_status_t answer = ippGetStatusCode(response.get());
  if (RefusedToOthersOrGone(answer)) return std::vector<std::string>();
  if (answer > IPP_STATUS_OK_EVENTS_COMPLETE) return std::nullopt;

  std::vector<std::string> readable;
  for (const std::string& name : names) {
    if (ippFindAttribute(response.get(), name.c_str(), IPP_TAG_ZERO)) readable.push_back(name);
  }
  return readable;
}

std::string ReadableByOthersWarning(const std::string& queue,
                                    const std::vector<std::string>& names) {
  std::string listed;
  for (const std::string& name : names)
    listed += (listed.empty() ? "" : ", ") + std::string(KeyName(name.c_str()));
  return "other users of the print server can read these attributes of the job on " + queue + ": " +
         listed + "; see \"" + kJobPrivacySection + "\" in the README or pde-host(1)";
}

std::string ReadabilityUnknownNote(const std::string& queue) {
  return "cannot tell whether other users of the print server can read the job's codes on " +
         queue + "; see \"" + kJobPrivacySection + "\" in the README or pde-host(1)";
}

std::string JobPrivacyPolicyLines() {
  std::string values = "JobPrivateValues default";
  for (const std::string& name : ShownSecretNames())
    values += " " + name;
  return "JobPrivateAccess default\n" + values + "\n";
}

}  // namespace print
