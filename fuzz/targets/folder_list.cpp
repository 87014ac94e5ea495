// The folder-list parser on arbitrary response files: whatever the device
// answered, every folder the panel takes has a name, the menu shows exactly
// the list, each folder is found by its name, and the preferences give the
// list back as it was stored.
#include <cstdlib>

#include "device/SOAPClient.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/text/ASCII.h"

namespace {

// The panel, built once for the run: building it was most of an input's
// time. An input changes only the panel's folder list, its folder menu and
// its preference file, and each input ends by putting those back as a
// panel built on a fresh dialog has them (see Reset).
OrvanePrintPdeKv900JC& Panel() {
  static const std::shared_ptr<OrvanePrintPdeKv900JC> panel =
      testsupport::MakePanel(fuzzsupport::FreshDialog(), "JobControl3", fuzzsupport::Bundle());
  return *panel;
}

// The preference steps of a new panel, in its order, on a fresh dialog's
// empty domain, then the folder menu as the controls' preparation makes it:
// the list empty and the menu with its two fixed items only. Each step
// first forgets what it read before.
void Reset(OrvanePrintPdeKv900JC& panel) {
  panel.CheckPreference();
  panel.GetUserPreference();
  panel.GetFolderPreference();
  panel.makeFolderPopup();
  if (!panel.device().folderList || !panel.device().folderList->empty() ||
      panel.outlets().folderSelectionPopup->GetMenu().GetNumberOfItems() != 2) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As built on a fresh dialog: by the first input, or by the one before.
  OrvanePrintPdeKv900JC* panel = &Panel();
  std::string path = SOAPResponseFilePath();
  fuzzsupport::WriteFileOrDie(path, std::string_view(reinterpret_cast<const char*>(data), size));

  panel->parseXML(path);
  if (!panel->device().folderList) std::abort();
  const FolderList list = *panel->device().folderList;
  for (const FolderRecord& record : list) {
    if (!record.name) std::abort();
  }

  panel->makeFolderPopup();
  const platform::Menu& menu = panel->outlets().folderSelectionPopup->GetMenu();
  if (menu.GetNumberOfItems() != (list.empty() ? 2 : 3 + static_cast<int>(list.size())))
    std::abort();
  for (size_t i = 0; i < list.size(); ++i) {
    int64_t found = panel->SearchSameFolderName(list[i].name);
    if (found < 3 || found > 3 + static_cast<int64_t>(i) ||
        !platform::EqualIgnoringASCIICase(*list[found - 3].name, *list[i].name) ||
        menu.GetItemAtIndex(static_cast<int>(3 + i))->GetTitle() != *list[i].name) {
      std::abort();
    }
  }

  if (!panel->SaveFolderPreference()) std::abort();
  panel->GetFolderPreference();
  if (panel->device().folderList != list) std::abort();
  // Back as built, so that the next input starts as this one did, and so
  // that this one frees what it took: libFuzzer runs an input that ends
  // with more allocations than it began with again, looking for leaks.
  fuzzsupport::FreshDialog();
  Reset(*panel);
  fuzzsupport::ReleaseDialog();
  return 0;
}
