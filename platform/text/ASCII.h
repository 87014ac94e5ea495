// Case-insensitive comparison of ASCII letters, for protocol names (schemes,
// header fields) and names the user compares loosely.
#pragma once

#include <string_view>

namespace platform {

constexpr char LowerASCII(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equality ignoring the case of ASCII letters; every other byte compares
// exactly.
constexpr bool EqualIgnoringASCIICase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerASCII(a[i]) != LowerASCII(b[i])) return false;
  }
  return true;
}

}  // namespace platform
