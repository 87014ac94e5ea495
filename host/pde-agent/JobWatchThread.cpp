#include "host/pde-agent/JobWatchThread.h"

#include <cups/cups.h>

namespace pdeagent {

JobWatchThread::JobWatchThread(std::unique_ptr<print::JobWatch> watch, QObject* parent)
    : QThread(parent),
      watch_(std::move(watch)),
      server_(cupsServer()),
      port_(ippPort()),
      user_(cupsUser()) {}

JobWatchThread::~JobWatchThread() {
  requestInterruption();
  wait();
}

void JobWatchThread::run() {
  cupsSetServer(server_.c_str());
  ippSetPort(port_);
  cupsSetUser(user_.c_str());
  while (!isInterruptionRequested()) {
    std::vector<int> waiting;
    for (const print::JobEvent& event : watch_->Next(kWaitSlice)) {
      if (event.kind == print::JobEvent::Kind::kWaiting) {
        waiting.push_back(event.jobId);
        continue;
      }
      // What waited before it moved on is told first, in the order told.
      if (!waiting.empty()) emit JobsWait(waiting);
      waiting.clear();
      emit JobMovedOn(event.jobId);
    }
    if (!waiting.empty()) emit JobsWait(waiting);
  }
  // The subscription goes with the watch, from the thread that used it.
  watch_.reset();
}

}  // namespace pdeagent
