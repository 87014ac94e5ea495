#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "settings/crypto/Crypto.h"

namespace {

constexpr uint8_t HexValue(char c) {
  return static_cast<uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

constexpr std::array<uint8_t, kAesKeySize> ParseKey(const char* hex) {
  std::array<uint8_t, kAesKeySize> key{};
  for (size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<uint8_t>(HexValue(hex[2 * i]) << 4 | HexValue(hex[2 * i + 1]));
  }
  return key;
}

constexpr std::array<uint8_t, kAesKeySize> kFixedKey = ParseKey(ORVANE_FIXED_KEY_HEX);
static_assert(sizeof(ORVANE_FIXED_KEY_HEX) == 33, "the fixed key is 32 hexadecimal digits");

// AES-128 in electronic code book mode from the default provider. OpenSSL
// looks a cipher named by EVP_aes_128_ecb() up again at every use; one
// fetched explicitly is looked up once, and never changes once fetched.
const EVP_CIPHER* Aes128Ecb() {
  static const EVP_CIPHER* const kCipher = [] {
    const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    return fetched ? fetched : EVP_aes_128_ecb();
  }();
  return kCipher;
}

// One AES-128 electronic code book pass over whole blocks, fed in pieces.
class BlockCipher {
 public:
  BlockCipher(bool encrypt, const uint8_t* key) : context_(EVP_CIPHER_CTX_new()) {
    ok_ = context_ &&
          EVP_CipherInit_ex(context_, Aes128Ecb(), nullptr, key, nullptr, encrypt) == 1 &&
          EVP_CIPHER_CTX_set_padding(context_, 0) == 1;
  }
  ~BlockCipher() { EVP_CIPHER_CTX_free(context_); }
  BlockCipher(const BlockCipher&) = delete;
  BlockCipher& operator=(const BlockCipher&) = delete;

  // `length` is a multiple of the block size.
  bool Run(const unsigned char* in, size_t length, unsigned char* out) {
    int produced = 0;
    ok_ = ok_ && EVP_CipherUpdate(context_, out, &produced, in, static_cast<int>(length)) == 1 &&
          static_cast<size_t>(produced) == length;
    return ok_;
  }

 private:
  EVP_CIPHER_CTX* context_;
  bool ok_ = false;
};

// Runs `length` bytes of `in` through the cipher as blocks, the last partial
// block completed with zero bytes, into `out`, which has room for them all.
bool RunBlocks(BlockCipher* cipher, const unsigned char* in, size_t length, unsigned char* out) {
  size_t whole = length / kAesBlockSize * kAesBlockSize;
  if (whole > 0 && !cipher->Run(in, whole, out)) return false;
  if (whole == length) return true;
  unsigned char last[kAesBlockSize] = {};
  std::memcpy(last, in + whole, length - whole);
  bool ran = cipher->Run(last, kAesBlockSize, out + whole);
  // The block may be the end of a credential in clear.
  OPENSSL_cleanse(last, sizeof last);
  return ran;
}

// The job key: the 16 bytes that end the key text, or none when it is shorter.
const uint8_t* JobKey(const char* keyText) {
  size_t keyLength = keyText ? std::strlen(keyText) : 0;
  if (keyLength < kAesKeySize) return nullptr;
  return reinterpret_cast<const uint8_t*>(keyText + keyLength - kAesKeySize);
}

}  // namespace

const uint8_t* FixedKey() {
  return kFixedKey.data();
}

void my_aes_encrypt_key(const char* plain, const uint8_t* key, unsigned char* cipher,
                        size_t cipherSize) {
  if (!plain || !key || !cipher) return;
  std::memset(cipher, 0, cipherSize);
  size_t room = cipherSize / kAesBlockSize * kAesBlockSize;
  size_t length = strnlen(plain, room);
  if (length == 0) return;
  BlockCipher aes(true, key);
  if (!RunBlocks(&aes, reinterpret_cast<const unsigned char*>(plain), length, cipher)) {
    std::memset(cipher, 0, cipherSize);
  }
}

void my_aes_encrypt(const char* plain, unsigned char* cipher, size_t cipherSize) {
  my_aes_encrypt_key(plain, kFixedKey.data(), cipher, cipherSize);
}

void my_aes_encrypt2(const char* plain, const char* keyText, unsigned char* cipher,
                     size_t cipherSize) {
  if (!plain || !keyText || !cipher) return;
  const uint8_t* key = JobKey(keyText);
  if (!key) {
    std::memset(cipher, 0, cipherSize);
    return;
  }
  my_aes_encrypt_key(plain, key, cipher, cipherSize);
}

size_t my_aes_decrypt_key(const unsigned char* cipher, size_t count, const uint8_t* key,
                          unsigned char* out, size_t outSize) {
  if (!cipher || !key || !out || outSize == 0) return 0;
  out[0] = 0;
  // Whole blocks only, and only as many as leave room for the closing zero.
  size_t room = (outSize - 1) / kAesBlockSize * kAesBlockSize;
  size_t taken = std::min(count, room);
  if (taken == 0) return 0;
  BlockCipher aes(false, key);
  if (!RunBlocks(&aes, cipher, taken, out)) {
    out[0] = 0;
    return 0;
  }
  size_t decrypted = AesCipherLength(taken);
  out[decrypted] = 0;
  return decrypted;
}

size_t my_aes_decrypt(const unsigned char* cipher, size_t count, unsigned char* out,
                      size_t outSize) {
  return my_aes_decrypt_key(cipher, count, kFixedKey.data(), out, outSize);
}

size_t my_aes_decrypt2(const unsigned char* cipher, size_t count, const char* keyText,
                       unsigned char* out, size_t outSize) {
  if (out && outSize > 0) out[0] = 0;
  const uint8_t* key = JobKey(keyText);
  if (!key) return 0;
  return my_aes_decrypt_key(cipher, count, key, out, outSize);
}
