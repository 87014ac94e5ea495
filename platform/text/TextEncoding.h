// The platform's text services: its numbering of text encodings and the
// conversions between strings and bytes, over iconv.
//
// Strings are UTF-8 here; "characters" are counted in UTF-16 code units, as
// the platform counts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using CFStringEncoding = uint32_t;
using NSStringEncoding = uint64_t;

constexpr CFStringEncoding kCFStringEncodingMacRoman = 0;
constexpr CFStringEncoding kCFStringEncodingMacJapanese = 1;
constexpr CFStringEncoding kCFStringEncodingMacChineseTrad = 2;
constexpr CFStringEncoding kCFStringEncodingMacKorean = 3;
constexpr CFStringEncoding kCFStringEncodingMacChineseSimp = 25;
constexpr CFStringEncoding kCFStringEncodingISOLatin1 = 0x0201;
constexpr CFStringEncoding kCFStringEncodingWindowsLatin1 = 0x0500;
constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
constexpr CFStringEncoding kCFStringEncodingShiftJIS = 0x0A01;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
constexpr CFStringEncoding kCFStringEncodingInvalidId = 0xFFFFFFFFu;

constexpr NSStringEncoding NSASCIIStringEncoding = 1;
constexpr NSStringEncoding NSUTF8StringEncoding = 4;
constexpr NSStringEncoding NSISOLatin1StringEncoding = 5;
constexpr NSStringEncoding NSShiftJISStringEncoding = 8;
constexpr NSStringEncoding NSWindowsCP1252StringEncoding = 12;
constexpr NSStringEncoding NSMacOSRomanStringEncoding = 30;

// The system's default 8-bit encoding (from the platform services).
CFStringEncoding CFStringGetSystemEncoding();
NSStringEncoding CFStringConvertEncodingToNSStringEncoding(CFStringEncoding encoding);
CFStringEncoding CFStringConvertNSStringEncodingToEncoding(NSStringEncoding encoding);

// The encodings a host may choose as the system encoding, by name
// ("mac-roman", "mac-japanese", "windows-latin1", ...).
std::optional<CFStringEncoding> EncodingFromName(std::string_view name);
const char* EncodingName(CFStringEncoding encoding);

// Converts characters of `text`, from its start, into `encoding`: at most
// `maxChars` UTF-16 code units and `maxBufLen` bytes, whole characters only.
// A character the encoding lacks ends the conversion, unless `lossByte` is
// not 0, which is then written in its place. With a null buffer only counts.
// Answers the number of UTF-16 code units converted; `usedBufLen` (may be
// null) gets the number of bytes.
int64_t CFStringGetBytes(std::string_view text, int64_t maxChars, CFStringEncoding encoding,
                         uint8_t lossByte, uint8_t* buffer, int64_t maxBufLen, int64_t* usedBufLen);

// Converts the whole text into a NUL-terminated byte string that must fit in
// `bufferSize` bytes. On failure the buffer holds the empty text (when it has
// room for one) and the answer is false.
bool CFStringGetCString(std::string_view text, char* buffer, int64_t bufferSize,
                        CFStringEncoding encoding);

// The text of NUL-terminated bytes, or of `length` bytes, in `encoding`;
// none when the bytes are not valid in it.
std::optional<std::string> CFStringCreateWithCString(const char* bytes, CFStringEncoding encoding);
std::optional<std::string> CFStringCreateWithBytes(const uint8_t* bytes, int64_t length,
                                                   CFStringEncoding encoding);

}  // namespace platform
