/*
 * Checks that URL::FromString splits well-formed text into scheme, host, port and path, and that
 * GetString returns the text unchanged. It also checks that any text containing a character no URL
 * carries unescaped, a port out of range, or no URL shape at all yields no URL.
 */
#include <gtest/gtest.h>

#include "platform/net/URL.h"

namespace {

TEST(URL, SeparatesWellFormedURLs) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    // 0 when the text names no port, as in the first row.
    int port;
    const char* path;
  } cases[] = {
      {"http://192.168.1.20/orvane-mfp-srv", "http", "192.168.1.20", 0, "/orvane-mfp-srv"},
      {"http://printer.local:8080/orvane-mfp-srv", "http", "printer.local", 8080,
       "/orvane-mfp-srv"},
      {"ipp://127.0.0.1:8631/ipp/print", "ipp", "127.0.0.1", 8631, "/ipp/print"},
      {"http://[::1]:631/x", "http", "::1", 631, "/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = platform::URL::FromString(c.text);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->GetString(), c.text);
    EXPECT_EQ(url->GetScheme(), c.scheme);
    // A bracketed IPv6 host comes back without its brackets.
    EXPECT_EQ(url->GetHost(), c.host);
    EXPECT_EQ(url->GetPort(), c.port);
    EXPECT_EQ(url->GetPath(), c.path);
  }
}

// Characters that no URL carries as written make the text no URL, wherever
// they stand: each parser downstream would otherwise read it its own way.
TEST(URL, RefusesTextWithCharactersOutsideURLs) {
  // 99999 is above the largest TCP port, 65535, so that row is refused for its port rather than
  // for a character.
  const char* texts[] = {
      "http://a b/orvane-mfp-srv",
      "http://host/orvane mfp",
      "http://host/x\r\nX-Injected: 1",
      "http://host\n/x",
      "http://host\t/x",
      "http://h\xC3\xA4st/x",
      "http://host/x\x7F",
      "http://host/<x>",
      "http://host/a\\b",
      "http://host/{x}",
      "http://host/a|b",
      "http://host/\"x\"",
      "http://host:99999/x",
      "not a url",
      "",
  };
  for (const char* text : texts) {
    EXPECT_FALSE(platform::URL::FromString(text)) << text;
  }
}

}  // namespace
