// UTF-8 and UTF-16: the platform's strings are UTF-16, ours are kept as
// UTF-8. Malformed UTF-8 reads as U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// The length of a text in UTF-16 code units, as the platform counts
// characters.
int64_t Utf16Length(std::string_view utf8);
// The code points of a text.
std::vector<char32_t> Utf8ToCodePoints(std::string_view utf8);
void AppendUtf8(std::string* out, char32_t codePoint);

}  // namespace platform
