// What the tests share: a fixed platform, scratch directories, a Print
// dialog's callback with the sample PPD, panels on any layout, and running
// the host programs.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/common/HostCallback.h"
#include "platform/system/Services.h"
#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "plugin/OrvanePrintPdeKv900JC.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_TEST_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_TEST_ADDRESS_SANITIZER
#endif

namespace testsupport {

// Whether this test program and the programs it runs are built with
// AddressSanitizer (the sanitized pass of the suite).
#ifdef ORVANE_TEST_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// A scratch directory, removed with everything in it: under `base`, or
// under $TMPDIR (or /tmp) when `base` is empty.
class TempDir {
 public:
  explicit TempDir(const std::string& base = std::string());
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Installs platform services with fixed answers for the life of the object:
// the clock at 2026-12-12T09:05:03+09:00, the full name "Test User", Mac
// Roman, and private preference and temporary directories.
class ScopedServices {
 public:
  ScopedServices();
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

  platform::StandardServices& Get() { return services_; }
  const std::string& PrefsDir() const { return prefsDir_; }
  const std::string& TempDirPath() const { return tempDir_; }
  // Alerts shown so far, one message per alert.
  const std::vector<std::string>& Alerts() const { return alerts_; }

 private:
  TempDir scratch_;
  std::string prefsDir_;
  std::string tempDir_;
  platform::StandardServices services_;
  platform::Services* previous_;
  std::vector<std::string> alerts_;
};

// Chooses the user's language for the life of the object: LANG is set to
// `lang` and the variables that would take its place (LANGUAGE, LC_ALL,
// LC_MESSAGES) are unset; all are put back as they were afterwards.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(const std::string& lang);
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The environment a shell command starts with to run in the language `lang`,
// as ScopedLanguage chooses it ("LANG=... LANGUAGE= ... ").
std::string LanguageEnvironment(const std::string& lang);

// The sample PPD, with or without the hard disk installed; the caller owns it.
ppd_file_t* OpenSamplePPD(bool hardDisk = true);

// A dialog callback with the sample PPD, the default device URI and printer.
std::shared_ptr<host::HostCallback> MakeCallback(bool hardDisk = true);

// The bundle built beside the tests.
platform::BundleRef TestBundle();

// A controller made by the dialog's construction call. With a layout name
// the layout is loaded directly in place of the one the PPD chooses; either
// way the view is loaded and the controls are built. The bundle is the
// tests' own unless one is given.
std::shared_ptr<OrvanePrintPdeKv900JC> MakePanel(std::shared_ptr<host::HostCallback> callback,
                                                 const std::string& layout = std::string(),
                                                 platform::BundleRef bundle = nullptr);

// Gives the panel a folder list as a new dialog finds the one last fetched:
// the printer's preference domain holds it while the panel reads it, and is
// put back as it was afterwards. No list is a domain without the panel's
// values. Throws when the panel does not end up holding `folders`.
void LoadFolderList(OrvanePrintPdeKv900JC& panel, const std::optional<FolderList>& folders);

// Runs a shell command; answers its standard output and sets `status` to
// its exit status.
std::string RunCommand(const std::string& command, int* status);
// The path of a built program.
std::string BinPath(const std::string& program);
// A string safe to put in a shell command.
std::string ShellQuote(const std::string& text);

// A loopback port that nothing listens on at the moment; -1 when none can
// be had.
int FreeLoopbackPort();
// Whether something takes connections on the loopback port.
bool LoopbackPortAnswers(int port);
// A socket listening on a free loopback port, at most `backlog` connections
// waiting to be accepted, with the port in `port`; -1 when none can be had.
int ListenOnLoopback(int backlog, int* port);
// Starts the program `argv[0]` (looked up on the PATH) with `argv`, its
// standard output and error going to the file `output`, and `environment`
// ("NAME=VALUE") added to its environment. It ends when the test's process
// does. Answers its process id; -1 when it cannot be started.
pid_t StartProcess(const std::vector<std::string>& argv, const std::string& output,
                   const std::vector<std::string>& environment = {});
// Stops the process `*pid` with SIGTERM, and SIGKILL when it takes longer
// than 15 seconds, and sets `*pid` to -1. Nothing when it is -1.
void StopProcess(pid_t* pid);

// Writes `text` as the whole of the file at `path`, with the permissions
// `mode`. False when it cannot.
bool WriteFile(const std::string& path, const std::string& text, mode_t mode);
// The whole text of a file; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);
// Runs a host program (a command, such as BinPath("pde-host")) with
// `arguments` and private preferences under `dir`; answers its standard
// output and leaves its standard error in dir's file "stderr".
std::string RunHost(const std::string& program, const std::string& arguments, const TempDir& dir,
                    int* status);

}  // namespace testsupport
