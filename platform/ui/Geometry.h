// Frames and text ranges shared by the headless UI kit.
#pragma once

#include <cstdint>

namespace platform {

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};

struct Size {
  double width = 0, height = 0;
};

// A range of UTF-16 code units, as text selections are counted.
struct Range {
  int64_t location = 0;
  int64_t length = 0;
};

}  // namespace platform
