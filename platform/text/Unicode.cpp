/*
 * Decodes UTF-8 through NextCodePoint, which the conversions and the length count share, so
 * malformed input reads the same in each; encoding goes through AppendUtf8, which turns surrogates
 * and values above U+10FFFF into U+FFFD.
 */
#include "platform/text/Unicode.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `*pos` and moves past it.
char32_t NextCodePoint(std::string_view s, size_t* pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(*pos);
  if (lead < 0x80) {
    ++*pos;
    return lead;
  }
  int extra;
  char32_t cp;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    // A stray continuation byte or a lead above 0xF7 is one bad byte, consumed alone.
    ++*pos;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    // E.g. E2 82 at the end of the text: the second continuation index reaches the end, so both
    // bytes are consumed and one U+FFFD returned.
    if (*pos + static_cast<size_t>(i) >= s.size() || (byte(*pos + i) & 0xC0) != 0x80) {
      // A truncated sequence is one bad character, however far it got.
      *pos += static_cast<size_t>(i);
      return kReplacement;
    }
    cp = (cp << 6) | (byte(*pos + i) & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  *pos += static_cast<size_t>(extra) + 1;
  // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum 0x80), values past
  // U+10FFFF and surrogate halves, after consuming the whole sequence.
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

}  // namespace

std::vector<char32_t> Utf8ToCodePoints(std::string_view utf8) {
  std::vector<char32_t> out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size())
    out.push_back(NextCodePoint(utf8, &pos));
  return out;
}

void AppendUtf8(std::string* out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // E.g. U+00E9 gives C3 A9.
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = NextCodePoint(utf8, &pos);
    if (cp >= 0x10000) {
      // E.g. U+1F600: 0xF600 splits into high 0x3D and low 0x200, giving D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t unit = utf16[i];
    // Only a high surrogate followed by a low one joins; a lone half reaches AppendUtf8 as it is
    // and becomes U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(&out, unit);
  }
  return out;
}

int64_t Utf16Length(std::string_view utf8) {
  int64_t length = 0;
  size_t pos = 0;
  while (pos < utf8.size())
    length += NextCodePoint(utf8, &pos) >= 0x10000 ? 2 : 1;
  return length;
}

}  // namespace platform
