/*
 * Maps the platform's encoding numbers to names and iconv converter names through the kEncodings
 * table, and converts between UTF-8 strings and encoded bytes. Each conversion finds its table
 * row, then takes an iconv descriptor from the calling thread's Converters cache, which opens one
 * per pair of names on first use and resets its shift state on each reuse. Encoding goes one code
 * point at a time, so the UTF-16 counts and whole-character limits hold; decoding hands all bytes
 * to iconv at once. Rows marked asciiSame let pure-ASCII input skip iconv.
 */
#include "platform/text/TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/system/Services.h"
#include "platform/text/Unicode.h"

namespace platform {
namespace {

struct EncodingInfo {
  CFStringEncoding cf;
  NSStringEncoding ns;  // 0: only reachable through the CF number
  const char* name;
  const char* iconvName;
  // Whether bytes 0x00 to 0x7F are the ASCII characters of the same codes
  // both ways, so that ASCII text needs no converter.
  bool asciiSame;
};

// Mac Japanese is stood in by Shift_JIS, and the other East Asian Mac
// encodings by their common Unix counterparts.
constexpr EncodingInfo kEncodings[] = {
    {kCFStringEncodingMacRoman, NSMacOSRomanStringEncoding, "mac-roman", "MACINTOSH", true},
    {kCFStringEncodingMacJapanese, 0, "mac-japanese", "SHIFT_JIS", false},
    {kCFStringEncodingMacChineseTrad, 0, "mac-chinese-trad", "BIG5", false},
    {kCFStringEncodingMacKorean, 0, "mac-korean", "EUC-KR", false},
    {kCFStringEncodingMacChineseSimp, 0, "mac-chinese-simp", "GB2312", false},
    {kCFStringEncodingWindowsLatin1, NSWindowsCP1252StringEncoding, "windows-latin1", "CP1252",
     true},
    {kCFStringEncodingISOLatin1, NSISOLatin1StringEncoding, "iso-latin1", "ISO-8859-1", true},
    {kCFStringEncodingASCII, NSASCIIStringEncoding, "ascii", "ASCII", true},
    {kCFStringEncodingShiftJIS, NSShiftJISStringEncoding, "shift-jis", "SHIFT_JIS", false},
    {kCFStringEncodingUTF8, NSUTF8StringEncoding, "utf-8", "UTF-8", true},
};

// The name given to iconv for the strings' own side of every conversion.
constexpr char kUtf8[] = "UTF-8";

// Linear search of kEncodings; null for a number not in the table, which callers turn into no
// converter, "unknown" or a marked NS number.
const EncodingInfo* FindEncoding(CFStringEncoding encoding) {
  for (const auto& info : kEncodings) {
    if (info.cf == encoding) return &info;
  }
  return nullptr;
}

// iconv's value for no converter; its interface makes it from an integer.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

// iconv descriptors are costly to open; each thread keeps its own.
class Converters {
 public:
  ~Converters() {
    for (auto& entry : descriptors_)
      iconv_close(entry.second);
  }
  // A descriptor from `from` to `to`, or none for an unknown encoding. The
  // names are kEncodings' own or kUtf8, which live as long as the program.
  iconv_t Get(const char* to, const char* from) {
    // Keyed by name text, not pointer, so rows sharing an iconv name (mac-japanese and shift-jis
    // both use SHIFT_JIS) share one descriptor.
    auto key = std::make_pair(to, from);
    auto found = descriptors_.find(key);
    if (found != descriptors_.end()) {
      // A cached descriptor may still hold shift state from its last use; this call with null
      // buffers returns it to the initial state.
      iconv(found->second, nullptr, nullptr, nullptr, nullptr);
      return found->second;
    }
    iconv_t cd = iconv_open(to, from);
    // A failed open is not cached, so an unsupported name is tried again on each call.
    if (cd == kNoConverter) return cd;
    descriptors_.emplace(key, cd);
    return cd;
  }

 private:
  // Orders names by their text.
  struct NameOrder {
    bool operator()(const std::pair<const char*, const char*>& a,
                    const std::pair<const char*, const char*>& b) const {
      int first = std::strcmp(a.first, b.first);
      return first != 0 ? first < 0 : std::strcmp(a.second, b.second) < 0;
    }
  };
  std::map<std::pair<const char*, const char*>, iconv_t, NameOrder> descriptors_;
};

Converters& ThreadConverters() {
  thread_local Converters converters;
  return converters;
}

// Encodes one code point; answers its byte count, or -1 when the encoding
// lacks it.
int EncodeCodePoint(iconv_t cd, char32_t cp, char* out, size_t outSize) {
  std::string utf8;
  AppendUtf8(&utf8, cp);
  // Reset for each code point so its bytes stand alone, without shift state carried over from the
  // one before.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = utf8.data();
  size_t inLeft = utf8.size();
  char* dst = out;
  size_t outLeft = outSize;
  // Input left unconsumed counts as a character the encoding lacks.
  if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return -1;
  }
  // Stateful encodings may need a closing sequence.
  if (iconv(cd, nullptr, nullptr, &dst, &outLeft) == static_cast<size_t>(-1)) return -1;
  return static_cast<int>(outSize - outLeft);
}

}  // namespace

CFStringEncoding CFStringGetSystemEncoding() {
  return CurrentServices().SystemEncoding();
}

NSStringEncoding CFStringConvertEncodingToNSStringEncoding(CFStringEncoding encoding) {
  const EncodingInfo* info = FindEncoding(encoding);
  if (info && info->ns != 0) return info->ns;
  // A number with no NS counterpart gets the high bit set, e.g. mac-japanese 1 becomes 0x80000001;
  // the reverse conversion strips that bit.
  return 0x80000000ull | encoding;
}

CFStringEncoding CFStringConvertNSStringEncodingToEncoding(NSStringEncoding encoding) {
  // An unmarked number absent from the table answers kCFStringEncodingInvalidId.
  if (encoding & 0x80000000ull) return static_cast<CFStringEncoding>(encoding & 0x7FFFFFFFull);
  for (const auto& info : kEncodings) {
    if (info.ns == encoding) return info.cf;
  }
  return kCFStringEncodingInvalidId;
}

std::optional<CFStringEncoding> EncodingFromName(std::string_view name) {
  for (const auto& info : kEncodings) {
    if (name == info.name) return info.cf;
  }
  return std::nullopt;
}

const char* EncodingName(CFStringEncoding encoding) {
  const EncodingInfo* info = FindEncoding(encoding);
  return info ? info->name : "unknown";
}

int64_t CFStringGetBytes(std::string_view text, int64_t maxChars, CFStringEncoding encoding,
                         uint8_t lossByte, uint8_t* buffer, int64_t maxBufLen,
                         int64_t* usedBufLen) {
  int64_t chars = 0;
  int64_t used = 0;
  const EncodingInfo* info = FindEncoding(encoding);
  // An unknown encoding or a failed iconv_open leaves kNoConverter, so nothing is converted and
  // both counts stay 0.
  iconv_t cd = info ? ThreadConverters().Get(info->iconvName, kUtf8) : kNoConverter;
  if (cd != kNoConverter) {
    for (char32_t cp : Utf8ToCodePoints(text)) {
      // Supplementary code points count as two units; e.g. with maxChars 3, "a" plus U+1F600 uses
      // all 3, and any next character stops the loop.
      int units = cp >= 0x10000 ? 2 : 1;
      if (chars + units > maxChars) break;
      char encoded[16];
      int length = 1;
      if (cp < 0x80 && info->asciiSame) {
        encoded[0] = static_cast<char>(cp);
      } else {
        length = EncodeCodePoint(cd, cp, encoded, sizeof encoded);
      }
      if (length < 0) {
        // With lossByte 0 the first unencodable character ends the conversion, leaving the counts
        // at what precedes it.
        if (lossByte == 0) break;
        encoded[0] = static_cast<char>(lossByte);
        length = 1;
      }
      // Only a real buffer bounds the bytes; a null buffer counts without the maxBufLen limit.
      if (buffer && used + length > maxBufLen) break;
      if (buffer) std::memcpy(buffer + used, encoded, static_cast<size_t>(length));
      used += length;
      chars += units;
    }
  }
  if (usedBufLen) *usedBufLen = used;
  return chars;
}

bool CFStringGetCString(std::string_view text, char* buffer, int64_t bufferSize,
                        CFStringEncoding encoding) {
  if (!buffer || bufferSize <= 0) return false;
  buffer[0] = '\0';
  int64_t used = 0;
  int64_t total = Utf16Length(text);
  int64_t converted = CFStringGetBytes(text, total, encoding, 0, reinterpret_cast<uint8_t*>(buffer),
                                       bufferSize - 1, &used);
  if (converted != total) {
    buffer[0] = '\0';
    return false;
  }
  buffer[used] = '\0';
  return true;
}

std::optional<std::string> CFStringCreateWithBytes(const uint8_t* bytes, int64_t length,
                                                   CFStringEncoding encoding) {
  if (!bytes || length < 0) return std::nullopt;
  const EncodingInfo* info = FindEncoding(encoding);
  if (!info) return std::nullopt;
  iconv_t cd = ThreadConverters().Get(kUtf8, info->iconvName);
  if (cd == kNoConverter) return std::nullopt;
  // Pure ASCII in an asciiSame encoding is already valid UTF-8 and is copied as it is.
  if (info->asciiSame &&
      std::all_of(bytes, bytes + length, [](uint8_t byte) { return byte < 0x80; })) {
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  }
  // Room for four UTF-8 bytes per input byte plus slack; e.g. 3 input bytes get a 20-byte buffer,
  // trimmed below to what iconv wrote.
  std::string out(static_cast<size_t>(length) * 4 + 8, '\0');
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes));
  size_t inLeft = static_cast<size_t>(length);
  char* dst = out.data();
  size_t outLeft = out.size();
  // Invalid or incomplete input, or any byte left unconverted, yields none rather than partial
  // text.
  if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

std::optional<std::string> CFStringCreateWithCString(const char* bytes, CFStringEncoding encoding) {
  if (!bytes) return std::nullopt;
  return CFStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes),
                                 static_cast<int64_t>(std::strlen(bytes)), encoding);
}

}  // namespace platform
