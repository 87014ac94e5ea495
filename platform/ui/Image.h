// An image as the panel sees it: where it came from and the size it is drawn at.
// Images never change once made, so that one can be shared by every control
// that shows it.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/ui/Geometry.h"

namespace platform {

class Image {
 public:
  // Loads a PNG file; null when the file is missing or is not a PNG.
  static std::shared_ptr<Image> FromFile(const std::string& path);
  // The workspace's icon for a four-character file type code ('lock',
  // 'ulck'), drawn at `size`. The workspace's icons do not change while the
  // process runs: each type and size is loaded once and shared.
  static std::shared_ptr<Image> ForFileType(uint32_t fourCharCode, Size size = Size{32, 32});

  Image(std::string name, std::string path, Size size);

  const std::string& GetName() const { return name_; }
  const std::string& GetPath() const { return path_; }
  Size GetSize() const { return size_; }

 private:
  std::string name_;
  std::string path_;
  Size size_;
};

using ImageRef = std::shared_ptr<Image>;

// Images already loaded, by file and size.
class ImageCache {
 public:
  // The image kept for `path` at `size`; `load` makes it the first time.
  template <typename Load>
  ImageRef Get(const std::string& path, Size size, Load load) {
    std::lock_guard<std::mutex> lock(mutex_);
    ImageRef& image = images_[Key{path, size.width, size.height}];
    if (!image) image = load();
    return image;
  }

 private:
  using Key = std::tuple<std::string, double, double>;
  std::mutex mutex_;
  std::map<Key, ImageRef> images_;
};

// 'lock' -> 0x6C6F636B
constexpr uint32_t FourCharCode(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

}  // namespace platform
