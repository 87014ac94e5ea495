/*
 * Turns image files into shared Image objects. FromFile checks a file's PNG signature and names
 * the image after the file. ForFileType builds an icon path from a four-character code and goes
 * through the services' ImageCache when there is one.
 */
#include "platform/ui/Image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system/Services.h"

namespace platform {
namespace {

// Retries reads cut short by a signal; a file that cannot be opened, or that is shorter than eight
// bytes, fails.
bool HasPngSignature(const std::string& path) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char head[8] = {};
  size_t got = 0;
  while (got < sizeof head) {
    ssize_t n = read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return got == sizeof head && std::memcmp(head, kSignature, sizeof head) == 0;
}

// "/icons/lock.png" gives "lock"; only the last extension is dropped, so "a.tar.gz" gives "a.tar".
std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

Image::Image(std::string name, std::string path, Size size)
    : name_(std::move(name)), path_(std::move(path)), size_(size) {}

std::shared_ptr<Image> Image::FromFile(const std::string& path) {
  if (!HasPngSignature(path)) return nullptr;
  // The size is always 16 by 16, whatever the file holds.
  return std::make_shared<Image>(BaseName(path), path, Size{16, 16});
}

std::shared_ptr<Image> Image::ForFileType(uint32_t code, Size size) {
  std::string type;
  // Highest byte first, so FourCharCode("lock") becomes "lock" and the path ends in "/lock.png".
  for (int shift = 24; shift >= 0; shift -= 8)
    type.push_back(static_cast<char>((code >> shift) & 0xFF));
  Services& services = CurrentServices();
  std::string path = services.IconDirectory() + "/" + type + ".png";
  auto load = [&]() {
    // The workspace answers a generic icon for a type it has no picture of.
    return std::make_shared<Image>(type, HasPngSignature(path) ? path : std::string(), size);
  };
  ImageCache* cache = services.Images();
  // Without a cache, each call makes a new image.
  return cache ? cache->Get(path, size, load) : load();
}

}  // namespace platform
