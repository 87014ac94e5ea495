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
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "print/CupsQueue.h"
#include "print/JobPrivacy.h"
#include "settings/JobRecord.h"
#include "settings/KeyTable.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::ScopedClient;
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

// Waits, bounded, until the scheduler has finished with the job.
bool WaitUntilFinished(const testsupport::PrivateScheduler& scheduler, int jobId) {
  for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;) {
    std::string active = scheduler.Admin("lpstat", "-o", nullptr);
    if (active.find("-" + std::to_string(jobId) + " ") == std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
  // The kv900's driver takes every print setting as a job option.
  print::JobOptions options(settings.GetValues().begin(), settings.GetValues().end());
  int jobId = print::SubmitCupsJob("kv900", document, "Q4 Report", options, &failure);
  *error = failure.message;
  return jobId;
}

TEST(JobPrivacy, TheDocumentsGiveTheLinesTheDialogGivesTheAdministrator) {
  std::vector<std::string> blocks = ReadmeConfBlocks(print::kJobPrivacySection);
  ASSERT_EQ(blocks.size(), 2u) << "the README's section \"" << print::kJobPrivacySection
                               << "\" has a ```conf block for the policy and one for the server";
  EXPECT_EQ(blocks[0], print::JobPrivacyPolicyLines());
  EXPECT_EQ(blocks[1], std::string(print::kJobHistoryLine) + "\n");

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
      {"the README's lines", ReadmePolicy(), true, false},
      {"Debian's default policy", {kDebianDefault, ""}, false, true},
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
    std::optional<std::vector<std::string>> readable = print::KeysReadableByOthers(jobId);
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
    EXPECT_EQ(print::KeysReadableByOthers(jobId), c.hidden ? std::vector<std::string>() : secret)
        << scheduler.ErrorLog();
  }
}

// A listening socket that takes connections and never answers.
class SilentServer {
 public:
  SilentServer() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd_, 4) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      server_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
  }
  ~SilentServer() { close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  const std::string& Server() const { return server_; }

 private:
  int fd_;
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
  const struct {
    const char* what;
    std::string server;
  } cases[] = {
      {"no scheduler", testsupport::PrivateScheduler::UnusedServer()},
      {"a scheduler that never answers", silent.Server()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedClient client(c.server, "ann");
    size_t open = OpenDescriptors();
    Clock::time_point start = Clock::now();
    EXPECT_EQ(print::KeysReadableByOthers(7, std::chrono::milliseconds(300)), std::nullopt);
    // A generous bound that guards against a hang.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(OpenDescriptors(), open);
  }
}

}  // namespace
