// Posts one SOAP request to the device over HTTP and waits for the answer on
// the dialog's own thread, turning a run loop meanwhile so that the dialog's
// events keep flowing. A complete answer with a success status (2xx) goes to
// the response file; an error status, a failed or a timed-out exchange is
// reported to the context. An exchange the user cancels through the host
// ends at once, with nothing written or reported.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/SOAPClientCallback.h"
#include "platform/net/RunLoop.h"
#include "platform/net/URL.h"
#include "platform/net/URLConnection.h"

// Where a complete answer is kept until the panel has read it: the private
// temporary directory, or /tmp when there is none.
std::string SOAPResponseFilePath();

class OrvanePrintPdeKv900JCSOAPClient : public platform::URLConnectionDelegate {
 public:
  // The most of an answer's body that is taken; a longer one ends the
  // exchange as a transport failure.
  static constexpr size_t kMaximumAnswerLength = size_t{16} * 1024 * 1024;
  // How long the device has for a complete answer.
  static constexpr std::chrono::seconds kAnswerTimeLimit{20};

  // A client for the service at `address`, reporting failures to `context`
  // (not owned; it must outlive sendMessage). None when `address` is not a
  // valid URL.
  static std::unique_ptr<OrvanePrintPdeKv900JCSOAPClient> initWithServerName(
      const std::string& address, SOAPClientCallback* context);

  // Posts `body` and returns once the exchange has ended: answered,
  // failed, out of time, or cancelled by the user.
  void sendMessage(const std::string& body);

  void didReceiveResponse(platform::URLConnection* connection,
                          const platform::URLResponse& response) override;
  void didReceiveData(platform::URLConnection* connection, std::string_view data) override;
  void didFinishLoading(platform::URLConnection* connection) override;
  void didFailWithError(platform::URLConnection* connection,
                        const platform::URLError& error) override;
  void firedByTimer(platform::RunLoop::TimerID timer);

 private:
  OrvanePrintPdeKv900JCSOAPClient(SOAPClientCallback* context, platform::URL serviceURL)
      : m_context(context), url(std::move(serviceURL)) {}

  // The state of the exchange.
  enum : int32_t { kRunning = 0, kAnswered = 1, kTimedOut = 2, kFailed = 3, kCancelled = 4 };
  // Ends the exchange in `state`, unless it has ended already.
  void Finish(int32_t state);
  // Ends the exchange as failed for `why`, unless it has ended already.
  void Fail(SOAPExchangeFailure why);

  SOAPClientCallback* m_context;
  platform::URL url;
  int32_t finished = kRunning;
  SOAPExchangeFailure failure{SOAPExchangeFailure::Kind::kUnreachable};
  std::optional<platform::URLResponse> responseData;
  std::string receivedData;
};
