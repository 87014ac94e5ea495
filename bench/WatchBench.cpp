// The watch over a user's held jobs at its desktop pace, against a private
// scheduler: what one idle watch costs, subscribed and refused; and an
// office of 500 users, each with a watch, on one scheduler that allows 100
// subscriptions: the scheduler's cost while they idle, how soon each watch
// notices its user's job, and that none is missed or told of another's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "print/JobWatch.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using print::JobEvent;
using print::JobWatch;
using namespace std::chrono_literals;

const std::string kPPD = std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd";
constexpr char kQueue[] = "kv900";
constexpr int kOfficeUsers = 500;
constexpr int kDriverThreads = 4;
// How long a job may go unnoticed before it counts as missed.
constexpr auto kMissedAfter = 60s;
// ORVANE_BENCH_IDLE_SECONDS shortens the idle spans for a trial run.
constexpr char kIdleVariable[] = "ORVANE_BENCH_IDLE_SECONDS";

std::chrono::seconds IdleSpan() {
  const char* value = std::getenv(kIdleVariable);
  int seconds = value ? std::atoi(value) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 60);
}

// The CPU time the process `pid` has used so far, from /proc.
std::chrono::duration<double> ProcessCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command's closing parenthesis; utime and stime are
  // the 14th and 15th of the line.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return {};
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    fields.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (fields.size() < 13) return {};
  double ticks = std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
  return std::chrono::duration<double>(ticks / static_cast<double>(sysconf(_SC_CLK_TCK)));
}

std::chrono::duration<double> OwnCpu() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::duration<double>(now.tv_sec + now.tv_nsec / 1e9);
}

// A scheduler that logs only warnings, as a real one does, with the queue
// kv900 holding every job, and `serverLines`; null with the measure skipped
// when it cannot start.
std::unique_ptr<testsupport::PrivateScheduler> StartScheduler(const std::string& serverLines,
                                                              benchmark::State* state) {
  auto scheduler = std::make_unique<testsupport::PrivateScheduler>();
  testsupport::SchedulerPolicy policy;
  policy.server = "LogLevel warn\n" + serverLines;
  std::string error;
  if (!scheduler->Start(&error, policy) || !scheduler->AddQueue(kQueue, kPPD, &error) ||
      !scheduler->HoldEveryJob(kQueue, &error)) {
    state->SkipWithError(error.c_str());
    return nullptr;
  }
  return scheduler;
}

std::unique_ptr<JobWatch> WatchAs(const testsupport::PrivateScheduler& scheduler,
                                  const std::string& user) {
  testsupport::ScopedClient client(scheduler.Server(), user);
  return JobWatch::Create();
}

// One watch at its desktop pace, idle: its own CPU time and the requests it
// sends. With `refused`, another watch holds the scheduler's only
// subscription.
void BM_IdleWatch(benchmark::State& state, bool refused) {
  auto scheduler = StartScheduler(refused ? "MaxSubscriptions 1\n" : "", &state);
  if (!scheduler) return;
  auto holder = WatchAs(*scheduler, "holder");
  if (refused) holder->Next(0ms);
  auto watch = WatchAs(*scheduler, "alice");
  watch->Next(0ms);
  if (watch->subscribed() == refused) {
    state.SkipWithError("the scheduler did not answer the subscription as arranged");
    return;
  }
  for (auto _ : state) {
    const auto span = IdleSpan();
    long requests = watch->requestsSent();
    auto cpu = OwnCpu();
    auto schedulerCpu = ProcessCpu(scheduler->Pid());
    for (auto end = Clock::now() + span; Clock::now() < end;)
      watch->Next(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
    double minutes = std::chrono::duration<double>(span).count() / 60.0;
    state.counters["cpu_percent_of_core"] = 100.0 * (OwnCpu() - cpu).count() / (minutes * 60.0);
    state.counters["requests_per_minute"] =
        static_cast<double>(watch->requestsSent() - requests) / minutes;
    state.counters["scheduler_cpu_ms_per_minute"] =
        1000.0 * (ProcessCpu(scheduler->Pid()) - schedulerCpu).count() / minutes;
  }
  state.SetLabel(refused ? "refused a subscription: polling" : "subscribed");
}

// When each watch noticed its user's job, by job id, and what went wrong.
struct Noticed {
  struct Notice {
    Clock::time_point at;
    bool subscribed = false;  // the watch had a subscription then
  };
  std::mutex lock;
  std::map<int, Notice> at;
  // Jobs reported to a watch whose user does not own them.
  int foreign = 0;
};

// Runs `watches` in turn until `stop`, as their agents would: each asked
// for what changed without waiting, then a short pause for the lot.
void DriveWatches(const std::vector<JobWatch*>& watches, const std::map<int, std::string>* owners,
                  Noticed* noticed, const std::atomic<bool>* stop) {
  while (!*stop) {
    for (JobWatch* watch : watches) {
      for (const JobEvent& event : watch->Next(0ms)) {
        if (event.kind != JobEvent::Kind::kWaiting) continue;
        std::lock_guard<std::mutex> guard(noticed->lock);
        noticed->at.emplace(event.jobId, Noticed::Notice{Clock::now(), watch->subscribed()});
        auto owner = owners->find(event.jobId);
        if (owner != owners->end() && owner->second != watch->user()) ++noticed->foreign;
      }
    }
    std::this_thread::sleep_for(20ms);
  }
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// 500 users' watches on one scheduler with CUPS's default limit of 100
// subscriptions: the scheduler's CPU while they idle, then one job for each
// user, one after another, and how soon each is noticed.
void BM_Office(benchmark::State& state) {
  auto scheduler = StartScheduler("MaxJobs 0\n", &state);
  if (!scheduler) return;
  std::vector<std::unique_ptr<JobWatch>> watches;
  for (int i = 0; i < kOfficeUsers; ++i) {
    char user[16];
    std::snprintf(user, sizeof user, "user%03d", i);
    watches.push_back(WatchAs(*scheduler, user));
  }
  std::map<int, std::string> owners;  // written only while the drivers wait
  std::map<int, Clock::time_point> queuedAt;
  Noticed noticed;
  std::atomic<bool> stop{false};
  std::vector<std::thread> drivers;
  for (int t = 0; t < kDriverThreads; ++t) {
    std::vector<JobWatch*> mine;
    for (size_t i = t; i < watches.size(); i += kDriverThreads)
      mine.push_back(watches[i].get());
    drivers.emplace_back(DriveWatches, mine, &owners, &noticed, &stop);
  }
  for (auto _ : state) {
    // Every watch has made its first round.
    for (auto end = Clock::now() + kMissedAfter; Clock::now() < end;
         std::this_thread::sleep_for(100ms)) {
      if (std::all_of(watches.begin(), watches.end(),
                      [](const auto& watch) { return watch->connected(); }))
        break;
    }
    int subscribed = static_cast<int>(std::count_if(
        watches.begin(), watches.end(), [](const auto& watch) { return watch->subscribed(); }));

    const auto span = IdleSpan();
    double minutes = std::chrono::duration<double>(span).count() / 60.0;
    long requests = 0;
    for (const auto& watch : watches)
      requests -= watch->requestsSent();
    auto schedulerCpu = ProcessCpu(scheduler->Pid());
    std::this_thread::sleep_for(span);
    state.counters["scheduler_cpu_ms_per_minute"] =
        1000.0 * (ProcessCpu(scheduler->Pid()) - schedulerCpu).count() / minutes;
    for (const auto& watch : watches)
      requests += watch->requestsSent();
    state.counters["requests_per_minute"] = static_cast<double>(requests) / minutes;
    state.counters["subscribed_watches"] = subscribed;

    // One job for each user, a tenth of a second apart, as an application
    // sends it. The ids are known before the drivers hear of them: a job
    // is created before the scheduler holds it whole.
    for (size_t i = 0; i < watches.size(); ++i) {
      testsupport::AppJob job(*scheduler, watches[i]->user(), kQueue);
      {
        std::lock_guard<std::mutex> guard(noticed.lock);
        owners[job.id()] = watches[i]->user();
      }
      if (job.id() == 0 || !job.Finish()) {
        state.SkipWithError("the scheduler did not take a job");
        break;
      }
      queuedAt[job.id()] = Clock::now();
      std::this_thread::sleep_for(100ms);
    }
    for (auto end = Clock::now() + kMissedAfter; Clock::now() < end;
         std::this_thread::sleep_for(100ms)) {
      std::lock_guard<std::mutex> guard(noticed.lock);
      if (noticed.at.size() >= queuedAt.size()) break;
    }
    std::lock_guard<std::mutex> guard(noticed.lock);
    std::vector<double> withSubscription, refused;
    int missed = 0;
    for (const auto& [id, queued] : queuedAt) {
      auto found = noticed.at.find(id);
      if (found == noticed.at.end()) {
        ++missed;
        continue;
      }
      double ms = std::chrono::duration<double, std::milli>(found->second.at - queued).count();
      (found->second.subscribed ? withSubscription : refused).push_back(ms);
    }
    state.counters["missed_jobs"] = missed;
    state.counters["foreign_jobs_reported"] = noticed.foreign;
    state.counters["subscribed_latency_median_ms"] = Median(withSubscription);
    state.counters["subscribed_latency_max_ms"] =
        withSubscription.empty()
            ? 0
            : *std::max_element(withSubscription.begin(), withSubscription.end());
    state.counters["refused_latency_median_ms"] = Median(refused);
    state.counters["refused_latency_max_ms"] =
        refused.empty() ? 0 : *std::max_element(refused.begin(), refused.end());
  }
  stop = true;
  for (std::thread& driver : drivers)
    driver.join();
  state.SetLabel(std::to_string(kOfficeUsers) + " watches, " + std::to_string(kDriverThreads) +
                 " threads, one job each");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_IdleWatch/subscribed", BM_IdleWatch, false)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("BM_IdleWatch/refused", BM_IdleWatch, true)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("BM_Office", BM_Office)->Iterations(1)->Unit(benchmark::kSecond);
  return benchsupport::RunBenchmarks(argc, argv);
}
