// Telling the user that other users of the print server can read a job's
// secrets, what they can do about it, and asking before the next job with a
// code goes to a print server known to show them.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/common/ExposedServers.h"
#include "print/QueueJob.h"

class QWidget;

namespace pdedialog {

class PrivacyWarning {
 public:
  // Before `job` is sent: where it carries a code and its print server has
  // shown the codes of an earlier job to other users, asks over `parent`
  // whether to print anyway. True to send the job.
  bool MaySend(QWidget* parent, const print::QueueJob& job);

  // After job `jobId` of `job` went to `queue`: asks the scheduler which of
  // the secrets the job carries (print::SecretNames) another user can read,
  // keeps the answer for the print server and, the first time the server
  // shows them, tells the user what that means, with the administrator's
  // cupsd.conf lines behind Show Details. Answers them as
  // print::ReadableByOthers does: none when the scheduler could not tell.
  std::optional<std::vector<std::string>> Check(QWidget* parent, const std::string& queue,
                                                const print::QueueJob& job, int jobId);

 private:
  host::ExposedServers exposed_;
  // The print servers told of while the dialog runs, in case their hint
  // cannot be kept.
  std::set<std::string> told_;
};

}  // namespace pdedialog
