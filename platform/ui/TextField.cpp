/*
 * Sets the text field's properties, each setter notifying observers only when its value actually
 * changes. A user edit may be checked and normalized by the formatter the field owns.
 */
#include "platform/ui/TextField.h"

#include "platform/text/Unicode.h"

namespace platform {

// Counts UTF-16 code units, so a character outside the Basic Multilingual Plane gives two bullets.
std::string MaskedText(const std::string& text) {
  std::string bullets;
  for (int64_t i = Utf16Length(text); i > 0; --i)
    bullets += kBullet;
  return bullets;
}

void TextField::SetStringValue(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  NotifyChanged();
}

void TextField::SetSecure(bool secure) {
  if (secure_ == secure) return;
  secure_ = secure;
  NotifyChanged();
}

void TextField::SetEditable(bool editable) {
  if (editable_ == editable) return;
  editable_ = editable;
  NotifyChanged();
}

void TextField::SetSelectable(bool selectable) {
  if (selectable_ == selectable) return;
  selectable_ = selectable;
  NotifyChanged();
}

void TextField::SetTextColor(TextColor color) {
  if (color_ == color) return;
  color_ = color;
  NotifyChanged();
}

bool TextField::UserEdit(const std::string& proposed, Range proposedSelection,
                         Range originalSelection) {
  if (formatter_) {
    std::u16string partial = Utf8ToUtf16(proposed);
    std::u16string original = Utf8ToUtf16(text_);
    std::string error;
    if (!formatter_->isPartialStringValid(&partial, &proposedSelection, original, originalSelection,
                                          &error)) {
      return false;
    }
    std::string value;
    // The formatter may have rewritten partial; that text is parsed, and the field shows the
    // formatter's string for the parsed value, which can differ from what was typed. Any error
    // text is dropped.
    if (!formatter_->getObjectValue(&value, Utf16ToUtf8(partial), &error)) return false;
    SetStringValue(formatter_->stringForObjectValue(value));
    return true;
  }
  // Without a formatter every edit stands as typed.
  SetStringValue(proposed);
  return true;
}

}  // namespace platform
