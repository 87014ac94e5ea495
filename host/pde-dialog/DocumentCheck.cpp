#include "host/pde-dialog/DocumentCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pdedialog {

bool CanReadDocument(const std::string& path, std::string* why) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  bool readable = false;
  if (file) {
    char first = 0;
    // A directory opens, and fails at the first read.
    readable = std::fread(&first, 1, 1, file) == 1 || !std::ferror(file);
  }
  int reason = errno;
  if (file) std::fclose(file);
  if (!readable && why) *why = "cannot read " + path + ": " + std::strerror(reason);
  return readable;
}

}  // namespace pdedialog
