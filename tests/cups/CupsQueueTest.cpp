// Real printers: pde-host with a queue of a CUPS scheduler of the test's own,
// whose backend records what the printer's driver would receive.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "print/SchedulerReach.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ShellQuote;

const std::string kQueue = "kv900";
const std::string kPPD = std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd";

class CupsQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A scheduler that cannot start here fails the test: it is what the
    // test is about.
    ASSERT_TRUE(scheduler.Start(&error)) << error;
    ASSERT_TRUE(scheduler.AddQueue(kQueue, kPPD, &error)) << error;
    std::filesystem::create_directory(dir.File("tmp"));
  }

  // pde-host against `server`, with private preferences, state and
  // temporary directory; its standard error is left in Stderr().
  std::string Host(const std::string& arguments, int* status,
                   const std::string& server = std::string()) {
    std::string command =
        "CUPS_SERVER=" + (server.empty() ? scheduler.Server() : server) +
        " TMPDIR=" + ShellQuote(dir.File("tmp")) + " " + testsupport::kStateHome + "=" +
        ShellQuote(dir.File("state")) + " " + testsupport::BinPath("pde-host") + " --prefs-dir " +
        ShellQuote(dir.File("prefs")) + " " + arguments + " 2>" + ShellQuote(dir.File("stderr"));
    return testsupport::RunCommand(command, status);
  }
  std::string Stderr() const { return testsupport::ReadTextFile(dir.File("stderr")); }

  std::string WriteDocument(const std::string& name, const std::string& content) {
    std::ofstream(dir.File(name), std::ios::binary) << content;
    return dir.File(name);
  }

  // The jobs of the queue that the scheduler has not finished with.
  std::string ActiveJobs(const std::string& queue) const {
    return scheduler.Admin("lpstat", "-o " + ShellQuote(queue), nullptr);
  }

  nlohmann::json Decode(const std::string& settingsPath) {
    int status = 0;
    std::string out = testsupport::RunCommand(
        testsupport::BinPath("pde-decode") + " " + ShellQuote(settingsPath), &status);
    EXPECT_EQ(status, 0) << out;
    return nlohmann::json::parse(out);
  }

  testsupport::TempDir dir;
  testsupport::PrivateScheduler scheduler;
};

TEST_F(CupsQueue, TheDriverReceivesEveryKeyThePanelWrote) {
  // Longer than one write to the scheduler, so the document goes in pieces.
  std::string text;
  for (int line = 0; text.size() < 200 * 1024; ++line)
    text += "line " + std::to_string(line) + " of the job\n";
  std::string document = WriteDocument("report.txt", text);

  int status = 0;
  std::istringstream out(Host(
      "--printer " + kQueue + " --settings " + ShellQuote(dir.File("job.json")) +
          " --full-name 'Ann Example' --job-name 'Q4 Report'"
          " view restore set retentionCheckBox=1 set suspendMatrix=1"
          " set suspendKeyEditText=1234 set authenticationMatrix=0 set loginNameEditText=ann"
          " set passwordEditText=s3cret set accountNumberEditText=77 save print state submit " +
          ShellQuote(document),
      &status));
  ASSERT_EQ(status, 0) << Stderr();
  nlohmann::json state, submitted;
  out >> state >> submitted;

  // The queue is the printer: its device URI gives the panel the device's
  // address, its name the preference domain; its PPD is not left behind.
  EXPECT_EQ(state.at("controls").at("printersAddressEditText").at("text"), "localhost");
  EXPECT_TRUE(std::filesystem::exists(dir.File("prefs/orvane.mfp.kv900.plist")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));

  EXPECT_EQ(submitted.at("printer"), kQueue);
  std::optional<testsupport::RecordedJob> job = scheduler.WaitForJob(submitted.at("job-id"));
  ASSERT_TRUE(job) << "the backend recorded no job\n" << scheduler.ErrorLog();
  EXPECT_TRUE(job->document == text) << job->document.size() << " bytes arrived";

  nlohmann::json written = nlohmann::json::parse(testsupport::ReadTextFile(dir.File("job.json")));
  ASSERT_GT(written.size(), 10u);
  for (const auto& [key, value] : written.items()) {
    auto received = job->options.find(key);
    ASSERT_NE(received, job->options.end()) << key << " did not reach the driver";
    EXPECT_EQ(received->second, value.get<std::string>()) << key;
  }

  std::ofstream(dir.File("received.json")) << nlohmann::json(job->options).dump();
  nlohmann::json driver = Decode(dir.File("received.json"));
  EXPECT_EQ(driver, Decode(dir.File("job.json")));
  EXPECT_EQ(driver.at("jobSuspend"), "hold after print");
  EXPECT_EQ(driver.at("jobSuspend2Key"), "1234");
  EXPECT_EQ(driver.at("jobSuspendKey"), "match");
  EXPECT_EQ(driver.at("Authentication"), "login name and password");
  EXPECT_EQ(driver.at("loginName0").at("text"), "ann");
  EXPECT_EQ(driver.at("password"), "s3cret");
  EXPECT_EQ(driver.at("accountNumber"), "00077");  // in its five-digit form
  EXPECT_EQ(driver.at("userName"), "Ann Example");
  EXPECT_EQ(driver.at("jobName"), "Q4 Report");
  EXPECT_EQ(driver.at("problems"), nlohmann::json::array());
}

// submit names the job after its document, at the scheduler and on the
// device, unless --job-name names it or the print settings already hold
// the name of an earlier save.
TEST_F(CupsQueue, SubmitNamesTheJobAfterItsDocument) {
  std::string document = WriteDocument("quarterly report.txt", "figures\n");
  const struct {
    const char* options;
    const char* settings;
    const char* name;
  } cases[] = {{"", "document.json", "quarterly report.txt"},
               {"--job-name Q4", "named.json", "Q4"},
               {"", "named.json", "Q4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + c.settings);
    int status = 0;
    std::string out =
        Host("--printer " + kQueue + " --settings " + ShellQuote(dir.File(c.settings)) + " " +
                 c.options + " view restore save print submit " + ShellQuote(document),
             &status);
    ASSERT_EQ(status, 0) << Stderr();
    std::optional<testsupport::RecordedJob> job =
        scheduler.WaitForJob(nlohmann::json::parse(out).at("job-id"));
    ASSERT_TRUE(job) << scheduler.ErrorLog();
    EXPECT_EQ(job->title, c.name);
    EXPECT_EQ(Decode(dir.File(c.settings)).at("jobName"), c.name);
  }
}

TEST_F(CupsQueue, OptionsThatNameNoUsableQueueSayWhyAndSubmitNothing) {
  struct Case {
    const char* what;
    bool reachable;
    std::string arguments;
    int status;
    const char* message;
  } cases[] = {
      {"no such queue", true, "--printer nosuch view", 2, "has no queue named nosuch"},
      {"no scheduler", false, "--printer kv900 view", 1, "cannot reach the CUPS scheduler"},
      {"a document that cannot be read", true,
       "--printer kv900 view save submit " + ShellQuote(dir.File("missing.txt")), 2, "cannot read"},
      {"submit without a queue", true, "view save submit /etc/hostname", 2, "submit needs a queue"},
      {"a queue and a device URI", true, "--printer kv900 --device-uri socket://x view", 2,
       "drop --device-uri"},
  };
  std::string deadServer = testsupport::PrivateScheduler::UnusedServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = 0;
    std::string out = Host(c.arguments, &status, c.reachable ? std::string() : deadServer);
    EXPECT_EQ(status, c.status);
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << Stderr();
    EXPECT_EQ(out.find("job-id"), std::string::npos) << out;
  }
  EXPECT_EQ(scheduler.Admin("lpstat", "-W all -o", nullptr), "");
  EXPECT_EQ(scheduler.RecordedJobs(), 0);
}

// A scheduler that cannot be reached is told by its address and by what
// happened, never by libcups' "Host is down".
TEST_F(CupsQueue, AnUnreachableSchedulerIsToldByItsAddressAndWhatHappened) {
  struct Case {
    std::string server;
    const char* what;
  } cases[] = {
      {testsupport::PrivateScheduler::UnusedServer(), "nothing listens there"},
      {dir.File("cups.sock"), "there is no such socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    int status = 0;
    Host("--printer kv900 view", &status, c.server);
    EXPECT_EQ(status, 1);
    EXPECT_NE(Stderr().find("the CUPS scheduler at " + c.server + ": " + c.what), std::string::npos)
        << Stderr();
    EXPECT_EQ(Stderr().find("Host is down"), std::string::npos) << Stderr();
  }
  // The running scheduler answers.
  std::string server = scheduler.Server();
  size_t colon = server.rfind(':');
  EXPECT_EQ(
      print::WhyUnreachable(server.substr(0, colon), std::stoi(server.substr(colon + 1)), 1000),
      "");
}

TEST_F(CupsQueue, AJobTheSchedulerRefusesIsNotLeftBehind) {
  struct Case {
    const char* queue;
    const char* refusal;  // cupsreject's, or none
    std::string document;
    const char* message;
  } cases[] = {
      {"closed", "-r 'out of paper'", "a page\n", "not accepting jobs"},
      // No filter takes a PPD file to any printer, with or without
      // cups-filters: the job is created, its document refused. (A document
      // the scheduler cannot recognise is no such document: where raw
      // printing is on, as Debian's cups turns it on, it goes to the
      // printer as it is.)
      {"open", nullptr, "*PPD-Adobe: \"4.3\"\n\x01\x02\xff\xfe", "refused the document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    std::string error;
    ASSERT_TRUE(scheduler.AddQueue(c.queue, kPPD, &error)) << error;
    if (c.refusal) {
      int rejected = 0;
      std::string said =
          scheduler.Admin("cupsreject", std::string(c.refusal) + " " + c.queue, &rejected);
      ASSERT_EQ(rejected, 0) << said;
    }
    int status = 0;
    std::string out = Host(std::string("--printer ") + c.queue + " view save submit " +
                               ShellQuote(WriteDocument("document", c.document)),
                           &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << Stderr();
    EXPECT_EQ(out.find("job-id"), std::string::npos) << out;
    EXPECT_EQ(ActiveJobs(c.queue), "");
  }
  EXPECT_EQ(scheduler.RecordedJobs(), 0);
}

}  // namespace
