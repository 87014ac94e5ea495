// Devices at their worst: an answer of 100 megabytes, one that never ends,
// one closed half way through, one that trickles a byte a second. The fetch
// runs in a child process, so that a crash shows as the child's death and
// the peak of its memory is the fetch's own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/SOAPClient.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using devicetest::DeviceSimulator;
using devicetest::ReadFile;
using devicetest::WriteFile;

const char kEarlierAnswer[] =
    "<Envelope><Body><r><result-code>ok</result-code>"
    "<files><f><name>Earlier</name></f></files></r></Body></Envelope>";

// The most of an answer the panel keeps, and the bound on what a fetch may
// add to the dialog's peak memory: the answer, room for it to grow into,
// and libcurl's buffers.
constexpr long kAnswerLimitKiB = OrvanePrintPdeKv900JCSOAPClient::kMaximumAnswerLength / 1024;
constexpr long kPeakGrowthLimitKiB = 3 * kAnswerLimitKiB;

// Under AddressSanitizer memory that is freed is held in its quarantine, not
// reused or given back, so every buffer the fetch lets go of stays resident:
// at most as much again as the bound allows the live buffers. The shadow
// memory adds an eighth of all of that.
constexpr long kSanitizedPeakGrowthLimitKiB = 2 * kPeakGrowthLimitKiB * 9 / 8;
constexpr long kPeakGrowthBoundKiB =
    testsupport::kAddressSanitizer ? kSanitizedPeakGrowthLimitKiB : kPeakGrowthLimitKiB;

// A field of /proc/self/status in kibibytes; -1 when it is missing.
long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// What a fetch in the child saw.
struct FetchReport {
  int alerts = -1;
  long peakGrowthKiB = -1;
  int folders = -1;
};

class DeviceFault : public ::testing::Test {
 protected:
  // Presses the fetch button for `address` in a child process; answers its
  // report, with `exitStatus` the child's status (-1 when it did not exit).
  FetchReport FetchInChild(const std::string& address, int* exitStatus) {
    int report[2];
    if (pipe(report) != 0) throw std::runtime_error("pipe");
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
      close(report[0]);
      // The peak starts afresh here where the kernel allows it.
      std::ofstream("/proc/self/clear_refs") << "5";
      long before = StatusKiB("VmRSS");
      panel_->outlets().printersAddressEditText->SetStringValue(address);
      panel_->getFolderNameButtonProc(panel_->outlets().getFolderNameButton);
      FetchReport seen{
          static_cast<int>(services_.Alerts().size()), StatusKiB("VmHWM") - before,
          static_cast<int>(panel_->device().folderList ? panel_->device().folderList->size() : 0)};
      ssize_t written = write(report[1], &seen, sizeof seen);
      _exit(written == sizeof seen ? 0 : 1);
    }
    close(report[1]);
    FetchReport seen;
    ssize_t n = read(report[0], &seen, sizeof seen);
    close(report[0]);
    int raw = 0;
    waitpid(child, &raw, 0);
    *exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (n != sizeof seen) return FetchReport();
    return seen;
  }

  testsupport::ScopedServices services_;
  std::shared_ptr<OrvanePrintPdeKv900JC> panel_ =
      testsupport::MakePanel(testsupport::MakeCallback(), "JobControl3");
};

// Each ends in the failure alert, with the earlier answer kept and read
// again; the trickle is the one case that waits out the time limit.
TEST_F(DeviceFault, AnswersTooLargeEndlessCutOrTrickledEndInTheAlertWithMemoryBounded) {
  const struct {
    const char* name;
    std::vector<std::string> device;
  } cases[] = {
      {"100 megabytes", {"--folder", "A", "--mode", "large:100"}},
      {"a body without end", {"--mode", "endless"}},
      {"closed mid-body", {"--folder", "A", "--mode", "cut"}},
      {"a byte a second", {"--folder", "A", "--mode", "trickle:1000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(SOAPResponseFilePath(), kEarlierAnswer);
    DeviceSimulator device(c.device);
    int exitStatus = 0;
    FetchReport seen = FetchInChild(device.Address(), &exitStatus);
    ASSERT_EQ(exitStatus, 0) << "the fetch did not end normally";
    EXPECT_EQ(seen.alerts, 1);
    EXPECT_EQ(seen.folders, 1) << "the earlier answer's list";
    // Compared whole, so that a failure does not print 100 megabytes.
    EXPECT_TRUE(ReadFile(SOAPResponseFilePath()) == kEarlierAnswer) << "the response file changed";
    EXPECT_GE(seen.peakGrowthKiB, 0);
    EXPECT_LE(seen.peakGrowthKiB, kPeakGrowthBoundKiB);
    EXPECT_EQ(device.Requests().size(), 1u);
  }
}

}  // namespace
