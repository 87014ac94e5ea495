// The input filters, driven through a text field's edits: which edits stand,
// and what text the field keeps.
#include <memory>

#include "tests/ui/PanelTesting.h"
#include "ui/InputFilters.h"

namespace {

// Selects one of the three filters MakeFilter builds.
enum class Kind { kDigits, kPassword, kLogin };

// The filters as the panel attaches them.
std::unique_ptr<platform::Formatter> MakeFilter(Kind kind) {
  // Mirrors the limits the panel uses: five digits, 31 characters for passwords, none for the
  // login name.
  switch (kind) {
    case Kind::kDigits: {
      auto filter = std::make_unique<MyIntegerNumberFilter>();
      filter->SetmaxCharactersCount(5);
      return filter;
    }
    case Kind::kPassword: {
      auto filter = std::make_unique<MyRomanFilter>();
      filter->SetmaxCharactersCount(31);
      return filter;
    }
    case Kind::kLogin:
      return std::make_unique<LoginnameInputFilter>();
  }
  // Reached only for a value outside the enum.
  return nullptr;
}

// One edit: the field held `before`; it would hold `proposed` with the caret
// at `caret`, the edit having replaced `replaced` of the text before.
struct EditCase {
  const char* name;
  Kind kind;
  std::string before;
  std::string proposed;
  // Caret location passed to UserEdit. SelectionPastTheEndIsClamped gives 40 for a two-character
  // text and must still be accepted.
  int64_t caret;
  // Location and length of the replaced text. For example, {4, 0} inserts at position 4, and {0,
  // 5} replaces all five digits.
  platform::Range replaced;
  // Whether UserEdit must accept the edit. When it refuses, the field must still hold `before`.
  bool accepted;
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

// A text exactly at the password limit of 31.
const std::string k31(31, 'a');

// A paste beginning with a digit is accepted even with letters and more than five characters after
// it, while one beginning with a letter is refused. In the full-field rows, deletions pass at the
// limit but insertions do not.
const EditCase kEdits[] = {
    {"DigitIntoEmptyField", Kind::kDigits, "", "7", 1, {0, 0}, true},
    {"LetterIntoEmptyField", Kind::kDigits, "", "a", 1, {0, 0}, false},
    {"SpaceIntoEmptyField", Kind::kDigits, "", " ", 1, {0, 0}, false},
    {"FifthDigit", Kind::kDigits, "1234", "12345", 5, {4, 0}, true},
    {"SixthDigit", Kind::kDigits, "12345", "123456", 6, {5, 0}, false},
    {"DigitOverAllFiveDigits", Kind::kDigits, "12345", "6", 1, {0, 5}, false},
    {"LetterInTheMiddle", Kind::kDigits, "12", "1x2", 2, {1, 0}, false},
    {"DigitInTheMiddle", Kind::kDigits, "12", "152", 2, {1, 0}, true},
    {"PasteBeginningWithADigit", Kind::kDigits, "", "1abc99999999", 12, {0, 0}, true},
    {"PasteBeginningWithALetter", Kind::kDigits, "", "a1", 2, {0, 0}, false},
    {"EmojiIsNotADigit", Kind::kDigits, "", "\xF0\x9F\x98\x80", 2, {0, 0}, false},
    {"BackspaceInAFullField", Kind::kDigits, "12345", "1234", 4, {5, 0}, true},
    {"DeleteASelection", Kind::kDigits, "12345", "15", 1, {1, 3}, true},
    {"SelectionPastTheEndIsClamped", Kind::kDigits, "", "12", 40, {0, 0}, true},
    {"PasswordTakesPunctuation", Kind::kPassword, "ab", "ab#", 3, {2, 0}, true},
    {"PasswordTakesNonAscii", Kind::kPassword, "", "\xC3\xA9", 1, {0, 0}, true},
    {"PasswordAtItsMaximum", Kind::kPassword, k31, k31 + "b", 32, {31, 0}, false},
    {"PasswordDeleteAtItsMaximum", Kind::kPassword, k31, k31.substr(1), 0, {0, 1}, true},
    {"LoginNameTakesAnything", Kind::kLogin, k31, k31 + k31 + "\xE6\x97\xA5", 63, {31, 0}, true},
};

class Edits : public ::testing::TestWithParam<EditCase> {};

TEST_P(Edits, StandOrLeaveTheFieldAsItWas) {
  const EditCase& c = GetParam();
  platform::TextField field;
  // The tag is nonzero so the field counts as editable rather than as a label.
  field.SetTag(1);
  field.SetStringValue(c.before);
  field.SetFormatter(MakeFilter(c.kind));

  // UserEdit reports whether the filter let the edit stand, with an empty selection at the caret.
  EXPECT_EQ(field.UserEdit(c.proposed, {c.caret, 0}, c.replaced), c.accepted);
  // A refused edit must leave the text exactly as before, not partly applied.
  EXPECT_EQ(field.GetStringValue(), c.accepted ? c.proposed : c.before);
}

INSTANTIATE_TEST_SUITE_P(Filters, Edits, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// Typed one character at a time, a field grows to its maximum and keeps what
// was typed, leading zeros included.
struct TypingCase {
  const char* name;
  Kind kind;
  std::string typed;
  std::string kept;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << c.name;
}

// For example, "1a2 b3" typed one character at a time keeps only "123", because each letter and
// space is refused on its own.
const TypingCase kTypings[] = {
    {"LeadingZerosStay", Kind::kDigits, "0042", "0042"},
    {"DigitsStopAtFive", Kind::kDigits, "1234567", "12345"},
    {"LettersAreSkipped", Kind::kDigits, "1a2 b3", "123"},
    {"PasswordStopsAtThirtyOne", Kind::kPassword, std::string(40, 'x'), std::string(31, 'x')},
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, KeepsWhatTheFilterAllows) {
  const TypingCase& c = GetParam();
  platform::TextField field;
  field.SetTag(1);
  field.SetFormatter(MakeFilter(c.kind));
  uitest::TypeInto(&field, c.typed);
  EXPECT_EQ(field.GetStringValue(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Filters, Typing, ::testing::ValuesIn(kTypings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
