// The panel controller's life: construction from the host's callback object,
// the view, and the restore, save, print and summary sequences the dialog
// drives.
#include <cstdlib>
#include <cstring>

#include <cups/ppd.h>

#include "platform/net/URL.h"
#include "platform/prefs/PropertyList.h"
#include "platform/system/Services.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "settings/TextForms.h"

namespace {

const char* YesNo(bool value) {
  return value ? "YES" : "NO";
}

// The layout file of each UI mode.
const char* InterfaceFileForMode(int mode) {
  switch (mode) {
    case 1:
      return "JobControl";
    case 2:
      return "JobControl2";
    case 3:
      return "JobControl3";
    case 4:
      return "JobControl4";
    case 5:
      return "JobControl5";
    default:
      return nullptr;
  }
}

// The number of a version part, held to a million either way.
int VersionPart(const std::string& part) {
  constexpr int64_t kLimit = 1000000;
  return static_cast<int>(IntegerValue(part, -kLimit, kLimit));
}

std::string TrimColons(const std::string& text) {
  size_t begin = text.find_first_not_of(':');
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(':');
  return text.substr(begin, end - begin + 1);
}

}  // namespace

void get_system_version(int* major, int* minor, int* patch) {
  auto plist = platform::ReadPropertyListFile(platform::CurrentServices().SystemVersionPath());
  if (!plist || !plist->AsDictionary()) return;
  auto found = plist->AsDictionary()->find("ProductVersion");
  if (found == plist->AsDictionary()->end() || !found->second.AsString()) return;
  std::vector<std::string> parts;
  const std::string& version = *found->second.AsString();
  size_t start = 0;
  while (true) {
    size_t dot = version.find('.', start);
    parts.push_back(version.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (!parts.empty() && major) *major = VersionPart(parts[0]);
  if (parts.size() >= 2 && minor) *minor = VersionPart(parts[1]);
  if (parts.size() >= 3 && patch) *patch = VersionPart(parts[2]);
}

bool runningOnLeopardOrLater() {
  int major = 10, minor = 4, patch = 0;
  get_system_version(&major, &minor, &patch);
  return major > 10 || (major == 10 && minor > 4);
}

OrvanePrintPdeKv900JC::OrvanePrintPdeKv900JC(std::shared_ptr<platform::PDEPluginCallback> callback,
                                             platform::BundleRef bundle)
    : pdePluginCallbackObject(std::move(callback)), pdeBundle(std::move(bundle)) {}

std::shared_ptr<OrvanePrintPdeKv900JC> OrvanePrintPdeKv900JC::initWithCallback(
    std::shared_ptr<platform::PDEPluginCallback> callback, platform::BundleRef bundle) {
  if (!callback) return nullptr;
  _PDEProlog(nullptr, "initWithCallback:(%p, %p)", static_cast<void*>(callback.get()),
             static_cast<void*>(callback.get()));
  if (!bundle)
    bundle = platform::Bundle::BundleForAddress(reinterpret_cast<void*>(&getEncodingFromPPD));
  auto self = std::make_shared<OrvanePrintPdeKv900JC>(std::move(callback), std::move(bundle));

  self->useConstraintHandling =
      self->pdePluginCallbackObject->respondsToWillChangePPDOptionKeyValue();
  _PDELog(self.get(), "Constraint Handling Available: %s", YesNo(self->useConstraintHandling));
  self->canResizeView = runningOnLeopardOrLater();
  _PDELog(self.get(), "Can resize on the fly: %s", YesNo(self->canResizeView));

  self->ppd = self->useConstraintHandling ? self->pdePluginCallbackObject->ppdFile()
                                          : self->getPPDOnTiger();
  if (self->ppd) {
    self->ppdEncoding = getEncodingFromPPD(self->ppd);
    self->modelStringRef = platform::CFStringCreateWithCString(
        self->ppd->modelname,
        platform::CFStringConvertNSStringEncodingToEncoding(self->ppdEncoding));

    platform::Printer* printer = nullptr;
    platform::PrintSession* session = self->pdePluginCallbackObject->printSession();
    if (platform::PMSessionGetCurrentPrinter(session, &printer) != platform::noErr) {
      printer = nullptr;
    }
    std::string uri;
    if (printer && platform::PMPrinterCopyDeviceURI(printer, &uri) == platform::noErr) {
      if (auto url = platform::URL::FromString(uri)) {
        const std::string& scheme = url->GetScheme();
        if ((scheme == "ipp" || scheme == "lpd" || scheme == "socket") && !url->GetHost().empty()) {
          self->mfpURL = url->GetHost();
        }
      }
    }
    if (const std::string* id = platform::PMPrinterGetID(printer)) {
      if (!id->empty()) self->preferenceName = "orvane.mfp." + *id;
    }
    self->CheckPreference();
    self->GetUserPreference();
    self->GetFolderPreference();
    if (self->pdeBundle)
      self->requestData = self->pdeBundle->contentsOfResource("listfiles", "xml");
  }
  self->systemEncoding =
      platform::CFStringConvertEncodingToNSStringEncoding(platform::CFStringGetSystemEncoding());
  if (self->pdeBundle) self->spaceImage = self->pdeBundle->imageForResource("space", "png");
  _PDEEpilog(self.get(), "initWithCallback:=id(self)");
  return self;
}

OrvanePrintPdeKv900JC::~OrvanePrintPdeKv900JC() = default;

platform::ViewRef OrvanePrintPdeKv900JC::panelView() {
  _PDEProlog(this, "panelView:");
  if (!panelViewRef) {
    const char* file = InterfaceFileForMode(getUIMode());
    if (file && pdeBundle && pdeBundle->respondsToLoadNib()) {
      std::string error;
      if (!pdeBundle->loadNibNamed(file, this, &error)) {
        _PDELog(this, "cannot load %s: %s", file, error.c_str());
        // A layout that failed half way leaves no outlet behind.
        DisconnectOutlets();
      }
    }
  }
  initializeUI();
  _PDEEpilog(this, "panelView:=NSView(%p, %p)", static_cast<void*>(panelViewRef.get()),
             static_cast<void*>(panelViewRef.get()));
  return panelViewRef;
}

std::string OrvanePrintPdeKv900JC::panelName() {
  _PDEProlog(this, "panelName:");
  if (!thePDEName) {
    thePDEName = pdeBundle ? pdeBundle->localizedStringForKey("Job Handling", std::string())
                           : std::string("Job Handling");
  }
  _PDEEpilog(this, "panelName:=NSString(%s)", thePDEName->c_str());
  return *thePDEName;
}

std::string OrvanePrintPdeKv900JC::panelKind() {
  static const char kKind[] = "orvane.print.pde.kv900.JobControlKind";
  _PDEProlog(this, "panelKind:");
  _PDEEpilog(this, "panelKind:=NSString(%s)", kKind);
  return kKind;
}

std::vector<std::string> OrvanePrintPdeKv900JC::supportedPPDOptionKeys() {
  _PDEProlog(this, "supportedPPDOptionKeys:");
  _PDEEpilog(this, "supportedPPDOptionKeys:=NSArray(%s)", "()");
  return {};
}

void OrvanePrintPdeKv900JC::willShow() {
  _PDEProlog(this, "willShow:");
  if (!hasInited) initializeUI();
  updateUI();
  _PDEEpilog(this, "willShow:=void");
}

bool OrvanePrintPdeKv900JC::shouldHide() {
  _PDEProlog(this, "shouldHide:");
  _PDEEpilog(this, "shouldHide:=BOOL(YES)");
  return true;
}

bool OrvanePrintPdeKv900JC::shouldShowHelp() {
  _PDEProlog(this, "shouldShowHelp:");
  _PDEEpilog(this, "shouldShowHelp:=BOOL(YES)");
  return true;
}

void OrvanePrintPdeKv900JC::PPDOptionKeyValueDidChange(const std::string& option,
                                                       const std::string& choice) {
  _PDEProlog(this, "PPDOptionKeyValueDidChange:(%s) ppdChoice:(%s)", option.c_str(),
             choice.c_str());
  _PDEEpilog(this, "PPDOptionKeyValueDidChange:ppdChoice:=void");
}

void OrvanePrintPdeKv900JC::RunRestoreSequence() {
  if (!panelViewRef) {
    panelView();
    // The controller keeps every view it holds alive, so that its outlets
    // never outlive their controls. Nothing reads the flag: it stays as the
    // interface's record that the controller loaded this view itself.
    isPanelViewRetain = panelViewRef != nullptr;
  }
  if (!hasInited) initializeUI();
  if (!useConstraintHandling) getPPDSettingsFromPrintSettingsOnTiger();
  getNonPPDSettingsFromPrintSettings();
  updateUI();
  callRestoreValuesFunction = true;
}

void OrvanePrintPdeKv900JC::RunSaveSequence() {
  if (!useConstraintHandling) writePPDSettingsToPrintSettingsOnTiger();
  writeNonPPDSettingsToPrintSettings();
  callSaveValuesFunction = true;
}

bool OrvanePrintPdeKv900JC::restoreValuesAndReturnError(std::string* error) {
  _PDEProlog(this, "restoreValuesAndReturnError:(%p)", static_cast<void*>(error));
  RunRestoreSequence();
  _PDEEpilog(this, "restoreValuesAndReturnError:=BOOL(YES)");
  return true;
}

bool OrvanePrintPdeKv900JC::saveValuesAndReturnError(std::string* error) {
  _PDEProlog(this, "saveValuesAndReturnError:(%p)", static_cast<void*>(error));
  RunSaveSequence();
  _PDEEpilog(this, "saveValuesAndReturnError:=BOOL(YES)");
  return true;
}

bool OrvanePrintPdeKv900JC::shouldPrint() {
  _PDEProlog(this, "shouldPrint:");
  platform::PrintSettings* settings = pdePluginCallbackObject->printSettings();
  if (!callRestoreValuesFunction) RunRestoreSequence();
  if (!callSaveValuesFunction) RunSaveSequence();
  if (settings && hasInited) {
    if (!SaveUserPreference()) _PDELog(this, "the locked values were not kept in the preferences");
    GetUserPreference();
  }
  _PDEEpilog(this, "shouldPrint:=BOOL(YES)");
  return true;
}

std::map<std::string, std::string> OrvanePrintPdeKv900JC::summaryInfo() {
  _PDEProlog(this, "summaryInfo:");
  std::map<std::string, std::string> summary;
  if (hasInited) {
    auto localized = [this](const char* key) {
      return pdeBundle ? pdeBundle->localizedStringForKey(key, std::string()) : std::string(key);
    };
    if (retentionCheckBox) {
      if (retentionCheckBox->GetState() == 1) {
        summary[retentionCheckBox->GetTitle()] = localized("On");
        if (folderSelectionPopup) {
          std::string label =
              folderSelectionStaticText ? folderSelectionStaticText->GetStringValue() : "";
          summary[TrimColons(label)] = folderSelectionPopup->GetTitleOfSelectedItem();
        }
        if (suspendMatrix) {
          platform::ButtonCell* cell = suspendMatrix->GetCellAtRow(suspendMatrix->GetSelectedRow());
          summary[suspendBox ? suspendBox->GetTitle() : ""] = cell ? cell->GetTitle() : "";
        }
      } else {
        summary[retentionCheckBox->GetTitle()] = localized("Off");
      }
    }
    if (userNameStaticText && userNameEditText) {
      summary[TrimColons(userNameStaticText->GetStringValue())] =
          userNameEditText->GetStringValue();
    }
    if (jobNameStaticText && jobNameEditText) {
      summary[TrimColons(jobNameStaticText->GetStringValue())] = jobNameEditText->GetStringValue();
    }
  }
  _PDEEpilog(this, "summaryInfo:");
  return summary;
}

void OrvanePrintPdeKv900JC::updateUI() {
  _PDEProlog(this, "--updateUI:");
  _PDEEpilog(this, "--updateUI:");
}

ppd_file_t* OrvanePrintPdeKv900JC::getPPDOnTiger() {
  return nullptr;
}

void OrvanePrintPdeKv900JC::getPPDSettingsFromPrintSettingsOnTiger() {}

void OrvanePrintPdeKv900JC::writePPDSettingsToPrintSettingsOnTiger() {}
