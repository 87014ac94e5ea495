// The preference domain under faults: a dialog killed at any moment of its
// write, and two dialogs of the same printer writing in turns. The domain
// always reads back whole, and the later write wins.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/prefs/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::PlistDictionary;
using PanelRef = std::shared_ptr<OrvanePrintPdeKv900JC>;

const std::string kDomainName = "orvane.mfp.Orvane_KV900";

// A save is told apart by its user name and job name, which every save
// sets alike; a domain that mixed two saves would show two different ones.
std::string SaveName(const std::string& host, int save) {
  return host + " save " + std::to_string(save);
}

// Sets the job-ID fields as `host` does for its save number `save`, locked
// as `lockJobName` says.
void FillJobID(OrvanePrintPdeKv900JC& panel, const std::string& host, int save, bool lockJobName) {
  panel.outlets().userNameEditText->SetStringValue(SaveName(host, save));
  panel.outlets().jobNameEditText->SetStringValue(SaveName(host, save));
  panel.outlets().userNameButton->SetState(1);
  panel.outlets().jobNameButton->SetState(lockJobName ? 1 : 0);
}

FolderList ManyFolders(int count) {
  FolderList folders;
  for (int i = 0; i < count; ++i)
    folders.push_back({"Folder " + std::to_string(i), i % 3 == 0, false, false});
  return folders;
}

// What the panel's dictionary on disk says.
struct StoredPanel {
  std::set<std::string> keys;
  std::string userName, jobName;
  int64_t mask = -1;
  size_t folders = 0;
};

class PreferenceFault : public ::testing::Test {
 protected:
  // The panel's dictionary as a new dialog would read it; none when the
  // domain does not read as a property list with that dictionary.
  std::optional<StoredPanel> ReadStoredPanel() const {
    auto domain = platform::UserDefaults(services_.PrefsDir()).persistentDomainForName(kDomainName);
    if (!domain) return std::nullopt;
    auto found = domain->find("Job Handling");
    if (found == domain->end() || !found->second.AsDictionary()) return std::nullopt;
    const PlistDictionary& panel = *found->second.AsDictionary();
    StoredPanel stored;
    for (const auto& [key, value] : panel)
      stored.keys.insert(key);
    auto text = [&](const char* key) {
      auto value = panel.find(key);
      return value != panel.end() && value->second.AsString() ? *value->second.AsString() : "";
    };
    stored.userName = text("user name");
    stored.jobName = text("job name");
    if (auto mask = panel.find("hold button"); mask != panel.end() && mask->second.AsInteger())
      stored.mask = *mask->second.AsInteger();
    if (auto files = panel.find("files"); files != panel.end() && files->second.AsArray())
      stored.folders = files->second.AsArray()->size();
    return stored;
  }

  // Files a write left behind when it was stopped before its rename.
  int LeftOverTemporaryFiles() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(services_.PrefsDir()))
      count += entry.path().filename().string().rfind(".", 0) == 0;
    return count;
  }

  static PanelRef MakePanel() {
    return testsupport::MakePanel(testsupport::MakeCallback(), "JobControl5");
  }

  testsupport::ScopedServices services_;
};

// A dialog killed at moments spread over its whole write, from before the
// write begins to after it ends, many times over.
TEST_F(PreferenceFault, AKilledWriteLeavesTheOldDomainOrTheNew) {
  constexpr int kKills = 200;
  constexpr int kFolders = 1000;
  PanelRef panel = MakePanel();
  // A long list makes a long write, with more moments to be killed at.
  testsupport::LoadFolderList(*panel, ManyFolders(kFolders));
  ASSERT_TRUE(panel->SaveFolderPreference());
  FillJobID(*panel, "dialog", 0, true);
  ASSERT_TRUE(panel->SaveUserPreference());
  auto first = ReadStoredPanel();
  ASSERT_TRUE(first);
  const std::set<std::string> keys = first->keys;

  // How long one write takes here: only to spread the kills over it. Each
  // timed write changes the domain, as each killed one does: a domain
  // saved unchanged is not written.
  auto start = std::chrono::steady_clock::now();
  constexpr int kTimedWrites = 5;
  for (int i = 1; i <= kTimedWrites; ++i) {
    FillJobID(*panel, "timing", i, true);
    ASSERT_TRUE(panel->SaveUserPreference());
  }
  auto writeTime = (std::chrono::steady_clock::now() - start) / kTimedWrites;
  FillJobID(*panel, "dialog", 0, true);
  ASSERT_TRUE(panel->SaveUserPreference());

  int last = 0;
  int kept = 0, replaced = 0;
  for (int attempt = 0; attempt < kKills; ++attempt) {
    int save = attempt + 1;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      FillJobID(*panel, "dialog", save, true);
      char go = 1;
      if (write(ready[1], &go, 1) != 1) _exit(1);
      panel->SaveUserPreference();
      _exit(0);
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(writeTime * 3 * attempt / kKills);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    SCOPED_TRACE("kill " + std::to_string(attempt));
    auto stored = ReadStoredPanel();
    ASSERT_TRUE(stored) << "the domain does not read back";
    EXPECT_EQ(stored->keys, keys);
    EXPECT_EQ(stored->folders, static_cast<size_t>(kFolders));
    EXPECT_EQ(stored->jobName, stored->userName);
    if (stored->userName == SaveName("dialog", save)) {
      last = save;
      ++replaced;
    } else {
      ASSERT_EQ(stored->userName, SaveName("dialog", last)) << "neither the old save nor the new";
      ++kept;
    }
  }
  // The kills fell before, within and after the writes.
  EXPECT_GT(kept, 0);
  EXPECT_GT(replaced, 0);
  EXPECT_GT(LeftOverTemporaryFiles(), 0) << "no kill fell within a write";
}

// A dialog in a process of its own, driven turn by turn.
class Dialog {
 public:
  // Opens a dialog of the sample printer on the JobControl5 layout: it
  // reads the domain now and writes it at each of its turns, its job-ID
  // fields those of `host` (the job name locked when `lockJobName`). With
  // `folders`, it stores that folder list at its first turn, as a fetch
  // would.
  Dialog(const std::string& host, bool lockJobName, const FolderList* folders) {
    int commands[2], acks[2];
    if (pipe(commands) != 0 || pipe(acks) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      close(commands[1]);
      close(acks[0]);
      RunChild(host, lockJobName, folders, commands[0], acks[1]);
    }
    close(commands[0]);
    close(acks[1]);
    commands_ = commands[1];
    acks_ = acks[0];
    if (!Ack()) throw std::runtime_error("the dialog did not open");
  }
  ~Dialog() {
    close(commands_);
    close(acks_);
    waitpid(pid_, nullptr, 0);
  }
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // The user prints with the fields of save `save`; false when the dialog
  // did not get through.
  bool Print(int save) {
    if (write(commands_, &save, sizeof save) != sizeof save) return false;
    return Ack();
  }

 private:
  [[noreturn]] static void RunChild(const std::string& host, bool lockJobName,
                                    const FolderList* folders, int commands, int acks) {
    PanelRef panel = testsupport::MakePanel(testsupport::MakeCallback(), "JobControl5");
    std::string error;
    panel->restoreValuesAndReturnError(&error);
    char done = 1;
    if (write(acks, &done, 1) != 1) _exit(1);
    int save = 0;
    while (read(commands, &save, sizeof save) == sizeof save) {
      if (folders) {
        testsupport::LoadFolderList(*panel, *folders);
        panel->SaveFolderPreference();
        folders = nullptr;
      }
      FillJobID(*panel, host, save, lockJobName);
      panel->saveValuesAndReturnError(&error);
      panel->shouldPrint();
      if (write(acks, &done, 1) != 1) _exit(1);
    }
    _exit(0);
  }

  bool Ack() {
    char done = 0;
    return read(acks_, &done, 1) == 1;
  }

  pid_t pid_ = -1;
  int commands_ = -1, acks_ = -1;
};

// Both dialogs are open at once and print in turns, each after the other
// has written: the domain always holds the later print's values, and the
// folder list that only the first stored, after both had opened, survives
// the second's writes.
TEST_F(PreferenceFault, TwoDialogsWritingInTurnsLeaveTheLaterWrite) {
  constexpr int kTurns = 20;
  const FolderList folders = ManyFolders(3);
  Dialog first("first", false, &folders);
  Dialog second("second", true, nullptr);
  for (int turn = 1; turn <= kTurns; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    bool secondWrites = turn % 2 == 0;
    ASSERT_TRUE(secondWrites ? second.Print(turn) : first.Print(turn));
    auto stored = ReadStoredPanel();
    ASSERT_TRUE(stored) << "the domain does not read back";
    std::string host = secondWrites ? "second" : "first";
    EXPECT_EQ(stored->userName, SaveName(host, turn));
    EXPECT_EQ(stored->jobName, SaveName(host, turn));
    // User name locked by both, job name by the second only.
    EXPECT_EQ(stored->mask, secondWrites ? 8 + 16 : 8);
    EXPECT_EQ(stored->folders, folders.size());
  }
}

}  // namespace
