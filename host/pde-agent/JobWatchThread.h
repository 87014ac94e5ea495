// The scheduler's word on the user's held jobs, waited for on a thread of
// its own so that the dialogs never wait for it, and handed to the GUI
// thread as signals.
#pragma once

#include <QThread>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "print/JobWatch.h"

namespace pdeagent {

class JobWatchThread : public QThread {
  Q_OBJECT

 public:
  // How long one wait on the watch lasts at most: how long the thread takes
  // to stop.
  static constexpr std::chrono::milliseconds kWaitSlice{500};

  // Runs `watch`, made on this thread for this thread's server and user.
  explicit JobWatchThread(std::unique_ptr<print::JobWatch> watch, QObject* parent = nullptr);
  // Stops the thread, and with it the watch and its subscription.
  ~JobWatchThread() override;

 signals:
  void JobsWait(const std::vector<int>& jobIds);
  void JobMovedOn(int jobId);

 protected:
  void run() override;

 private:
  std::unique_ptr<print::JobWatch> watch_;
  // libcups keeps the server and the user for each thread: the watching
  // thread speaks as the one that made the watch.
  std::string server_;
  int port_ = 0;
  std::string user_;
};

}  // namespace pdeagent
