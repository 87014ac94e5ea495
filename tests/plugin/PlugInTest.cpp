/*
 * Tests the plug-in object that hands panel controllers to the print dialog by panel type. It also
 * covers the controller's name, kind and PPD-key answers, and optional tracing to standard error.
 * The fixture owns one plug-in object and a ScopedServices for each test. CaptureStderr swaps file
 * descriptor 2 for a temporary file so that trace output can be compared as a string.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/trace/Trace.h"
#include "plugin/OrvanePrintPdeKv900JCPDEPlugIn.h"
#include "tests/support/TestSupport.h"

namespace {

class PlugIn : public ::testing::Test {
 protected:
  testsupport::ScopedServices services;
  OrvanePrintPdeKv900JCPDEPlugIn plugIn;
};

// initWithBundle accepts a null bundle. Each request for the printer-module type gives a
// one-element list holding a newly made controller.
TEST_F(PlugIn, VendsOnePanelForThePrinterModuleType) {
  EXPECT_TRUE(plugIn.initWithBundle(nullptr));
  auto panels =
      plugIn.PDEPanelsForType(platform::kPrinterModulePDEType, testsupport::MakeCallback());
  ASSERT_TRUE(panels);
  ASSERT_EQ(panels->size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<OrvanePrintPdeKv900JC>(panels->front()));
  // Every request makes a fresh controller.
  auto again =
      plugIn.PDEPanelsForType(platform::kPrinterModulePDEType, testsupport::MakeCallback());
  EXPECT_NE(again->front(), panels->front());
}

// Any type other than the printer-module type gets a list that exists but is empty, so null is
// kept for failure.
TEST_F(PlugIn, AnswersAnEmptyListForAnyOtherType) {
  for (const char* type : {"", "BDB091F4-E57F-11D3-B5CC-0050E4603278",
                           "bdb091f4-e57f-11d3-b5cc-0050e4603277", "com.apple.print.pde.x"}) {
    auto panels = plugIn.PDEPanelsForType(type, testsupport::MakeCallback());
    ASSERT_TRUE(panels) << type;
    EXPECT_TRUE(panels->empty()) << type;
  }
}

// A null callback makes controller creation fail, and the plug-in then answers null rather than a
// list.
TEST_F(PlugIn, AnswersNilWhenTheControllerCannotBeMade) {
  EXPECT_FALSE(plugIn.PDEPanelsForType(platform::kPrinterModulePDEType, nullptr));
}

// panelName computes the name once into thePDEName; after setPanelName, the stored value is
// returned as given. The kind string is fixed, and the panel claims no PPD option keys.
TEST_F(PlugIn, NamesItsPanelOnceAndClaimsNoPPDOption) {
  auto panel = OrvanePrintPdeKv900JC::initWithCallback(testsupport::MakeCallback(),
                                                       testsupport::TestBundle());
  EXPECT_EQ(panel->panelName(), "Job Handling");
  ASSERT_TRUE(panel->host().thePDEName);
  panel->setPanelName("kept");
  EXPECT_EQ(panel->panelName(), "kept");  // computed on the first request only
  EXPECT_EQ(panel->panelKind(), "orvane.print.pde.kv900.JobControlKind");
  EXPECT_TRUE(panel->supportedPPDOptionKeys().empty());
}

// With no strings table in the bundle, the lookup key itself serves as the panel name.
TEST_F(PlugIn, NamesThePanelByItsKeyWhereTheTableHasNoEntry) {
  testsupport::TempDir bare;
  auto panel = OrvanePrintPdeKv900JC::initWithCallback(
      testsupport::MakeCallback(), platform::Bundle::BundleWithPath(bare.Path()));
  EXPECT_EQ(panel->panelName(), "Job Handling");
}

// ScopedLanguage sets the locale for the controller's lifetime. Japanese locales with or without
// region and encoding get the Japanese name, while an unknown language and C fall back to the key.
TEST_F(PlugIn, NamesThePanelInTheUsersLanguage) {
  struct Case {
    const char* lang;
    const char* name;
  } cases[] = {
      {"ja_JP.UTF-8", "ジョブ処理"},
      {"ja", "ジョブ処理"},
      {"xx_YY.UTF-8", "Job Handling"},
      {"C", "Job Handling"},
  };
  for (const Case& c : cases) {
    testsupport::ScopedLanguage language(c.lang);
    auto panel = OrvanePrintPdeKv900JC::initWithCallback(testsupport::MakeCallback(),
                                                         testsupport::TestBundle());
    EXPECT_EQ(panel->panelName(), c.name) << c.lang;
  }
}

// Runs `body` with standard error sent to a file; answers what was written.
template <typename Body>
std::string CaptureStderr(Body body) {
  testsupport::TempDir dir;
  // Flushing before the swap keeps earlier buffered output out of the file, and flushing after it
  // makes sure the body's output reaches the file before descriptor 2 is restored.
  std::fflush(stderr);
  int saved = dup(2);
  FILE* file = std::fopen(dir.File("stderr").c_str(), "w");
  dup2(fileno(file), 2);
  body();
  std::fflush(stderr);
  // The saved duplicate puts the real standard error back, and is then closed so no descriptor
  // leaks between tests.
  dup2(saved, 2);
  close(saved);
  std::fclose(file);
  std::ifstream in(dir.File("stderr"));
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Setting the environment variable alone is not enough. Output appears only when the build defines
// the macro of the same name, and otherwise nothing at all reaches standard error, not even from
// the controller's restore.
TEST_F(PlugIn, TracesOnlyWhenBuiltForIt) {
  setenv("ORVANE_PDE_TRACE", "1", 1);
  std::string written = CaptureStderr([&] {
    _PDEProlog(this, "shouldHide:");
    _PDELog(this, "Constraint Handling Available: %s", "YES");
    _PDEEpilog(this, "shouldHide:=BOOL(%s)", "YES");
    auto panel = testsupport::MakePanel(testsupport::MakeCallback());
    panel->restoreValuesAndReturnError(nullptr);
  });
  unsetenv("ORVANE_PDE_TRACE");
#ifdef ORVANE_PDE_TRACE
  EXPECT_NE(written.find("shouldHide:=BOOL(YES)"), std::string::npos);
#else
  EXPECT_EQ(written, "");
#endif
}

}  // namespace
