// Whether the dialog's document can be printed, told when the dialog opens
// rather than only at Print.
#pragma once

#include <string>

namespace pdedialog {

// Whether the file at `path` can be read as a document, as Print reads it:
// opened and its first bytes read. Where it cannot, `why` says so, with
// the system's reason.
bool CanReadDocument(const std::string& path, std::string* why);

}  // namespace pdedialog
