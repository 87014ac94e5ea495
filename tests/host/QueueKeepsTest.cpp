// What a queue keeps, told from what the scheduler says of it: which make
// and model is the kv900's, and which pass codes a PPD's pattern takes.
#include "print/QueueKeeps.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/OnePrinterServer.h"

namespace {

// Every print setting, the secret keys among them, goes to a queue taken for
// the kv900's, and no hold is checked there.
TEST(QueueKeeps, TakesOnlyTheKv900ForTheKv900) {
  const struct {
    const char* makeAndModel;
    bool kv900;
  } cases[] = {
      {"Orvane kv900", true},
      {"Orvane kv900, 1.0", true},
      {"Orvane kv900 2.3.1", true},
      {"Orvane kv9000", false},
      {"Orvane kv900x", false},
      {"Orvane kv900-s, 1.0", false},
      {"Orvane kv90", false},
      {"Orvane", false},
      {"Acme kv900", false},
      {"Brother MFC-L2750DW series, driverless, cups-filters 1.28.17", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(print::IsKv900MakeAndModel(c.makeAndModel), c.kv900) << c.makeAndModel;
  EXPECT_FALSE(print::IsKv900MakeAndModel(nullptr));
}

// Each accounting id by itself, as a print server lists it: true, false, or
// not at all. CUPS's own scheduler leaves out what a queue does not keep;
// another print server may list it as false.
TEST(QueueKeeps, EachAccountingIdIsKeptOnlyWhenListedTrue) {
  enum Listed { kAbsent, kFalse, kTrue };
  const struct {
    const char* makeAndModel;
    Listed accountId;
    Listed accountingUserId;
    bool keepsAccountId;
    bool keepsAccountingUserId;
  } cases[] = {
      {"Acme Office 3", kTrue, kFalse, true, false},
      {"Acme Office 3", kFalse, kTrue, false, true},
      {"Acme Office 3", kTrue, kAbsent, true, false},
      {"Acme Office 3", kAbsent, kTrue, false, true},
      {"Acme Office 3", kFalse, kFalse, false, false},
      // A name that only begins with the kv900's is another printer's.
      {"Orvane kv9000", kTrue, kFalse, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.makeAndModel) + " " + std::to_string(c.accountId) + " " +
                 std::to_string(c.accountingUserId));
    testsupport::OnePrinterServer server("office", [&](ipp_t* answer) {
      ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-make-and-model", nullptr,
                   c.makeAndModel);
      if (c.accountId != kAbsent)
        ippAddBoolean(answer, IPP_TAG_PRINTER, "job-account-id-supported", c.accountId == kTrue);
      if (c.accountingUserId != kAbsent) {
        ippAddBoolean(answer, IPP_TAG_PRINTER, "job-accounting-user-id-supported",
                      c.accountingUserId == kTrue);
      }
    });
    ASSERT_FALSE(server.Server().empty());
    cupsSetServer(server.Server().c_str());
    print::CupsError error;
    std::optional<print::QueueKeeps> keeps = print::AskQueueKeeps("office", &error);
    cupsSetServer(nullptr);
    ASSERT_TRUE(keeps) << error.message;
    print::QueueKeeps expected;
    expected.accountId = c.keepsAccountId;
    expected.accountingUserId = c.keepsAccountingUserId;
    EXPECT_EQ(*keeps, expected);
  }
}

// Each pattern character of CUPS's *cupsJobPassword, with a character it
// takes and one it refuses.
TEST(QueueKeeps, APassCodeFitsThePatternPlaceByPlace) {
  const struct {
    const char* pattern;
    const char* takes;
    const char* refuses;
  } cases[] = {
      {"1", "7", "a"},        {"A", "q", "7"},        {"A", "Q", "-"},
      {"C", "q", " "},        {"C", "7", "\xC3\xA9"},  // é
      {"C", "#", "\t"},       {".", " ", "\xC3\xA9"}, {".", "~", "\x7F"},
      {"N", "\xD9\xA3", "a"},  // ٣, an Arabic-Indic digit
      {"U", "\xC3\xA9", "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " '" + c.takes + "' '" + c.refuses + "'");
    print::QueueKeeps keeps;
    keeps.longestPassCode = 3;
    keeps.passCodePattern = c.pattern;
    // Past the pattern's end any character is taken.
    EXPECT_EQ(print::WhyPassCodeNotKept(keeps, std::string(c.takes) + c.refuses), "");
    EXPECT_EQ(print::WhyPassCodeNotKept(keeps, std::string(c.refuses) + c.takes),
              "the pass code has characters the printer does not take");
  }
}

}  // namespace
