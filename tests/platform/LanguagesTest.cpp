// The user's language as the desktop chooses it from the environment, and
// the bundle's strings in that language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/bundle/Bundle.h"
#include "platform/bundle/Languages.h"
#include "tests/support/TestSupport.h"

namespace {

using Environment = std::map<std::string, std::string>;
using Languages = std::vector<std::string>;

TEST(PreferredLanguages, TakesTheFirstVariableSetAndTriesTheLanguageWithoutItsTerritory) {
  struct Case {
    Environment environment;
    Languages languages;
  } cases[] = {
      {{}, {}},
      {{{"LANG", "ja_JP.UTF-8"}}, {"ja_JP", "ja"}},
      {{{"LANG", "ja"}}, {"ja"}},
      {{{"LANG", "de_DE@euro"}}, {"de_DE", "de"}},
      {{{"LANG", "sr_RS.UTF-8@latin"}}, {"sr_RS", "sr"}},
      // The default language, however written.
      {{{"LANG", "C"}}, {}},
      {{{"LANG", "C.UTF-8"}}, {}},
      {{{"LANG", "POSIX"}}, {}},
      // Each variable before LANG overrides those after it; empty is unset.
      {{{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, {"fr_FR", "fr"}},
      {{{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "ja_JP"}}, {"de_DE", "de"}},
      {{{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}, {}},
      {{{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, {"ja_JP", "ja"}},
      {{{"LANGUAGE", "fr:ja_JP"}, {"LANG", "de_DE"}}, {"fr", "ja_JP", "ja"}},
      {{{"LANGUAGE", ""}, {"LANG", "de_DE"}}, {"de_DE", "de"}},
      // A list names each language once and ends at the default.
      {{{"LANGUAGE", "pt_BR:pt_PT:pt"}}, {"pt_BR", "pt", "pt_PT"}},
      {{{"LANGUAGE", "ja::fr"}}, {"ja", "fr"}},
      {{{"LANGUAGE", "fr:C:ja"}}, {"fr"}},
      // Nothing that could name a path outside the bundle.
      {{{"LANG", "../../etc"}}, {}},
      {{{"LANGUAGE", "ja/x:fr"}}, {"fr"}},
  };
  for (const Case& c : cases) {
    auto lookup = [&c](const char* name) -> const char* {
      auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    std::string shown;
    for (const auto& [name, value] : c.environment)
      shown += name + "=" + value + " ";
    EXPECT_EQ(platform::PreferredLanguages(lookup), c.languages) << shown;
  }
}

// A bundle with an English table, a Japanese one that leaves a key
// untranslated, and a Japan-only one that words a key its own way.
class LocalizedBundle : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.File("Resources/ja.lproj"));
    std::filesystem::create_directories(dir.File("Resources/ja_JP.lproj"));
    std::ofstream(dir.File("Resources/Localizable.strings"))
        << "\"On\" = \"On\";\n\"Off\" = \"Off\";\n\"Print\" = \"Print\";\n";
    std::ofstream(dir.File("Resources/ja.lproj/Localizable.strings"))
        << "\"On\" = \"オン\";\n\"Print\" = \"プリント\";\n";
    std::ofstream(dir.File("Resources/ja_JP.lproj/Localizable.strings"))
        << "\"Print\" = \"印刷\";\n";
  }

  // What the bundle answers for `key` when the user's LANG is `lang`.
  std::string Lookup(const std::string& lang, const std::string& key) {
    testsupport::ScopedLanguage language(lang);
    return platform::Bundle::BundleWithPath(dir.Path())->localizedStringForKey(key, "");
  }

  testsupport::TempDir dir;
};

TEST_F(LocalizedBundle, TriesTheLanguageWithItsTerritoryThenAloneThenEnglishKeyByKey) {
  struct Case {
    const char* lang;
    const char* key;
    const char* text;
  } cases[] = {
      {"ja_JP.UTF-8", "Print", "印刷"},
      {"ja_JP.UTF-8", "On", "オン"},
      {"ja_JP.UTF-8", "Off", "Off"},  // untranslated: English
      {"ja_JP.UTF-8", "Missing", "Missing"},
      {"ja", "Print", "プリント"},
      {"ja", "On", "オン"},
      {"ja", "Off", "Off"},
      {"xx_YY.UTF-8", "On", "On"},  // a language the bundle lacks: English
      {"C", "Print", "Print"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Lookup(c.lang, c.key), c.text) << c.lang << " " << c.key;
}

TEST_F(LocalizedBundle, AMalformedTranslationLeavesEnglish) {
  std::ofstream(dir.File("Resources/ja.lproj/Localizable.strings")) << "\"On\" = \"オン\"\n";
  std::filesystem::remove(dir.File("Resources/ja_JP.lproj/Localizable.strings"));
  EXPECT_EQ(Lookup("ja_JP.UTF-8", "On"), "On");
  EXPECT_EQ(Lookup("ja_JP.UTF-8", "Print"), "Print");
}

// Every text the panel shows in English has its Japanese.
TEST(ShippedStrings, JapaneseTranslatesEveryEnglishKey) {
  const std::string resources = std::string(ORVANE_TEST_SOURCE_DIR) + "/resources";
  std::map<std::string, std::string> english, japanese;
  std::string error;
  ASSERT_TRUE(platform::ParseStringsTable(
      testsupport::ReadTextFile(resources + "/Localizable.strings"), &english, &error))
      << error;
  ASSERT_TRUE(platform::ParseStringsTable(
      testsupport::ReadTextFile(resources + "/ja.lproj/Localizable.strings"), &japanese, &error))
      << error;
  ASSERT_FALSE(english.empty());
  for (const auto& [key, text] : english) {
    auto found = japanese.find(key);
    ASSERT_NE(found, japanese.end()) << key;
    EXPECT_FALSE(found->second.empty()) << key;
  }
  for (const auto& [key, text] : japanese)
    EXPECT_TRUE(english.count(key)) << "a Japanese key English lacks: " << key;
}

}  // namespace
