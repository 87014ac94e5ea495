/*
 * Helpers over the key and code tables: stripping the common prefix, listing secret keys, mapping
 * between codes, values and meanings, and five-digit padding.
 */
#include "settings/KeyTable.h"

#include <cstdio>
#include <cstring>

const char* KeyName(const char* key) {
  // sizeof counts the terminating NUL, so one is subtracted.
  constexpr size_t kPrefixLength = sizeof kPrintSettingsKeyPrefix - 1;
  if (key && std::strncmp(key, kPrintSettingsKeyPrefix, kPrefixLength) == 0) {
    return key + kPrefixLength;
  }
  return key;
}

std::vector<std::string> SecretKeys() {
  std::vector<std::string> keys;
  for (const PrintSettingsKey& entry : kPrintSettingsKeys) {
    if (entry.exposure != Exposure::kSecret) continue;
    bool chunked = entry.form == ValueForm::kFixedKeyBase64Chunks ||
                   entry.form == ValueForm::kJobKeyBase64Chunks;
    if (!chunked) {
      keys.emplace_back(entry.key);
      continue;
    }
    // A chunked secret is listed once per chunk: base + "1" and base + "2".
    for (size_t k = 1; k <= kMostChunks; ++k)
      keys.push_back(entry.key + std::to_string(k));
  }
  return keys;
}

char CodeForValue(std::span<const SettingsCode> codes, int value) {
  for (const SettingsCode& code : codes) {
    if (code.value == value) return code.code;
  }
  return codes.empty() ? '0' : codes.front().code;
}

int ValueForCode(std::span<const SettingsCode> codes, const char* text) {
  for (const SettingsCode& code : codes) {
    // Only the first character is compared; a null or empty text gives the first value.
    if (text && text[0] == code.code) return code.value;
  }
  return codes.empty() ? 0 : codes.front().value;
}

const char* MeaningOfCode(std::span<const SettingsCode> codes, const char* text) {
  if (!text || std::strlen(text) != 1) return nullptr;
  for (const SettingsCode& code : codes) {
    if (text[0] == code.code) return code.meaning;
  }
  return nullptr;
}

void PadCode(const char* code, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  if (!code) code = "";
  // Indexed by length: "42" takes "000" and becomes "00042"; an empty code takes "", and strnlen
  // caps at 5 so longer codes are written unpadded.
  static const char* const kPadding[] = {"", "0000", "000", "00", "0"};
  size_t length = strnlen(code, 5);
  std::snprintf(out, outSize, "%s%s", length < 5 ? kPadding[length] : "", code);
}
