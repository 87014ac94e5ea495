// The credential encoding: AES-128 in electronic code book mode under the
// fixed key or a job key, Base64, MD5 as hexadecimal text, and the
// hexadecimal codec.
//
// Every function works on caller-supplied buffers whose sizes it is given,
// and never reads or writes outside them, whatever the input.
#pragma once

#include <cstddef>
#include <cstdint>

// The sizes of the callers' buffers.
inline constexpr size_t kTextBufferSize = 256;
inline constexpr size_t kCipherBufferSize = 511;
inline constexpr size_t kAesBlockSize = 16;
inline constexpr size_t kAesKeySize = 16;

// Clears `cipher` and fills it with the blocks of `plain` (NUL-terminated)
// under the fixed key; a last partial block is completed with zero bytes.
// Only as many whole blocks as fit in the buffer are made.
void my_aes_encrypt(const char* plain, unsigned char* cipher, size_t cipherSize);
// The same under the job key: the last 16 bytes of `keyText`, which must be
// at least 16 bytes long (otherwise the buffer is only cleared).
void my_aes_encrypt2(const char* plain, const char* keyText, unsigned char* cipher,
                     size_t cipherSize);
// The same under a key given as its 16 bytes.
void my_aes_encrypt_key(const char* plain, const uint8_t* key, unsigned char* cipher,
                        size_t cipherSize);

// Decrypts `count` cipher bytes under the fixed key into `out`; a last
// partial block is completed with zero bytes. Writes at most outSize - 1
// bytes (whole blocks) and a zero byte after them; answers the number of
// bytes decrypted.
size_t my_aes_decrypt(const unsigned char* cipher, size_t count, unsigned char* out,
                      size_t outSize);
// The same under the job key of `keyText` (nothing when it is shorter than
// 16 bytes), and under a key given as its 16 bytes.
size_t my_aes_decrypt2(const unsigned char* cipher, size_t count, const char* keyText,
                       unsigned char* out, size_t outSize);
size_t my_aes_decrypt_key(const unsigned char* cipher, size_t count, const uint8_t* key,
                          unsigned char* out, size_t outSize);

// The number of cipher bytes a text of `length` bytes encrypts to.
constexpr size_t AesCipherLength(size_t length) {
  return (length + kAesBlockSize - 1) / kAesBlockSize * kAesBlockSize;
}

// Writes the Base64 text of `count` bytes and a NUL; answers its length plus
// one, or 0 (and the empty text, where there is room for it) when `out`
// cannot hold it.
size_t Base64encode(char* out, size_t outSize, const unsigned char* bytes, size_t count);
// Decodes `text` up to its first character outside the Base64 alphabet;
// writes the bytes and a zero byte, stopping where `out` is full. Answers
// the number of bytes decoded.
size_t Base64decode(unsigned char* out, size_t outSize, const char* text);

// The MD5 digest of the NUL-terminated `text` as 32 lower-case hexadecimal
// digits and a NUL; `out` holds at least 33 bytes.
void calcMD5(char* out, const char* text);

// Writes `n` bytes as 2n upper-case hexadecimal digits and a NUL; bytes that
// do not fit in `out` are left out.
void myitoa(const unsigned char* bytes, char* out, size_t outSize, size_t n);
// Turns pairs of the first `n` characters of `hex` into bytes: a character
// below ':' counts as its value less '0', any other as its value less 55.
// Reads no further than the text's NUL; writes the bytes and a zero byte,
// stopping where `out` is full. Answers the number of bytes written.
size_t myatoi(const char* hex, unsigned char* out, size_t outSize, size_t n);

// The fixed key, set when the system is built.
const uint8_t* FixedKey();
