/*
 * Checks the controller's helper services apart from its dialog flow. These are mapping a PPD's
 * declared encoding name to a string encoding, choosing the UI mode by the hard-disk check,
 * localizing control texts up to their first colon through the bundle's strings table, and making
 * padlock icons. Controllers are built directly from a callback and the test bundle, with a fresh
 * ScopedServices for each test.
 */
#include <gtest/gtest.h>

#include "platform/ui/Box.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "tests/support/TestSupport.h"

namespace {

class PanelServices : public ::testing::Test {
 protected:
  testsupport::ScopedServices services;
};

// Only exact, case-sensitive names map to their own encoding. Lower-case, unknown, empty and null
// names, and a null PPD, all give the same fallback value 30.
TEST_F(PanelServices, ReadsTheEncodingOfThePPDExactly) {
  struct Case {
    const char* name;
    platform::NSStringEncoding expected;
  } cases[] = {
      {"ISOLatin1", 5}, {"WindowsANSI", 12}, {"JIS83-RKSJ", 8},   {"UTF-8", 4}, {"UTF8", 4},
      {"utf-8", 30},    {"isolatin1", 30},   {"MacStandard", 30}, {"", 30},     {nullptr, 30},
  };
  ppd_file_t* ppd = testsupport::OpenSamplePPD();
  // The PPD's own pointer is put back before ppdClose, which frees the file's strings and must not
  // be handed the string literals used as cases.
  char* original = ppd->lang_encoding;
  for (const Case& c : cases) {
    ppd->lang_encoding = const_cast<char*>(c.name);
    EXPECT_EQ(getEncodingFromPPD(ppd), c.expected) << (c.name ? c.name : "(none)");
  }
  ppd->lang_encoding = original;
  ppdClose(ppd);
  EXPECT_EQ(getEncodingFromPPD(nullptr), 30u);
}

// The hard-disk check needs the PPD, so without one it answers false. The mode is 3 only with a
// disk and 2 otherwise, and the controller without a PPD also reports a password maximum of 5.
TEST_F(PanelServices, ChoosesTheModeByTheHardDisk) {
  auto withDisk = OrvanePrintPdeKv900JC::initWithCallback(testsupport::MakeCallback(true),
                                                          testsupport::TestBundle());
  EXPECT_TRUE(withDisk->CheckHardDisk());
  EXPECT_EQ(withDisk->getUIMode(), 3);
  auto withoutDisk = OrvanePrintPdeKv900JC::initWithCallback(testsupport::MakeCallback(false),
                                                             testsupport::TestBundle());
  EXPECT_FALSE(withoutDisk->CheckHardDisk());
  EXPECT_EQ(withoutDisk->getUIMode(), 2);
  auto callback = testsupport::MakeCallback(true);
  callback->SetConstraintHandling(false);
  auto noPPD = OrvanePrintPdeKv900JC::initWithCallback(callback, testsupport::TestBundle());
  EXPECT_FALSE(noPPD->CheckHardDisk());
  EXPECT_EQ(noPPD->getUIMode(), 2);
  EXPECT_EQ(noPPD->getPasswordMax(), 5);
}

// Only the text up to and including the first colon is looked up, and the rest is dropped, so
// "PassCode: and more" gives "Pass Code:". Leading white space and newlines are trimmed before the
// lookup. When the key before the colon is blank, or the table has no entry for it, the text comes
// back unchanged.
TEST_F(PanelServices, LocalizesTheTextBeforeTheFirstColon) {
  // The bundle's table translates "PassCode" as "Pass Code".
  struct Case {
    const char* source;
    const char* expected;
  } cases[] = {
      {"PassCode:", "Pass Code:"},
      {"PassCode", "Pass Code"},
      {"Untranslated:", "Untranslated:"},
      {"Untranslated", "Untranslated"},
      {":", ":"},
      {"", ""},
      {"   ", "   "},
      {" :PassCode", " :PassCode"},
      {"PassCode: and more", "Pass Code:"},
      {"\n  PassCode:", "Pass Code:"},
      {"PassCode :", "PassCode :"},  // white space before the colon is part of the key
  };
  auto panel = OrvanePrintPdeKv900JC::initWithCallback(testsupport::MakeCallback(),
                                                       testsupport::TestBundle());
  for (const Case& c : cases) {
    EXPECT_EQ(panel->localizedStringValue(std::string(c.source)), c.expected)
        << '"' << c.source << '"';
  }
  // An absent string gives an absent result.
  EXPECT_FALSE(panel->localizedStringValue(std::optional<std::string>()));
}

// The control overload picks the text by kind: a field's string value, a box's or button's title,
// or a matrix cell's title. A matrix itself, a popup button and null give nothing.
TEST_F(PanelServices, LocalizesTheTitlesAndTextsOfControls) {
  auto panel = OrvanePrintPdeKv900JC::initWithCallback(testsupport::MakeCallback(),
                                                       testsupport::TestBundle());
  platform::TextField field;
  field.SetStringValue("PassCode:");
  platform::Box box;
  box.SetTitle("JobID");
  platform::Button button(platform::ControlKind::kCheckBox);
  button.SetTitle("Retention");
  platform::Matrix matrix;
  matrix.AddCell()->SetTitle("HoldOnly");
  EXPECT_EQ(panel->localizedStringValue(&field), "Pass Code:");
  EXPECT_EQ(panel->localizedStringValue(&box), "Job ID");
  EXPECT_EQ(panel->localizedStringValue(&button), "Retention");
  EXPECT_EQ(panel->localizedStringValue(matrix.GetCellAtRow(0)), "Hold Only");
  // Neither text, field, box, button nor cell.
  platform::PopUpButton popup;
  EXPECT_FALSE(panel->localizedStringValue(&matrix));
  EXPECT_FALSE(panel->localizedStringValue(&popup));
  EXPECT_FALSE(panel->localizedStringValue(static_cast<const platform::Control*>(nullptr)));
}

// Each four-character code is built from the literal's five bytes, terminator included. Both icons
// carry the code as their name, measure 18 by 18, and have a picture file behind them.
TEST_F(PanelServices, GivesPadlockIconsOfEighteenPoints) {
  for (const char* code : {"lock", "ulck"}) {
    platform::ImageRef icon =
        initWithSystemIconType(platform::FourCharCode(*reinterpret_cast<const char(*)[5]>(code)));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->GetName(), code);
    EXPECT_EQ(icon->GetSize().width, 18);
    EXPECT_EQ(icon->GetSize().height, 18);
    EXPECT_FALSE(icon->GetPath().empty()) << "the workspace has a picture of " << code;
  }
}

}  // namespace
