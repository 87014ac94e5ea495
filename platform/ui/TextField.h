// A text field: an editable field (non-zero tag) or a label (tag 0).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Formatter.h"

namespace platform {

enum class TextColor { kBlack, kGrey };

class TextField : public Control {
 public:
  TextField() : Control(ControlKind::kTextField) {}

  // UTF-8.
  const std::string& GetStringValue() const { return text_; }
  void SetStringValue(std::string text);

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
  TextColor color_ = TextColor::kBlack;
  std::unique_ptr<Formatter> formatter_;
};

}  // namespace platform
