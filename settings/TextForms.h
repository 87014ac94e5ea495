// The text forms in which the job-handling values are stored: hexadecimal
// texts, fixed-key and job-key ciphers, and MD5 digests; and the way back
// from each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text/TextEncoding.h"
#include "settings/crypto/Crypto.h"

// The integer that a text begins with, after white space and a sign, held
// within [least, most]; 0 where it begins with none.
int64_t IntegerValue(const std::string& text, int64_t least, int64_t most);

// Upper-case hex of `count` bytes.
std::string HexOf(const void* bytes, size_t count);
// The bytes of a hexadecimal text, decoded as the driver does (myatoi); an
// odd last digit is dropped.
std::string BytesOfHex(const std::string& hex);

// The upper-case hex of the first `cipherBytes` bytes of the cipher buffer
// of `plain` under the fixed key: 16 for a code, 32 for the password.
std::string FixedKeyHex(const char* plain, size_t cipherBytes);
// The Base64 text of all the cipher blocks of `plain` under the fixed key,
// or under the job key of `keyText` when it is given.
std::string CipherBase64(const char* plain, const char* keyText = nullptr);
// The MD5 hex of `first` followed by `second`.
std::string DigestOfJoin(const char* first, const char* second);

// The 16 bytes that end a key text, or null when it is shorter.
const uint8_t* JobKeyOf(const std::string& keyText);
// The text that the first `digits` hexadecimal digits decrypt to under
// `key`: the decrypted bytes up to the first zero byte. A trailing cipher
// block of zero bytes is the cleared end of the writer's buffer, not cipher,
// and is not decrypted.
std::string DecryptHexText(const std::string& hex, size_t digits, const uint8_t* key);
// The text that a Base64 cipher decrypts to under `key`.
std::string DecryptBase64Text(const std::string& base64, const uint8_t* key);

// Overwrites the bytes of a text that held a credential with zero bytes,
// keeping its length, where the compiler cannot leave the writes out.
void ClearSecret(std::string& text);

// A credential's bytes in clear, as the encoders take them: a cleared buffer
// of their text size, so that a zero byte always follows the bytes. Every
// copy clears its buffer when it ends.
struct SecretBytes {
  SecretBytes() = default;
  SecretBytes(const SecretBytes&) = default;
  SecretBytes& operator=(const SecretBytes&) = default;
  ~SecretBytes();

  unsigned char bytes[kTextBufferSize] = {};
  size_t count = 0;

  const char* text() const { return reinterpret_cast<const char*>(bytes); }
  bool empty() const { return count == 0; }
};

// The text that decrypted bytes up to their first zero byte make in
// `encoding`; none when they are not text in it. The bytes are cleared.
std::optional<std::string> TakeDecryptedText(std::string& bytes,
                                             platform::CFStringEncoding encoding);
