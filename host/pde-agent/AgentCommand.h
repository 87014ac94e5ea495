// pde-agent's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/HostOptions.h"

namespace pdeagent {

extern const std::string kAgentUsage;

struct AgentOptions {
  // The bundle, the preferences and the user's name; the printer and the job
  // come from each held job.
  host::HostOptions host;
  // Shows the held-jobs window instead of watching.
  bool jobs = false;
  // Draws the first job's dialog into this PNG file and exits.
  std::optional<std::string> screenshot;
  bool help = false;
};

// Reads the arguments after the program's name. Throws host::UsageError for
// a command line it cannot follow.
AgentOptions ParseAgentArguments(const std::vector<std::string>& args);

}  // namespace pdeagent
