/*
 * Checks that platform::FirstExistingBeside, given a bin directory and an ordered list of relative
 * candidates, returns bin joined with the first candidate that exists, and the first candidate
 * when none does. Each case builds its own scratch tree, so no case sees another's directories.
 */
#include "platform/system/InstallLayout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestCases.h"
#include "tests/support/TestSupport.h"

namespace {

struct LayoutCase {
  std::string what;
  std::vector<std::string> existing;  // made under the scratch directory
  std::string found;                  // relative to bin/
};

class FirstExistingBeside : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FirstExistingBeside, TakesTheFirstPlaceThatExists) {
  const LayoutCase& c = GetParam();
  testsupport::TempDir dir;
  // Every case makes bin, since a path such as bin/../built resolves on POSIX only when bin itself
  // exists.
  std::filesystem::create_directories(dir.File("bin"));
  for (const std::string& path : c.existing)
    std::filesystem::create_directories(dir.File(path));
  // The expected value is bin, a slash and the candidate as written, so the result is the joined
  // path, not a canonical one.
  EXPECT_EQ(platform::FirstExistingBeside(dir.File("bin"), {"../built", "../lib/installed"}),
            dir.File("bin") + "/" + c.found);
}

// In the last case only lib exists and lib/installed does not, so no candidate matches and the
// first one, ../built, is the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstExistingBeside,
    ::testing::Values(LayoutCase{"the build tree", {"built"}, "../built"},
                      LayoutCase{"the installed tree", {"lib/installed"}, "../lib/installed"},
                      LayoutCase{
                          "both, the build tree first", {"built", "lib/installed"}, "../built"},
                      LayoutCase{"neither, named as the first", {"lib"}, "../built"}),
    testsupport::CaseName());

}  // namespace
