/*
 * Tests the AES-128, MD5, Base64 and hex helpers declared in settings/crypto/Crypto.h by checking
 * fixed vectors, round trips and how each function behaves at buffer edges. Buffers are pre-filled
 * with a canary byte, so a canary that survives a call proves those bytes were not written. A byte
 * that turns to zero shows the function cleared or terminated there. Parameterised suites cover
 * the AES vectors, text lengths and buffer sizes, the Base64 stop characters and the hex decoding
 * cases. Each one pairs its parameter struct with a TEST_P body and an INSTANTIATE_TEST_SUITE_P
 * list.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "settings/crypto/Crypto.h"
#include "tests/support/TestCases.h"

namespace {

using testsupport::FromHex;
using testsupport::ToHex;

// Fill value for output buffers; any byte still equal to it after a call was not touched by that
// call.
constexpr uint8_t kCanary = 0xA5;

// ---- AES-128 --------------------------------------------------------------

struct AesVector {
  const char* source;
  const char* key;
  const char* plain;
  const char* cipher;
};

// Each entry is key, plain text and cipher text in hex; the multi-block entry checks that blocks
// are chained as independent blocks of the same key.
const AesVector kAesVectors[] = {
    {"FIPS-197 appendix B", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"FIPS-197 appendix C.1", "000102030405060708090a0b0c0d0e0f",
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"SP 800-38A F.1.1, four blocks", "2b7e151628aed2a6abf7158809cf4f3c",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
};

// Tells whether a vector can pass through the text-taking functions, which stop at the first zero
// byte.
bool HasZeroByte(const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) {
    if (b == 0) return true;
  }
  return false;
}

class AesStandardVector : public testing::TestWithParam<AesVector> {};

// Texts are NUL-terminated, so a vector whose plain text or key holds a zero
// byte can only go through the functions that take bytes.
TEST_P(AesStandardVector, EncryptsAndDecryptsAsTheStandardSays) {
  const AesVector& v = GetParam();
  // The key text puts the 16 raw key bytes after a prefix, so the functions that take a key text
  // pick them up as the job key.
  std::vector<uint8_t> key = FromHex(v.key), plain = FromHex(v.plain), cipher = FromHex(v.cipher);
  std::string plainText = std::string(plain.begin(), plain.end());
  std::string keyText =
      "Sat, 12 Dec 2026 " + std::string(key.begin(), key.end());  // the job key ends the key text

  unsigned char out[kCipherBufferSize];
  // Decryption by raw key bytes runs for every vector, since it takes a byte count and not a
  // NUL-terminated text.
  size_t decrypted = my_aes_decrypt_key(cipher.data(), cipher.size(), key.data(), out, sizeof out);
  EXPECT_EQ(decrypted, plain.size());
  EXPECT_EQ(ToHex(out, plain.size()), ToHex(plain.data(), plain.size()));

  // A zero byte in the plain text would cut c_str() short, so the text-based encryptions run only
  // without one.
  if (!HasZeroByte(plain)) {
    unsigned char encrypted[kCipherBufferSize];
    my_aes_encrypt_key(plainText.c_str(), key.data(), encrypted, sizeof encrypted);
    EXPECT_EQ(ToHex(encrypted, cipher.size()), ToHex(cipher.data(), cipher.size()));
    // A zero byte in the key would cut the key text short, so the job-key path also needs a
    // zero-free key.
    if (!HasZeroByte(key)) {
      my_aes_encrypt2(plainText.c_str(), keyText.c_str(), encrypted, sizeof encrypted);
      EXPECT_EQ(ToHex(encrypted, cipher.size()), ToHex(cipher.data(), cipher.size()));
    }
  }
  if (!HasZeroByte(key)) {
    // Clearing out first makes sure the second decryption writes its own result and does not pass
    // on bytes left by the first.
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(my_aes_decrypt2(cipher.data(), cipher.size(), keyText.c_str(), out, sizeof out),
              plain.size());
    EXPECT_EQ(ToHex(out, plain.size()), ToHex(plain.data(), plain.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Vectors, AesStandardVector, testing::ValuesIn(kAesVectors));

// The build setting, read here on its own, is the key my_aes_encrypt and
// my_aes_decrypt use.
TEST(FixedKey, IsTheBuildSetting) {
  // The build setting is decoded independently and compared with FixedKey(), so a mismatch between
  // the macro and the compiled key fails here.
  std::vector<uint8_t> key = FromHex(ORVANE_FIXED_KEY_HEX);
  ASSERT_EQ(key.size(), kAesKeySize);
  EXPECT_EQ(ToHex(FixedKey(), kAesKeySize), ToHex(key.data(), key.size()));

  const char* plain = "A login name longer than one block";
  unsigned char cipher[kCipherBufferSize];
  my_aes_encrypt(plain, cipher, sizeof cipher);
  unsigned char out[kCipherBufferSize] = {};
  // The 34-character text gives AesCipherLength 48, three blocks, so decryption crosses block
  // boundaries.
  my_aes_decrypt_key(cipher, AesCipherLength(std::strlen(plain)), key.data(), out, sizeof out);
  EXPECT_STREQ(reinterpret_cast<char*>(out), plain);

  std::memset(out, 0, sizeof out);
  // The same cipher through the fixed-key decrypt must give the same text as the raw-key decrypt
  // above.
  my_aes_decrypt(cipher, AesCipherLength(std::strlen(plain)), out, sizeof out);
  EXPECT_STREQ(reinterpret_cast<char*>(out), plain);
}

struct BlockCase {
  size_t length;
  size_t blocks;
};

class AesBlocks : public testing::TestWithParam<BlockCase> {};

// A text fills whole blocks, the last completed with zero bytes; a multiple
// of 16 gets no extra block and the rest of the buffer is cleared.
TEST_P(AesBlocks, TextFillsWholeZeroCompletedBlocks) {
  const BlockCase& c = GetParam();
  std::string plain(c.length, 'k');
  // Characters run from '!' to 'z' (33 plus 0 to 89), so no zero byte can shorten the text.
  for (size_t i = 0; i < c.length; ++i)
    plain[i] = static_cast<char>('!' + i % 90);
  const char* keyText = "Sat, 12 Dec 2026 09:05:03 +0900";
  // Both the fixed key and the job key must follow the same block and clearing rules.
  for (bool jobKey : {false, true}) {
    SCOPED_TRACE(jobKey ? "job key" : "fixed key");
    unsigned char cipher[kCipherBufferSize];
    std::memset(cipher, kCanary, sizeof cipher);
    if (jobKey) {
      my_aes_encrypt2(plain.c_str(), keyText, cipher, sizeof cipher);
    } else {
      my_aes_encrypt(plain.c_str(), cipher, sizeof cipher);
    }
    EXPECT_EQ(AesCipherLength(c.length), c.blocks * kAesBlockSize);
    // Every byte after the last block must be zero, proving the canary was overwritten by
    // clearing.
    for (size_t i = c.blocks * kAesBlockSize; i < sizeof cipher; ++i) {
      ASSERT_EQ(cipher[i], 0) << "byte " << i;
    }
    if (c.blocks > 0) {
      // The last block must hold real cipher data and not just the cleared fill.
      EXPECT_NE(std::vector<uint8_t>(cipher + (c.blocks - 1) * kAesBlockSize,
                                     cipher + c.blocks * kAesBlockSize),
                std::vector<uint8_t>(kAesBlockSize, 0));
    }
    unsigned char out[kCipherBufferSize + 1];
    std::memset(out, kCanary, sizeof out);
    size_t count = c.blocks * kAesBlockSize;
    // The output is one byte larger than the cipher buffer so a full buffer still has room for the
    // closing zero.
    size_t decrypted = jobKey ? my_aes_decrypt2(cipher, count, keyText, out, sizeof out)
                              : my_aes_decrypt(cipher, count, out, sizeof out);
    ASSERT_EQ(decrypted, count);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), c.length), plain);
    // The check runs up to and including index count, so it covers both the zero padding inside
    // the last block and the terminating zero after it.
    for (size_t i = c.length; i <= count; ++i)
      EXPECT_EQ(out[i], 0) << "byte " << i;
  }
}

// Lengths map to blocks by rounding up: 15 and 16 give one block, 17 gives two, 255 gives 16.
INSTANTIATE_TEST_SUITE_P(Lengths, AesBlocks,
                         testing::Values(BlockCase{0, 0}, BlockCase{1, 1}, BlockCase{15, 1},
                                         BlockCase{16, 1}, BlockCase{17, 2}, BlockCase{32, 2},
                                         BlockCase{255, 16}));

TEST(Aes, JobKeyIsTheLastSixteenBytesOfTheKeyText) {
  unsigned char a[kCipherBufferSize], b[kCipherBufferSize], c[kCipherBufferSize];
  // The first two key texts end in the same sixteen characters and differ before them; the third
  // differs by one digit inside them.
  my_aes_encrypt2("1234", "Sat, 12 Dec 2026 09:05:03 +0900", a, sizeof a);
  my_aes_encrypt2("1234", "Fri, 1 Jan 1999 2026 09:05:03 +0900", b, sizeof b);
  my_aes_encrypt2("1234", "Sat, 12 Dec 2026 09:05:04 +0900", c, sizeof c);
  // Only the first block is compared because "1234" fits in a single block.
  EXPECT_EQ(ToHex(a, 16), ToHex(b, 16));
  EXPECT_NE(ToHex(a, 16), ToHex(c, 16));

  // A key text shorter than a key leaves the buffer cleared.
  std::memset(a, kCanary, sizeof a);
  my_aes_encrypt2("1234", "fifteen bytes..", a, sizeof a);
  EXPECT_EQ(std::vector<uint8_t>(a, a + sizeof a), std::vector<uint8_t>(sizeof a, 0));
  unsigned char out[32];
  std::memset(out, kCanary, sizeof out);
  // Decryption with a too-short key text returns zero bytes and writes only the terminating zero
  // at out[0].
  EXPECT_EQ(my_aes_decrypt2(c, 16, "fifteen bytes..", out, sizeof out), 0u);
  EXPECT_EQ(out[0], 0);
}

// A decrypted text that fills its last block has no zero byte of its own;
// the decryption closes it.
TEST(Aes, DecryptionClosesAFullBlockText) {
  unsigned char cipher[kCipherBufferSize];
  // The 16-character text fills one block exactly, so the decrypted block has no zero byte of its
  // own.
  my_aes_encrypt("0123456789abcdef", cipher, sizeof cipher);
  unsigned char out[40];
  std::memset(out, kCanary, sizeof out);
  EXPECT_EQ(my_aes_decrypt(cipher, 16, out, sizeof out), 16u);
  EXPECT_STREQ(reinterpret_cast<char*>(out), "0123456789abcdef");
}

// A count that is not a whole number of blocks takes zero bytes after it.
TEST(Aes, PartialCipherBlockIsCompletedWithZeroBytes) {
  std::vector<uint8_t> key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  // Thirteen cipher bytes; decryption is expected to treat them as the first block padded with
  // three zero bytes.
  std::vector<uint8_t> cipher = FromHex("3925841d02dc09fbdc11859719");
  unsigned char completed[16] = {};
  std::memcpy(completed, cipher.data(), cipher.size());
  unsigned char expected[17], out[17];
  // The expected result comes from decrypting the explicitly zero-padded block with the same key.
  my_aes_decrypt_key(completed, 16, key.data(), expected, sizeof expected);
  // The count returned is a whole block, 16, even though only 13 bytes were given.
  EXPECT_EQ(my_aes_decrypt_key(cipher.data(), cipher.size(), key.data(), out, sizeof out), 16u);
  EXPECT_EQ(ToHex(out, 16), ToHex(expected, 16));
}

struct Bounds {
  const char* what;
  size_t plainLength;
  size_t bufferSize;  // given to the function; the array is larger
  size_t written;     // bytes the function may touch
};

class AesBounds : public testing::TestWithParam<Bounds> {};

// Encryption makes only the whole blocks that fit; decryption leaves room
// for its closing zero. Nothing past the given size is touched.
TEST_P(AesBounds, StaysInsideTheBuffer) {
  const Bounds& b = GetParam();
  std::string plain(b.plainLength, 'p');
  unsigned char cipher[600];
  std::memset(cipher, kCanary, sizeof cipher);
  // Only bufferSize is passed in; the larger array lets the canary check catch any write past that
  // size.
  my_aes_encrypt(plain.c_str(), cipher, b.bufferSize);
  for (size_t i = b.bufferSize; i < sizeof cipher; ++i)
    ASSERT_EQ(cipher[i], kCanary) << i;
  // Between the last whole block and the given size, bytes must be cleared, not left with the
  // canary.
  for (size_t i = b.written; i < b.bufferSize; ++i)
    ASSERT_EQ(cipher[i], 0) << i;

  unsigned char full[600];
  my_aes_encrypt(plain.c_str(), full, sizeof full);
  unsigned char out[600];
  std::memset(out, kCanary, sizeof out);
  // Decryption always reads from a fully encrypted copy, so only the output size limits the
  // result.
  size_t decrypted = my_aes_decrypt(full, AesCipherLength(b.plainLength), out, b.bufferSize);
  // Room for the zero is reserved: with bufferSize 16, decrypted must be at most 15 and a multiple
  // of 16, so it is 0; with 17 it is 16.
  EXPECT_LE(decrypted + 1, std::max<size_t>(b.bufferSize, 1));
  EXPECT_EQ(decrypted % kAesBlockSize, 0u);
  for (size_t i = b.bufferSize; i < sizeof out; ++i)
    ASSERT_EQ(out[i], kCanary) << i;
  // With a zero size nothing may be written at all, not even the terminating zero.
  if (b.bufferSize > 0) {
    EXPECT_EQ(out[decrypted], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), plain.substr(0, decrypted));
  }
}

// Written counts are whole blocks that fit: 511 bytes hold 31 blocks, 496 bytes, which also caps a
// 520-character text.
INSTANTIATE_TEST_SUITE_P(
    Sizes, AesBounds,
    testing::Values(Bounds{"nothing", 20, 0, 0}, Bounds{"less than a block", 20, 15, 0},
                    Bounds{"one block", 20, 16, 16}, Bounds{"one block and a byte", 20, 17, 16},
                    Bounds{"two blocks", 20, 33, 32}, Bounds{"the cipher buffer", 255, 511, 256},
                    Bounds{"a text longer than the buffer", 520, 511, 496}),
    testsupport::CaseName());

TEST(Aes, MissingArgumentsDoNothing) {
  unsigned char cipher[32];
  std::memset(cipher, kCanary, sizeof cipher);
  // A null text or null key text must leave the buffer untouched, as the canary check below shows.
  my_aes_encrypt(nullptr, cipher, sizeof cipher);
  my_aes_encrypt2("1234", nullptr, cipher, sizeof cipher);
  my_aes_encrypt2(nullptr, "Sat, 12 Dec 2026 09:05:03 +0900", cipher, sizeof cipher);
  EXPECT_EQ(cipher[0], kCanary);
  // A null output must be ignored without writing.
  my_aes_encrypt("1234", nullptr, 16);
  EXPECT_EQ(my_aes_decrypt(nullptr, 16, cipher, sizeof cipher), 0u);
  EXPECT_EQ(cipher[0], kCanary);
  EXPECT_EQ(my_aes_decrypt(cipher, 16, nullptr, 16), 0u);

  // An empty text clears the buffer and encrypts nothing.
  my_aes_encrypt("", cipher, sizeof cipher);
  // An empty text yields zero blocks, and the whole given buffer is cleared.
  EXPECT_EQ(std::vector<uint8_t>(cipher, cipher + sizeof cipher), std::vector<uint8_t>(32, 0));
}

// ---- MD5 --------------------------------------------------------------------

TEST(Md5, MatchesTheRfc1321TestSuiteInLowerCase) {
  // Digests are compared as lower-case hex text.
  const std::pair<const char*, const char*> kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
       "0",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : kCases) {
    char out[40];
    std::memset(out, kCanary, sizeof out);
    calcMD5(out, text);
    EXPECT_STREQ(out, digest) << '"' << text << '"';
    // The 32 digits and their zero fill indexes 0 to 32; index 33 must keep the canary.
    EXPECT_EQ(static_cast<uint8_t>(out[33]), kCanary);
  }
}

// ---- Base64 -----------------------------------------------------------------

TEST(Base64, EncodesAndDecodesTheRfc4648Vectors) {
  const std::pair<const char*, const char*> kCases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : kCases) {
    char text[16];
    size_t length = std::strlen(plain);
    // The encoder returns the text length plus one for its terminating zero, so "f" gives 5.
    EXPECT_EQ(
        Base64encode(text, sizeof text, reinterpret_cast<const unsigned char*>(plain), length),
        std::strlen(encoded) + 1);
    EXPECT_STREQ(text, encoded);
    unsigned char bytes[16];
    std::memset(bytes, kCanary, sizeof bytes);
    EXPECT_EQ(Base64decode(bytes, sizeof bytes, encoded), length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), length), plain);
    // The decoder also writes a zero after the decoded bytes.
    EXPECT_EQ(bytes[length], 0);
  }
}

TEST(Base64, CipherBlocksEncodeToFourCharactersPerThreeBytes) {
  for (size_t blocks : {1, 2, 12, 16}) {
    std::vector<unsigned char> cipher(blocks * kAesBlockSize, 0xFE);
    char text[kCipherBufferSize];
    // Four characters per started group of three bytes: one block of 16 bytes gives 4 * 6 = 24
    // characters.
    size_t expected = 4 * ((blocks * kAesBlockSize + 2) / 3);
    EXPECT_EQ(Base64encode(text, sizeof text, cipher.data(), cipher.size()), expected + 1);
    EXPECT_EQ(std::strlen(text), expected);
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::vector<unsigned char> all(256);
  for (size_t i = 0; i < all.size(); ++i)
    all[i] = static_cast<unsigned char>(i);
  char text[400];
  // 256 bytes round up to 86 groups, 344 characters, plus the zero gives 345.
  ASSERT_EQ(Base64encode(text, sizeof text, all.data(), all.size()), 345u);
  unsigned char back[300];
  ASSERT_EQ(Base64decode(back, sizeof back, text), 256u);
  EXPECT_EQ(std::vector<unsigned char>(back, back + 256), all);
}

struct DecodeCase {
  const char* text;
  const char* bytes;  // the decoded bytes, as text
};

class Base64Stop : public testing::TestWithParam<DecodeCase> {};

// The decoder reads up to the first character outside the alphabet and
// decodes a last group of 3 or 2 characters; a single one is dropped.
TEST_P(Base64Stop, DecodesUpToTheFirstCharacterOutsideTheAlphabet) {
  const DecodeCase& c = GetParam();
  unsigned char out[32];
  std::memset(out, kCanary, sizeof out);
  // Decoding stops at the first character outside the alphabet, so a second group after padding, a
  // space, a line break or a URL-safe character is never read.
  size_t count = Base64decode(out, sizeof out, c.text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), count), c.bytes);
  EXPECT_EQ(out[count], 0);
}

// Trailing groups: 3 characters give 2 bytes, 2 give 1, a lone character gives none, so "Zm9vY"
// decodes to "foo".
INSTANTIATE_TEST_SUITE_P(
    Texts, Base64Stop,
    testing::Values(DecodeCase{"Zg==Zm9v", "f"}, DecodeCase{"Zm9v=Zm9v", "foo"},
                    DecodeCase{"Zm9v Zm9v", "foo"}, DecodeCase{"Zm9v\nZm9v", "foo"},
                    DecodeCase{"Zm9v-_", "foo"}, DecodeCase{"Zm9v\xC3\xA9Zm9v", "foo"},
                    DecodeCase{"Zm9vYmE", "fooba"}, DecodeCase{"Zm9vYg", "foob"},
                    DecodeCase{"Zm9vY", "foo"}, DecodeCase{"Z", ""}, DecodeCase{"=Zm9v", ""},
                    DecodeCase{"", ""}));

TEST(Base64, StaysInsideItsBuffers) {
  // Decoding stops where the output is full, keeping room for the zero.
  unsigned char out[8];
  for (size_t size : {1, 2, 3, 4, 5}) {
    std::memset(out, kCanary, sizeof out);
    size_t count = Base64decode(out, size, "Zm9vYmFy");
    // One byte of the given size is kept for the zero, so size 5 yields the four bytes "foob".
    EXPECT_EQ(count, size - 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), count), std::string("foobar", count));
    EXPECT_EQ(out[count], 0);
    for (size_t i = size; i < sizeof out; ++i)
      EXPECT_EQ(out[i], kCanary) << size;
  }
  // A zero size or a null output returns 0 without writing.
  EXPECT_EQ(Base64decode(out, 0, "Zm9v"), 0u);
  EXPECT_EQ(Base64decode(nullptr, 8, "Zm9v"), 0u);
  std::memset(out, kCanary, sizeof out);
  EXPECT_EQ(Base64decode(out, sizeof out, nullptr), 0u);
  // A null input still writes the terminating zero when the output exists.
  EXPECT_EQ(out[0], 0);

  // Encoding that does not fit writes the empty text and nothing else.
  char text[10];
  std::memset(text, kCanary, sizeof text);
  // "Zm9vYmFy" needs 9 bytes with its zero, so size 8 fails and returns 0 after writing only the
  // empty text.
  EXPECT_EQ(Base64encode(text, 8, reinterpret_cast<const unsigned char*>("foobar"), 6), 0u);
  EXPECT_EQ(text[0], 0);
  for (size_t i = 1; i < sizeof text; ++i)
    EXPECT_EQ(static_cast<uint8_t>(text[i]), kCanary);
  // With exactly 9 bytes the whole text fits and the byte past the given size keeps the canary.
  EXPECT_EQ(Base64encode(text, 9, reinterpret_cast<const unsigned char*>("foobar"), 6), 9u);
  EXPECT_EQ(static_cast<uint8_t>(text[9]), kCanary);
}

// ---- Hexadecimal --------------------------------------------------------------

TEST(Hex, WritesUpperCaseDigitsHighNibbleFirst) {
  const std::pair<std::vector<uint8_t>, const char*> kCases[] = {
      {{255}, "FF"}, {{10}, "0A"}, {{0, 1, 0xAB, 0x5C}, "0001AB5C"}, {{}, ""}};
  for (const auto& [bytes, hex] : kCases) {
    char out[16];
    // The output size is the whole array; the number of bytes to encode is given separately.
    myitoa(bytes.data(), out, sizeof out, bytes.size());
    EXPECT_STREQ(out, hex);
    unsigned char back[16];
    // The decoder takes the digit count, here strlen, and returns the number of bytes produced.
    EXPECT_EQ(myatoi(out, back, sizeof back, std::strlen(out)), bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(back, back + bytes.size()), bytes);
    // A zero is written right after the decoded bytes, even for the empty case.
    EXPECT_EQ(back[bytes.size()], 0);
  }
}

TEST(Hex, RoundTripsEveryByteValue) {
  std::vector<unsigned char> all(256);
  for (size_t i = 0; i < all.size(); ++i)
    all[i] = static_cast<unsigned char>(i);
  // 256 bytes need 512 digits plus the terminating zero.
  char hex[513];
  myitoa(all.data(), hex, sizeof hex, all.size());
  EXPECT_EQ(std::strlen(hex), 512u);
  // One extra byte leaves room for the zero written after the 256 decoded bytes.
  unsigned char back[257];
  ASSERT_EQ(myatoi(hex, back, sizeof back, 512), 256u);
  EXPECT_EQ(std::vector<unsigned char>(back, back + 256), all);
}

struct AtoiCase {
  const char* hex;
  size_t n;
  const char* bytes;  // upper-case hex of the expected bytes
};

class HexDecode : public testing::TestWithParam<AtoiCase> {};

// Pairs of characters, as many as the digit count gives and the text holds;
// a character above '9' counts as its value less 55.
TEST_P(HexDecode, DecodesPairsByTheDriversArithmetic) {
  const AtoiCase& c = GetParam();
  unsigned char out[16];
  std::memset(out, kCanary, sizeof out);
  // The digit count caps how many characters are read; the text's own NUL ends it earlier.
  size_t count = myatoi(c.hex, out, sizeof out, c.n);
  EXPECT_EQ(ToHex(out, count), c.bytes);
  EXPECT_EQ(out[count], 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, HexDecode,
                         testing::Values(AtoiCase{"FF0A", 4, "FF0A"}, AtoiCase{"FF0A", 2, "FF"},
                                         AtoiCase{"ABC", 3, "AB"},  // an odd last digit is dropped
                                         AtoiCase{"AB", 32, "AB"},  // a short text ends at its NUL
                                         AtoiCase{"ABCDEF", 0, ""},
                                         AtoiCase{"ff", 2, "1F"},    // lower case: 'f' - 55 = 47
                                         AtoiCase{"G0", 2, "00"},    // 'G' - 55 = 16, carried out
                                         AtoiCase{" 1", 2, "01"}));  // (-16 * 16 + 1) & 0xFF

TEST(Hex, StaysInsideItsBuffers) {
  const unsigned char bytes[] = {0x12, 0x34, 0x56};
  char out[8];
  std::memset(out, kCanary, sizeof out);
  // Size 5 holds two bytes as four digits plus the zero, so the third byte is left out.
  myitoa(bytes, out, 5, 3);  // room for two bytes and the NUL
  EXPECT_STREQ(out, "1234");
  EXPECT_EQ(static_cast<uint8_t>(out[5]), kCanary);
  // Size 1 holds only the zero, so nothing is encoded.
  myitoa(bytes, out, 1, 3);
  EXPECT_STREQ(out, "");
  // A null input still gives the empty text.
  myitoa(nullptr, out, sizeof out, 3);
  EXPECT_STREQ(out, "");

  unsigned char decoded[8];
  std::memset(decoded, kCanary, sizeof decoded);
  // Size 3 keeps one byte for the zero, so only two of the four pairs are decoded.
  EXPECT_EQ(myatoi("AABBCCDD", decoded, 3, 8), 2u);
  EXPECT_EQ(decoded[2], 0);
  EXPECT_EQ(decoded[3], kCanary);
  // A null text writes only the terminating zero and returns 0.
  EXPECT_EQ(myatoi(nullptr, decoded, sizeof decoded, 8), 0u);
  EXPECT_EQ(decoded[0], 0);
  // A zero output size returns 0 without writing anything.
  EXPECT_EQ(myatoi("AA", decoded, 0, 2), 0u);
}

}  // namespace
