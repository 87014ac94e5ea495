// The bundle's shared library: the panel's code, linked whole, and the entry
// point a host looks up. This file only anchors the library.
#include "plugin/OrvanePrintPdeKv900JCPDEPlugIn.h"

namespace {
[[maybe_unused]] const auto kEntry = &PDECreatePlugIn;
}  // namespace
