// What the fuzz targets share: the tests' fixed platform and the sample
// printer's dialog, made once for a whole run, a clean slate for each input,
// and the dialog's calls of a whole job.
//
// An input must not see what an earlier one left behind, so that every
// finding reproduces from its input alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/HostCallback.h"
#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "tests/support/TestSupport.h"

namespace fuzzsupport {

// The tests' platform services, installed for the whole run.
testsupport::ScopedServices& Services();

// The dialog of the sample printer, shared by every input. Each call gives
// it back as a new dialog finds it: no print settings, the job name "Job",
// no device URI (so that nothing reaches the network), the printer's
// preference domain removed, and the tests' system encoding.
std::shared_ptr<host::HostCallback> FreshDialog();

// Lets the shared dialog and the services' cache of preference domains go
// of what an input left in them, at the end of the input, so that an input
// frees as much as it allocates: libFuzzer runs an input again, and then
// looks for leaks, whenever it ends with more allocations than it began
// with.
void ReleaseDialog();

// The panel's bundle, shared by every input so that its strings are read
// once.
const platform::BundleRef& Bundle();

// The file of the sample printer's preference domain.
std::string DomainPath();

// Writes `contents` to `path` whole; aborts the run when it cannot.
void WriteFileOrDie(const std::string& path, std::string_view contents);

// The dialog's calls of a whole job after the view is loaded: show,
// restore, summary, save and print.
void RunJob(OrvanePrintPdeKv900JC& panel);

// The input as "name=value" lines; a line without "=" is skipped.
std::vector<std::pair<std::string, std::string>> NamedLines(const uint8_t* data, size_t size);

}  // namespace fuzzsupport
