// What the benchmark programs share: a scratch place on tmpfs, the folders
// of a device's answer, and running the benchmarks a program registered.
#pragma once

#include <memory>
#include <string>

#include "host/common/HostCallback.h"
#include "platform/bundle/Bundle.h"
#include "tests/support/PrivateScheduler.h"

namespace benchsupport {

// Where files whose writes belong to a measure go: /dev/shm when it is a
// writable tmpfs, otherwise /tmp (and `onTmpfs` is false).
struct ScratchBase {
  std::string path;
  bool onTmpfs = false;
};
ScratchBase TmpfsScratchBase();

// The kind of filesystem `path` lies on ("tmpfs", "ext2/3/4", ...), for the
// labels of measures that write files.
std::string FileSystemName(const std::string& path);

// The device's folder `index` (from 0): its name and whether a pass code
// protects it (every third folder).
std::string FolderName(int index);
bool FolderIsProtected(int index);

// The folder-list answer listing `count` folders, as the device sends it.
std::string FolderListAnswer(int count);

// Writes `contents` to `path`; throws when it cannot.
void WriteFile(const std::string& path, const std::string& contents);

// One Print dialog's whole use of the panel: construction, view, restore,
// save, the print step, and release.
void PanelLifecycle(const std::shared_ptr<host::HostCallback>& callback,
                    const platform::BundleRef& bundle);

// A private scheduler that keeps every job it is given (MaxJobs 0), with the
// queue `kv900` on the sample PPD set up for Job Handling, and libcups
// pointed at it. Null when it cannot start, with the reason on standard
// error after `program`'s name.
std::unique_ptr<testsupport::PrivateScheduler> StartJobHandlingScheduler(const char* program);

// Runs the benchmarks registered so far, with the options of the command
// line; answers the program's exit status.
int RunBenchmarks(int argc, char** argv);

}  // namespace benchsupport
