// Replacing a file whole: readers see the old contents or the new, never a
// torn mixture, and a crash part way leaves the old file in place.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// Writes `contents` to a new file beside `path` (same directory), flushes and
// syncs it, gives it `mode`, and renames it over `path`. A symbolic link at
// `path` is replaced, never followed. False with a message on failure, when
// `path` is left as it was.
bool WriteFileAtomically(const std::string& path, const std::string& contents, mode_t mode,
                         std::string* error);

}  // namespace platform
