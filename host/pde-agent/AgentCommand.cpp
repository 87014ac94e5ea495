/*
 * Parses pde-agent's arguments. --help stops parsing at once, and printer and job options are
 * refused because each held job supplies them. Shared host options go to ParseHostOption, and only
 * --jobs and --screenshot FILE belong to the agent itself.
 */
#include "host/pde-agent/AgentCommand.h"

#include <algorithm>
#include <array>

namespace pdeagent {
namespace {

// The printer options that each held job answers for itself.
constexpr std::array<const char*, 7> kJobsOwnOptions = {
    "--printer", "--ppd", "--no-ppd", "--device-uri", "--printer-id", "--settings", "--job-name"};

}  // namespace

const std::string kAgentUsage =
    "usage: pde-agent [options]\n"
    "Watches the CUPS scheduler for this user's jobs that wait on a queue set up for\n"
    "Job Handling and opens the Job Handling dialog for each, one at a time.\n"
    "options:\n"
    "  --jobs                  show the list of this user's held jobs and exit when it\n"
    "                          closes\n"
    "  --screenshot FILE       draw the dialog of the first job that waits into the PNG\n"
    "                          file FILE and exit\n"
    "  --bundle DIR            the plug-in bundle\n"
    "  --prefs-dir DIR         where the preference domains live\n"
    "  --full-name TEXT        the user's full name\n"
    "  --system-encoding NAME  the system encoding the panel writes texts in\n"
    "  --now TIME              a fixed clock, e.g. 2026-12-12T09:05:03+09:00\n"
    "Exit status: 0 done; 1 the screenshot not written; 2 the command line is at fault.\n";

AgentOptions ParseAgentArguments(const std::vector<std::string>& args) {
  using host::UsageError;
  AgentOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Arguments after --help are not read, but those before it have already been checked, so a bad
    // option placed earlier still throws.
    if (arg == "--help") {
      options.help = true;
      return options;
    }
    // This check comes before the shared host options are tried, so these are refused whatever
    // ParseHostOption would make of them.
    if (std::find(kJobsOwnOptions.begin(), kJobsOwnOptions.end(), arg) != kJobsOwnOptions.end()) {
      throw UsageError(arg + ": each held job gives its own printer and name");
    }
    // `i` is passed by pointer so that a host option can step over the value it takes; a true
    // result means the argument has been used.
    if (host::ParseHostOption(args, &i, &options.host)) continue;
    if (arg == "--jobs") {
      options.jobs = true;
    } else if (arg == "--screenshot") {
      // A --screenshot with nothing after it is a usage error; the next argument is taken as the
      // file as it stands, even when it begins with --.
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      options.screenshot = args[++i];
    } else {
      throw UsageError("unknown option " + arg);
    }
  }
  return options;
}

}  // namespace pdeagent
