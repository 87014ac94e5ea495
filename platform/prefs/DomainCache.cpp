#include "platform/prefs/DomainCache.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/bundle/Bundle.h"

namespace platform {
namespace {

constexpr long kNanosecondsPerSecond = 1000000000;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool NotBefore(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

// The clock file times are stamped from: a change made after this reading
// is stamped no earlier than it.
timespec FileClockNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

// The dictionary at the root of a property list's bytes.
std::optional<PlistDictionary> DomainOf(const std::string& bytes) {
  auto root = ParsePropertyList(bytes);
  if (!root || !root->AsDictionary()) return std::nullopt;
  return std::move(*root->AsDictionary());
}

// An open descriptor, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path, int flags = 0)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | flags)) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int Get() const { return fd_; }
  // The identity of a regular file; none for anything else.
  std::optional<FileIdentity> Identity() const {
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileIdentity::Of(info);
  }

 private:
  int fd_;
};

}  // namespace

FileIdentity FileIdentity::Of(const struct stat& info) {
  return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

bool ChangesWouldShow(const FileIdentity& identity, const timespec& now) {
  // Times with digits below the microsecond come from a file system that
  // keeps nanoseconds; others may keep whole seconds, or two.
  bool fine = identity.changed.tv_nsec % 1000 != 0 || identity.modified.tv_nsec % 1000 != 0;
  timespec settles = identity.changed;
  if (fine) {
    settles.tv_nsec += 1000;
    if (settles.tv_nsec >= kNanosecondsPerSecond) {
      settles.tv_nsec -= kNanosecondsPerSecond;
      ++settles.tv_sec;
    }
  } else {
    settles.tv_sec += 2;
  }
  return NotBefore(now, settles);
}

bool DomainCache::Fill(int fd, const FileIdentity& identity, Entry* entry) {
  // The clock is read before the bytes: a change after it shows in the
  // times, and one before it is in the bytes read.
  timespec now = FileClockNow();
  if (!ReadToEnd(fd, &scratch_)) return false;
  if (scratch_ != entry->bytes || !entry->domain) {
    entry->domain = DomainOf(scratch_);
    entry->bytes.swap(scratch_);
  }
  entry->identity = identity;
  entry->settled = ChangesWouldShow(identity, now);
  return true;
}

std::optional<PlistDictionary> DomainCache::Read(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = entries_.find(path);
  // A settled entry needs only the file's identity; any other read opens
  // the file.
  if (found != entries_.end() && found->second.settled) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        found->second.identity == FileIdentity::Of(info)) {
      return found->second.domain;
    }
  }
  OpenFile file(path);
  std::optional<FileIdentity> identity = file.Identity();
  if (!identity) {
    if (found != entries_.end()) entries_.erase(found);
    // Whatever is there, when anything is, is read as it always was.
    if (file.Get() < 0) return std::nullopt;
    auto root = ReadPropertyListFile(path);
    if (!root || !root->AsDictionary()) return std::nullopt;
    return std::move(*root->AsDictionary());
  }
  Entry& entry = found != entries_.end() ? found->second : entries_[path];
  if (!Fill(file.Get(), *identity, &entry)) {
    entries_.erase(path);
    return std::nullopt;
  }
  return entry.domain;
}

bool DomainCache::Holds(const std::string& path, const std::string& bytes, mode_t mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A link is never taken for the file: a write would replace it.
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 07777) != mode || static_cast<size_t>(info.st_size) != bytes.size()) {
    return false;
  }
  auto found = entries_.find(path);
  if (found != entries_.end() && found->second.settled &&
      found->second.identity == FileIdentity::Of(info)) {
    return found->second.bytes == bytes;
  }
  OpenFile file(path, O_NOFOLLOW | O_NONBLOCK);
  std::optional<FileIdentity> opened = file.Identity();
  return opened && opened->device == info.st_dev && opened->inode == info.st_ino &&
         ReadToEnd(file.Get(), &scratch_) && scratch_ == bytes;
}

void DomainCache::Wrote(const std::string& path, std::string bytes, PlistDictionary domain) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Another writer may have replaced the file since: the next read finds
  // out, as it reads the file to compare it with these bytes (an entry
  // that is not settled is always compared).
  Entry& entry = entries_[path];
  entry.identity = FileIdentity{};
  entry.settled = false;
  entry.bytes = std::move(bytes);
  // What a read of these bytes gives, without parsing them, where the XML
  // form gives the domain back exactly; otherwise the read parses them.
  if (SurvivesXmlForm(domain)) {
    entry.domain = std::move(domain);
  } else {
    entry.domain.reset();
  }
}

}  // namespace platform
