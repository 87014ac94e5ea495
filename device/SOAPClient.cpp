#include "device/SOAPClient.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/Services.h"
#include "platform/trace/Trace.h"

std::string SOAPResponseFilePath() {
  std::string directory = platform::CurrentServices().TemporaryDirectory();
  return (directory.empty() ? std::string("/tmp/") : directory) + "vwxyz.xml";
}

std::unique_ptr<OrvanePrintPdeKv900JCSOAPClient>
OrvanePrintPdeKv900JCSOAPClient::initWithServerName(const std::string& address,
                                                    SOAPClientCallback* context) {
  std::optional<platform::URL> serviceURL = platform::URL::FromString(address);
  if (!serviceURL) return nullptr;
  return std::unique_ptr<OrvanePrintPdeKv900JCSOAPClient>(
      new OrvanePrintPdeKv900JCSOAPClient(context, std::move(*serviceURL)));
}

void OrvanePrintPdeKv900JCSOAPClient::sendMessage(const std::string& body) {
  responseData.reset();
  // libcurl keeps no cache, so every request goes to the device.
  platform::URLRequest request(url, 60.0);
  request.httpMethod = "POST";
  request.httpBody = body;
  request.setValueForHTTPHeaderField("\"SoapActionDummy\"", "SOAPAction");
  request.setValueForHTTPHeaderField("application/soap; charset=\"utf-8\"", "Content-Type");
  request.setValueForHTTPHeaderField(std::to_string(body.size()), "Content-Length");

  finished = kRunning;
  platform::RunLoop runLoop;
  std::string reason;
  std::unique_ptr<platform::URLConnection> connection =
      platform::URLConnection::Create(request, this, &runLoop, &reason);
  if (!connection) {
    _PDELog(this, "Connection fail: %s", reason.c_str());
    return;
  }
  platform::RunLoop::TimerID timer = 0;
  timer = runLoop.ScheduleTimer(kAnswerTimeLimit, false, [this, &timer]() { firedByTimer(timer); });
  receivedData.clear();

  // The slices bound each turn so that the loop is looked at again at least
  // once a second; the loop returns as soon as anything has happened.
  while (finished == kRunning) {
    runLoop.RunUntilDate(platform::RunLoop::Clock::now() + std::chrono::seconds(1));
    if (platform::CurrentServices().WaitsCancelled()) Finish(kCancelled);
  }
  runLoop.InvalidateTimer(timer);

  switch (finished) {
    case kAnswered: {
      // The response file is a cache that every fetch makes again: it has to
      // be whole, not to outlast a power loss, and waiting for the disk
      // took most of a fetch's time.
      std::string error;
      if (!platform::WriteFileAtomically(SOAPResponseFilePath(), receivedData, 0600, &error,
                                         platform::Durability::kCache)) {
        _PDELog(this, "cannot keep the answer: %s", error.c_str());
      }
      break;
    }
    case kCancelled:
      _PDELog(this, "exchange cancelled by the user");
      connection->cancel();
      break;
    case kTimedOut:
      connection->cancel();
      [[fallthrough]];
    case kFailed:
      if (m_context) {
        m_context->recieveFailureReason(failure);
        m_context->recieveEndCallback();
      }
      break;
  }
  receivedData.clear();
  receivedData.shrink_to_fit();
}

void OrvanePrintPdeKv900JCSOAPClient::Finish(int32_t state) {
  if (finished == kRunning) finished = state;
}

void OrvanePrintPdeKv900JCSOAPClient::Fail(SOAPExchangeFailure why) {
  if (finished != kRunning) return;
  failure = why;
  Finish(why.kind == SOAPExchangeFailure::Kind::kNoAnswerInTime ? kTimedOut : kFailed);
}

void OrvanePrintPdeKv900JCSOAPClient::didReceiveResponse(platform::URLConnection* connection,
                                                         const platform::URLResponse& response) {
  responseData = response;
  receivedData.clear();
  // An error status carries a fault or an error page, never a folder list:
  // the exchange has failed, and the rest of the body is not worth reading.
  if (response.statusCode < 200 || response.statusCode > 299) {
    _PDELog(this, "exchange failed: HTTP status %ld", response.statusCode);
    connection->cancel();
    Fail({SOAPExchangeFailure::Kind::kErrorStatus, response.statusCode});
  }
}

void OrvanePrintPdeKv900JCSOAPClient::didReceiveData(platform::URLConnection* connection,
                                                     std::string_view data) {
  // A device that streams without end must not exhaust the dialog's memory.
  if (data.size() > kMaximumAnswerLength - receivedData.size()) {
    connection->cancel();
    Fail({SOAPExchangeFailure::Kind::kAnswerTooLong});
    return;
  }
  receivedData.append(data);
}

void OrvanePrintPdeKv900JCSOAPClient::didFinishLoading(platform::URLConnection*) {
  Finish(kAnswered);
}

void OrvanePrintPdeKv900JCSOAPClient::didFailWithError(platform::URLConnection*,
                                                       const platform::URLError& error) {
  _PDELog(this, "exchange failed: %s", error.description.c_str());
  // Once a response has begun the device was there and stopped; before it,
  // it was never reached.
  Fail({responseData ? SOAPExchangeFailure::Kind::kBrokenOff
                     : SOAPExchangeFailure::Kind::kUnreachable});
}

void OrvanePrintPdeKv900JCSOAPClient::firedByTimer(platform::RunLoop::TimerID) {
  Fail({SOAPExchangeFailure::Kind::kNoAnswerInTime});
}
