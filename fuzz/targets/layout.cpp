// The layout loader on arbitrary layout files: the panel's view is loaded
// from the file as the dialog loads it, and the panel gets through a whole
// job and the operation of every control the file made, whatever controls
// it lacks or has in odd shapes.
#include <filesystem>

#include "fuzz/support/FuzzSupport.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace {

// The folder of a bundle of the panel's resources in which every layout the
// panel asks for is the file "fuzz.layout".
const std::string& FuzzBundlePath() {
  static const std::string path = [] {
    namespace fs = std::filesystem;
    fs::path root = fs::path(fuzzsupport::Services().TempDirPath()) / "fuzz.plugin";
    fs::create_directories(root / "Resources");
    for (const auto& entry :
         fs::directory_iterator(fs::path(ORVANE_TEST_BUNDLE_DIR) / "Resources")) {
      fs::copy(entry.path(), root / "Resources" / entry.path().filename(),
               fs::copy_options::overwrite_existing);
    }
    fuzzsupport::Services().Get().SubstituteLayout("", "fuzz");
    return root.string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A bundle reads each layout once, so each input's layout is loaded by a
  // bundle of its own.
  const platform::BundleRef bundle = platform::Bundle::BundleWithPath(FuzzBundlePath());
  fuzzsupport::WriteFileOrDie(bundle->GetResourcePath() + "/fuzz.layout",
                              std::string_view(reinterpret_cast<const char*>(data), size));
  auto panel = OrvanePrintPdeKv900JC::initWithCallback(fuzzsupport::FreshDialog(), bundle);
  platform::ViewRef view = panel->panelView();
  // A fetch would wait on the network for whatever address the file gives.
  if (panel->outlets().printersAddressEditText)
    panel->outlets().printersAddressEditText->SetStringValue("");
  fuzzsupport::RunJob(*panel);
  if (view) {
    for (platform::Control* control : view->GetControls()) {
      control->SendAction();
      if (panel->outlets().printersAddressEditText)
        panel->outlets().printersAddressEditText->SetStringValue("");
    }
  }
  std::string error;
  panel->saveValuesAndReturnError(&error);
  fuzzsupport::ReleaseDialog();
  return 0;
}
