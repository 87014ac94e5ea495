#include "platform/bundle/Bundle.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/bundle/Languages.h"
#include "platform/bundle/Layout.h"
#include "platform/system/Services.h"

namespace platform {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The path of folder/name.type, when that file exists. Names are plain file
// names: nothing may reach outside the folder.
std::optional<std::string> FileInFolder(const std::string& folder, const std::string& name,
                                        const std::string& type) {
  if (name.empty() || name.find('/') != std::string::npos || type.find('/') != std::string::npos) {
    return std::nullopt;
  }
  std::string path = folder + "/" + name + (type.empty() ? "" : "." + type);
  if (!IsRegularFile(path)) return std::nullopt;
  return path;
}

// Adds the entries of the strings table at `path`, when there is one,
// replacing those `entries` has under the same keys. A malformed table adds
// nothing.
void AddStringsTable(const std::optional<std::string>& path,
                     std::map<std::string, std::string>* entries) {
  if (!path) return;
  auto text = ReadWholeFile(*path);
  if (!text) return;
  std::map<std::string, std::string> read;
  std::string error;
  if (!ParseStringsTable(*text, &read, &error)) return;
  for (auto& [key, value] : read)
    (*entries)[key] = std::move(value);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string contents;
  bool read = ReadToEnd(fd, &contents);
  close(fd);
  if (!read) return std::nullopt;
  return contents;
}

bool ReadToEnd(int fd, std::string* contents, size_t limit) {
  // Files that say their size are read in one go; others grow as they come.
  struct stat info {};
  size_t chunk = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
                     ? static_cast<size_t>(info.st_size) + 1
                     : 4096;
  // One byte past the limit is room enough to see a file go past it.
  size_t room = limit < std::numeric_limits<size_t>::max() ? limit + 1 : limit;
  size_t used = 0;
  while (true) {
    if (used > limit) return false;
    // Grown only once full: the read that finds the end of a file read in
    // one go needs no more room than the byte to spare, and a long answer
    // grown by a second chunk would take twice its size.
    if (used == contents->size()) contents->resize(std::min(used + chunk, room));
    size_t end = std::min(contents->size(), room);
    ssize_t n = read(fd, contents->data() + used, end - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  contents->resize(used);
  return true;
}

std::shared_ptr<Bundle> Bundle::BundleWithPath(const std::string& path) {
  if (!IsDirectory(path)) return nullptr;
  return std::make_shared<Bundle>(path);
}

std::shared_ptr<Bundle> Bundle::BundleForAddress(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname) return nullptr;
  std::string library = info.dli_fname;
  size_t slash = library.rfind('/');
  return BundleWithPath(slash == std::string::npos ? "." : library.substr(0, slash));
}

Bundle::Bundle(std::string path) : path_(std::move(path)) {}

std::optional<std::string> Bundle::pathForResource(const std::string& name,
                                                   const std::string& type) const {
  return FileInFolder(GetResourcePath(), name, type);
}

std::optional<std::string> Bundle::contentsOfResource(const std::string& name,
                                                      const std::string& type) const {
  auto found = contents_.find(name + "." + type);
  if (found != contents_.end()) return found->second;
  auto path = pathForResource(name, type);
  if (!path) return std::nullopt;
  auto contents = ReadWholeFile(*path);
  if (contents) contents_.emplace(name + "." + type, *contents);
  return contents;
}

ImageRef Bundle::imageForResource(const std::string& name, const std::string& type) const {
  ImageRef& image = images_[name + "." + type];
  if (!image) {
    if (auto path = pathForResource(name, type)) image = Image::FromFile(*path);
  }
  return image;
}

const std::map<std::string, std::string>& Bundle::StringsTable(const std::string& table) const {
  auto found = tables_.find(table);
  if (found != tables_.end()) return found->second;
  // The default table first, then the user's languages from the least
  // wanted up: a key the wanted language leaves untranslated keeps the
  // next one's text, and at last the default's.
  std::map<std::string, std::string> entries;
  AddStringsTable(pathForResource(table, "strings"), &entries);
  std::vector<std::string> languages = PreferredLanguages();
  for (auto language = languages.rbegin(); language != languages.rend(); ++language) {
    AddStringsTable(FileInFolder(GetResourcePath() + "/" + *language + ".lproj", table, "strings"),
                    &entries);
  }
  return tables_.emplace(table, std::move(entries)).first->second;
}

std::string Bundle::localizedStringForKey(const std::string& key, const std::string& value,
                                          const std::string& table) const {
  const auto& entries = StringsTable(table.empty() ? "Localizable" : table);
  auto found = entries.find(key);
  if (found != entries.end()) return found->second;
  return value.empty() ? key : value;
}

bool Bundle::respondsToLoadNib() const {
  return IsDirectory(GetResourcePath());
}

bool Bundle::loadNibNamed(const std::string& name, NibOwner* owner, std::string* error) const {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  if (!owner) return fail("no owner for layout " + name);
  std::string file = CurrentServices().LayoutToLoad(name);
  auto path = pathForResource(file, "layout");
  if (!path) return fail("no layout named " + file + " in " + GetResourcePath());
  std::string why;
  CompiledLayoutRef& layout = layouts_[*path];
  if (!layout) {
    auto xml = ReadWholeFile(*path);
    if (!xml) return fail("cannot read " + *path);
    layout = CompileLayout(*xml, &why);
    if (!layout) return fail(*path + ": " + why);
  }
  if (!BuildLayout(*layout, owner, &why)) return fail(*path + ": " + why);
  return true;
}

}  // namespace platform
