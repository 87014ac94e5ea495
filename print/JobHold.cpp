/*
 * Moves job-hold-until after every other option, defaulting to no-hold when absent.
 */
#include "print/JobHold.h"

namespace print {

JobOptions WithHoldLast(const JobOptions& options) {
  JobOptions ordered;
  std::string hold = kHoldNone;
  for (const auto& [name, value] : options) {
    if (name == kJobHoldUntil) {
      // Of repeated holds, the last one wins.
      hold = value;
    } else {
      ordered.emplace_back(name, value);
    }
  }
  ordered.emplace_back(kJobHoldUntil, hold);
  return ordered;
}

}  // namespace print
