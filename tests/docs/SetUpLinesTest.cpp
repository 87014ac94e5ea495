// pde-agent(1) gives the administrator the same set-up lines as the README.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

std::string Source(const std::string& path) {
  return testsupport::ReadTextFile(std::string(ORVANE_TEST_SOURCE_DIR) + "/" + path);
}

// The lpadmin lines of the README section `title`.
std::vector<std::string> LpadminLines(const std::string& readme, const std::string& title) {
  std::vector<std::string> lines;
  size_t start = readme.find("\n## " + title + "\n");
  if (start == std::string::npos) return lines;
  size_t end = readme.find("\n## ", start + 1);
  std::istringstream section(readme.substr(start, end - start));
  for (std::string line; std::getline(section, line);) {
    if (line.rfind("lpadmin ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The page's text as man shows it: roff's "\-" is a plain hyphen.
std::string Unescaped(std::string page) {
  for (size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at))
    page.replace(at, 2, "-");
  return page;
}

TEST(SetUpLines, TheAgentsPageRepeatsTheReadmesLines) {
  std::vector<std::string> lines =
      LpadminLines(Source("README.md"), "Setting up a printer for Job Handling");
  ASSERT_GE(lines.size(), 4u) << "the README's section lost its lines";
  const std::string page = Unescaped(Source("docs/man/pde-agent.1"));
  for (const std::string& line : lines) {
    EXPECT_NE(page.find("\n" + line + "\n"), std::string::npos) << line;
  }
}

}  // namespace
