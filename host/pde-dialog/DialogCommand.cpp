/*
 * Turns pde-dialog's arguments into DialogOptions and picks the printer the dialog first opens on.
 * ParseDialogArguments offers each argument to the shared host parser before its own flags, throws
 * host::UsageError on anything it cannot follow, and names the job after the document once all
 * arguments are read. ListPrinters fills DialogPrinters from the CUPS queue list and, only when
 * the options name no printer, device URI or printer ID, writes the DefaultQueue's name into them.
 * QueueOfPrinter finds a queue by its name.
 */
#include "host/pde-dialog/DialogCommand.h"

#include <algorithm>

#include "print/CupsQueue.h"

namespace pdedialog {

const std::string kDialogUsage =
    std::string(
        "usage: pde-dialog [options] [FILE]\n"
        "FILE is the document Print sends to the chosen CUPS queue; the job takes its\n"
        "file name unless --job-name names it.\n"
        "options:\n") +
    host::kHostOptionsUsage +
    "  --layout NAME           show the layout NAME wherever the panel asks for a layout\n"
    "  --screenshot FILE       draw the dialog into the PNG file FILE and exit\n"
    "  --document FILE         the same as the operand FILE\n"
    "  --jobs                  list this user's held jobs, with Handle..., Release and\n"
    "                          Cancel Job, instead of the Print dialog\n"
    "The General tab lists the queues of the CUPS scheduler and chooses --printer, or\n"
    "else the default queue unless --device-uri or --printer-id describe the printer;\n"
    "choosing another queue shows the panel for that printer.\n"
    "Print writes the print settings (--settings) and, with a document, sends it to the\n"
    "chosen queue with the print settings as the job's options, prints {\"printer\":\n"
    "NAME, \"job-id\": ID}, and ends with status 0; Cancel writes nothing and ends with\n"
    "status 1. When the document cannot be printed, a message says why and the dialog\n"
    "stays open.\n"
    "Exit status: 0 Print or the screenshot done; 1 cancelled, the settings or the\n"
    "screenshot not written, or the scheduler of --printer not answering; 2 the\n"
    "command line is at fault.\n";

DialogOptions ParseDialogArguments(const std::vector<std::string>& args) {
  using host::UsageError;
  DialogOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // --help stops the loop at once: with "--help --bogus" help is shown, but with "--bogus
    // --help" the unknown option throws first.
    if (arg == "--help") {
      options.help = true;
      return options;
    }
    if (arg == "--jobs") {
      options.jobs = true;
      continue;
    }
    // The host parser gets the index by pointer, so it may step past a value it consumes.
    if (host::ParseHostOption(args, &i, &options.host)) continue;
    std::optional<std::string>* own = arg == "--layout"       ? &options.layout
                                      : arg == "--screenshot" ? &options.screenshot
                                      : arg == "--document"   ? &options.document
                                                              : nullptr;
    // Only words starting with "--" can be options; any other word, a lone "-" included, is taken
    // as the document.
    if (!own && arg.rfind("--", 0) == 0) throw UsageError("unknown option " + arg);
    // The document comes once, as the operand or after --document.
    if (own == &options.document || !own) {
      // A second document is refused in either form: "a.pdf b.pdf" and "--document a.pdf
      // --document b.pdf" both throw here.
      if (options.document) throw UsageError("unexpected argument " + arg);
      if (!own) {
        options.document = arg;
        continue;
      }
    }
    // A value-taking option given last, such as a trailing "--layout", has nothing after it and is
    // refused.
    if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
    *own = args[++i];
  }
  // Running after the loop makes the result independent of where the document appears among the
  // arguments.
  if (options.document) host::NameJobAfterDocument(*options.document, &options.host);
  return options;
}

// The queues the General tab offers, and the one the panel is first for:
// --printer, or else the default queue (the first when none is the default)
// unless the command line describes a printer of its own.
DialogPrinters ListPrinters(host::HostOptions* options) {
  DialogPrinters printers;
  printers.queues = print::ListCupsQueues(&printers.unavailable);
  // With no queues, `unavailable` keeps the reason ListCupsQueues gave and the options stay
  // untouched.
  if (printers.queues.empty()) return printers;
  if (!options->printer && !options->deviceURI && !options->printerID) {
    // DefaultQueue has a value for every non-empty list, so the dereference holds here.
    options->printer = printers.queues[*DefaultQueue(printers.queues)].name;
  }
  return printers;
}

std::optional<size_t> DefaultQueue(const std::vector<print::CupsQueue>& queues) {
  if (queues.empty()) return std::nullopt;
  auto chosen = std::find_if(queues.begin(), queues.end(),
                             [](const print::CupsQueue& queue) { return queue.isDefault; });
  // With defaults {false, true, false} this answers 1; with none marked it answers 0.
  return chosen == queues.end() ? 0 : static_cast<size_t>(chosen - queues.begin());
}

// Where the queue `name` is in `queues`.
std::optional<size_t> QueueOfPrinter(const std::vector<print::CupsQueue>& queues,
                                     const std::optional<std::string>& name) {
  // An absent name skips the loop and answers none; with duplicate names the first wins.
  for (size_t i = 0; name && i < queues.size(); ++i)
    if (queues[i].name == *name) return i;
  return std::nullopt;
}

}  // namespace pdedialog
