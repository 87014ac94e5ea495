// The process-wide services of the platform: clock and time zone, the user's
// account, the temporary and preferences directories, the system encoding,
// and the presentation of alerts.
//
// One instance serves the process. Hosts configure it; tests replace it with
// their own (SetServices) and restore the previous one when done.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class ImageCache;
class DomainCache;

// Seconds since 1970-01-01 00:00:00 UTC, with fractions.
using AbsoluteTime = double;

class Services {
 public:
  virtual ~Services() = default;

  virtual AbsoluteTime CurrentTime() const = 0;
  // The system time zone's offset from GMT at `time`, east positive.
  virtual long SecondsFromGMT(AbsoluteTime time) const = 0;
  // The system's default 8-bit text encoding, in the CF numbering.
  virtual uint32_t SystemEncoding() const = 0;
  // The user's full name; empty when the account database has none.
  virtual std::string FullUserName() const = 0;
  // A private directory for temporary files, ending in "/"; empty when none
  // can be had.
  virtual std::string TemporaryDirectory() const = 0;
  // Where persistent preference domains live.
  virtual std::string PreferencesDirectory() const = 0;
  // The property list that names the system's version.
  virtual std::string SystemVersionPath() const = 0;
  // Where the workspace keeps its icons by file type ("lock.png", ...).
  virtual std::string IconDirectory() const = 0;
  // Shows a modal informational alert and returns when it is dismissed:
  // `message` as its sentence, and `informativeText`, when there is any,
  // below it in the alert's smaller type.
  virtual void RunInformationalAlert(const std::string& title, const std::string& message,
                                     const std::string& informativeText,
                                     const std::string& defaultButton) = 0;
  // Gives the host's own event handling a turn of at most `seconds`, from
  // the run loop's waits; headless hosts have none.
  virtual void ProcessHostEvents(double seconds) = 0;
  // Whether the host has asked the run loop's waits to end: the user left
  // the dialog (Cancel, Escape) while the panel waits for the device. A
  // wait then ends at once, and what it waited for is abandoned as the
  // user's choice, not reported as a failure. The host clears it once the
  // wait has unwound.
  virtual bool WaitsCancelled() const = 0;
  virtual void SetWaitsCancelled(bool cancelled) = 0;
  // The layout a bundle loads where `name` is asked for: `name` itself,
  // unless the host shows another layout in its place.
  virtual std::string LayoutToLoad(const std::string& name) const { return name; }
  // The images loaded so far, shared by all who ask for them; none keeps
  // none, and each is loaded anew.
  virtual ImageCache* Images() { return nullptr; }
  // The preference domains as last read and written; none keeps none, and
  // each read parses the file and each write serializes the domain.
  virtual DomainCache* Domains() { return nullptr; }
};

// The services as set up for this machine, each answer adjustable by a host
// or a test.
class StandardServices : public Services {
 public:
  StandardServices();
  ~StandardServices() override;

  AbsoluteTime CurrentTime() const override;
  long SecondsFromGMT(AbsoluteTime time) const override;
  uint32_t SystemEncoding() const override { return systemEncoding_; }
  std::string FullUserName() const override;
  std::string TemporaryDirectory() const override;
  std::string PreferencesDirectory() const override;
  std::string SystemVersionPath() const override { return systemVersionPath_; }
  std::string IconDirectory() const override { return iconDirectory_; }
  void RunInformationalAlert(const std::string& title, const std::string& message,
                             const std::string& informativeText,
                             const std::string& defaultButton) override;
  void ProcessHostEvents(double seconds) override;
  bool WaitsCancelled() const override { return waitsCancelled_; }
  void SetWaitsCancelled(bool cancelled) override { waitsCancelled_ = cancelled; }
  std::string LayoutToLoad(const std::string& name) const override;
  // Each instance keeps its own, for as long as it serves: services put in
  // place by a test start with nothing kept.
  ImageCache* Images() override { return images_.get(); }
  DomainCache* Domains() override { return domains_.get(); }

  // A fixed clock and time zone offset (the time zone then has that offset
  // at every time).
  void SetFixedTime(AbsoluteTime time, long secondsFromGMT);
  void SetSystemEncoding(uint32_t encoding) { systemEncoding_ = encoding; }
  void SetFullUserName(std::optional<std::string> name) { fullName_ = std::move(name); }
  void SetTemporaryDirectory(std::optional<std::string> dir) {
    temporaryDirectory_ = std::move(dir);
  }
  void SetPreferencesDirectory(std::optional<std::string> dir) {
    preferencesDirectory_ = std::move(dir);
  }
  void SetSystemVersionPath(std::string path) { systemVersionPath_ = std::move(path); }
  void SetIconDirectory(std::string dir) { iconDirectory_ = std::move(dir); }
  using AlertHandler =
      std::function<void(const std::string& title, const std::string& message,
                         const std::string& informativeText, const std::string& button)>;
  void SetAlertHandler(AlertHandler handler) { alertHandler_ = std::move(handler); }
  using EventHandler = std::function<void(double seconds)>;
  void SetHostEventHandler(EventHandler handler) { eventHandler_ = std::move(handler); }
  // Loads layout `loaded` wherever layout `asked` is asked for, or wherever
  // any layout without a substitute of its own is, when `asked` is empty.
  void SubstituteLayout(const std::string& asked, std::string loaded) {
    layoutSubstitutes_[asked] = std::move(loaded);
  }

 private:
  std::optional<AbsoluteTime> fixedTime_;
  long fixedOffset_ = 0;
  uint32_t systemEncoding_;
  std::optional<std::string> fullName_;
  std::optional<std::string> temporaryDirectory_;
  std::optional<std::string> preferencesDirectory_;
  std::string systemVersionPath_;
  std::string iconDirectory_;
  AlertHandler alertHandler_;
  EventHandler eventHandler_;
  bool waitsCancelled_ = false;
  std::map<std::string, std::string> layoutSubstitutes_;
  std::unique_ptr<ImageCache> images_;
  std::unique_ptr<DomainCache> domains_;
};

// The services in force. Never null: a default StandardServices serves until
// a host or test installs its own.
Services& CurrentServices();
// Installs `services` (not owned; null restores the default) and answers the
// previous one.
Services* SetServices(Services* services);

// Installs services for the life of the object, then restores the ones it
// replaced.
class InstalledServices {
 public:
  explicit InstalledServices(Services* services) : previous_(SetServices(services)) {}
  ~InstalledServices() { SetServices(previous_); }
  InstalledServices(const InstalledServices&) = delete;
  InstalledServices& operator=(const InstalledServices&) = delete;

 private:
  Services* previous_;
};

// Makes the temporary directory the platform hands out: $TMPDIR when set,
// otherwise a directory of this user's under /tmp, created with mode 0700
// and accepted only when it is a real directory owned by the user and closed
// to others. Empty when no such directory can be had.
std::string PrivateTemporaryDirectory();
// The directory "orvane-UID" under `base` for user `uid`, made with mode 0700
// when missing and accepted only when it is a real directory owned by `uid`
// and closed to others; ends in "/". Empty when it cannot be had.
std::string PrivateDirectoryUnder(const std::string& base, unsigned uid);

}  // namespace platform
