// The reading of an answer's header block, line by line as libcurl hands
// the lines over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/URLConnection.h"

namespace {

using platform::HeaderFields;

// Lines are fed one at a time into a single response. The response has to hold the status of the
// latest status line, with the fields read since that line. A blank line after the 100 answer
// returns false, while one after 200 or 404 returns true. Bare "\n" endings are accepted, and a
// malformed status leaves the code at 0.
TEST(HeaderLine, ReadsStatusFieldsAndFoldsIntoTrimmedValues) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    long status;
    HeaderFields fields;
    // This is only the return value of the last line fed. A case that ends on a field line expects
    // false.
    bool complete;  // what the last line answered
  } cases[] = {
      {"a final answer",
       {"HTTP/1.1 200 OK\r\n", "Content-Type: text/xml\r\n", "\r\n"},
       200,
       {{"Content-Type", "text/xml"}},
       true},
      {"an interim answer does not complete",
       {"HTTP/1.1 100 Continue\r\n", "\r\n"},
       100,
       {},
       false},
      {"a later status line starts afresh",
       {"HTTP/1.1 100 Continue\r\n", "X: 1\r\n", "\r\n", "HTTP/1.1 404 Not Found\n", "\n"},
       404,
       {},
       true},
      {"blanks around names and values",
       {"HTTP/1.1 200 OK\r\n", " \tServer \t:  mfp \t\r\n"},
       200,
       {{"Server", "mfp"}},
       false},
      {"a folded line joins with one space",
       {"HTTP/1.1 200 OK\r\n", "X: first\r\n", " \t second \r\n"},
       200,
       {{"X", "first second"}},
       false},
      {"a fold of blanks only adds nothing",
       {"HTTP/1.1 200 OK\r\n", "X: first\r\n", "  \t \r\n"},
       200,
       {{"X", "first"}},
       false},
      {"a fold onto an empty value starts it",
       {"HTTP/1.1 200 OK\r\n", "X:\r\n", "\tsecond\r\n"},
       200,
       {{"X", "second"}},
       false},
      {"a line without a colon is no field",
       {"HTTP/1.1 200 OK\r\n", "garbage\r\n"},
       200,
       {},
       false},
      {"a status that is not three digits", {"HTTP/1.1 2x0 OK\r\n", "\r\n"}, 0, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::URLResponse response;
    bool complete = false;
    // Earlier return values are overwritten, so only the final line's answer is checked.
    for (const std::string& line : c.lines)
      complete = platform::ReadHeaderLine(line, &response);
    // In the 404 case, the field X read under the 100 answer must be gone.
    EXPECT_EQ(response.statusCode, c.status);
    EXPECT_EQ(response.headerFields, c.fields);
    EXPECT_EQ(complete, c.complete);
  }
}

}  // namespace
