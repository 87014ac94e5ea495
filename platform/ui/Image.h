// An image as the panel sees it: where it came from and the size it is drawn at.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

class Image {
 public:
  // Loads a PNG file; null when the file is missing or is not a PNG.
  static std::shared_ptr<Image> FromFile(const std::string& path);
  // The workspace's icon for a four-character file type code ('lock', 'ulck').
  static std::shared_ptr<Image> ForFileType(uint32_t fourCharCode);

  Image(std::string name, std::string path, Size size);

  const std::string& GetName() const { return name_; }
  const std::string& GetPath() const { return path_; }
  Size GetSize() const { return size_; }
  void SetSize(Size size) { size_ = size; }

 private:
  std::string name_;
  std::string path_;
  Size size_;
};

using ImageRef = std::shared_ptr<Image>;

// 'lock' -> 0x6C6F636B
constexpr uint32_t FourCharCode(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

}  // namespace platform
