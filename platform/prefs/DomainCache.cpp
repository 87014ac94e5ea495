/*
 * Keeps, per path, the last bytes read with their parse and the last domain written with its XML,
 * so that repeated reads and writes of an unchanged domain cost only a comparison.
 */
#include "platform/prefs/DomainCache.h"

namespace platform {

std::optional<PlistDictionary> ParseDomain(const std::string& bytes) {
  auto root = ParsePropertyList(bytes);
  if (!root || !root->AsDictionary()) return std::nullopt;
  return std::move(*root->AsDictionary());
}

std::optional<PlistDictionary> DomainCache::Parse(const std::string& path, std::string bytes) {
  auto kept = parsed_.find(path);
  // Equal bytes return the kept parse, a failed one included; other bytes replace the entry.
  if (kept != parsed_.end() && kept->second.bytes == bytes) return kept->second.domain;
  auto domain = ParseDomain(bytes);
  parsed_[path] = Parsed{std::move(bytes), domain};
  return domain;
}

std::string DomainCache::Serialize(const std::string& path, const PlistDictionary& domain) {
  auto kept = written_.find(path);
  // Compared with Identical, so a real that differs in any bit, such as -0.0 against 0.0, is
  // serialized anew.
  if (kept != written_.end() && Identical(kept->second.domain, domain)) return kept->second.bytes;
  std::string bytes = SerializePropertyList(domain);
  written_[path] = Written{domain, bytes};
  return bytes;
}

void DomainCache::Clear() {
  parsed_.clear();
  written_.clear();
}

}  // namespace platform
