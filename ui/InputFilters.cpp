#include "ui/InputFilters.h"

#include <algorithm>
#include <optional>

namespace {

// The first code unit of what an edit inserted: the proposed text from the
// start of the previous selection to where the caret stands after the edit.
// None when the edit only deleted. Selections outside the text are clamped
// to it.
std::optional<char16_t> FirstInserted(const std::u16string& proposed,
                                      platform::Range proposedSelection,
                                      platform::Range originalSelection) {
  const int64_t size = static_cast<int64_t>(proposed.size());
  int64_t begin = std::clamp<int64_t>(originalSelection.location, 0, size);
  int64_t end = std::clamp<int64_t>(proposedSelection.location, 0, size);
  if (end <= begin) return std::nullopt;
  return proposed[static_cast<size_t>(begin)];
}

bool IsDigit(char16_t unit) {
  return unit >= u'0' && unit <= u'9';
}

}  // namespace

std::string PassThroughFilter::stringForObjectValue(const std::string& object) const {
  return object;
}

bool PassThroughFilter::getObjectValue(std::string* object, const std::string& text,
                                       std::string*) const {
  if (object) *object = text;
  return true;
}

// Only the first inserted character is tested, and the length is the one
// before the edit: typed one at a time, a field grows to the maximum.
bool CharacterCountFilter::isPartialStringValid(std::u16string* partial,
                                                platform::Range* proposedSelection,
                                                const std::u16string& original,
                                                platform::Range originalSelection,
                                                std::string*) const {
  if (!partial || !proposedSelection) return true;
  std::optional<char16_t> first = FirstInserted(*partial, *proposedSelection, originalSelection);
  if (!first) return true;
  if (digitsOnly_ && !IsDigit(*first)) return false;
  return static_cast<int64_t>(original.size()) < maxValue;
}

bool LoginnameInputFilter::isPartialStringValid(std::u16string*, platform::Range*,
                                                const std::u16string&, platform::Range,
                                                std::string*) const {
  return true;
}
