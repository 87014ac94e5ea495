// The hexadecimal decoder on arbitrary text: it reads no further than the
// text and the count it is given, writes no further than its output, and
// gives back every byte string the encoder wrote.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "settings/crypto/Crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  size_t count = input.ConsumeIntegralInRange<size_t>(0, 600);
  size_t outSize = input.ConsumeIntegralInRange<size_t>(0, 300);
  std::string text = input.ConsumeRemainingBytesAsString();

  // Buffers of exactly their sizes, so that the sanitizer sees any byte
  // beyond them.
  std::vector<char> hex(text.begin(), text.end());
  hex.push_back('\0');
  std::unique_ptr<unsigned char[]> out(new unsigned char[outSize]);
  size_t decoded = myatoi(hex.data(), out.get(), outSize, count);
  if (outSize == 0) {
    if (decoded != 0) std::abort();
  } else {
    size_t available = strnlen(hex.data(), count) / 2;
    if (decoded != std::min(available, outSize - 1) || out[decoded] != 0) std::abort();
  }

  // Any bytes, encoded and decoded again.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::vector<char> encoded(2 * text.size() + 1);
  myitoa(bytes, encoded.data(), encoded.size(), text.size());
  if (std::strlen(encoded.data()) != 2 * text.size()) std::abort();
  std::vector<unsigned char> back(text.size() + 1);
  if (myatoi(encoded.data(), back.data(), back.size(), encoded.size() - 1) != text.size() ||
      std::memcmp(back.data(), bytes, text.size()) != 0) {
    std::abort();
  }
  return 0;
}
