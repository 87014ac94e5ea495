// The job's name in the panel follows the dialog's document for as long as
// the user has neither typed nor locked a name of their own.
#pragma once

#include <string>

namespace platform {
class View;
}

namespace pdedialog {

// Renames the job in the job name field of `view` from `previous`, the
// name it took from the document before, to `next`. A field that shows
// anything else holds the user's name for the job, and a locked field the
// name kept for later jobs: both stay. Answers whether the name changed.
bool FollowDocumentName(platform::View* view, const std::string& previous, const std::string& next);

}  // namespace pdedialog
