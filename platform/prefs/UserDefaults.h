// The user's defaults, as far as persistent domains go: each domain is a
// dictionary kept whole in its own XML property-list file, named after the
// domain, in the platform's preferences directory.
//
// Every read reads the whole file, so a domain read after another process
// replaced or changed it shows the new contents; the platform services keep
// the parse of the bytes last read and the bytes of the domain last written
// (DomainCache), so that neither is worked out again for the same input.
// A domain is replaced whole and atomically, with a file open to its owner
// only, and a file that already holds what a write would leave there is
// left alone.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/PropertyList.h"

namespace platform {

class UserDefaults;
using UserDefaultsRef = std::shared_ptr<UserDefaults>;

class UserDefaults {
 public:
  // The defaults of the preferences directory the platform services name;
  // none when they name none.
  static UserDefaultsRef standardUserDefaults();
  // Kept for callers that drop the cached defaults before a read: this
  // platform keeps no defaults that could be stale, so there is nothing to
  // drop.
  static void resetStandardUserDefaults() {}

  explicit UserDefaults(std::string directory);

  // The domain as a dictionary: the one set here and not yet synchronized,
  // else the one on disk. None when there is no file, or the file is not a
  // property list with a dictionary at its root, or the name cannot be a
  // domain (DomainFileName).
  std::optional<PlistDictionary> persistentDomainForName(const std::string& name) const;
  // Replaces the whole domain; it reaches the disk with synchronize.
  void setPersistentDomain(PlistDictionary domain, const std::string& name);
  // Writes every domain set since the last synchronize, creating the
  // directory (mode 0700, parents too) on first use. False when any could
  // not be written; those keep what the disk held.
  bool synchronize();

  const std::string& Directory() const { return directory_; }
  // The file that keeps a domain; none when the name cannot be one.
  std::optional<std::string> PathForDomain(const std::string& name) const;

 private:
  std::string directory_;
  std::map<std::string, PlistDictionary> unsynchronized_;
};

// The file name of a domain: the name itself with ".plist" after it, where
// '%', '/', control bytes (NUL among them) and a leading '.' are written as
// '%' and two upper-case hexadecimal digits, so that no name leaves the
// directory, hides as a dot file or meets the temporary files of a write.
// None for the empty name and for names whose file name would not fit in a
// directory entry beside the temporary file of its next write.
std::optional<std::string> DomainFileName(const std::string& name);

}  // namespace platform
