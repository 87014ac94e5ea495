// The reader of an answer's header block on arbitrary lines, handed over one
// at a time with their line ends as libcurl hands them: whatever the device
// sends, the status is a three-digit number or 0, a status line starts a
// response without fields, every field is trimmed of blanks and its name
// holds no colon, and only the blank line of a final answer completes it.
#include <cstdlib>
#include <string_view>

#include "platform/net/URLConnection.h"

namespace {

bool HasOuterBlank(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !text.empty() && (blank(text.front()) || blank(text.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  platform::URLResponse response;
  while (!input.empty()) {
    size_t end = input.find('\n');
    size_t length = end == std::string_view::npos ? input.size() : end + 1;
    std::string_view line = input.substr(0, length);
    input.remove_prefix(length);

    bool complete = platform::ReadHeaderLine(line, &response);
    if (response.statusCode < 0 || response.statusCode > 999) std::abort();
    if (line.substr(0, 5) == "HTTP/" && !response.headerFields.empty()) std::abort();
    if (complete &&
        (response.statusCode < 200 || line.find_first_not_of("\r\n") != std::string_view::npos)) {
      std::abort();
    }
    for (const auto& [name, value] : response.headerFields) {
      if (name.find(':') != std::string::npos || HasOuterBlank(name) || HasOuterBlank(value))
        std::abort();
    }
  }
  return 0;
}
