/*
 * Converts bytes to upper-case hexadecimal text and back. Both directions cut the result to fit
 * the buffer and end it with a zero byte.
 */
#include <cstring>

#include "settings/crypto/Crypto.h"

void myitoa(const unsigned char* bytes, char* out, size_t outSize, size_t n) {
  if (!out || outSize == 0) return;
  static const char kDigits[] = "0123456789ABCDEF";
  // Each byte needs two digits, and one byte is kept for the NUL; outSize 9 fits 4 bytes.
  size_t fit = (outSize - 1) / 2;
  if (!bytes || n > fit) n = bytes ? fit : 0;
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  out[2 * n] = '\0';
}

size_t myatoi(const char* hex, unsigned char* out, size_t outSize, size_t n) {
  if (!out || outSize == 0) return 0;
  size_t available = hex ? strnlen(hex, n) : 0;
  // An odd last character is dropped by the halving.
  size_t count = available / 2;
  if (count > outSize - 1) count = outSize - 1;
  // The driver's own decoder: anything above '9' counts as an upper-case
  // letter, so other characters decode to what that arithmetic gives.
  auto nibble = [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // 'A' (65) gives 10, so "1F" gives 1 * 16 + 15 = 31.
    return u < ':' ? u - '0' : u - 55;
  };
  for (size_t i = 0; i < count; ++i) {
    out[i] = static_cast<unsigned char>((nibble(hex[2 * i]) * 16 + nibble(hex[2 * i + 1])) & 0xFF);
  }
  out[count] = 0;
  return count;
}
