// Whether a job's secrets stay with their owner at the scheduler: what
// another user would read of the job, and the settings that keep it from them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "print/CupsQueue.h"

namespace print {

// The title of the README section and manual page part that tells an
// administrator how to keep the keys private.
inline constexpr char kJobPrivacySection[] = "Print servers: keeping codes private";

// How long the check may take before it gives up without an answer.
inline constexpr std::chrono::milliseconds kJobPrivacyLimit{1000};

// The names of `options` that carry one of the panel's secrets and that a
// scheduler can show in the job's attributes, in the order of the policy
// lines: the kv900's secret keys, then the standard attributes of
// kShownSecretAttributes (not the pass code's job-password: CUPS shows it to
// no one). What the check below looks for in a job.
std::vector<std::string> SecretNames(const JobOptions& options);

// Which of `names` of job `jobId` the scheduler libcups is configured for
// shows to a user who is neither the job's owner nor an administrator and
// gives no credentials. Asks over the configured server: its network
// address, or its local socket when it is configured with no other.
//  - The names it answered with, in the order of `names`; empty when it
//    answered with the job and none of them.
//  - Empty, too, when nobody but the owner and the administrators can read
//    the job: the scheduler refuses it to that user as another user (HTTP
//    403, IPP client-error-forbidden or client-error-not-authorized), or the
//    job is gone (IPP client-error-not-found); and, without asking, when
//    `names` is empty.
//  - None when it cannot tell within `limit`: no scheduler, no answer, a
//    demand for credentials (HTTP 401, IPP client-error-not-authenticated:
//    another user who gives them may be shown the job), or any other error.
// Never empty when it could not tell.
std::optional<std::vector<std::string>> ReadableByOthers(
    int jobId, const std::vector<std::string>& names,
    std::chrono::milliseconds limit = kJobPrivacyLimit);

// The warning that `names` of a job on `queue` are open to other users,
// with where to read how to close them.
std::string ReadableByOthersWarning(const std::string& queue,
                                    const std::vector<std::string>& names);

// The note that the check could not tell whether other users can read the
// secrets of a job on `queue`.
std::string ReadabilityUnknownNote(const std::string& queue);

// The lines of a cupsd.conf <Policy> that keep the secret keys, the shown
// secret attributes, the job's owner and its name from everyone but the
// owner and the administrators.
std::string JobPrivacyPolicyLines();

// The cupsd.conf line that keeps no job's attributes once it has printed.
inline constexpr char kJobHistoryLine[] = "PreserveJobHistory No";

}  // namespace print
