// Driverless printers: pde-host with the queues of a CUPS scheduler of the
// test's own, made by the scheduler itself from what two IPP Everywhere
// printers on loopback answer; CUPS's ipp backend delivers each job.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "print/QueueKeeps.h"
#include "tests/support/IppEvePrinter.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::IppEvePrinter;
using testsupport::ShellQuote;

// Keeps pass codes of up to 4 digits and both accounts.
const char kKeeps[] = "mfp";
// Keeps none of it.
const char kPlain[] = "inkjet";

// The printers, their queues and the scheduler, made once: a queue takes
// the scheduler a second or two to make.
struct Lab {
  // The private system bus both printers start on; it comes first in Start because each printer's
  // Start takes it.
  testsupport::PrivateSystemBus bus;
  IppEvePrinter plain;
  IppEvePrinter keeps;
  // Started only after both printers, since its driverless queues are made from their URIs.
  testsupport::PrivateScheduler scheduler;

  // The && chain stops at the first step that fails, leaving that step's message in `error`; later
  // parts stay unstarted, and the queues can only be made once the printers answer at their URIs.
  bool Start(std::string* error) {
    // The queues are made one at a time: Debian 12's cupsd can fail when
    // two are made at once.
    return bus.Start(error) && plain.Start(bus, IppEvePrinter::Keeps::kNothing, error) &&
           keeps.Start(bus, IppEvePrinter::Keeps::kJobHandling, error, &plain) &&
           scheduler.Start(error) && scheduler.AddEverywhereQueue(kKeeps, keeps.URI(), error) &&
           scheduler.AddEverywhereQueue(kPlain, plain.URI(), error) &&
           scheduler.AddQueue("kv900", std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd", error);
  }
};

// Every test of the suite shares one Lab through the static lab_, while each test gets its own
// TempDir for preferences, standard error and the page.
class Driverless : public ::testing::Test {
 protected:
  // A lab that fails to start is deleted and left null, its message kept in labError_, so each
  // test then fails in SetUp with that message.
  static void SetUpTestSuite() {
    lab_ = new Lab();
    if (!lab_->Start(&labError_)) {
      delete lab_;
      lab_ = nullptr;
    }
  }
  // lab_ may already be null here after a failed start; deleting null does nothing.
  static void TearDownTestSuite() {
    delete lab_;
    lab_ = nullptr;
  }

  // The std::string is built with an explicit length of 12 because the literal holds NUL bytes,
  // which would otherwise end it early.
  void SetUp() override {
    ASSERT_NE(lab_, nullptr) << labError_;
    // A raster document: it reaches either printer unfiltered, whatever
    // filters the machine has.
    std::ofstream(dir.File("page.urf"), std::ios::binary)
        << std::string("UNIRAST\0\0\0\0\1", 12) << "a page";
  }

  // Only usable after SetUp's assertion, since lab_ is null when the lab did not start.
  testsupport::PrivateScheduler& Scheduler() { return lab_->scheduler; }

  // pde-host submitting the page as the job `title`, after `steps`; its
  // standard error is left in Stderr().
  std::string Submit(const std::string& options, const std::string& title, const std::string& steps,
                     int* status) {
    // `steps` sit between "view restore" and "save print submit", so what they set is saved and
    // printed before the page goes out; standard error overwrites the file Stderr() reads, one run
    // at a time.
    std::string command = "CUPS_SERVER=" + Scheduler().Server() + " " +
                          testsupport::BinPath("pde-host") + " --prefs-dir " +
                          ShellQuote(dir.File("prefs")) + " --job-name " + ShellQuote(title) + " " +
                          options + " view restore " + steps + " save print submit " +
                          ShellQuote(dir.File("page.urf")) + " 2>" + ShellQuote(dir.File("stderr"));
    // Returns the host's standard output, the JSON the tests parse; the exit status goes to
    // `status`.
    return testsupport::RunCommand(command, status);
  }
  std::string Stderr() const { return testsupport::ReadTextFile(dir.File("stderr")); }

  // Every job the scheduler has had, finished or not.
  std::string AllJobs() { return Scheduler().Admin("lpstat", "-W all -o", nullptr); }

  // The state of job `jobId` of `queue` at the scheduler.
  ipp_jstate_t JobState(const std::string& queue, int jobId) {
    // libcups is pointed at the private scheduler only for this query and reset to its default at
    // the end, so later libcups calls in the process are not left aimed here.
    cupsSetServer(Scheduler().Server().c_str());
    cups_job_t* jobs = nullptr;
    // A zero for "my jobs" and CUPS_WHICHJOBS_ALL take every user's jobs, finished ones included.
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    // Pending is what comes back when the job is not found; `found` tells the two apart and the
    // EXPECT below reports it without stopping the test.
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    bool found = false;
    for (int i = 0; i < count; ++i) {
      if (jobs[i].id == jobId) state = jobs[i].state, found = true;
    }
    // The list is freed whether or not the job was in it.
    cupsFreeJobs(count, jobs);
    cupsSetServer(nullptr);
    EXPECT_TRUE(found) << "no job " << jobId << " on " << queue;
    return state;
  }

  // Shared across tests, so the scheduler and printers keep earlier tests' jobs; tests compare job
  // lists before and after, or use titles of their own, rather than expect empty lists.
  static Lab* lab_;
  static std::string labError_;
  testsupport::TempDir dir;
};

Lab* Driverless::lab_ = nullptr;
std::string Driverless::labError_;

// Ends at the pass code's "=" so each caller appends its code, or nothing for the empty-code case.
const char kHoldOnly[] = "set retentionCheckBox=1 set suspendMatrix=0 set suspendKeyEditText=";
// Starts with a space so it can follow kHoldOnly plus a code directly.
const char kAccounts[] =
    " set authenticationMatrix=0 set loginNameEditText=ann set passwordEditText=s3cret"
    " set accountNumberEditText=77";

TEST_F(Driverless, EachQueueSaysWhatItKeeps) {
  // AskQueueKeeps takes just a queue name, so the scheduler is chosen through libcups first and
  // reset at the end.
  cupsSetServer(Scheduler().Server().c_str());
  print::QueueKeeps driver;
  driver.driverReadsKeys = true;
  // The pattern is the one CUPS writes into the PPD for 4 digits.
  print::QueueKeeps everything;
  everything.longestPassCode = 4;
  everything.passCodePattern = "1111";
  everything.accountId = everything.accountingUserId = true;
  struct Case {
    const char* queue;
    print::QueueKeeps keeps;
  } cases[] = {{"kv900", driver}, {kKeeps, everything}, {kPlain, print::QueueKeeps()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    print::CupsError error;
    std::optional<print::QueueKeeps> keeps = print::AskQueueKeeps(c.queue, &error);
    ASSERT_TRUE(keeps) << error.message;
    // The whole QueueKeeps is compared with ==, so any field the scheduler reports differently
    // fails the case.
    EXPECT_EQ(*keeps, c.keeps);
  }
  print::CupsError error;
  // An unknown queue gives no QueueKeeps and says why through error.failure.
  EXPECT_FALSE(print::AskQueueKeeps("nosuch", &error));
  EXPECT_EQ(error.failure, print::CupsFailure::kNoSuchQueue);
  cupsSetServer(nullptr);
}

TEST_F(Driverless, TheHeldJobReachesThePrinterWithItsCodeAndAccounts) {
  int status = 0;
  std::string out = Submit(std::string("--printer ") + kKeeps, "Held report",
                           kHoldOnly + std::string("1234") + kAccounts, &status);
  ASSERT_EQ(status, 0) << Stderr();
  nlohmann::json submitted = nlohmann::json::parse(out);
  // The keeping printer takes the code and both accounts, so only the password is named as not
  // kept; nothing waits at the server, so there is no release command.
  EXPECT_EQ(submitted.at("not-kept"), nlohmann::json({"password"}));
  EXPECT_FALSE(submitted.contains("release"));

  std::optional<std::map<std::string, std::string>> printed =
      lab_->keeps.WaitForPrinted("Held report");
  ASSERT_TRUE(printed) << lab_->keeps.Log();
  // operator[] on the map inserts an empty value for a missing key, so a missing attribute fails
  // here as a mismatch rather than a crash.
  EXPECT_EQ((*printed)["IPP_JOB_ACCOUNT_ID"], "77");
  EXPECT_EQ((*printed)["IPP_JOB_ACCOUNTING_USER_ID"], "ann");
  std::optional<std::map<std::string, std::string>> request = lab_->keeps.JobRequest("Held report");
  ASSERT_TRUE(request);
  // The backend hashed the code, as the printer lists the method.
  EXPECT_EQ((*request)["job-password"], testsupport::LoggedSha256("1234"));
  EXPECT_EQ((*request)["job-password-encryption"], "(keyword) sha2-256");
  EXPECT_EQ((*request)["job-account-id"], "(nameWithoutLanguage) 77");
  EXPECT_EQ((*request)["job-accounting-user-id"], "(nameWithoutLanguage) ann");
}

TEST_F(Driverless, AHeldJobThePrinterWouldPrintAtOnceIsNotSent) {
  struct Case {
    const char* what;
    const char* queue;
    const char* code;
    const char* why;
  } cases[] = {
      {"code one digit too long", kKeeps, "12345", "longer than the printer's 4 characters"},
      {"no code", kKeeps, "", "the pass code is empty"},
      {"printer without codes", kPlain, "1234", "the printer keeps no pass code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before each run, since the shared scheduler already holds jobs from other tests.
    std::string before = AllJobs();
    int status = 0;
    std::string title = std::string("Refused ") + c.what;
    std::string out = Submit(std::string("--printer ") + c.queue, title,
                             kHoldOnly + std::string(c.code), &status);
    // Status 2 marks the refused choice, the same status these tests expect for bad arguments,
    // unlike 1 for a scheduler problem.
    EXPECT_EQ(status, 2);
    EXPECT_NE(Stderr().find(std::string(c.queue) + " does not keep hold only: "), std::string::npos)
        << Stderr();
    EXPECT_NE(Stderr().find(c.why), std::string::npos) << Stderr();
    EXPECT_NE(Stderr().find("nothing sent"), std::string::npos) << Stderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(AllJobs(), before);
    // The title is unique per case, so a request found under it on either printer could only come
    // from this run.
    EXPECT_FALSE(lab_->keeps.JobRequest(title) || lab_->plain.JobRequest(title));
  }
}

TEST_F(Driverless, HoldOnServerHoldsTheJobUntilItsOwnerReleasesIt) {
  int status = 0;
  std::string out = Submit(std::string("--printer ") + kPlain + " --hold-on-server",
                           "Held at server", kHoldOnly + std::string("1234") + kAccounts, &status);
  ASSERT_EQ(status, 0) << Stderr();
  nlohmann::json submitted = nlohmann::json::parse(out);
  int jobId = submitted.at("job-id");
  // For a job id of 7 this is "lp -i inkjet-7 -H resume"; the host must print exactly this line
  // both in its JSON and on standard error.
  std::string release = std::string("lp -i ") + kPlain + "-" + std::to_string(jobId) + " -H resume";
  EXPECT_EQ(submitted.at("not-kept"),
            nlohmann::json({"hold only", "account number", "login name", "password"}));
  EXPECT_EQ(submitted.at("release"), release);
  EXPECT_NE(Stderr().find(release), std::string::npos) << Stderr();
  // The job must still be held and the printer have no request for it before the release below.
  EXPECT_EQ(JobState(kPlain, jobId), IPP_JSTATE_HELD);
  EXPECT_FALSE(lab_->plain.JobRequest("Held at server"));

  int released = 0;
  std::string said = testsupport::RunCommand(
      "CUPS_SERVER=" + Scheduler().Server() + " " + release + " 2>&1", &released);
  ASSERT_EQ(released, 0) << said;
  std::optional<std::map<std::string, std::string>> printed =
      lab_->plain.WaitForPrinted("Held at server");
  ASSERT_TRUE(printed) << lab_->plain.Log() << Scheduler().ErrorLog();
  std::optional<std::map<std::string, std::string>> request =
      lab_->plain.JobRequest("Held at server");
  ASSERT_TRUE(request);
  // The plain printer keeps no code or account, so even after release neither reaches it.
  EXPECT_FALSE(request->count("job-password"));
  EXPECT_FALSE(request->count("job-account-id"));
}

TEST_F(Driverless, AJobThatNeedsNoHoldPrintsAndNamesWhatIsNotKept) {
  struct Case {
    const char* what;
    const char* queue;
    std::string steps;
    nlohmann::json notKept;
    const char* accountId;  // what reaches the printer; empty for nothing
  } cases[] = {
      {"plain job", kPlain, "", nlohmann::json::array(), ""},
      {"accounts not kept", kPlain, kAccounts, {"account number", "login name", "password"}, ""},
      {"hold after print",
       kKeeps,
       "set retentionCheckBox=1 set suspendMatrix=1 set suspendKeyEditText=1234"
       " set accountNumberEditText=77",
       {"hold after print"},
       "77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The printer whose log to read is chosen by comparing the queue name with kKeeps.
    IppEvePrinter& printer = std::string(c.queue) == kKeeps ? lab_->keeps : lab_->plain;
    int status = 0;
    std::string out = Submit(std::string("--printer ") + c.queue, c.what, c.steps, &status);
    ASSERT_EQ(status, 0) << Stderr();
    EXPECT_EQ(nlohmann::json::parse(out).at("not-kept"), c.notKept);
    // Each JSON element is converted to a std::string, and each must appear on standard error as
    // "<queue> does not keep <choice>".
    for (const std::string choice : c.notKept)
      EXPECT_NE(Stderr().find(std::string(c.queue) + " does not keep " + choice), std::string::npos)
          << Stderr();
    std::optional<std::map<std::string, std::string>> printed = printer.WaitForPrinted(c.what);
    ASSERT_TRUE(printed) << printer.Log() << Scheduler().ErrorLog();
    // An empty accountId also passes when the printer saw no account at all, as operator[]
    // supplies an empty value.
    EXPECT_EQ((*printed)["IPP_JOB_ACCOUNT_ID"], c.accountId);
    std::optional<std::map<std::string, std::string>> request = printer.JobRequest(c.what);
    ASSERT_TRUE(request);
    // This holds in every case, including hold after print with code 1234.
    EXPECT_FALSE(request->count("job-password"));
  }
}

}  // namespace
