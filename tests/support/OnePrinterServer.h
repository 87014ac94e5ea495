// A print server on loopback that knows one printer and answers every IPP
// request alike: with that printer's attributes as the test gives them, or
// with an HTTP error status. For printers and answers no scheduler at hand
// gives, such as a capability listed as false, which CUPS's own scheduler
// leaves out, or a refusal that a local client never meets.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <cups/http.h>
#include <cups/ipp.h>

namespace testsupport {

class OnePrinterServer {
 public:
  // Adds the printer's attributes, besides its name and URI, to an answer,
  // and may set the answer's status.
  using Describe = std::function<void(ipp_t* answer)>;

  // Listens on a free loopback port for the printer `name`, answering with
  // `status`, and with an IPP message only when that is HTTP's OK.
  OnePrinterServer(const std::string& name, Describe describe,
                   http_status_t status = HTTP_STATUS_OK);
  // Stops answering and waits for the server's thread.
  ~OnePrinterServer();
  OnePrinterServer(const OnePrinterServer&) = delete;
  OnePrinterServer& operator=(const OnePrinterServer&) = delete;

  // The server as CUPS_SERVER takes it; empty when it could not listen.
  const std::string& Server() const { return server_; }

 private:
  void Serve();
  void Answer(int client);
  // The IPP answer to `body`, encoded.
  std::string Respond(const std::string& body) const;

  std::string name_;
  Describe describe_;
  http_status_t status_;
  int listener_ = -1;
  std::string server_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace testsupport
