/*
 * Answers the host's panel requests. Initialization always succeeds. For the printer-module type,
 * one controller is built from the host callback and returned as the only panel, and any other
 * type gets an empty list. PDECreatePlugIn hands the host a heap-allocated plug-in.
 */
#include "plugin/OrvanePrintPdeKv900JCPDEPlugIn.h"

#include "platform/trace/Trace.h"
#include "plugin/OrvanePrintPdeKv900JC.h"

bool OrvanePrintPdeKv900JCPDEPlugIn::initWithBundle(platform::Bundle*) {
  _PDEProlog(this, "initWithBundle:");
  _PDEEpilog(this, "initWithBundle:=BOOL(YES)");
  return true;
}

std::optional<std::vector<platform::PDEPanelRef>> OrvanePrintPdeKv900JCPDEPlugIn::PDEPanelsForType(
    const std::string& type, std::shared_ptr<platform::PDEPluginCallback> hostInfo) {
  _PDEProlog(this, "PDEPanelsForType:");
  std::vector<platform::PDEPanelRef> panels;
  if (type == platform::kPrinterModulePDEType) {
    auto controller = OrvanePrintPdeKv900JC::initWithCallback(std::move(hostInfo));
    if (!controller) {
      _PDEEpilog(this, "PDEPanelsForType:=NSArray(%s)", "nil");
      // A controller that fails to build yields no list at all, which is distinct from the empty
      // list that other types get.
      return std::nullopt;
    }
    panels.push_back(std::move(controller));
  }
  _PDEEpilog(this, "PDEPanelsForType:=NSArray(%zu panels)", panels.size());
  return panels;
}

extern "C" platform::PDEPlugIn* PDECreatePlugIn() {
  return new OrvanePrintPdeKv900JCPDEPlugIn();
}
