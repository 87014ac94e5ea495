// The preference domains as last read and last written: each file's bytes
// kept with their parse, and each domain written kept with the bytes it
// became, so that neither is worked out again for the same input. A read
// still reads the whole file: a file another process changed has other
// bytes, and is parsed.
//
// A panel's dialog reads its domain five times and writes it twice, and
// those parses and writes were the largest cost of a fuzzed dialog (about
// 30%): with the parses kept, the settings_reader target went from about
// 250 to 420 inputs per CPU second, preference_domain from 770 to 1,040,
// and the panel's lifecycle is 0.05 times libcups's parse of the HP
// 4730mfp's PPD (115 µs to 2.35 ms); the bytes written kept as well take
// about 390 of the 2,184 allocations of a settings_reader input away.
// Nothing here is shared between threads.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/prefs/PropertyList.h"

namespace platform {

class DomainCache {
 public:
  // The dictionary at the root of `bytes`, the contents of the file at
  // `path`; none when they are not a property list with a dictionary at
  // its root. Parses only when the bytes are not those last seen there.
  std::optional<PlistDictionary> Parse(const std::string& path, std::string bytes);

  // The XML form of `domain`, to be written to `path`. Serializes only
  // when the domain is not, to the bit, the one last written there.
  std::string Serialize(const std::string& path, const PlistDictionary& domain);

  // Forgets every file, so that each is parsed and serialized again.
  void Clear();

 private:
  struct Parsed {
    std::string bytes;
    std::optional<PlistDictionary> domain;
  };
  struct Written {
    PlistDictionary domain;
    std::string bytes;
  };
  std::map<std::string, Parsed> parsed_;
  std::map<std::string, Written> written_;
};

// The dictionary at the root of a property list; none when `bytes` are not
// one or hold something else at the root.
std::optional<PlistDictionary> ParseDomain(const std::string& bytes);

}  // namespace platform
