/*
 * Builds and runs a private cupsd. Start takes a free port and has MakeTree write both
 * configuration files and a recording backend into the scratch tree. Launch then forks cupsd in
 * the foreground and polls until the port answers. Queues come from lpadmin run against server_,
 * or from PlantQueues, which writes printers.conf before Start; the number of planted queues
 * lengthens Launch's wait. The backend leaves each job's files under out/, where WaitForJob and
 * RecordedJobs read them. AppJob and SendAsApplication send jobs through libcups's destination
 * API.
 */
#include "tests/support/PrivateScheduler.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds on waiting for the scheduler, which a loaded machine may slow; a
// test fails when one is exceeded.
constexpr auto kStartLimit = std::chrono::seconds(30);
// Extra start time for each planted queue: 100 planted queues allow 30 s plus 20 s, 50 s in all.
constexpr auto kStartPerPlantedQueue = std::chrono::milliseconds(200);
constexpr auto kJobLimit = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(20);

// Every "@" becomes the tree's root through Fill.
const char kCupsFilesConf[] =
    "ServerRoot @/etc\n"
    "ServerBin @/bin\n"
    "DataDir /usr/share/cups\n"
    "CacheDir @/cache\n"
    "StateDir @/state\n"
    "RequestRoot @/spool\n"
    "TempDir @/spool/tmp\n"
    "ErrorLog @/log/error_log\n"
    "AccessLog @/log/access_log\n"
    "PageLog @/log/page_log\n"
    // Its default is the system's printcap; an empty value stops cupsd.
    "Printcap @/state/printcap\n"
    "User lp\n"
    "Group lp\n"
    "SystemGroup root\n";

const char kCupsdConf[] =
    "LogLevel debug\n"
    "Listen 127.0.0.1:@\n"
    "Browsing No\n"
    "BrowseLocalProtocols none\n"
    "DefaultAuthType None\n"
    "WebInterface No\n"
    "<Location />\n"
    "  Order allow,deny\n"
    "  Allow from 127.0.0.1\n"
    "</Location>\n";

// The policy around the lines a test gives it.
const char kPolicyStart[] =
    "<Policy default>\n"
    "  SubscriptionPrivateAccess all\n"
    "  SubscriptionPrivateValues none\n";
const char kPolicyEnd[] =
    "  <Limit All>\n"
    "    Order deny,allow\n"
    "  </Limit>\n"
    "</Policy>\n";

// With no arguments a backend names the devices it finds; with five or six
// it prints a job: the document is argv[6] or standard input. The options
// file appears last, whole, so that a reader never sees half a record.
const char kBackend[] =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'network socket \"Unknown\" \"Recording backend\"'; exit 0; fi\n"
    "out=@\n"
    "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out/.job-$1.document\" || exit 1\n"
    "printf '%s' \"$3\" > \"$out/.job-$1.title\" || exit 1\n"
    "printf '%s' \"$4\" > \"$out/.job-$1.copies\" || exit 1\n"
    "printf '%s' \"$5\" > \"$out/.job-$1.options\" || exit 1\n"
    "mv \"$out/.job-$1.document\" \"$out/job-$1.document\"\n"
    "mv \"$out/.job-$1.title\" \"$out/job-$1.title\"\n"
    "mv \"$out/.job-$1.copies\" \"$out/job-$1.copies\"\n"
    "mv \"$out/.job-$1.options\" \"$out/job-$1.options\"\n";

// `text` with every "@" replaced by `value`.
std::string Fill(const std::string& text, const std::string& value) {
  std::string filled;
  for (char c : text)
    filled += c == '@' ? value : std::string(1, c);
  return filled;
}

// The scheduler's private tree; ServerBin links the system's helpers but
// holds a backend directory of its own, so that nothing probes the network.
bool MakeTree(const std::string& root, int port, const SchedulerPolicy& policy,
              std::string* error) {
  namespace fs = std::filesystem;
  std::error_code failed;
  for (const char* sub : {"etc/ppd", "cache", "state", "spool/tmp", "log", "out", "bin/backend"}) {
    fs::create_directories(root + "/" + sub, failed);
  }
  for (const char* helper : {"filter", "cgi-bin", "daemon", "monitor", "notifier", "driver"}) {
    // Filters, drivers and the rest come from the system; only backends come from the tree's own
    // directory.
    fs::create_symlink(std::string("/usr/lib/cups/") + helper, root + "/bin/" + helper, failed);
  }
  // cupsd runs a backend only when it and its directory are the owner's
  // alone to change; mode 0700 runs it as root, which can write the records.
  chmod((root + "/bin/backend").c_str(), 0755);
  // cupsd.conf is the base with the port, then the test's server lines, then the default policy
  // around jobPrivacy. The backend gets the quoted out/ path in place of "@".
  if (failed || !WriteFile(root + "/etc/cups-files.conf", Fill(kCupsFilesConf, root), 0644) ||
      !WriteFile(root + "/etc/cupsd.conf",
                 Fill(kCupsdConf, std::to_string(port)) + policy.server + kPolicyStart +
                     policy.jobPrivacy + kPolicyEnd,
                 0644) ||
      !WriteFile(root + "/bin/backend/socket", Fill(kBackend, ShellQuote(root + "/out")), 0700)) {
    *error = "cannot lay out the scheduler's directory " + root;
    return false;
  }
  return true;
}

// The spool directory's name of job `jobId`'s file of `kind`: 'c' its
// control file, 'd' the start of its documents' names.
std::string SpoolName(char kind, int jobId) {
  // E.g. ('c', 42) gives "c00042", and ('d', 42) gives "d00042".
  char name[32];
  std::snprintf(name, sizeof name, "%c%05d", kind, jobId);
  return name;
}

}  // namespace

PrivateScheduler::~PrivateScheduler() {
  Stop();
}

// The port was free when FreeLoopbackPort looked, and nothing here listens on it.
std::string PrivateScheduler::UnusedServer() {
  return "127.0.0.1:" + std::to_string(FreeLoopbackPort());
}

bool PrivateScheduler::Start(std::string* error, const SchedulerPolicy& policy) {
  const std::string& root = dir_.Path();
  int port = FreeLoopbackPort();
  if (port < 0) {
    *error = "no free loopback port";
    return false;
  }
  if (!MakeTree(root, port, policy, error)) return false;
  return Launch(port, error);
}

bool PrivateScheduler::Restart(std::string* error) {
  Stop();
  return Launch(std::stoi(server_.substr(server_.rfind(':') + 1)), error);
}

bool PrivateScheduler::Launch(int port, std::string* error) {
  const std::string& root = dir_.Path();
  std::string conf = root + "/etc/cupsd.conf";
  std::string files = root + "/etc/cups-files.conf";
  std::string output = root + "/log/cupsd.out";
  pid_ = fork();
  if (pid_ < 0) {
    *error = "cannot fork";
    return false;
  }
  if (pid_ == 0) {
    // The scheduler must not outlive a test that dies without cleaning up.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (FILE* log = std::fopen(output.c_str(), "w")) {
      dup2(fileno(log), STDOUT_FILENO);
      dup2(fileno(log), STDERR_FILENO);
    }
    // -f keeps cupsd in the foreground, so pid_ is cupsd itself and StopProcess can stop it. -c
    // and -s point it at the tree's files.
    const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    // Searches PATH first, then the fixed path, for a PATH without sbin. The error lines run only
    // when both execs fail, and _exit leaves the parent's stdio buffers alone.
    execvp("cupsd", const_cast<char**>(argv));
    execv("/usr/sbin/cupsd", const_cast<char**>(argv));
    std::perror("cannot run cupsd (from Debian's cups-daemon package)");
    _exit(127);
  }
  server_ = "127.0.0.1:" + std::to_string(port);
  auto limit = kStartLimit + kStartPerPlantedQueue * planted_;
  for (auto end = Clock::now() + limit; Clock::now() < end;) {
    if (LoopbackPortAnswers(port)) return true;
    int raw = 0;
    // WNOHANG checks without blocking. A cupsd that has exited is reaped here and pid_ set to -1,
    // so Stop does not signal it.
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      pid_ = -1;
      *error = "cupsd stopped at once: " + ReadTextFile(output) + ErrorLog();
      return false;
    }
    std::this_thread::sleep_for(kPoll);
  }
  // Stops a cupsd that runs but never answers, so it does not linger.
  Stop();
  *error = "cupsd does not answer on " + server_ + ": " + ReadTextFile(output) + ErrorLog();
  return false;
}

void PrivateScheduler::Stop() {
  StopProcess(&pid_);
}

std::string PrivateScheduler::Admin(const std::string& program, const std::string& arguments,
                                    int* status) const {
  // The administration programs live in sbin, which a user's PATH may lack.
  return RunCommand(
      "PATH=\"$PATH:/usr/sbin:/sbin\" " + program + " -h " + server_ + " " + arguments + " 2>&1",
      status);
}

bool PrivateScheduler::PlantQueues(const std::vector<std::string>& names, const std::string& ppd,
                                   std::string* error) const {
  namespace fs = std::filesystem;
  const std::string etc = dir_.Path() + "/etc";
  std::error_code failed;
  fs::create_directories(etc + "/ppd", failed);
  std::string conf;
  // The first queue becomes the default. The loop stops at the first failed copy.
  for (size_t i = 0; i < names.size() && !failed; ++i) {
    conf += (i == 0 ? "<DefaultPrinter " : "<Printer ") + names[i] + ">\n" + "DeviceURI " +
            kDeviceURI + "\nState Idle\nAccepting Yes\n</Printer>\n";
    fs::copy_file(ppd, etc + "/ppd/" + names[i] + ".ppd", fs::copy_options::overwrite_existing,
                  failed);
  }
  if (failed || !WriteFile(etc + "/printers.conf", conf, 0600)) {
    *error = "cannot write the queues into " + etc;
    return false;
  }
  // mutable so that this const method can record the count that Launch's wait bound uses.
  planted_ = names.size();
  return true;
}

bool PrivateScheduler::AddQueue(const std::string& name, const std::string& ppd, std::string* error,
                                const std::string& deviceURI) const {
  int status = 0;
  std::string output =
      Admin("lpadmin",
            "-p " + ShellQuote(name) + " -E -v " + ShellQuote(deviceURI) + " -P " + ShellQuote(ppd),
            &status);
  if (status == 0) return true;
  *error = "lpadmin: " + output;
  return false;
}

bool PrivateScheduler::HoldEveryJob(const std::string& name, std::string* error) const {
  int status = 0;
  std::string output =
      Admin("lpadmin", "-p " + ShellQuote(name) + " -o job-hold-until-default=indefinite", &status);
  if (status == 0) return true;
  *error = "lpadmin: " + output;
  return false;
}

bool PrivateScheduler::AddEverywhereQueue(const std::string& name, const std::string& printerURI,
                                          std::string* error) const {
  // CUPS's ipp backend, beside the recording one: a copy of mode 0700,
  // which runs as root, as user lp cannot reach into the scratch directory.
  std::error_code failed;
  // skip_existing keeps an earlier copy for a second queue; the mode is applied again every time.
  std::filesystem::copy_file("/usr/lib/cups/backend/ipp", dir_.File("bin/backend/ipp"),
                             std::filesystem::copy_options::skip_existing, failed);
  if (failed || chmod(dir_.File("bin/backend/ipp").c_str(), 0700) != 0) {
    *error = "cannot copy CUPS's ipp backend (from Debian's cups-daemon package)";
    return false;
  }
  int status = 0;
  std::string output = Admin(
      "lpadmin", "-p " + ShellQuote(name) + " -E -v " + ShellQuote(printerURI) + " -m everywhere",
      &status);
  if (status != 0) {
    *error = "lpadmin: " + output;
    return false;
  }
  // The scheduler makes the PPD from the printer's answer after lpadmin
  // returns.
  const std::string ready = "Printer \"" + name + "\" is now available";
  const std::string broken = name + ": PPD creation failed";
  // Polls the error log: the "available" line ends the wait with true, and the failure line ends
  // it early with false.
  for (auto end = Clock::now() + kJobLimit; Clock::now() < end;
       std::this_thread::sleep_for(kPoll)) {
    std::string log = ErrorLog();
    if (log.find(ready) != std::string::npos) return true;
    if (log.find(broken) != std::string::npos) break;
  }
  *error = "the queue " + name + " did not become available: " + ErrorLog();
  return false;
}

std::optional<RecordedJob> PrivateScheduler::WaitForJob(int jobId) const {
  std::string base = dir_.File("out/job-" + std::to_string(jobId));
  for (auto end = Clock::now() + kJobLimit; Clock::now() < end;
       std::this_thread::sleep_for(kPoll)) {
    // The backend moves .options into place last, so when it exists the other three files are
    // complete.
    if (!std::filesystem::exists(base + ".options")) continue;
    RecordedJob job;
    cups_option_t* options = nullptr;
    // Splits the backend's argv[5], e.g. "media=a4 sides=one-sided", into name and value pairs.
    int count = cupsParseOptions(ReadTextFile(base + ".options").c_str(), 0, &options);
    for (int i = 0; i < count; ++i)
      job.options[options[i].name] = options[i].value;
    cupsFreeOptions(count, options);
    job.document = ReadTextFile(base + ".document");
    job.copies = ReadTextFile(base + ".copies");
    job.title = ReadTextFile(base + ".title");
    return job;
  }
  return std::nullopt;
}

int PrivateScheduler::RecordedJobs() const {
  int count = 0;
  std::error_code failed;
  // The error_code form gives no entries for a missing directory instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.File("out"), failed)) {
    const std::string name = entry.path().filename().string();
    // Counts only the final "job-N.options" files. The backend's temporary ".job-N.options" files
    // start with a dot and do not match.
    if (name.rfind("job-", 0) == 0 && entry.path().extension() == ".options") ++count;
  }
  return count;
}

std::string PrivateScheduler::ErrorLog() const {
  return ReadTextFile(dir_.File("log/error_log"));
}

std::string PrivateScheduler::ControlFile(int jobId) const {
  return dir_.File("spool/" + SpoolName('c', jobId));
}

std::vector<std::string> PrivateScheduler::SpoolFiles(int jobId) const {
  std::vector<std::string> files;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.File("spool"), failed)) {
    const std::string name = entry.path().filename().string();
    // The "-" keeps job 10000 ("d10000-") from matching job 100000's documents, whose names start
    // with "d100000".
    if (name == SpoolName('c', jobId) || name.rfind(SpoolName('d', jobId) + "-", 0) == 0)
      files.push_back(entry.path().string());
  }
  return files;
}

AppJob::AppJob(const PrivateScheduler& scheduler, const std::string& user, const std::string& queue,
               const std::vector<std::pair<std::string, std::string>>& options)
    : client_(scheduler.Server(), user) {
  // client_, the first member, has already pointed cupsServer() at the scheduler. The timeout is
  // kJobLimit in milliseconds, 30000.
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       static_cast<int>(std::chrono::milliseconds(kJobLimit).count()), nullptr);
  dest_ = cupsGetNamedDest(http_, queue.c_str(), nullptr);
  // For an unknown queue id_ stays 0, and Finish then returns false.
  if (!dest_) return;
  info_ = cupsCopyDestInfo(http_, dest_);
  cups_option_t* list = nullptr;
  int count = 0;
  for (const auto& [name, value] : options)
    count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
  // Creates the job without a document; Finish sends the document later on the same connection.
  cupsCreateDestJob(http_, dest_, info_, &id_, "report.odt", count, list);
  cupsFreeOptions(count, list);
}

AppJob::~AppJob() {
  cupsFreeDestInfo(info_);
  if (dest_) cupsFreeDests(1, dest_);
  httpClose(http_);
}

bool AppJob::Finish() {
  const char text[] = "a page\n";
  // The final argument marks this document as the last one. `sizeof text - 1` leaves out the
  // terminating NUL.
  return id_ > 0 &&
         cupsStartDestDocument(http_, dest_, info_, id_, "report.odt", CUPS_FORMAT_TEXT, 0, nullptr,
                               1) == HTTP_STATUS_CONTINUE &&
         cupsWriteRequestData(http_, text, sizeof text - 1) == HTTP_STATUS_CONTINUE &&
         cupsFinishDestDocument(http_, dest_, info_) == IPP_STATUS_OK;
}

int SendAsApplication(const std::string& queue, const std::string& title,
                      const std::string& document, const char* format) {
  // CUPS_HTTP_DEFAULT uses libcups's own connection to the server it is configured for.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (!dest) return 0;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  int jobId = 0;
  // The && chain stops at the first step that fails.
  bool sent = cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &jobId, title.c_str(), 0, nullptr) ==
                  IPP_STATUS_OK &&
              cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, jobId, title.c_str(), format, 0,
                                    nullptr, 1) == HTTP_STATUS_CONTINUE &&
              cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.data(), document.size()) ==
                  HTTP_STATUS_CONTINUE &&
              cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) == IPP_STATUS_OK;
  cupsFreeDestInfo(info);
  cupsFreeDests(1, dest);
  // jobId may already be set when a later step fails; only a job taken in full returns it.
  return sent ? jobId : 0;
}

}  // namespace testsupport
