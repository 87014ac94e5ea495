#include "platform/ui/Image.h"

#include <cstring>
#include <fstream>

#include "platform/system/Services.h"

namespace platform {
namespace {

bool HasPngSignature(const std::string& path) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::ifstream in(path, std::ios::binary);
  unsigned char head[8] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  return std::memcmp(head, kSignature, sizeof head) == 0;
}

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
  return std::make_shared<Image>(BaseName(path), path, Size{16, 16});
}

std::shared_ptr<Image> Image::ForFileType(uint32_t code) {
  std::string type;
  for (int shift = 24; shift >= 0; shift -= 8)
    type.push_back(static_cast<char>((code >> shift) & 0xFF));
  std::string path = CurrentServices().IconDirectory() + "/" + type + ".png";
  // The workspace answers a generic icon for a type it has no picture of.
  if (!HasPngSignature(path)) path.clear();
  return std::make_shared<Image>(type, path, Size{32, 32});
}

}  // namespace platform
