#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/prefs/UserDefaults.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using platform::PlistDictionary;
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

}  // namespace
