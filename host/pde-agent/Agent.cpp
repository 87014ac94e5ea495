/*
 * Builds the agent: each dialog it makes gets the agent's options and its single privacy warning,
 * and the watch thread's two signals feed the line of waiting jobs.
 */
#include "host/pde-agent/Agent.h"

#include "host/qt/JobDialog.h"

namespace pdeagent {

Agent::Agent(const host::HostOptions& options, std::unique_ptr<print::JobWatch> watch)
    : options_(options),
      jobs_([this](const print::HeldJob& job) {
        return std::make_unique<pdedialog::JobDialog>(options_, job, &privacy_);
      }),
      watch_(std::move(watch)) {
  QObject::connect(&watch_, &JobWatchThread::JobsWait, &jobs_, &WaitingJobs::JobsWait);
  QObject::connect(&watch_, &JobWatchThread::JobMovedOn, &jobs_, &WaitingJobs::JobMovedOn);
}

}  // namespace pdeagent
