// AES decryption on arbitrary cipher bytes: it writes whole blocks and a
// zero byte within its output, and under either key it gives back the text
// that was encrypted.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "settings/crypto/Crypto.h"

namespace {

// Decrypts `cipher` into an output of exactly `outSize` bytes and checks
// what the decryption promises of it.
void CheckDecryption(const std::string& cipher, size_t outSize, const char* keyText) {
  std::unique_ptr<unsigned char[]> out(new unsigned char[outSize]);
  const auto* bytes = reinterpret_cast<const unsigned char*>(cipher.data());
  size_t decrypted = keyText ? my_aes_decrypt2(bytes, cipher.size(), keyText, out.get(), outSize)
                             : my_aes_decrypt(bytes, cipher.size(), out.get(), outSize);
  if (outSize == 0) {
    if (decrypted != 0) std::abort();
    return;
  }
  if (decrypted % kAesBlockSize != 0 || decrypted > outSize - 1 || out[decrypted] != 0) {
    std::abort();
  }
  bool keyUsable = !keyText || std::strlen(keyText) >= kAesKeySize;
  size_t room = (outSize - 1) / kAesBlockSize * kAesBlockSize;
  if (keyUsable && decrypted != AesCipherLength(std::min(cipher.size(), room))) std::abort();
}

// Encrypts `plain` and decrypts it again: the text up to the first zero
// byte is the plain text.
void CheckRoundTrip(const std::string& plain, const char* keyText) {
  unsigned char cipher[kCipherBufferSize];
  if (keyText) {
    my_aes_encrypt2(plain.c_str(), keyText, cipher, sizeof cipher);
  } else {
    my_aes_encrypt(plain.c_str(), cipher, sizeof cipher);
  }
  if (keyText && std::strlen(keyText) < kAesKeySize) return;
  unsigned char out[kCipherBufferSize + 1] = {};
  size_t length = AesCipherLength(plain.size());
  if (keyText) {
    my_aes_decrypt2(cipher, length, keyText, out, sizeof out);
  } else {
    my_aes_decrypt(cipher, length, out, sizeof out);
  }
  if (std::strlen(reinterpret_cast<char*>(out)) != plain.size() ||
      std::memcmp(out, plain.data(), plain.size()) != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  size_t outSize = input.ConsumeIntegralInRange<size_t>(0, 600);
  std::string keyText = input.ConsumeRandomLengthString(40);
  std::string plain = input.ConsumeRandomLengthString(kTextBufferSize - 1);
  std::string cipher = input.ConsumeRemainingBytesAsString();
  // The callers' texts end at their first NUL.
  keyText.resize(std::strlen(keyText.c_str()));
  plain.resize(std::strlen(plain.c_str()));

  CheckDecryption(cipher, outSize, nullptr);
  CheckDecryption(cipher, outSize, keyText.c_str());
  CheckRoundTrip(plain, nullptr);
  CheckRoundTrip(plain, keyText.c_str());
  return 0;
}
