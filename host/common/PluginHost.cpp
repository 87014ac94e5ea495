/*
 * Loads a Print dialog plug-in from its bundle and keeps one printer-module panel from it. Load
 * finds the bundle, opens the shared library named after it, calls its creation entry point,
 * initialises the plug-in, and then lets MakePanel ask it for panels. MakePanel can be called
 * again later to replace the panel with one built for a new callback.
 */
#include "host/common/PluginHost.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace host {

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  // One byte is held back from the buffer; readlink adds no terminator, so its returned length
  // builds the string, and failure or an empty result gives ".".
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string exe(path, static_cast<size_t>(length));
  // Drops the file name, so "/opt/x/bin/host" gives "/opt/x/bin".
  return exe.substr(0, exe.rfind('/'));
}

PluginHost::~PluginHost() {
  // The panel goes before the plug-in that made it. The library stays
  // loaded: code of it may still be referenced by objects the host keeps
  // until exit.
  panel_.reset();
  plugIn_.reset();
}

bool PluginHost::Load(const std::string& bundlePath, std::shared_ptr<HostCallback> callback,
                      std::string* error) {
  bundle_ = platform::Bundle::BundleWithPath(bundlePath);
  if (!bundle_) {
    *error = "no plug-in bundle at " + bundlePath;
    return false;
  }
  // The library name comes from the bundle's last path component, with trailing slashes removed
  // and ".plugin" cut: "dir/Foo.plugin/" gives "Foo.so" inside the bundle path.
  std::string name = bundlePath;
  while (!name.empty() && name.back() == '/')
    name.pop_back();
  name = name.substr(name.rfind('/') + 1);
  name = name.substr(0, name.rfind(".plugin"));
  std::string libraryPath = bundle_->GetBundlePath() + "/" + name + ".so";
  library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    *error = std::string("cannot load the plug-in: ") + dlerror();
    return false;
  }
  auto create = reinterpret_cast<platform::PDECreatePlugInFunction>(
      dlsym(library_, platform::kPDECreatePlugInSymbol));
  if (!create) {
    *error = libraryPath + " has no entry point " + platform::kPDECreatePlugInSymbol;
    return false;
  }
  plugIn_.reset(create());
  if (!plugIn_ || !plugIn_->initWithBundle(bundle_.get())) {
    *error = "the plug-in did not initialise";
    return false;
  }
  return MakePanel(std::move(callback), error);
}

bool PluginHost::MakePanel(std::shared_ptr<HostCallback> callback, std::string* error) {
  // The old controller goes before the new one reads the preferences.
  panel_.reset();
  if (!plugIn_) {
    *error = "no plug-in is loaded";
    return false;
  }
  auto panels = plugIn_->PDEPanelsForType(platform::kPrinterModulePDEType, std::move(callback));
  if (!panels || panels->empty()) {
    *error = "the plug-in offers no printer-module panel";
    return false;
  }
  // Only the first printer-module panel offered is kept.
  panel_ = panels->front();
  return true;
}

}  // namespace host
