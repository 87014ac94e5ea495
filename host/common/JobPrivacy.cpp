#include "host/common/JobPrivacy.h"

#include <cups/cups.h>

#include <memory>

#include "host/common/CupsHandles.h"
#include "settings/KeyTable.h"

namespace host {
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

// Whether the scheduler refused to show the job to the stranger at all.
bool Refused(http_status_t status) {
  return status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_FORBIDDEN;
}

bool RefusedOrGone(ipp_status_t status) {
  return status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
         status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_NOT_FOUND;
}

}  // namespace

std::optional<std::vector<std::string>> KeysReadableByOthers(int jobId,
                                                             std::chrono::milliseconds limit) {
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
    if (Refused(status)) return std::vector<std::string>();
    return std::nullopt;
  }
  ipp_status_t answer = ippGetStatusCode(response.get());
  if (RefusedOrGone(answer)) return std::vector<std::string>();
  if (answer > IPP_STATUS_OK_EVENTS_COMPLETE) return std::nullopt;

  std::vector<std::string> readable;
  for (const std::string& key : SecretKeys()) {
    if (ippFindAttribute(response.get(), key.c_str(), IPP_TAG_ZERO)) readable.push_back(key);
  }
  return readable;
}

std::string KeyNames(const std::vector<std::string>& keys) {
  std::string names;
  for (const std::string& key : keys)
    names += (names.empty() ? "" : ", ") + std::string(KeyName(key.c_str()));
  return names;
}

std::string ReadableByOthersWarning(const std::string& queue,
                                    const std::vector<std::string>& keys) {
  return "other users of the print server can read these keys of the job on " + queue + ": " +
         KeyNames(keys) + "; " + JobPrivacyReference();
}

std::string JobPrivacyReference() {
  return std::string("see \"") + kJobPrivacySection + "\" in " + kInstalledReadme +
         " or pde-host(1)";
}

std::string JobPrivacyPolicyLines() {
  std::string values = "JobPrivateValues default";
  for (const std::string& key : SecretKeys())
    values += " " + key;
  return "JobPrivateAccess default\n" + values + "\n";
}

}  // namespace host
