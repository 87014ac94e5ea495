// Opening a PPD the way a Print dialog does for a printer.
#pragma once

#include <cups/ppd.h>

#include <string>

namespace print {

// Opens the PPD at `path` and marks its defaults. Null with the reason in
// `error` when it cannot be read.
ppd_file_t* OpenPPD(const std::string& path, std::string* error);

}  // namespace print
