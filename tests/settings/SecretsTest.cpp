// Credentials in clear do not outlive their encoding or decoding: the
// buffers that held them read as zero bytes afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "settings/TextForms.h"

namespace {

bool AllZero(const unsigned char* bytes, size_t count) {
  return std::all_of(bytes, bytes + count, [](unsigned char b) { return b == 0; });
}

// The writer's buffer, and each copy of it, is cleared when it ends; read
// through the storage it was made in.
TEST(Secrets, TheWritersBytesAndTheirCopiesAreClearedWhenTheyEnd) {
  alignas(SecretBytes) unsigned char first[sizeof(SecretBytes)];
  alignas(SecretBytes) unsigned char copy[sizeof(SecretBytes)];
  auto* bytes = new (first) SecretBytes;
  std::memcpy(bytes->bytes, "pass1234", 8);
  bytes->count = 8;
  auto* copied = new (copy) SecretBytes(*bytes);
  ASSERT_STREQ(copied->text(), "pass1234");
  bytes->~SecretBytes();
  copied->~SecretBytes();
  const size_t offset = offsetof(SecretBytes, bytes);
  EXPECT_TRUE(AllZero(first + offset, kTextBufferSize));
  EXPECT_TRUE(AllZero(copy + offset, kTextBufferSize));
}

// The reader's decrypted bytes, the caller's, are cleared by the call that
// turns them into text, whether or not they were text.
TEST(Secrets, DecryptedBytesAreClearedOnceTakenAsText) {
  const struct {
    const char* name;
    std::string bytes;
    platform::CFStringEncoding encoding;
    std::optional<std::string> text;
  } cases[] = {
      {"a password", "secret", platform::kCFStringEncodingMacRoman, "secret"},
      {"up to the first zero byte", std::string("name\0tail", 9), platform::kCFStringEncodingASCII,
       "name"},
      {"not text in the encoding", "\xff\xfe", platform::kCFStringEncodingASCII, std::nullopt},
      {"past the short-string buffer", std::string(40, 'l'), platform::kCFStringEncodingASCII,
       std::string(40, 'l')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.bytes;
    EXPECT_EQ(TakeDecryptedText(bytes, c.encoding), c.text);
    EXPECT_EQ(bytes, std::string(c.bytes.size(), '\0'));
  }
}

}  // namespace
