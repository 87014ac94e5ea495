/*
 * Hashes text with OpenSSL's MD5 and writes the digest as lower-case hex. The output stays empty
 * on null text or a failed digest.
 */
#include <openssl/evp.h>

#include <cstring>

#include "settings/crypto/Crypto.h"

void calcMD5(char* out, const char* text) {
  if (!out) return;
  out[0] = '\0';
  if (!text) return;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text, std::strlen(text), digest, &length, EVP_md5(), nullptr) != 1 ||
      length != 16) {
    return;
  }
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < length; ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 15];
  }
  out[32] = '\0';
}
