// Preference domains as this process last read or wrote them, so that a
// domain whose file has not changed since is not parsed again.
//
// A file's state is known by its identity: device, inode, size, and
// modification and change times to the nanosecond. Another writer that
// replaces the file (a new inode) or changes it in place (new times) is seen
// by one stat. A change in place can keep the times only when it comes
// within the times' resolution of the change before it: while a file's
// change time is that recent, its kept bytes are compared with the file's
// before its kept domain is trusted. So are the bytes of a domain just
// written, which another writer may have replaced already.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/prefs/PropertyList.h"

namespace platform {

// What tells one state of a file from another.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  static FileIdentity Of(const struct stat& info);
  bool operator==(const FileIdentity& other) const;
};

class DomainCache {
 public:
  // The dictionary at the root of the property list in `path`, as a read
  // of the file would give it now; none when there is no such file or it
  // holds no such dictionary.
  std::optional<PlistDictionary> Read(const std::string& path);
  // Notes that `path` was just replaced by `bytes`, the XML form of
  // `domain`: the next read that finds those bytes in the file takes the
  // domain without parsing them.
  void Wrote(const std::string& path, std::string bytes, PlistDictionary domain);
  // Whether `path` is already what writing `bytes` with `mode` would leave
  // there: a regular file of this user's, of that mode, holding exactly
  // those bytes. Such a write would change nothing, and a durable write
  // waits for the disk.
  bool Holds(const std::string& path, const std::string& bytes, mode_t mode);

 private:
  struct Entry {
    FileIdentity identity;
    // Whether a change to the file would now show in its identity.
    bool settled = false;
    std::string bytes;
    std::optional<PlistDictionary> domain;
  };

  // Reads the open file `fd`, whose identity is `identity`, into `entry`;
  // false when it cannot be read.
  bool Fill(int fd, const FileIdentity& identity, Entry* entry);

  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  // The bytes of the last read, whose storage the next read reuses.
  std::string scratch_;
};

// Whether a file of this identity, seen at `now` on the clock the kernel
// stamps files with, would show any later change in its times.
bool ChangesWouldShow(const FileIdentity& identity, const timespec& now);

}  // namespace platform
