/*
 * Runs a loopback HTTP server that answers every IPP request with one printer's attributes. The
 * constructor opens the listener and starts Serve on its own thread. Serve polls the listener in
 * short slices and gives each connection an Answer thread. Answer buffers bytes until a whole
 * request is in hand, replies, and keeps the connection open for the next one. Respond decodes the
 * request through the Bytes callbacks, builds the answer and lets describe_ complete it. The
 * destructor sets stopping_, which every loop checks within one poll slice.
 */
#include "tests/support/OnePrinterServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "tests/support/TestSupport.h"

namespace testsupport {
namespace {

// How long a wait for a client lasts before the server looks whether it is
// stopping.
constexpr int kPollMilliseconds = 100;

// The bytes of an IPP message, for libcups's reading and writing callbacks.
struct Bytes {
  // The whole message, and how many of its bytes ReadBytes has handed out so far; read never
  // passes data.size().
  std::string data;
  size_t read = 0;
};

// Hands libcups the next unread bytes, at most `length` of them, and 0 once all are read, which
// ends the input. E.g. 10 bytes read 4 at a time come as 4, 4, 2, then 0.
ssize_t ReadBytes(void* context, ipp_uchar_t* buffer, size_t length) {
  auto* bytes = static_cast<Bytes*>(context);
  size_t count = std::min(length, bytes->data.size() - bytes->read);
  std::memcpy(buffer, bytes->data.data() + bytes->read, count);
  bytes->read += count;
  return static_cast<ssize_t>(count);
}

// Appends each chunk that ippWriteIO encodes and reports the whole length as written.
ssize_t WriteBytes(void* context, ipp_uchar_t* buffer, size_t length) {
  static_cast<Bytes*>(context)->data.append(reinterpret_cast<char*>(buffer), length);
  return static_cast<ssize_t>(length);
}

// Loops because send may take only part of the text. MSG_NOSIGNAL turns a peer that has closed
// into an error rather than SIGPIPE. Any error or zero-byte send gives false.
bool SendAll(int fd, const std::string& text) {
  for (size_t sent = 0; sent < text.size();) {
    ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// The value of the header field `name` (given in lower case) of `head`;
// empty when it has none.
std::string Field(const std::string& head, const std::string& name) {
  // Matches the name in a lower-cased copy but takes the value from `head` itself, whose offsets
  // are the same.
  std::string lower = head;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The leading "\r\n" skips the request line and makes the name start a line, so
  // "x-content-length" does not match "content-length".
  size_t at = lower.find("\r\n" + name + ":");
  if (at == std::string::npos) return std::string();
  // Skips the CRLF, the name and the colon, then any spaces. E.g. "\r\nExpect: 100-continue" gives
  // "100-continue". The value runs to the next CRLF or to the end of the head.
  size_t start = head.find_first_not_of(' ', at + name.size() + 3);
  return head.substr(start, head.find("\r\n", start) - start);
}

}  // namespace

OnePrinterServer::OnePrinterServer(const std::string& name, Describe describe, http_status_t status)
    : name_(name), describe_(std::move(describe)), status_(status) {
  int port = 0;
  listener_ = ListenOnLoopback(8, &port);
  // When listening fails, server_ stays empty and no thread starts; that is how Server() reports
  // the failure.
  if (listener_ < 0) return;
  server_ = "127.0.0.1:" + std::to_string(port);
  // Started last because Serve and Respond read listener_ and server_.
  thread_ = std::thread([this] { Serve(); });
}

OnePrinterServer::~OnePrinterServer() {
  // Set first so Serve and every Answer loop end within one poll slice. The listener is closed
  // only after the join, so Serve never polls a closed descriptor.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
}

void OnePrinterServer::Serve() {
  // Kept so that Serve joins every client thread before it returns; they read this object's
  // members.
  std::vector<std::thread> clients;
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to check stopping_.
    if (poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
    int client = accept(listener_, nullptr, nullptr);
    if (client >= 0) clients.emplace_back([this, client] { Answer(client); });
  }
  for (std::thread& client : clients)
    client.join();
}

// Answers the requests of one connection, one after the other, until the
// client closes it or the server stops.
void OnePrinterServer::Answer(int client) {
  // May hold part of a request, or one request and the start of the next.
  std::string received;
  bool wentAhead = false;
  while (!stopping_) {
    size_t headEnd = received.find("\r\n\r\n");
    std::string head = headEnd == std::string::npos ? std::string() : received.substr(0, headEnd);
    // The "0" prefix turns a missing field into 0: "" becomes "0", and "42" becomes "042", which
    // is 42.
    size_t length = head.empty() ? 0 : std::stoul("0" + Field(head, "content-length"));
    // A request is whole once it has its head, the 4-byte blank line and `length` body bytes.
    // Bytes beyond that stay for the next request.
    if (!head.empty() && received.size() >= headEnd + 4 + length) {
      std::string body = received.substr(headEnd + 4, length);
      received.erase(0, headEnd + 4 + length);
      // Reset so the next request on this connection can get its own 100 Continue.
      wentAhead = false;
      // Under any other status the body is empty, with Content-Length 0.
      std::string message = status_ == HTTP_STATUS_OK ? Respond(body) : std::string();
      std::string answer =
          "HTTP/1.1 " + std::to_string(status_) + " " + httpStatus(status_) +
          "\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(message.size()) +
          "\r\n\r\n" + message;
      if (!SendAll(client, answer)) break;
      continue;
    }
    // libcups waits a while for a go-ahead before it sends the body.
    if (!head.empty() && !wentAhead && Field(head, "expect").rfind("100", 0) == 0) {
      if (!SendAll(client, "HTTP/1.1 100 Continue\r\n\r\n")) break;
      wentAhead = true;
    }
    pollfd waiting{client, POLLIN, 0};
    // A timeout rechecks stopping_; a recv of 0 means the client closed the connection.
    if (poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
    char buffer[4096];
    ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
  }
  close(client);
}

std::string OnePrinterServer::Respond(const std::string& body) const {
  Bytes read{body};
  ipp_t* request = ippNew();
  // Decoded only so that ippNewResponse can take the request's id and version for the answer.
  ippReadIO(&read, ReadBytes, 1, nullptr, request);
  ipp_t* answer = ippNewResponse(request);
  ippDelete(request);
  ippSetStatusCode(answer, IPP_STATUS_OK);
  std::string uri = "ipp://" + server_ + "/printers/" + name_;
  ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, name_.c_str());
  ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr, uri.c_str());
  ippAddInteger(answer, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  ippAddBoolean(answer, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
  // Runs after the default attributes and status, so it can add more attributes or replace the
  // status.
  describe_(answer);
  Bytes encoded;
  // Resets the message's read/write state so that ippWriteIO encodes it from the header on.
  ippSetState(answer, IPP_STATE_IDLE);
  ippWriteIO(&encoded, WriteBytes, 1, nullptr, answer);
  ippDelete(answer);
  return encoded.data;
}

}  // namespace testsupport
