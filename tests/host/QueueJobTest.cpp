// The job a queue gets: the print settings to the kv900's driver, the
// standard job attributes to any other printer, and what it does not keep.
#include <gtest/gtest.h>

#include "print/JobPrivacy.h"
#include "print/QueueJob.h"
#include "settings/JobRecord.h"
#include "settings/KeyTable.h"
#include "tests/support/TestCases.h"

namespace {

// A queue that keeps pass codes of up to `longest` characters of
// `pattern`, and the accounts or not.
print::QueueKeeps Keeps(size_t longest, const std::string& pattern, bool accounts) {
  // One bool sets both accounting flags. OnlyAccountId and OnlyAccountingUserId below split them.
  print::QueueKeeps keeps;
  keeps.longestPassCode = longest;
  keeps.passCodePattern = pattern;
  keeps.accountId = accounts;
  keeps.accountingUserId = accounts;
  return keeps;
}

// kEverything takes a code of up to four characters, each fitting the pattern character '1', as in
// "1234". kNothing is default-constructed, and the cases show it keeps no code and neither
// account.
const print::QueueKeeps kEverything = Keeps(4, "1111", true);
const print::QueueKeeps kNothing{};

// A queue that keeps one of the two accounting ids and no pass code.
print::QueueKeeps OnlyAccountId() {
  print::QueueKeeps keeps;
  keeps.accountId = true;
  return keeps;
}
print::QueueKeeps OnlyAccountingUserId() {
  print::QueueKeeps keeps;
  keeps.accountingUserId = true;
  return keeps;
}

// The print settings the panel writes for `record`, with a setting of the
// dialog's own beside them.
platform::PrintSettings SettingsOf(const JobRecord& record) {
  // copies and the job name are set before WriteJobKeys. This is why every expected option list
  // starts with copies "2", and why an unnamed record's title falls back to "report.pdf".
  platform::PrintSettings settings;
  settings.SetValue("copies", "2");
  settings.SetJobName("report.pdf");
  WriteJobKeys(record, JobContext{}, &settings);
  return settings;
}

// The cases show holdMode 1 is reported as "hold only", 2 as "hold after print", and 3 as "sample
// print".
JobRecord HoldOnly(const std::string& code) {
  JobRecord record;
  record.retention = true;
  record.holdMode = 1;
  record.filing = kMainFolderFiling;
  record.passCode = code;
  return record;
}

// With loginAuthentication on, the login name "ann" goes out as job-accounting-user-id, and the
// password has no attribute and is listed as not kept. ByUserNumber turns it off, so "42" goes
// instead and nothing is listed.
JobRecord WithAccounts(JobRecord record) {
  record.loginAuthentication = true;
  record.loginName = "ann";
  record.password = "s3cret";
  record.accountNumber = "77";
  record.userNumber = "42";
  return record;
}

// `standard` and `notKept` are compared in order. holdNotKept is true only when the hold-only
// choice itself could not be carried.
struct Case {
  std::string what;
  JobRecord record;
  print::QueueKeeps keeps;
  print::JobOptions standard;  // the options besides "copies"
  std::vector<std::string> notKept;
  bool holdNotKept;
};

class JobForQueue : public ::testing::TestWithParam<Case> {};

// With driverReadsKeys unset, none of the keys WriteJobKeys wrote may appear among the options.
// Every item not kept must give a reason. The title is the record's job name, or else the
// dialog's.
TEST_P(JobForQueue, CarriesTheChoicesTheQueueKeepsAndNamesTheOthers) {
  const Case& c = GetParam();
  platform::PrintSettings settings = SettingsOf(c.record);
  print::QueueJob job = print::JobForQueue(settings, c.keeps, platform::kCFStringEncodingMacRoman);
  print::JobOptions expected = {{"copies", "2"}};
  expected.insert(expected.end(), c.standard.begin(), c.standard.end());
  // No driver reads the keys there, and they are not for other users' eyes.
  EXPECT_EQ(job.options, expected);
  EXPECT_EQ(print::ChoiceNames(job.notKept), c.notKept);
  EXPECT_EQ(job.holdNotKept, c.holdNotKept);
  for (const print::NotKept& item : job.notKept)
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

// Worked cases: "12345" is five characters against a longest of 4, so hold only is not kept and
// holdNotKept is set. "12a4" fails the digit pattern, while "abCD" fits "AAAA". Hold after print
// and sample print are listed as not kept but leave holdNotKept false. A filing other than the
// main folder adds its own name, such as quick file or custom folder.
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
        Case{"only the account kept, by user number",
             ByUserNumber(WithAccounts(JobRecord{})),
             OnlyAccountId(),
             {{"job-account-id", "77"}},
             {"user number"},
             false},
        Case{"only the user kept, by login name",
             WithAccounts(JobRecord{}),
             OnlyAccountingUserId(),
             {{"job-accounting-user-id", "ann"}},
             {"account number", "password"},
             false},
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
             false},
        Case{"hold after print into a custom folder",
             Mode(2, kCustomFolderFiling),
             kEverything,
             {},
             {"hold after print", "custom folder"},
             false}),
    testsupport::CaseName());

// For the kv900's driver, the options are the settings' values as they are, in their order, and
// nothing is reported lost. The title stays "report.pdf" even though the record names the job
// "Q4".
TEST(JobForQueue, TheKv900sDriverGetsThePrintSettingsAsTheyAre) {
  platform::PrintSettings settings = SettingsOf(WithAccounts(Named(HoldOnly("1234"), "Q4")));
  print::QueueKeeps driver;
  driver.driverReadsKeys = true;
  print::QueueJob job = print::JobForQueue(settings, driver, platform::kCFStringEncodingMacRoman);
  EXPECT_EQ(job.options,
            print::JobOptions(settings.GetValues().begin(), settings.GetValues().end()));
  EXPECT_EQ(job.title, "report.pdf");
  EXPECT_TRUE(job.notKept.empty());
  EXPECT_FALSE(job.holdNotKept);
}

// HoldAtScheduler appends job-hold-until=indefinite as the last option. ReleaseCommand builds the
// lp command from the queue name and job id joined by a hyphen.
TEST(JobForQueue, HoldAtSchedulerHoldsTheJobAndNamesTheReleaseCommand) {
  print::QueueJob job =
      print::JobForQueue(SettingsOf(HoldOnly("")), kNothing, platform::kCFStringEncodingMacRoman);
  print::HoldAtScheduler(&job);
  EXPECT_EQ(job.options.back(),
            (std::pair<std::string, std::string>{"job-hold-until", "indefinite"}));
  EXPECT_EQ(print::ReleaseCommand("office", 12), "lp -i office-12 -H resume");
}

// What the check after the submit looks for: the secrets the job was given,
// as the scheduler would show them to others.
TEST(JobForQueue, TheCheckLooksForTheSecretsTheJobCarries) {
  // SecretNames picks from the options the names the check looks for. job-password is never among
  // them. job-billing set by another dialog passes through to the options even when the queue
  // keeps nothing, and is looked for there.
  print::QueueKeeps driver;
  driver.driverReadsKeys = true;
  const struct {
    const char* what;
    print::QueueKeeps keeps;
    std::string billing;  // set by another dialog; empty for none
    std::vector<std::string> looked;
  } cases[] = {
      // The pass code's job-password is not among them: CUPS shows it to no one.
      {"a printer keeping both numbers",
       kEverything,
       "",
       {"job-account-id", "job-accounting-user-id"}},
      {"a printer keeping neither", kNothing, "", {}},
      {"billing info from another dialog", kNothing, "555", {"job-billing"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JobRecord record = WithAccounts(Named(HoldOnly("1234"), "Q4"));
    // With login authentication off, job-accounting-user-id carries the user number.
    record.loginAuthentication = false;  // the user number, not the login name
    platform::PrintSettings settings = SettingsOf(record);
    if (!c.billing.empty()) settings.SetValue("job-billing", c.billing);
    print::QueueJob job =
        print::JobForQueue(settings, c.keeps, platform::kCFStringEncodingMacRoman);
    EXPECT_EQ(print::SecretNames(job.options), c.looked);
  }

  // The kv900's: the secret keys among the settings, and none of the others.
  platform::PrintSettings settings = SettingsOf(WithAccounts(Named(HoldOnly("1234"), "Q4")));
  settings.SetValue("job-billing", "555");
  std::vector<std::string> secret;
  // Only the secret keys this record actually wrote are expected. The bound of at least eight
  // keeps the final comparison from passing on an empty list. job-billing is expected after them,
  // because it is set after SettingsOf.
  for (const std::string& key : SecretKeys())
    if (settings.GetValue(key)) secret.push_back(key);
  ASSERT_GE(secret.size(), 8u);
  print::QueueJob job = print::JobForQueue(settings, driver, platform::kCFStringEncodingMacRoman);
  secret.push_back("job-billing");
  EXPECT_EQ(print::SecretNames(job.options), secret);
}

}  // namespace
