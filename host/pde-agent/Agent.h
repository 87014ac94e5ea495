// The agent whole: the watch on its own thread feeding the line of jobs that
// wait, each dialog the panel for its job's queue.
#pragma once

#include <memory>

#include "host/common/HostOptions.h"
#include "host/pde-agent/JobWatchThread.h"
#include "host/pde-agent/WaitingJobs.h"
#include "host/qt/PrivacyWarning.h"
#include "print/JobWatch.h"

namespace pdeagent {

class Agent {
 public:
  // Opens each dialog with the plug-in bundle and preferences of `options`,
  // as the jobs `watch` reports wait. Watches once started.
  Agent(const host::HostOptions& options, std::unique_ptr<print::JobWatch> watch);
  Agent(const Agent&) = delete;
  Agent& operator=(const Agent&) = delete;

  void Start() { watch_.start(); }
  WaitingJobs& Jobs() { return jobs_; }
  const WaitingJobs& Jobs() const { return jobs_; }

 private:
  host::HostOptions options_;
  // Tells once for each queue, for as long as the agent runs.
  pdedialog::PrivacyWarning privacy_;
  WaitingJobs jobs_;
  // Last, so that it stops before the line it feeds goes.
  JobWatchThread watch_;
};

}  // namespace pdeagent
