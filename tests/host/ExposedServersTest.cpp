// What the hosts remember of a print server that shows a job's codes to
// other users: only a definite answer of the check changes it, server by
// server, and it outlives the host that noted it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/common/ExposedServers.h"
#include "print/QueueJob.h"
#include "settings/KeyTable.h"
#include "tests/support/TestSupport.h"

namespace {

using Answer = std::optional<std::vector<std::string>>;

const Answer kReadable = std::vector<std::string>{printkey::kJobSuspendKey};
const Answer kPrivate = std::vector<std::string>{};
const Answer kCannotTell = std::nullopt;

TEST(ExposedServers, OnlyADefiniteAnswerChangesWhatIsKnownOfAServer) {
  const struct {
    const char* what;
    std::vector<Answer> answers;  // of the checks, in order, on one server
    bool exposes;
  } cases[] = {
      {"never checked", {}, false},
      {"readable", {kReadable}, true},
      {"private", {kPrivate}, false},
      {"no answer", {kCannotTell}, false},
      {"readable, then no answer", {kReadable, kCannotTell}, true},
      {"readable, then private", {kReadable, kPrivate}, false},
      {"readable twice, then private", {kReadable, kReadable, kPrivate}, false},
      {"private, then readable", {kPrivate, kReadable}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    for (const Answer& answer : c.answers) {
      std::string error;
      // Each host that checks a job reads and writes the file afresh.
      ASSERT_TRUE(host::ExposedServers(dir.File("state/servers")).Note("print:631", answer, &error))
          << error;
    }
    host::ExposedServers later(dir.File("state/servers"));
    EXPECT_EQ(later.Exposes("print:631"), c.exposes);
    EXPECT_FALSE(later.Exposes("other:631"));
  }
}

TEST(ExposedServers, EachServerIsKnownByItself) {
  testsupport::TempDir dir;
  host::ExposedServers known(dir.File("servers"));
  ASSERT_TRUE(known.Note("north:631", kReadable));
  ASSERT_TRUE(known.Note("south:631", kReadable));
  ASSERT_TRUE(known.Note("/run/cups/cups.sock", kReadable));
  ASSERT_TRUE(known.Note("south:631", kPrivate));
  EXPECT_TRUE(known.Exposes("north:631"));
  EXPECT_FALSE(known.Exposes("south:631"));
  EXPECT_TRUE(known.Exposes("/run/cups/cups.sock"));
  EXPECT_FALSE(known.Exposes("north:632"));
}

TEST(ExposedServers, AHintThatCannotBeKeptIsSaid) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir.File("file"), "", 0600));
  host::ExposedServers blocked(dir.File("file/servers"));  // under a file
  std::string error;
  EXPECT_FALSE(blocked.Note("print:631", kReadable, &error));
  EXPECT_NE(error.find(dir.File("file/servers")), std::string::npos) << error;
  EXPECT_FALSE(blocked.Exposes("print:631"));
}

// A job that sends no secret key says nothing of what its server shows;
// one without a code is not held back.
TEST(ExposedServers, OnlyAJobWithSecretKeysIsNotedAndOnlyOneWithCodesAsked) {
  testsupport::TempDir dir;
  host::ExposedServers known(dir.File("servers"));
  print::QueueJob withCode;
  withCode.options = {{printkey::kJobSuspend2Key, "31323334"}, {"copies", "1"}};
  withCode.carriesCodes = true;
  print::QueueJob named;
  named.options = {{printkey::kJobName, "5134"}};
  print::QueueJob driverless;
  driverless.options = {{"job-name", "Q4"}, {printkey::kJobName, ""}};

  ASSERT_TRUE(known.NoteJob("print:631", withCode, kReadable));
  EXPECT_TRUE(known.AsksBefore("print:631", withCode));
  EXPECT_FALSE(known.AsksBefore("print:631", named));
  EXPECT_FALSE(known.AsksBefore("other:631", withCode));
  ASSERT_TRUE(known.NoteJob("print:631", driverless, kPrivate));
  EXPECT_TRUE(known.Exposes("print:631")) << "a job with nothing to read cleared the mark";
  ASSERT_TRUE(known.NoteJob("print:631", named, kPrivate));
  EXPECT_FALSE(known.Exposes("print:631"));
}

}  // namespace
