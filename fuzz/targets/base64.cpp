// The Base64 decoder on arbitrary text: it stops at the first character
// outside the alphabet, writes no further than its output, and gives back
// every byte string the encoder wrote.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "settings/crypto/Crypto.h"

namespace {

bool InAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  size_t outSize = input.ConsumeIntegralInRange<size_t>(0, 1024);
  std::string text = input.ConsumeRemainingBytesAsString();

  std::vector<char> base64(text.begin(), text.end());
  base64.push_back('\0');
  std::unique_ptr<unsigned char[]> out(new unsigned char[outSize]);
  size_t decoded = Base64decode(out.get(), outSize, base64.data());
  // Every four characters of the alphabet before the first other one make
  // three bytes, a final three two and a final two one.
  size_t characters = 0;
  while (InAlphabet(base64[characters]))
    ++characters;
  size_t whole = characters / 4 * 3 + (characters % 4 == 3 ? 2 : characters % 4 == 2 ? 1 : 0);
  if (outSize == 0) {
    if (decoded != 0) std::abort();
  } else if (decoded != std::min(whole, outSize - 1) || out[decoded] != 0) {
    std::abort();
  }

  // Any bytes, encoded and decoded again; an output too small for the text
  // gets the empty text.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t needed = (text.size() + 2) / 3 * 4 + 1;
  std::vector<char> encoded(needed);
  if (Base64encode(encoded.data(), encoded.size(), bytes, text.size()) != needed) std::abort();
  std::vector<char> cramped(needed - 1);
  if (!cramped.empty() && (Base64encode(cramped.data(), cramped.size(), bytes, text.size()) != 0 ||
                           cramped[0] != '\0')) {
    std::abort();
  }
  std::vector<unsigned char> back(text.size() + 1);
  if (Base64decode(back.data(), back.size(), encoded.data()) != text.size() ||
      std::memcmp(back.data(), bytes, text.size()) != 0) {
    std::abort();
  }
  return 0;
}
