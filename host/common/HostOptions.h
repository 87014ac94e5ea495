// The printer options every Print dialog host takes, and what a host sets up
// from them: the platform's services and the dialog's callback object.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/common/HostCallback.h"
#include "host/common/TimeOption.h"
#include "platform/system/Services.h"
#include "platform/text/TextEncoding.h"
#include "print/CupsQueue.h"

namespace host {

// Exit statuses the hosts share.
constexpr int kHostFailure = 1;     // the environment failed: a scheduler, a file not written
constexpr int kHostUsageError = 2;  // the command line asks for what cannot be done

struct HostOptions {
  std::string bundle;
  std::string ppd;
  bool noPPD = false;
  // A queue at the CUPS scheduler, which gives the printer's device URI,
  // identifier and, unless --ppd names one, its PPD.
  std::optional<std::string> printer;
  // Without a queue, UseBuiltDefaults fills these in.
  std::optional<std::string> deviceURI;
  std::optional<std::string> printerID;
  std::optional<std::string> settingsPath;
  std::optional<std::string> prefsDir;
  std::optional<FixedTime> now;
  platform::CFStringEncoding systemEncoding = platform::kCFStringEncodingMacRoman;
  std::optional<std::string> fullName;
  std::optional<std::string> jobName = std::string("Untitled");
  // --job-name named the job: no document renames it.
  bool jobNameGiven = false;
};

// A command line the host cannot follow; the host prints the message and its
// usage and ends with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The lines of a host's usage text that describe the printer options.
extern const char kHostOptionsUsage[];

// Takes the printer option at args[*index], and its value, which moves
// *index on to it. False, with nothing taken, when args[*index] is not a
// printer option. Throws UsageError for a missing or unusable value.
bool ParseHostOption(const std::vector<std::string>& args, size_t* index, HostOptions* options);

// Names the job after `document`, as every Print dialog names it, unless
// the command line has named it.
void NameJobAfterDocument(const std::string& document, HostOptions* options);

// The bundle and PPD that were built beside the host's executable, and the
// sample printer's device URI and identifier, where the options name none.
void UseBuiltDefaults(HostOptions* options);

// Sets up the services the panel sees: encoding, clock, user and preferences.
void ConfigureServices(const HostOptions& options, platform::StandardServices* services);

// Makes `callback` the dialog's side for the CUPS queue `name`: its device
// URI, its name as the identifier and, when `withPPD`, its PPD (none for a
// raw queue). False with the reason, the callback untouched, when the queue
// or its PPD cannot be had.
bool UseCupsQueue(const std::string& name, bool withPPD, HostCallback* callback,
                  print::CupsError* error);

// The dialog's side for the printer the options describe, with the settings
// file read in. Null, with a message and the host's exit status, when the
// settings file, the PPD or the queue cannot be had.
std::shared_ptr<HostCallback> MakeHostCallback(const HostOptions& options, std::string* error,
                                               int* status);

}  // namespace host
