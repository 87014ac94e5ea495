#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/bundle/Bundle.h"
#include "platform/prefs/UserDefaults.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;
using platform::UserDefaults;

const PlistDictionary kDomain = {{"Job Handling", PlistDictionary{{"Model Name", "Orvane kv900"},
                                                                  {"hold button", int64_t{-1}}}}};

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

// Every entry below `root`, relative to it.
std::vector<std::string> Entries(const std::string& root) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    entries.push_back(fs::relative(entry.path(), root).string());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Sets the process's umask for the life of the object.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
  ~ScopedUmask() { umask(previous_); }

 private:
  mode_t previous_;
};

TEST(UserDefaults, DomainNamesStayInsideTheDirectory) {
  const std::string kLong(241, 'a');
  const struct {
    std::string name;
    std::optional<std::string> file;
  } kCases[] = {
      {"orvane.mfp.Orvane_KV900", "orvane.mfp.Orvane_KV900.plist"},
      {"orvane.mfp.../../escape", "orvane.mfp...%2F..%2Fescape.plist"},
      {"/etc/passwd", "%2Fetc%2Fpasswd.plist"},
      {"..", "%2E..plist"},
      {".hidden", "%2Ehidden.plist"},
      {"100%2F", "100%252F.plist"},  // '%' itself is encoded: no two names share a file
      {std::string("a\0b\n", 4), "a%00b%0A.plist"},
      {kLong, kLong + ".plist"},
      {kLong + "a", std::nullopt},
      {std::string(100, '/'), std::nullopt},
      {"", std::nullopt},
  };
  UserDefaults defaults("/prefs");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::DomainFileName(c.name), c.file);
    auto path = defaults.PathForDomain(c.name);
    ASSERT_EQ(path.has_value(), c.file.has_value());
    if (path) {
      EXPECT_EQ(fs::path(*path).parent_path(), "/prefs");
    }
  }
}

TEST(UserDefaults, DomainsAreWrittenWholeAndReadBackFromDisk) {
  testsupport::TempDir scratch;
  std::string dir = scratch.File("config/orvane/preferences");
  UserDefaults writer(dir);
  EXPECT_FALSE(writer.persistentDomainForName("orvane.mfp.A").has_value());

  writer.setPersistentDomain(kDomain, "orvane.mfp.A");
  // Set but not synchronized: this object sees it, the disk does not yet.
  EXPECT_EQ(writer.persistentDomainForName("orvane.mfp.A"), kDomain);
  EXPECT_FALSE(UserDefaults(dir).persistentDomainForName("orvane.mfp.A").has_value());

  ASSERT_TRUE(writer.synchronize());
  EXPECT_EQ(UserDefaults(dir).persistentDomainForName("orvane.mfp.A"), kDomain);
  EXPECT_FALSE(UserDefaults(dir).persistentDomainForName("orvane.mfp.B").has_value());

  // A later replacement is whole: keys it lacks are gone.
  UserDefaults replacer(dir);
  replacer.setPersistentDomain(PlistDictionary{{"other", true}}, "orvane.mfp.A");
  ASSERT_TRUE(replacer.synchronize());
  EXPECT_EQ(writer.persistentDomainForName("orvane.mfp.A"), (PlistDictionary{{"other", true}}));
  // Only the domain's file is left behind, no temporary one.
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"orvane.mfp.A.plist"});
}

TEST(UserDefaults, DirectoriesAndFilesArePrivateWhateverTheUmask) {
  // A umask that takes the owner's own write and search rights away.
  ScopedUmask strictUmask(0277);
  testsupport::TempDir scratch;
  std::string dir = scratch.File("config/orvane/preferences");
  UserDefaults defaults(dir);
  defaults.setPersistentDomain(kDomain, "orvane.mfp.A");
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(ModeOf(scratch.File("config")), 0700u);
  EXPECT_EQ(ModeOf(scratch.File("config/orvane")), 0700u);
  EXPECT_EQ(ModeOf(dir), 0700u);
  EXPECT_EQ(ModeOf(*defaults.PathForDomain("orvane.mfp.A")), 0600u);
}

TEST(UserDefaults, AFileThatIsNotADictionaryIsNoDomain) {
  const char* kContents[] = {
      "",
      "garbage",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>a</string></plist>",
  };
  testsupport::TempDir dir;
  UserDefaults defaults(dir.Path());
  for (const char* contents : kContents) {
    SCOPED_TRACE(contents);
    WriteFile(*defaults.PathForDomain("orvane.mfp.A"), contents);
    EXPECT_FALSE(defaults.persistentDomainForName("orvane.mfp.A").has_value());
  }
}

TEST(UserDefaults, HostileNamesWriteOnlyInsideTheDirectory) {
  testsupport::TempDir scratch;
  std::string dir = scratch.File("prefs");
  UserDefaults defaults(dir);
  for (std::string name : {"../escape", "/../../escape", ".", "..", "a/b"}) {
    defaults.setPersistentDomain(kDomain, name);
  }
  defaults.setPersistentDomain(kDomain, std::string(300, 'x'));
  // The over-long name cannot be kept; the others still are.
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_EQ(Entries(scratch.Path()),
            (std::vector<std::string>{"prefs", "prefs/%2E.%2Fescape.plist", "prefs/%2E..plist",
                                      "prefs/%2E.plist", "prefs/%2F..%2F..%2Fescape.plist",
                                      "prefs/a%2Fb.plist"}));
  EXPECT_EQ(UserDefaults(dir).persistentDomainForName("../escape"), kDomain);
  EXPECT_FALSE(UserDefaults(dir).persistentDomainForName(std::string(300, 'x')).has_value());
}

TEST(UserDefaults, AnUnusableDirectoryFailsTheWrite) {
  testsupport::TempDir scratch;
  WriteFile(scratch.File("file"), "not a directory");
  UserDefaults defaults(scratch.File("file/prefs"));
  defaults.setPersistentDomain(kDomain, "orvane.mfp.A");
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_FALSE(defaults.persistentDomainForName("orvane.mfp.A").has_value());
}

TEST(UserDefaults, StandardDefaultsUseThePreferencesDirectory) {
  testsupport::ScopedServices services;
  auto defaults = UserDefaults::standardUserDefaults();
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->Directory(), services.PrefsDir());

  services.Get().SetPreferencesDirectory(std::string());
  EXPECT_EQ(UserDefaults::standardUserDefaults(), nullptr);
}

// A read gives what the file holds now, whoever wrote it and however.
class UserDefaultsOnDisk : public ::testing::Test {
 protected:
  platform::UserDefaults Store() const { return platform::UserDefaults(services_.PrefsDir()); }
  std::string Path() const { return *Store().PathForDomain(kName); }

  void Write(PlistDictionary domain) {
    auto store = Store();
    store.setPersistentDomain(std::move(domain), kName);
    ASSERT_TRUE(store.synchronize());
  }
  std::optional<PlistDictionary> Read() const { return Store().persistentDomainForName(kName); }
  // The value of "k" as a read now gives it; "" when there is none.
  std::string ReadValue() const {
    auto domain = Read();
    if (!domain || !domain->count("k") || !domain->at("k").AsString()) return std::string();
    return *domain->at("k").AsString();
  }

  // Another process's writes, past this process's store: a new file renamed
  // over the domain's, or the domain's own file truncated and written.
  void ReplaceByRename(const std::string& bytes) {
    std::string temp = services_.PrefsDir() + "/other-writer.tmp";
    WriteInPlace(temp, bytes);
    ASSERT_EQ(rename(temp.c_str(), Path().c_str()), 0);
  }
  static void WriteInPlace(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  static std::string Form(const std::string& value) {
    return platform::SerializePropertyList(PlistDictionary{{"k", value}});
  }

  const std::string kName = "orvane.mfp.ondisk";
  testsupport::ScopedServices services_;
};

// Each round writes and reads in a few microseconds: far within a second,
// and within one tick of the clock that stamps files, which is where times
// alone cannot tell two versions of the same size apart.
TEST_F(UserDefaultsOnDisk, SeesEveryOtherWriterAtOnceWhateverTheSize) {
  for (int round = 0; round < 50; ++round) {
    std::string ours = "ours-" + std::to_string(round % 10);
    std::string renamed = "them-" + std::to_string(round % 10);
    std::string inPlace = "edit-" + std::to_string(round % 10);
    ASSERT_EQ(Form(ours).size(), Form(renamed).size());
    ASSERT_EQ(Form(ours).size(), Form(inPlace).size());

    Write({{"k", ours}});
    ASSERT_EQ(ReadValue(), ours);
    ReplaceByRename(Form(renamed));
    ASSERT_EQ(ReadValue(), renamed) << "round " << round;
    ASSERT_EQ(ReadValue(), renamed) << "round " << round;
    WriteInPlace(Path(), Form(inPlace));
    ASSERT_EQ(ReadValue(), inPlace) << "round " << round;
    WriteInPlace(Path(), Form(ours));
    ASSERT_EQ(ReadValue(), ours) << "round " << round;
  }
}

TEST_F(UserDefaultsOnDisk, AFileThatGoesOrStopsBeingADomainIsNone) {
  Write({{"k", "kept"}});
  ASSERT_EQ(ReadValue(), "kept");
  ASSERT_EQ(unlink(Path().c_str()), 0);
  EXPECT_FALSE(Read());
  Write({{"k", "back"}});
  ASSERT_EQ(ReadValue(), "back");
  WriteInPlace(Path(), "not a property list");
  EXPECT_FALSE(Read());
  WriteInPlace(Path(), platform::SerializePropertyList(PlistArray{"not a dictionary"}));
  EXPECT_FALSE(Read());
  WriteInPlace(Path(), Form("again"));
  EXPECT_EQ(ReadValue(), "again");
}

// A domain just written reads back as the file gives it, where that is not
// what was written as well as where it is.
TEST_F(UserDefaultsOnDisk, AWrittenDomainReadsAsItsFileDoes) {
  std::vector<PlistDictionary> domains(3);
  domains[0]["k"] = "plain";
  domains[0]["n"] = int64_t{-1};
  domains[0]["list"] = PlistArray{true, 2.5};
  domains[1]["k"] = std::string("cut\0here", 8);
  domains[2]["zero"] = -0.0;
  for (const PlistDictionary& domain : domains) {
    Write(domain);
    auto fromFile = platform::ReadPropertyListFile(Path());
    ASSERT_TRUE(fromFile && fromFile->AsDictionary());
    for (int read = 0; read < 2; ++read) {
      auto cached = Read();
      ASSERT_TRUE(cached);
      EXPECT_TRUE(platform::Identical(*cached, *fromFile->AsDictionary()));
    }
  }
}

// A domain read is kept parsed beside the bytes it came from: whatever
// happens to the file between two reads, the second gives what the file
// holds then, the kept parse only where the bytes are the same.
TEST_F(UserDefaultsOnDisk, ASecondReadGivesWhatTheFileHoldsThen) {
  const struct {
    const char* what;
    std::function<void()> change;
    std::optional<std::string> value;  // none: no domain
  } kChanges[] = {
      {"the same bytes written again in place", [&] { WriteInPlace(Path(), Form("first")); },
       "first"},
      {"the same bytes renamed over it", [&] { ReplaceByRename(Form("first")); }, "first"},
      {"other bytes of the same size in place", [&] { WriteInPlace(Path(), Form("other")); },
       "other"},
      {"other bytes of the same size renamed over it", [&] { ReplaceByRename(Form("other")); },
       "other"},
      {"a longer value", [&] { WriteInPlace(Path(), Form("first and more")); }, "first and more"},
      {"a domain of this process's",
       [&] {
         Write({{"k", "saved"}});
       },
       "saved"},
      {"not a dictionary",
       [&] { WriteInPlace(Path(), platform::SerializePropertyList(PlistArray{"first"})); },
       std::nullopt},
      {"removed", [&] { ASSERT_EQ(unlink(Path().c_str()), 0); }, std::nullopt},
  };
  for (const auto& change : kChanges) {
    SCOPED_TRACE(change.what);
    Write({{"k", "first"}});
    ASSERT_EQ(ReadValue(), "first");
    change.change();
    for (int read = 0; read < 2; ++read) {
      if (change.value) {
        EXPECT_EQ(ReadValue(), *change.value) << "read " << read;
      } else {
        EXPECT_FALSE(Read()) << "read " << read;
      }
    }
  }
}

// Each write leaves its own domain's bytes, whatever it has in common with
// the one written before: values equal to == but not to the bit among them.
TEST_F(UserDefaultsOnDisk, EachWriteLeavesItsOwnDomain) {
  const struct {
    const char* what;
    PlistValue first, second;
  } kCases[] = {
      {"zero and negative zero", 0.0, -0.0},
      {"an integer and a boolean", int64_t{1}, true},
      {"an integer and a real", int64_t{1}, 1.0},
      {"two strings", "a", "b"},
      {"lists whose reals differ in sign", PlistArray{0.0}, PlistArray{-0.0}},
      {"dictionaries whose reals differ in sign", PlistDictionary{{"z", 0.0}},
       PlistDictionary{{"z", -0.0}}},
      {"dictionaries with other keys", PlistDictionary{{"a", 1}}, PlistDictionary{{"b", 1}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const PlistValue* value : {&c.first, &c.second, &c.first}) {
      PlistDictionary domain{{"k", *value}};
      Write(domain);
      EXPECT_EQ(platform::ReadWholeFile(Path()), platform::SerializePropertyList(domain));
    }
  }
}

// Saving a domain the file already holds leaves the file alone; a file that
// differs in any way a write would change is written.
TEST_F(UserDefaultsOnDisk, ADomainTheFileHoldsIsNotWrittenAgain) {
  auto inode = [&] {
    struct stat info {};
    EXPECT_EQ(lstat(Path().c_str(), &info), 0);
    return info.st_ino;
  };
  Write({{"k", "same"}});
  ino_t first = inode();
  Write({{"k", "same"}});
  EXPECT_EQ(inode(), first);
  Write({{"k", "changed"}});
  EXPECT_NE(inode(), first);
  EXPECT_EQ(ReadValue(), "changed");

  const struct {
    const char* what;
    std::function<void()> disturb;
  } kDisturbances[] = {
      {"another writer's bytes", [&] { ReplaceByRename(Form("theirs")); }},
      {"the same bytes, open to others", [&] { ASSERT_EQ(chmod(Path().c_str(), 0644), 0); }},
      {"a link to the same bytes",
       [&] {
         std::string target = services_.PrefsDir() + "/elsewhere.plist";
         WriteInPlace(target, Form("same"));
         ASSERT_EQ(unlink(Path().c_str()), 0);
         ASSERT_EQ(symlink(target.c_str(), Path().c_str()), 0);
       }},
  };
  for (const auto& disturbance : kDisturbances) {
    SCOPED_TRACE(disturbance.what);
    Write({{"k", "same"}});
    disturbance.disturb();
    Write({{"k", "same"}});
    struct stat info {};
    ASSERT_EQ(lstat(Path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadValue(), "same");
  }
}

}  // namespace
