/*
 * Tests the helpers beneath the job keys, apart from any record. GetSpoolTime formats the fixed
 * clock of a ScopedServices into a stamp. The code tables map hold modes, filing choices and
 * authentication to code characters and meanings. PadCode zero-fills numeric codes, and
 * HoldButtonMask reads the lock buttons of a panel built from a layout. A closing test writes a
 * full job and checks that every key it writes is either public or on the SecretKeys list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/ui/View.h"
#include "plugin/Locks.h"
#include "settings/JobRecord.h"
#include "settings/KeyTable.h"
#include "settings/Writer.h"
#include "tests/support/TestSupport.h"

namespace {

// Each case pairs a clock reading and zone offset with the exact stamp expected for them.
struct StampCase {
  double time;  // seconds since 1970 UTC
  long offset;  // seconds east of GMT
  const char* stamp;
};

class SpoolTime : public testing::TestWithParam<StampCase> {};

// Local time in the zone, every weekday and month name, the day without
// padding and the offset in hours and hundredths of an hour.
TEST_P(SpoolTime, FormatsTheLocalTimeOfTheSystemZone) {
  // The services' clock is pinned to the case's time and offset, so the stamp comes from them and
  // not the host.
  const StampCase& c = GetParam();
  testsupport::ScopedServices services;
  services.Get().SetFixedTime(c.time, c.offset);
  char stamp[kSpoolTimeBufferSize];
  // Filling the buffer with 'x' first makes a missing terminator show up as extra characters in
  // the comparison.
  std::memset(stamp, 'x', sizeof stamp);
  GetSpoolTime(stamp, sizeof stamp);
  EXPECT_STREQ(stamp, c.stamp);
  // With a one-digit day the space after it sits at index 6, so the stamp is 30 characters; a
  // two-digit day makes it 31.
  EXPECT_EQ(std::strlen(stamp), stamp[6] == ' ' ? 30u : 31u);
}

// The offsets give worked cases: 19800 s is 5.5 h and prints +0550, and -1172 s is about 0.3256 h,
// so it prints -0032 and moves the clock back 19 min 32 s to 23:45:31. The fraction .999 is
// dropped, not rounded up.
INSTANTIATE_TEST_SUITE_P(
    Times, SpoolTime,
    testing::Values(StampCase{1797033903, 9 * 3600, "Sat, 12 Dec 2026 09:05:03 +0900"},
                    StampCase{1797033903, -5 * 3600, "Fri, 11 Dec 2026 19:05:03 -0500"},
                    StampCase{1797033903, 19800, "Sat, 12 Dec 2026 05:35:03 +0550"},
                    StampCase{1797033903, -1172, "Fri, 11 Dec 2026 23:45:31 -0032"},
                    StampCase{1797033903.999, 0, "Sat, 12 Dec 2026 00:05:03 +0000"},
                    StampCase{1798747200, 9 * 3600, "Fri, 1 Jan 2027 05:00:00 +0900"},
                    StampCase{1767600000, 0, "Mon, 5 Jan 2026 08:00:00 +0000"},
                    StampCase{1770767999, 0, "Tue, 10 Feb 2026 23:59:59 +0000"},
                    StampCase{1773187200, 0, "Wed, 11 Mar 2026 00:00:00 +0000"},
                    StampCase{1776342896, 0, "Thu, 16 Apr 2026 12:34:56 +0000"},
                    StampCase{1777615628, 0, "Fri, 1 May 2026 06:07:08 +0000"},
                    StampCase{1780740672, 0, "Sat, 6 Jun 2026 10:11:12 +0000"},
                    StampCase{1783257255, 0, "Sun, 5 Jul 2026 13:14:15 +0000"},
                    StampCase{1788193038, 0, "Mon, 31 Aug 2026 16:17:18 +0000"},
                    StampCase{1788981621, 0, "Wed, 9 Sep 2026 19:20:21 +0000"},
                    StampCase{1791671004, 0, "Sat, 10 Oct 2026 22:23:24 +0000"},
                    StampCase{1794358923, 0, "Wed, 11 Nov 2026 01:02:03 +0000"},
                    StampCase{1835409906, 0, "Tue, 29 Feb 2028 04:05:06 +0000"}));

TEST(SpoolTimeBuffer, IsCutToFit) {
  testsupport::ScopedServices services;
  char stamp[12];
  std::memset(stamp, 'x', sizeof stamp);
  // Only 10 bytes are offered, so 9 characters and a terminator are written, and stamp[10] keeps
  // its 'x'.
  GetSpoolTime(stamp, 10);
  EXPECT_STREQ(stamp, "Sat, 12 D");
  EXPECT_EQ(stamp[10], 'x');
}

TEST(Codes, HoldModesAreNotTheRowNumbers) {
  // Modes 1 and 2 swap codes, and the unknown mode 7 codes as '0'.
  const std::pair<int, char> kModes[] = {{0, '0'}, {1, '2'}, {2, '1'}, {3, '3'}, {7, '0'}};
  for (const auto& [mode, code] : kModes) {
    EXPECT_EQ(CodeForValue(kJobSuspendCodes, mode), code) << mode;
    // Only modes 0 to 3 round-trip, because '0' reads back as 0 and not as 7.
    if (mode <= 3) {
      EXPECT_EQ(ValueForCode(kJobSuspendCodes, std::string(1, code).c_str()), mode);
    }
  }
  // An unknown or null code reads back as mode 0.
  EXPECT_EQ(ValueForCode(kJobSuspendCodes, "x"), 0);
  EXPECT_EQ(ValueForCode(kJobSuspendCodes, nullptr), 0);
  EXPECT_STREQ(MeaningOfCode(kJobSuspendCodes, "1"), "hold after print");
  EXPECT_STREQ(MeaningOfCode(kFilingCodes, "3"), "custom folder");
  // A meaning matches the whole code only, so "33" has none, and authentication has no code "2".
  EXPECT_EQ(MeaningOfCode(kFilingCodes, "33"), nullptr);
  EXPECT_EQ(MeaningOfCode(kAuthenticationCodes, "2"), nullptr);
}

TEST(Padding, FillsShortCodesToFiveDigits) {
  // Codes shorter than five digits are zero-filled on the left, longer ones pass unchanged, and an
  // empty code stays empty.
  const std::pair<const char*, const char*> kCases[] = {
      {"7", "00007"},     {"42", "00042"},      {"123", "00123"}, {"1234", "01234"},
      {"12345", "12345"}, {"123456", "123456"}, {"", ""}};
  for (const auto& [code, padded] : kCases) {
    char out[32];
    PadCode(code, out, sizeof out);
    EXPECT_STREQ(out, padded);
  }
  char small[4] = {'x', 'x', 'x', 'x'};
  // With a size of 3, only two zeros and a terminator fit, and small[3] is left untouched.
  PadCode("7", small, 3);
  EXPECT_STREQ(small, "00");
  EXPECT_EQ(small[3], 'x');
}

// The bits are found here by the outlet names of the layout, apart from
// the table the code uses.
TEST(HoldButtonMask, SetsOneBitPerLockedButton) {
  testsupport::ScopedServices services;
  // The panel uses the JobControl5 layout, whose outlets the button names below must match.
  auto panel = testsupport::MakePanel(testsupport::MakeCallback(), "JobControl5");
  const std::pair<const char*, uint32_t> kBits[] = {
      {"suspendKeyButton", 1},  {"loginNameButton", 2},       {"passwordButton", 4},
      {"userNameButton", 8},    {"jobNameButton", 16},        {"folderPasswordButton", 32},
      {"userNumberButton", 64}, {"accountNumberButton", 128}, {"folderNameButton", 256}};
  auto lock = [&](const char* outlet, int state) {
    auto* button = dynamic_cast<platform::Button*>(panel->host().panelViewRef->FindControl(outlet));
    ASSERT_NE(button, nullptr) << outlet;
    button->SetState(state);
  };
  // With no button locked the mask is zero; each button alone then sets just its bit.
  EXPECT_EQ(HoldButtonMask(panel->outlets()), 0u);
  for (const auto& [outlet, bit] : kBits) {
    lock(outlet, 1);
    EXPECT_EQ(HoldButtonMask(panel->outlets()), bit) << outlet;
    lock(outlet, 0);
  }
  for (const auto& [outlet, bit] : kBits)
    lock(outlet, 1);
  // All nine bits together make 511.
  EXPECT_EQ(HoldButtonMask(panel->outlets()), 511u);

  // A layout without a button counts it as unlocked.
  ASSERT_TRUE(panel->ConnectOutlet("folderNameButton", nullptr));
  // Disconnecting folderNameButton drops its bit 256, leaving 255.
  EXPECT_EQ(HoldButtonMask(panel->outlets()), 255u);
}

}  // namespace

// A job holding every credential at its longest, on a system whose second
// forms are Latin 1 as well: each key it writes that carries one is a
// secret key, so that a server told to hide the secret keys hides them all.
TEST(SecretKeys, CoverEveryKeyAJobWritesWithACredential) {
  // Each field is filled, and the long ones are at their longest, so every credential key and all
  // its chunks are written.
  JobRecord record;
  record.retention = true;
  record.holdMode = 2;
  record.filing = kCustomFolderFiling;
  record.folderName = "Reports";
  record.passCode = "12345678";
  record.loginAuthentication = true;
  record.loginName = std::string(255, 'l');
  record.password = std::string(32, 'p');
  record.userNumber = "12345678";
  record.accountNumber = "12345";
  record.userName = std::string(32, 'u');
  record.jobName = std::string(32, 'j');
  record.folderPassCode = "87654321";
  record.holdButtons = holdbit::kPassCode;
  // These keys carry no credential and must not be on the secret list.
  const std::string kPublic[] = {printkey::kSpoolTime,  printkey::kFiling,
                                 printkey::kFolderPath, printkey::kFolderPath2,
                                 printkey::kJobSuspend, printkey::kAuthentication,
                                 printkey::kHoldButton};
  std::vector<std::string> secret = SecretKeys();
  for (platform::CFStringEncoding encoding :
       {platform::kCFStringEncodingMacRoman, platform::kCFStringEncodingMacJapanese}) {
    SCOPED_TRACE(encoding);
    platform::PrintSettings settings;
    // The offset is 0, since the stamp only needs to be present here.
    WriteJobKeys(record, JobContext{encoding, 1797033903.0, 0}, &settings);
    size_t secrets = 0;
    for (const auto& [key, value] : settings.GetValues()) {
      bool isPublic = std::find(std::begin(kPublic), std::end(kPublic), key) != std::end(kPublic);
      bool isSecret = std::find(secret.begin(), secret.end(), key) != secret.end();
      // Every written key must be exactly one of public or secret, never both and never neither.
      EXPECT_NE(isPublic, isSecret) << key << "=" << value;
      if (isSecret) ++secrets;
    }
    // Both login-name forms need every chunk the list names.
    EXPECT_EQ(secrets, secret.size());
  }
}
