/*
 * Turns a job's print settings into what is sent to a CUPS queue. When the queue's driver reads
 * the job-handling keys, the settings pass through whole. Otherwise the keys under the driver's
 * prefix are dropped and the record they hold is decoded. A JobMaker then writes hold and account
 * choices as standard job attributes, listing each choice the queue cannot keep in notKept, hold
 * entries before account entries.
 */
#include "print/QueueJob.h"

#include "print/JobHold.h"

#include "settings/JobRecord.h"
#include "settings/KeyTable.h"
#include "settings/TextForms.h"

namespace print {
namespace {

// The retention mode of "hold only", the one mode that keeps the document
// from printing until its owner comes.
constexpr int kHoldOnlyMode = 1;

// The meaning the driver's view gives the code of `value`.
const char* Meaning(std::span<const SettingsCode> codes, int value) {
  // Maps the mode to its stored code and back to that code's meaning: mode 1 gives code '2', which
  // means "hold only".
  return MeaningOfCode(codes, std::string(1, CodeForValue(codes, value)).c_str());
}

// The name of a lockable field.
const char* FieldName(uint32_t bit) {
  for (const HoldField& hold : kHoldFields) {
    if (hold.bit == bit) return hold.field;
  }
  return "";
}

// Holds the record and keeps by reference and writes into `job`, so it must not outlive any of
// them.
class JobMaker {
 public:
  JobMaker(const JobRecord& record, const QueueKeeps& keeps, QueueJob* job)
      : record_(record), keeps_(keeps), job_(job) {}

  void AddHold() {
    int mode = record_.holdMode.value_or(0);
    // A missing hold mode reads as 0 and returns here, so filing choices are then not reported
    // either.
    if (mode == 0) return;
    // Only hold-only has a standard carrier, the job password; every other hold mode is reported
    // as not kept.
    if (mode == kHoldOnlyMode) {
      std::string why = WhyPassCodeNotKept(keeps_, record_.passCode);
      if (why.empty()) {
        Add("job-password", record_.passCode);
        Add("job-password-encryption", kPassCodeEncryption);
      } else {
        NotKeep(Meaning(kJobSuspendCodes, mode), why);
        // Set only here: a hold mode other than hold-only that goes unkept does not mark the job.
        job_->holdNotKept = true;
      }
    } else {
      NotKeep(Meaning(kJobSuspendCodes, mode),
              "no job attribute that CUPS forwards keeps a copy at the printer");
    }
    // A missing filing choice counts as the main folder; only quick file and custom folder are
    // reported.
    int filing = record_.filing.value_or(kMainFolderFiling);
    if (filing == kQuickFileFiling || filing == kCustomFolderFiling) {
      NotKeep(Meaning(kFilingCodes, filing), "no job attribute that CUPS forwards files a job");
    }
  }

  void AddAccounts() {
    if (!record_.accountNumber.empty()) {
      if (keeps_.accountId) {
        Add("job-account-id", record_.accountNumber);
      } else {
        NotKeep(FieldName(holdbit::kAccountNumber), "the printer keeps no account");
      }
    }
    bool login = record_.loginAuthentication.value_or(false);
    // A missing authentication choice counts as user-number mode, so the user number is sent.
    const std::string& user = login ? record_.loginName : record_.userNumber;
    if (!user.empty()) {
      if (keeps_.accountingUserId) {
        Add("job-accounting-user-id", user);
      } else {
        NotKeep(FieldName(login ? holdbit::kLoginName : holdbit::kUserNumber),
                "the printer keeps no user of a job");
      }
    }
    if (login && !record_.password.empty()) {
      NotKeep(FieldName(holdbit::kPassword), "no job attribute carries a login password");
    }
  }

 private:
  void Add(const char* name, const std::string& value) { job_->options.emplace_back(name, value); }
  void NotKeep(const char* choice, const std::string& why) {
    job_->notKept.push_back({choice, why});
  }

  const JobRecord& record_;
  const QueueKeeps& keeps_;
  QueueJob* job_;
};

}  // namespace

QueueJob JobForQueue(const platform::PrintSettings& settings, const QueueKeeps& keeps,
                     platform::CFStringEncoding encoding) {
  QueueJob job;
  job.title = settings.GetJobName();
  if (keeps.driverReadsKeys) {
    job.options.assign(settings.GetValues().begin(), settings.GetValues().end());
    return job;
  }
  // No driver there reads the keys, and every user of the print server
  // could read them from the job.
  for (const auto& [key, value] : settings.GetValues()) {
    // rfind at position 0 is a prefix test: only keys outside the driver's prefix are kept.
    if (key.rfind(kPrintSettingsKeyPrefix, 0) != 0) job.options.emplace_back(key, value);
  }
  JobRecord record = ReadJobKeys(settings, encoding);
  if (!record.jobName.empty()) job.title = record.jobName;
  JobMaker maker(record, keeps, &job);
  maker.AddHold();
  maker.AddAccounts();
  // Clears the record's secret fields before it goes out of scope, the folder pass code included
  // though it is never sent.
  for (std::string* secret : {&record.passCode, &record.password, &record.folderPassCode})
    ClearSecret(*secret);
  return job;
}

std::optional<QueueJob> AskJobForQueue(const std::string& queue,
                                       const platform::PrintSettings& settings, CupsError* error) {
  std::optional<QueueKeeps> keeps = AskQueueKeeps(queue, error);
  if (!keeps) {
    // A queue that is missing now was there when chosen, so the caller sees a refused job; other
    // failures keep their kind.
    if (error->failure == CupsFailure::kNoSuchQueue) error->failure = CupsFailure::kRefused;
    return std::nullopt;
  }
  return JobForQueue(settings, *keeps, platform::CFStringGetSystemEncoding());
}

void HoldAtScheduler(QueueJob* job) {
  job->options.emplace_back(kHeldByOwnerMark, "true");
  job->options.emplace_back(kJobHoldUntil, kHoldIndefinite);
}

// Queue "office" and job 42 give "lp -i office-42 -H resume".
std::string ReleaseCommand(const std::string& queue, int jobId) {
  return "lp -i " + queue + "-" + std::to_string(jobId) + " -H resume";
}

std::vector<std::string> ChoiceNames(const std::vector<NotKept>& notKept) {
  std::vector<std::string> names;
  names.reserve(notKept.size());
  for (const NotKept& item : notKept)
    names.push_back(item.choice);
  return names;
}

}  // namespace print
