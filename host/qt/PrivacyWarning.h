// Telling the user, once for each queue while the dialog runs, that other
// users of the scheduler can read a job's codes, and what the administrator
// can do about it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace pdedialog {

class PrivacyWarning {
 public:
  // Asks the scheduler which of `names`, the secrets job `jobId` carries
  // (print::SecretNames), another user can read and, for the first such job
  // on `queue`, shows them with the administrator's cupsd.conf lines in a
  // message box over `parent`. Answers them as print::ReadableByOthers does:
  // none when the scheduler could not tell.
  std::optional<std::vector<std::string>> Check(QWidget* parent, const std::string& queue,
                                                int jobId, const std::vector<std::string>& names);

 private:
  std::set<std::string> warned_;
};

}  // namespace pdedialog
