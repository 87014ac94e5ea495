// The folder pop-up menu and the search for a folder by name.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

FolderRecord Folder(std::optional<std::string> name, bool password = false) {
  return FolderRecord{std::move(name), password, false, false};
}

class FolderMenu : public ::testing::Test {
 protected:
  // The menu as the user sees it: "title/image" per item, "---" for the
  // separator.
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    const platform::Menu& menu = panel_->outlets().folderSelectionPopup->GetMenu();
    for (int i = 0; i < menu.GetNumberOfItems(); ++i) {
      const platform::MenuItem* item = menu.GetItemAtIndex(i);
      if (item->IsSeparatorItem()) {
        items.push_back("---");
      } else {
        items.push_back(item->GetTitle() + "/" +
                        (item->GetImage() ? item->GetImage()->GetName() : "no image"));
      }
    }
    return items;
  }

  void Rebuild(std::optional<FolderList> list) {
    testsupport::LoadFolderList(*panel_, std::move(list));
    panel_->makeFolderPopup();
  }

  int Selected() const { return panel_->outlets().folderSelectionPopup->GetIndexOfSelectedItem(); }

  testsupport::ScopedServices services_;
  std::shared_ptr<OrvanePrintPdeKv900JC> panel_ =
      testsupport::MakePanel(testsupport::MakeCallback(), "JobControl3");
};

TEST_F(FolderMenu, ListsTheFoldersAfterTheFixedItemsWithLocksOnProtectedOnes) {
  const std::vector<std::string> expected = {
      "Quick File/space", "Main Folder/space", "---", "Scans/space", "HR/lock", "Drafts/space"};
  FolderList list = {Folder("Scans"), Folder("HR", true), Folder("Drafts")};
  Rebuild(list);
  EXPECT_EQ(Items(), expected);
  // A second rebuild holds the same items, not two copies.
  Rebuild(list);
  EXPECT_EQ(Items(), expected);

  const platform::ImageRef& lock =
      panel_->outlets().folderSelectionPopup->GetMenu().GetItemAtIndex(4)->GetImage();
  EXPECT_EQ(lock->GetSize().width, 18);
  EXPECT_EQ(lock->GetSize().height, 18);
}

// A host redraws the pop-up whenever told it changed: a rebuild of a long
// list must tell it once, not once per item removed and added.
TEST_F(FolderMenu, TellsTheHostOnceOfARebuild) {
  FolderList list;
  for (int i = 0; i < 50; ++i)
    list.push_back(Folder("Folder " + std::to_string(i)));
  Rebuild(list);
  int told = 0;
  panel_->outlets().folderSelectionPopup->AddObserver([&](const platform::Control&) { ++told; });
  Rebuild(list);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(panel_->outlets().folderSelectionPopup->GetMenu().GetMenuChangedMessagesEnabled());
}

TEST_F(FolderMenu, KeepsOnlyTheFixedItemsWithoutFolders) {
  const std::vector<std::string> fixedOnly = {"Quick File/space", "Main Folder/space"};
  for (const std::optional<FolderList>& list :
       {std::optional<FolderList>(FolderList()), std::optional<FolderList>()}) {
    Rebuild(FolderList{Folder("Scans"), Folder("HR", true)});
    Rebuild(list);
    EXPECT_EQ(Items(), fixedOnly);
  }
}

// A record without a name (from older preferences) keeps its place, so that
// item n still shows record n - 3.
TEST_F(FolderMenu, KeepsTheItemOfARecordWithoutAName) {
  Rebuild(FolderList{Folder(std::nullopt, true), Folder("Scans")});
  EXPECT_EQ(Items(), (std::vector<std::string>{"Quick File/space", "Main Folder/space", "---",
                                               "/lock", "Scans/space"}));
}

// A rebuild keeps the chosen folder chosen when the new list still has a
// folder of exactly that name, wherever it now stands; a folder that is gone
// gives way to the main folder; the fixed items stay as they were.
TEST_F(FolderMenu, KeepsTheChosenFolderAcrossARebuild) {
  const FolderList before = {Folder("A"), Folder("B"), Folder("C")};
  struct Case {
    const char* name;
    int selected;
    FolderList after;
    int expected;
  } cases[] = {
      {"the folder moved", 4, {Folder("X"), Folder("Y"), Folder("B")}, 5},
      {"the folder stays in place", 5, {Folder("A"), Folder("B"), Folder("C")}, 5},
      {"only another case of its name is left", 4, {Folder("b"), Folder("B")}, 4},
      {"the folder is gone", 4, {Folder("A"), Folder("C")}, 1},
      {"the list is empty", 3, {}, 1},
      {"quick file", 0, {Folder("X")}, 0},
      {"main folder", 1, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild(before);
    panel_->outlets().folderSelectionPopup->SelectItemAtIndex(c.selected);
    ASSERT_EQ(Selected(), c.selected);
    Rebuild(c.after);
    EXPECT_EQ(Selected(), c.expected);
  }
}

TEST_F(FolderMenu, FindsAFolderIgnoringTheCaseOfItsName) {
  testsupport::LoadFolderList(*panel_, FolderList{Folder(std::nullopt), Folder("Scans"),
                                                  Folder("SCANS"), Folder("HR"), Folder("")});
  struct Case {
    std::optional<std::string> name;
    int64_t index;
  } cases[] = {
      {"Scans", 4}, {"scans", 4},  {"SCANS", 4},      {"hr", 6},
      {"", 7},      {"Drafts", 1}, {std::nullopt, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(panel_->SearchSameFolderName(c.name), c.index) << c.name.value_or("<none>");
  }
  for (const std::optional<FolderList>& list :
       {std::optional<FolderList>(FolderList()), std::optional<FolderList>()}) {
    testsupport::LoadFolderList(*panel_, list);
    EXPECT_EQ(panel_->SearchSameFolderName(std::string("Scans")), 1);
  }
}

}  // namespace
