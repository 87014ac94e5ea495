// pde-host's list of held jobs on a scheduler holding a thousand of them,
// beside one bare Get-Jobs of the same jobs: the list should cost little
// more than the one request it cannot do without.
#include <cups/cups.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

#include "host/common/HeldJobsJson.h"
#include "print/HeldJobs.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kJobs = 1000;
constexpr int kConnectTimeoutMs = 30000;
const std::string kSamplePPD = std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd";

// Sends one small job to the queue `kv900`, which holds it.
bool SendHeldJob(int index) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, "kv900", nullptr);
  if (!dest) return false;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  std::string title = "report " + std::to_string(index);
  int jobId = 0;
  bool sent = cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &jobId, title.c_str(), 0, nullptr) ==
                  IPP_STATUS_OK &&
              cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, jobId, title.c_str(),
                                    CUPS_FORMAT_TEXT, 0, nullptr, 1) == HTTP_STATUS_CONTINUE &&
              cupsWriteRequestData(CUPS_HTTP_DEFAULT, "a page\n", 7) == HTTP_STATUS_CONTINUE &&
              cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) == IPP_STATUS_OK;
  cupsFreeDestInfo(info);
  cupsFreeDests(1, dest);
  return sent;
}

// The scheduler of the whole run, a queue set up for Job Handling holding
// the jobs; null when it cannot start, with the reason on standard error.
testsupport::PrivateScheduler* Scheduler() {
  static std::unique_ptr<testsupport::PrivateScheduler> scheduler = [] {
    auto started = std::make_unique<testsupport::PrivateScheduler>();
    testsupport::SchedulerPolicy policy;
    policy.server = "MaxJobs 0\n";
    std::string error;
    int status = 0;
    if (!started->Start(&error, policy) || !started->AddQueue("kv900", kSamplePPD, &error)) {
      std::fprintf(stderr, "bench-held: %s\n", error.c_str());
      return std::unique_ptr<testsupport::PrivateScheduler>();
    }
    std::string said =
        started->Admin("lpadmin", "-p kv900 -o job-hold-until-default=indefinite", &status);
    setenv("CUPS_SERVER", started->Server().c_str(), 1);
    cupsSetServer(started->Server().c_str());
    for (int i = 0; i < kJobs && status == 0; ++i) {
      if (!SendHeldJob(i)) status = 1;
    }
    if (status != 0) {
      std::fprintf(stderr, "bench-held: cannot hold %d jobs: %s %s\n", kJobs, said.c_str(),
                   cupsLastErrorString());
      return std::unique_ptr<testsupport::PrivateScheduler>();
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
