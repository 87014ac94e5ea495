/*
 * Retries a connection to the scheduler to give a specific reason for a failure. A server starting
 * with '/' is taken as a local socket path; any other is resolved and each address tried in turn.
 * Connect bounds each attempt by a nonblocking connect and poll. Descriptor closes each socket as
 * its scope ends, and Describe puts the errno into words.
 */
#include "print/SchedulerReach.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace print {
namespace {

// What a failed connection's error means for a scheduler.
std::string Describe(int error) {
  switch (error) {
    case ECONNREFUSED:
      return "nothing listens there; the scheduler is not running";
    case ENOENT:
      return "there is no such socket; the scheduler is not running";
    case ETIMEDOUT:
      return "no answer in time";
    default:
      return std::strerror(error);
  }
}

// Connects `fd` to `address`, waiting at most `timeoutMs`; 0 or the error.
int Connect(int fd, const sockaddr* address, socklen_t length, int timeoutMs) {
  int flags = fcntl(fd, F_GETFL);
  // Nonblocking, so connect returns EINPROGRESS at once and poll applies the timeout instead of
  // the system's.
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return errno;
  if (connect(fd, address, length) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  pollfd wait{fd, POLLOUT, 0};
  int ready = poll(&wait, 1, timeoutMs);
  if (ready == 0) return ETIMEDOUT;
  if (ready < 0) return errno;
  int error = 0;
  socklen_t size = sizeof error;
  // SO_ERROR holds the outcome of the pending connect: 0 when it succeeded.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

struct Descriptor {
  explicit Descriptor(int value) : fd(value) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd;
};

}  // namespace

std::string WhyUnreachable(const std::string& server, int port, int timeoutMs) {
  if (!server.empty() && server[0] == '/') {
    sockaddr_un address{};
    address.sun_family = AF_LOCAL;
    // sun_path needs room for the terminating NUL copied below.
    if (server.size() >= sizeof address.sun_path) return "the socket's path is too long";
    std::memcpy(address.sun_path, server.c_str(), server.size() + 1);
    Descriptor socket(::socket(AF_LOCAL, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd < 0) return std::strerror(errno);
    int error =
        Connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address, timeoutMs);
    return error == 0 ? std::string() : Describe(error);
  }
  addrinfo hints{};
  // ai_family stays AF_UNSPEC (0), so both IPv4 and IPv6 addresses come back.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int resolved = getaddrinfo(server.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (resolved != 0) return std::string("the name does not resolve: ") + gai_strerror(resolved);
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
  int error = EHOSTUNREACH;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    // Each try gets the full timeout, and its socket closes before the next, so three addresses
    // can wait up to three times timeoutMs.
    Descriptor socket(::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, 0));
    if (socket.fd < 0) {
      error = errno;
      continue;
    }
    error = Connect(socket.fd, entry->ai_addr, entry->ai_addrlen, timeoutMs);
    if (error == 0) return std::string();
  }
  // The reason given is that of the last address tried.
  return Describe(error);
}

}  // namespace print
