/*
 * Tests three services. PrivateDirectoryUnder makes or reuses a per-user directory,
 * base/orvane-<uid>/, with mode 0700, and it returns an empty string for a symlink, an open
 * directory or another user's directory. WriteFileAtomically must replace a file whole, with the
 * given mode and no leftovers; it replaces a symlink instead of following it, and it fails without
 * change where a directory stands or the parent directory is missing. Each WriteFileAtomically
 * test runs under both Durability values. The PM print-settings calls get, set and remove values
 * and the job name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/printing/PrintSettings.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Services.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(PrivateDirectory, IsMadeClosedToOthers) {
  testsupport::TempDir base;
  std::string dir = platform::PrivateDirectoryUnder(base.Path(), getuid());
  // The returned path ends in a slash, and the directory name carries the numeric uid.
  ASSERT_EQ(dir, base.Path() + "/orvane-" + std::to_string(getuid()) + "/");
  struct stat info {};
  ASSERT_EQ(stat(dir.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A second call finds the directory already made and correct, and returns the same path.
  EXPECT_EQ(platform::PrivateDirectoryUnder(base.Path(), getuid()), dir);
}

TEST(PrivateDirectory, RefusesALinkOrAnOpenOrForeignDirectory) {
  testsupport::TempDir base;
  std::string name = base.File("orvane-" + std::to_string(getuid()));
  // A symlink at the directory's name, here pointing at base itself, is refused with an empty
  // string.
  ASSERT_EQ(symlink(base.Path().c_str(), name.c_str()), 0);
  EXPECT_EQ(platform::PrivateDirectoryUnder(base.Path(), getuid()), "");
  ASSERT_EQ(unlink(name.c_str()), 0);

  ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
  // chmod follows mkdir because mkdir's mode is masked by the umask; this makes the mode 0755
  // whatever the umask is.
  ASSERT_EQ(chmod(name.c_str(), 0755), 0);
  EXPECT_EQ(platform::PrivateDirectoryUnder(base.Path(), getuid()), "");

  // A directory owned by someone else, as the name of another user's would be.
  EXPECT_EQ(platform::PrivateDirectoryUnder(base.Path(), getuid() + 1), "");
}

// What a replacement promises while the system runs holds with and
// without the syncs for a power loss.
class AtomicFile : public ::testing::TestWithParam<platform::Durability> {};

TEST_P(AtomicFile, ReplacesAFileWholeAndPrivately) {
  testsupport::TempDir dir;
  std::string path = dir.File("settings.json");
  std::string error;
  // The first write creates the file, so the second one exercises replacing an existing file.
  ASSERT_TRUE(platform::WriteFileAtomically(path, "old", 0600, &error, GetParam())) << error;
  ASSERT_TRUE(platform::WriteFileAtomically(path, "new contents", 0600, &error, GetParam()))
      << error;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "new contents");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mode given to the call, 0600, is what the replacement ends up with.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_P(AtomicFile, ReplacesALinkInsteadOfWritingThroughIt) {
  testsupport::TempDir dir;
  std::string target = dir.File("elsewhere");
  std::ofstream(target) << "untouched";
  std::string path = dir.File("response.xml");
  // The path is a symlink to another file; the write must replace the link, not the file it points
  // to.
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  std::string error;
  ASSERT_TRUE(platform::WriteFileAtomically(path, "answer", 0600, &error, GetParam())) << error;
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "untouched");
  struct stat info {};
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  // lstat looks at the link's own path, which must now be a regular file.
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST_P(AtomicFile, FailsWhereADirectoryStandsAndLeavesIt) {
  testsupport::TempDir dir;
  std::string path = dir.File("response.xml");
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  std::string error;
  // With a directory at the path the write fails with an error message, and the directory stays as
  // the only entry.
  EXPECT_FALSE(platform::WriteFileAtomically(path, "answer", 0600, &error, GetParam()));
  EXPECT_FALSE(error.empty());
  struct stat info {};
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Durabilities, AtomicFile,
                         ::testing::Values(platform::Durability::kDurable,
                                           platform::Durability::kCache),
                         [](const ::testing::TestParamInfo<platform::Durability>& info) {
                           // Gives each instantiated test a readable name from its Durability
                           // value.
                           return info.param == platform::Durability::kDurable ? "Durable"
                                                                               : "Cache";
                         });

TEST(AtomicFileErrors, FailsWithoutTouchingTheOldFileWhenTheDirectoryIsMissing) {
  std::string error;
  // The durability argument is left out here, so the function's default applies.
  EXPECT_FALSE(platform::WriteFileAtomically("/nonexistent-dir/x", "data", 0600, &error));
  EXPECT_FALSE(error.empty());
}

TEST(PrintSettings, GetsSetsAndRemovesValues) {
  platform::PrintSettings settings;
  std::string value;
  EXPECT_EQ(platform::PMPrintSettingsGetValue(&settings, "k", &value), platform::kPMKeyNotFound);
  std::string text = "v";
  EXPECT_EQ(platform::PMPrintSettingsSetValue(&settings, "k", &text, false), platform::noErr);
  EXPECT_EQ(platform::PMPrintSettingsGetValue(&settings, "k", &value), platform::noErr);
  EXPECT_EQ(value, "v");
  // Setting a null value removes the key, so the next get reports kPMKeyNotFound.
  EXPECT_EQ(platform::PMPrintSettingsSetValue(&settings, "k", nullptr, false), platform::noErr);
  EXPECT_EQ(platform::PMPrintSettingsGetValue(&settings, "k", &value), platform::kPMKeyNotFound);
  // The same set with its last argument true must return an error.
  EXPECT_NE(platform::PMPrintSettingsSetValue(&settings, "k", &text, true), platform::noErr);
  // Before any job name is set, getting it fails; after SetJobName it succeeds and returns that
  // name.
  EXPECT_NE(platform::PMPrintSettingsGetJobName(&settings, &value), platform::noErr);
  settings.SetJobName(std::string("Report"));
  EXPECT_EQ(platform::PMPrintSettingsGetJobName(&settings, &value), platform::noErr);
  EXPECT_EQ(value, "Report");
}

}  // namespace
