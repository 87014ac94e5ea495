// What the user set is what the dialog shows again: one panel saves, a new
// panel on the same print settings restores, for every layout.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

struct Choices {
  int retention;
  int holdRow;
  int filing;  // 0 quick file, 1 main folder, 2 custom folder "Team"
  std::string passCode;
  std::string folderPassCode;
  bool loginName;  // else user number
  std::string login, password, userNumber;
  std::string account, userName, jobName;
};

const Choices kChoices[] = {
    {1, 1, 0, "", "", true, "ann", "s3cret!", "", "42", "Ann Example", "Report Q4"},
    {1, 0, 1, "12345", "", true, std::string(40, 'l'), std::string(20, 'p'), "", "7", "A", "B"},
    {1, 2, 2, "9", "4321", false, "", "", "98765", "", "Ann", "Plan"},
    {0, 0, 1, "", "", false, "", "", "1", "12345", "Zed", "Notes"},
};

int PopupIndex(int filing) {
  return filing == 2 ? 3 : filing;
}

void Apply(OrvanePrintPdeKv900JC& panel, const Choices& c) {
  panel.outlets().retentionCheckBox->SetState(c.retention);
  panel.outlets().suspendMatrix->SelectCellAtRow(c.holdRow);
  panel.outlets().suspendKeyEditText->SetStringValue(c.passCode);
  if (panel.outlets().folderSelectionPopup)
    panel.outlets().folderSelectionPopup->SelectItemAtIndex(PopupIndex(c.filing));
  if (panel.outlets().folderSelectionMatrix) {
    panel.outlets().folderSelectionMatrix->SelectCellAtRow(c.filing);
    panel.outlets().folderNameEditText->SetStringValue(c.filing == 2 ? "Team" : "");
  }
  if (panel.outlets().folderPasswordEditText)
    panel.outlets().folderPasswordEditText->SetStringValue(c.folderPassCode);
  panel.outlets().authenticationMatrix->SelectCellAtRow(c.loginName ? 0 : 1);
  panel.outlets().loginNameEditText->SetStringValue(c.login);
  panel.outlets().passwordEditText->SetStringValue(c.password);
  panel.outlets().userNumberEditText->SetStringValue(c.userNumber);
  panel.outlets().accountNumberEditText->SetStringValue(c.account);
  panel.outlets().userNameEditText->SetStringValue(c.userName);
  panel.outlets().jobNameEditText->SetStringValue(c.jobName);
}

void ExpectShown(OrvanePrintPdeKv900JC& panel, const Choices& c, const std::string& what) {
  EXPECT_EQ(panel.outlets().retentionCheckBox->GetState(), c.retention) << what;
  EXPECT_EQ(panel.outlets().suspendMatrix->GetSelectedRow(), c.holdRow) << what;
  EXPECT_EQ(panel.outlets().suspendKeyEditText->GetStringValue(), c.passCode) << what;
  if (panel.outlets().folderSelectionPopup && c.retention) {
    EXPECT_EQ(panel.outlets().folderSelectionPopup->GetIndexOfSelectedItem(), PopupIndex(c.filing))
        << what;
  }
  if (panel.outlets().folderSelectionMatrix && c.retention) {
    EXPECT_EQ(panel.outlets().folderSelectionMatrix->GetSelectedRow(), c.filing) << what;
    EXPECT_EQ(panel.outlets().folderNameEditText->GetStringValue(), c.filing == 2 ? "Team" : "")
        << what;
  }
  if (panel.outlets().folderPasswordEditText) {
    EXPECT_EQ(panel.outlets().folderPasswordEditText->GetStringValue(), c.folderPassCode) << what;
  }
  EXPECT_EQ(panel.outlets().authenticationMatrix->GetSelectedRow(), c.loginName ? 0 : 1) << what;
  EXPECT_EQ(panel.outlets().loginNameEditText->GetStringValue(), c.login) << what;
  EXPECT_EQ(panel.outlets().passwordEditText->GetStringValue(), c.password) << what;
  EXPECT_EQ(panel.outlets().userNumberEditText->GetStringValue(), c.userNumber) << what;
  EXPECT_EQ(panel.outlets().accountNumberEditText->GetStringValue(), c.account) << what;
  EXPECT_EQ(panel.outlets().userNameEditText->GetStringValue(), c.userName) << what;
  EXPECT_EQ(panel.outlets().jobNameEditText->GetStringValue(), c.jobName) << what;
}

std::shared_ptr<OrvanePrintPdeKv900JC> Open(std::shared_ptr<host::HostCallback> callback,
                                            const std::string& layout) {
  auto panel = testsupport::MakePanel(std::move(callback), layout);
  if (panel->outlets().folderSelectionPopup) {
    testsupport::LoadFolderList(*panel, FolderList{{"Team", true, false, false}});
    panel->makeFolderPopup();
  }
  return panel;
}

TEST(RoundTrip, EverySettingComesBackOnEveryLayout) {
  testsupport::ScopedServices services;
  for (const char* layout : {"JobControl", "JobControl3", "JobControl4", "JobControl5"}) {
    for (const Choices& c : kChoices) {
      auto callback = testsupport::MakeCallback();
      auto saving = Open(callback, layout);
      Apply(*saving, c);
      saving->saveValuesAndReturnError(nullptr);
      auto restoring = Open(callback, layout);
      restoring->restoreValuesAndReturnError(nullptr);
      ExpectShown(*restoring, c, std::string(layout) + " " + c.userName);
    }
  }
}

TEST(RoundTrip, TheLayoutWithoutFilingKeepsEverythingElse) {
  testsupport::ScopedServices services;
  for (const Choices& c : kChoices) {
    if (c.filing == 0) continue;  // quick file has no control here
    auto callback = testsupport::MakeCallback(false);
    auto saving = Open(callback, "JobControl2");
    Apply(*saving, c);
    saving->saveValuesAndReturnError(nullptr);
    auto restoring = Open(callback, "JobControl2");
    restoring->restoreValuesAndReturnError(nullptr);
    ExpectShown(*restoring, c, "JobControl2 " + c.userName);
  }
}

TEST(RoundTrip, ALockedLoginNameComesBackMasked) {
  testsupport::ScopedServices services;
  auto callback = testsupport::MakeCallback();
  auto saving = Open(callback, "JobControl3");
  saving->outlets().loginNameEditText->SetStringValue("ann");
  saving->outlets().loginNameButton->SetState(1);
  saving->loginNameButtonProc(saving->outlets().loginNameButton);
  saving->saveValuesAndReturnError(nullptr);

  auto restoring = Open(callback, "JobControl3");
  restoring->restoreValuesAndReturnError(nullptr);
  EXPECT_EQ(restoring->outlets().loginNameButton->GetState(), 1);
  EXPECT_EQ(restoring->outlets().loginNameEditText->GetStringValue(), "\u2022\u2022\u2022");
  EXPECT_EQ(restoring->loginNameMask().loginNameStringRef, "ann");
}

}  // namespace
