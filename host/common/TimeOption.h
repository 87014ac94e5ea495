// Reading a fixed clock from the command line.
#pragma once

#include <optional>
#include <string>

namespace host {

struct FixedTime {
  double seconds = 0;       // since 1970-01-01 00:00:00 UTC
  long secondsFromGMT = 0;  // the time zone's offset, east positive
};

// ISO 8601 with an offset: 2026-12-12T09:05:03+09:00 (or Z, or +0900).
std::optional<FixedTime> ParseIsoTime(const std::string& text);

}  // namespace host
