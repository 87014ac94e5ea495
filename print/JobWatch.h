// Watching the scheduler libcups is configured for, as the user libcups
// speaks as, for that user's jobs that wait held on a queue and for the
// moment each of them moves on.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace print {

struct JobEvent {
  enum class Kind {
    // A job of the user waits held on a queue, its documents all there.
    kWaiting,
    // A job reported waiting no longer does: released, cancelled, completed
    // or purged, by anyone.
    kMovedOn,
  };
  Kind kind = Kind::kWaiting;
  int jobId = 0;
  std::string queue;  // as the scheduler spells it

  bool operator==(const JobEvent&) const = default;
};

// How often a watch speaks to the scheduler. The defaults suit a desktop on
// a print server shared by an office; tests shorten them.
struct JobWatchPace {
  // Between two asks for the subscription's notifications.
  std::chrono::milliseconds notifications{1000};
  // Between two lists of the user's jobs while the scheduler refuses a
  // subscription.
  std::chrono::milliseconds poll{5000};
  // Between two lists of the user's jobs while subscribed. The scheduler
  // keeps a subscription across a restart but not the events it had not yet
  // told, nor the latest of too many: what they said is learned then.
  std::chrono::milliseconds relist{std::chrono::minutes(1)};
  // Between two tries for a subscription while polling.
  std::chrono::milliseconds resubscribe{std::chrono::minutes(5)};
  // The first and the longest wait before trying a scheduler that did not
  // answer again; each failure doubles it.
  std::chrono::milliseconds firstBackOff{500};
  std::chrono::milliseconds longestBackOff{std::chrono::seconds(30)};
  // The subscription's lease; renewed when half of it has run.
  std::chrono::seconds lease{std::chrono::minutes(10)};
};

// One watch for one agent. It keeps one connection to the scheduler and at
// most one subscription, and sends no request before its time has come.
class JobWatch {
 public:
  // A watch for the user cupsUser() names, of the server cupsServer() and
  // ippPort() name, as they stand on the calling thread. It speaks to the
  // scheduler only once Next is called.
  static std::unique_ptr<JobWatch> Create(const JobWatchPace& pace = JobWatchPace());
  JobWatch(const JobWatch&) = delete;
  JobWatch& operator=(const JobWatch&) = delete;
  // Cancels the subscription.
  ~JobWatch();

  // Waits at most `wait` (and one request's answer beyond it) for what
  // changed and answers it, in the order the scheduler told it. The first
  // answer from the scheduler holds every job of the user that waits then;
  // after the scheduler was out of reach, the first answer holds what came
  // and went meanwhile. Empty when nothing changed or the scheduler cannot
  // be reached; it is then tried again after a growing, capped wait.
  std::vector<JobEvent> Next(std::chrono::milliseconds wait);

  // False while the watch lists the user's jobs now and then instead,
  // because the scheduler refused a subscription.
  bool subscribed() const;
  // The scheduler answered the last request.
  bool connected() const;
  const std::string& user() const;
  // The requests sent to the scheduler so far, those that found no
  // scheduler included.
  long requestsSent() const;

  struct State;

 private:
  explicit JobWatch(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace print
