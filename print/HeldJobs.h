// The jobs of this user that wait at the scheduler, why each waits, and what
// its owner can do to one: give it its handling, release it, cancel it.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "print/CupsQueue.h"
#include "print/JobHold.h"
#include "print/QueueJob.h"

namespace print {

enum class HeldReason {
  // Held by the default of a queue set up for Job Handling: the job came
  // without its handling and waits for its owner to give it.
  kJobHandling,
  // Its owner (or a host, for them) asked the scheduler to hold it.
  kHeldByOwner,
  // The scheduler waits for credentials before it sends the job on.
  kAuthentication,
  // Any other reason the scheduler gives.
  kOther,
};

struct HeldJob {
  int id = 0;
  std::string queue;
  std::string title;  // the job's name as the scheduler shows it (document name)
  std::string owner;  // job-originating-user-name
  time_t since = 0;   // since when it waits
  HeldReason reason = HeldReason::kOther;
  std::string reasonText;  // the scheduler's own words: job-state-reasons, job-hold-until
};

// Why a job waits, in the words a user reads: "waiting for Job Handling",
// "held on the print server by its owner", "held for authentication", or the
// scheduler's own words for any other reason.
std::string DescribeHeldReason(const HeldJob& job);

// The held jobs of the user libcups speaks as (cupsUser()), on every queue of
// the configured scheduler, oldest first. None with the reason in `error`
// when the scheduler cannot be asked.
std::optional<std::vector<HeldJob>> ListHeldJobs(CupsError* error);

// The job `jobId` of this user while it is still held; none with
// error->failure == kNone when it has moved on (released, cancelled,
// printing, purged); none with an error when the scheduler cannot be asked.
std::optional<HeldJob> FindHeldJob(int jobId, CupsError* error);

// Whether `queue` is set up for Job Handling: its `job-hold-until-default`
// is "indefinite", so that every job that arrives without a hold of its own
// waits for its owner. False with the reason in `error` when the queue
// cannot be asked.
bool IsJobHandlingQueue(const std::string& queue, CupsError* error);

// Gives the held job `jobId` what a submit of the same settings gives its
// queue (`job`, from AskJobForQueue: the kv900's keys byte for byte, or the
// standard attributes, `job-password` among them), then releases it; a job
// that HoldAtScheduler holds stays held, as held by its owner. The release
// is asked for only once the scheduler has taken every attribute. False with
// the reason when the job is no longer held or the scheduler refuses (not
// the owner, already printing, gone, an attribute it does not take); the
// job then stays held.
bool ApplyToHeldJob(int jobId, const QueueJob& job, CupsError* error);

// Sends the held job `jobId` on as it stands. False with the reason when the
// scheduler refuses.
bool ReleaseHeldJob(int jobId, CupsError* error);

// Cancels the held job `jobId`. False with the reason when the scheduler
// refuses.
bool CancelHeldJob(int jobId, CupsError* error);

}  // namespace print
