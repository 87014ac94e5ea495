#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "settings/crypto/Crypto.h"

namespace {

constexpr uint8_t HexValue(char c) {
  return static_cast<uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

constexpr std::array<uint8_t, 16> ParseKey(const char* hex) {
  std::array<uint8_t, 16> key{};
  for (size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<uint8_t>(HexValue(hex[2 * i]) << 4 | HexValue(hex[2 * i + 1]));
  }
  return key;
}

constexpr std::array<uint8_t, 16> kFixedKey = ParseKey(ORVANE_FIXED_KEY_HEX);
static_assert(sizeof(ORVANE_FIXED_KEY_HEX) == 33, "the fixed key is 32 hexadecimal digits");

// Runs whole blocks through AES-128 in electronic code book mode.
void Crypt(bool encrypt, const uint8_t* key, const unsigned char* in, unsigned char* out,
           size_t length) {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  if (!context) return;
  int produced = 0;
  if (EVP_CipherInit_ex(context, EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) == 1 &&
      EVP_CIPHER_CTX_set_padding(context, 0) == 1) {
    EVP_CipherUpdate(context, out, &produced, in, static_cast<int>(length));
  }
  EVP_CIPHER_CTX_free(context);
}

// Encrypts the text into the cleared buffer, as many whole blocks as fit.
void Encrypt(const char* plain, const uint8_t* key, unsigned char* cipher, size_t cipherSize) {
  size_t room = cipherSize / kAesBlockSize * kAesBlockSize;
  size_t length = strnlen(plain, room);
  if (length == 0) return;
  size_t padded = AesCipherLength(length);
  // The text goes through a copy: the last block needs its zero completion.
  unsigned char blocks[kCipherBufferSize + kAesBlockSize] = {};
  unsigned char* work = padded <= sizeof blocks ? blocks : new unsigned char[padded]();
  std::memcpy(work, plain, length);
  Crypt(true, key, work, cipher, padded);
  if (work != blocks) delete[] work;
}

}  // namespace

const uint8_t* FixedKey() {
  return kFixedKey.data();
}

void my_aes_encrypt(const char* plain, unsigned char* cipher, size_t cipherSize) {
  if (!plain || !cipher) return;
  std::memset(cipher, 0, cipherSize);
  Encrypt(plain, kFixedKey.data(), cipher, cipherSize);
}

void my_aes_encrypt2(const char* plain, const char* keyText, unsigned char* cipher,
                     size_t cipherSize) {
  if (!plain || !keyText || !cipher) return;
  std::memset(cipher, 0, cipherSize);
  size_t keyLength = std::strlen(keyText);
  if (keyLength < kAesBlockSize) return;
  uint8_t key[kAesBlockSize];
  std::memcpy(key, keyText + keyLength - kAesBlockSize, kAesBlockSize);
  Encrypt(plain, key, cipher, cipherSize);
}

size_t my_aes_decrypt(const unsigned char* cipher, size_t count, unsigned char* out,
                      size_t outSize) {
  if (!cipher || !out || outSize == 0) return 0;
  out[0] = 0;
  // Whole blocks only, and only as many as leave room for the closing zero.
  size_t padded = std::min(AesCipherLength(count), (outSize - 1) / kAesBlockSize * kAesBlockSize);
  if (padded == 0) return 0;
  unsigned char blocks[kCipherBufferSize + kAesBlockSize] = {};
  unsigned char* work = padded <= sizeof blocks ? blocks : new unsigned char[padded]();
  std::memcpy(work, cipher, std::min(count, padded));
  Crypt(false, kFixedKey.data(), work, out, padded);
  out[padded] = 0;
  if (work != blocks) delete[] work;
  return padded;
}
