// pde-host's list of held jobs on a scheduler holding a thousand of them,
// beside one bare Get-Jobs of the same jobs: the list should cost little
// more than the one request it cannot do without.
#include <cups/cups.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/BenchSupport.h"
#include "host/common/HeldJobsJson.h"
#include "print/HeldJobs.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kJobs = 1000;
constexpr int kConnectTimeoutMs = 30000;
// The scheduler of the whole run, a queue set up for Job Handling holding
// `kJobs` jobs sent as an application sends them; null when it cannot
// start, with the reason on standard error.
testsupport::PrivateScheduler* Scheduler() {
  static std::unique_ptr<testsupport::PrivateScheduler> scheduler = [] {
    std::unique_ptr<testsupport::PrivateScheduler> started =
        benchsupport::StartJobHandlingScheduler("bench-held");
    for (int i = 0; started && i < kJobs; ++i) {
      if (testsupport::SendAsApplication("kv900", "report " + std::to_string(i), "a page\n",
                                         CUPS_FORMAT_TEXT) == 0) {
        std::fprintf(stderr, "bench-held: cannot hold %d jobs: %s\n", kJobs, cupsLastErrorString());
        return std::unique_ptr<testsupport::PrivateScheduler>();
      }
    }
    return started;
  }();
  return scheduler.get();
}

// One bare Get-Jobs of this user's jobs: a connection and cupsGetJobs2, as
// lpstat lists them.
void BM_BareGetJobs(benchmark::State& state) {
  if (!Scheduler()) {
    state.SkipWithError("no scheduler");
    return;
  }
  int listed = 0;
  for (auto _ : state) {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectTimeoutMs, nullptr);
    cups_job_t* jobs = nullptr;
    listed = cupsGetJobs2(http, &jobs, nullptr, 1, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(listed, jobs);
    httpClose(http);
  }
  if (listed != kJobs) state.SkipWithError("the scheduler did not list every job");
  state.SetLabel(std::to_string(listed) + " jobs");
}

// What `pde-host jobs` does: the held jobs listed, judged and printed as JSON.
void BM_HeldJobsList(benchmark::State& state) {
  if (!Scheduler()) {
    state.SkipWithError("no scheduler");
    return;
  }
  size_t listed = 0;
  for (auto _ : state) {
    print::CupsError error;
    std::optional<std::vector<print::HeldJob>> jobs = print::ListHeldJobs(&error);
    if (!jobs) {
      state.SkipWithError(error.message.c_str());
      return;
    }
    std::string printed = host::HeldJobsJson(*jobs).dump(2);
    benchmark::DoNotOptimize(printed);
    listed = jobs->size();
  }
  if (listed != kJobs) state.SkipWithError("the list did not hold every job");
  state.SetLabel(std::to_string(listed) + " jobs");
}

// The program as a script runs it, its start included.
void BM_PdeHostJobs(benchmark::State& state) {
  if (!Scheduler()) {
    state.SkipWithError("no scheduler");
    return;
  }
  std::string command = testsupport::BinPath("pde-host") + " jobs >/dev/null";
  for (auto _ : state) {
    int status = 0;
    testsupport::RunCommand(command, &status);
    if (status != 0) {
      state.SkipWithError("pde-host jobs failed");
      return;
    }
  }
  state.SetLabel("process");
}

BENCHMARK(BM_BareGetJobs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldJobsList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdeHostJobs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
