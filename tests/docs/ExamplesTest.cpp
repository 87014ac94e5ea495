// Every shell example of the README and of the manual pages, run against
// this build tree with the output it shows checked, so that an example
// that no longer works fails here.
//
// In the README an example is a ```sh block; a ```text block right after it
// shows its output. In a manual page it is an .EX block: lines that begin
// with "$ " (and the lines they continue with a trailing backslash) are the
// commands, the others the output. A line "..." in shown output stands for
// any lines. Blocks that run only the tree's own scripts build the tree and
// are not examples.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestCases.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ShellQuote;

struct Example {
  std::string what;  // the document and the example's place in it
  std::string script;
  std::vector<std::string> shown;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// True when every command of the block runs one of the tree's scripts.
bool BuildsTheTree(const std::vector<std::string>& commands) {
  for (const std::string& line : commands) {
    if (line.empty() || line[0] == '#') continue;
    if (!StartsWith(line, "./scripts/") && !StartsWith(line, "fuzz/run.sh") &&
        !StartsWith(line, "bench/run.sh")) {
      return false;
    }
  }
  return true;
}

std::vector<Example> MarkdownExamples(const std::string& name, const std::string& text) {
  std::vector<Example> examples;
  std::vector<std::string> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "```sh") continue;
    Example example{name + "_line_" + std::to_string(i + 1), "", {}};
    std::vector<std::string> commands;
    for (++i; i < lines.size() && lines[i] != "```"; ++i)
      commands.push_back(lines[i]);
    size_t next = i + 1;
    while (next < lines.size() && lines[next].empty())
      ++next;
    if (next < lines.size() && lines[next] == "```text") {
      for (i = next + 1; i < lines.size() && lines[i] != "```"; ++i)
        example.shown.push_back(lines[i]);
    }
    if (BuildsTheTree(commands)) continue;
    for (const std::string& command : commands)
      example.script += command + "\n";
    examples.push_back(example);
  }
  return examples;
}

// A line of a manual page as the reader sees it.
std::string Unescape(const std::string& line) {
  std::string text;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      text += line[i];
    } else if (line[i + 1] == '-') {
      text += '-', ++i;
    } else if (line[i + 1] == 'e') {
      text += '\\', ++i;
    } else if (line[i + 1] == '&') {
      ++i;
    } else if (line.compare(i, 4, "\\(aq") == 0) {
      text += '\'', i += 3;
    } else {
      text += line[i];
    }
  }
  return text;
}

std::vector<Example> ManExamples(const std::string& name, const std::string& text) {
  std::vector<Example> examples;
  std::vector<std::string> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != ".EX") continue;
    Example example{name + "_line_" + std::to_string(i + 1), "", {}};
    bool continued = false;
    for (++i; i < lines.size() && lines[i] != ".EE"; ++i) {
      std::string line = Unescape(lines[i]);
      if (continued || StartsWith(line, "$ ")) {
        example.script += (continued ? line : line.substr(2)) + "\n";
        continued = !line.empty() && line.back() == '\\';
      } else {
        example.shown.push_back(line);
      }
    }
    examples.push_back(example);
  }
  return examples;
}

std::string SourceFile(const std::string& path) {
  return testsupport::ReadTextFile(std::string(ORVANE_TEST_SOURCE_DIR) + "/" + path);
}

const char* const kManPages[] = {"pde-host", "pde-dialog", "pde-agent", "pde-decode", "mfp-sim"};

std::vector<Example> AllExamples() {
  std::vector<Example> examples = MarkdownExamples("README", SourceFile("README.md"));
  for (const char* page : kManPages) {
    std::vector<Example> more =
        ManExamples(std::string(page) + "_1", SourceFile("docs/man/" + std::string(page) + ".1"));
    examples.insert(examples.end(), more.begin(), more.end());
  }
  return examples;
}

// Whether `output` is what `shown` shows: its lines in order, each run of
// them between "..." lines consecutive, and the output's first and last
// lines shown unless "..." stands first or last.
bool ShowsOutput(const std::vector<std::string>& shown, const std::vector<std::string>& output) {
  std::vector<std::vector<std::string>> runs(1);
  for (const std::string& line : shown) {
    if (line == "...") {
      runs.emplace_back();
    } else {
      runs.back().push_back(line);
    }
  }
  auto matchesAt = [&](const std::vector<std::string>& run, size_t at) {
    if (at + run.size() > output.size()) return false;
    for (size_t k = 0; k < run.size(); ++k)
      if (output[at + k] != run[k]) return false;
    return true;
  };
  size_t at = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::vector<std::string>& run = runs[r];
    bool last = r + 1 == runs.size();
    if (r == 0) {
      if (!matchesAt(run, 0)) return false;
      at = run.size();
    } else if (last) {
      if (output.size() < at + run.size() || !matchesAt(run, output.size() - run.size()))
        return false;
      at = output.size();
    } else {
      size_t found = at;
      while (found < output.size() && !matchesAt(run, found))
        ++found;
      if (found == output.size() && !run.empty()) return false;
      at = found + run.size();
    }
  }
  return at == output.size();
}

struct MatchCase {
  std::string what;
  std::vector<std::string> shown;
  std::vector<std::string> output;
  bool shows;
};

class ShownOutput : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ShownOutput, MatchesTheOutputItShows) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(ShowsOutput(c.shown, c.output), c.shows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownOutput,
    ::testing::Values(
        MatchCase{"all of it", {"a", "b"}, {"a", "b"}, true},
        MatchCase{"nothing shown, nothing printed", {}, {}, true},
        MatchCase{"nothing shown, something printed", {}, {"a"}, false},
        MatchCase{"a line differs", {"a", "b"}, {"a", "c"}, false},
        MatchCase{"a line more", {"a"}, {"a", "b"}, false},
        MatchCase{"a line fewer", {"a", "b"}, {"a"}, false},
        MatchCase{"elided head", {"...", "c"}, {"a", "b", "c"}, true},
        MatchCase{"elided tail", {"a", "..."}, {"a", "b", "c"}, true},
        MatchCase{"elided middle", {"a", "...", "d"}, {"a", "b", "c", "d"}, true},
        MatchCase{"elided middle, wrong end", {"a", "...", "c"}, {"a", "b", "c", "d"}, false},
        MatchCase{"lines between elisions",
                  {"...", "b", "...", "d", "..."},
                  {"a", "b", "c", "d", "e"},
                  true},
        MatchCase{
            "out of order", {"...", "d", "...", "b", "..."}, {"a", "b", "c", "d", "e"}, false},
        MatchCase{
            "run not consecutive", {"...", "b", "d", "..."}, {"a", "b", "c", "d", "e"}, false},
        MatchCase{"indentation counts", {"  a"}, {"a"}, false}),
    testsupport::CaseName());

TEST(DocumentExamples, EveryDocumentHasExamples) {
  // The README shows installing, printing to a queue and the simulator.
  EXPECT_GE(MarkdownExamples("README", SourceFile("README.md")).size(), 3u);
  for (const char* page : kManPages) {
    EXPECT_FALSE(ManExamples(page, SourceFile("docs/man/" + std::string(page) + ".1")).empty())
        << page;
  }
}

// A minimal PDF document, for the examples that print one.
const char kReport[] =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

class DocumentExample : public ::testing::TestWithParam<Example> {
 protected:
  // One scheduler serves every example that prints, with the queue kv900
  // and the queue office of a printer that keeps none of the job-handling
  // choices.
  static void SetUpTestSuite() {
    scheduler_ = new testsupport::PrivateScheduler();
    if (!scheduler_->Start(&schedulerError_) ||
        !scheduler_->AddQueue("kv900", std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd",
                              &schedulerError_) ||
        !scheduler_->AddQueue("office", ORVANE_TEST_GENERIC_PPD, &schedulerError_)) {
      delete scheduler_;
      scheduler_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete scheduler_;
    scheduler_ = nullptr;
  }

  static testsupport::PrivateScheduler* scheduler_;
  static std::string schedulerError_;
};

testsupport::PrivateScheduler* DocumentExample::scheduler_ = nullptr;
std::string DocumentExample::schedulerError_;

// An example as it runs against this build tree: the programs an installed
// tree keeps off the PATH, which an example names by their installed path,
// are this tree's bin/.
std::string AgainstTheBuildTree(std::string script) {
  const std::string installed = std::string("/usr/") + ORVANE_TEST_PACKAGE_PRIVATE_DIR + "/";
  const std::string built = std::string(ORVANE_TEST_BIN_DIR) + "/";
  for (size_t at = script.find(installed); at != std::string::npos;
       at = script.find(installed, at + built.size())) {
    script.replace(at, installed.size(), built);
  }
  return script;
}

// The example runs in a scratch directory where "build" is this build tree
// and the programs are on the PATH, with a home (and so preferences and state) of its own, as a
// user runs it from the top of a clone or after installing.
TEST_P(DocumentExample, RunsAndShowsItsOutput) {
  ASSERT_NE(scheduler_, nullptr) << schedulerError_;
  const Example& example = GetParam();
  testsupport::TempDir dir;
  fs::create_directory_symlink(ORVANE_TEST_BUILD_DIR, dir.File("build"));
  fs::create_directories(dir.File("home"));
  fs::create_directories(dir.File("runtime"));
  fs::permissions(dir.File("runtime"), fs::perms::owner_all);
  std::ofstream(dir.File("report.pdf")) << kReport;
  std::ofstream(dir.File("example.sh")) << AgainstTheBuildTree(example.script);

  // The example runs as a process group of its own, which is ended with
  // whatever it left running in the background.
  std::string command = "cd " + ShellQuote(dir.Path()) +
                        " && env -u XDG_CONFIG_HOME -u XDG_STATE_HOME" +
                        " PATH=" + ShellQuote(std::string(ORVANE_TEST_BIN_DIR)) + ":\"$PATH\"" +
                        " HOME=" + ShellQuote(dir.File("home")) +
                        " XDG_RUNTIME_DIR=" + ShellQuote(dir.File("runtime")) +
                        " CUPS_SERVER=" + ShellQuote(scheduler_->Server()) +
                        " setsid sh -c 'echo $$ >group; exec timeout 120 bash -e -o pipefail "
                        "example.sh' >output 2>&1 </dev/null";
  int status = 0;
  testsupport::RunCommand(
      command + "; status=$?; kill -TERM -- -$(cat group) 2>/dev/null; exit $status", &status);
  std::string output = testsupport::ReadTextFile(dir.File("output"));
  EXPECT_EQ(status, 0) << example.script << "\n" << output;
  EXPECT_TRUE(ShowsOutput(example.shown, Lines(output))) << example.script << "\nprinted:\n"
                                                         << output;
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentExample, ::testing::ValuesIn(AllExamples()),
                         testsupport::CaseName());

}  // namespace
