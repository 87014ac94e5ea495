// The panel's whole life in one process, beside libcups parsing a real
// multifunction printer's PPD: opening the Print dialog on the panel should
// cost a small part of what the dialog already spends on the printer's PPD.
// The sample PPD's parse is measured too, for information.
#include <cups/ppd.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/BenchSupport.h"
#include "platform/printing/PrintSettings.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kSamplePPD = std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd";
const std::string kSuspendKey = "orvane.print.PrintSettings.jobSuspend";

// The real printer's PPD that bench/run.sh extracts from a driver package.
constexpr char kMfpPPDVariable[] = "ORVANE_BENCH_MFP_PPD";

// What the dialog does with the printer's PPD before any panel exists.
void BM_PPDParse(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd) {
      state.SkipWithError("libcups cannot parse the PPD");
      break;
    }
    ppdMarkDefaults(ppd);
    ppdClose(ppd);
  }
  state.SetLabel(path.substr(path.rfind('/') + 1));
}

// The typical job of a user who prints again: retention on, hold after
// print, a pass code they locked, so that the next dialog finds held values
// in the preferences and the job's keys in the print settings.
void PrepareTypicalJob(const std::shared_ptr<host::HostCallback>& callback) {
  auto panel = OrvanePrintPdeKv900JC::initWithCallback(callback, testsupport::TestBundle());
  panel->panelView();
  panel->restoreValuesAndReturnError(nullptr);
  panel->outlets().retentionCheckBox->SetState(1);
  panel->outlets().retentionCheckBox->SendAction();
  panel->outlets().suspendMatrix->SelectCellAtRow(1);
  panel->outlets().suspendMatrix->SendAction();
  panel->outlets().suspendKeyEditText->SetStringValue("1234");
  panel->outlets().suspendKeyButton->SetState(1);
  panel->outlets().suspendKeyButton->SendAction();
  panel->saveValuesAndReturnError(nullptr);
  panel->shouldPrint();
}

// Construction, view, restore, save, print with its preference save and
// reload, and release: one Print dialog's whole use of the panel.
void BM_PanelLifecycle(benchmark::State& state) {
  testsupport::ScopedServices services;
  benchsupport::ScratchBase base = benchsupport::TmpfsScratchBase();
  testsupport::TempDir prefs(base.path);
  services.Get().SetPreferencesDirectory(prefs.Path());
  services.Get().SetTemporaryDirectory(prefs.Path() + "/");

  auto callback = testsupport::MakeCallback();
  platform::BundleRef bundle = testsupport::TestBundle();
  PrepareTypicalJob(callback);
  for (auto _ : state)
    benchsupport::PanelLifecycle(callback, bundle);
  std::string value;
  if (platform::PMPrintSettingsGetValue(&callback->GetSettings(), kSuspendKey, &value) !=
          platform::noErr ||
      value != "1") {
    state.SkipWithError("the panel did not write the held job");
  }
  state.SetLabel(base.onTmpfs ? "preferences on /dev/shm (tmpfs)"
                              : "no tmpfs at /dev/shm: preferences on /tmp (" +
                                    benchsupport::FileSystemName("/tmp") + ")");
}

}  // namespace

int main(int argc, char** argv) {
  const char* mfpPPD = std::getenv(kMfpPPDVariable);
  if (mfpPPD && *mfpPPD) {
    benchmark::RegisterBenchmark("BM_PPDParse/mfp", BM_PPDParse, std::string(mfpPPD))
        ->Unit(benchmark::kMicrosecond);
  } else {
    std::fprintf(stderr, "bench-lifecycle: %s names no PPD; the real PPD's parse is left out\n",
                 kMfpPPDVariable);
  }
  benchmark::RegisterBenchmark("BM_PPDParse/sample", BM_PPDParse, kSamplePPD)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_PanelLifecycle", BM_PanelLifecycle)
      ->Unit(benchmark::kMicrosecond);
  return benchsupport::RunBenchmarks(argc, argv);
}
