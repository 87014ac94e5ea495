// The Print dialog's plug-in interface: what the dialog offers a panel (the
// callback object) and what it asks of a panel and of a plug-in's principal
// object.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/printing/PrintSettings.h"
#include "platform/ui/View.h"

// The dialog hands panels libcups' PPD, which this interface only points to.
typedef struct ppd_file_s ppd_file_t;

namespace platform {

class Bundle;

// The printer-module panel type.
inline constexpr const char* kPrinterModulePDEType = "BDB091F4-E57F-11D3-B5CC-0050E4603277";

// The dialog's side, handed to the panels it asks for.
class PDEPluginCallback {
 public:
  virtual ~PDEPluginCallback() = default;
  // Whether the dialog handles PPD constraints, and therefore supplies a PPD.
  virtual bool respondsToWillChangePPDOptionKeyValue() const = 0;
  virtual PrintSession* printSession() = 0;
  // Null: nothing is to be read or written.
  virtual PrintSettings* printSettings() = 0;
  virtual ppd_file_t* ppdFile() = 0;
};

// What the dialog calls on each panel.
class PDEPanel {
 public:
  virtual ~PDEPanel() = default;
  virtual ViewRef panelView() = 0;
  virtual std::string panelName() = 0;
  virtual std::string panelKind() = 0;
  virtual std::vector<std::string> supportedPPDOptionKeys() = 0;
  virtual void willShow() = 0;
  virtual bool shouldHide() = 0;
  virtual bool restoreValuesAndReturnError(std::string* error) = 0;
  virtual bool saveValuesAndReturnError(std::string* error) = 0;
  virtual std::map<std::string, std::string> summaryInfo() = 0;
  virtual void PPDOptionKeyValueDidChange(const std::string& option, const std::string& choice) = 0;
  virtual bool shouldPrint() = 0;
  virtual bool shouldShowHelp() = 0;
};

using PDEPanelRef = std::shared_ptr<PDEPanel>;

// A plug-in's principal object.
class PDEPlugIn {
 public:
  virtual ~PDEPlugIn() = default;
  virtual bool initWithBundle(Bundle* bundle) = 0;
  // None where the plug-in answers nil.
  virtual std::optional<std::vector<PDEPanelRef>> PDEPanelsForType(
      const std::string& type, std::shared_ptr<PDEPluginCallback> hostInfo) = 0;
};

// The C entry point every plug-in exports; the caller owns the object.
using PDECreatePlugInFunction = PDEPlugIn* (*)();
inline constexpr const char* kPDECreatePlugInSymbol = "PDECreatePlugIn";

}  // namespace platform
