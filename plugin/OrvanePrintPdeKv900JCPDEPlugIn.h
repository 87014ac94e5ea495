// The plug-in's principal object: it vends the one "Job Handling" panel for
// the printer-module panel type.
#pragma once

#include "platform/pde/PDEPlugIn.h"

class OrvanePrintPdeKv900JCPDEPlugIn : public platform::PDEPlugIn {
 public:
  bool initWithBundle(platform::Bundle* bundle) override;
  std::optional<std::vector<platform::PDEPanelRef>> PDEPanelsForType(
      const std::string& type, std::shared_ptr<platform::PDEPluginCallback> hostInfo) override;
};

// The plug-in's C entry point, found by hosts with dlsym.
extern "C" platform::PDEPlugIn* PDECreatePlugIn();
