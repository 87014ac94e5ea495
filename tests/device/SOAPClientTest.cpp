// The SOAP client against the device simulator: what it sends, and how each
// way an exchange can end leaves the response file and the context.
#include "device/SOAPClient.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "tests/device/DeviceTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using devicetest::DeviceSimulator;
using devicetest::ReadFile;
using devicetest::WriteFile;

const char kEarlierAnswer[] = "<earlier answer/>";

class Context : public SOAPClientCallback {
 public:
  void recieveFailureReason(const SOAPExchangeFailure& failure) override {
    reasons.push_back(failure);
  }
  void recieveEndCallback() override {
    ++calls;
    reasonsBeforeEnd = reasons.size();
  }
  int calls = 0;
  std::vector<SOAPExchangeFailure> reasons;
  size_t reasonsBeforeEnd = 0;
};

using Why = SOAPExchangeFailure::Kind;

// The same POST made with libcurl's easy interface: the body the device
// answers with, independent of the client under test.
std::string FetchDirectly(const std::string& address, const std::string& body) {
  std::string answer;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, ("http://" + address + "/orvane-mfp-srv").c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
      });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  EXPECT_EQ(result, CURLE_OK) << "the reference fetch failed";
  return answer;
}

class SOAPClient : public ::testing::Test {
 protected:
  std::string ResponsePath() const { return services_.TempDirPath() + "vwxyz.xml"; }

  // Posts `body` to `url` with a fresh client; false when no client could
  // be made.
  bool Send(const std::string& url, const std::string& body) {
    auto client = OrvanePrintPdeKv900JCSOAPClient::initWithServerName(url, &context_);
    if (!client) return false;
    client->sendMessage(body);
    return true;
  }

  testsupport::ScopedServices services_;
  Context context_;
  const std::string request_ =
      ReadFile(testsupport::TestBundle()->pathForResource("listfiles", "xml").value_or(""))
          .value_or("");
};

TEST_F(SOAPClient, PostsExactlyTheHeaderFieldsAndTheBody) {
  const std::string bodies[] = {request_, "", std::string(3000, 'x')};
  ASSERT_NE(request_, "");
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body.size());
    DeviceSimulator device({"--folder", "Scans"});
    ASSERT_TRUE(Send("http://" + device.Address() + "/orvane-mfp-srv", body));
    std::vector<nlohmann::json> requests = device.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/orvane-mfp-srv");
    nlohmann::json expected = nlohmann::json::array();
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"Host", device.Address()},
             {"SOAPAction", "\"SoapActionDummy\""},
             {"Content-Type", "application/soap; charset=\"utf-8\""},
             {"Content-Length", std::to_string(body.size())}}) {
      expected.push_back(nlohmann::json::array({name, value}));
    }
    EXPECT_EQ(requests[0]["headers"], expected);
    EXPECT_EQ(requests[0]["body"], body);
    EXPECT_EQ(context_.calls, 0);
  }
}

// Every way an exchange ends: a complete answer with a success status,
// whatever its content, replaces the earlier response file; an error status
// and anything else leave it and tell the context once, as soon as it is
// known.
TEST_F(SOAPClient, ReplacesTheResponseFileOnlyWithACompleteAnswer) {
  struct Case {
    const char* name;
    std::vector<std::string> device;  // no device: nothing listens
    bool answered;
    SOAPExchangeFailure why;  // when not answered
  } cases[] = {
      {"a folder list", {"--folder", "Scans", "--folder", "HR:protected"}, true, {}},
      {"an HTTP error status with a body",
       {"--mode", "status:500"},
       false,
       {Why::kErrorStatus, 500}},
      {"a service unavailable with a SOAP fault",
       {"--mode", "status:503"},
       false,
       {Why::kErrorStatus, 503}},
      {"a client error with a SOAP fault",
       {"--mode", "status:404"},
       false,
       {Why::kErrorStatus, 404}},
      {"a body that is not XML", {"--mode", "not-xml"}, true, {}},
      {"unsupported-operation", {"--mode", "unsupported"}, true, {}},
      {"an answer after more than one slice", {"--folder", "A", "--mode", "delay:1100"}, true, {}},
      {"an answer trickled byte by byte", {"--folder", "A", "--mode", "trickle:1"}, true, {}},
      {"a connection closed at once", {"--mode", "refuse"}, false, {Why::kUnreachable}},
      {"a connection closed mid-body",
       {"--folder", "Scans", "--mode", "cut"},
       false,
       {Why::kBrokenOff}},
      {"a body without end", {"--mode", "endless"}, false, {Why::kAnswerTooLong}},
      {"nothing listening", {}, false, {Why::kUnreachable}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(ResponsePath(), kEarlierAnswer);
    context_ = Context();
    std::optional<DeviceSimulator> device;
    std::string address = "127.0.0.1:" + std::to_string(devicetest::UnusedPort());
    if (!c.device.empty()) {
      device.emplace(c.device);
      address = device->Address();
    }
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Send("http://" + address + "/orvane-mfp-srv", request_));
    // Each ends with the answer or the failure itself, not by waiting out
    // the time limit; half of it is a bound no loaded machine comes near.
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              OrvanePrintPdeKv900JCSOAPClient::kAnswerTimeLimit / 2);
    if (c.answered) {
      EXPECT_EQ(context_.calls, 0);
      EXPECT_TRUE(context_.reasons.empty());
      EXPECT_EQ(ReadFile(ResponsePath()), FetchDirectly(address, request_));
    } else {
      EXPECT_EQ(context_.calls, 1);
      // Told why once, before the end, so that the end can say it.
      ASSERT_EQ(context_.reasons.size(), 1u);
      EXPECT_EQ(context_.reasonsBeforeEnd, 1u);
      EXPECT_EQ(context_.reasons[0].kind, c.why.kind);
      EXPECT_EQ(context_.reasons[0].httpStatus, c.why.httpStatus);
      EXPECT_EQ(ReadFile(ResponsePath()), kEarlierAnswer);
    }
  }
}

// The user leaving the dialog while a silent device keeps the exchange
// open: the wait ends with the host's next turn, long before the time limit,
// and a cancel is no failure to tell of.
TEST_F(SOAPClient, EndsAtOnceWhenTheHostCancelsTheWait) {
  WriteFile(ResponsePath(), kEarlierAnswer);
  DeviceSimulator device({"--mode", "silent"});
  auto started = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> cancelled;
  services_.Get().SetHostEventHandler([&](double) {
    if (!cancelled && std::chrono::steady_clock::now() - started > std::chrono::milliseconds(300)) {
      cancelled = std::chrono::steady_clock::now();
      services_.Get().SetWaitsCancelled(true);
    }
  });
  ASSERT_TRUE(Send("http://" + device.Address() + "/orvane-mfp-srv", request_));
  ASSERT_TRUE(cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - *cancelled, std::chrono::milliseconds(500));
  EXPECT_EQ(context_.calls, 0);
  EXPECT_EQ(ReadFile(ResponsePath()), kEarlierAnswer);
  EXPECT_EQ(device.Requests().size(), 1u);
}

// No connection for a scheme other than HTTP: no callback and no file.
TEST_F(SOAPClient, ReportsNothingWhenNoConnectionCanBeMade) {
  WriteFile(ResponsePath(), kEarlierAnswer);
  for (const char* url : {"ftp://127.0.0.1/orvane-mfp-srv", "file:///etc/passwd", "http:/x"}) {
    ASSERT_TRUE(Send(url, request_)) << url;
  }
  EXPECT_EQ(context_.calls, 0);
  EXPECT_EQ(ReadFile(ResponsePath()), kEarlierAnswer);
}

TEST_F(SOAPClient, RefusesAddressesThatAreNoURL) {
  for (const char* url : {"", "http://a b/orvane-mfp-srv", "http://host/x\r\nX-Injected: 1",
                          "http://host:99999/orvane-mfp-srv", "http://h\xC3\xA4st/x"}) {
    EXPECT_FALSE(OrvanePrintPdeKv900JCSOAPClient::initWithServerName(url, &context_)) << url;
  }
  EXPECT_TRUE(OrvanePrintPdeKv900JCSOAPClient::initWithServerName(
      "http://192.168.1.20/orvane-mfp-srv", &context_));
}

// A file that cannot be replaced reports nothing and stays as it was.
TEST_F(SOAPClient, IgnoresAResponseFileThatCannotBeWritten) {
  ASSERT_EQ(mkdir(ResponsePath().c_str(), 0700), 0);
  DeviceSimulator device({"--folder", "Scans"});
  ASSERT_TRUE(Send("http://" + device.Address() + "/orvane-mfp-srv", request_));
  EXPECT_EQ(context_.calls, 0);
  struct stat info {};
  ASSERT_EQ(lstat(ResponsePath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// The answer replaces a link at the response file's path; the file the link
// pointed to stays untouched.
TEST_F(SOAPClient, NeverWritesThroughALink) {
  std::string victim = services_.TempDirPath() + "victim";
  WriteFile(victim, "precious");
  ASSERT_EQ(symlink(victim.c_str(), ResponsePath().c_str()), 0);
  DeviceSimulator device({"--folder", "Scans"});
  ASSERT_TRUE(Send("http://" + device.Address() + "/orvane-mfp-srv", request_));
  EXPECT_EQ(ReadFile(victim), "precious");
  struct stat info {};
  ASSERT_EQ(lstat(ResponsePath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(ReadFile(ResponsePath()), FetchDirectly(device.Address(), request_));
}

TEST_F(SOAPClient, KeepsTheAnswerInTheTemporaryDirectoryOrElseInTmp) {
  EXPECT_EQ(SOAPResponseFilePath(), services_.TempDirPath() + "vwxyz.xml");
  services_.Get().SetTemporaryDirectory(std::string());
  EXPECT_EQ(SOAPResponseFilePath(), "/tmp/vwxyz.xml");
}

}  // namespace
