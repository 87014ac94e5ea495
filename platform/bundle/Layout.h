// Layout files: XML descriptions of a panel's controls, read with pugixml.
//
//   <layout width="560" height="380">
//     <tabview outlet="tabView" action="tabProc:" frame="x y w h">
//       <tab label="Retention">  ...controls...  </tab>
//     </tabview>
//     <checkbox outlet="retentionCheckBox" action="retentionCBoxProc:" title="Retention"
//               state="0" frame="..."/>
//     <radiogroup outlet="suspendMatrix" action="..." row="0" frame="...">
//       <cell outlet="holdOnlyRadioButton" title="Hold Only"/> ...
//     </radiogroup>
//     <popup outlet="..." action="..." index="0"><item title="Quick File"/>...</popup>
//     <field outlet="..." action="..." tag="1" text=""/>   an editable field
//     <label outlet="..." text="Pass Code:"/>              a label (tag 0)
//     <lock outlet="..." action="..." state="0"/>          a lock button
//     <button outlet="..." action="..." title="..."/>      a push button
//     <box outlet="..." title="..."/>   <progress outlet="..."/>
//   </layout>
//
// Texts and titles are translation keys. Any control may carry enabled="0"
// and hidden="1"; outlets and actions are optional.
#pragma once

#include <memory>
#include <string>

#include "platform/bundle/Bundle.h"

namespace platform {

// A layout read once, from which any number of views are built; it never
// changes once read, and each view built from it is a view of its own.
struct CompiledLayout;
using CompiledLayoutRef = std::shared_ptr<const CompiledLayout>;

// Reads a layout; none, with a message, when it is not XML. Any other fault
// of the layout is given by BuildLayout, as LoadLayout gives it.
CompiledLayoutRef CompileLayout(const std::string& xml, std::string* error);
// Builds the view a read layout describes and connects it to `owner`.
ViewRef BuildLayout(const CompiledLayout& layout, NibOwner* owner, std::string* error);
// Reads a layout and builds its view for `owner`.
ViewRef LoadLayout(const std::string& xml, NibOwner* owner, std::string* error);

}  // namespace platform
