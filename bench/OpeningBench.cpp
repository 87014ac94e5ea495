// Opening the Print dialog on a scheduler with a thousand queues, beside one
// bare listing of them: the dialog's opening should cost little more than
// the listing it cannot do without and the panel's own lifecycle.
#include <cups/cups.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "host/common/HostOptions.h"
#include "host/pde-dialog/DialogCommand.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kQueues = 1000;
constexpr int kConnectTimeoutMs = 30000;
const std::string kSamplePPD = std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd";

// The scheduler of the whole run, its queues written before it starts;
// null when it cannot start, with the reason on standard error.
testsupport::PrivateScheduler* Scheduler() {
  static std::unique_ptr<testsupport::PrivateScheduler> scheduler = [] {
    auto started = std::make_unique<testsupport::PrivateScheduler>();
    std::vector<std::string> names;
    for (int i = 0; i < kQueues; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "kv900-%04d", i);
      names.emplace_back(name);
    }
    std::string error;
    if (!started->PlantQueues(names, kSamplePPD, &error) || !started->Start(&error)) {
      std::fprintf(stderr, "bench-opening: %s\n", error.c_str());
      return std::unique_ptr<testsupport::PrivateScheduler>();
    }
    setenv("CUPS_SERVER", started->Server().c_str(), 1);
    cupsSetServer(started->Server().c_str());
    return started;
  }();
  return scheduler.get();
}

// The preference and temporary directories of a measure, on tmpfs where
// there is one.
struct PanelPlace {
  PanelPlace() : prefs(benchsupport::TmpfsScratchBase().path) {
    services.Get().SetPreferencesDirectory(prefs.Path());
    services.Get().SetTemporaryDirectory(prefs.Path() + "/");
  }
  testsupport::ScopedServices services;
  testsupport::TempDir prefs;
};

// The printer of `options` as the dialog has it; none, with the measure
// failed, when it cannot be had.
std::shared_ptr<host::HostCallback> CallbackFor(const host::HostOptions& options,
                                                benchmark::State* state) {
  std::string error;
  int status = 0;
  std::shared_ptr<host::HostCallback> callback = host::MakeHostCallback(options, &error, &status);
  if (!callback) state->SkipWithError(error.c_str());
  return callback;
}

// One bare listing: a connection and cupsGetDests2, as any program that
// lists the queues does.
void BM_BareListing(benchmark::State& state) {
  if (!Scheduler()) {
    state.SkipWithError("no scheduler");
    return;
  }
  int listed = 0;
  for (auto _ : state) {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectTimeoutMs, nullptr);
    cups_dest_t* dests = nullptr;
    listed = cupsGetDests2(http, &dests);
    cupsFreeDests(listed, dests);
    httpClose(http);
  }
  if (listed != kQueues) state.SkipWithError("the scheduler did not list every queue");
  state.SetLabel(std::to_string(listed) + " queues");
}

// The panel's lifecycle on the default queue's printer, its PPD read once.
void BM_PanelLifecycle(benchmark::State& state) {
  if (!Scheduler()) {
    state.SkipWithError("no scheduler");
    return;
  }
  PanelPlace place;
  host::HostOptions options;
  options.printer = "kv900-0000";
  std::shared_ptr<host::HostCallback> callback = CallbackFor(options, &state);
  if (!callback) return;
  platform::BundleRef bundle = testsupport::TestBundle();
  for (auto _ : state)
    benchsupport::PanelLifecycle(callback, bundle);
}

// The dialog's opening as pde-dialog makes it, up to its first window: the
// queues listed, the default one's printer and PPD had, and the panel's
// lifecycle.
void BM_Opening(benchmark::State& state) {
  if (!Scheduler()) {
    state.SkipWithError("no scheduler");
    return;
  }
  PanelPlace place;
  platform::BundleRef bundle = testsupport::TestBundle();
  size_t queues = 0;
  for (auto _ : state) {
    host::HostOptions options;
    pdedialog::DialogPrinters printers = pdedialog::ListPrinters(&options);
    std::shared_ptr<host::HostCallback> callback = CallbackFor(options, &state);
    if (!callback) return;
    printers.chosen = pdedialog::QueueOfPrinter(printers.queues, callback->GetPrinter().GetID());
    queues = printers.queues.size();
    benchsupport::PanelLifecycle(callback, bundle);
  }
  state.SetLabel(std::to_string(queues) + " queues listed");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_BareListing", BM_BareListing)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_PanelLifecycle", BM_PanelLifecycle)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_Opening", BM_Opening)->Unit(benchmark::kMillisecond);
  return benchsupport::RunBenchmarks(argc, argv);
}
