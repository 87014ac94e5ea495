// A name that comes from outside (a job's, a document's, a queue's) as a
// label shows it: control characters made visible, and a long one cut.
#pragma once

#include <QString>

#include <string>

namespace pdedialog {

// The characters of a name a label shows at most; a longer one ends in "…".
inline constexpr int kLongestShownName = 80;

// `name`, read as UTF-8, with each control character (a line break, an
// escape) replaced by U+FFFD and cut after kLongestShownName characters,
// never inside a surrogate pair.
QString ShownName(const std::string& name);

}  // namespace pdedialog
