/*
 * Checks the UTF-8 and UTF-16 helpers: lengths in UTF-16 code units, U+FFFD in place of malformed
 * input, and an exact round trip for well-formed text.
 */
#include <gtest/gtest.h>

#include "platform/text/Unicode.h"

namespace {

TEST(Unicode, CountsUtf16CodeUnits) {
  EXPECT_EQ(platform::Utf16Length(""), 0);
  EXPECT_EQ(platform::Utf16Length("abc"), 3);
  EXPECT_EQ(platform::Utf16Length("\xC3\xA9"), 1);          // é
  EXPECT_EQ(platform::Utf16Length("\xF0\x9F\x98\x80"), 2);  // an emoji takes a surrogate pair
}

TEST(Unicode, MalformedBytesBecomeReplacementCharacters) {
  // Each bad sequence gives a single replacement, whether it is a lone byte, a truncated lead, or
  // an overlong form.
  EXPECT_EQ(platform::Utf8ToUtf16("a\xFF" "b"), std::u16string(u"a\uFFFDb"));
  EXPECT_EQ(platform::Utf8ToUtf16("\xE2\x82"), std::u16string(u"\uFFFD"));  // truncated sequence
  EXPECT_EQ(platform::Utf8ToUtf16("\xC0\xAF"), std::u16string(u"\uFFFD"));  // overlong form
}

TEST(Unicode, RoundTripsThroughUtf16) {
  std::string text = "Fr\xC3\xA9" "d \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
  EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf8ToUtf16(text)), text);
}

}  // namespace
