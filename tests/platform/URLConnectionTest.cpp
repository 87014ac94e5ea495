// Making a connection: a request that cannot be sent is refused at once, and
// the refusal says why.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/RunLoop.h"
#include "platform/net/URL.h"
#include "platform/net/URLConnection.h"

namespace {

// Ignores every callback. These tests look only at what Create returns and the reason it reports.
class QuietDelegate : public platform::URLConnectionDelegate {
 public:
  void didReceiveResponse(platform::URLConnection*, const platform::URLResponse&) override {}
  void didReceiveData(platform::URLConnection*, std::string_view) override {}
  void didFinishLoading(platform::URLConnection*) override {}
  void didFailWithError(platform::URLConnection*, const platform::URLError&) override {}
};

platform::URLRequest Request(const std::string& address) {
  std::optional<platform::URL> url = platform::URL::FromString(address);
  // Records a failure that names the address when it does not parse.
  EXPECT_TRUE(url.has_value()) << address;
  return platform::URLRequest(*url, 1.0);
}

TEST(URLConnectionCreate, SaysWhyARequestIsRefused) {
  const struct {
    const char* what;
    const char* address;
    const char* method;
    const char* headerValue;
    bool withDelegate;
    const char* reason;
  } kCases[] = {
      {"no delegate", "http://127.0.0.1:9/", "POST", "1", false, "no delegate or run loop"},
      {"no host", "http:/path", "POST", "1", true, "the URL names no host"},
      {"another scheme", "ftp://127.0.0.1/", "POST", "1", true,
       "the URL's scheme is neither http nor https"},
      {"a method of two words", "http://127.0.0.1:9/", "PO ST", "1", true,
       "the method is not a token"},
      {"a header of two lines", "http://127.0.0.1:9/", "POST", "1\r\nX: 2", true,
       "a header field is not one line"},
  };
  for (const auto& c : kCases) {
    QuietDelegate delegate;
    platform::RunLoop runLoop;
    platform::URLRequest request = Request(c.address);
    request.httpMethod = c.method;
    // The value comes first and the field name second.
    request.setValueForHTTPHeaderField(c.headerValue, "X-Test");
    std::string reason;
    auto connection = platform::URLConnection::Create(request, c.withDelegate ? &delegate : nullptr,
                                                      &runLoop, &reason);
    EXPECT_EQ(connection, nullptr) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
}

TEST(URLConnectionCreate, GivesNoReasonForASoundRequest) {
  QuietDelegate delegate;
  platform::RunLoop runLoop;
  platform::URLRequest request = Request("http://127.0.0.1:9/");
  request.httpMethod = "POST";
  // Set in advance so the test can check that a successful Create leaves the reason untouched
  // rather than clearing it.
  std::string reason = "unchanged";
  auto connection = platform::URLConnection::Create(request, &delegate, &runLoop, &reason);
  EXPECT_NE(connection, nullptr);
  EXPECT_EQ(reason, "unchanged");
}

}  // namespace
