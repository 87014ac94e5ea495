/*
 * Helpers shared by the benchmark programs: a scratch directory that prefers a writable tmpfs,
 * filesystem labels taken from statfs, a synthetic SOAP folder-list answer, a private scheduler
 * that holds jobs, and one full pass through the panel. FolderListAnswer builds its entries from
 * FolderName and FolderIsProtected, so a benchmark can check a parsed list against the same rules.
 */
#include "bench/support/BenchSupport.h"

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cups/cups.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "plugin/OrvanePrintPdeKv900JC.h"

namespace benchsupport {

ScratchBase TmpfsScratchBase() {
  // /dev/shm is used only when it is tmpfs and this process can write and search it; otherwise
  // /tmp, with onTmpfs false.
  if (FileSystemName("/dev/shm") == "tmpfs" && access("/dev/shm", W_OK | X_OK) == 0) {
    return {"/dev/shm", true};
  }
  return {"/tmp", false};
}

std::string FileSystemName(const std::string& path) {
  struct Known {
    unsigned long magic;
    const char* name;
  };
  static constexpr Known kKnown[] = {
      {TMPFS_MAGIC, "tmpfs"},       {EXT4_SUPER_MAGIC, "ext2/3/4"},       {XFS_SUPER_MAGIC, "xfs"},
      {BTRFS_SUPER_MAGIC, "btrfs"}, {OVERLAYFS_SUPER_MAGIC, "overlayfs"}, {NFS_SUPER_MAGIC, "nfs"},
  };
  struct statfs info {};
  // A failed statfs gives "unknown" rather than throwing.
  if (statfs(path.c_str(), &info) != 0) return "unknown";
  for (const Known& known : kKnown) {
    if (static_cast<unsigned long>(info.f_type) == known.magic) return known.name;
  }
  char other[32];
  // Filesystems not in the table are labelled with their magic number in hex.
  std::snprintf(other, sizeof other, "0x%lx", static_cast<unsigned long>(info.f_type));
  return other;
}

std::string FolderName(int index) {
  char name[32];
  // Names count from 1 and are zero-padded to six digits: index 0 gives "Folder 000001", and index
  // 41 gives "Folder 000042".
  std::snprintf(name, sizeof name, "Folder %06d", index + 1);
  return name;
}

bool FolderIsProtected(int index) {
  // Indexes 2, 5, 8 and so on are protected: every third folder, starting with the third.
  return index % 3 == 2;
}

std::string FolderListAnswer(int count) {
  std::string answer =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:mfp=\"urn:orvane:mfp-srv\">\n"
      "  <SOAP-ENV:Body>\n"
      "    <mfp:list-files-response>\n"
      "      <result-code>ok</result-code>\n"
      "      <files>\n";
  // A count of zero or less yields an empty files element.
  for (int i = 0; i < count; ++i) {
    answer += "        <file><name>" + FolderName(i) + "</name><password>" +
              (FolderIsProtected(i) ? "true" : "false") + "</password><dir>false</dir></file>\n";
  }
  answer +=
      "      </files>\n"
      "    </mfp:list-files-response>\n"
      "  </SOAP-ENV:Body>\n"
      "</SOAP-ENV:Envelope>\n";
  return answer;
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  // A path that cannot be opened also fails here, because the stream is already bad.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::unique_ptr<testsupport::PrivateScheduler> StartJobHandlingScheduler(const char* program) {
  auto started = std::make_unique<testsupport::PrivateScheduler>();
  testsupport::SchedulerPolicy policy;
  policy.server = "MaxJobs 0\n";
  std::string error;
  // Any failing step leaves its reason in error, printed after the program's name.
  if (!started->Start(&error, policy) ||
      !started->AddQueue("kv900", std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd", &error) ||
      !started->HoldEveryJob("kv900", &error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return nullptr;
  }
  // pde-host, started by a measure, finds it too.
  setenv("CUPS_SERVER", started->Server().c_str(), 1);
  cupsSetServer(started->Server().c_str());
  return started;
}

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unknown options end the program with status 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

void PanelLifecycle(const std::shared_ptr<host::HostCallback>& callback,
                    const platform::BundleRef& bundle) {
  auto panel = OrvanePrintPdeKv900JC::initWithCallback(callback, bundle);
  panel->panelView();
  panel->restoreValuesAndReturnError(nullptr);
  panel->saveValuesAndReturnError(nullptr);
  panel->shouldPrint();
  // Keeps the compiler from discarding the panel's work; the panel is released when the function
  // returns.
  benchmark::DoNotOptimize(panel.get());
}

}  // namespace benchsupport
