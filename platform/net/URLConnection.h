// An HTTP exchange driven from a run loop, over libcurl's multi interface:
// the platform's URL request and URL connection with its delegate.
//
// The connection uses no thread of its own. It starts when it is created,
// makes progress only while its run loop turns, and calls its delegate from
// within RunUntilDate, on the turning thread, in the order response, data
// (any number of times), then either finish or failure.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/RunLoop.h"
#include "platform/net/URL.h"

namespace platform {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct URLRequest {
  explicit URLRequest(URL requestURL, double timeout = 60.0)
      : url(std::move(requestURL)), timeoutInterval(timeout) {}

  // Sets a header field, in place when it is set already (names compare
  // ignoring case), otherwise after the fields set before it.
  void setValueForHTTPHeaderField(const std::string& value, const std::string& field);

  URL url;
  // Seconds the whole exchange may take before it fails.
  double timeoutInterval;
  std::string httpMethod = "GET";
  std::string httpBody;
  // Sent in this order, after the Host field; the connection adds no other
  // field of its own.
  HeaderFields headerFields;
};

struct URLResponse {
  long statusCode = 0;
  HeaderFields headerFields;
};

// Takes one line of an answer's header block, as libcurl hands it over with
// its line end: a status line starts a new response, a field line adds a
// field, a folded line continues the field before it. Answers true at the
// blank line that ends the block of a final answer (status 200 or more),
// false for every other line and for the end of an interim answer's block.
bool ReadHeaderLine(std::string_view data, URLResponse* response);

struct URLError {
  int code = 0;  // libcurl's CURLcode
  std::string description;
};

class URLConnection;

class URLConnectionDelegate {
 public:
  virtual ~URLConnectionDelegate() = default;
  // A complete response header. A later one replaces it: only the body that
  // follows the last response belongs to the answer.
  virtual void didReceiveResponse(URLConnection* connection, const URLResponse& response) = 0;
  virtual void didReceiveData(URLConnection* connection, std::string_view data) = 0;
  virtual void didFinishLoading(URLConnection* connection) = 0;
  virtual void didFailWithError(URLConnection* connection, const URLError& error) = 0;
};

class URLConnection {
 public:
  // Starts the exchange for `request` on `runLoop`. Null when no connection
  // can be made, with the cause in `reason` when it is given: a scheme other
  // than http or https, a URL without a host, a method or header field that
  // is not a single token or line, or libcurl refusing. The run loop and the
  // delegate must outlive the connection; the delegate must not destroy the
  // connection from within its calls.
  static std::unique_ptr<URLConnection> Create(const URLRequest& request,
                                               URLConnectionDelegate* delegate, RunLoop* runLoop,
                                               std::string* reason = nullptr);
  ~URLConnection();
  URLConnection(const URLConnection&) = delete;
  URLConnection& operator=(const URLConnection&) = delete;

  // Ends the exchange; the delegate hears nothing more of it. Safe from
  // within the delegate's calls.
  void cancel();

 private:
  struct Transfer;
  explicit URLConnection(std::unique_ptr<Transfer> transfer);
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace platform
