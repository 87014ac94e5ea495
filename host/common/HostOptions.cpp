/*
 * Parses the printer options the Print dialog hosts share, and builds the platform services and
 * the dialog's callback from them. ParseHostOption takes one argument at a time.
 * NameJobAfterDocument and UseBuiltDefaults then fill in what the command line left out, including
 * the device URI and identifier that MakeHostCallback uses when there is no queue.
 * MakeHostCallback reads the settings file, takes the printer from a CUPS queue or from those
 * options, and then opens a PPD or turns constraint handling off. Command-line errors throw
 * UsageError; failures to set up return a message and an exit status.
 */
#include "host/common/HostOptions.h"

#include "host/common/PluginHost.h"
#include "host/common/SettingsFile.h"
#include "platform/system/InstallLayout.h"
#include "print/PpdFile.h"

namespace host {
namespace {

constexpr char kSampleDeviceURI[] = "ipp://127.0.0.1:8631/ipp/print";
constexpr char kSamplePrinterID[] = "Orvane_KV900";

}  // namespace

const char kHostOptionsUsage[] =
    "  --bundle DIR            the plug-in bundle\n"
    "  --ppd FILE              the printer's PPD (default: the queue's PPD with --printer,\n"
    "                          otherwise the sample kv900 PPD)\n"
    "  --no-ppd                a host without constraint handling, which supplies no PPD\n"
    "  --printer NAME          the CUPS queue NAME at the scheduler that CUPS_SERVER names:\n"
    "                          its device URI, its name as the identifier, and its PPD\n"
    "  --device-uri URI        the printer's device URI (default ipp://127.0.0.1:8631/ipp/print)\n"
    "  --printer-id ID         the printer's identifier (default Orvane_KV900)\n"
    "  --settings FILE         print settings read at the start and written at the end (JSON)\n"
    "  --prefs-dir DIR         where the preference domains live\n"
    "  --now TIME              a fixed clock, e.g. 2026-12-12T09:05:03+09:00\n"
    "  --system-encoding NAME  mac-roman (default), mac-japanese, windows-latin1, iso-latin1,\n"
    "                          ascii, utf-8, shift-jis, mac-chinese-trad, mac-korean,\n"
    "                          mac-chinese-simp\n"
    "  --full-name TEXT        the user's full name\n"
    "  --job-name TEXT         the job's name (default: the document's file name)\n";

bool ParseHostOption(const std::vector<std::string>& args, size_t* index, HostOptions* options) {
  const std::string& arg = args[*index];
  // Reads the next argument and advances *index, so the caller's loop resumes after the value; on
  // the last argument it throws instead: args {"--ppd"} gives "--ppd needs a value".
  auto value = [&]() {
    if (*index + 1 >= args.size()) throw UsageError(arg + " needs a value");
    return args[++*index];
  };
  if (arg == "--bundle") {
    options->bundle = value();
  } else if (arg == "--ppd") {
    options->ppd = value();
  } else if (arg == "--no-ppd") {
    options->noPPD = true;
  } else if (arg == "--printer") {
    options->printer = value();
    if (options->printer->empty()) throw UsageError("--printer needs a queue name");
  } else if (arg == "--device-uri") {
    options->deviceURI = value();
  } else if (arg == "--printer-id") {
    options->printerID = value();
  } else if (arg == "--settings") {
    options->settingsPath = value();
  } else if (arg == "--prefs-dir") {
    options->prefsDir = value();
  } else if (arg == "--now") {
    std::string text = value();
    // ParseIsoTime gives none for a time it rejects, and the message repeats the text that was
    // given.
    options->now = ParseIsoTime(text);
    if (!options->now) throw UsageError("--now: not a time with an offset: " + text);
  } else if (arg == "--system-encoding") {
    std::string name = value();
    auto encoding = platform::EncodingFromName(name);
    if (!encoding) throw UsageError("--system-encoding: unknown encoding " + name);
    options->systemEncoding = *encoding;
  } else if (arg == "--full-name") {
    options->fullName = value();
  } else if (arg == "--job-name") {
    options->jobName = value();
    options->jobNameGiven = true;
  } else {
    // Not a printer option: *index is left where it was, so the host can try its own options on
    // the same argument.
    return false;
  }
  // The queue is the printer: its own URI and name cannot be replaced.
  if (options->printer && (options->deviceURI || options->printerID)) {
    throw UsageError(
        "--printer takes the device URI and identifier from the queue; "
        "drop --device-uri and --printer-id");
  }
  return true;
}

void NameJobAfterDocument(const std::string& document, HostOptions* options) {
  // An explicit --job-name wins; otherwise each call replaces the current name, including the
  // default "Untitled".
  if (!options->jobNameGiven) options->jobName = print::DocumentName(document);
}

void UseBuiltDefaults(HostOptions* options) {
  std::string exeDir = ExecutableDirectory();
  if (options->bundle.empty()) options->bundle = platform::BundleBesidePrograms(exeDir);
  // A queue supplies its own device URI, identifier and PPD, so only the bundle gets a default
  // here, and a --ppd given with the queue stays as it is.
  if (options->printer) return;
  if (options->ppd.empty()) options->ppd = platform::PpdsBesidePrograms(exeDir) + "/kv900.ppd";
  if (!options->deviceURI) options->deviceURI = kSampleDeviceURI;
  if (!options->printerID) options->printerID = kSamplePrinterID;
}

void ConfigureServices(const HostOptions& options, platform::StandardServices* services) {
  services->SetSystemEncoding(options.systemEncoding);
  if (options.now) services->SetFixedTime(options.now->seconds, options.now->secondsFromGMT);
  if (options.fullName) services->SetFullUserName(options.fullName);
  if (options.prefsDir) services->SetPreferencesDirectory(options.prefsDir);
}

bool UseCupsQueue(const std::string& name, bool withPPD, HostCallback* callback,
                  print::CupsError* error) {
  std::optional<print::CupsQueue> queue = print::FindCupsQueue(name, error);
  if (!queue) return false;
  ppd_file_t* ppd = nullptr;
  if (withPPD) {
    ppd = print::OpenCupsQueuePPD(queue->name, error);
    // The failure code is tested, not the pointer, because a raw queue yields no PPD without
    // failing.
    if (error->failure != print::CupsFailure::kNone) return false;
  }
  // Nothing is set until both lookups have succeeded, so a failure leaves the callback untouched.
  callback->GetPrinter().SetDeviceURI(queue->deviceURI);
  callback->GetPrinter().SetID(queue->name);
  if (withPPD) callback->SetPPD(ppd);
  return true;
}

std::shared_ptr<HostCallback> MakeHostCallback(const HostOptions& options, std::string* error,
                                               int* status) {
  *status = 0;
  auto callback = std::make_shared<HostCallback>();
  // The settings file is read before the job name is set, so the name below is applied after
  // whatever the file holds.
  if (options.settingsPath &&
      !ReadSettingsFile(*options.settingsPath, &callback->GetSettings(), error)) {
    *status = kHostUsageError;
    return nullptr;
  }
  callback->GetSettings().SetJobName(options.jobName);
  if (options.printer) {
    print::CupsError cupsError;
    // The queue's PPD is fetched only when neither --no-ppd nor --ppd is given; an explicit --ppd
    // is opened further down instead.
    if (!UseCupsQueue(*options.printer, !options.noPPD && options.ppd.empty(), callback.get(),
                      &cupsError)) {
      *error = "--printer: " + cupsError.message;
      *status = print::ExitStatusFor(cupsError.failure);
      return nullptr;
    }
  } else {
    callback->GetPrinter().SetDeviceURI(options.deviceURI);
    callback->GetPrinter().SetID(options.printerID);
  }
  // --no-ppd wins over --ppd: no PPD is opened, and the panel is told that the host does not
  // handle constraints.
  if (options.noPPD) {
    callback->SetConstraintHandling(false);
  } else if (!options.ppd.empty()) {
    // Reached without a queue, or when --ppd overrides the queue's PPD; a file that cannot be
    // opened ends with the usage status, 2.
    ppd_file_t* ppd = print::OpenPPD(options.ppd, error);
    if (!ppd) {
      *status = kHostUsageError;
      return nullptr;
    }
    callback->SetPPD(ppd);
  }
  return callback;
}

}  // namespace host
