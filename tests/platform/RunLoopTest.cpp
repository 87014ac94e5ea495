#include "platform/net/RunLoop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using platform::RunLoop;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A deadline no test reaches: a turn that ends at all has ended early.
RunLoop::TimePoint Distant() {
  return RunLoop::Clock::now() + seconds(60);
}

TEST(RunLoop, FiresTimersInTheOrderOfTheirDates) {
  RunLoop loop;
  std::vector<std::string> fired;
  loop.ScheduleTimer(milliseconds(20), false, [&] { fired.push_back("late"); });
  loop.ScheduleTimer(milliseconds(0), false, [&] { fired.push_back("first"); });
  RunLoop::TimerID repeating =
      loop.ScheduleTimer(milliseconds(5), true, [&] { fired.push_back("repeat"); });
  while (std::count(fired.begin(), fired.end(), "late") == 0) {
    ASSERT_TRUE(loop.RunUntilDate(Distant()));
  }
  EXPECT_EQ(fired.front(), "first");
  EXPECT_GE(std::count(fired.begin(), fired.end(), "repeat"), 2);
  EXPECT_TRUE(loop.IsTimerValid(repeating));

  // A fired one-shot timer and an invalidated repeating one are gone: the
  // loop then waits out its deadline.
  loop.InvalidateTimer(repeating);
  fired.clear();
  EXPECT_FALSE(loop.RunUntilDate(RunLoop::Clock::now() + milliseconds(30)));
  EXPECT_TRUE(fired.empty());
}

TEST(RunLoop, ServesAReadyDescriptorAtOnce) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  RunLoop loop;
  std::vector<short> seen;
  RunLoop::SourceID source = 0;
  source = loop.AddDescriptor(fds[0], POLLIN, [&](short revents) {
    seen.push_back(revents);
    char c;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    loop.RemoveDescriptor(source);
  });
  // Quiet so far: the turn waits out its deadline.
  EXPECT_FALSE(loop.RunUntilDate(RunLoop::Clock::now() + milliseconds(20)));
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_TRUE(loop.RunUntilDate(Distant()));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0] & POLLIN);
  // Removed by its own handler: more data wakes nobody.
  ASSERT_EQ(write(fds[1], "y", 1), 1);
  EXPECT_FALSE(loop.RunUntilDate(RunLoop::Clock::now() + milliseconds(20)));
  EXPECT_EQ(seen.size(), 1u);
  close(fds[0]);
  close(fds[1]);
}

// A ready descriptor is served even by a turn whose deadline has passed.
TEST(RunLoop, ServesReadyDescriptorsPastTheDeadline) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  RunLoop loop;
  int served = 0;
  loop.AddDescriptor(fds[0], POLLIN, [&](short) { ++served; });
  EXPECT_TRUE(loop.RunUntilDate(RunLoop::Clock::now() - seconds(1)));
  EXPECT_EQ(served, 1);
  close(fds[0]);
  close(fds[1]);
}

TEST(RunLoop, GivesTheHostTurnsWhileItWaits) {
  testsupport::ScopedServices services;
  int turns = 0;
  services.Get().SetHostEventHandler([&](double) { ++turns; });
  RunLoop loop;
  EXPECT_FALSE(loop.RunUntilDate(RunLoop::Clock::now() + milliseconds(200)));
  EXPECT_GE(turns, 2);
}

// The user leaving the dialog during one of the host's turns ends the wait
// with that turn, with the timer that was due still pending.
TEST(RunLoop, EndsTheWaitWhenTheHostCancelsIt) {
  testsupport::ScopedServices services;
  int turns = 0;
  services.Get().SetHostEventHandler([&](double) {
    if (++turns == 3) services.Get().SetWaitsCancelled(true);
  });
  RunLoop loop;
  bool fired = false;
  loop.ScheduleTimer(milliseconds(0), false, [&] { fired = true; });
  RunLoop::TimePoint started = RunLoop::Clock::now();
  ASSERT_TRUE(loop.RunUntilDate(Distant()));
  ASSERT_TRUE(fired);
  EXPECT_FALSE(loop.RunUntilDate(Distant()));
  EXPECT_EQ(turns, 3);
  EXPECT_LT(RunLoop::Clock::now() - started, seconds(5));

  // Cleared, the loop waits again.
  services.Get().SetWaitsCancelled(false);
  EXPECT_FALSE(loop.RunUntilDate(RunLoop::Clock::now() + milliseconds(40)));
  EXPECT_GE(turns, 4);
}

}  // namespace
