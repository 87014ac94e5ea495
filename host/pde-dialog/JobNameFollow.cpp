/*
 * Renames the panel's job name field only while it is editable and still shows the old document
 * name, then sends its action so the panel takes the new name.
 */
#include "host/pde-dialog/JobNameFollow.h"

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace pdedialog {

bool FollowDocumentName(platform::View* view, const std::string& previous,
                        const std::string& next) {
  auto* field =
      view ? dynamic_cast<platform::TextField*>(view->FindControl("jobNameEditText")) : nullptr;
  // A locked field is greyed: not editable.
  if (!field || !field->IsEditable() || field->GetStringValue() != previous) return false;
  field->SetStringValue(next);
  field->SendAction();
  return true;
}

}  // namespace pdedialog
