// Which print servers have shown a job's codes to other users: a hint kept
// in the user's own state, per server, so that the next job with a code is
// stopped before it is sent there. The check after each job has the last
// word: only a definite answer changes the hint.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "print/QueueJob.h"

namespace host {

// The print server libcups is configured for, as the hint names it: its
// address and port, or its local socket.
std::string CurrentPrintServer();

// The file that holds the hint: orvane-kv900/servers-showing-codes under
// $XDG_STATE_HOME, or under ~/.local/state.
std::string ExposedServersFile();

class ExposedServers {
 public:
  explicit ExposedServers(std::string path = ExposedServersFile()) : path_(std::move(path)) {}

  // Whether an earlier job to `server` was readable by other users, and no
  // later one has been found private.
  bool Exposes(const std::string& server) const;

  // Notes what the check of a job on `server` found: keys that others can
  // read mark the server, none clears it, and no answer leaves the hint as
  // it was. False, with the reason in `error`, when the hint could not be
  // kept.
  bool Note(const std::string& server, const std::optional<std::vector<std::string>>& readable,
            std::string* error = nullptr);

  // Whether to stop `job` before it goes to `server`: it carries a code and
  // the server is known to show codes.
  bool AsksBefore(const std::string& server, const print::QueueJob& job) const {
    return job.carriesCodes && Exposes(server);
  }

  // Notes the check of `job` on `server`, as Note does, where the job sent
  // keys that the server could show.
  bool NoteJob(const std::string& server, const print::QueueJob& job,
               const std::optional<std::vector<std::string>>& readable,
               std::string* error = nullptr) {
    return !SendsSecretKeys(job) || Note(server, readable, error);
  }

 private:
  std::vector<std::string> Read() const;

  std::string path_;
};

}  // namespace host
