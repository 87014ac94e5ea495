/*
 * Runs a single-threaded event loop over timers and pollable descriptors, kept in maps keyed by
 * IDs drawn from one counter. RunUntilDate pumps host events, fires due timers, then waits in
 * ppoll no longer than the nearest timer, the deadline or kHostEventInterval. It returns after the
 * first turn in which something fired or was served. Callbacks may add or remove sources, so each
 * callback is copied out before it runs, and entries removed meanwhile are skipped.
 */
#include "platform/net/RunLoop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/system/Services.h"

namespace platform {

RunLoop::TimerID RunLoop::ScheduleTimer(Duration interval, bool repeats,
                                        std::function<void()> action) {
  // A negative interval is clamped to zero, so a one-shot timer fires on the next turn.
  if (interval < Duration::zero()) interval = Duration::zero();
  // A repeating timer without an interval would never let the loop wait.
  if (repeats && interval == Duration::zero()) interval = std::chrono::milliseconds(1);
  TimerID id = nextID_++;
  timers_[id] = Timer{Clock::now() + interval, interval, repeats, std::move(action)};
  return id;
}

void RunLoop::InvalidateTimer(TimerID timer) {
  timers_.erase(timer);
}

RunLoop::SourceID RunLoop::AddDescriptor(int fd, short events,
                                         std::function<void(short revents)> handler) {
  SourceID id = nextID_++;
  descriptors_[id] = Descriptor{fd, events, std::move(handler)};
  return id;
}

void RunLoop::SetDescriptorEvents(SourceID source, short events) {
  auto found = descriptors_.find(source);
  if (found != descriptors_.end()) found->second.events = events;
}

void RunLoop::RemoveDescriptor(SourceID source) {
  descriptors_.erase(source);
}

// Due timers run in fire-date order, ties by ID. A repeating timer reschedules from now, not from
// its fire date, so a late one skips missed firings instead of catching up.
bool RunLoop::FireDueTimers(TimePoint now) {
  std::vector<std::pair<TimePoint, TimerID>> due;
  for (const auto& [id, timer] : timers_) {
    if (timer.fireDate <= now) due.emplace_back(timer.fireDate, id);
  }
  std::sort(due.begin(), due.end());
  bool fired = false;
  for (const auto& entry : due) {
    auto found = timers_.find(entry.second);
    // An earlier action may have invalidated it.
    if (found == timers_.end()) continue;
    // Copied because the action may invalidate its own timer, which would destroy the stored
    // function while it runs.
    std::function<void()> action = found->second.action;
    if (found->second.repeats) {
      found->second.fireDate = now + found->second.interval;
    } else {
      timers_.erase(found);
    }
    fired = true;
    if (action) action();
  }
  return fired;
}

bool RunLoop::ServeDescriptors(Duration timeout) {
  std::vector<SourceID> ids;
  std::vector<pollfd> fds;
  for (const auto& [id, descriptor] : descriptors_) {
    ids.push_back(id);
    fds.push_back(pollfd{descriptor.fd, descriptor.events, 0});
  }
  if (timeout < Duration::zero()) timeout = Duration::zero();
  // For example 1.5 s is 1500000000 ns, giving {1, 500000000}.
  auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
  timespec wait{static_cast<time_t>(nanoseconds / 1000000000),
                static_cast<long>(nanoseconds % 1000000000)};
  // With no descriptors, ppoll still sleeps for the timeout, so this is also the loop's only wait.
  int ready = ppoll(fds.data(), fds.size(), &wait, nullptr);
  if (ready <= 0) return false;  // nothing ready, or a signal broke the wait
  bool served = false;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    // An earlier handler may have removed it.
    auto found = descriptors_.find(ids[i]);
    if (found == descriptors_.end()) continue;
    std::function<void(short)> handler = found->second.handler;
    served = true;
    if (handler) handler(fds[i].revents);
  }
  return served;
}

bool RunLoop::RunUntilDate(TimePoint deadline) {
  while (true) {
    CurrentServices().ProcessHostEvents(0.0);
    // A cancelled wait returns false before any timer fires.
    if (CurrentServices().WaitsCancelled()) return false;
    if (FireDueTimers(Clock::now())) return true;
    TimePoint now = Clock::now();
    // Capping the wake at kHostEventInterval keeps host events processed even with nothing else
    // scheduled.
    TimePoint wake = std::min(deadline, now + kHostEventInterval);
    for (const auto& entry : timers_)
      wake = std::min(wake, entry.second.fireDate);
    if (ServeDescriptors(wake - now)) return true;
    if (Clock::now() >= deadline) {
      // A timer due at the deadline still fires within this turn.
      return FireDueTimers(Clock::now());
    }
  }
}

}  // namespace platform
