// pde-dialog's command line, and the printers it opens the dialog with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/HostOptions.h"
#include "host/pde-dialog/PrintDialog.h"

namespace pdedialog {

extern const std::string kDialogUsage;

struct DialogOptions {
  host::HostOptions host;
  std::optional<std::string> layout;
  std::optional<std::string> screenshot;
  std::optional<std::string> document;
  // Shows the user's held jobs instead of the Print dialog.
  bool jobs = false;
  bool help = false;
};

// Reads the arguments after the program's name. Throws host::UsageError for
// a command line it cannot follow.
DialogOptions ParseDialogArguments(const std::vector<std::string>& args);

// The queues the General tab offers, with the reason when there are none.
// Where the options name no printer, makes the default queue theirs.
DialogPrinters ListPrinters(host::HostOptions* options);

// The queue the dialog starts on: the default queue, or else the first;
// none when there is no queue.
std::optional<size_t> DefaultQueue(const std::vector<print::CupsQueue>& queues);

// Where the queue `name` is in `queues`.
std::optional<size_t> QueueOfPrinter(const std::vector<print::CupsQueue>& queues,
                                     const std::optional<std::string>& name);

}  // namespace pdedialog
