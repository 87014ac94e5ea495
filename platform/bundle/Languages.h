// The languages the user reads, chosen from the environment as the desktop
// chooses them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The value of one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The languages whose translations the user wants, best first, from the
// first of LANGUAGE (a colon-separated list), LC_ALL, LC_MESSAGES and LANG
// that is set and not empty. An entry gives its language with its territory
// ("ja_JP"), then its language alone ("ja"); codeset and modifier
// ("ja_JP.UTF-8@x") are dropped. "C" and "POSIX" stand for the default
// language, which ends the list. Empty when the default is wanted.
std::vector<std::string> PreferredLanguages(const EnvironmentLookup& lookup);
// The same from the process's environment.
std::vector<std::string> PreferredLanguages();

}  // namespace platform
