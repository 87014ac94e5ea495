// The user's held jobs as a scripted host prints them: JSON, each name safe
// to print whatever it holds.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "print/HeldJobs.h"

namespace host {

// The longest job name, in characters, that the list prints; a longer one is
// cut, and ends in "…".
inline constexpr size_t kLongestListedName = 256;

// `text` as a list prints it: malformed UTF-8 read as U+FFFD, and cut to
// `longest` characters. Control characters stay; JSON escapes them.
std::string ListedText(const std::string& text, size_t longest = kLongestListedName);

// [{"id", "queue", "name", "owner", "since" (ISO 8601, UTC), "why",
// "scheduler-reason"}, ...], oldest first.
nlohmann::ordered_json HeldJobsJson(const std::vector<print::HeldJob>& jobs);

}  // namespace host
