// The "Job Handling" panel of the kv900 Print dialog extension.
//
// One controller per panel holds all panel state and carries every operation
// of the panel; docs/ARCHITECTURE.md shows where each group of operations
// lives.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/FolderRecord.h"
#include "device/SOAPClientCallback.h"
#include "platform/bundle/Bundle.h"
#include "platform/pde/PDEPlugIn.h"
#include "platform/text/TextEncoding.h"

// The controls are only pointed to here; the files that work them include
// their headers.
namespace platform {
class Box;
class Button;
class ButtonCell;
class Matrix;
class PopUpButton;
class ProgressIndicator;
class TabView;
class TextField;
}  // namespace platform

// The items of the filing pop-up: quick file, main folder, a separator, and
// the folders of the folder list from the fourth item on.
namespace foldermenu {
inline constexpr int kQuickFileItem = 0;
inline constexpr int kMainFolderItem = 1;
inline constexpr int kFirstFolderItem = 3;
}  // namespace foldermenu

// What the login-name filter holds on to; it asks nothing of it.
class LoginnameInputFilterCallback {
 public:
  virtual ~LoginnameInputFilterCallback() = default;
};

class OrvanePrintPdeKv900JC : public platform::PDEPanel,
                              public platform::NibOwner,
                              public SOAPClientCallback,
                              public LoginnameInputFilterCallback,
                              public std::enable_shared_from_this<OrvanePrintPdeKv900JC> {
 public:
  // Construction. `bundle` is the bundle holding the panel's resources; null
  // means the one holding this code. Answers null when no controller can be
  // made.
  static std::shared_ptr<OrvanePrintPdeKv900JC> initWithCallback(
      std::shared_ptr<platform::PDEPluginCallback> callback, platform::BundleRef bundle = nullptr);
  ~OrvanePrintPdeKv900JC() override;

  // ---- Host calls ------------------------------------------------------
  platform::ViewRef panelView() override;
  std::string panelName() override;
  std::string panelKind() override;
  std::vector<std::string> supportedPPDOptionKeys() override;
  void willShow() override;
  bool shouldHide() override;
  bool restoreValuesAndReturnError(std::string* error) override;
  bool saveValuesAndReturnError(std::string* error) override;
  std::map<std::string, std::string> summaryInfo() override;
  void PPDOptionKeyValueDidChange(const std::string& option, const std::string& choice) override;
  bool shouldPrint() override;
  bool shouldShowHelp() override;

  void updateUI();
  ppd_file_t* getPPDOnTiger();
  void getPPDSettingsFromPrintSettingsOnTiger();
  void writePPDSettingsToPrintSettingsOnTiger();

  // ---- PPD and panel services -----------------------------------------
  int getUIMode();
  bool CheckHardDisk();
  int getPasswordMax();
  // The label of a text, or of a text field, box, button or cell; none for
  // none, and for any other control.
  std::optional<std::string> localizedStringValue(const std::optional<std::string>& text);
  std::optional<std::string> localizedStringValue(const platform::Control* control);

  // ---- Print settings -------------------------------------------------
  void writeNonPPDSettingsToPrintSettings();
  void getNonPPDSettingsFromPrintSettings();

  // ---- Construction of the controls -----------------------------------
  void initializeUI();

  // ---- Enabling rules -------------------------------------------------
  void suspendMatrixEnabled();
  void suspendKeyStaticTextEnabled();
  void suspendKeyEditTextEnabled();
  void suspendKeyButtonEnabled();
  void folderSelectionStaticTextEnabled();
  void folderSelectionPopupEnabled();
  void folderPasswordStaticTextEnabled();
  void folderPasswordEditTextEnabled();
  void folderPasswordButtonEnabled();
  void folderSelectionMatrixEnabled();
  void folderNameEditTextEnabled();
  void folderNameButtonEnabled();
  void loginNameStaticTextEnabled();
  void loginNameEditTextEnabled();
  void loginNameButtonEnabled();
  void passwordStaticTextEnabled();
  void passwordEditTextEnabled();
  void passwordButtonEnabled();
  void userNumberEditTextEnabled();
  void userNumberButtonEnabled();
  void userNameEditTextEnabled();
  void jobNameEditTextEnabled();
  void accountNumberEditTextEnabled();
  void accountNumberButtonEnabled();

  // ---- Control actions ------------------------------------------------
  void tabProc(platform::Control* sender);
  void retentionCBoxProc(platform::Control* sender);
  void suspendKeyMatrixProc(platform::Control* sender);
  void suspendKeyETextProc(platform::Control* sender);
  void suspendKeyButtonProc(platform::Control* sender);
  void folderSelectionPopUpButtonProc(platform::Control* sender);
  void folderPasswordETextProc(platform::Control* sender);
  void folderPasswordButtonProc(platform::Control* sender);
  void folderNameButtonProc(platform::Control* sender);
  void folderSelectionMatrixProc(platform::Control* sender);
  void authenticationMatrixProc(platform::Control* sender);
  void loginNameETextProc(platform::Control* sender);
  void loginNameButtonProc(platform::Control* sender);
  void passwordETextProc(platform::Control* sender);
  void passwordButtonProc(platform::Control* sender);
  void userNumberETextProc(platform::Control* sender);
  void userNumberButtonProc(platform::Control* sender);
  void userNameETextProc(platform::Control* sender);
  void userNameButtonProc(platform::Control* sender);
  void jobNameETextProc(platform::Control* sender);
  void jobNameButtonProc(platform::Control* sender);
  void accountNumberETextProc(platform::Control* sender);
  void accountNumberButtonProc(platform::Control* sender);
  void getFolderNameButtonProc(platform::Control* sender);
  void printersAddressButtonProc(platform::Control* sender);

  // ---- Preferences ----------------------------------------------------
  void CheckPreference();
  void GetUserPreference();
  bool SaveUserPreference();
  void GetFolderPreference();
  bool SaveFolderPreference();
  bool GetHDDPreference();
  bool SaveHDDPreference();

  // ---- Folder list ----------------------------------------------------
  bool parseXML(const std::string& responseFilePath);
  void recieveFailureReason(const SOAPExchangeFailure& failure) override;
  void recieveEndCallback() override;
  void makeFolderPopup();
  int64_t SearchSameFolderName(const std::optional<std::string>& name);

  // ---- Layout connections (outlets and actions by name) ---------------
  bool ConnectOutlet(const std::string& name, platform::Control* control) override;
  bool ConnectView(const std::string& name, platform::ViewRef view) override;
  platform::Control::Action ResolveAction(const std::string& name) override;

  // ---- The panel's state, by the part that owns it ---------------------
  // The host, the bundle and the view, and where the panel is in its life.
  struct Host {
    std::shared_ptr<platform::PDEPluginCallback> pdePluginCallbackObject;
    platform::BundleRef pdeBundle;
    std::optional<std::string> thePDEName;
    bool useConstraintHandling = false;
    bool canResizeView = false;
    ppd_file_t* ppd = nullptr;  // borrowed from the host
    platform::NSStringEncoding ppdEncoding = 0;
    platform::NSStringEncoding systemEncoding = 0;
    platform::ImageRef spaceImage;
    platform::ViewRef panelViewRef;
    bool isPanelViewRetain = false;
    bool hasInited = false;
    bool callRestoreValuesFunction = false;
    bool callSaveValuesFunction = false;
  };

  // The printer: its model, its address, the preference domain named after
  // it, the request for its folders, the folders it reported, and why the
  // last request for them failed.
  struct Device {
    std::optional<std::string> modelStringRef;
    std::optional<std::string> mfpURL;
    std::optional<std::string> preferenceName;
    std::optional<std::string> requestData;
    std::optional<FolderList> folderList;
    std::optional<SOAPExchangeFailure> fetchFailure;
  };

  // Held preference values, each applied at most once per loading; the mask
  // says which are still to be applied.
  struct HeldPreferences {
    uint32_t prefHoldButtonFlag = 0;
    std::optional<std::string> prefSuspendKeyStringRef;
    std::optional<bool> prefAuthenticationBooleanRef;
    std::optional<std::string> prefLoginNameStringRef;
    std::optional<std::string> prefPasswordStringRef;
    std::optional<std::string> prefUserNumberStringRef;
    std::optional<std::string> prefUserNameStringRef;
    std::optional<std::string> prefJobNameStringRef;
    std::optional<std::string> prefFolderPassStringRef;
    std::optional<std::string> prefAccountNumberStringRef;
    std::optional<std::string> prefFolderNameStringRef;
  };

  // The login name while its lock masks the field: the name itself, kept for
  // saving, and whether it has been taken from the field.
  struct LoginNameMask {
    std::optional<std::string> loginNameStringRef;
    bool loginNameLockFlag = false;
  };

  // What the job's print settings said: the locks they recorded and the
  // folder they named.
  struct JobDefaults {
    uint32_t presetHoldButtonFlag = 0;
    std::optional<std::string> folderNameStringRef;
  };

  // Controls, connected by the layout; any may be absent (null). The view
  // owns them.
  struct Outlets {
    platform::TabView* tabView = nullptr;
    platform::Button* retentionCheckBox = nullptr;
    platform::Box* suspendBox = nullptr;
    platform::Matrix* suspendMatrix = nullptr;
    platform::ButtonCell* holdOnlyRadioButton = nullptr;
    platform::ButtonCell* holdAfterRadioButton = nullptr;
    platform::ButtonCell* samplePrintRadioButton = nullptr;
    platform::TextField* suspendKeyStaticText = nullptr;
    platform::TextField* suspendKeyEditText = nullptr;
    platform::Button* suspendKeyButton = nullptr;
    platform::Box* filingBox = nullptr;
    platform::TextField* folderSelectionStaticText = nullptr;
    platform::PopUpButton* folderSelectionPopup = nullptr;
    platform::TextField* folderPasswordStaticText = nullptr;
    platform::TextField* folderPasswordEditText = nullptr;
    platform::Button* folderPasswordButton = nullptr;
    platform::Matrix* folderSelectionMatrix = nullptr;
    platform::ButtonCell* quickFileRadioButton = nullptr;
    platform::ButtonCell* mainFolderRadioButton = nullptr;
    platform::ButtonCell* customFolderRadioButton = nullptr;
    platform::TextField* folderNameEditText = nullptr;
    platform::Button* folderNameButton = nullptr;
    platform::Matrix* authenticationMatrix = nullptr;
    platform::ButtonCell* authenticationRadioButton = nullptr;
    platform::TextField* loginNameStaticText = nullptr;
    platform::TextField* loginNameEditText = nullptr;
    platform::Button* loginNameButton = nullptr;
    platform::TextField* passwordStaticText = nullptr;
    platform::TextField* passwordEditText = nullptr;
    platform::Button* passwordButton = nullptr;
    platform::Matrix* userNumberMatrix = nullptr;
    platform::ButtonCell* userNumberRadioButton = nullptr;
    platform::TextField* userNumberEditText = nullptr;
    platform::Button* userNumberButton = nullptr;
    platform::TextField* accountNumberStaticText = nullptr;
    platform::TextField* accountNumberEditText = nullptr;
    platform::Button* accountNumberButton = nullptr;
    platform::Box* jobIDBox = nullptr;
    platform::TextField* userNameStaticText = nullptr;
    platform::TextField* userNameEditText = nullptr;
    platform::Button* userNameButton = nullptr;
    platform::TextField* jobNameStaticText = nullptr;
    platform::TextField* jobNameEditText = nullptr;
    platform::Button* jobNameButton = nullptr;
    platform::TextField* printersAddressStaticText = nullptr;
    platform::TextField* printersAddressEditText = nullptr;
    platform::ProgressIndicator* chasingArrow = nullptr;
    platform::Button* getFolderNameButton = nullptr;
  };

  const Host& host() const { return host_; }
  const Device& device() const { return device_; }
  const HeldPreferences& heldPreferences() const { return held_; }
  const LoginNameMask& loginNameMask() const { return loginMask_; }
  const JobDefaults& jobDefaults() const { return job_; }
  const Outlets& outlets() const { return outlets_; }

  // Names the panel in place of its bundle's caption: panelName answers
  // this name from then on.
  void setPanelName(std::string name) { host_.thePDEName = std::move(name); }

  // Use initWithCallback.
  OrvanePrintPdeKv900JC(std::shared_ptr<platform::PDEPluginCallback> callback,
                        platform::BundleRef bundle);

 private:
  // The restore and save sequences, also run by shouldPrint.
  void RunRestoreSequence();
  void RunSaveSequence();
  // Drops the view and every outlet into it.
  void DisconnectOutlets();

  Host host_;
  Device device_;
  HeldPreferences held_;
  LoginNameMask loginMask_;
  JobDefaults job_;
  Outlets outlets_;
};

// ---- Free functions of the panel's services ---------------------------

// The PPD's text encoding as a string-encoding identifier.
platform::NSStringEncoding getEncodingFromPPD(ppd_file_t* ppd);
// A padlock or other workspace icon at 18 by 18 points.
platform::ImageRef initWithSystemIconType(uint32_t fourCharCode);
// The system's version from its version file; parts it lacks keep the
// values passed in.
void get_system_version(int* major, int* minor, int* patch);
bool runningOnLeopardOrLater();
