// The job a queue gets: the print settings to the kv900's driver, the
// standard job attributes to any other printer, and what it does not keep.
#include <gtest/gtest.h>

#include "host/common/QueueJob.h"
#include "settings/JobRecord.h"
#include "settings/KeyTable.h"
#include "tests/support/TestCases.h"

namespace {

// A queue that keeps pass codes of up to `longest` characters of
// `pattern`, and the accounts or not.
host::QueueKeeps Keeps(size_t longest, const std::string& pattern, bool accounts) {
  host::QueueKeeps keeps;
  keeps.longestPassCode = longest;
  keeps.passCodePattern = pattern;
  keeps.accountId = accounts;
  keeps.accountingUserId = accounts;
  return keeps;
}

const host::QueueKeeps kEverything = Keeps(4, "1111", true);
const host::QueueKeeps kNothing{};

// The print settings the panel writes for `record`, with a setting of the
// dialog's own beside them.
platform::PrintSettings SettingsOf(const JobRecord& record) {
  platform::PrintSettings settings;
  settings.SetValue("copies", "2");
  settings.SetJobName("report.pdf");
  WriteJobKeys(record, JobContext{}, &settings);
  return settings;
}

JobRecord HoldOnly(const std::string& code) {
  JobRecord record;
  record.retention = true;
  record.holdMode = 1;
  record.filing = kMainFolderFiling;
  record.passCode = code;
  return record;
}

JobRecord WithAccounts(JobRecord record) {
  record.loginAuthentication = true;
  record.loginName = "ann";
  record.password = "s3cret";
  record.accountNumber = "77";
  record.userNumber = "42";
  return record;
}

struct Case {
  std::string what;
  JobRecord record;
  host::QueueKeeps keeps;
  host::JobOptions standard;  // the options besides "copies"
  std::vector<std::string> notKept;
  bool holdNotKept;
};

class JobForQueue : public ::testing::TestWithParam<Case> {};

TEST_P(JobForQueue, CarriesTheChoicesTheQueueKeepsAndNamesTheOthers) {
  const Case& c = GetParam();
  platform::PrintSettings settings = SettingsOf(c.record);
  host::QueueJob job = host::JobForQueue(settings, c.keeps, platform::kCFStringEncodingMacRoman);
  host::JobOptions expected = {{"copies", "2"}};
  expected.insert(expected.end(), c.standard.begin(), c.standard.end());
  // No driver reads the keys there, and they are not for other users' eyes.
  EXPECT_EQ(job.options, expected);
  EXPECT_EQ(host::ChoiceNames(job.notKept), c.notKept);
  EXPECT_EQ(job.holdNotKept, c.holdNotKept);
  for (const host::NotKept& item : job.notKept)
    EXPECT_FALSE(item.why.empty()) << item.choice;
  EXPECT_EQ(job.title, c.record.jobName.empty() ? "report.pdf" : c.record.jobName);
}

JobRecord Named(JobRecord record, const std::string& name) {
  record.jobName = name;
  return record;
}

JobRecord Mode(int mode, int filing) {
  JobRecord record = HoldOnly("1234");
  record.holdMode = mode;
  record.filing = filing;
  return record;
}

JobRecord ByUserNumber(JobRecord record) {
  record.loginAuthentication = false;
  return record;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JobForQueue,
    ::testing::Values(
        Case{"nothing chosen", JobRecord{}, kEverything, {}, {}, false},
        Case{"hold only kept with the code",
             Named(HoldOnly("1234"), "Q4 Report"),
             kEverything,
             {{"job-password", "1234"}, {"job-password-encryption", "sha2-256"}},
             {},
             false},
        Case{"a code one digit too long", HoldOnly("12345"), kEverything, {}, {"hold only"}, true},
        Case{"no code", HoldOnly(""), kEverything, {}, {"hold only"}, true},
        Case{"a code outside the printer's characters",
             HoldOnly("12a4"),
             Keeps(4, "1111", false),
             {},
             {"hold only"},
             true},
        Case{"letters where the printer takes letters",
             HoldOnly("abCD"),
             Keeps(4, "AAAA", false),
             {{"job-password", "abCD"}, {"job-password-encryption", "sha2-256"}},
             {},
             false},
        Case{"a printer that keeps no code", HoldOnly("1234"), kNothing, {}, {"hold only"}, true},
        Case{"accounts kept, by login name",
             WithAccounts(JobRecord{}),
             kEverything,
             {{"job-account-id", "77"}, {"job-accounting-user-id", "ann"}},
             {"password"},
             false},
        Case{"accounts kept, by user number",
             ByUserNumber(WithAccounts(JobRecord{})),
             kEverything,
             {{"job-account-id", "77"}, {"job-accounting-user-id", "42"}},
             {},
             false},
        Case{"accounts not kept",
             WithAccounts(HoldOnly("1234")),
             kNothing,
             {},
             {"hold only", "account number", "login name", "password"},
             true},
        Case{"hold after print",
             Mode(2, kMainFolderFiling),
             kEverything,
             {},
             {"hold after print"},
             false},
        Case{"sample print into quick file",
             Mode(3, kQuickFileFiling),
             kEverything,
             {},
             {"sample print", "quick file"},
             false}),
    testsupport::CaseName());

TEST(JobForQueue, TheKv900sDriverGetsThePrintSettingsAsTheyAre) {
  platform::PrintSettings settings = SettingsOf(WithAccounts(Named(HoldOnly("1234"), "Q4")));
  host::QueueKeeps driver;
  driver.driverReadsKeys = true;
  host::QueueJob job = host::JobForQueue(settings, driver, platform::kCFStringEncodingMacRoman);
  EXPECT_EQ(job.options,
            host::JobOptions(settings.GetValues().begin(), settings.GetValues().end()));
  EXPECT_TRUE(job.notKept.empty());
  EXPECT_FALSE(job.holdNotKept);
}

// The scheduler lists the job under the name the device shows it by,
// whichever queue it goes to.
TEST(JobForQueue, TheTitleIsTheNameTheDeviceShows) {
  const std::string longName = "quarterly-report-for-the-board-2026.pdf";  // past 32 characters
  struct Title {
    const char* what;
    std::string settingsName;
    std::string panelName;
    std::string title;
  } titles[] = {
      {"no name in the panel", "report.pdf", "", "report.pdf"},
      {"a name of the user's", "report.pdf", "Q4", "Q4"},
      {"the keys cut the name short", longName, longName.substr(0, 32), longName},
      {"a name that only starts alike", "Q4 Report.pdf", "Q4", "Q4"},
  };
  for (const Title& t : titles) {
    for (bool driverReadsKeys : {true, false}) {
      SCOPED_TRACE(std::string(t.what) + (driverReadsKeys ? ", kv900" : ", driverless"));
      platform::PrintSettings settings = SettingsOf(Named(JobRecord{}, t.panelName));
      settings.SetJobName(t.settingsName);
      host::QueueKeeps keeps;
      keeps.driverReadsKeys = driverReadsKeys;
      EXPECT_EQ(host::JobForQueue(settings, keeps, platform::kCFStringEncodingMacRoman).title,
                t.title);
    }
  }
}

TEST(JobForQueue, HoldAtSchedulerHoldsTheJobAndNamesTheReleaseCommand) {
  host::QueueJob job =
      host::JobForQueue(SettingsOf(HoldOnly("")), kNothing, platform::kCFStringEncodingMacRoman);
  host::HoldAtScheduler(&job);
  EXPECT_EQ(job.options.back(),
            (std::pair<std::string, std::string>{"job-hold-until", "indefinite"}));
  EXPECT_EQ(host::ReleaseCommand("office", 12), "lp -i office-12 -H resume");
}

}  // namespace
