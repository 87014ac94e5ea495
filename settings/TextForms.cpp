/*
 * Turns values into the stored text forms and back: hex, AES under the fixed key or a job key
 * shown as hex or Base64, and MD5 digests of joined texts. The encoders fill fixed cipher buffers
 * through the my_aes_ functions and render only the bytes asked for. The decoders rebuild cipher
 * bytes from hex or Base64 and decrypt them through DecryptText. TakeDecryptedText then converts
 * the clear bytes to text and clears them. Buffers that held clear text are wiped with
 * OPENSSL_cleanse before they go.
 */
#include "settings/TextForms.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "settings/crypto/Crypto.h"

namespace {

// Base64 texts of a cipher buffer and MD5 inputs fit these.
constexpr size_t kBase64BufferSize = kCipherBufferSize;
constexpr size_t kDigestInputSize = 128;
constexpr size_t kDigestSize = 33;

// The text that `count` cipher bytes decrypt to under `key`.
std::string DecryptText(const unsigned char* cipher, size_t count, const uint8_t* key) {
  if (!key) return std::string();
  // The one byte past the cipher length lets my_aes_decrypt_key, which keeps a byte for the
  // closing zero, decrypt every block of `count`.
  std::vector<unsigned char> plain(AesCipherLength(count) + 1, 0);
  size_t decrypted = my_aes_decrypt_key(cipher, count, key, plain.data(), plain.size());
  std::string text(reinterpret_cast<const char*>(plain.data()),
                   strnlen(reinterpret_cast<const char*>(plain.data()), decrypted));
  OPENSSL_cleanse(plain.data(), plain.size());
  return text;
}

}  // namespace

int64_t IntegerValue(const std::string& text, int64_t least, int64_t most) {
  // On overflow strtoll saturates, then the clamp applies: "99999999999" within the int32 range
  // reads as 2147483647.
  return std::clamp<int64_t>(std::strtoll(text.c_str(), nullptr, 10), least, most);
}

std::string HexOf(const void* bytes, size_t count) {
  std::vector<char> hex(2 * count + 1);
  myitoa(static_cast<const unsigned char*>(bytes), hex.data(), hex.size(), count);
  return std::string(hex.data());
}

std::string BytesOfHex(const std::string& hex) {
  std::vector<unsigned char> bytes(hex.size() / 2 + 1);
  size_t count = myatoi(hex.c_str(), bytes.data(), bytes.size(), hex.size());
  return std::string(reinterpret_cast<const char*>(bytes.data()), count);
}

std::string FixedKeyHex(const char* plain, size_t cipherBytes) {
  unsigned char cipher[kCipherBufferSize];
  my_aes_encrypt(plain, cipher, sizeof cipher);
  return HexOf(cipher, std::min(cipherBytes, sizeof cipher));
}

std::string CipherBase64(const char* plain, const char* keyText) {
  if (!plain) return std::string();
  unsigned char cipher[kCipherBufferSize];
  if (keyText) {
    my_aes_encrypt2(plain, keyText, cipher, sizeof cipher);
  } else {
    my_aes_encrypt(plain, cipher, sizeof cipher);
  }
  size_t length = std::min(AesCipherLength(strnlen(plain, kTextBufferSize)), sizeof cipher);
  char text[kBase64BufferSize];
  // A zero result from Base64encode is taken as failure and gives an empty text.
  if (Base64encode(text, sizeof text, cipher, length) == 0) return std::string();
  return text;
}

std::string DigestOfJoin(const char* first, const char* second) {
  char joined[kDigestInputSize];
  std::snprintf(joined, sizeof joined, "%s%s", first ? first : "", second ? second : "");
  char digest[kDigestSize];
  calcMD5(digest, joined);
  // The joined text holds a padded pass code in clear.
  OPENSSL_cleanse(joined, sizeof joined);
  return digest;
}

const uint8_t* JobKeyOf(const std::string& keyText) {
  if (keyText.size() < kAesKeySize) return nullptr;
  // The job key is the last 16 bytes of the key text, as JobKey in the cipher code takes them from
  // the stamp.
  return reinterpret_cast<const uint8_t*>(keyText.data() + keyText.size() - kAesKeySize);
}

std::string DecryptHexText(const std::string& hex, size_t digits, const uint8_t* key) {
  std::string cipher = BytesOfHex(hex.substr(0, digits));
  // The encrypter zeroes its whole buffer first. A 10-byte password written as 32 cipher bytes
  // ends in a zero block, which is dropped here, leaving one block to decrypt.
  while (cipher.size() >= kAesBlockSize &&
         cipher.find_first_not_of('\0', cipher.size() - kAesBlockSize) == std::string::npos) {
    cipher.resize(cipher.size() - kAesBlockSize);
  }
  return DecryptText(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size(), key);
}

std::string DecryptBase64Text(const std::string& base64, const uint8_t* key) {
  // Every 4 Base64 characters give at most 3 bytes; the extra 3 cover a trailing partial group.
  std::vector<unsigned char> cipher(base64.size() / 4 * 3 + 3);
  size_t count = Base64decode(cipher.data(), cipher.size(), base64.c_str());
  return DecryptText(cipher.data(), count, key);
}

void ClearSecret(std::string& text) {
  OPENSSL_cleanse(text.data(), text.size());
}

SecretBytes::~SecretBytes() {
  OPENSSL_cleanse(bytes, sizeof bytes);
}

std::optional<std::string> TakeDecryptedText(std::string& bytes,
                                             platform::CFStringEncoding encoding) {
  auto text = platform::CFStringCreateWithCString(bytes.c_str(), encoding);
  ClearSecret(bytes);
  return text;
}
