/*
 * Opens a PPD with its default choices marked, or returns null and sets `error` to the parse error
 * and the line it was found on.
 */
#include "print/PpdFile.h"

namespace print {

ppd_file_t* OpenPPD(const std::string& path, std::string* error) {
  ppd_file_t* ppd = ppdOpenFile(path.c_str());
  if (!ppd) {
    int line = 0;
    ppd_status_t status = ppdLastError(&line);
    *error = "cannot read the PPD " + path + ": " + ppdErrorString(status) + " (line " +
             std::to_string(line) + ")";
    return nullptr;
  }
  ppdMarkDefaults(ppd);
  return ppd;
}

}  // namespace print
