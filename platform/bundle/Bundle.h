// A plug-in bundle: a directory holding the plug-in's shared library and its
// Resources folder (layouts, strings table, images, documents).
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

struct CompiledLayout;

// The object a layout is loaded for: it receives the outlets and answers the
// actions the layout names.
class NibOwner {
 public:
  virtual ~NibOwner() = default;
  // False when the owner has no outlet of that name.
  virtual bool ConnectOutlet(const std::string& name, Control* control) = 0;
  // The layout's root view; false when the owner has no such outlet.
  virtual bool ConnectView(const std::string& name, ViewRef view) = 0;
  // The owner's action of that name ("retentionCBoxProc:"), or an empty
  // action when it has none.
  virtual Control::Action ResolveAction(const std::string& name) = 0;
};

class Bundle {
 public:
  static std::shared_ptr<Bundle> BundleWithPath(const std::string& path);
  // The bundle whose shared library holds `address`.
  static std::shared_ptr<Bundle> BundleForAddress(const void* address);

  explicit Bundle(std::string path);

  const std::string& GetBundlePath() const { return path_; }
  std::string GetResourcePath() const { return path_ + "/Resources"; }

  // The path of Resources/name.type, when that file exists.
  std::optional<std::string> pathForResource(const std::string& name,
                                             const std::string& type) const;
  // The bytes of Resources/name.type; none when there is no such file or it
  // cannot be read. Each resource is read once.
  std::optional<std::string> contentsOfResource(const std::string& name,
                                                const std::string& type) const;
  // The PNG image Resources/name.type (Image::FromFile), loaded once and
  // shared; null when there is none.
  ImageRef imageForResource(const std::string& name, const std::string& type) const;

  // The translation of `key` in the strings table `table` ("Localizable"
  // when empty) in the user's language (PreferredLanguages): the table
  // Resources/<language>.lproj/<table>.strings of the first language that
  // translates the key, else the default Resources/<table>.strings. A key
  // none translates gives `value`, or the key itself when `value` is empty.
  std::string localizedStringForKey(const std::string& key, const std::string& value,
                                    const std::string& table = std::string()) const;

  // Whether this bundle can load layouts; bundles without a Resources folder
  // cannot.
  bool respondsToLoadNib() const;
  // Loads Resources/name.layout for `owner`, or the layout the services
  // show in its place. False, with a message in `error`, for a missing or
  // malformed layout or a name the owner lacks.
  bool loadNibNamed(const std::string& name, NibOwner* owner, std::string* error = nullptr) const;

 private:
  const std::map<std::string, std::string>& StringsTable(const std::string& table) const;

  std::string path_;
  mutable std::map<std::string, std::map<std::string, std::string>> tables_;
  // Layouts as read, by path: a bundle's resources stay as they were
  // installed while it is loaded, so each is read once and only its views
  // are made again.
  mutable std::map<std::string, std::shared_ptr<const CompiledLayout>> layouts_;
  // Resources as read, and images as loaded, by file name.
  mutable std::map<std::string, std::string> contents_;
  mutable std::map<std::string, ImageRef> images_;
};

using BundleRef = std::shared_ptr<Bundle>;

// Parses the text of a strings table ("key" = "value"; with C comments).
// False with a message for malformed text.
bool ParseStringsTable(const std::string& text, std::map<std::string, std::string>* table,
                       std::string* error);

// Reads a whole file; none when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// Reads what is left of an open file into `contents`, whose storage it
// reuses; false when a read fails or the file holds more than `limit` bytes.
bool ReadToEnd(int fd, std::string* contents, size_t limit = std::numeric_limits<size_t>::max());

}  // namespace platform
