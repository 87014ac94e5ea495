/*
 * Drives the panel controller through its life as a print dialog host would: construction from a
 * host callback and the test bundle, lazy loading of its view, the restore, save and print calls,
 * and its summary. Each test gets a fresh ScopedServices through the fixture, which lets the
 * version tests point the system-version lookup at a temporary file. Most tests build the
 * controller through Make, after tuning the callback where needed. The checks read back the
 * controller's host, device and outlets state rather than anything drawn.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestSupport.h"

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  // Builds a new controller on the shared test bundle at each call. Callers keep the callback when
  // they must change its printer or constraint handling, because the controller reads those only
  // while it is being built.
  std::shared_ptr<OrvanePrintPdeKv900JC> Make(std::shared_ptr<host::HostCallback> callback) {
    return OrvanePrintPdeKv900JC::initWithCallback(std::move(callback), testsupport::TestBundle());
  }
  // As a fixture member it is set up before and torn down after every test; the version tests
  // reconfigure it through Get().
  testsupport::ScopedServices services;
};

// Every device field is gathered from the host at construction, before any view exists. The
// view-related flags stay false until panelView or a host call changes them.
TEST_F(Lifecycle, GathersWhatThePanelNeedsAtConstruction) {
  auto panel = Make(testsupport::MakeCallback());
  EXPECT_TRUE(panel->host().useConstraintHandling);
  // libcups hands over a PPD's texts in UTF-8, whatever the file declares.
  EXPECT_EQ(panel->host().ppdEncoding, platform::NSUTF8StringEncoding);
  EXPECT_EQ(panel->device().modelStringRef, "Orvane kv900");
  EXPECT_EQ(panel->device().mfpURL, "127.0.0.1");
  EXPECT_EQ(panel->device().preferenceName, "orvane.mfp.Orvane_KV900");
  ASSERT_TRUE(panel->device().requestData);
  // The request data must be non-empty text that carries this word from the sample printer's data,
  // not just a present but empty string.
  EXPECT_NE(panel->device().requestData->find("Envelope"), std::string::npos);
  EXPECT_TRUE(panel->host().spaceImage);
  EXPECT_EQ(panel->host().systemEncoding, platform::NSMacOSRomanStringEncoding);
  // Construction alone neither loads the view nor marks the restore or save sequences as run;
  // later tests show which calls set these flags.
  EXPECT_FALSE(panel->host().panelViewRef);
  EXPECT_FALSE(panel->host().hasInited);
  EXPECT_FALSE(panel->host().callRestoreValuesFunction || panel->host().callSaveValuesFunction);
}

TEST_F(Lifecycle, TakesTheDeviceAddressOnlyFromKnownSchemes) {
  struct Case {
    std::optional<std::string> uri;
    std::optional<std::string> address;
  } cases[] = {
      {"ipp://192.0.2.7:631/ipp/print", "192.0.2.7"},
      {"lpd://printer.example/queue", "printer.example"},
      {"socket://10.1.2.3:9100", "10.1.2.3"},
      {"IPP://192.0.2.7/ipp/print", std::nullopt},
      {"usb://Orvane/kv900", std::nullopt},
      {"ipps://192.0.2.7/ipp/print", std::nullopt},
      {"not a uri", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    auto callback = testsupport::MakeCallback();
    // The URI has to be set before Make, since the address is taken only at construction.
    callback->GetPrinter().SetDeviceURI(c.uri);
    // The streamed URI names the failing case in the test output.
    EXPECT_EQ(Make(callback)->device().mfpURL, c.address) << c.uri.value_or("(none)");
  }
}

// With constraint handling off, the host gives no PPD, so every PPD-derived device field stays
// unset. The space image is still made and the view still loads.
TEST_F(Lifecycle, LeavesOutWhatAHostWithoutAPPDCannotGive) {
  auto callback = testsupport::MakeCallback();
  callback->SetConstraintHandling(false);
  auto panel = Make(callback);
  EXPECT_FALSE(panel->host().ppd);
  EXPECT_FALSE(panel->device().modelStringRef || panel->device().mfpURL ||
               panel->device().preferenceName || panel->device().requestData);
  EXPECT_TRUE(panel->host().spaceImage);
  panel->panelView();
  EXPECT_TRUE(panel->outlets().retentionCheckBox);
  // Without a PPD the hard-disk check fails, so the loaded layout keeps the retention box but has
  // no folder controls.
  EXPECT_FALSE(panel->outlets().folderSelectionPopup) << "no hard disk: the layout without filing";
}

// A printer with no identifier gives no preference domain name.
TEST_F(Lifecycle, NamesNoDomainForAPrinterWithoutIdentifier) {
  auto callback = testsupport::MakeCallback();
  callback->GetPrinter().SetID(std::nullopt);
  EXPECT_FALSE(Make(callback)->device().preferenceName);
}

// canResizeView follows runningOnLeopardOrLater, which reads ProductVersion from the system
// version file: 10.4.11 and 10.4 fall short, 10.5 and 11.0 qualify. A lone 10, a 9.x version,
// unparsable text and a missing file all count as earlier.
TEST_F(Lifecycle, ResizesOnlyOnTenFiveOrLater) {
  struct Case {
    std::optional<std::string> version;
    bool later;
  } cases[] = {
      {"10.4.11", false}, {"10.5", true},   {"11.0", true}, {"10", false},
      {"10.4", false},    {"9.9.9", false}, {"x.y", false}, {std::nullopt, false},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.File("SystemVersion.plist");
    // Removing the file first means a case with no version really has no file, instead of reading
    // the one the previous case wrote.
    std::remove(path.c_str());
    if (c.version) {
      std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                             "<key>ProductVersion</key><string>"
                          << *c.version << "</string></dict></plist>";
    }
    // All cases use the same path. Because each case expects its own answer, the file must be read
    // again on every call, both by the free function and by each new controller.
    services.Get().SetSystemVersionPath(path);
    EXPECT_EQ(runningOnLeopardOrLater(), c.later) << c.version.value_or("(no file)");
    EXPECT_EQ(Make(testsupport::MakeCallback())->host().canResizeView, c.later);
  }
}

// get_system_version overwrites only the parts it finds. For " 12.x", the leading space is skipped
// and major becomes 12, the part x gives 0, and with no third part the caller's patch of 7 stays.
TEST_F(Lifecycle, SplitsTheVersionKeepingPartsItLacks) {
  testsupport::TempDir dir;
  std::string path = dir.File("v.plist");
  std::ofstream(path)
      << "<plist><dict><key>ProductVersion</key><string> 12.x</string></dict></plist>";
  services.Get().SetSystemVersionPath(path);
  // Non-zero starting values make it visible which parts the call leaves untouched.
  int major = 10, minor = 4, patch = 7;
  get_system_version(&major, &minor, &patch);
  EXPECT_EQ(major, 12);
  EXPECT_EQ(minor, 0);  // a part that does not begin with a number counts 0
  EXPECT_EQ(patch, 7);
}

// With a hard disk, the filing layout loads with its folder popup and folder-name button connected
// as outlets. A second panelView returns the same view instead of loading again. Without a disk,
// the other layout has the pass-code field but neither the folder popup nor the address field.
TEST_F(Lifecycle, LoadsTheLayoutOfTheHardDiskOnce) {
  auto panel = Make(testsupport::MakeCallback(true));
  platform::ViewRef view = panel->panelView();
  ASSERT_TRUE(view);
  EXPECT_TRUE(panel->host().hasInited);
  EXPECT_TRUE(panel->outlets().folderSelectionPopup);
  EXPECT_TRUE(panel->outlets().getFolderNameButton);
  EXPECT_EQ(panel->panelView(), view);

  auto noDisk = Make(testsupport::MakeCallback(false));
  noDisk->panelView();
  EXPECT_TRUE(noDisk->outlets().suspendKeyEditText);
  EXPECT_FALSE(noDisk->outlets().folderSelectionPopup || noDisk->outlets().printersAddressEditText);
}

// A bundle made on an empty directory has no layout files. panelView then answers null but still
// marks the controller initialised, and the host calls and shouldPrint keep answering true without
// a view.
TEST_F(Lifecycle, StillBuildsWhenTheBundleCannotLoadLayouts) {
  testsupport::TempDir bare;
  auto panel = OrvanePrintPdeKv900JC::initWithCallback(
      testsupport::MakeCallback(), platform::Bundle::BundleWithPath(bare.Path()));
  EXPECT_FALSE(panel->panelView());
  EXPECT_TRUE(panel->host().hasInited);
  EXPECT_TRUE(panel->restoreValuesAndReturnError(nullptr));
  EXPECT_TRUE(panel->saveValuesAndReturnError(nullptr));
  EXPECT_TRUE(panel->shouldPrint());
}

// A restore before any panelView loads the view itself and marks it as retained by the controller.
// Once the host has already taken the view, a restore does not set that flag.
TEST_F(Lifecycle, ARestoreBeforeTheViewLoadsItItself) {
  auto first = Make(testsupport::MakeCallback());
  first->restoreValuesAndReturnError(nullptr);
  EXPECT_TRUE(first->host().panelViewRef);
  EXPECT_TRUE(first->host().isPanelViewRetain);
  EXPECT_TRUE(first->host().callRestoreValuesFunction);

  auto second = Make(testsupport::MakeCallback());
  second->panelView();
  second->restoreValuesAndReturnError(nullptr);
  EXPECT_FALSE(second->host().isPanelViewRetain);
}

// The view outlives the controller's scope, so the controller is destroyed while its view lives
// on. Sending a control's action afterwards must find no controller to call; the test passes by
// not crashing.
TEST_F(Lifecycle, ActionsOfAViewThatOutlivesItsControllerDoNothing) {
  platform::ViewRef view;
  {
    auto panel = Make(testsupport::MakeCallback());
    view = panel->panelView();
  }
  // Controls are found by their outlet name in the loaded layout.
  platform::Control* check = view->FindControl("retentionCheckBox");
  ASSERT_TRUE(check);
  check->SendAction();  // must not reach the destroyed controller
  SUCCEED();
}

// The restore and save calls answer true and leave the caller's error string as it was. An option
// change and willShow are accepted without changing what shouldPrint answers.
TEST_F(Lifecycle, HostCallsAnswerYesAndLeaveTheirErrorsAlone) {
  auto panel = Make(testsupport::MakeCallback());
  std::string error = "untouched";
  EXPECT_TRUE(panel->restoreValuesAndReturnError(&error));
  EXPECT_TRUE(panel->saveValuesAndReturnError(&error));
  EXPECT_EQ(error, "untouched");
  EXPECT_TRUE(panel->shouldHide());
  EXPECT_TRUE(panel->shouldShowHelp());
  panel->PPDOptionKeyValueDidChange("PageSize", "A4");
  panel->willShow();
  EXPECT_TRUE(panel->shouldPrint());
}

// shouldPrint on a controller whose dialog never showed runs the restore and save sequences
// itself, and that also loads the view.
TEST_F(Lifecycle, PrintRunsTheSequencesTheDialogSkipped) {
  auto callback = testsupport::MakeCallback();
  auto panel = Make(callback);
  EXPECT_TRUE(panel->shouldPrint());
  EXPECT_TRUE(panel->host().callRestoreValuesFunction);
  EXPECT_TRUE(panel->host().callSaveValuesFunction);
  EXPECT_TRUE(panel->host().hasInited);
}

// Before the view exists there are no controls to read, so the summary map is empty.
TEST_F(Lifecycle, SummarizesNothingBeforeTheControlsExist) {
  auto panel = Make(testsupport::MakeCallback());
  EXPECT_TRUE(panel->summaryInfo().empty());
}

// Summary keys come from the static texts with colons stripped at both ends, so ":User Name:"
// becomes "User Name" and "Job Name::" becomes "Job Name". The retention entry is keyed by the
// checkbox title and reads On or Off.
TEST_F(Lifecycle, SummarizesRetentionAndTheJobID) {
  auto panel = testsupport::MakePanel(testsupport::MakeCallback(), "JobControl3");
  panel->outlets().userNameStaticText->SetStringValue(":User Name:");
  panel->outlets().jobNameStaticText->SetStringValue("Job Name::");
  panel->outlets().folderSelectionStaticText->SetStringValue("Stored to:");
  panel->outlets().userNameEditText->SetStringValue("Ann");
  panel->outlets().jobNameEditText->SetStringValue("Report");

  // With retention off, only the retention entry and the two job-ID fields appear; the storage
  // folder and the hold mode are left out.
  panel->outlets().retentionCheckBox->SetState(0);
  std::map<std::string, std::string> off = panel->summaryInfo();
  std::map<std::string, std::string> expectedOff = {
      {panel->outlets().retentionCheckBox->GetTitle(), "Off"},
      {"User Name", "Ann"},
      {"Job Name", "Report"}};
  EXPECT_EQ(off, expectedOff);

  // Turning retention on adds the chosen folder under the folder label, and the suspend box's
  // title mapped to the selected radio title, making five entries. Row 1 of the suspend matrix is
  // the hold-after button.
  panel->outlets().retentionCheckBox->SetState(1);
  panel->outlets().suspendMatrix->SelectCellAtRow(1);
  panel->outlets().folderSelectionPopup->SelectItemAtIndex(1);
  std::map<std::string, std::string> on = panel->summaryInfo();
  EXPECT_EQ(on.at(panel->outlets().retentionCheckBox->GetTitle()), "On");
  EXPECT_EQ(on.at("Stored to"), panel->outlets().folderSelectionPopup->GetTitleOfSelectedItem());
  EXPECT_EQ(on.at(panel->outlets().suspendBox->GetTitle()),
            panel->outlets().holdAfterRadioButton->GetTitle());
  EXPECT_EQ(on.size(), 5u);
}

}  // namespace
