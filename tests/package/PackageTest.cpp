// The Debian package as a user gets it: built from this build tree, checked
// by lintian, listing exactly the files meant, and running from wherever it
// is unpacked.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunCommand;
using testsupport::ShellQuote;

const std::string kPackage = "orvane-kv900-job-handling";
const std::string kPrivateDir = std::string("usr/") + ORVANE_TEST_PACKAGE_PRIVATE_DIR;
const std::string kBundleDir = kPrivateDir + "/OrvanePrintPdeKv900JC.plugin";
const std::string kPpdDir = std::string("usr/") + ORVANE_TEST_PACKAGE_PPD_DIR;
const std::string kDocDir = "usr/share/doc/" + kPackage;

// The files of a source directory, as they are meant to lie under `installed`.
void AddTree(const std::string& sourceDir, const std::string& installed,
             std::set<std::string>* files) {
  const fs::path root = fs::path(ORVANE_TEST_SOURCE_DIR) / sourceDir;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files->insert(installed + "/" + fs::relative(entry.path(), root).string());
    }
  }
}

// Every file the package is meant to hold, and nothing else: the programs on
// the PATH, the device's stand-in off it beside the platform library, the
// bundle with its resources, the PPDs where CUPS looks for drivers, the shared
// data, the manual pages, the README and Debian's documents.
std::set<std::string> MeantFiles() {
  std::set<std::string> files = {
      "usr/bin/pde-host",
      "usr/bin/pde-decode",
      kPrivateDir + "/mfp-sim",
      std::string("usr/") + ORVANE_TEST_PACKAGE_LIBRARY_DIR + "/liborvane-platform.so",
      kBundleDir + "/OrvanePrintPdeKv900JC.so",
      "usr/share/man/man1/pde-host.1.gz",
      "usr/share/man/man1/pde-dialog.1.gz",
      "usr/share/man/man1/pde-decode.1.gz",
      "usr/share/man/man1/mfp-sim.1.gz",
      kDocDir + "/README.md",
      kDocDir + "/copyright",
      kDocDir + "/changelog.Debian.gz",
      "usr/share/lintian/overrides/" + kPackage,
  };
  if (ORVANE_TEST_WITH_DIALOG) {
    files.insert("usr/bin/pde-dialog");
    if (fs::exists(fs::path(ORVANE_TEST_SOURCE_DIR) / "host/pde-dialog/desktop")) {
      files.insert("usr/share/applications/pde-dialog.desktop");
      files.insert("usr/share/icons/hicolor/scalable/apps/pde-dialog.svg");
    }
    files.insert("usr/bin/pde-agent");
    files.insert("usr/share/man/man1/pde-agent.1.gz");
    files.insert("etc/xdg/autostart/pde-agent.desktop");
  }
  AddTree("resources", kBundleDir + "/Resources", &files);
  AddTree("host/ppd", kPpdDir, &files);
  AddTree("platform/icons", "usr/share/orvane-platform/icons", &files);
  return files;
}

class Package : public ::testing::Test {
 protected:
  // Builds the package once for the whole suite; the build tree's files are
  // packed as they are, nothing is built again.
  static void SetUpTestSuite() {
    scratch_ = new testsupport::TempDir();
    int status = 0;
    log_ = RunCommand(std::string(ORVANE_TEST_CPACK) + " -G DEB --config " +
                          ShellQuote(std::string(ORVANE_TEST_BUILD_DIR) + "/CPackConfig.cmake") +
                          " -B " + ShellQuote(scratch_->File("out")) + " 2>&1",
                      &status);
    for (const auto& entry : fs::directory_iterator(scratch_->File("out"))) {
      if (entry.path().extension() == ".deb") deb_ = entry.path().string();
    }
    if (status != 0) deb_.clear();
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override { ASSERT_FALSE(deb_.empty()) << "cpack made no package:\n" << log_; }

  // Unpacks the package into a fresh root under the scratch directory.
  static std::string Unpack(const std::string& name) {
    std::string root = scratch_->File(name);
    int status = 0;
    std::string out =
        RunCommand("dpkg-deb -x " + ShellQuote(deb_) + " " + ShellQuote(root) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    return root;
  }

  static testsupport::TempDir* scratch_;
  static std::string deb_;
  static std::string log_;
};

testsupport::TempDir* Package::scratch_ = nullptr;
std::string Package::deb_;
std::string Package::log_;

TEST_F(Package, ListsExactlyTheFilesMeant) {
  int status = 0;
  std::string listing = RunCommand("dpkg-deb -c " + ShellQuote(deb_), &status);
  ASSERT_EQ(status, 0);
  std::set<std::string> files;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::string path = line.substr(line.rfind(" ./") + 3);
    if (line[0] == 'd') continue;
    EXPECT_EQ(line[0], '-') << "not a plain file: " << line;
    files.insert(path);
  }
  std::set<std::string> meant = MeantFiles();
  for (const std::string& file : meant)
    EXPECT_TRUE(files.count(file)) << "missing: " << file;
  for (const std::string& file : files)
    EXPECT_TRUE(meant.count(file)) << "not meant: " << file;
}

TEST_F(Package, LintianFindsNoErrorOrWarning) {
  int status = 0;
  std::string out =
      RunCommand("lintian --fail-on error,warning " + ShellQuote(deb_) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
}

// The platform library lies in a private directory, out of the dynamic
// linker's cache: installing and removing the package runs nothing.
TEST_F(Package, HasNoMaintainerScripts) {
  int status = 0;
  std::string members =
      RunCommand("dpkg-deb --ctrl-tarfile " + ShellQuote(deb_) + " | tar -t", &status);
  ASSERT_EQ(status, 0) << members;
  EXPECT_NE(members.find("./control"), std::string::npos) << members;
  for (const char* script : {"preinst", "postinst", "prerm", "postrm", "triggers"}) {
    EXPECT_EQ(members.find(std::string("./") + script), std::string::npos) << members;
  }
}

TEST_F(Package, DependsOnTheLibrariesItsBinariesLink) {
  int status = 0;
  std::string depends = RunCommand("dpkg-deb -f " + ShellQuote(deb_) + " Depends", &status);
  ASSERT_EQ(status, 0);
  for (const char* library : {"libcups2", "libcurl4", "libssl3", "libplist3", "libpugixml1v5"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in: " << depends;
  }
  EXPECT_EQ(depends.find("orvane"), std::string::npos) << "the private library is no dependency";
}

// pde-dialog opens no window without Qt's xcb platform plug-in: the package
// that holds it on this system is a dependency.
TEST_F(Package, DependsOnThePackageOfTheDialogsPlatformPlugin) {
  if (!ORVANE_TEST_WITH_DIALOG) GTEST_SKIP() << "pde-dialog is not built here";
  int status = 0;
  std::string owner =
      RunCommand("dpkg-query -S '*/qt6/plugins/platforms/libqxcb.so' 2>&1", &status);
  ASSERT_EQ(status, 0) << owner;
  owner = owner.substr(0, owner.find_first_of(":,"));
  std::string depends = RunCommand("dpkg-deb -f " + ShellQuote(deb_) + " Depends", &status);
  ASSERT_EQ(status, 0);
  std::istringstream relations(depends);
  std::set<std::string> named;
  for (std::string relation; std::getline(relations, relation, ',');) {
    std::istringstream words(relation);
    std::string package;
    words >> package;
    named.insert(package);
  }
  EXPECT_TRUE(named.count(owner)) << owner << " in: " << depends;
}

TEST_F(Package, TheUnpackedTreeRunsTheDemoJobLikeTheBuildTree) {
  std::string root = Unpack("root");
  const std::string fixed = " --now 2026-12-12T09:05:03+09:00 --full-name 'Ann Example'";
  int status = 0;
  std::string out = RunCommand(root + "/usr/bin/pde-host --prefs-dir " +
                                   ShellQuote(scratch_->File("prefs-installed")) + " --settings " +
                                   ShellQuote(scratch_->File("installed.json")) + fixed + " 2>&1",
                               &status);
  ASSERT_EQ(status, 0) << out;
  RunCommand(testsupport::BinPath("pde-host") + " --prefs-dir " +
                 ShellQuote(scratch_->File("prefs-built")) + " --settings " +
                 ShellQuote(scratch_->File("built.json")) + fixed + " >/dev/null",
             &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(testsupport::ReadTextFile(scratch_->File("installed.json")),
            testsupport::ReadTextFile(scratch_->File("built.json")));

  std::string decoded = RunCommand(
      root + "/usr/bin/pde-decode " + ShellQuote(scratch_->File("installed.json")) + " 2>&1",
      &status);
  ASSERT_EQ(status, 0) << decoded;
  EXPECT_NE(decoded.find("\"jobSuspendKey\": \"match\""), std::string::npos) << decoded;
  EXPECT_NE(decoded.find("\"jobSuspend2Key\": \"1234\""), std::string::npos) << decoded;
}

// The device's stand-in runs from the private directory, off the PATH.
TEST_F(Package, TheUnpackedSimulatorRunsFromThePrivateDirectory) {
  std::string root = Unpack("root-simulator");
  int status = 0;
  std::string usage = RunCommand(root + "/" + kPrivateDir + "/mfp-sim --help 2>&1", &status);
  EXPECT_EQ(status, 0) << usage;
  EXPECT_EQ(usage.rfind("usage: mfp-sim", 0), 0u) << usage;
}

// Every PPD the package puts where CUPS looks for drivers passes CUPS's own
// check of a driver's PPD, as it lies in the package.
TEST_F(Package, ThePpdsWhereCupsLooksForDriversPassCupsTestPpd) {
  const fs::path drivers = fs::path(Unpack("root-ppds")) / "usr/share/ppd";
  ASSERT_TRUE(fs::is_directory(drivers)) << "no " << drivers;
  std::set<std::string> checked;
  for (const auto& entry : fs::recursive_directory_iterator(drivers)) {
    if (!entry.is_regular_file()) continue;
    int status = 0;
    std::string out =
        RunCommand("cupstestppd -W all " + ShellQuote(entry.path().string()) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    checked.insert(entry.path().filename().string());
  }
  std::set<std::string> sources;
  for (const auto& entry : fs::directory_iterator(fs::path(ORVANE_TEST_SOURCE_DIR) / "host/ppd")) {
    sources.insert(entry.path().filename().string());
  }
  EXPECT_EQ(checked, sources);
}

TEST_F(Package, TheUnpackedDialogDrawsThePanel) {
  if (!ORVANE_TEST_WITH_DIALOG) GTEST_SKIP() << "pde-dialog is not built here";
  std::string root = Unpack("root-dialog");
  std::string png = scratch_->File("panel.png");
  int status = 0;
  std::string out =
      RunCommand("QT_QPA_PLATFORM=offscreen " + root + "/usr/bin/pde-dialog --prefs-dir " +
                     ShellQuote(scratch_->File("prefs-dialog")) +
                     " --layout JobControl2 --screenshot " + ShellQuote(png) + " 2>&1",
                 &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(testsupport::ReadTextFile(png).substr(1, 3), "PNG");
}

// Whatever is unpacked finds its parts beside itself: no file names the
// tree it was built in.
TEST_F(Package, NoFileNamesTheBuildTree) {
  // The sanitizers keep the names of the headers they were built from, the
  // layers' include folders in the build tree among them, for their reports;
  // such a tree is for testing only and never shipped.
  if (testsupport::kAddressSanitizer) GTEST_SKIP() << "a sanitized build names its sources";
  std::string root = Unpack("root-scan");
  int status = 0;
  std::string out = RunCommand(
      "grep -rlF " + ShellQuote(ORVANE_TEST_BUILD_DIR) + " " + ShellQuote(root) + " 2>&1", &status);
  EXPECT_EQ(status, 1) << "files naming the build tree:\n" << out;
}

}  // namespace
