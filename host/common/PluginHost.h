// Loads a plug-in bundle the way the Print dialog does and asks it for the
// printer-module panel.
#pragma once

#include <memory>
#include <string>

#include "host/common/HostCallback.h"
#include "platform/bundle/Bundle.h"
#include "platform/pde/PDEPlugIn.h"

namespace host {

class PluginHost {
 public:
  PluginHost() = default;
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;
  ~PluginHost();

  // False with a message when the bundle cannot be loaded or vends no panel.
  bool Load(const std::string& bundlePath, std::shared_ptr<HostCallback> callback,
            std::string* error);

  // Releases the panel and asks the plug-in for a new one made with
  // `callback`, as the dialog does when the printer changes. False with a
  // message, and no panel, when the plug-in offers none.
  bool MakePanel(std::shared_ptr<HostCallback> callback, std::string* error);

  platform::PDEPanel* GetPanel() const { return panel_.get(); }
  const platform::BundleRef& GetBundle() const { return bundle_; }

 private:
  platform::BundleRef bundle_;
  void* library_ = nullptr;
  std::unique_ptr<platform::PDEPlugIn> plugIn_;
  platform::PDEPanelRef panel_;
};

// The directory holding the running executable.
std::string ExecutableDirectory();

}  // namespace host
