/*
 * StandardServices answers every platform query from the system unless an override is set: a fixed
 * time, a full name, a directory, an alert or event handler, or a layout substitute.
 * CurrentServices hands out the one installed through SetServices, else a single StandardServices
 * built on first use. Temporary files go under a per-user directory that must be owned by that
 * user and closed to others.
 */
#include "platform/system/Services.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/prefs/DomainCache.h"
#include "platform/system/InstallLayout.h"
#include "platform/text/TextEncoding.h"
#include "platform/ui/Image.h"

namespace platform {
namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeDirectory() {
  std::string home = EnvOrEmpty("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  // Reached only when HOME is unset or empty; the 16384-byte buffer holds the strings getpwuid_r
  // fills in, and any failure gives the empty string.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir) {
    return result->pw_dir;
  }
  return std::string();
}

// The platform library's own directory, from which its data is found.
std::string LibraryDirectory() {
  Dl_info info{};
  // Asking dladdr about a function of this library yields the file of the shared object holding
  // it, so data is found beside the library wherever it is installed; a bare file name gives ".".
  if (dladdr(reinterpret_cast<void*>(&LibraryDirectory), &info) == 0 || !info.dli_fname) {
    return std::string();
  }
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Not owned here: whoever installs a Services keeps it alive while it is installed.
Services* gInstalled = nullptr;

}  // namespace

StandardServices::StandardServices()
    : systemEncoding_(kCFStringEncodingMacRoman),
      systemVersionPath_("/System/Library/CoreServices/SystemVersion.plist"),
      iconDirectory_(DataBesideLibrary(LibraryDirectory()) + "/orvane-platform/icons"),
      images_(std::make_unique<ImageCache>()),
      domains_(std::make_unique<DomainCache>()) {}

StandardServices::~StandardServices() = default;

AbsoluteTime StandardServices::CurrentTime() const {
  if (fixedTime_) return *fixedTime_;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Seconds since the Unix epoch as a real: tv_sec 10 and tv_nsec 500000000 give 10.5.
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long StandardServices::SecondsFromGMT(AbsoluteTime time) const {
  // A fixed time carries its own offset, whatever time is asked about.
  if (fixedTime_) return fixedOffset_;
  // floor rounds toward the past, so -0.5 becomes second -1, not 0.
  time_t seconds = static_cast<time_t>(std::floor(time));
  tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  return local.tm_gmtoff;
}

void StandardServices::SetFixedTime(AbsoluteTime time, long secondsFromGMT) {
  fixedTime_ = time;
  fixedOffset_ = secondsFromGMT;
}

std::string StandardServices::FullUserName() const {
  if (fullName_) return *fullName_;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result) {
    return std::string();
  }
  // The full name is the first field of the comment; an account without one
  // is known by its login name.
  std::string gecos = result->pw_gecos ? result->pw_gecos : "";
  // For the comment "Full Name,Office,Phone" this keeps "Full Name"; without a comma the whole
  // comment is kept.
  std::string name = gecos.substr(0, gecos.find(','));
  if (name.empty() && result->pw_name) name = result->pw_name;
  return name;
}

std::string StandardServices::TemporaryDirectory() const {
  if (temporaryDirectory_) return *temporaryDirectory_;
  return PrivateTemporaryDirectory();
}

std::string StandardServices::PreferencesDirectory() const {
  if (preferencesDirectory_) return *preferencesDirectory_;
  std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated as unset.
  if (config.empty() || config[0] != '/') config = HomeDirectory() + "/.config";
  return config + "/orvane/preferences";
}

void StandardServices::RunInformationalAlert(const std::string& title, const std::string& message,
                                             const std::string& informativeText,
                                             const std::string& defaultButton) {
  if (alertHandler_) {
    alertHandler_(title, message, informativeText, defaultButton);
    return;
  }
  std::fprintf(stderr, "alert: %s%s%s%s%s [%s]\n", title.c_str(), title.empty() ? "" : ": ",
               message.c_str(), informativeText.empty() ? "" : "\n       ", informativeText.c_str(),
               defaultButton.c_str());
}

void StandardServices::ProcessHostEvents(double seconds) {
  if (eventHandler_) eventHandler_(seconds);
}

std::string StandardServices::LayoutToLoad(const std::string& name) const {
  auto found = layoutSubstitutes_.find(name);
  // The empty name is a catch-all substitute for every name without its own entry.
  if (found == layoutSubstitutes_.end()) found = layoutSubstitutes_.find(std::string());
  return found == layoutSubstitutes_.end() ? name : found->second;
}

Services& CurrentServices() {
  static StandardServices standard;
  return gInstalled ? *gInstalled : standard;
}

Services* SetServices(Services* services) {
  Services* previous = gInstalled;
  // Returning the previous one lets a caller restore it; installing null brings back the standard
  // services.
  gInstalled = services;
  return previous;
}

std::string PrivateTemporaryDirectory() {
  std::string fromEnv = EnvOrEmpty("TMPDIR");
  if (!fromEnv.empty()) {
    // Ends with '/' like the result of PrivateDirectoryUnder, so callers can append a file name
    // directly.
    if (fromEnv.back() != '/') fromEnv += '/';
    return fromEnv;
  }
  return PrivateDirectoryUnder("/tmp", getuid());
}

std::string PrivateDirectoryUnder(const std::string& base, unsigned uid) {
  std::string dir = base + "/orvane-" + std::to_string(uid);
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  // Another user may have made the name first, or made it a link elsewhere:
  // only our own closed directory will do.
  struct stat info {};
  // lstat does not follow a link; any group or other permission bit fails the check, so mode 0755
  // is refused.
  if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid ||
      (info.st_mode & 077) != 0) {
    return std::string();
  }
  return dir + "/";
}

}  // namespace platform
