#include "platform/system/InstallLayout.h"

#include <sys/stat.h>

// The installed tree's places, relative to one another, come from the build's
// install directories; without them only the build tree's are known.
#ifndef ORVANE_INSTALLED_BUNDLE_FROM_PROGRAMS
#define ORVANE_INSTALLED_BUNDLE_FROM_PROGRAMS "../OrvanePrintPdeKv900JC.plugin"
#endif
#ifndef ORVANE_INSTALLED_DATA_FROM_PROGRAMS
#define ORVANE_INSTALLED_DATA_FROM_PROGRAMS "../share"
#endif
#ifndef ORVANE_INSTALLED_DATA_FROM_LIBRARY
#define ORVANE_INSTALLED_DATA_FROM_LIBRARY "../share"
#endif
// The PPDs' folder within the shared data, the same in both trees.
#ifndef ORVANE_PPD_FOLDER
#define ORVANE_PPD_FOLDER "ppd/orvane-kv900"
#endif

namespace platform {

std::string FirstExistingBeside(const std::string& dir,
                                std::initializer_list<const char*> relatives) {
  for (const char* relative : relatives) {
    std::string path = dir + "/" + relative;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return path;
  }
  return dir + "/" + *relatives.begin();
}

// The build tree keeps the bundle beside bin/ and lib/, and the data in the
// share/ beside them.
std::string BundleBesidePrograms(const std::string& programDir) {
  return FirstExistingBeside(
      programDir, {"../OrvanePrintPdeKv900JC.plugin", ORVANE_INSTALLED_BUNDLE_FROM_PROGRAMS});
}

std::string DataBesidePrograms(const std::string& programDir) {
  return FirstExistingBeside(programDir, {"../share", ORVANE_INSTALLED_DATA_FROM_PROGRAMS});
}

std::string DataBesideLibrary(const std::string& libraryDir) {
  return FirstExistingBeside(libraryDir, {"../share", ORVANE_INSTALLED_DATA_FROM_LIBRARY});
}

std::string PpdsBesidePrograms(const std::string& programDir) {
  return DataBesidePrograms(programDir) + "/" ORVANE_PPD_FOLDER;
}

}  // namespace platform
