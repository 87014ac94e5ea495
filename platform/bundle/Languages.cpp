/*
 * Turns the first non-empty locale variable into an ordered list of language names fit to name a
 * folder. PreferredLanguages takes the variables in kLanguageVariables order and splits the chosen
 * value at colons. It strips each entry's codeset and modifier, then adds the entry and its bare
 * language through a lambda that drops duplicates and names with other characters. The no-argument
 * form reads the real environment.
 */
#include "platform/bundle/Languages.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

constexpr const char* kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// A language names a folder: nothing but letters, digits, '_' and '-' may
// reach a path.
bool IsLanguageName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

}  // namespace

std::vector<std::string> PreferredLanguages(const EnvironmentLookup& lookup) {
  std::string_view setting;
  for (const char* variable : kLanguageVariables) {
    const char* value = lookup(variable);
    if (value && *value) {
      setting = value;
      break;
    }
  }
  std::vector<std::string> languages;
  auto add = [&languages](std::string_view name) {
    if (IsLanguageName(name) &&
        std::find(languages.begin(), languages.end(), name) == languages.end())
      languages.emplace_back(name);
  };
  while (!setting.empty()) {
    size_t colon = setting.find(':');
    std::string_view entry = setting.substr(0, colon);
    // The last entry has no colon, so the setting empties and the loop ends; an empty entry from
    // "a::b" is rejected by IsLanguageName.
    setting = colon == std::string_view::npos ? std::string_view() : setting.substr(colon + 1);
    // For example "ja_JP.UTF-8@x" becomes "ja_JP", which adds "ja_JP" and then "ja".
    entry = entry.substr(0, entry.find_first_of(".@"));
    // Anything after C or POSIX is ignored, so "de:C:fr" yields only "de".
    if (entry == "C" || entry == "POSIX") break;
    add(entry);
    size_t territory = entry.find('_');
    if (territory != std::string_view::npos) add(entry.substr(0, territory));
  }
  return languages;
}

std::vector<std::string> PreferredLanguages() {
  return PreferredLanguages([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
