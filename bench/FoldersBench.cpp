// The folder list of the device's answer, from 10 to 100,000 folders: the
// panel parsing the response file and rebuilding its menu, beside pugixml
// alone loading the same document; and the memory each takes at its peak.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

constexpr int kSizes[] = {10, 1000, 10000, 100000};
constexpr int kMemorySize = 100000;
// The command line of a child that measures one peak.
constexpr char kPeakOption[] = "--peak-memory";

void BM_PugixmlLoad(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    pugi::xml_document document;
    if (!document.load_file(path.c_str())) {
      state.SkipWithError("pugixml cannot load the answer");
      break;
    }
    benchmark::DoNotOptimize(document.first_child());
  }
}

// What the fetch button does with a complete answer, less the preferences:
// the list parsed from the response file and the menu rebuilt from it.
void BM_ParseAndMenu(benchmark::State& state, const std::string& path, int folders) {
  testsupport::ScopedServices services;
  auto panel = testsupport::MakePanel(testsupport::MakeCallback());
  for (auto _ : state) {
    panel->parseXML(path);
    panel->makeFolderPopup();
  }
  if (!panel->device().folderList ||
      panel->device().folderList->size() != static_cast<size_t>(folders) ||
      panel->outlets().folderSelectionPopup->GetMenu().GetNumberOfItems() != folders + 3) {
    state.SkipWithError("the panel did not list every folder");
  }
}

// The two halves of BM_ParseAndMenu apart, for information: where the time
// of a rebuild goes.
void BM_ParseOnly(benchmark::State& state, const std::string& path) {
  testsupport::ScopedServices services;
  auto panel = testsupport::MakePanel(testsupport::MakeCallback());
  for (auto _ : state)
    panel->parseXML(path);
}

void BM_MenuOnly(benchmark::State& state, const std::string& path) {
  testsupport::ScopedServices services;
  auto panel = testsupport::MakePanel(testsupport::MakeCallback());
  panel->parseXML(path);
  for (auto _ : state)
    panel->makeFolderPopup();
}

// A line of /proc/self/status in kibibytes ("VmRSS:", "VmHWM:"); -1 when
// it is missing.
long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return -1;
}

// Child: measures the peak resident memory above the baseline that loading
// `path` takes, the panel's way ("panel") or pugixml's alone ("pugixml"),
// and prints "BASELINE_KIB PEAK_KIB FOLDERS".
int MeasurePeak(const std::string& way, const std::string& path) {
  testsupport::ScopedServices services;
  std::shared_ptr<OrvanePrintPdeKv900JC> panel;
  if (way == "panel") panel = testsupport::MakePanel(testsupport::MakeCallback());
  // The high-water mark starts again from what the process holds now.
  if (!(std::ofstream("/proc/self/clear_refs") << "5" << std::flush)) return 1;
  long baseline = StatusKiB("VmRSS:");
  size_t folders = 0;
  if (panel) {
    panel->parseXML(path);
    panel->makeFolderPopup();
    folders = panel->device().folderList ? panel->device().folderList->size() : 0;
  } else {
    pugi::xml_document document;
    if (!document.load_file(path.c_str())) return 1;
    pugi::xml_node files = document.document_element().last_child().last_child().child("files");
    for (pugi::xml_node file : files.children("file")) {
      (void)file;
      ++folders;
    }
  }
  long peak = StatusKiB("VmHWM:");
  std::printf("%ld %ld %zu\n", baseline, peak, folders);
  return 0;
}

// Runs this program as a child measuring one peak; false when it failed.
bool RunPeakChild(const std::string& way, const std::string& path, long* baselineKiB, long* peakKiB,
                  size_t* folders) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> arguments = {"/proc/self/exe", kPeakOption, way, path};
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string output;
  char buffer[256];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::sscanf(output.c_str(), "%ld %ld %zu", baselineKiB, peakKiB, folders) == 3;
}

void BM_PeakMemory(benchmark::State& state, const std::string& way, const std::string& path,
                   size_t answerBytes, int expected) {
  long baseline = 0, peak = 0;
  size_t folders = 0;
  for (auto _ : state) {
    if (!RunPeakChild(way, path, &baseline, &peak, &folders) ||
        folders != static_cast<size_t>(expected)) {
      state.SkipWithError("the measuring child failed");
      return;
    }
  }
  double above = static_cast<double>(peak - baseline) * 1024.0;
  state.counters["answer_bytes"] = static_cast<double>(answerBytes);
  state.counters["peak_above_baseline_bytes"] = above;
  state.counters["peak_per_answer_byte"] = above / static_cast<double>(answerBytes);
  state.SetLabel("in a child process; the figures are its counters");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && argv[1] == std::string(kPeakOption)) return MeasurePeak(argv[2], argv[3]);

  testsupport::TempDir answers(benchsupport::TmpfsScratchBase().path);
  for (int folders : kSizes) {
    std::string answer = benchsupport::FolderListAnswer(folders);
    std::string path = answers.File("answer-" + std::to_string(folders) + ".xml");
    benchsupport::WriteFile(path, answer);
    std::string size = std::to_string(folders);
    benchmark::RegisterBenchmark(("BM_PugixmlLoad/" + size).c_str(), BM_PugixmlLoad, path)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_ParseAndMenu/" + size).c_str(), BM_ParseAndMenu, path,
                                 folders)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_ParseOnly/" + size).c_str(), BM_ParseOnly, path)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_MenuOnly/" + size).c_str(), BM_MenuOnly, path)
        ->Unit(benchmark::kMicrosecond);
    if (folders == kMemorySize) {
      for (const char* way : {"pugixml", "panel"}) {
        benchmark::RegisterBenchmark(("BM_PeakMemory/" + std::string(way) + "/" + size).c_str(),
                                     BM_PeakMemory, std::string(way), path, answer.size(), folders)
            ->Iterations(1)
            ->Repetitions(3)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  return benchsupport::RunBenchmarks(argc, argv);
}
