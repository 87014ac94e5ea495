#include <gtest/gtest.h>

#include "platform/prefs/PropertyList.h"
#include "platform/prefs/UserDefaults.h"
#include "settings/KeyTable.h"
#include "settings/TextForms.h"
#include "settings/crypto/Crypto.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kPrefix = kPrintSettingsKeyPrefix;

// The stored forms, as the writer makes them.
std::string FixedKeyHex(const std::string& text, size_t blocks = 1) {
  return ::FixedKeyHex(text.c_str(), blocks * kAesBlockSize);
}
std::string FixedKeyBase64(const std::string& text) {
  return CipherBase64(text.c_str());
}
std::string Hex(const std::string& text) {
  return HexOf(text.data(), text.size());
}

class Reader : public ::testing::Test {
 protected:
  void Open(const std::string& layout) { panel = testsupport::MakePanel(callback, layout); }
  void Set(const std::string& name, const std::string& value) {
    callback->GetSettings().SetValue(kPrefix + name, value);
  }
  void Restore() { panel->restoreValuesAndReturnError(nullptr); }
  // Stores the panel's values in the printer's preference domain, as a
  // dialog with locked fields leaves them, and has the panel read them.
  void HoldPreferences(platform::PlistDictionary values) {
    ASSERT_TRUE(panel->device().preferenceName);
    platform::UserDefaults store(services.PrefsDir());
    store.setPersistentDomain({{"Job Handling", std::move(values)}},
                              *panel->device().preferenceName);
    ASSERT_TRUE(store.synchronize());
    panel->GetUserPreference();
  }

  testsupport::ScopedServices services;
  std::shared_ptr<host::HostCallback> callback = testsupport::MakeCallback();
  std::shared_ptr<OrvanePrintPdeKv900JC> panel;
};

TEST_F(Reader, TurnsTheHoldCodeIntoRetentionAndRow) {
  struct Case {
    std::optional<std::string> code;
    int state, row;
  } cases[] = {{"2", 1, 0}, {"1", 1, 1}, {"3", 1, 2},
               {"0", 0, 0}, {"9", 0, 0}, {std::nullopt, 0, 0}};
  for (const Case& c : cases) {
    callback = testsupport::MakeCallback();
    if (c.code) Set("jobSuspend", *c.code);
    Open("JobControl3");
    panel->outlets().suspendMatrix->SelectCellAtRow(2);
    Restore();
    EXPECT_EQ(panel->outlets().retentionCheckBox->GetState(), c.state) << c.code.value_or("absent");
    EXPECT_EQ(panel->outlets().suspendMatrix->GetSelectedRow(), c.row) << c.code.value_or("absent");
  }
}

TEST_F(Reader, ChoosesTheFilingDestination) {
  struct Case {
    std::optional<std::string> filing;
    std::optional<std::string> path;
    int popupIndex;
    int radioRow;
  } cases[] = {
      {"1", std::nullopt, 0, 0},          {"2", std::nullopt, 1, 1},   {"0", std::nullopt, 1, 1},
      {"3", std::nullopt, 1, 1},          {"3", Hex("Reports"), 4, 2}, {"3", Hex("REPORTS"), 4, 2},
      {"3", Hex("Elsewhere"), 1, 2},      {"3", "5a6b", 1, 1},  // not upper-case hex
      {std::nullopt, std::nullopt, 1, 1},
  };
  for (const Case& c : cases) {
    for (const char* layout : {"JobControl3", "JobControl5"}) {
      callback = testsupport::MakeCallback();
      Set("jobSuspend", "1");
      if (c.filing) Set("filing", *c.filing);
      if (c.path) Set("folderPath", *c.path);
      Open(layout);
      if (panel->outlets().folderSelectionPopup) {
        testsupport::LoadFolderList(
            *panel, FolderList{{"Team", false, false, false}, {"reports", true, false, false}});
        panel->makeFolderPopup();
      }
      Restore();
      std::string what = std::string(layout) + " filing " + c.filing.value_or("absent") + " path " +
                         c.path.value_or("absent");
      if (panel->outlets().folderSelectionPopup) {
        EXPECT_EQ(panel->outlets().folderSelectionPopup->GetIndexOfSelectedItem(), c.popupIndex)
            << what;
      } else {
        EXPECT_EQ(panel->outlets().folderSelectionMatrix->GetSelectedRow(), c.radioRow) << what;
        if (c.radioRow == 2) {
          EXPECT_EQ(panel->outlets().folderNameEditText->GetStringValue(),
                    *panel->jobDefaults().folderNameStringRef);
        }
      }
    }
  }
}

TEST_F(Reader, DecryptsCodesAndDiscardsOnesTooLongForAPassCode) {
  struct Case {
    const char* key;
    std::string stored;
    std::string expected;
  } cases[] = {
      {"jobSuspend2Key", FixedKeyHex("1234"), "1234"},
      {"jobSuspend2Key", FixedKeyHex("00007"), "00007"},
      {"jobSuspend2Key", FixedKeyHex("123456"), ""},
      {"accountNumber2", FixedKeyHex("98765"), "98765"},
      {"accountNumber2", FixedKeyHex("987654"), ""},
      {"folderPassword2", FixedKeyHex("2468"), "2468"},
      {"userNumber2", FixedKeyHex("12345678"), "12345678"},  // no length check
      {"password2", FixedKeyHex("secret", 2), "secret"},
      {"password2", FixedKeyHex("exactly16bytes!!", 2), "exactly16bytes!!"},
      {"password2", FixedKeyHex("a password of 30 characters!!!", 2),
       "a password of 30 characters!!!"},
      // Not the panel's writing: read as no value.
      {"jobSuspend2Key", FixedKeyHex("1234").substr(0, 30), ""},
      {"jobSuspend2Key", "0123456789abcdef0123456789abcdef", ""},
      {"password2", FixedKeyHex("secret", 1), ""},
      {"jobSuspend2Key", "\xC3\xA9" + FixedKeyHex("1234"), ""},
      {"jobSuspend2Key", std::string(300, 'A'), ""},
  };
  for (const Case& c : cases) {
    callback = testsupport::MakeCallback();
    Set("jobSuspend", "2");
    Set("Authentication", std::string(c.key) == "userNumber2" ? "0" : "1");
    Set("filing", "3");  // a custom folder, so that the folder pass code applies
    Set("folderPath", Hex("F"));
    Set(c.key, c.stored);
    Open("JobControl5");
    Restore();
    platform::TextField* field =
        std::string(c.key) == "jobSuspend2Key"    ? panel->outlets().suspendKeyEditText
        : std::string(c.key) == "accountNumber2"  ? panel->outlets().accountNumberEditText
        : std::string(c.key) == "folderPassword2" ? panel->outlets().folderPasswordEditText
        : std::string(c.key) == "userNumber2"     ? panel->outlets().userNumberEditText
                                                  : panel->outlets().passwordEditText;
    EXPECT_EQ(field->GetStringValue(), c.expected) << c.key << " " << c.stored;
  }
}

TEST_F(Reader, AppliesHeldPreferenceValuesOnce) {
  Set("jobSuspend", "2");
  Set("jobSuspend2Key", FixedKeyHex("1111"));
  Set("userName", Hex("From Settings"));
  Open("JobControl3");
  HoldPreferences({{"hold button", int64_t{1 | 8}},
                   {"pass code", FixedKeyHex("2222")},
                   {"user name", "Held Name"}});
  ASSERT_EQ(panel->heldPreferences().prefHoldButtonFlag, 1u | 8u);
  Restore();
  EXPECT_EQ(panel->outlets().suspendKeyEditText->GetStringValue(), "2222");
  EXPECT_EQ(panel->outlets().suspendKeyButton->GetState(), 1);
  EXPECT_EQ(panel->outlets().userNameEditText->GetStringValue(), "Held Name");
  EXPECT_EQ(panel->outlets().userNameButton->GetState(), 1);
  EXPECT_EQ(panel->heldPreferences().prefHoldButtonFlag, 0u);

  Restore();  // the bits are spent: the print settings speak now
  EXPECT_EQ(panel->outlets().suspendKeyEditText->GetStringValue(), "1111");
  EXPECT_EQ(panel->outlets().suspendKeyButton->GetState(), 0);
  EXPECT_EQ(panel->outlets().userNameEditText->GetStringValue(), "From Settings");
}

TEST_F(Reader, LocksOnAPreferenceBitEvenWithoutItsValue) {
  Set("jobSuspend", "2");
  Set("jobSuspend2Key", FixedKeyHex("1111"));
  Open("JobControl3");
  HoldPreferences({{"hold button", int64_t{1}}});
  ASSERT_EQ(panel->heldPreferences().prefHoldButtonFlag, 1u);
  ASSERT_FALSE(panel->heldPreferences().prefSuspendKeyStringRef);
  Restore();
  EXPECT_EQ(panel->outlets().suspendKeyEditText->GetStringValue(), "1111");
  EXPECT_EQ(panel->outlets().suspendKeyButton->GetState(), 1);
}

TEST_F(Reader, LocksWhatThePrintSettingsMarkedAsLocked) {
  Set("jobSuspend", "2");
  Set("jobSuspend2Key", FixedKeyHex("1111"));
  Set("accountNumber2", FixedKeyHex("42"));
  Set("holdButton", "129");
  Open("JobControl3");
  Restore();
  EXPECT_EQ(panel->jobDefaults().presetHoldButtonFlag, 129u);
  EXPECT_EQ(panel->outlets().suspendKeyButton->GetState(), 1);
  EXPECT_EQ(panel->outlets().accountNumberButton->GetState(), 1);
  EXPECT_EQ(panel->outlets().passwordButton->GetState(), 0);
}

TEST_F(Reader, LetsAHeldModeChooseTheAuthentication) {
  Set("Authentication", "1");
  Open("JobControl3");
  HoldPreferences({{"hold button", int64_t{2}}, {"authentication", false}});
  ASSERT_EQ(panel->heldPreferences().prefHoldButtonFlag, 2u);
  ASSERT_EQ(panel->heldPreferences().prefAuthenticationBooleanRef, false);
  Restore();
  EXPECT_EQ(panel->outlets().authenticationMatrix->GetSelectedRow(), 1);

  Set("Authentication", "0");
  Restore();  // no held bits left: the print settings choose
  EXPECT_EQ(panel->outlets().authenticationMatrix->GetSelectedRow(), 1);
  Set("Authentication", "1");
  Restore();
  EXPECT_EQ(panel->outlets().authenticationMatrix->GetSelectedRow(), 0);
}

TEST_F(Reader, JoinsTheLoginNameChunks) {
  struct Case {
    std::string name;
  } cases[] = {{"ann"}, {std::string(16, 'x')}, {std::string(32, 'y')}, {std::string(255, 'z')}};
  for (const Case& c : cases) {
    callback = testsupport::MakeCallback();
    std::string base64 = FixedKeyBase64(c.name);
    Set("loginName11", base64.substr(0, 254));
    if (base64.size() > 254) Set("loginName12", base64.substr(254));
    Open("JobControl3");
    Restore();
    EXPECT_EQ(panel->outlets().loginNameEditText->GetStringValue(), c.name)
        << c.name.size() << " bytes";
  }
}

TEST_F(Reader, IgnoresASecondChunkWithoutAFirst) {
  Set("loginName12", FixedKeyBase64("ann"));
  Open("JobControl3");
  Restore();
  EXPECT_EQ(panel->outlets().loginNameEditText->GetStringValue(), "");
}

TEST_F(Reader, MasksALockedLoginNameAndKeepsIt) {
  Set("loginName11", FixedKeyBase64("ann"));
  Set("holdButton", "2");
  Open("JobControl3");
  Restore();
  EXPECT_EQ(panel->outlets().loginNameButton->GetState(), 1);
  EXPECT_EQ(panel->loginNameMask().loginNameStringRef, "ann");
  EXPECT_EQ(panel->outlets().loginNameEditText->GetStringValue(), "\u2022\u2022\u2022");
}

TEST_F(Reader, FillsTheJobIDFromTheSystemWhenNothingIsStored) {
  callback->GetSettings().SetJobName(std::string("Quarterly Report"));
  Open("JobControl3");
  Restore();
  EXPECT_EQ(panel->outlets().userNameEditText->GetStringValue(), "Test User");
  EXPECT_EQ(panel->outlets().jobNameEditText->GetStringValue(), "Quarterly Report");

  callback->GetSettings().SetJobName(std::nullopt);
  Set("userName", Hex("Ann"));
  Restore();
  EXPECT_EQ(panel->outlets().userNameEditText->GetStringValue(), "Ann");
  EXPECT_EQ(panel->outlets().jobNameEditText->GetStringValue(), "");
}

TEST_F(Reader, DecodesNamesInTheSystemEncoding) {
  services.Get().SetSystemEncoding(platform::kCFStringEncodingMacJapanese);
  Set("userName", "93FA967B");  // "日本" in Shift_JIS
  auto panelCallback = callback;
  panel = OrvanePrintPdeKv900JC::initWithCallback(panelCallback, testsupport::TestBundle());
  panel->panelView();
  Restore();
  EXPECT_EQ(panel->outlets().userNameEditText->GetStringValue(), "\xE6\x97\xA5\xE6\x9C\xAC");
}

TEST_F(Reader, DoesNothingWithoutPrintSettings) {
  struct NoSettings : host::HostCallback {
    platform::PrintSettings* printSettings() override { return nullptr; }
  };
  auto none = std::make_shared<NoSettings>();
  none->SetPPD(testsupport::OpenSamplePPD());
  auto bare = testsupport::MakePanel(none, "JobControl3");
  bare->outlets().userNameEditText->SetStringValue("kept");
  bare->getNonPPDSettingsFromPrintSettings();
  EXPECT_EQ(bare->outlets().userNameEditText->GetStringValue(), "kept");
}

}  // namespace
