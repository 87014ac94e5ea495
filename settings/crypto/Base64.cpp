/*
 * Encodes bytes to standard Base64 with '=' padding and decodes such text back, each into a
 * caller's buffer of given size. Encoding checks for room before writing anything and leaves only
 * an empty string when short. Decoding packs 6-bit values into groups of four characters, puts
 * three bytes per full group, and stops at the first non-alphabet character (so '=' ends it) or
 * when the output fills.
 */
#include <cstring>

#include "settings/crypto/Crypto.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a Base64 character, or -1 outside the alphabet.
int Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

size_t Base64encode(char* out, size_t outSize, const unsigned char* bytes, size_t count) {
  if (!out || outSize == 0) return 0;
  // Four characters per started group of three bytes, plus the NUL; for example, count 4 gives (6
  // / 3) * 4 + 1 = 9.
  size_t needed = (count + 2) / 3 * 4 + 1;
  if (needed > outSize || (!bytes && count > 0)) {
    out[0] = '\0';
    return 0;
  }
  char* p = out;
  size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    *p++ = kAlphabet[(group >> 18) & 63];
    *p++ = kAlphabet[(group >> 12) & 63];
    *p++ = kAlphabet[(group >> 6) & 63];
    *p++ = kAlphabet[group & 63];
  }
  // Leftover bytes: one byte gives two characters and "==", two bytes give three characters and
  // "=".
  if (count - i == 1) {
    uint32_t group = uint32_t(bytes[i]) << 16;
    *p++ = kAlphabet[(group >> 18) & 63];
    *p++ = kAlphabet[(group >> 12) & 63];
    *p++ = '=';
    *p++ = '=';
  } else if (count - i == 2) {
    uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
    *p++ = kAlphabet[(group >> 18) & 63];
    *p++ = kAlphabet[(group >> 12) & 63];
    *p++ = kAlphabet[(group >> 6) & 63];
    *p++ = '=';
  }
  *p = '\0';
  // The returned length counts the NUL.
  return static_cast<size_t>(p - out) + 1;
}

size_t Base64decode(unsigned char* out, size_t outSize, const char* text) {
  if (!out || outSize == 0) return 0;
  size_t written = 0;
  auto put = [&](uint32_t byte) {
    // One byte is kept back for the trailing zero, so at most outSize - 1 bytes are written.
    if (written + 1 >= outSize) return false;
    out[written++] = static_cast<unsigned char>(byte);
    return true;
  };
  if (text) {
    uint32_t group = 0;
    int have = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
      int value = Value(*p);
      if (value < 0) break;
      group = group << 6 | static_cast<uint32_t>(value);
      if (++have == 4) {
        if (!put(group >> 16) || !put((group >> 8) & 0xFF) || !put(group & 0xFF)) break;
        group = 0;
        have = 0;
      }
    }
    // A final group of 3 characters holds 2 bytes, of 2 characters 1 byte;
    // a single character holds none.
    if (have == 3) {
      // Three characters hold 18 bits; shifting by 6 aligns them as a full 24-bit group, whose top
      // two bytes are the data.
      group <<= 6;
      if (put(group >> 16)) put((group >> 8) & 0xFF);
    } else if (have == 2) {
      group <<= 12;
      put(group >> 16);
    }
  }
  out[written] = 0;
  return written;
}
