// Where the programs, the plug-in bundle and the shared data lie relative to
// one another. Each is found from the directory of the file that needs it,
// in the build tree first and then in an installed tree, so that either
// tree runs wherever it is put and no path of the build machine is kept.
#pragma once

#include <initializer_list>
#include <string>

namespace platform {

// The first of `relatives` (paths relative to `dir`) that exists; the first
// of them when none does, so that a message names where it was looked for.
std::string FirstExistingBeside(const std::string& dir,
                                std::initializer_list<const char*> relatives);

// The plug-in bundle, seen from the directory of the programs.
std::string BundleBesidePrograms(const std::string& programDir);
// The shared data (the tree's "share"), seen from the directory of the programs.
std::string DataBesidePrograms(const std::string& programDir);
// The shared data, seen from the directory of the platform library.
std::string DataBesideLibrary(const std::string& libraryDir);
// The folder of the kv900's PPDs, seen from the directory of the programs: in
// an installed tree it is where CUPS looks for drivers.
std::string PpdsBesidePrograms(const std::string& programDir);

}  // namespace platform
