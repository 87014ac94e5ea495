// A CUPS scheduler of the test's own: cupsd from the system's packages on a
// free loopback port, with its configuration, spool, state, cache and logs
// in a scratch directory, and one backend, which records each job's options
// and document instead of printing them.
#pragma once

#include <cups/cups.h>
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace testsupport {

// Points libcups at `server`, and names its user, for the life of the object.
class ScopedClient {
 public:
  ScopedClient(const std::string& server, const std::string& user)
      : server_(cupsServer()), user_(cupsUser()) {
    cupsSetServer(server.c_str());
    cupsSetUser(user.c_str());
  }
  ~ScopedClient() {
    cupsSetServer(server_.c_str());
    cupsSetUser(user_.c_str());
  }
  ScopedClient(const ScopedClient&) = delete;
  ScopedClient& operator=(const ScopedClient&) = delete;

 private:
  std::string server_, user_;
};

// What the recording backend kept of one job.
struct RecordedJob {
  std::map<std::string, std::string> options;  // argv[5] as cupsParseOptions reads it
  std::string document;
  std::string copies;  // argv[4]: the scheduler takes "copies" out of the options
  std::string title;   // argv[3]: the job's name at the scheduler
};

// What a scheduler is told beyond what every test's scheduler is.
struct SchedulerPolicy {
  // Lines of the default policy that say who sees which job attributes; by
  // default everyone sees every attribute.
  std::string jobPrivacy = "JobPrivateAccess all\nJobPrivateValues none\n";
  // Lines of cupsd.conf outside any policy.
  std::string server;
};

// Sends `document` (its bytes) to `queue` of the scheduler libcups is
// configured for, as an application's print dialog does: libcups's
// cupsCreateDestJob, the job's name and nothing of its handling. Answers the
// job's id; 0 when the scheduler did not take the whole job. An application
// says what it sends: left to `format` CUPS_FORMAT_AUTO, the scheduler types
// the document by the job's name, which the MIME types that cups-filters
// adds may make one no filter prints ("report.odt").
int SendAsApplication(const std::string& queue, const std::string& title,
                      const std::string& document, const char* format = CUPS_FORMAT_AUTO);

class PrivateScheduler {
 public:
  // The device URI of the queues that AddQueue makes. The backend takes the
  // scheme "socket" so that the queue has a device address, as a network
  // printer's queue does; it never connects anywhere.
  static constexpr char kDeviceURI[] = "socket://localhost:9100";

  PrivateScheduler() = default;
  PrivateScheduler(const PrivateScheduler&) = delete;
  PrivateScheduler& operator=(const PrivateScheduler&) = delete;
  // Stops the scheduler by its process id.
  ~PrivateScheduler();

  // Starts cupsd and waits, bounded, until it answers. False with the reason,
  // and its error log, when it cannot start.
  bool Start(std::string* error, const SchedulerPolicy& policy = SchedulerPolicy());

  // Stops the scheduler, as a machine's shutdown would, keeping its tree:
  // its queues, jobs and subscriptions.
  void Stop();
  // Starts the stopped scheduler again on the same port, and waits, bounded,
  // until it answers.
  bool Restart(std::string* error);

  // The server as CUPS_SERVER takes it: "127.0.0.1:PORT".
  const std::string& Server() const { return server_; }
  // A server on a loopback port where nothing listens.
  static std::string UnusedServer();

  // Runs a CUPS command-line program (lpadmin, cupsreject, lpstat...) with
  // `arguments` against this scheduler; answers its standard output and
  // error together.
  std::string Admin(const std::string& program, const std::string& arguments, int* status) const;

  // Adds an enabled queue `name` with the PPD at `ppd`, printing through the
  // recording backend at `deviceURI`, whose scheme must be "socket". False
  // with the reason when lpadmin fails.
  bool AddQueue(const std::string& name, const std::string& ppd, std::string* error,
                const std::string& deviceURI = kDeviceURI) const;

  // Adds an enabled driverless queue `name` for the IPP printer at
  // `printerURI`, its PPD made by the scheduler from the printer's answer
  // (lpadmin -m everywhere), and waits, bounded, until the queue is ready.
  // Make one such queue at a time. False with the reason when it fails.
  bool AddEverywhereQueue(const std::string& name, const std::string& printerURI,
                          std::string* error) const;

  // Sets the queue `name` up to hold every job that comes without a hold of
  // its own (job-hold-until-default=indefinite). False with the reason when
  // lpadmin fails.
  bool HoldEveryJob(const std::string& name, std::string* error) const;

  // Writes enabled queues `names` into the configuration before Start, with
  // the PPD at `ppd` and the device URI kDeviceURI, the first the default:
  // many queues at once, where one lpadmin run for each would take minutes.
  // False with the reason when the files cannot be written.
  bool PlantQueues(const std::vector<std::string>& names, const std::string& ppd,
                   std::string* error) const;

  // What the backend recorded of job `jobId`, waiting for it a bounded time;
  // nothing when no record came.
  std::optional<RecordedJob> WaitForJob(int jobId) const;
  // The number of jobs the backend has recorded so far.
  int RecordedJobs() const;

  std::string ErrorLog() const;
  // Where the scheduler keeps job `jobId`'s attributes while it keeps the
  // job: its control file in the spool directory.
  std::string ControlFile(int jobId) const;
  // The files the spool directory holds of job `jobId`: its control file
  // and its documents, as far as the scheduler keeps them.
  std::vector<std::string> SpoolFiles(int jobId) const;
  // The scheduler's process, while it runs.
  pid_t Pid() const { return pid_; }

  // Where the scheduler keeps the PPD of `queue`, which it hands to whoever
  // asks for it as the file stands.
  std::string QueuePPDPath(const std::string& queue) const {
    return dir_.Path() + "/etc/ppd/" + queue + ".ppd";
  }

 private:
  // Runs cupsd on the tree made, and waits until it answers on `port`.
  bool Launch(int port, std::string* error);

  TempDir dir_;
  std::string server_;
  pid_t pid_ = -1;
  // Queues written by PlantQueues: cupsd reads each one's PPD as it starts.
  mutable size_t planted_ = 0;
};

// A job sent to `queue` of `scheduler` as an application sends it, by
// libcups as `user`, with `options` and nothing of the panel: created
// first, its document sent by Finish.
class AppJob {
 public:
  AppJob(const PrivateScheduler& scheduler, const std::string& user, const std::string& queue,
         const std::vector<std::pair<std::string, std::string>>& options = {});
  ~AppJob();
  AppJob(const AppJob&) = delete;
  AppJob& operator=(const AppJob&) = delete;

  // The job's id; 0 when the scheduler did not create it.
  int id() const { return id_; }

  // Sends a one-page text document, the last; false when the scheduler did
  // not take it.
  bool Finish();

 private:
  ScopedClient client_;
  http_t* http_ = nullptr;
  cups_dest_t* dest_ = nullptr;
  cups_dinfo_t* info_ = nullptr;
  int id_ = 0;
};

}  // namespace testsupport
