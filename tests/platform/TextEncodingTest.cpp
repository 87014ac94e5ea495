/*
 * Tests the platform's text-encoding functions: byte conversion with character and byte limits,
 * whole-string C-string conversion, building strings from encoded bytes, and translating encoding
 * numbers. The byte-conversion rows run as a parameterized suite, and the other tests loop over
 * inline tables under SCOPED_TRACE so that a failure names its row. Expected bytes are written as
 * hex strings and compared with the output passed through Hex. The last test takes iconv as the
 * reference for ASCII text in six encodings, in both directions.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/TextEncoding.h"
#include "tests/support/TestCases.h"

namespace {

using namespace platform;

// Casts the signed byte count that the converters report to size_t for the shared hex helper.
// Table rows can then give their expected output as one hex string.
std::string Hex(const uint8_t* bytes, int64_t count) {
  return testsupport::ToHex(bytes, static_cast<size_t>(count));
}

// A row of the byte-conversion table. A lossByte of 0 makes conversion stop at the first character
// the encoding lacks, while ' ' or '?' is written in that character's place.
struct BytesCase {
  const char* what;
  const char* text;  // UTF-8
  CFStringEncoding encoding;
  // Counts UTF-16 code units, not bytes or code points. A four-byte UTF-8 character needs 2 of
  // them, so limit 3 takes the pair plus "x" (3 units), and limit 1 takes nothing because the pair
  // is never split.
  int64_t maxChars;
  int64_t maxBytes;
  uint8_t lossByte;
  int64_t chars;      // UTF-16 code units converted
  const char* bytes;  // upper-case hex
};

// Tracing two rows: in "byte limit keeps whole characters", each of the two characters takes two
// bytes (the next row shows 4 bytes for both), so a 3-byte limit fits only the first, giving 1
// unit and 2 bytes. In "the loss byte counts against the byte limit", 'a' and the ' ' standing in
// fill the 2 bytes, so 'b' is left out and 2 units are reported.
const BytesCase kBytesCases[] = {
    {"character limit", "abcdef", kCFStringEncodingASCII, 3, 10, 0, 3, "616263"},
    {"byte limit keeps whole characters", "\xE5\xB1\xB1\xE7\x94\xB0", kCFStringEncodingShiftJIS, 10,
     3, 0, 1, "8E52"},
    {"byte limit met exactly", "\xE5\xB1\xB1\xE7\x94\xB0", kCFStringEncodingMacJapanese, 10, 4, 0,
     2, "8E529363"},
    {"a missing character ends the conversion",
     "a\xE5\xB1\xB1"
     "b",
     kCFStringEncodingWindowsLatin1, 10, 10, 0, 1, "61"},
    {"the loss byte stands in",
     "a\xE5\xB1\xB1"
     "b",
     kCFStringEncodingWindowsLatin1, 10, 10, ' ', 3, "612062"},
    {"the loss byte counts against the byte limit",
     "a\xE5\xB1\xB1"
     "b",
     kCFStringEncodingWindowsLatin1, 10, 2, ' ', 2, "6120"},
    {"a surrogate pair is two characters", "\xF0\x9F\x98\x80x", kCFStringEncodingUTF8, 3, 10, 0, 3,
     "F09F988078"},
    {"a surrogate pair is not split", "\xF0\x9F\x98\x80x", kCFStringEncodingUTF8, 1, 10, 0, 0, ""},
    {"a lost surrogate pair is one loss byte", "\xF0\x9F\x98\x80x", kCFStringEncodingWindowsLatin1,
     10, 10, '?', 3, "3F78"},
    {"code page 1252", "\xE2\x82\xAC\xC3\xA9\xC5\xA0", kCFStringEncodingWindowsLatin1, 10, 10, 0, 3,
     "80E98A"},
    {"Mac Roman", "\xC3\xA9\xE2\x80\xA0", kCFStringEncodingMacRoman, 10, 10, 0, 2, "8EA0"},
    {"Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1", kCFStringEncodingShiftJIS, 10, 10, 0, 3,
     "93FA967BB1"},
    {"Mac Japanese is Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1",
     kCFStringEncodingMacJapanese, 10, 10, 0, 3, "93FA967BB1"},
    {"ASCII lacks accents", "a\xC3\xA9", kCFStringEncodingASCII, 10, 10, 0, 1, "61"},
    {"malformed UTF-8 is a missing character",
     "a\xFF"
     "b",
     kCFStringEncodingWindowsLatin1, 10, 10, 0, 1, "61"},
    {"an unknown encoding converts nothing", "abc", 0x1234, 10, 10, ' ', 0, ""},
    {"no characters allowed", "abc", kCFStringEncodingASCII, 0, 10, 0, 0, ""},
};

// Has no state of its own and exists only to feed BytesCase rows to TEST_P.
class GetBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(GetBytes, ConvertsWholeCharactersWithinBothLimits) {
  const BytesCase& c = GetParam();
  uint8_t buffer[32];
  // Fills the buffer with a known byte that the loop below expects to find again past maxBytes.
  std::memset(buffer, 0xA5, sizeof buffer);
  int64_t used = -1;
  // Returns the number of UTF-16 units consumed. The bytes written come back through the last
  // argument.
  EXPECT_EQ(CFStringGetBytes(c.text, c.maxChars, c.encoding, c.lossByte, buffer, c.maxBytes, &used),
            c.chars);
  EXPECT_EQ(Hex(buffer, used), c.bytes);
  // Every byte from maxBytes to the end of the 32-byte buffer must still hold the fill. With
  // maxBytes 10, that means bytes 10 through 31.
  for (int64_t i = c.maxBytes; i < static_cast<int64_t>(sizeof buffer); ++i) {
    ASSERT_EQ(buffer[i], 0xA5) << "byte " << i;
  }
  // Without a buffer it only counts, as if the byte limit were not there.
  uint8_t unlimited[64];
  int64_t unlimitedUsed = -1, counted = -1;
  // A null buffer with size 0 is a counting pass. Its unit count and byte count must equal a real
  // conversion into 64 bytes, which is more than any row produces, so the byte limit binds in
  // neither call.
  EXPECT_EQ(CFStringGetBytes(c.text, c.maxChars, c.encoding, c.lossByte, nullptr, 0, &counted),
            CFStringGetBytes(c.text, c.maxChars, c.encoding, c.lossByte, unlimited,
                             sizeof unlimited, &unlimitedUsed));
  EXPECT_EQ(counted, unlimitedUsed);
}

// Makes one test instance per table row, named through the shared case-name helper.
INSTANTIATE_TEST_SUITE_P(Cases, GetBytes, testing::ValuesIn(kBytesCases), testsupport::CaseName());

struct CStringCase {
  const char* text;
  CFStringEncoding encoding;
  int64_t bufferSize;
  bool ok;
  // An empty string means the call failed, or the text itself was empty.
  const char* bytes;  // hex of the C string; empty on failure
};

// The whole text with its NUL must fit; on failure the buffer holds the
// empty text and nothing past the buffer is written.
TEST(GetCString, ConvertsTheWholeTextOrNothing) {
  // Tracing the rows: "abcd" needs 5 bytes with its NUL, so a 4-byte buffer fails. Two two-byte
  // characters fit in 5 (4 plus NUL) but not in 4. "a" followed by a character the encoding lacks
  // fails as a whole, where CFStringGetBytes would keep the "61".
  const CStringCase kCases[] = {
      {"abc", kCFStringEncodingASCII, 4, true, "616263"},
      {"abcd", kCFStringEncodingASCII, 4, false, ""},
      {"", kCFStringEncodingASCII, 1, true, ""},
      {"\xC3\xA9", kCFStringEncodingASCII, 8, false, ""},
      {"\xC3\xA9", kCFStringEncodingWindowsLatin1, 2, true, "E9"},
      {"\xE5\xB1\xB1\xE7\x94\xB0", kCFStringEncodingMacJapanese, 5, true, "8E529363"},
      {"\xE5\xB1\xB1\xE7\x94\xB0", kCFStringEncodingMacJapanese, 4, false, ""},
      {"a\xE5\xB1\xB1", kCFStringEncodingWindowsLatin1, 8, false, ""},
  };
  for (const CStringCase& c : kCases) {
    SCOPED_TRACE(c.text);
    char buffer[16];
    // The buffer is filled with 'x' so that strlen finds the NUL the call wrote. On failure, an
    // empty result shows that buffer[0] was set to NUL.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CFStringGetCString(c.text, buffer, c.bufferSize, c.encoding), c.ok);
    EXPECT_EQ(Hex(reinterpret_cast<uint8_t*>(buffer), static_cast<int64_t>(std::strlen(buffer))),
              c.bytes);
    // Nothing at or past bufferSize may change, even when the call fails.
    for (size_t i = static_cast<size_t>(c.bufferSize); i < sizeof buffer; ++i) {
      ASSERT_EQ(buffer[i], 'x') << "byte " << i;
    }
  }
  EXPECT_FALSE(CFStringGetCString("abc", nullptr, 4, kCFStringEncodingASCII));
  char one = 'x';
  // With a size of 0 there is no room even for the NUL, so the call fails and leaves the byte
  // untouched.
  EXPECT_FALSE(CFStringGetCString("abc", &one, 0, kCFStringEncodingASCII));
  EXPECT_EQ(one, 'x');
}

// Bytes that are not valid in the encoding make no string.
TEST(CreateWithCString, AcceptsOnlyValidBytes) {
  const struct {
    const char* bytes;
    CFStringEncoding encoding;
    // std::nullopt marks bytes the encoding does not accept. An empty string is a valid result of
    // its own, as the empty MacJapanese row shows.
    std::optional<std::string> text;
  } kCases[] = {
      {"plain", kCFStringEncodingASCII, "plain"},
      {"\x80", kCFStringEncodingASCII, std::nullopt},
      {"a\xFF", kCFStringEncodingUTF8, std::nullopt},
      {"\xC3\xA9", kCFStringEncodingUTF8, "\xC3\xA9"},
      {"\x80\xE9", kCFStringEncodingWindowsLatin1, "\xE2\x82\xAC\xC3\xA9"},
      {"\x8E\xA0", kCFStringEncodingMacRoman, "\xC3\xA9\xE2\x80\xA0"},
      {"\x93\xFA\x96\x7B", kCFStringEncodingMacJapanese, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"\x93", kCFStringEncodingMacJapanese, std::nullopt},  // a lead byte alone
      {"", kCFStringEncodingMacJapanese, ""},
      {"abc", 0x1234, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(CFStringCreateWithCString(c.bytes, c.encoding), c.text);
  }
  // A null pointer gives no string rather than an empty one.
  EXPECT_EQ(CFStringCreateWithCString(nullptr, kCFStringEncodingASCII), std::nullopt);
  const uint8_t withNul[] = {'a', 0, 'b'};
  // The explicit length carries the inner NUL through. The expected std::string is built with
  // length 3 so that the comparison covers it too.
  EXPECT_EQ(CFStringCreateWithBytes(withNul, 3, kCFStringEncodingASCII), std::string("a\0b", 3));
}

// Round-trips six encodings through the NSString numbering. The two direct checks below catch a
// mapping that round-trips but lands on the wrong number.
TEST(Encodings, SystemNumbersTranslateBothWays) {
  for (CFStringEncoding cf :
       {kCFStringEncodingMacRoman, kCFStringEncodingMacJapanese, kCFStringEncodingWindowsLatin1,
        kCFStringEncodingShiftJIS, kCFStringEncodingUTF8, kCFStringEncodingMacChineseSimp}) {
    EXPECT_EQ(
        CFStringConvertNSStringEncodingToEncoding(CFStringConvertEncodingToNSStringEncoding(cf)),
        cf);
  }
  EXPECT_EQ(CFStringConvertEncodingToNSStringEncoding(kCFStringEncodingWindowsLatin1),
            NSWindowsCP1252StringEncoding);
  EXPECT_EQ(CFStringConvertNSStringEncodingToEncoding(NSShiftJISStringEncoding),
            kCFStringEncodingShiftJIS);
}

// ASCII text in the encodings that keep ASCII as it is converts as iconv
// converts it, byte by byte and within other text.
TEST(Encodings, AsciiConvertsAsIconvConvertsIt) {
  const struct {
    CFStringEncoding encoding;
    const char* iconvName;
  } kEncodings[] = {
      {kCFStringEncodingMacRoman, "MACINTOSH"},   {kCFStringEncodingWindowsLatin1, "CP1252"},
      {kCFStringEncodingISOLatin1, "ISO-8859-1"}, {kCFStringEncodingASCII, "ASCII"},
      {kCFStringEncodingUTF8, "UTF-8"},           {kCFStringEncodingShiftJIS, "SHIFT_JIS"},
  };
  // iconv's answer for `text` from `from` to `to`; none where it fails.
  auto convert = [](const std::string& text, const char* to,
                    const char* from) -> std::optional<std::string> {
    // iconv_open takes the target encoding first, then the source.
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;
    // Allows four output bytes per input byte plus 8, so a conversion here never stops for lack of
    // space. Any other stop shows as leftover input.
    std::string out(text.size() * 4 + 8, '\0');
    // iconv advances a non-const char pointer, so it works on a copy.
    std::string in = text;
    char* source = in.data();
    size_t sourceLeft = in.size();
    char* target = out.data();
    size_t targetLeft = out.size();
    size_t done = iconv(cd, &source, &sourceLeft, &target, &targetLeft);
    iconv_close(cd);
    // Treats both an error return and unconsumed input as failure, so a partial result never
    // counts as a match.
    if (done == static_cast<size_t>(-1) || sourceLeft != 0) return std::nullopt;
    // Trims the unused space at the end of the buffer.
    out.resize(out.size() - targetLeft);
    return out;
  };
  std::vector<std::string> texts;
  // Builds each of the 128 ASCII codes as a one-byte text, NUL included.
  for (int code = 0; code < 0x80; ++code)
    texts.emplace_back(1, static_cast<char>(code));
  static const char kMixed[] = "Tab\there, \\yen~ and NUL\0.";
  // Subtracting 1 drops the literal's own terminator but keeps the NUL written inside it.
  texts.emplace_back(kMixed, sizeof kMixed - 1);
  for (const auto& c : kEncodings) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(testing::Message() << c.iconvName << " "
                                      << Hex(reinterpret_cast<const uint8_t*>(text.data()),
                                             static_cast<int64_t>(text.size())));
      auto bytes = reinterpret_cast<const uint8_t*>(text.data());
      EXPECT_EQ(CFStringCreateWithBytes(bytes, static_cast<int64_t>(text.size()), c.encoding),
                convert(text, "UTF-8", c.iconvName));
      uint8_t encoded[64] = {};
      int64_t used = 0;
      // Both limits are 64, which is above the longest text here, so neither limit cuts a
      // conversion short.
      int64_t chars = CFStringGetBytes(text, 64, c.encoding, 0, encoded, sizeof encoded, &used);
      std::optional<std::string> expected = convert(text, c.iconvName, "UTF-8");
      // Stops this row before the dereference below if iconv cannot encode the text.
      ASSERT_TRUE(expected);
      // Each ASCII byte is one UTF-16 unit, so every byte of the text must convert.
      EXPECT_EQ(chars, static_cast<int64_t>(text.size()));
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(encoded), static_cast<size_t>(used)),
                *expected);
    }
  }
}

}  // namespace
