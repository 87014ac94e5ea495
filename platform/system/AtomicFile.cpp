#include "platform/system/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// Puts the written file `tempPath` in the place of `path`. A cache that
// replaces a file or a link exchanges the two names and removes the old
// one: ext4 forces out the data of a file renamed over another unless it
// was synced (its guard for programs that skip fsync), and that took most
// of a fetch; the exchange is as atomic for readers and is spared it.
bool Replace(const std::string& tempPath, const std::string& path, bool durable) {
  struct stat info {};
  if (!durable && lstat(path.c_str(), &info) == 0 &&
      (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
      renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    unlink(tempPath.c_str());  // now the old file's name
    return true;
  }
  // Nothing to replace yet, a filesystem without exchanges, or a durable
  // write, whose data is on the disk already.
  return rename(tempPath.c_str(), path.c_str()) == 0;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents, mode_t mode,
                         std::string* error, Durability durability) {
  const bool durable = durability == Durability::kDurable;
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = dir + "/." + base + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = mkstemp(temp.data());
  if (fd < 0) return fail("cannot create a file in " + dir);
  std::string tempPath = temp.data();
  auto abandon = [&](const std::string& what) {
    int saved = errno;
    close(fd);
    unlink(tempPath.c_str());
    errno = saved;
    return fail(what);
  };
  size_t written = 0;
  while (written < contents.size()) {
    ssize_t n = write(fd, contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write " + tempPath);
    }
    written += static_cast<size_t>(n);
  }
  if (fchmod(fd, mode) != 0) return abandon("cannot set the mode of " + tempPath);
  if (durable && fsync(fd) != 0) return abandon("cannot sync " + tempPath);
  if (close(fd) != 0) {
    int saved = errno;
    unlink(tempPath.c_str());
    errno = saved;
    return fail("cannot close " + tempPath);
  }
  if (!Replace(tempPath, path, durable)) {
    int saved = errno;
    unlink(tempPath.c_str());
    errno = saved;
    return fail("cannot replace " + path);
  }
  if (!durable) return true;
  // The rename itself lasts only once the directory is synced.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

}  // namespace platform
