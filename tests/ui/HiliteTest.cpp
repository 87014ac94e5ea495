// Greying and activating text fields: what an editable field and a label
// become, and what happens to the window's focus.
#include <gtest/gtest.h>

#include "platform/ui/View.h"
#include "ui/Hilite.h"

namespace {

// The order must match the focus array in the test, {nullptr, subject, other}, because a value is
// used as an index into it.
enum class Focus { kNone, kSubject, kOther };

struct HiliteCase {
  const char* name;
  // A tag of 0 marks a label: it never becomes editable and never takes or drops the focus. A
  // nonzero tag marks an editable field.
  long tag;
  bool editableBefore;
  // The argument passed to myKv900JCHilite: true greys the control, false activates it.
  bool grey;
  Focus focusBefore;
  // Expected editable and selectable state afterwards. Both are checked against this one flag.
  bool editableAfter;
  platform::TextColor color;
  Focus focusAfter;
};

void PrintTo(const HiliteCase& c, std::ostream* os) {
  *os << c.name;
}

// A field being greyed clears the window's focus even when another field holds it. A field being
// activated turns black and takes the focus. A label keeps the existing focus in both directions.
const HiliteCase kCases[] = {
    {"GreyingAFieldWithTheFocus", 1, true, true, Focus::kSubject, false, platform::TextColor::kGrey,
     Focus::kNone},
    {"GreyingAFieldClearsAnotherFieldsFocus", 1, true, true, Focus::kOther, false,
     platform::TextColor::kGrey, Focus::kNone},
    {"ActivatingAFieldTakesTheFocus", 3, false, false, Focus::kOther, true,
     platform::TextColor::kBlack, Focus::kSubject},
    {"ActivatingAFieldWithoutFocus", 3, false, false, Focus::kNone, true,
     platform::TextColor::kBlack, Focus::kSubject},
    {"GreyingALabelKeepsTheFocus", 0, false, true, Focus::kOther, false, platform::TextColor::kGrey,
     Focus::kOther},
    {"ActivatingALabelKeepsItReadOnly", 0, false, false, Focus::kNone, false,
     platform::TextColor::kBlack, Focus::kNone},
};

class Hilite : public ::testing::TestWithParam<HiliteCase> {};

TEST_P(Hilite, SetsTheFieldAndTheFocus) {
  const HiliteCase& c = GetParam();
  platform::View view;
  auto* subject = view.AddControl(std::make_unique<platform::TextField>());
  auto* other = view.AddControl(std::make_unique<platform::TextField>());
  subject->SetTag(c.tag);
  subject->SetEditable(c.editableBefore);
  subject->SetSelectable(c.editableBefore);
  // The subject starts in the opposite colour, so the expected colour can only come from the call.
  subject->SetTextColor(c.grey ? platform::TextColor::kBlack : platform::TextColor::kGrey);
  // The text must survive greying and activation unchanged.
  subject->SetStringValue("kept");
  other->SetTag(9);
  platform::Control* focus[] = {nullptr, subject, other};
  // The Focus value indexes the array, so kNone makes no control first responder.
  view.GetWindow().MakeFirstResponder(focus[static_cast<int>(c.focusBefore)]);

  myKv900JCHilite(subject, c.grey);

  EXPECT_EQ(subject->IsEditable(), c.editableAfter);
  EXPECT_EQ(subject->IsSelectable(), c.editableAfter);
  EXPECT_EQ(subject->GetTextColor(), c.color);
  EXPECT_EQ(subject->GetStringValue(), "kept");
  EXPECT_EQ(view.GetWindow().GetFirstResponder(), focus[static_cast<int>(c.focusAfter)]);
}

INSTANTIATE_TEST_SUITE_P(Fields, Hilite, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HiliteOutsideAWindow, ChangesTheFieldOnly) {
  platform::TextField field;
  field.SetTag(2);
  // A nonzero tag with false makes the field editable even though it belongs to no view or window.
  myKv900JCHilite(&field, false);
  EXPECT_TRUE(field.IsEditable());
  myKv900JCHilite(nullptr, true);  // an absent control ignores the change
}

}  // namespace
