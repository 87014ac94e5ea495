// Queues set up for Job Handling with the lines the README gives: a job sent
// the way an application sends it waits at the scheduler, is listed as
// waiting for Job Handling, and reaches the printer with what pde-host's
// submit would have sent once its owner applies the panel to it.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "print/HeldJobs.h"
#include "settings/KeyTable.h"
#include "tests/support/IppEvePrinter.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::IppEvePrinter;
using testsupport::ShellQuote;

constexpr char kSection[] = "Setting up a printer for Job Handling";
// Someone with no account here: neither the jobs' owner nor an administrator.
constexpr char kStranger[] = "mallory";

// The lines of the README section's ```shell block: they administer a
// scheduler, so they are not among the ```sh examples that the examples'
// test runs against the build tree.
std::vector<std::string> ReadmeLines() {
  std::istringstream readme(
      testsupport::ReadTextFile(std::string(ORVANE_TEST_SOURCE_DIR) + "/README.md"));
  std::vector<std::string> lines;
  bool inSection = false;
  bool inBlock = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("## ", 0) == 0) inSection = line == std::string("## ") + kSection;
    if (!inSection) continue;
    if (inBlock && line == "```") break;
    if (inBlock) lines.push_back(line);
    if (line == "```shell") inBlock = true;
  }
  return lines;
}

// Debian's default policy for the operations that change a job: its owner
// or an administrator; the job's owner and name kept from others.
const char kDefaultPolicy[] =
    "JobPrivateAccess default\n"
    "JobPrivateValues default\n"
    "<Limit Send-Document Send-URI Hold-Job Release-Job Restart-Job Purge-Jobs "
    "Set-Job-Attributes Cancel-Job Cancel-My-Jobs Close-Job CUPS-Move-Job CUPS-Get-Document>\n"
    "  Require user @OWNER @SYSTEM\n"
    "  Order deny,allow\n"
    "</Limit>\n";

struct Lab {
  testsupport::DriverlessPrinters printers;
  testsupport::PrivateScheduler scheduler;

  bool Start(std::string* error) {
    testsupport::SchedulerPolicy policy;
    policy.jobPrivacy = kDefaultPolicy;
    return printers.Start(error) && scheduler.Start(error, policy) &&
           scheduler.AddEverywhereQueue("office", printers.keeps.URI(), error) &&
           scheduler.AddQueue("kv900", std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd", error);
  }
};

// The kv900's keys of a recorded job, the time it was spooled aside.
std::map<std::string, std::string> Keys(const testsupport::RecordedJob& job) {
  std::map<std::string, std::string> keys;
  for (const auto& [name, value] : job.options) {
    if (name.rfind(kPrintSettingsKeyPrefix, 0) == 0 && name != printkey::kSpoolTime)
      keys[name] = value;
  }
  return keys;
}

// One clock for the runs whose keys are compared: the keys that hide the
// pass code are made with the time the job is spooled.
const char kFixedClock[] = "--now 2026-12-12T09:05:03+09:00";

const char kHoldOnly[] =
    "set retentionCheckBox=1 set suspendMatrix=0 set suspendKeyEditText=1234"
    " set accountNumberEditText=77";

class JobHandling : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    lab_ = new Lab();
    if (!lab_->Start(&labError_)) {
      delete lab_;
      lab_ = nullptr;
      return;
    }
    // The README's lines, as it gives them.
    for (const std::string& line : ReadmeLines()) {
      int status = 0;
      std::string said =
          testsupport::RunCommand("CUPS_SERVER=" + lab_->scheduler.Server() +
                                      " PATH=\"$PATH:/usr/sbin:/sbin\" " + line + " 2>&1",
                                  &status);
      if (status != 0) labError_ += line + ": " + said;
    }
  }
  static void TearDownTestSuite() {
    delete lab_;
    lab_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(lab_, nullptr) << labError_;
    ASSERT_EQ(labError_, "");
    cupsSetServer(Scheduler().Server().c_str());
    testsupport::WriteRasterPage(dir.File("page.urf"));
    std::ofstream(dir.File("memo.txt")) << "a memo\n";
  }
  void TearDown() override {
    cupsSetUser(nullptr);
    cupsSetServer(nullptr);
  }

  testsupport::PrivateScheduler& Scheduler() { return lab_->scheduler; }

  // Sends `path` to `queue` as an application's print dialog does: libcups,
  // the job's name and nothing of its handling.
  int SendAsApplication(const std::string& queue, const std::string& title,
                        const std::string& path) {
    int jobId = testsupport::SendAsApplication(queue, title, testsupport::ReadTextFile(path));
    EXPECT_NE(jobId, 0) << cupsLastErrorString();
    return jobId;
  }

  // Sends `path` to `queue` with lp and its `options`, as a user at a shell
  // does; 0 when lp names no job.
  int SendWithLp(const std::string& queue, const std::string& title, const std::string& path,
                 const std::string& options = "") {
    int status = 0;
    std::string said = Scheduler().Admin(
        "lp", "-d " + queue + " -t " + ShellQuote(title) + " " + options + " " + path, &status);
    EXPECT_EQ(status, 0) << said;
    size_t dash = said.find(queue + "-");
    if (dash == std::string::npos) return 0;
    return static_cast<int>(std::strtol(said.c_str() + dash + queue.size() + 1, nullptr, 10));
  }

  // pde-host with `arguments` as the user `user` (this test's own when
  // empty); its standard error is left in Stderr().
  std::string Host(const std::string& arguments, int* status, const std::string& user = "") {
    std::string command = "CUPS_SERVER=" + Scheduler().Server() + " " +
                          (user.empty() ? "" : "CUPS_USER=" + user + " ") +
                          testsupport::BinPath("pde-host") + " --prefs-dir " +
                          ShellQuote(dir.File("prefs")) + " " + arguments + " 2>" +
                          ShellQuote(dir.File("stderr"));
    return testsupport::RunCommand(command, status);
  }
  std::string Stderr() const { return testsupport::ReadTextFile(dir.File("stderr")); }

  // The held job `jobId` as this user's list gives it; none when unlisted.
  std::optional<print::HeldJob> Listed(int jobId) {
    print::CupsError error;
    std::optional<std::vector<print::HeldJob>> jobs = print::ListHeldJobs(&error);
    EXPECT_TRUE(jobs) << error.message;
    if (!jobs) return std::nullopt;
    for (const print::HeldJob& job : *jobs)
      if (job.id == jobId) return job;
    return std::nullopt;
  }

  static Lab* lab_;
  static std::string labError_;
  testsupport::TempDir dir;
};

Lab* JobHandling::lab_ = nullptr;
std::string JobHandling::labError_;

TEST_F(JobHandling, TheReadmesLinesMarkTheQueues) {
  ASSERT_FALSE(ReadmeLines().empty()) << "no ```shell block in the README's section " << kSection;
  for (const char* queue : {"kv900", "office"}) {
    print::CupsError error;
    EXPECT_TRUE(print::IsJobHandlingQueue(queue, &error)) << queue << error.message;
  }
  print::CupsError error;
  EXPECT_FALSE(print::IsJobHandlingQueue("nosuch", &error));
  EXPECT_EQ(error.failure, print::CupsFailure::kNoSuchQueue);
}

TEST_F(JobHandling, AnApplicationsJobWaitsAndGetsWhatSubmitWouldSend) {
  struct Case {
    const char* how;
    bool withLp;
  } cases[] = {{"libcups", false}, {"lp", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::string title = std::string("report from ") + c.how;
    int jobId = c.withLp ? SendWithLp("kv900", title, dir.File("memo.txt"))
                         : SendAsApplication("kv900", title, dir.File("memo.txt"));
    ASSERT_GT(jobId, 0);
    std::optional<print::HeldJob> held = Listed(jobId);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->queue, "kv900");
    EXPECT_EQ(held->title, title);
    EXPECT_EQ(held->reason, print::HeldReason::kJobHandling) << held->reasonText;
    EXPECT_EQ(print::DescribeHeldReason(*held), "waiting for Job Handling");
    EXPECT_GT(held->since, 0);

    int status = 0;
    std::string out =
        Host(std::string(kFixedClock) + " --printer kv900 --job " + std::to_string(jobId) +
                 " view restore " + kHoldOnly + " save print apply",
             &status);
    ASSERT_EQ(status, 0) << Stderr();
    EXPECT_EQ(nlohmann::json::parse(out).at("job-id"), jobId);
    std::optional<testsupport::RecordedJob> applied = Scheduler().WaitForJob(jobId);
    ASSERT_TRUE(applied) << Scheduler().ErrorLog();
    EXPECT_FALSE(Listed(jobId));

    // The host's own job on the same queue is not held by its default.
    out = Host(std::string(kFixedClock) + " --printer kv900 --job-name " + ShellQuote(title) +
                   " view restore " + kHoldOnly + " save print submit " +
                   ShellQuote(dir.File("memo.txt")),
               &status);
    ASSERT_EQ(status, 0) << Stderr();
    int submittedId = nlohmann::json::parse(out).at("job-id");
    std::optional<testsupport::RecordedJob> submitted = Scheduler().WaitForJob(submittedId);
    ASSERT_TRUE(submitted) << Scheduler().ErrorLog();
    EXPECT_FALSE(Keys(*applied).empty());
    EXPECT_EQ(Keys(*applied), Keys(*submitted));
    EXPECT_EQ(applied->document, submitted->document);
  }
}

TEST_F(JobHandling, ADriverlessPrinterGetsTheAccountAndThePassCode) {
  int jobId = SendWithLp("office", "driverless memo", dir.File("page.urf"));
  ASSERT_GT(jobId, 0);
  std::optional<print::HeldJob> held = Listed(jobId);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->reason, print::HeldReason::kJobHandling) << held->reasonText;
  EXPECT_FALSE(lab_->printers.keeps.JobRequest("driverless memo"));

  int status = 0;
  std::string out = Host("--printer office --job " + std::to_string(jobId) + " view restore " +
                             kHoldOnly + " save print apply",
                         &status);
  ASSERT_EQ(status, 0) << Stderr();
  EXPECT_EQ(nlohmann::json::parse(out).at("job-id"), jobId);
  std::optional<std::map<std::string, std::string>> printed =
      lab_->printers.keeps.WaitForPrinted("driverless memo");
  ASSERT_TRUE(printed) << lab_->printers.keeps.Log() << Scheduler().ErrorLog();
  EXPECT_EQ((*printed)["IPP_JOB_ACCOUNT_ID"], "77");
  std::optional<std::map<std::string, std::string>> request =
      lab_->printers.keeps.WaitForJobRequest("driverless memo");
  ASSERT_TRUE(request);
  EXPECT_EQ((*request)["job-password"], testsupport::LoggedSha256("1234"));
  EXPECT_EQ((*request)["job-password-encryption"], "(keyword) sha2-256");
  EXPECT_EQ((*request)["job-account-id"], "(nameWithoutLanguage) 77");
}

TEST_F(JobHandling, AHoldThePrinterCannotKeepLeavesTheJobHeldAndSaysSo) {
  int jobId = SendWithLp("office", "too long a code", dir.File("page.urf"));
  ASSERT_GT(jobId, 0);
  int status = 0;
  Host("--printer office --job " + std::to_string(jobId) +
           " view restore set retentionCheckBox=1 set suspendMatrix=0"
           " set suspendKeyEditText=12345 save print apply",
       &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(Stderr().find("the job stays held"), std::string::npos) << Stderr();
  std::optional<print::HeldJob> held = Listed(jobId);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->reason, print::HeldReason::kJobHandling);

  // Held at the server by its owner's choice, it is no longer waiting for
  // Job Handling.
  Host("--printer office --hold-on-server --job " + std::to_string(jobId) +
           " view restore set retentionCheckBox=1 set suspendMatrix=0"
           " set suspendKeyEditText=12345 save print apply",
       &status);
  ASSERT_EQ(status, 0) << Stderr();
  held = Listed(jobId);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->reason, print::HeldReason::kHeldByOwner) << held->reasonText;
  EXPECT_FALSE(lab_->printers.keeps.JobRequest("too long a code"));
  print::CupsError error;
  EXPECT_TRUE(print::CancelHeldJob(jobId, &error)) << error.message;
  EXPECT_FALSE(Listed(jobId));
}

TEST_F(JobHandling, AnotherUsersJobCannotBeChanged) {
  int jobId = SendWithLp("kv900", "not mallory's", dir.File("memo.txt"));
  ASSERT_GT(jobId, 0);
  int status = 0;
  Host("--printer kv900 --job " + std::to_string(jobId) + " view restore " + kHoldOnly +
           " save print apply",
       &status, kStranger);
  EXPECT_NE(status, 0);
  EXPECT_NE(Stderr().find(std::string("is not a job of ") + kStranger), std::string::npos)
      << Stderr();

  cupsSetUser(kStranger);
  print::CupsError error;
  EXPECT_FALSE(print::ReleaseHeldJob(jobId, &error));
  EXPECT_NE(error.message, "");
  error = print::CupsError();
  EXPECT_FALSE(print::CancelHeldJob(jobId, &error));
  EXPECT_NE(error.message, "");
  error = print::CupsError();
  std::optional<std::vector<print::HeldJob>> theirs = print::ListHeldJobs(&error);
  ASSERT_TRUE(theirs) << error.message;
  EXPECT_TRUE(theirs->empty());
  cupsSetUser(nullptr);

  std::optional<print::HeldJob> held = Listed(jobId);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->reason, print::HeldReason::kJobHandling);
  EXPECT_TRUE(print::ReleaseHeldJob(jobId, &error)) << error.message;
  EXPECT_TRUE(Scheduler().WaitForJob(jobId));
}

TEST_F(JobHandling, AJobThatHasMovedOnIsNotHandled) {
  int jobId = SendWithLp("kv900", "moved on", dir.File("memo.txt"));
  ASSERT_GT(jobId, 0);
  print::CupsError error;
  ASSERT_TRUE(print::ReleaseHeldJob(jobId, &error)) << error.message;
  ASSERT_TRUE(Scheduler().WaitForJob(jobId));
  EXPECT_FALSE(print::FindHeldJob(jobId, &error));
  EXPECT_EQ(error.failure, print::CupsFailure::kNone) << error.message;
  for (auto act : {print::ReleaseHeldJob, print::CancelHeldJob}) {
    EXPECT_FALSE(act(jobId, &error));
    EXPECT_NE(error.message.find("is no longer held"), std::string::npos) << error.message;
    error = print::CupsError();
  }
  EXPECT_FALSE(print::ApplyToHeldJob(jobId, print::QueueJob(), &error));
  EXPECT_NE(error.message.find("is no longer held"), std::string::npos) << error.message;
  int status = 0;
  Host("--printer kv900 --job " + std::to_string(jobId) + " view restore apply", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(Stderr().find("is no longer held"), std::string::npos) << Stderr();
}

TEST_F(JobHandling, PdeHostListsTheHeldJobsOldestFirst) {
  // A job that waits without being held, on a stopped queue, is not listed.
  std::string error;
  ASSERT_TRUE(
      Scheduler().AddQueue("stopped", std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd", &error))
      << error;
  int status = 0;
  std::string said = Scheduler().Admin("cupsdisable", "stopped", &status);
  ASSERT_EQ(status, 0) << said;
  int pending = SendWithLp("stopped", "pending", dir.File("memo.txt"));
  int first = SendWithLp("kv900", "weekly report", dir.File("memo.txt"));
  int second = SendAsApplication("office", "slides", dir.File("page.urf"));
  ASSERT_GT(pending, 0);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  std::string out = Host("jobs", &status);
  ASSERT_EQ(status, 0) << Stderr();
  nlohmann::json list = nlohmann::json::parse(out);
  std::vector<int> order;
  for (const nlohmann::json& job : list) {
    order.push_back(job.at("id"));
    if (job.at("id") != first) continue;
    EXPECT_EQ(job.at("queue"), "kv900");
    EXPECT_EQ(job.at("name"), "weekly report");
    EXPECT_EQ(job.at("why"), "waiting for Job Handling");
    EXPECT_NE(job.at("scheduler-reason").get<std::string>().find("job-hold-until=indefinite"),
              std::string::npos);
    EXPECT_EQ(job.at("since").get<std::string>().size(),
              std::string("2026-12-14T00:00:00Z").size());
  }
  auto at = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
  EXPECT_LT(at(first), at(second)) << out;
  EXPECT_LT(at(second), static_cast<long>(order.size())) << out;
  EXPECT_EQ(at(pending), static_cast<long>(order.size())) << out;
  for (int id : {first, second}) {
    print::CupsError error;
    EXPECT_TRUE(print::CancelHeldJob(id, &error)) << error.message;
  }

  // A scheduler that does not answer: an error, and nothing on standard output.
  std::string command = "CUPS_SERVER=" + testsupport::PrivateScheduler::UnusedServer() + " " +
                        testsupport::BinPath("pde-host") + " jobs 2>" +
                        ShellQuote(dir.File("stderr"));
  EXPECT_EQ(testsupport::RunCommand(command, &status), "");
  EXPECT_EQ(status, 1);
  EXPECT_NE(Stderr().find("pde-host: jobs: cannot reach the CUPS scheduler"), std::string::npos)
      << Stderr();
}

// The scheduler stops at the first attribute it refuses (a read-only one
// here): a job whose
// handling it did not take whole is not released with part of it.
TEST_F(JobHandling, HandlingTheSchedulerRefusesReleasesNothing) {
  int jobId = SendWithLp("kv900", "refused handling", dir.File("memo.txt"));
  ASSERT_GT(jobId, 0);
  print::QueueJob job;
  job.options = {{std::string(kPrintSettingsKeyPrefix) + "jobSuspend", "1"},
                 {"number-of-documents", "2"}};
  print::CupsError error;
  EXPECT_FALSE(print::ApplyToHeldJob(jobId, job, &error));
  EXPECT_EQ(error.failure, print::CupsFailure::kRefused) << error.message;
  std::optional<print::HeldJob> held = Listed(jobId);
  ASSERT_TRUE(held);
  EXPECT_TRUE(print::CancelHeldJob(jobId, &error)) << error.message;
}

TEST_F(JobHandling, AJobHeldForAnotherReasonSaysWhy) {
  std::string error;
  ASSERT_TRUE(
      Scheduler().AddQueue("plain", std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd", &error))
      << error;
  struct Case {
    const char* queue;
    const char* hold;  // lp -H
    print::HeldReason reason;
    const char* why;
  } cases[] = {
      {"kv900", "weekend", print::HeldReason::kOther, "job-hold-until=weekend"},
      // On a queue not set up for Job Handling, only its owner holds a job.
      {"plain", "indefinite", print::HeldReason::kHeldByOwner,
       "held on the print server by its owner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    int jobId = SendWithLp(c.queue, c.hold, dir.File("memo.txt"), std::string("-H ") + c.hold);
    ASSERT_GT(jobId, 0);
    std::optional<print::HeldJob> held = Listed(jobId);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->reason, c.reason) << held->reasonText;
    EXPECT_NE(print::DescribeHeldReason(*held).find(c.why), std::string::npos)
        << print::DescribeHeldReason(*held);
    print::CupsError cancelled;
    EXPECT_TRUE(print::CancelHeldJob(jobId, &cancelled)) << cancelled.message;
  }
}

TEST_F(JobHandling, AQueueWhosePpdCannotBeReadLeavesTheJobHeld) {
  std::string error;
  ASSERT_TRUE(
      Scheduler().AddQueue("broken", std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd", &error))
      << error;
  ASSERT_TRUE(Scheduler().HoldEveryJob("broken", &error)) << error;
  // The PPD breaks after the queue is made: it opens a group inside another.
  std::ofstream(Scheduler().QueuePPDPath("broken"), std::ios::app) << "*OpenGroup: Outer\n"
                                                                      "*OpenGroup: Inner\n";
  int jobId = SendWithLp("broken", "cannot be handled", dir.File("memo.txt"));
  ASSERT_GT(jobId, 0);
  int status = 0;
  Host("--printer broken --job " + std::to_string(jobId) + " view restore save print apply",
       &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(Stderr().find("the PPD of broken"), std::string::npos) << Stderr();
  std::optional<print::HeldJob> held = Listed(jobId);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->reason, print::HeldReason::kJobHandling);
  print::CupsError cancelled;
  EXPECT_TRUE(print::CancelHeldJob(jobId, &cancelled)) << cancelled.message;
}

}  // namespace
