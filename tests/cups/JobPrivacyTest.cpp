// Who reads a job's codes at the scheduler: another user, the job's owner, an
// administrator and the driver, with the cupsd.conf lines the README gives
// and without them; and what the hosts tell the user about it.
#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "print/CupsQueue.h"
#include "print/JobAttributes.h"
#include "print/JobPrivacy.h"
#include "settings/JobRecord.h"
#include "settings/KeyTable.h"
#include "tests/support/IppEvePrinter.h"
#include "tests/support/OnePrinterServer.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::ShellQuote;

const std::string kPPD = std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd";

// The policy lines of cupsd.conf as Debian ships it: the job's owner and
// name are hidden from other users, its options are not.
const char kDebianDefault[] = "JobPrivateAccess default\nJobPrivateValues default\n";

// The ```conf blocks of the README's section `title`, in order.
std::vector<std::string> ReadmeConfBlocks(const std::string& title) {
  std::istringstream readme(
      testsupport::ReadTextFile(std::string(ORVANE_TEST_SOURCE_DIR) + "/README.md"));
  std::vector<std::string> blocks;
  bool inSection = false;
  std::string line;
  while (std::getline(readme, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## " + title;
    if (!inSection || line != "```conf") continue;
    std::string block;
    while (std::getline(readme, line) && line != "```")
      block += line + "\n";
    blocks.push_back(block);
  }
  return blocks;
}

// The README's lines: the policy's, then the server's.
testsupport::SchedulerPolicy ReadmePolicy() {
  std::vector<std::string> blocks = ReadmeConfBlocks(print::kJobPrivacySection);
  testsupport::SchedulerPolicy policy;
  policy.jobPrivacy = blocks.size() > 0 ? blocks[0] : std::string();
  policy.server = blocks.size() > 1 ? blocks[1] : std::string();
  return policy;
}

// `policy` with the scheduler writing its control files as soon as a job
// changes, not up to half a minute later: what it keeps is the same.
testsupport::SchedulerPolicy Promptly(testsupport::SchedulerPolicy policy) {
  policy.server += "DirtyCleanInterval 0\n";
  return policy;
}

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

// A job's attributes as the scheduler answers the user `user`, who gives no
// credentials; none when it does not answer with the job.
std::optional<std::map<std::string, std::string>> JobAttributes(int jobId,
                                                                const std::string& user) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               user.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
  if (!response) return std::nullopt;
  std::optional<std::map<std::string, std::string>> attributes;
  if (ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    attributes.emplace();
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
      char value[4096];
      if (!ippGetName(a)) continue;
      ippAttributeString(a, value, sizeof value);
      (*attributes)[ippGetName(a)] = value;
    }
  }
  ippDelete(response);
  return attributes;
}

// The print settings of a job with every credential the panel writes.
platform::PrintSettings CredentialSettings() {
  JobRecord record;
  record.retention = true;
  record.holdMode = 1;
  record.passCode = "1234";
  record.loginAuthentication = true;
  record.loginName = "ann";
  record.password = "s3cret";
  record.accountNumber = "77";
  record.userName = "Ann Example";
  record.jobName = "Q4 Report";
  record.filing = kCustomFolderFiling;
  record.folderName = "Reports";
  record.folderPassCode = "99";
  platform::PrintSettings settings;
  WriteJobKeys(record, JobContext{platform::kCFStringEncodingMacRoman, 1797033903.0, 0}, &settings);
  return settings;
}

// The secret keys among `keys`, in the secret keys' order.
template <class Keys>
std::vector<std::string> SecretKeysIn(const Keys& keys) {
  std::vector<std::string> found;
  for (const std::string& key : SecretKeys())
    if (keys.count(key)) found.push_back(key);
  return found;
}

// The kv900's driver takes every print setting as a job option.
print::JobOptions OptionsOf(const platform::PrintSettings& settings) {
  return print::JobOptions(settings.GetValues().begin(), settings.GetValues().end());
}

// Waits, bounded, until the scheduler has finished with the job.
bool WaitUntilFinished(const testsupport::PrivateScheduler& scheduler, int jobId) {
  for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;) {
    std::string active = scheduler.Admin("lpstat", "-o", nullptr);
    if (active.find("-" + std::to_string(jobId) + " ") == std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Waits, bounded, until job `jobId`'s control file holds `text`: the
// scheduler writes it a moment after the job changes.
bool WaitForControlFileWith(const testsupport::PrivateScheduler& scheduler, int jobId,
                            const std::string& text) {
  for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    if (testsupport::ReadTextFile(scheduler.ControlFile(jobId)).find(text) != std::string::npos)
      return true;
  }
  return false;
}

// Starts `scheduler` with `policy` and the queue kv900 stopped, so that a
// job stays at the scheduler while it is read. False with the reason when
// it cannot.
bool StartWithStoppedQueue(testsupport::PrivateScheduler* scheduler,
                           const testsupport::SchedulerPolicy& policy, std::string* error) {
  if (!scheduler->Start(error, policy) || !scheduler->AddQueue("kv900", kPPD, error)) return false;
  int status = 0;
  std::string said = scheduler->Admin("cupsdisable", "kv900", &status);
  if (status != 0) *error = "cupsdisable: " + said;
  return status == 0;
}

// Submits `document` with `settings` to kv900 as the user ann; the job's
// identifier, or 0 with the reason in `error`.
int SubmitAsOwner(const testsupport::PrivateScheduler& scheduler, const std::string& document,
                  const platform::PrintSettings& settings, std::string* error) {
  ScopedClient owner(scheduler.Server(), "ann");
  print::CupsError failure;
  int jobId = print::SubmitCupsJob("kv900", document, "Q4 Report", OptionsOf(settings), &failure);
  *error = failure.message;
  return jobId;
}

TEST(JobPrivacy, TheDocumentsGiveTheLinesTheDialogGivesTheAdministrator) {
  std::vector<std::string> blocks = ReadmeConfBlocks(print::kJobPrivacySection);
  ASSERT_EQ(blocks.size(), 2u) << "the README's section \"" << print::kJobPrivacySection
                               << "\" has a ```conf block for the policy and one for the server";
  EXPECT_EQ(blocks[0], print::JobPrivacyPolicyLines());
  EXPECT_EQ(blocks[1], std::string(print::kJobHistoryLine) + "\n");
  // Beside the kv900's keys, the standard attributes that carry the account
  // and user numbers on any other queue, other dialogs' billing info, and
  // the document's name, which names a job named after its document.
  std::istringstream values(blocks[0].substr(blocks[0].find("JobPrivateValues ")));
  std::set<std::string> named{std::istream_iterator<std::string>(values), {}};
  for (const char* name :
       {"job-account-id", "job-accounting-user-id", "job-billing", "document-name-supplied"})
    EXPECT_EQ(named.count(name), 1u) << name;
  for (const std::string& key : SecretKeys())
    EXPECT_EQ(named.count(key), 1u) << key;

  // The manual page gives the same lines, as roff spells them.
  std::string page =
      testsupport::ReadTextFile(std::string(ORVANE_TEST_SOURCE_DIR) + "/docs/man/pde-host.1");
  for (size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at))
    page.erase(at, 1);
  EXPECT_NE(page.find(print::JobPrivacyPolicyLines()), std::string::npos);
  EXPECT_NE(page.find(std::string("\n") + print::kJobHistoryLine + "\n"), std::string::npos);
}

// A job held in a stopped queue, read by another user, its owner and an
// administrator, then printed and looked for in the job history.
TEST(JobPrivacy, TheReadmesLinesKeepTheCodesFromOtherUsersAndNotFromTheDriver) {
  struct Case {
    const char* what;
    testsupport::SchedulerPolicy policy;
    bool hidden;         // from another user
    bool keptAfterward;  // in the job history, for the administrator
  } cases[] = {
      {"the README's lines", Promptly(ReadmePolicy()), true, false},
      {"Debian's default policy", Promptly({kDebianDefault, ""}), false, true},
  };
  const platform::PrintSettings settings = CredentialSettings();
  const std::vector<std::string> secret = SecretKeysIn(settings.GetValues());
  ASSERT_GE(secret.size(), 12u);
  testsupport::TempDir dir;
  std::ofstream(dir.File("page.txt")) << "a page\n";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::PrivateScheduler scheduler;
    std::string error;
    ASSERT_TRUE(StartWithStoppedQueue(&scheduler, c.policy, &error)) << error;
    int jobId = SubmitAsOwner(scheduler, dir.File("page.txt"), settings, &error);
    ASSERT_GT(jobId, 0) << error;
    ScopedClient reader(scheduler.Server(), "ann");

    auto other = JobAttributes(jobId, "bob");
    auto own = JobAttributes(jobId, "ann");
    auto admin = JobAttributes(jobId, "root");
    ASSERT_TRUE(other && own && admin) << scheduler.ErrorLog();
    EXPECT_EQ(SecretKeysIn(*other), c.hidden ? std::vector<std::string>() : secret);
    // The scheduler hides the owner and the job's name from others either way.
    EXPECT_EQ(other->count("job-originating-user-name"), 0u);
    EXPECT_EQ(other->count("job-name"), 0u);
    EXPECT_EQ(SecretKeysIn(*own), secret);
    EXPECT_EQ(own->at("job-originating-user-name"), "ann");
    EXPECT_EQ(SecretKeysIn(*admin), secret);
    for (const std::string& key : secret)
      EXPECT_EQ(own->at(key), *settings.GetValue(key)) << key;

    // The hosts' check sees what the other user sees.
    std::optional<std::vector<std::string>> readable =
        print::ReadableByOthers(jobId, print::SecretNames(OptionsOf(settings)));
    ASSERT_TRUE(readable);
    EXPECT_EQ(*readable, c.hidden ? std::vector<std::string>() : secret);

    int status = 0;
    std::string said = scheduler.Admin("cupsenable", "kv900", &status);
    ASSERT_EQ(status, 0) << said;
    std::optional<testsupport::RecordedJob> job = scheduler.WaitForJob(jobId);
    ASSERT_TRUE(job) << scheduler.ErrorLog();
    for (const std::string& key : secret)
      EXPECT_EQ(job->options[key], *settings.GetValue(key)) << key << " did not reach the driver";

    ASSERT_TRUE(WaitUntilFinished(scheduler, jobId));
    auto history = JobAttributes(jobId, "root");
    EXPECT_EQ(history.has_value(), c.keptAfterward);
    if (history) {
      EXPECT_EQ(SecretKeysIn(*history), secret);
      // So does its control file, every key as it was sent.
      for (const std::string& key : secret)
        EXPECT_TRUE(WaitForControlFileWith(scheduler, jobId, *settings.GetValue(key))) << key;
    } else {
      EXPECT_EQ(scheduler.SpoolFiles(jobId), std::vector<std::string>());
    }
  }
}

// A stopped queue, so that the job stays at the scheduler while pde-host
// asks about it.
class HostOnScheduler : public ::testing::Test {
 protected:
  void Start(const testsupport::SchedulerPolicy& policy) {
    std::string error;
    ASSERT_TRUE(StartWithStoppedQueue(&scheduler, policy, &error)) << error;
  }
  std::string Submit(int* status) {
    std::ofstream(dir.File("report.txt")) << "figures\n";
    return testsupport::RunHost(
        "CUPS_SERVER=" + scheduler.Server() + " " + testsupport::BinPath("pde-host"),
        "--printer kv900 --job-name 'Q4 Report' view restore set retentionCheckBox=1"
        " set suspendKeyEditText=1234 save print submit " +
            ShellQuote(dir.File("report.txt")),
        dir, status);
  }
  std::string Stderr() const { return testsupport::ReadTextFile(dir.File("stderr")); }

  testsupport::TempDir dir;
  testsupport::PrivateScheduler scheduler;
};

TEST_F(HostOnScheduler, PdeHostWarnsWhenOtherUsersCanReadTheCodes) {
  Start({kDebianDefault, ""});
  int status = 0;
  nlohmann::json submitted = nlohmann::json::parse(Submit(&status));
  EXPECT_EQ(status, 0) << Stderr();
  const std::vector<std::string> expected = {printkey::kJobSuspendKey, printkey::kJobSuspend2Key,
                                             printkey::kUserName,      printkey::kUserName2,
                                             printkey::kJobName,       printkey::kJobName2};
  EXPECT_EQ(submitted.at("readable-by-others"), expected);
  std::string warning = Stderr();
  EXPECT_EQ(warning.rfind("pde-host: warning: ", 0), 0u) << warning;
  EXPECT_NE(warning.find("on kv900: jobSuspendKey, jobSuspend2Key, userName, userName2, jobName, "
                         "jobName2;"),
            std::string::npos)
      << warning;
  EXPECT_NE(warning.find(print::kJobPrivacySection), std::string::npos) << warning;
  // The warning names the keys, never their values.
  EXPECT_EQ(warning.find("1234"), std::string::npos) << warning;
}

TEST_F(HostOnScheduler, PdeHostIsQuietWhenTheSchedulerKeepsTheCodes) {
  Start(ReadmePolicy());
  int status = 0;
  nlohmann::json submitted = nlohmann::json::parse(Submit(&status));
  EXPECT_EQ(status, 0) << Stderr();
  EXPECT_EQ(submitted.at("readable-by-others"), nlohmann::json::array());
  EXPECT_EQ(Stderr(), "");
}

// A scheduler that asks for credentials before it shows a job may show it to
// another user who gives them: the check cannot tell, and says so.
TEST_F(HostOnScheduler, PdeHostSaysNullWhenTheCheckCannotTell) {
  Start({std::string(kDebianDefault) +
             "  <Limit Get-Job-Attributes>\n    AuthType Basic\n    Require valid-user\n"
             "  </Limit>\n",
         ""});
  int status = 0;
  nlohmann::json submitted = nlohmann::json::parse(Submit(&status));
  EXPECT_EQ(status, 0) << Stderr();
  EXPECT_TRUE(submitted.at("readable-by-others").is_null()) << submitted;
  EXPECT_EQ(Stderr(), "pde-host: " + print::ReadabilityUnknownNote("kv900") + "\n");
}

// Over the scheduler's local socket a request without credentials is judged
// by the name it gives, as over its network address: the check sees what
// another user sees either way.
TEST(JobPrivacy, TheCheckAsksOverTheLocalSocketWhenThatIsTheServer) {
  const struct {
    const char* what;
    std::string jobPrivacy;
    bool hidden;
  } cases[] = {
      {"the README's lines", ReadmePolicy().jobPrivacy, true},
      {"Debian's default policy", kDebianDefault, false},
  };
  testsupport::TempDir dir;
  std::ofstream(dir.File("page.txt")) << "a page\n";
  const platform::PrintSettings settings = CredentialSettings();
  const std::vector<std::string> secret = SecretKeysIn(settings.GetValues());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir socketDir;
    const std::string socket = socketDir.File("cups.sock");
    testsupport::PrivateScheduler scheduler;
    std::string error;
    ASSERT_TRUE(
        StartWithStoppedQueue(&scheduler, {c.jobPrivacy, "Listen " + socket + "\n"}, &error))
        << error;
    int jobId = SubmitAsOwner(scheduler, dir.File("page.txt"), settings, &error);
    ASSERT_GT(jobId, 0) << error;
    ScopedClient local(socket, "ann");
    EXPECT_EQ(print::ReadableByOthers(jobId, print::SecretNames(OptionsOf(settings))),
              c.hidden ? std::vector<std::string>() : secret)
        << scheduler.ErrorLog();
  }
}

// A scheduler that will not show the job to a stranger, or no longer has
// it: no other user reads the codes. One that asks for credentials first may
// show the job to another user who gives them: the check cannot tell. A
// print server of the test's own gives each answer: CUPS's scheduler never
// refuses a client on loopback with 403.
TEST(JobPrivacy, ARefusalOrAJobGoneMeansNoOtherUserReadsTheCodesACredentialsDemandCannotTell) {
  const struct {
    const char* what;
    http_status_t http;
    ipp_status_t ipp;
    std::optional<std::vector<std::string>> readable;
  } cases[] = {
      {"a demand for credentials (401)", HTTP_STATUS_UNAUTHORIZED, IPP_STATUS_OK, std::nullopt},
      {"a refusal (403)", HTTP_STATUS_FORBIDDEN, IPP_STATUS_OK, std::vector<std::string>()},
      {"a job gone (not-found)", HTTP_STATUS_OK, IPP_STATUS_ERROR_NOT_FOUND,
       std::vector<std::string>()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::OnePrinterServer server(
        "kv900", [&](ipp_t* answer) { ippSetStatusCode(answer, c.ipp); }, c.http);
    ASSERT_FALSE(server.Server().empty());
    ScopedClient client(server.Server(), "ann");
    EXPECT_EQ(print::ReadableByOthers(7, SecretKeys()), c.readable);
  }
}

// A listening socket that takes connections and never answers. When
// `full`, its queue of connections not yet accepted is full: the kernel
// drops a new one's first packet, and connecting to it hangs.
class SilentServer {
 public:
  explicit SilentServer(bool full = false) {
    int port = 0;
    fd_ = testsupport::ListenOnLoopback(full ? 0 : 4, &port);
    if (fd_ < 0) return;
    // A queue of length 0 holds one connection.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (full && connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      return;
    }
    server_ = "127.0.0.1:" + std::to_string(port);
  }
  ~SilentServer() {
    close(filler_);
    if (fd_ >= 0) close(fd_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  const std::string& Server() const { return server_; }

 private:
  int fd_ = -1;
  int filler_ = socket(AF_INET, SOCK_STREAM, 0);
  std::string server_;
};

size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

TEST(JobPrivacy, TheCheckGivesUpWithinItsTimeWhenItCannotTellAndLeavesNothingOpen) {
  SilentServer silent;
  ASSERT_FALSE(silent.Server().empty());
  SilentServer full(true);
  ASSERT_FALSE(full.Server().empty());
  const struct {
    const char* what;
    std::string server;
  } cases[] = {
      {"no scheduler", testsupport::PrivateScheduler::UnusedServer()},
      {"a scheduler that never answers", silent.Server()},
      {"a scheduler that takes no more connections", full.Server()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedClient client(c.server, "ann");
    size_t open = OpenDescriptors();
    Clock::time_point start = Clock::now();
    EXPECT_EQ(
        print::ReadableByOthers(7, {print::kAccountAttribute}, std::chrono::milliseconds(300)),
        std::nullopt);
    // A generous bound that guards against a hang.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(OpenDescriptors(), open);
  }
}

// A driverless queue "qa" of the printer that keeps everything, on a
// scheduler with the lines a case gives, and pde-host sending it a job as
// a user would; the printers are started once for the suite.
class DriverlessPrivacy : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    lab_ = new testsupport::DriverlessPrinters();
    if (!lab_->Start(&labError_)) {
      delete lab_;
      lab_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete lab_;
    lab_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(lab_, nullptr) << labError_;
    testsupport::WriteRasterPage(dir.File("page.urf"));
  }

  // Starts `scheduler` with `policy` and the queue qa, stopped when
  // `stopped` so that a job waits there while it is read.
  static bool StartQueue(testsupport::PrivateScheduler* scheduler,
                         const testsupport::SchedulerPolicy& policy, bool stopped,
                         std::string* error) {
    if (!scheduler->Start(error, policy) ||
        !scheduler->AddEverywhereQueue("qa", lab_->keeps.URI(), error)) {
      return false;
    }
    if (!stopped) return true;
    int status = 0;
    std::string said = scheduler->Admin("cupsdisable", "qa", &status);
    if (status != 0) *error = "cupsdisable: " + said;
    return status == 0;
  }

  // pde-host sending the page to qa as the job `title`, held behind the pass
  // code 1234, with the account number 777 and the user number 42.
  std::string Submit(const testsupport::PrivateScheduler& scheduler, const std::string& title,
                     int* status) {
    std::string command =
        "CUPS_SERVER=" + scheduler.Server() + " " + testsupport::BinPath("pde-host") +
        " --prefs-dir " + ShellQuote(dir.File("prefs")) + " --printer qa --job-name " +
        ShellQuote(title) +
        " view show set retentionCheckBox=1 set suspendMatrix=0 type suspendKeyEditText=1234"
        " type accountNumberEditText=777 set authenticationMatrix=1 type userNumberEditText=42"
        " save submit " +
        ShellQuote(dir.File("page.urf")) + " 2>" + ShellQuote(dir.File("stderr"));
    return testsupport::RunCommand(command, status);
  }
  std::string Stderr() const { return testsupport::ReadTextFile(dir.File("stderr")); }

  static testsupport::DriverlessPrinters* lab_;
  static std::string labError_;
  testsupport::TempDir dir;
};

testsupport::DriverlessPrinters* DriverlessPrivacy::lab_ = nullptr;
std::string DriverlessPrivacy::labError_;

TEST_F(DriverlessPrivacy, TheReadmesLinesKeepTheAccountsFromOtherUsers) {
  // pde-host sends the job as the user who runs it.
  const std::string owner = cupsUser();
  const std::map<std::string, std::string> accounts = {{"job-account-id", "777"},
                                                       {"job-accounting-user-id", "42"}};
  const struct {
    const char* what;
    testsupport::SchedulerPolicy policy;
    bool hidden;  // from another user
  } cases[] = {
      {"the README's lines", ReadmePolicy(), true},
      {"Debian's default policy", {kDebianDefault, ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::PrivateScheduler scheduler;
    std::string error;
    ASSERT_TRUE(StartQueue(&scheduler, c.policy, true, &error)) << error;
    int status = 0;
    nlohmann::json submitted = nlohmann::json::parse(Submit(scheduler, "Quarterly", &status));
    ASSERT_EQ(status, 0) << Stderr();
    int jobId = submitted.at("job-id");
    // As GTK's and Qt's dialogs send "Billing info".
    int billedId = 0;
    {
      ScopedClient owner(scheduler.Server(), "ann");
      print::CupsError failure;
      billedId = print::SubmitCupsJob("qa", dir.File("page.urf"), "Billed",
                                      {{print::kBillingAttribute, "555"}}, &failure);
      ASSERT_GT(billedId, 0) << failure.message;
    }

    ScopedClient reader(scheduler.Server(), "ann");
    auto other = JobAttributes(jobId, "bob");
    auto own = JobAttributes(jobId, owner);
    auto admin = JobAttributes(jobId, "root");
    auto otherBilled = JobAttributes(billedId, "bob");
    ASSERT_TRUE(other && own && admin && otherBilled) << scheduler.ErrorLog();
    for (const auto& [name, value] : accounts) {
      ASSERT_EQ(own->count(name), 1u) << name << " did not reach the job";
      EXPECT_EQ(own->at(name), value);
      EXPECT_EQ(admin->at(name), value);
      EXPECT_EQ(other->count(name), c.hidden ? 0u : 1u) << name;
      if (!c.hidden) {
        EXPECT_EQ(other->at(name), value);
      }
    }
    EXPECT_EQ(otherBilled->count(print::kBillingAttribute), c.hidden ? 0u : 1u);
    // The job's name is hidden either way; the document's, only by the lines.
    EXPECT_EQ(other->count("job-name"), 0u);
    EXPECT_EQ(other->count(print::kDocumentNameAttribute), c.hidden ? 0u : 1u);
    EXPECT_EQ(own->at(print::kDocumentNameAttribute), "page.urf");
    // The scheduler answers the pass code to no one, not even its owner.
    for (const auto* reply : {&*other, &*own, &*admin})
      EXPECT_EQ(reply->count(print::kPassCodeAttribute), 0u);

    // pde-host tells what the other user reads, by name, never by value.
    const std::vector<std::string> readable =
        c.hidden ? std::vector<std::string>()
                 : std::vector<std::string>{"job-account-id", "job-accounting-user-id"};
    EXPECT_EQ(submitted.at("readable-by-others"), readable);
    if (c.hidden) {
      EXPECT_EQ(Stderr(), "");
    } else {
      EXPECT_EQ(Stderr(),
                "pde-host: warning: " + print::ReadableByOthersWarning("qa", readable) + "\n");
      EXPECT_NE(Stderr().find("on qa: job-account-id, job-accounting-user-id;"), std::string::npos)
          << Stderr();
    }
    EXPECT_EQ(
        print::ReadableByOthers(billedId, {print::kBillingAttribute}),
        c.hidden ? std::vector<std::string>() : std::vector<std::string>{print::kBillingAttribute});
  }
}

// The IPP form of a name attribute holding `value`, as the scheduler's
// control file keeps it.
std::string IppNameValue(const std::string& name, const std::string& value) {
  return name + std::string(1, '\0') + static_cast<char>(value.size()) + value;
}

// What the scheduler keeps of a job once it has printed: its control file,
// and what its error log says of it.
TEST_F(DriverlessPrivacy, WhatTheSchedulerKeepsOfAPrintedJob) {
  const struct {
    const char* what;
    testsupport::SchedulerPolicy policy;
    bool controlFileKept;
    bool codeLogged;
  } cases[] = {
      // The test's schedulers log at debug.
      {"the README's lines", Promptly(ReadmePolicy()), false, true},
      {"Debian's default policy", Promptly({kDebianDefault, ""}), true, true},
      {"the README's lines at LogLevel info",
       Promptly({ReadmePolicy().jobPrivacy, ReadmePolicy().server + "LogLevel info\n"}), false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::PrivateScheduler scheduler;
    std::string error;
    ASSERT_TRUE(StartQueue(&scheduler, c.policy, false, &error)) << error;
    const std::string title = std::string("Printed with ") + c.what;
    int status = 0;
    nlohmann::json submitted = nlohmann::json::parse(Submit(scheduler, title, &status));
    ASSERT_EQ(status, 0) << Stderr();
    int jobId = submitted.at("job-id");
    ASSERT_TRUE(lab_->keeps.WaitForPrinted(title)) << lab_->keeps.Log();
    ASSERT_TRUE(WaitUntilFinished(scheduler, jobId));

    // The control file holds the pass code as it was sent, in the clear.
    if (c.controlFileKept) {
      EXPECT_TRUE(WaitForControlFileWith(scheduler, jobId,
                                         IppNameValue(print::kPassCodeAttribute, "1234")));
    } else {
      // Its documents go with it, whatever PreserveJobFiles says.
      ScopedClient admin(scheduler.Server(), "root");
      EXPECT_FALSE(JobAttributes(jobId, "root")) << "the job is still in the history";
      EXPECT_EQ(scheduler.SpoolFiles(jobId), std::vector<std::string>());
    }
    // At debug the log holds each job's options as the backend gets them.
    std::string log = scheduler.ErrorLog();
    EXPECT_EQ(log.find("job-password=1234") != std::string::npos, c.codeLogged);
    EXPECT_EQ(log.find("job-account-id=777") != std::string::npos, c.codeLogged);
  }
}

}  // namespace
