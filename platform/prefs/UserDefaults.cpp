#include "platform/prefs/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/bundle/Bundle.h"
#include "platform/prefs/DomainCache.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Services.h"

namespace platform {
namespace {

constexpr char kDomainSuffix[] = ".plist";
// Domains hold what the user keeps private.
constexpr mode_t kDomainFileMode = 0600;
// A write makes "." + file name + ".XXXXXX" beside the file, and that name
// too has to fit in a directory entry (NAME_MAX).
constexpr size_t kMaxDomainFileName = 255 - 8;

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates `path` and any parents it lacks. What it creates is private to
// the user (0700 whatever the umask); what exists is left as it is.
bool MakePrivateDirectories(const std::string& path) {
  if (path.empty()) return false;
  // Once made, the directory is there for every later write.
  if (IsDirectory(path)) return true;
  size_t end = 0;
  while (end != std::string::npos) {
    end = path.find('/', end + 1);
    std::string prefix = path.substr(0, end);
    if (prefix.empty() || prefix.back() == '/') continue;
    if (mkdir(prefix.c_str(), 0700) == 0) {
      if (chmod(prefix.c_str(), 0700) != 0) return false;
    } else if (errno != EEXIST || !IsDirectory(prefix)) {
      return false;
    }
  }
  return true;
}

// Whether `path` is already what writing `bytes` with `mode` would leave
// there: a regular file of this user's, of that mode, holding exactly those
// bytes. Such a write would change nothing, and a durable write waits for
// the disk.
bool FileHolds(const std::string& path, const std::string& bytes, mode_t mode) {
  // A link is never taken for the file: a write would replace it.
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 07777) != mode || static_cast<size_t>(info.st_size) != bytes.size()) {
    return false;
  }
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  // The file opened has to be the one looked at: another writer may have
  // renamed its own over it in between.
  struct stat opened {};
  std::string contents;
  bool holds = fstat(fd, &opened) == 0 && opened.st_dev == info.st_dev &&
               opened.st_ino == info.st_ino && ReadToEnd(fd, &contents, bytes.size()) &&
               contents == bytes;
  close(fd);
  return holds;
}

}  // namespace

std::optional<std::string> DomainFileName(const std::string& name) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  if (name.empty()) return std::nullopt;
  std::string file;
  file.reserve(name.size() + sizeof kDomainSuffix - 1);
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '%' || c == '/' || c < 0x20 || c == 0x7F || (i == 0 && c == '.')) {
      file += '%';
      file += kHexDigits[c >> 4];
      file += kHexDigits[c & 0x0F];
    } else {
      file += static_cast<char>(c);
    }
    if (file.size() + sizeof kDomainSuffix - 1 > kMaxDomainFileName) return std::nullopt;
  }
  file += kDomainSuffix;
  return file;
}

UserDefaultsRef UserDefaults::standardUserDefaults() {
  std::string directory = CurrentServices().PreferencesDirectory();
  if (directory.empty()) return nullptr;
  return std::make_shared<UserDefaults>(std::move(directory));
}

UserDefaults::UserDefaults(std::string directory) : directory_(std::move(directory)) {}

std::optional<std::string> UserDefaults::PathForDomain(const std::string& name) const {
  auto file = DomainFileName(name);
  if (!file) return std::nullopt;
  return directory_ + "/" + *file;
}

std::optional<PlistDictionary> UserDefaults::persistentDomainForName(
    const std::string& name) const {
  auto pending = unsynchronized_.find(name);
  if (pending != unsynchronized_.end()) return pending->second;
  auto path = PathForDomain(name);
  if (!path) return std::nullopt;
  auto bytes = ReadWholeFile(*path);
  if (!bytes) return std::nullopt;
  if (DomainCache* cache = CurrentServices().Domains())
    return cache->Parse(*path, std::move(*bytes));
  return ParseDomain(*bytes);
}

void UserDefaults::setPersistentDomain(PlistDictionary domain, const std::string& name) {
  unsynchronized_[name] = std::move(domain);
}

bool UserDefaults::synchronize() {
  if (unsynchronized_.empty()) return true;
  bool haveDirectory = MakePrivateDirectories(directory_);
  bool written = haveDirectory;
  DomainCache* cache = CurrentServices().Domains();
  for (const auto& [name, domain] : unsynchronized_) {
    auto path = PathForDomain(name);
    if (!haveDirectory || !path) {
      written = false;
      continue;
    }
    std::string bytes = cache ? cache->Serialize(*path, domain) : SerializePropertyList(domain);
    // A domain saved unchanged, as most are, leaves its file as it is: a
    // durable write would wait for the disk for nothing.
    if (FileHolds(*path, bytes, kDomainFileMode)) continue;
    if (!WriteFileAtomically(*path, bytes, kDomainFileMode, nullptr)) written = false;
  }
  unsynchronized_.clear();
  return written;
}

}  // namespace platform
