// The fetch button: the panel against the device simulator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "device/FolderList.h"
#include "device/SOAPClient.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using devicetest::DeviceSimulator;
using devicetest::ReadFile;
using devicetest::WriteFile;

FolderRecord Folder(const char* name, bool password = false, bool dir = false) {
  return FolderRecord{std::string(name), password, dir, false};
}

// A response file of an earlier fetch, and what it yields.
const char kEarlierAnswer[] =
    "<Envelope><Body><r><result-code>ok</result-code>"
    "<files><f><name>Earlier</name></f></files></r></Body></Envelope>";
const FolderList kEarlierList = {Folder("Earlier")};
// What the panel holds before the fetch, different from both.
const FolderList kHeldList = {Folder("Held", true)};

struct Alert {
  std::string title, message, informativeText, button;
};

class FolderFetch : public ::testing::Test {
 protected:
  FolderFetch() {
    // As the panel's construction leaves it.
    panel_->outlets().chasingArrow->SetHidden(true);
    services_.Get().SetAlertHandler([this](const std::string& title, const std::string& message,
                                           const std::string& informativeText,
                                           const std::string& button) {
      alerts_.push_back({title, message, informativeText, button});
    });
    // What the user would see at each turn of the dialog's events.
    services_.Get().SetHostEventHandler([this](double) {
      if (!panel_->outlets().chasingArrow->IsHidden() &&
          panel_->outlets().chasingArrow->IsAnimating()) {
        ++turnsWithArrow_;
      }
    });
  }

  void Press(const std::string& address) {
    panel_->outlets().printersAddressEditText->SetStringValue(address);
    panel_->getFolderNameButtonProc(panel_->outlets().getFolderNameButton);
  }

  std::string ResponsePath() const { return SOAPResponseFilePath(); }

  int MenuItems() const {
    return panel_->outlets().folderSelectionPopup->GetMenu().GetNumberOfItems();
  }

  void ExpectArrowAtRest() const {
    EXPECT_TRUE(panel_->outlets().chasingArrow->IsHidden());
    EXPECT_FALSE(panel_->outlets().chasingArrow->IsAnimating());
  }

  // The alert's own sentence, and below it why.
  void ExpectFailureAlert(const std::string& reason) const {
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0].title, "");
    EXPECT_EQ(alerts_[0].message, "Could not retrieve Folder Names.");
    EXPECT_EQ(alerts_[0].informativeText, reason);
    EXPECT_EQ(alerts_[0].button, "OK");
  }

  testsupport::ScopedServices services_;
  std::shared_ptr<OrvanePrintPdeKv900JC> panel_ =
      testsupport::MakePanel(testsupport::MakeCallback(), "JobControl3");
  std::vector<Alert> alerts_;
  int turnsWithArrow_ = 0;
};

TEST_F(FolderFetch, FetchesTheFoldersAndRebuildsTheMenu) {
  std::string folders = services_.TempDirPath() + "folders.json";
  WriteFile(folders, R"([{"name": "Scans"}, {"name": "HR", "protected": true, "dir": true},)"
                     R"( {"name": "R&D <2>", "protected": false}])");
  DeviceSimulator device({"--folders", folders, "--mode", "delay:200"});
  testsupport::LoadFolderList(*panel_, kHeldList);
  Press(device.Address());

  EXPECT_EQ(panel_->device().folderList,
            (FolderList{Folder("Scans"), Folder("HR", true, true), Folder("R&D <2>")}));
  ASSERT_EQ(MenuItems(), 6);
  EXPECT_EQ(panel_->outlets().folderSelectionPopup->GetMenu().GetItemAtIndex(4)->GetTitle(), "HR");
  EXPECT_EQ(
      panel_->outlets().folderSelectionPopup->GetMenu().GetItemAtIndex(4)->GetImage()->GetName(),
      "lock");
  EXPECT_TRUE(alerts_.empty());
  // The arrow turned while the request ran, and rests after it.
  EXPECT_GT(turnsWithArrow_, 0);
  ExpectArrowAtRest();
}

// The rows of the fetch's failures: what the user sees, and the list after.
TEST_F(FolderFetch, EndsEveryFailureWithAConsistentListAndMenu) {
  struct Case {
    const char* name;
    std::string address;  // "{}" stands for the simulator's address
    std::vector<std::string> device;
    const char* reason;  // the alert's line under its sentence; none: no alert
    FolderList list;
  } cases[] = {
      {"address field empty", "", {}, nullptr, kEarlierList},
      {"a path after the address", "{}/other", {}, nullptr, kEarlierList},
      {"a query after the address", "{}?x=", {}, nullptr, kEarlierList},
      {"a fragment after the address", "{}#", {}, nullptr, kEarlierList},
      {"user information before the address", "evil@{}", {}, nullptr, kEarlierList},
      {"a space before the address", " {}", {}, nullptr, kEarlierList},
      {"a line break in the address", "{}\r\nX-Injected: 1", {}, nullptr, kEarlierList},
      {"a port out of range", "127.0.0.1:99999", {}, nullptr, kEarlierList},
      {"a refused connection",
       "{}",
       {"--mode", "refuse"},
       "The printer could not be reached, or it refused the connection.",
       kEarlierList},
      {"nothing listening",
       "127.0.0.1:{port}",
       {},
       "The printer could not be reached, or it refused the connection.",
       kEarlierList},
      {"a connection closed mid-body",
       "{}",
       {"--folder", "A", "--mode", "cut"},
       "The connection to the printer broke off before the answer was complete.",
       kEarlierList},
      {"a body without end",
       "{}",
       {"--mode", "endless"},
       "The printer's answer was too long.",
       kEarlierList},
      // An answer whole and with a success status is no failed exchange,
      // whatever it holds: the list says what it yields, and no alert.
      {"an answer that is not XML", "{}", {"--mode", "not-xml"}, nullptr, kHeldList},
      {"unsupported-operation", "{}", {"--mode", "unsupported"}, nullptr, {}},
      // An error status is a failed exchange, however well formed its
      // fault: the earlier answer stays and is what the list is read from.
      {"an unavailable service with a SOAP fault",
       "{}",
       {"--mode", "status:503"},
       "The printer answered with HTTP status 503.",
       kEarlierList},
      {"a server error with a SOAP fault",
       "{}",
       {"--mode", "status:500"},
       "The printer answered with HTTP status 500.",
       kEarlierList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(ResponsePath(), kEarlierAnswer);
    testsupport::LoadFolderList(*panel_, kHeldList);
    panel_->makeFolderPopup();
    alerts_.clear();
    DeviceSimulator device(c.device);
    std::string address = c.address;
    if (size_t at = address.find("{}"); at != std::string::npos) {
      address.replace(at, 2, device.Address());
    }
    if (size_t at = address.find("{port}"); at != std::string::npos) {
      address.replace(at, 6, std::to_string(devicetest::UnusedPort()));
    }

    Press(address);
    if (c.reason) {
      ExpectFailureAlert(c.reason);
    } else {
      EXPECT_TRUE(alerts_.empty());
    }
    EXPECT_EQ(panel_->device().folderList, c.list);
    // The menu follows the list: the fixed items, then a separator and the
    // folders when there are any.
    EXPECT_EQ(MenuItems(), c.list.empty() ? 2 : 3 + static_cast<int>(c.list.size()));
    ExpectArrowAtRest();
    if (c.device.empty()) {
      EXPECT_TRUE(device.Requests().empty()) << "the address reached the device";
    }
    if (c.reason) {
      EXPECT_EQ(ReadFile(ResponsePath()), kEarlierAnswer);
    }
  }
}

TEST_F(FolderFetch, KeepsTheListWithoutAnAddressOrAnEarlierAnswer) {
  testsupport::LoadFolderList(*panel_, kHeldList);
  Press("");
  EXPECT_EQ(panel_->device().folderList, kHeldList);
  EXPECT_TRUE(alerts_.empty());
}

TEST_F(FolderFetch, DoesNothingWithoutTheFetchButton) {
  WriteFile(ResponsePath(), kEarlierAnswer);
  auto panel = testsupport::MakePanel(testsupport::MakeCallback(), "JobControl5");
  ASSERT_EQ(panel->outlets().getFolderNameButton, nullptr);
  testsupport::LoadFolderList(*panel, kHeldList);
  panel->getFolderNameButtonProc(nullptr);
  EXPECT_EQ(panel->device().folderList, kHeldList);
}

// The one test that waits out the time limit: a device that takes the
// request and never answers.
TEST_F(FolderFetch, GivesUpOnASilentDeviceAfterTheTimeLimit) {
  WriteFile(ResponsePath(), kEarlierAnswer);
  testsupport::LoadFolderList(*panel_, kHeldList);
  DeviceSimulator device({"--mode", "silent"});
  Press(device.Address());
  ExpectFailureAlert("The printer did not answer within " +
                     std::to_string(OrvanePrintPdeKv900JCSOAPClient::kAnswerTimeLimit.count()) +
                     " seconds.");
  EXPECT_EQ(device.Requests().size(), 1u);
  EXPECT_EQ(panel_->device().folderList, kEarlierList);
  EXPECT_EQ(ReadFile(ResponsePath()), kEarlierAnswer);
  ExpectArrowAtRest();
}

// A proxy that the environment names would see the request and could
// answer in the device's place: the request goes to the typed host alone.
TEST_F(FolderFetch, AsksOnlyTheTypedHostWhateverProxyTheEnvironmentNames) {
  DeviceSimulator device({"--folder", "Scans"});
  DeviceSimulator proxy({"--folder", "Planted"});
  const char* kVariables[] = {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"};
  for (const char* variable : kVariables)
    setenv(variable, ("http://" + proxy.Address()).c_str(), 1);
  Press(device.Address());
  for (const char* variable : kVariables)
    unsetenv(variable);
  EXPECT_EQ(panel_->device().folderList, (FolderList{Folder("Scans")}));
  EXPECT_EQ(device.Requests().size(), 1u);
  EXPECT_TRUE(proxy.Requests().empty());
}

// pde-host as a script drives it: an answer with an error status is a failed
// fetch, told on standard error in the user's language with its reason on
// the line below, and the menu keeps the earlier answer's folders; a folder
// list replaces them.
TEST(FolderFetchInPdeHost, TakesAnErrorStatusAsAFailedExchange) {
  struct Case {
    const char* name;
    const char* lang;
    std::vector<std::string> device;
    const char* alert;  // none: no alert
    std::vector<std::string> folders;
  } cases[] = {
      {"an unavailable service",
       "C",
       {"--mode", "status:503"},
       "pde-host: alert: Could not retrieve Folder Names.\n"
       "                 The printer answered with HTTP status 503. [OK]\n",
       {"Earlier"}},
      {"a server error, in Japanese",
       "ja_JP.UTF-8",
       {"--mode", "status:500"},
       "pde-host: alert: フォルダー名を取得できませんでした。\n"
       "                 プリンターが HTTP ステータス 500 を返しました。 [OK]\n",
       {"Earlier"}},
      {"a folder list", "C", {"--folder", "Scans"}, nullptr, {"Scans"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    std::string temporary = dir.File("tmp");
    std::filesystem::create_directory(temporary);
    std::filesystem::permissions(temporary, std::filesystem::perms::owner_all);
    WriteFile(temporary + "/vwxyz.xml", kEarlierAnswer);
    DeviceSimulator device(c.device);
    int status = 0;
    std::string out =
        testsupport::RunHost(testsupport::LanguageEnvironment(c.lang) +
                                 "TMPDIR=" + testsupport::ShellQuote(temporary + "/") + " " +
                                 testsupport::BinPath("pde-host"),
                             "view show set printersAddressEditText=" + device.Address() +
                                 " click getFolderNameButton state",
                             dir, &status);
    ASSERT_EQ(status, 0) << testsupport::ReadTextFile(dir.File("stderr"));
    std::string errors = testsupport::ReadTextFile(dir.File("stderr"));
    if (c.alert) {
      EXPECT_NE(errors.find(c.alert), std::string::npos) << errors;
    } else {
      EXPECT_EQ(errors.find("pde-host: alert:"), std::string::npos) << errors;
    }
    if (c.alert) {
      EXPECT_EQ(ReadFile(temporary + "/vwxyz.xml"), kEarlierAnswer);
    }
    std::vector<std::string> folders;
    nlohmann::json state = nlohmann::json::parse(out);
    for (const auto& item : state["controls"]["folderSelectionPopup"]["items"]) {
      if (!item["separator"].get<bool>()) folders.push_back(item["title"]);
    }
    // The two fixed items come first.
    ASSERT_GE(folders.size(), 2u) << out;
    EXPECT_EQ(std::vector<std::string>(folders.begin() + 2, folders.end()), c.folders);
    EXPECT_EQ(device.Requests().size(), 1u);
  }
}

TEST(FolderServiceAddress, TakesOnlyAHostAndAPort) {
  struct Case {
    const char* typed;
    std::optional<std::string> url;
  } cases[] = {
      {"192.168.1.20", "http://192.168.1.20/orvane-mfp-srv"},
      {"printer.example.com:8080", "http://printer.example.com:8080/orvane-mfp-srv"},
      {"kv900_office", "http://kv900_office/orvane-mfp-srv"},
      {"[fe80::1]:80", "http://[fe80::1]:80/orvane-mfp-srv"},
      {"[::ffff:10.0.0.1]", "http://[::ffff:10.0.0.1]/orvane-mfp-srv"},
      {"", std::nullopt},
      {"host/", std::nullopt},
      {"host:80/x", std::nullopt},
      {"host?", std::nullopt},
      {"host#", std::nullopt},
      {"user@host", std::nullopt},
      {"host:", std::nullopt},
      {"host:0", std::nullopt},
      {"host:65536", std::nullopt},
      {"host:8O", std::nullopt},
      {"host..local", std::nullopt},
      {".host", std::nullopt},
      {"ho st", std::nullopt},
      {"host\r\nX: y", std::nullopt},
      {"h%6fst", std::nullopt},
      {"[fe80::1%eth0]", std::nullopt},
      {"[::1", std::nullopt},
      {"[::1]x", std::nullopt},
      {"::1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderServiceAddress(c.typed), c.url) << c.typed;
  }
}

}  // namespace
