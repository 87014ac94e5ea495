// The held-jobs list as JSON: any name the scheduler holds prints safely.
#include "host/common/HeldJobsJson.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a held job's title with the name the JSON must list. Control bytes stay in the
// string, because the dump escapes them. Each invalid UTF-8 byte is replaced by one three-byte
// sequence. A name longer than kLongestListedName characters is cut to one fewer character,
// followed by a three-byte marker. The last case counts characters, not bytes: kLongestListedName
// x's plus one three-byte character make kLongestListedName + 1 characters, so that name is cut
// too.
TEST(HeldJobsJson, NamesAreEscapedAndCutWhereTheyMust) {
  struct Case {
    const char* what;
    std::string name;
    std::string listed;
  } cases[] = {
      {"control characters stay, escaped", "a\x1b[31m\x07\tb", "a\x1b[31m\x07\tb"},
      {"malformed UTF-8", "bad\xff\xfe", "bad\xef\xbf\xbd\xef\xbf\xbd"},
      {"just short enough", std::string(host::kLongestListedName, 'x'),
       std::string(host::kLongestListedName, 'x')},
      {"one character too long", std::string(host::kLongestListedName + 1, 'x'),
       std::string(host::kLongestListedName - 1, 'x') + "\xe2\x80\xa6"},
      {"characters, not bytes", std::string(host::kLongestListedName, 'x') + "\xe6\x97\xa5",
       std::string(host::kLongestListedName - 1, 'x') + "\xe2\x80\xa6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    print::HeldJob job;
    job.id = 7;
    job.queue = "kv900";
    job.title = c.name;
    job.since = 1797206618;
    job.reason = print::HeldReason::kJobHandling;
    nlohmann::ordered_json json = host::HeldJobsJson({job});
    EXPECT_EQ(json.at(0).at("name"), c.listed);
    // With the strict error handler, dump throws on invalid UTF-8, so reaching the loop shows the
    // name was repaired. The loop then checks that no raw byte from 0 to 0x1f is left in the
    // printed text.
    std::string printed = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    for (char control = 0; control < 0x20; ++control)
      EXPECT_EQ(printed.find(control), std::string::npos) << int(control);
  }
}

// The reason enum selects fixed wording for the "why" field. Only kOther passes reasonText through
// as the "why". In every case "scheduler-reason" carries reasonText unchanged.
TEST(HeldJobsJson, EachJobSaysWhyItWaits) {
  struct Case {
    print::HeldReason reason;
    std::string why;
  } cases[] = {
      {print::HeldReason::kJobHandling, "waiting for Job Handling"},
      {print::HeldReason::kHeldByOwner, "held on the print server by its owner"},
      {print::HeldReason::kAuthentication, "held for authentication"},
      {print::HeldReason::kOther, "job-hold-until-specified; job-hold-until=weekend"},
  };
  for (const Case& c : cases) {
    print::HeldJob job;
    job.id = 3;
    job.queue = "office";
    job.owner = "ann";
    job.since = 1797206618;
    job.reason = c.reason;
    job.reasonText = "job-hold-until-specified; job-hold-until=weekend";
    nlohmann::ordered_json json = host::HeldJobsJson({job}).at(0);
    EXPECT_EQ(json.at("why"), c.why);
    EXPECT_EQ(json.at("id"), 3);
    EXPECT_EQ(json.at("queue"), "office");
    EXPECT_EQ(json.at("owner"), "ann");
    // `since` holds seconds since the epoch and is listed as UTC text ending in Z.
    EXPECT_EQ(json.at("since"), "2026-12-14T00:03:38Z");
    EXPECT_EQ(json.at("scheduler-reason"), job.reasonText);
  }
}

}  // namespace
