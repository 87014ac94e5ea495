// Names from outside as a label shows them.
#include <gtest/gtest.h>

#include <string>

#include "host/qt/ShownName.h"

namespace {

TEST(ShownName, MakesControlCharactersVisibleAndCutsALongName) {
  const std::string longest(pdedialog::kLongestShownName, 'a');
  // A name one longer than the most, ending in a character of two UTF-16
  // units, where a cut in the wrong place would leave half of it.
  const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E
  const struct {
    const char* what;
    std::string name;
    QString shown;
  } cases[] = {
      {"plain", "report.odt", "report.odt"},
      {"line break and escape", "a\nb\x1b[0m", QString::fromUtf8("a\uFFFDb\uFFFD[0m")},
      {"tab and delete", "a\tb\x7f", QString::fromUtf8("a\uFFFDb\uFFFD")},
      {"Japanese kept", "報告書.pdf", QString::fromUtf8("報告書.pdf")},
      {"as long as may be", longest, QString::fromStdString(longest)},
      {"one too long", longest + "b", QString::fromStdString(longest.substr(1)) + QChar(0x2026)},
      {"cut before a pair", std::string(pdedialog::kLongestShownName - 2, 'a') + clef + "bb",
       QString::fromStdString(std::string(pdedialog::kLongestShownName - 2, 'a')) + QChar(0x2026)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString shown = pdedialog::ShownName(c.name);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(shown.size(), pdedialog::kLongestShownName);
  }
}

}  // namespace
