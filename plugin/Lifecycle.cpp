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
#include "plugin/Locks.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "settings/TextForms.h"

namespace {

const char* YesNo(bool value) {
  return value ? "YES" : "NO";
}

// The layout file of each UI mode.
const char* InterfaceFileForMode(int mode) {
  // Modes 1 to 5 each name a layout. Any other mode, 0 included, gives null, and panelView then
  // loads no layout and leaves the view unset.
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
  // The bounds passed to IntegerValue keep every part inside int's range before the cast, whatever
  // digits the version file holds.
  constexpr int64_t kLimit = 1000000;
  return static_cast<int>(IntegerValue(part, -kLimit, kLimit));
}

// Only leading and trailing colons go: "User Name:" becomes "User Name" and "::a:b::" becomes
// "a:b". An empty text or one made only of colons gives an empty string.
std::string TrimColons(const std::string& text) {
  size_t begin = text.find_first_not_of(':');
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(':');
  return text.substr(begin, end - begin + 1);
}

}  // namespace

void get_system_version(int* major, int* minor, int* patch) {
  // Any failure on the way returns with the outputs untouched: no file, a root that is not a
  // dictionary, or a ProductVersion that is missing or not a string. The caller's starting values
  // then stand.
  auto plist = platform::ReadPropertyListFile(platform::CurrentServices().SystemVersionPath());
  if (!plist || !plist->AsDictionary()) return;
  auto found = plist->AsDictionary()->find("ProductVersion");
  if (found == plist->AsDictionary()->end() || !found->second.AsString()) return;
  std::vector<std::string> parts;
  const std::string& version = *found->second.AsString();
  size_t start = 0;
  // Splits at every dot and keeps empty parts. "10.5.8" gives 10, 5 and 8; "10.5" gives two parts,
  // so patch keeps its value; "10..2" gives an empty middle part. At the last part, dot is npos,
  // so substr takes the rest of the text.
  while (true) {
    size_t dot = version.find('.', start);
    parts.push_back(version.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // Null outputs are skipped, so a caller can ask for only some parts.
  if (!parts.empty() && major) *major = VersionPart(parts[0]);
  if (parts.size() >= 2 && minor) *minor = VersionPart(parts[1]);
  if (parts.size() >= 3 && patch) *patch = VersionPart(parts[2]);
}

bool runningOnLeopardOrLater() {
  // Starting at 10.4.0 makes an unreadable version count as not later. "10.5" gives true,
  // "10.4.11" gives false, and "11.0" gives true.
  int major = 10, minor = 4, patch = 0;
  get_system_version(&major, &minor, &patch);
  return major > 10 || (major == 10 && minor > 4);
}

OrvanePrintPdeKv900JC::OrvanePrintPdeKv900JC(std::shared_ptr<platform::PDEPluginCallback> callback,
                                             platform::BundleRef bundle) {
  host_.pdePluginCallbackObject = std::move(callback);
  host_.pdeBundle = std::move(bundle);
}

std::shared_ptr<OrvanePrintPdeKv900JC> OrvanePrintPdeKv900JC::initWithCallback(
    std::shared_ptr<platform::PDEPluginCallback> callback, platform::BundleRef bundle) {
  // Without a host callback nothing can be asked of the host, so no controller is made.
  if (!callback) return nullptr;
  _PDEProlog(nullptr, "initWithCallback:(%p, %p)", static_cast<void*>(callback.get()),
             static_cast<void*>(callback.get()));
  // A null bundle falls back to the one containing getEncodingFromPPD, which is the bundle holding
  // this code.
  if (!bundle)
    bundle = platform::Bundle::BundleForAddress(reinterpret_cast<void*>(&getEncodingFromPPD));
  auto self = std::make_shared<OrvanePrintPdeKv900JC>(std::move(callback), std::move(bundle));

  // This one flag decides three things: where the PPD comes from below, and whether the restore
  // and save sequences copy PPD settings themselves.
  self->host_.useConstraintHandling =
      self->host_.pdePluginCallbackObject->respondsToWillChangePPDOptionKeyValue();
  _PDELog(self.get(), "Constraint Handling Available: %s",
          YesNo(self->host_.useConstraintHandling));
  self->host_.canResizeView = runningOnLeopardOrLater();
  _PDELog(self.get(), "Can resize on the fly: %s", YesNo(self->host_.canResizeView));

  // getPPDOnTiger answers null, so without constraint handling there is no PPD. The whole printer
  // block below is then skipped: no model, address, preference domain, preferences or folder
  // request.
  self->host_.ppd = self->host_.useConstraintHandling
                        ? self->host_.pdePluginCallbackObject->ppdFile()
                        : self->getPPDOnTiger();
  if (self->host_.ppd) {
    self->host_.ppdEncoding = getEncodingFromPPD(self->host_.ppd);
    self->device_.modelStringRef = platform::CFStringCreateWithCString(
        self->host_.ppd->modelname,
        platform::CFStringConvertNSStringEncodingToEncoding(self->host_.ppdEncoding));

    // A failed lookup of the current printer leaves printer null, and the device URI is then not
    // asked for.
    platform::Printer* printer = nullptr;
    platform::PrintSession* session = self->host_.pdePluginCallbackObject->printSession();
    if (platform::PMSessionGetCurrentPrinter(session, &printer) != platform::noErr) {
      printer = nullptr;
    }
    std::string uri;
    if (printer && platform::PMPrinterCopyDeviceURI(printer, &uri) == platform::noErr) {
      if (auto url = platform::URL::FromString(uri)) {
        const std::string& scheme = url->GetScheme();
        if ((scheme == "ipp" || scheme == "lpd" || scheme == "socket") && !url->GetHost().empty()) {
          self->device_.mfpURL = url->GetHost();
        }
      }
    }
    // An empty ID leaves preferenceName unset. Otherwise the domain is the ID with "orvane.mfp."
    // in front.
    if (const std::string* id = platform::PMPrinterGetID(printer)) {
      if (!id->empty()) self->device_.preferenceName = "orvane.mfp." + *id;
    }
    self->CheckPreference();
    self->GetUserPreference();
    self->GetFolderPreference();
    // The folder-list request is the bundle's listfiles.xml, read once here.
    if (self->host_.pdeBundle)
      self->device_.requestData = self->host_.pdeBundle->contentsOfResource("listfiles", "xml");
  }
  // Set whether or not a PPD was found.
  self->host_.systemEncoding =
      platform::CFStringConvertEncodingToNSStringEncoding(platform::CFStringGetSystemEncoding());
  if (self->host_.pdeBundle)
    self->host_.spaceImage = self->host_.pdeBundle->imageForResource("space", "png");
  _PDEEpilog(self.get(), "initWithCallback:=id(self)");
  return self;
}

OrvanePrintPdeKv900JC::~OrvanePrintPdeKv900JC() = default;

platform::ViewRef OrvanePrintPdeKv900JC::panelView() {
  _PDEProlog(this, "panelView:");
  // The layout is loaded only while no view is held, yet initializeUI runs on every call.
  if (!host_.panelViewRef) {
    const char* file = InterfaceFileForMode(getUIMode());
    if (file && host_.pdeBundle && host_.pdeBundle->respondsToLoadNib()) {
      std::string error;
      // This controller is the layout's owner. It receives the controls through ConnectOutlet, the
      // view through ConnectView and the handlers through ResolveAction.
      if (!host_.pdeBundle->loadNibNamed(file, this, &error)) {
        _PDELog(this, "cannot load %s: %s", file, error.c_str());
        // A layout that failed half way leaves no outlet behind.
        DisconnectOutlets();
      }
    }
  }
  initializeUI();
  _PDEEpilog(this, "panelView:=NSView(%p, %p)", static_cast<void*>(host_.panelViewRef.get()),
             static_cast<void*>(host_.panelViewRef.get()));
  return host_.panelViewRef;
}

std::string OrvanePrintPdeKv900JC::panelName() {
  _PDEProlog(this, "panelName:");
  // Worked out once and then kept. A name given earlier by setPanelName means the bundle is never
  // asked.
  if (!host_.thePDEName) {
    host_.thePDEName = host_.pdeBundle
                           ? host_.pdeBundle->localizedStringForKey("Job Handling", std::string())
                           : std::string("Job Handling");
  }
  _PDEEpilog(this, "panelName:=NSString(%s)", host_.thePDEName->c_str());
  return *host_.thePDEName;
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
  // An empty list: the panel claims no PPD options.
  return {};
}

void OrvanePrintPdeKv900JC::willShow() {
  _PDEProlog(this, "willShow:");
  // Builds the controls only while hasInited is still false.
  if (!host_.hasInited) initializeUI();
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
  // Loads the view itself when the host has not yet asked for it, so a restore works on a panel
  // that was never shown.
  if (!host_.panelViewRef) {
    panelView();
    // The controller keeps every view it holds alive, so that its outlets
    // never outlive their controls. Nothing reads the flag: it stays as the
    // interface's record that the controller loaded this view itself.
    host_.isPanelViewRetain = host_.panelViewRef != nullptr;
  }
  if (!host_.hasInited) initializeUI();
  // With constraint handling the host keeps the PPD options. Without it they are copied from the
  // print settings here.
  if (!host_.useConstraintHandling) getPPDSettingsFromPrintSettingsOnTiger();
  getNonPPDSettingsFromPrintSettings();
  updateUI();
  // Marks the restore as done, so that shouldPrint does not run it again.
  host_.callRestoreValuesFunction = true;
}

void OrvanePrintPdeKv900JC::RunSaveSequence() {
  if (!host_.useConstraintHandling) writePPDSettingsToPrintSettingsOnTiger();
  writeNonPPDSettingsToPrintSettings();
  // Marks the save as done, so that shouldPrint does not run it again.
  host_.callSaveValuesFunction = true;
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
  platform::PrintSettings* settings = host_.pdePluginCallbackObject->printSettings();
  // Restore runs before save, so that the save writes values the panel has loaded rather than
  // controls it has never filled.
  if (!host_.callRestoreValuesFunction) RunRestoreSequence();
  if (!host_.callSaveValuesFunction) RunSaveSequence();
  // Preferences are saved and read back only when there are print settings and the controls are
  // built.
  if (settings && host_.hasInited) {
    if (!SaveUserPreference()) _PDELog(this, "the locked values were not kept in the preferences");
    GetUserPreference();
  }
  _PDEEpilog(this, "shouldPrint:=BOOL(YES)");
  return true;
}

std::map<std::string, std::string> OrvanePrintPdeKv900JC::summaryInfo() {
  _PDEProlog(this, "summaryInfo:");
  std::map<std::string, std::string> summary;
  // The map stays empty until the controls are built. Its keys are the controls' own labels with
  // colons trimmed. A missing label or box gives the key "", so two such entries share one key and
  // the later one wins.
  if (host_.hasInited) {
    // Without a bundle the key itself is the text shown.
    auto localized = [this](const char* key) {
      return host_.pdeBundle ? host_.pdeBundle->localizedStringForKey(key, std::string())
                             : std::string(key);
    };
    if (outlets_.retentionCheckBox) {
      if (IsRetentionOn(outlets_)) {
        summary[outlets_.retentionCheckBox->GetTitle()] = localized("On");
        if (outlets_.folderSelectionPopup) {
          std::string label = outlets_.folderSelectionStaticText
                                  ? outlets_.folderSelectionStaticText->GetStringValue()
                                  : "";
          summary[TrimColons(label)] = outlets_.folderSelectionPopup->GetTitleOfSelectedItem();
        }
        if (outlets_.suspendMatrix) {
          // The selected row picks the cell. A null cell gives an empty value.
          platform::ButtonCell* cell =
              outlets_.suspendMatrix->GetCellAtRow(outlets_.suspendMatrix->GetSelectedRow());
          summary[outlets_.suspendBox ? outlets_.suspendBox->GetTitle() : ""] =
              cell ? cell->GetTitle() : "";
        }
      } else {
        summary[outlets_.retentionCheckBox->GetTitle()] = localized("Off");
      }
    }
    if (outlets_.userNameStaticText && outlets_.userNameEditText) {
      summary[TrimColons(outlets_.userNameStaticText->GetStringValue())] =
          outlets_.userNameEditText->GetStringValue();
    }
    if (outlets_.jobNameStaticText && outlets_.jobNameEditText) {
      summary[TrimColons(outlets_.jobNameStaticText->GetStringValue())] =
          outlets_.jobNameEditText->GetStringValue();
    }
  }
  _PDEEpilog(this, "summaryInfo:");
  return summary;
}

// Only traces. willShow and the restore sequence call it after values are loaded.
void OrvanePrintPdeKv900JC::updateUI() {
  _PDEProlog(this, "--updateUI:");
  _PDEEpilog(this, "--updateUI:");
}

ppd_file_t* OrvanePrintPdeKv900JC::getPPDOnTiger() {
  return nullptr;
}

void OrvanePrintPdeKv900JC::getPPDSettingsFromPrintSettingsOnTiger() {}

void OrvanePrintPdeKv900JC::writePPDSettingsToPrintSettingsOnTiger() {}
