// A run loop for the thread that turns it: one-shot and repeating timers,
// file-descriptor sources, and turns of the host's own event handling while
// it waits.
//
// Everything runs on the turning thread: handlers and timer actions are
// called from RunUntilDate and may add or remove sources and timers,
// themselves included.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

namespace platform {

class RunLoop {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;
  using Duration = Clock::duration;
  using TimerID = uint64_t;
  using SourceID = uint64_t;

  // The longest the loop waits without giving the host's event handling a
  // turn: about one frame of a display.
  static constexpr Duration kHostEventInterval = std::chrono::milliseconds(16);

  RunLoop() = default;
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // A timer that fires `interval` from now and, when it repeats, every
  // `interval` after that, until it is invalidated.
  TimerID ScheduleTimer(Duration interval, bool repeats, std::function<void()> action);
  void InvalidateTimer(TimerID timer);
  bool IsTimerValid(TimerID timer) const { return timers_.count(timer) != 0; }

  // Watches `fd` for `events` (POLLIN, POLLOUT); the handler gets what
  // poll reported, errors and hang-ups included.
  SourceID AddDescriptor(int fd, short events, std::function<void(short revents)> handler);
  void SetDescriptorEvents(SourceID source, short events);
  void RemoveDescriptor(SourceID source);

  // Turns the loop until `deadline` has passed, until a timer or a
  // descriptor source has fired, or until the host cancels the waits
  // (Services::WaitsCancelled), whichever comes first. True when a source
  // fired. Descriptors that are ready are served even when the deadline has
  // passed already.
  bool RunUntilDate(TimePoint deadline);

 private:
  struct Timer {
    TimePoint fireDate;
    Duration interval;
    bool repeats;
    std::function<void()> action;
  };
  struct Descriptor {
    int fd;
    short events;
    std::function<void(short revents)> handler;
  };

  // Fires the timers due at `now`, earliest first. True when any fired.
  bool FireDueTimers(TimePoint now);
  // Waits at most `timeout` for the descriptors and serves those that are
  // ready. True when a handler ran.
  bool ServeDescriptors(Duration timeout);

  std::map<TimerID, Timer> timers_;
  std::map<SourceID, Descriptor> descriptors_;
  uint64_t nextID_ = 1;
};

}  // namespace platform
