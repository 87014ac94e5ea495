// A text field: an editable field (non-zero tag) or a label (tag 0). A
// secure field keeps its text as typed but is shown as MaskedText of it.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Formatter.h"

namespace platform {

enum class TextColor { kBlack, kGrey };

// U+2022, the bullet that stands for each character of a hidden text.
inline constexpr char kBullet[] = "\xE2\x80\xA2";

// One bullet for each UTF-16 code unit of `text`, as a hidden text is shown.
std::string MaskedText(const std::string& text);

class TextField : public Control {
 public:
  TextField() : Control(ControlKind::kTextField) {}

  // UTF-8.
  const std::string& GetStringValue() const { return text_; }
  void SetStringValue(std::string text);
  bool IsSecure() const { return secure_; }
  void SetSecure(bool secure);

  bool IsEditable() const { return editable_; }
  void SetEditable(bool editable);
  bool IsSelectable() const { return selectable_; }
  void SetSelectable(bool selectable);
  TextColor GetTextColor() const { return color_; }
  void SetTextColor(TextColor color);

  Formatter* GetFormatter() const { return formatter_.get(); }
  // The field owns its formatter from now on.
  void SetFormatter(std::unique_ptr<Formatter> formatter) { formatter_ = std::move(formatter); }

  // One edit by the user: the field's text becomes `proposed` with the caret
  // at `proposedSelection`, replacing `originalSelection` of the current
  // text. The formatter may reject it; the field then keeps its text.
  bool UserEdit(const std::string& proposed, Range proposedSelection, Range originalSelection);

 private:
  std::string text_;
  bool editable_ = false;
  bool selectable_ = false;
  bool secure_ = false;
  TextColor color_ = TextColor::kBlack;
  std::unique_ptr<Formatter> formatter_;
};

}  // namespace platform
