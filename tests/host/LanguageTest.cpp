// The panel speaks the user's language, and nothing the driver receives
// depends on it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/bundle/Bundle.h"

#include "tests/support/TestSupport.h"

namespace {

using testsupport::ShellQuote;

const std::string kNow = "2026-12-12T09:05:03+09:00";

class Languages : public ::testing::Test {
 protected:
  // Runs pde-host in the language `lang` with private preferences under
  // `in`; answers standard output.
  std::string Run(const std::string& lang, const std::string& arguments,
                  const testsupport::TempDir& in) {
    int status = 0;
    std::string out = testsupport::RunHost(
        testsupport::LanguageEnvironment(lang) + testsupport::BinPath("pde-host"),
        "--now " + kNow + " --full-name 'Ann Example' --job-name 'Q4 Report' " + arguments, in,
        &status);
    EXPECT_EQ(status, 0) << lang << " " << arguments << "\n"
                         << testsupport::ReadTextFile(in.File("stderr"));
    return out;
  }

  testsupport::TempDir dir;
};

TEST_F(Languages, TheSummarySaysOnAndOffInTheUsersLanguage) {
  struct Case {
    const char* lang;
    const char* steps;
    const char* label;
    const char* value;
  } cases[] = {
      {"ja_JP.UTF-8", "view summary", "ジョブ保持", "オフ"},
      {"ja_JP.UTF-8", "view set retentionCheckBox=1 summary", "ジョブ保持", "オン"},
      {"ja", "view set retentionCheckBox=1 summary", "ジョブ保持", "オン"},
      // Languages the panel does not speak, and the default.
      {"xx_YY.UTF-8", "view summary", "Retention", "Off"},
      {"fr_FR.UTF-8", "view set retentionCheckBox=1 summary", "Retention", "On"},
      {"C", "view summary", "Retention", "Off"},
  };
  for (const Case& c : cases) {
    auto summary = nlohmann::json::parse(Run(c.lang, c.steps, dir));
    ASSERT_TRUE(summary.contains(c.label)) << c.lang << " " << c.steps << ": " << summary;
    EXPECT_EQ(summary.at(c.label), c.value) << c.lang << " " << c.steps;
  }
}

TEST_F(Languages, TheStateShowsTheJapaneseLabels) {
  auto controls = nlohmann::json::parse(Run("ja_JP.UTF-8", "view state", dir)).at("controls");
  EXPECT_EQ(controls.at("passwordStaticText").at("text"), "パスワード:");
  EXPECT_EQ(controls.at("holdAfterRadioButton").at("title"), "印刷後に保持");
  EXPECT_EQ(controls.at("folderSelectionPopup").at("items").at(1).at("title"), "メインフォルダー");
}

// The same job in English and in Japanese gives the driver the same bytes
// and leaves the same preferences.
TEST_F(Languages, TheSettingsAndPreferencesAreTheSameBytesInEveryLanguage) {
  const std::string steps =
      "view restore set retentionCheckBox=1 set suspendMatrix=1 set suspendKeyEditText=1234 "
      "set folderSelectionPopup=1 set authenticationMatrix=0 set loginNameEditText=ann "
      "set passwordEditText=pw set accountNumberEditText=42 set loginNameButton=1 save print "
      "settings";
  testsupport::TempDir english, japanese;
  std::string inEnglish = Run("C", steps, english);
  std::string inJapanese = Run("ja_JP.UTF-8", steps, japanese);
  ASSERT_NE(inEnglish.find("orvane.print.PrintSettings.jobSuspendKey"), std::string::npos)
      << inEnglish;
  EXPECT_EQ(inJapanese, inEnglish);

  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(english.File("prefs"))) {
    if (!entry.is_regular_file()) continue;
    ++files;
    auto file = std::filesystem::relative(entry.path(), english.Path()).string();
    EXPECT_EQ(testsupport::ReadTextFile(japanese.File(file)),
              testsupport::ReadTextFile(english.File(file)))
        << file;
  }
  EXPECT_GT(files, 0);
}

// The strings table at `path`, relative to the source tree.
std::map<std::string, std::string> StringsTable(const std::string& path) {
  std::map<std::string, std::string> table;
  std::string error;
  std::optional<std::string> text =
      platform::ReadWholeFile(std::string(ORVANE_TEST_SOURCE_DIR) + "/" + path);
  EXPECT_TRUE(text) << path;
  EXPECT_TRUE(platform::ParseStringsTable(text.value_or(""), &table, &error)) << path << error;
  return table;
}

// The panel speaks Japanese wholly: each key is in both tables, and no
// Japanese text is left in English but the technical words.
TEST(LanguageTables, TheJapaneseTableTranslatesEveryEnglishKey) {
  std::map<std::string, std::string> english = StringsTable("resources/Localizable.strings");
  std::map<std::string, std::string> japanese =
      StringsTable("resources/ja.lproj/Localizable.strings");
  EXPECT_GT(english.size(), 20u);
  for (const auto& [key, text] : english)
    EXPECT_TRUE(japanese.count(key)) << "only in English: " << key;
  for (const auto& [key, text] : japanese) {
    EXPECT_TRUE(english.count(key)) << "only in Japanese: " << key;
    EXPECT_EQ(testsupport::EnglishWordsIn(text), std::vector<std::string>())
        << key << " = " << text;
  }
}

}  // namespace
