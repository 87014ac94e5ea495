#include "ui/Hilite.h"
#include "platform/ui/Window.h"

void myKv900JCHilite(platform::TextField* field, bool grey) {
  if (!field) return;
  field->SetTextColor(grey ? platform::TextColor::kGrey : platform::TextColor::kBlack);
  if (field->GetTag() == 0) return;
  field->SetEditable(!grey);
  field->SetSelectable(!grey);
  // The order of the rules decides where the focus ends, so every call moves
  // it, also when this field did not hold it.
  if (platform::Window* window = field->GetWindow()) {
    window->MakeFirstResponder(grey ? nullptr : field);
  }
}
