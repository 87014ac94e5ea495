// A job's hold at the scheduler: the keywords of `job-hold-until`, the mark
// of a job its owner chose to hold there, and the options that say so.
#pragma once

#include "print/CupsQueue.h"

namespace print {

inline constexpr char kJobHoldUntil[] = "job-hold-until";
// Held until its owner releases it; also the default of a queue set up for
// Job Handling, which holds every job that arrives without its handling.
inline constexpr char kHoldIndefinite[] = "indefinite";
// Not held: the default hold of a queue does not catch the job.
inline constexpr char kHoldNone[] = "no-hold";

// The job attribute that marks a job its owner chose to hold at the
// scheduler, having given it its handling: a hold by the queue's default
// and one by the owner both read "indefinite", and only the first waits
// for Job Handling.
inline constexpr char kHeldByOwnerMark[] = "orvane-held-by-owner";

// `options` with the job's hold as their last option: the hold they carry,
// or else kHoldNone. A job from a host already carries its handling, and a
// hold that comes last is only decided once every other option is taken.
JobOptions WithHoldLast(const JobOptions& options);

}  // namespace print
