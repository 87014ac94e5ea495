// What a watch tells its user of the user's jobs on a queue that holds every
// job: a job sent the way an application sends it, one that moves on, other
// users' jobs, a scheduler that refuses a subscription, one that restarts,
// and the subscription's lease.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/CupsHandles.h"
#include "print/JobWatch.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using print::JobEvent;
using print::JobWatch;
using testsupport::AppJob;
using testsupport::PrivateScheduler;
using testsupport::ScopedClient;
using testsupport::ShellQuote;
using namespace std::chrono_literals;

const std::string kPPD = std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd";
constexpr char kQueue[] = "kv900";

// A bound on waiting for what a watch must tell; a loaded machine may be
// slow, and a test fails when it is exceeded.
constexpr auto kEventLimit = 30s;

// What CUPS's own cupsd.conf says of jobs and subscriptions: their owners'
// names are hidden from other users, and only the owner or an administrator
// may change a job or read a subscription's events.
const char kCupsDefaultPolicy[] =
    "JobPrivateAccess default\n"
    "JobPrivateValues default\n"
    "SubscriptionPrivateAccess default\n"
    "SubscriptionPrivateValues default\n"
    "<Limit Create-Job Print-Job Print-URI Validate-Job>\n"
    "  Order deny,allow\n"
    "</Limit>\n"
    "<Limit Send-Document Send-URI Hold-Job Release-Job Restart-Job Purge-Jobs "
    "Set-Job-Attributes Create-Job-Subscription Renew-Subscription Cancel-Subscription "
    "Get-Notifications Reprocess-Job Cancel-Current-Job Suspend-Current-Job Resume-Job "
    "Cancel-My-Jobs Close-Job CUPS-Move-Job CUPS-Get-Document>\n"
    "  Require user @OWNER @SYSTEM\n"
    "  Order deny,allow\n"
    "</Limit>\n"
    "<Limit Cancel-Job CUPS-Authenticate-Job>\n"
    "  Require user @OWNER @SYSTEM\n"
    "  Order deny,allow\n"
    "</Limit>\n";

// A pace that makes the tests quick; the order of things is the same.
print::JobWatchPace TestPace() {
  print::JobWatchPace pace;
  pace.notifications = 50ms;
  pace.poll = 100ms;
  pace.relist = 500ms;
  pace.resubscribe = 300ms;
  pace.firstBackOff = 50ms;
  pace.longestBackOff = 400ms;
  return pace;
}

// A scheduler under CUPS's default policy (and `serverLines`) with the queue
// kv900 set up to hold every job that comes without a hold of its own.
std::unique_ptr<PrivateScheduler> StartHoldingScheduler(const std::string& serverLines = "") {
  auto scheduler = std::make_unique<PrivateScheduler>();
  testsupport::SchedulerPolicy policy;
  policy.jobPrivacy = kCupsDefaultPolicy;
  policy.server = serverLines;
  std::string error;
  if (!scheduler->Start(&error, policy) || !scheduler->AddQueue(kQueue, kPPD, &error) ||
      !scheduler->HoldEveryJob(kQueue, &error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return scheduler;
}

// Sends a whole job as an application does; its id, 0 when it failed.
int SubmitAsApp(const PrivateScheduler& scheduler, const std::string& user) {
  AppJob job(scheduler, user, kQueue);
  return job.id() > 0 && job.Finish() ? job.id() : 0;
}

// Asks `watch` for events until one of `kind` for `jobId` is among `seen`,
// bounded; every event seen is added to `seen`.
bool WaitForEvent(JobWatch& watch, JobEvent::Kind kind, int jobId, std::vector<JobEvent>* seen) {
  for (const JobEvent& event : *seen)
    if (event.kind == kind && event.jobId == jobId) return true;
  for (auto end = Clock::now() + kEventLimit; Clock::now() < end;) {
    for (const JobEvent& event : watch.Next(200ms)) {
      seen->push_back(event);
      if (event.kind == kind && event.jobId == jobId) return true;
    }
  }
  return false;
}

// Asks `watch` until `done` holds, bounded.
bool WaitUntil(JobWatch& watch, const std::function<bool()>& done, std::vector<JobEvent>* seen) {
  for (auto end = Clock::now() + kEventLimit; Clock::now() < end;) {
    for (const JobEvent& event : watch.Next(100ms))
      seen->push_back(event);
    if (done()) return true;
  }
  return false;
}

// The ids of the jobs in `events`.
std::set<int> JobsIn(const std::vector<JobEvent>& events) {
  std::set<int> ids;
  for (const JobEvent& event : events)
    ids.insert(event.jobId);
  return ids;
}

// The subscriptions of `user` the scheduler keeps, by id.
std::set<int> SubscriptionsOf(const PrivateScheduler& scheduler, const std::string& user) {
  ScopedClient client(scheduler.Server(), user);
  ipp_t* request = ippNewRequest(IPP_OP_GET_SUBSCRIPTIONS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               user.c_str());
  ippAddBoolean(request, IPP_TAG_OPERATION, "my-subscriptions", 1);
  print::IppMessage response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  std::set<int> ids;
  for (ipp_attribute_t* id =
           ippFindAttribute(response.get(), "notify-subscription-id", IPP_TAG_INTEGER);
       id; id = ippFindNextAttribute(response.get(), "notify-subscription-id", IPP_TAG_INTEGER))
    ids.insert(ippGetInteger(id, 0));
  return ids;
}

// A watch for `user` of `scheduler`.
std::unique_ptr<JobWatch> WatchAs(const PrivateScheduler& scheduler, const std::string& user,
                                  const print::JobWatchPace& pace = TestPace()) {
  ScopedClient client(scheduler.Server(), user);
  return JobWatch::Create(pace);
}

class JobWatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { scheduler_ = StartHoldingScheduler().release(); }
  static void TearDownTestSuite() {
    delete scheduler_;
    scheduler_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(scheduler_, nullptr); }

  static PrivateScheduler* scheduler_;
};

PrivateScheduler* JobWatchTest::scheduler_ = nullptr;

TEST_F(JobWatchTest, AJobSentAsAnApplicationDoesIsReportedWaitingOnItsQueue) {
  auto watch = WatchAs(*scheduler_, "alice");
  int before = SubmitAsApp(*scheduler_, "alice");
  ASSERT_GT(before, 0);
  std::vector<JobEvent> seen;
  // A job that waited before the watch began is reported first.
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, before, &seen));
  EXPECT_TRUE(watch->subscribed());
  int after = SubmitAsApp(*scheduler_, "alice");
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, after, &seen));
  EXPECT_EQ(seen.back(), (JobEvent{JobEvent::Kind::kWaiting, after, kQueue}));
  // Each is reported once.
  std::vector<JobEvent> more = watch->Next(300ms);
  EXPECT_EQ(JobsIn(more).count(after), 0u);
}

TEST_F(JobWatchTest, AJobIsReportedOnlyOnceItsDocumentIsThere) {
  auto watch = WatchAs(*scheduler_, "alice");
  std::vector<JobEvent> seen;
  // A job to print at once, and one held by the queue, both still without
  // their document: the scheduler holds both until it comes.
  AppJob atOnce(*scheduler_, "alice", kQueue, {{"job-hold-until", "no-hold"}});
  AppJob held(*scheduler_, "alice", kQueue);
  ASSERT_GT(atOnce.id(), 0);
  ASSERT_GT(held.id(), 0);
  // A whole job sent after them: once it is reported, the watch has seen
  // the other two.
  int marker = SubmitAsApp(*scheduler_, "alice");
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, marker, &seen));
  EXPECT_EQ(JobsIn(seen).count(atOnce.id()), 0u);
  EXPECT_EQ(JobsIn(seen).count(held.id()), 0u);

  ASSERT_TRUE(atOnce.Finish());
  ASSERT_TRUE(held.Finish());
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, held.id(), &seen));
  ASSERT_TRUE(scheduler_->WaitForJob(atOnce.id()));
  int last = SubmitAsApp(*scheduler_, "alice");
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, last, &seen));
  EXPECT_EQ(JobsIn(seen).count(atOnce.id()), 0u) << "a job that printed at once was reported";
}

// How a held job moves on elsewhere: a command-line program and its
// arguments after the job's id is put for "@".
struct MoveOn {
  const char* how;
  const char* program;
  const char* arguments;
};

class JobWatchMoveOnTest : public JobWatchTest, public ::testing::WithParamInterface<MoveOn> {};

TEST_P(JobWatchMoveOnTest, AWaitingJobThatMovesOnElsewhereIsReported) {
  auto watch = WatchAs(*scheduler_, "alice");
  int job = SubmitAsApp(*scheduler_, "alice");
  ASSERT_GT(job, 0);
  std::vector<JobEvent> seen;
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, job, &seen));
  std::string arguments = GetParam().arguments;
  arguments.replace(arguments.find('@'), 1, std::to_string(job));
  int status = 0;
  std::string output = scheduler_->Admin(GetParam().program, arguments, &status);
  ASSERT_EQ(status, 0) << output;
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kMovedOn, job, &seen));
  EXPECT_EQ(seen.back().queue, kQueue);
}

INSTANTIATE_TEST_SUITE_P(Ways, JobWatchMoveOnTest,
                         ::testing::Values(MoveOn{"released", "lp", "-U alice -i @ -H resume"},
                                           MoveOn{"cancelled", "cancel", "-U alice @"},
                                           MoveOn{"purged", "cancel", "-U root -x @"}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST_F(JobWatchTest, AnotherUsersJobsAreNeverReported) {
  int before = SubmitAsApp(*scheduler_, "bob");
  ASSERT_GT(before, 0);
  auto watch = WatchAs(*scheduler_, "alice");
  std::vector<JobEvent> seen;
  int mine = SubmitAsApp(*scheduler_, "alice");
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, mine, &seen));
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir.File("doc.txt"), "a page\n", 0644));
  int status = 0;
  std::string output = scheduler_->Admin(
      "lp", "-U bob -d " + std::string(kQueue) + " " + ShellQuote(dir.File("doc.txt")), &status);
  ASSERT_EQ(status, 0) << output;
  int byLp = std::stoi(output.substr(output.find(kQueue) + std::strlen(kQueue) + 1));
  // Bob releases his first job; then one more of alice's closes the window.
  scheduler_->Admin("lp", "-U bob -i " + std::to_string(before) + " -H resume", &status);
  int last = SubmitAsApp(*scheduler_, "alice");
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, last, &seen));
  EXPECT_EQ(JobsIn(seen).count(before), 0u);
  EXPECT_EQ(JobsIn(seen).count(byLp), 0u);
}

TEST(JobWatchRefusedTest, ASchedulerWithNoSubscriptionLeftIsPolledAndAskedAgain) {
  auto scheduler = StartHoldingScheduler("MaxSubscriptions 1\n");
  ASSERT_NE(scheduler, nullptr);
  auto first = WatchAs(*scheduler, "carol");
  first->Next(0ms);
  ASSERT_TRUE(first->subscribed());

  // A watch that would not ask again for an hour learns the jobs by
  // polling alone.
  print::JobWatchPace patient = TestPace();
  patient.resubscribe = std::chrono::hours(1);
  auto watch = WatchAs(*scheduler, "alice", patient);
  std::vector<JobEvent> seen;
  int job = SubmitAsApp(*scheduler, "alice");
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, job, &seen));
  EXPECT_FALSE(watch->subscribed());
  int later = SubmitAsApp(*scheduler, "alice");
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, later, &seen));
  EXPECT_FALSE(watch->subscribed());
  int status = 0;
  scheduler->Admin("cancel", "-U alice " + std::to_string(job), &status);
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kMovedOn, job, &seen));

  // Another refused watch asks again soon: once the first watch ends and
  // gives its subscription back, it has it.
  auto eager = WatchAs(*scheduler, "dave");
  eager->Next(0ms);
  ASSERT_FALSE(eager->subscribed());
  first.reset();
  std::vector<JobEvent> eagerSeen;
  EXPECT_TRUE(WaitUntil(
      *eager, [&] { return eager->subscribed(); }, &eagerSeen));
  int subscribedJob = SubmitAsApp(*scheduler, "dave");
  EXPECT_TRUE(WaitForEvent(*eager, JobEvent::Kind::kWaiting, subscribedJob, &eagerSeen));
}

TEST(JobWatchRestartTest, AWatchWaitsOutAStoppedSchedulerAndPicksUpTheJobsAfter) {
  auto scheduler = StartHoldingScheduler();
  ASSERT_NE(scheduler, nullptr);
  auto watch = WatchAs(*scheduler, "alice");
  std::vector<JobEvent> seen;
  int before = SubmitAsApp(*scheduler, "alice");
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, before, &seen));

  scheduler->Stop();
  ASSERT_TRUE(WaitUntil(
      *watch, [&] { return !watch->connected(); }, &seen));
  long requests = watch->requestsSent();
  EXPECT_TRUE(watch->Next(2s).empty());
  // The back-off doubles from 50 ms up to 400 ms: a handful of tries in
  // two seconds, where a watch that spins would make thousands.
  EXPECT_LE(watch->requestsSent() - requests, 12);

  std::string error;
  ASSERT_TRUE(scheduler->Restart(&error)) << error;
  int after = SubmitAsApp(*scheduler, "alice");
  ASSERT_GT(after, 0);
  ASSERT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, after, &seen));
  EXPECT_TRUE(watch->subscribed());

  // What happens between the watch's last look and a restart is learned
  // after it.
  int unseen = SubmitAsApp(*scheduler, "alice");
  ASSERT_GT(unseen, 0);
  int status = 0;
  scheduler->Admin("cancel", "-U alice " + std::to_string(before), &status);
  ASSERT_TRUE(scheduler->Restart(&error)) << error;
  EXPECT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, unseen, &seen));
  EXPECT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kMovedOn, before, &seen));
}

TEST(JobWatchLeaseTest, TheSubscriptionOutlivesItsLeaseAndEndsWithTheWatch) {
  auto scheduler = StartHoldingScheduler();
  ASSERT_NE(scheduler, nullptr);
  print::JobWatchPace pace = TestPace();
  pace.lease = 2s;
  auto watch = WatchAs(*scheduler, "alice", pace);
  watch->Next(0ms);
  std::set<int> subscriptions = SubscriptionsOf(*scheduler, "alice");
  ASSERT_EQ(subscriptions.size(), 1u);
  // Three leases long.
  std::vector<JobEvent> seen;
  auto end = Clock::now() + 3 * pace.lease;
  WaitUntil(
      *watch, [&] { return Clock::now() >= end; }, &seen);
  EXPECT_EQ(SubscriptionsOf(*scheduler, "alice"), subscriptions);
  int job = SubmitAsApp(*scheduler, "alice");
  EXPECT_TRUE(WaitForEvent(*watch, JobEvent::Kind::kWaiting, job, &seen));

  watch.reset();
  EXPECT_TRUE(SubscriptionsOf(*scheduler, "alice").empty());
}

}  // namespace
