/*
 * Runs one HTTP exchange per connection on a caller's run loop through libcurl's multi socket
 * interface. Create checks the request, builds a Transfer that owns the easy and multi handles,
 * and adds the easy handle to the multi handle; libcurl then asks, through OnSocket and OnTimer,
 * for descriptors and a timer on the run loop, and their handlers call Act. OnHeader and OnBody
 * only queue events while libcurl runs; Act hands them to the delegate through Deliver once
 * libcurl has returned. The ended flag, set by the last event or by cancel, stops delivery, and
 * Detach releases the handle and the run-loop sources.
 */
#include "platform/net/URLConnection.h"

#include <curl/curl.h>
#include <poll.h>

#include <deque>
#include <map>
#include <optional>

#include "platform/text/ASCII.h"

namespace platform {
namespace {

// A token of HTTP (a method or a field name): visible ASCII without the
// separators.
bool IsToken(std::string_view text) {
  // An empty name or method is refused, since an HTTP token has at least one character.
  if (text.empty()) return false;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return false;
    if (std::string_view("()<>@,;:\\\"/[]?={}").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// A field value that cannot end its line early or smuggle in another field.
bool IsFieldValue(std::string_view text) {
  // NUL is refused too: the field reaches libcurl as a C string, where a NUL would cut it short.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Drops the CR LF that libcurl leaves on each header line: "Server: x\r\n" becomes "Server: x".
std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  return line;
}

// The status code of a status line ("HTTP/1.1 200 OK"); 0 when it has none.
long StatusCode(std::string_view line) {
  // Reads at most the three characters after the first space: "HTTP/1.1 404 Not Found" gives 404;
  // a line with no space, or a non-digit among those three, gives 0.
  size_t space = line.find(' ');
  if (space == std::string_view::npos) return 0;
  long code = 0;
  for (size_t i = space + 1; i < line.size() && i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

}  // namespace

// Only the first field whose name matches is changed, keeping its place and its spelling of the
// name; a new field goes last.
void URLRequest::setValueForHTTPHeaderField(const std::string& value, const std::string& field) {
  for (auto& entry : headerFields) {
    if (EqualIgnoringASCIICase(entry.first, field)) {
      entry.second = value;
      return;
    }
  }
  headerFields.emplace_back(field, value);
}

// The libcurl side of a connection. Whatever libcurl reports from within
// its callbacks is queued and handed to the delegate only once libcurl has
// returned, so that the delegate may cancel at any point.
struct URLConnection::Transfer {
  // One event per delegate call; only the member that matches the kind is filled in.
  enum class EventKind { kResponse, kData, kFinish, kFail };
  struct Event {
    EventKind kind;
    URLResponse response;
    std::string data;
    URLError error;
  };

  ~Transfer();

  // Lets libcurl act on a socket (or on its time-out) and passes on what it
  // reported.
  void Act(curl_socket_t socket, int flags);
  // Queues the end of the exchange once libcurl reports it.
  void CollectEnd();
  void Deliver();
  // Takes the exchange out of libcurl's hands and off the run loop.
  void Detach();

  static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* userp, void* socketp);
  static int OnTimer(CURLM* multi, long timeoutMs, void* userp);
  static size_t OnHeader(char* data, size_t size, size_t count, void* userp);
  static size_t OnBody(char* data, size_t size, size_t count, void* userp);

  URLConnectionDelegate* delegate = nullptr;
  RunLoop* runLoop = nullptr;
  // Null until the URLConnection constructor sets it; only Deliver reads it, and Deliver runs only
  // from run-loop handlers after Create has returned.
  URLConnection* connection = nullptr;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headerList = nullptr;
  std::string url;
  std::string method;
  std::string body;
  // libcurl writes its detailed message here on failure, so it must live as long as the easy
  // handle.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // One run-loop source per socket libcurl asked to watch, dropped on CURL_POLL_REMOVE or by
  // Detach.
  std::map<curl_socket_t, RunLoop::SourceID> sockets;
  std::optional<RunLoop::TimerID> curlTimer;
  URLResponse response;  // the header block being read
  std::deque<Event> events;
  bool attached = false;  // the easy handle is in the multi handle
  bool ended = false;     // finished, failed or cancelled: the delegate hears no more
};

// Detach comes first, so no run-loop handler still points at this object and the easy handle is
// out of the multi handle before either is cleaned up.
URLConnection::Transfer::~Transfer() {
  Detach();
  if (multi) curl_multi_cleanup(multi);
  if (easy) curl_easy_cleanup(easy);
  curl_slist_free_all(headerList);
}

void URLConnection::Transfer::Act(curl_socket_t socket, int flags) {
  // After Detach, a timer or descriptor turn still pending does nothing.
  if (!attached) return;
  int running = 0;
  curl_multi_socket_action(multi, socket, flags, &running);
  // Ends are collected after the turn, so they queue behind any response and data that the same
  // turn produced.
  CollectEnd();
  Deliver();
}

void URLConnection::Transfer::CollectEnd() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURLcode result = message->data.result;
    if (result == CURLE_OK) {
      events.push_back(Event{EventKind::kFinish, {}, {}, {}});
    } else {
      // The error buffer's text is more specific; libcurl's generic text for the code is used when
      // it wrote nothing.
      std::string description = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
      events.push_back(Event{EventKind::kFail, {}, {}, URLError{result, description}});
    }
  }
}

void URLConnection::Transfer::Deliver() {
  // ended is checked on every pass: a finish, a failure or a cancel from within a delegate call
  // stops the rest of the queue.
  while (!ended && !events.empty()) {
    Event event = std::move(events.front());
    events.pop_front();
    switch (event.kind) {
      case EventKind::kResponse:
        delegate->didReceiveResponse(connection, event.response);
        break;
      case EventKind::kData:
        delegate->didReceiveData(connection, event.data);
        break;
      case EventKind::kFinish:
        // Detached before the delegate hears of the end, so no later libcurl callback or run-loop
        // turn reaches this transfer.
        ended = true;
        Detach();
        delegate->didFinishLoading(connection);
        break;
      case EventKind::kFail:
        ended = true;
        Detach();
        delegate->didFailWithError(connection, event.error);
        break;
    }
  }
}

void URLConnection::Transfer::Detach() {
  if (attached) {
    // Cleared before removing the handle: curl_multi_remove_handle may call OnSocket and OnTimer
    // back, and with attached false they only drop sources and add none.
    attached = false;
    curl_multi_remove_handle(multi, easy);
  }
  // Any sockets libcurl did not report removed are dropped here.
  for (const auto& entry : sockets)
    runLoop->RemoveDescriptor(entry.second);
  sockets.clear();
  if (curlTimer) runLoop->InvalidateTimer(*curlTimer);
  curlTimer.reset();
}

int URLConnection::Transfer::OnSocket(CURL*, curl_socket_t socket, int what, void* userp, void*) {
  auto* self = static_cast<Transfer*>(userp);
  auto found = self->sockets.find(socket);
  // A socket libcurl no longer wants, or any call after Detach, only removes its source.
  if (what == CURL_POLL_REMOVE || !self->attached) {
    if (found != self->sockets.end()) {
      self->runLoop->RemoveDescriptor(found->second);
      self->sockets.erase(found);
    }
    return 0;
  }
  short events = 0;
  if (what & CURL_POLL_IN) events |= POLLIN;
  if (what & CURL_POLL_OUT) events |= POLLOUT;
  if (found != self->sockets.end()) {
    self->runLoop->SetDescriptorEvents(found->second, events);
  } else {
    // A new socket gets one source whose handler maps poll's bits to libcurl's: POLLIN to
    // CURL_CSELECT_IN, POLLOUT to CURL_CSELECT_OUT, and error, hang-up or invalid to
    // CURL_CSELECT_ERR.
    self->sockets[socket] =
        self->runLoop->AddDescriptor(socket, events, [self, socket](short ready) {
          int flags = 0;
          if (ready & POLLIN) flags |= CURL_CSELECT_IN;
          if (ready & POLLOUT) flags |= CURL_CSELECT_OUT;
          if (ready & (POLLERR | POLLHUP | POLLNVAL)) flags |= CURL_CSELECT_ERR;
          self->Act(socket, flags);
        });
  }
  return 0;
}

int URLConnection::Transfer::OnTimer(CURLM*, long timeoutMs, void* userp) {
  auto* self = static_cast<Transfer*>(userp);
  // libcurl keeps a single time-out, so each call replaces the timer scheduled before.
  if (self->curlTimer) self->runLoop->InvalidateTimer(*self->curlTimer);
  self->curlTimer.reset();
  // A negative time-out is libcurl asking for the timer to be dropped; 0 schedules a timer that is
  // due at once.
  if (timeoutMs < 0 || !self->attached) return 0;
  self->curlTimer =
      self->runLoop->ScheduleTimer(std::chrono::milliseconds(timeoutMs), false, [self]() {
        // Forgotten before Act, not after: libcurl may ask for a new timer from within Act, and
        // resetting afterwards would lose it.
        self->curlTimer.reset();
        self->Act(CURL_SOCKET_TIMEOUT, 0);
      });
  return 0;
}

bool ReadHeaderLine(std::string_view data, URLResponse* response) {
  std::string_view line = TrimLineEnd(data);
  // A status line starts the response afresh, dropping the fields of any interim answer before it.
  if (line.substr(0, 5) == "HTTP/") {
    *response = URLResponse{StatusCode(line), {}};
  } else if (line.empty()) {
    // Interim answers (100 Continue and the like) are no response of the
    // exchange.
    return response->statusCode >= 200;
  } else if ((line.front() == ' ' || line.front() == '\t') && !response->headerFields.empty()) {
    // A folded line continues the field before it, one space between the
    // two, so that the value stays trimmed.
    std::string_view more = TrimBlanks(line);
    std::string& value = response->headerFields.back().second;
    // " b" after "X: a" makes "a b"; after an empty value it makes just "b".
    if (!more.empty()) value.append(value.empty() ? "" : " ").append(more);
  } else {
    // A line without a colon is skipped.
    size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      response->headerFields.emplace_back(std::string(TrimBlanks(line.substr(0, colon))),
                                          std::string(TrimBlanks(line.substr(colon + 1))));
    }
  }
  return false;
}

size_t URLConnection::Transfer::OnHeader(char* data, size_t size, size_t count, void* userp) {
  auto* self = static_cast<Transfer*>(userp);
  size_t length = size * count;
  // The response is copied into the event and kept; only the next status line resets it.
  if (ReadHeaderLine(std::string_view(data, length), &self->response)) {
    self->events.push_back(Event{EventKind::kResponse, self->response, {}, {}});
  }
  return length;
}

size_t URLConnection::Transfer::OnBody(char* data, size_t size, size_t count, void* userp) {
  auto* self = static_cast<Transfer*>(userp);
  size_t length = size * count;
  // Consecutive body chunks merge into one Data event, so the delegate gets one call per stretch
  // of body between other events.
  if (!self->events.empty() && self->events.back().kind == EventKind::kData) {
    self->events.back().data.append(data, length);
  } else {
    self->events.push_back(Event{EventKind::kData, {}, std::string(data, length), {}});
  }
  // Returning the full length tells libcurl every byte was taken; any other count makes libcurl
  // abort the transfer.
  return length;
}

URLConnection::URLConnection(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {
  transfer_->connection = this;
}

URLConnection::~URLConnection() = default;

void URLConnection::cancel() {
  // Set first, so a Deliver loop this is called from stops at its next check; the queued events
  // are dropped and libcurl and the run loop let go of the transfer.
  transfer_->ended = true;
  transfer_->events.clear();
  transfer_->Detach();
}

std::unique_ptr<URLConnection> URLConnection::Create(const URLRequest& request,
                                                     URLConnectionDelegate* delegate,
                                                     RunLoop* runLoop, std::string* reason) {
  // Returning through fail destroys the transfer built so far, whose destructor frees the handles
  // and the header list.
  auto fail = [reason](const char* cause) -> std::unique_ptr<URLConnection> {
    if (reason) *reason = cause;
    return nullptr;
  };
  if (!delegate || !runLoop) return fail("no delegate or run loop");
  if (request.url.GetHost().empty()) return fail("the URL names no host");
  const std::string& scheme = request.url.GetScheme();
  if (!EqualIgnoringASCIICase(scheme, "http") && !EqualIgnoringASCIICase(scheme, "https")) {
    return fail("the URL's scheme is neither http nor https");
  }
  if (!IsToken(request.httpMethod)) return fail("the method is not a token");
  for (const auto& [name, value] : request.headerFields) {
    if (!IsToken(name) || !IsFieldValue(value)) return fail("a header field is not one line");
  }

  auto transfer = std::make_unique<Transfer>();
  transfer->delegate = delegate;
  transfer->runLoop = runLoop;
  transfer->url = request.url.GetString();
  transfer->method = request.httpMethod;
  transfer->body = request.httpBody;
  transfer->easy = curl_easy_init();
  transfer->multi = curl_multi_init();
  if (!transfer->easy || !transfer->multi) return fail("libcurl has no handle to give");

  auto isSet = [&](const char* name) {
    for (const auto& entry : request.headerFields) {
      if (EqualIgnoringASCIICase(entry.first, name)) return true;
    }
    return false;
  };
  auto append = [&](const std::string& line) {
    // curl_slist_append returns null on failure without freeing the list, so the old list is kept
    // for the destructor.
    curl_slist* list = curl_slist_append(transfer->headerList, line.c_str());
    if (list) transfer->headerList = list;
    return list != nullptr;
  };
  for (const auto& [name, value] : request.headerFields) {
    // "Name:" alone would tell libcurl to drop the field.
    if (!append(value.empty() ? name + ";" : name + ": " + value)) {
      return fail("libcurl cannot hold the header fields");
    }
  }
  // The fields libcurl would add of its own accord; a field named with
  // nothing after the colon is left out.
  for (const char* field : {"Accept", "Expect", "Content-Type"}) {
    if (!isSet(field) && !append(std::string(field) + ":")) {
      return fail("libcurl cannot hold the header fields");
    }
  }

  CURL* easy = transfer->easy;
  // Seconds to milliseconds, with 0, libcurl's "no limit", for a zero or negative interval: 60.0
  // gives 60000.
  long timeoutMs =
      request.timeoutInterval > 0 ? static_cast<long>(request.timeoutInterval * 1000) : 0;
  bool ok = curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str()) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
            // Only the device named in the URL is asked, never a proxy
            // picked up from the environment.
            curl_easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                             static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get()) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get()) == CURLE_OK;
  // A GET without a body is a plain GET; any other method, or a GET with a body, is sent as POST
  // with the body and renamed through CURLOPT_CUSTOMREQUEST unless it is POST.
  if (transfer->method == "GET" && transfer->body.empty()) {
    ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
  } else {
    // libcurl reads the body from transfer->body rather than copying it, so that string must stay
    // unchanged while the transfer lives.
    ok = ok && curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                          static_cast<curl_off_t>(transfer->body.size())) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data()) == CURLE_OK;
    if (transfer->method != "POST") {
      ok =
          ok && curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer->method.c_str()) == CURLE_OK;
    }
  }
  // The transfer is the user pointer of both multi callbacks, which is how the static functions
  // find it.
  ok = ok &&
       curl_multi_setopt(transfer->multi, CURLMOPT_SOCKETFUNCTION, &Transfer::OnSocket) ==
           CURLM_OK &&
       curl_multi_setopt(transfer->multi, CURLMOPT_SOCKETDATA, transfer.get()) == CURLM_OK &&
       curl_multi_setopt(transfer->multi, CURLMOPT_TIMERFUNCTION, &Transfer::OnTimer) == CURLM_OK &&
       curl_multi_setopt(transfer->multi, CURLMOPT_TIMERDATA, transfer.get()) == CURLM_OK;
  if (!ok) return fail("libcurl refuses the request's options");
  // Attached first: adding the handle already asks for the timer that starts
  // the exchange.
  transfer->attached = true;
  if (curl_multi_add_handle(transfer->multi, easy) != CURLM_OK) {
    // Reset so that destroying the failed transfer does not remove a handle that was never added.
    transfer->attached = false;
    return fail("libcurl cannot start the transfer");
  }
  return std::unique_ptr<URLConnection>(new URLConnection(std::move(transfer)));
}

}  // namespace platform
