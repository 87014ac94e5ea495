#include "platform/system/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

bool WriteFileAtomically(const std::string& path, const std::string& contents, mode_t mode,
                         std::string* error) {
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
  if (fsync(fd) != 0) return abandon("cannot sync " + tempPath);
  if (close(fd) != 0) {
    int saved = errno;
    unlink(tempPath.c_str());
    errno = saved;
    return fail("cannot close " + tempPath);
  }
  if (rename(tempPath.c_str(), path.c_str()) != 0) {
    int saved = errno;
    unlink(tempPath.c_str());
    errno = saved;
    return fail("cannot replace " + path);
  }
  // The rename itself lasts only once the directory is synced.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

}  // namespace platform
