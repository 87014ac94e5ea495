// pde-agent on a scheduler of its own: from a job queued to its dialog on
// screen, and the held-jobs window opened on a thousand held jobs.
#include <cups/cups.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "host/common/HostOptions.h"
#include "host/pde-agent/Agent.h"
#include "host/qt/HeldJobsWindow.h"
#include "host/qt/JobDialog.h"
#include "print/JobWatch.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kJobsShown = 20;
constexpr int kHeldJobs = 1000;
constexpr int kWaitMilliseconds = 30000;

// Sends one small job to `queue` as an application does; its id, 0 when it
// was not taken.
int SendJob(const char* queue, const std::string& title) {
  return testsupport::SendAsApplication(queue, title, "a page\n");
}

host::HostOptions AgentOptions() {
  host::HostOptions options;
  options.bundle = ORVANE_TEST_BUNDLE_DIR;
  return options;
}

// From a job queued to its dialog shown by the agent, at the watch's
// desktop pace, one job at a time: the median and the longest of 20.
void BM_JobToDialog(benchmark::State& state) {
  std::unique_ptr<testsupport::PrivateScheduler> scheduler =
      benchsupport::StartJobHandlingScheduler("bench-agent");
  if (!scheduler) {
    state.SkipWithError("no scheduler");
    return;
  }
  testsupport::ScopedServices services;
  host::HostOptions options = AgentOptions();
  pdeagent::Agent agent(options, print::JobWatch::Create());
  pdeagent::WaitingJobs& jobs = agent.Jobs();
  agent.Start();
  std::vector<double> seconds;
  for (auto _ : state) {
    for (int i = 0; i < kJobsShown; ++i) {
      int id = SendJob("kv900", "report " + std::to_string(i));
      // From the moment the scheduler has the whole job.
      QElapsedTimer timer;
      timer.start();
      if (id == 0 ||
          !QTest::qWaitFor([&] { return jobs.OpenDialog() && jobs.OpenDialog()->isVisible(); },
                           kWaitMilliseconds)) {
        state.SkipWithError("no dialog for a job");
        return;
      }
      seconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
      jobs.OpenDialog()->LaterButton()->click();
      QTest::qWaitFor([&] { return !jobs.OpenDialog(); }, kWaitMilliseconds);
    }
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_s"] = seconds[seconds.size() / 2];
  state.counters["max_s"] = seconds.back();
  state.SetLabel(std::to_string(seconds.size()) + " jobs");
}

// The held-jobs window opened on 1,000 held jobs of this user: listed and
// laid out in its table.
void BM_HeldJobsWindow(benchmark::State& state) {
  std::unique_ptr<testsupport::PrivateScheduler> scheduler =
      benchsupport::StartJobHandlingScheduler("bench-agent");
  if (!scheduler) {
    state.SkipWithError("no scheduler");
    return;
  }
  for (int i = 0; i < kHeldJobs; ++i) {
    if (SendJob("kv900", "report " + std::to_string(i)) == 0) {
      state.SkipWithError("cannot hold the jobs");
      return;
    }
  }
  testsupport::ScopedServices services;
  host::HostOptions options = AgentOptions();
  int rows = 0;
  for (auto _ : state) {
    pdedialog::HeldJobsWindow window(options);
    window.show();
    QCoreApplication::processEvents();
    rows = window.Model().rowCount();
  }
  if (rows != kHeldJobs) state.SkipWithError("the window did not list every job");
  state.SetLabel(std::to_string(rows) + " jobs");
}

BENCHMARK(BM_JobToDialog)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldJobsWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
