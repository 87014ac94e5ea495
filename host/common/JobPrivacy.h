// Whether a job's secret keys stay with their owner at the scheduler: what
// another user would read of the job, and the settings that keep it from them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The title of the README section and manual page part that tells an
// administrator how to keep the keys private.
inline constexpr char kJobPrivacySection[] = "Print servers: keeping codes private";

// Where the package installs the README that holds that section.
inline constexpr char kInstalledReadme[] = "/usr/share/doc/orvane-kv900-job-handling/README.md";

// What a print server that shows a job's keys to others means for the
// job's owner, and what they can do about it.
inline constexpr char kCodesReadableByOthers[] =
    "Other users of this print server can read the pass code and password of this job.";
inline constexpr char kAskTheAdministrator[] =
    "Ask the administrator of the print server to keep them private.";

// How long the check may take before it gives up without an answer.
inline constexpr std::chrono::milliseconds kJobPrivacyLimit{1000};

// The secret keys of job `jobId` that the scheduler libcups is configured
// for shows to a user who is neither the job's owner nor an administrator
// and gives no credentials; empty when it shows none or refuses to answer
// such a user. Asks over the configured server: its network address, or
// its local socket when it is configured with no other.
// None when it cannot tell within `limit`: no scheduler, or no answer.
std::optional<std::vector<std::string>> KeysReadableByOthers(
    int jobId, std::chrono::milliseconds limit = kJobPrivacyLimit);

// The names of `keys` without their common prefix, in a comma-separated
// list.
std::string KeyNames(const std::vector<std::string>& keys);

// The warning that `keys` of a job on `queue` are open to other users, with
// where to read how to close them.
std::string ReadableByOthersWarning(const std::string& queue, const std::vector<std::string>& keys);

// Where to read how the administrator keeps the keys private.
std::string JobPrivacyReference();

// The lines of a cupsd.conf <Policy> that keep the secret keys, the job's
// owner and its name from everyone but the owner and the administrators.
std::string JobPrivacyPolicyLines();

// The cupsd.conf line that keeps no job's attributes once it has printed.
inline constexpr char kJobHistoryLine[] = "PreserveJobHistory No";

}  // namespace host
