// Replacing a file whole: readers see the old contents or the new, never a
// torn mixture, and a crash part way leaves the old file in place.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// What a replacement has to survive. A crash of the program never leaves a
// torn file either way. kDurable: after a crash of the system (a power loss)
// the file holds the old contents or the new, as the call had returned or
// not. kCache, for a file that is made again on demand: after a crash of
// the system it may hold the old contents, the new, or a damaged remnant,
// and the call does not wait for the disk.
enum class Durability { kDurable, kCache };

// Writes `contents` to a new file beside `path` (same directory), gives it
// `mode`, and renames it over `path`; for a durable replacement the file and
// then the directory are synced. A symbolic link at `path` is replaced,
// never followed. False with a message on failure, when `path` is left as it
// was.
bool WriteFileAtomically(const std::string& path, const std::string& contents, mode_t mode,
                         std::string* error, Durability durability = Durability::kDurable);

}  // namespace platform
