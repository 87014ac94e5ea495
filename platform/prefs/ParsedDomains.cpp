/*
 * Parses preference domains, keeping per path the last bytes with their result, a failure
 * included, so that the same bytes are parsed only once.
 */
#include "platform/prefs/ParsedDomains.h"

namespace platform {

std::optional<PlistDictionary> ParseDomain(const std::string& bytes) {
  auto root = ParsePropertyList(bytes);
  if (!root || !root->AsDictionary()) return std::nullopt;
  return std::move(*root->AsDictionary());
}

std::optional<PlistDictionary> ParsedDomains::Parse(const std::string& path, std::string bytes) {
  auto kept = parsed_.find(path);
  if (kept != parsed_.end() && kept->second.bytes == bytes) return kept->second.domain;
  auto domain = ParseDomain(bytes);
  parsed_[path] = Parsed{std::move(bytes), domain};
  return domain;
}

}  // namespace platform
