// The folder list in the panel: the fetch button, the folder menu and the
// search in it.
#include <memory>

#include "device/FolderList.h"
#include "device/SOAPClient.h"
#include "platform/bundle/Bundle.h"
#include "platform/system/Services.h"
#include "platform/text/ASCII.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "plugin/OrvanePrintPdeKv900JC.h"

namespace {

using foldermenu::kFirstFolderItem;
using foldermenu::kMainFolderItem;

// Holds a menu's change messages back while it is rebuilt, and sends one
// when done.
class MenuChangesHeld {
 public:
  explicit MenuChangesHeld(platform::Menu* menu)
      : menu_(menu), wereEnabled_(menu->GetMenuChangedMessagesEnabled()) {
    menu_->SetMenuChangedMessagesEnabled(false);
  }
  ~MenuChangesHeld() { menu_->SetMenuChangedMessagesEnabled(wereEnabled_); }
  MenuChangesHeld(const MenuChangesHeld&) = delete;
  MenuChangesHeld& operator=(const MenuChangesHeld&) = delete;

 private:
  platform::Menu* menu_;
  bool wereEnabled_;
};

void ShowActivity(platform::ProgressIndicator* indicator, bool running) {
  if (!indicator) return;
  if (running) {
    indicator->StartAnimation();
  } else {
    indicator->StopAnimation();
  }
  indicator->SetHidden(!running);
}

// The sentence, in the strings table's English, that says why a fetch
// failed; "%1" stands for the number FailureReasonNumber gives.
const char* FailureReasonKey(SOAPExchangeFailure::Kind kind) {
  switch (kind) {
    case SOAPExchangeFailure::Kind::kNoAnswerInTime:
      return "The printer did not answer within %1 seconds.";
    case SOAPExchangeFailure::Kind::kUnreachable:
      return "The printer could not be reached, or it refused the connection.";
    case SOAPExchangeFailure::Kind::kBrokenOff:
      return "The connection to the printer broke off before the answer was complete.";
    case SOAPExchangeFailure::Kind::kErrorStatus:
      return "The printer answered with HTTP status %1.";
    case SOAPExchangeFailure::Kind::kAnswerTooLong:
      return "The printer's answer was too long.";
  }
  return "";
}

long FailureReasonNumber(const SOAPExchangeFailure& failure) {
  if (failure.kind == SOAPExchangeFailure::Kind::kNoAnswerInTime) {
    return static_cast<long>(OrvanePrintPdeKv900JCSOAPClient::kAnswerTimeLimit.count());
  }
  return failure.httpStatus;
}

// `text` with its "%1", if it has one, replaced by `number`.
std::string WithNumber(std::string text, long number) {
  if (size_t at = text.find("%1"); at != std::string::npos) {
    text.replace(at, 2, std::to_string(number));
  }
  return text;
}

}  // namespace

void OrvanePrintPdeKv900JC::getFolderNameButtonProc(platform::Control*) {
  if (!outlets_.getFolderNameButton) return;
  std::string address =
      outlets_.printersAddressEditText ? outlets_.printersAddressEditText->GetStringValue() : "";
  if (!address.empty()) {
    ShowActivity(outlets_.chasingArrow, true);
    if (std::optional<std::string> serviceAddress = FolderServiceAddress(address)) {
      if (auto client =
              OrvanePrintPdeKv900JCSOAPClient::initWithServerName(*serviceAddress, this)) {
        client->sendMessage(device_.requestData.value_or(std::string()));
      }
    }
    ShowActivity(outlets_.chasingArrow, false);
  }
  bool folderChosen = outlets_.folderSelectionPopup &&
                      outlets_.folderSelectionPopup->GetIndexOfSelectedItem() >= kFirstFolderItem;
  if (!parseXML(SOAPResponseFilePath())) _PDELog(this, "no folder list in the device's answer");
  if (!SaveFolderPreference()) _PDELog(this, "the folder list was not kept in the preferences");
  makeFolderPopup();
  // The chosen folder may now be protected differently, or gone: the rules
  // that follow the pop-up have to see the new list.
  if (folderChosen) folderSelectionPopUpButtonProc(outlets_.folderSelectionPopup);
}

bool OrvanePrintPdeKv900JC::parseXML(const std::string& responseFilePath) {
  return ReadFolderList(responseFilePath, device_.folderList);
}

void OrvanePrintPdeKv900JC::recieveFailureReason(const SOAPExchangeFailure& failure) {
  device_.fetchFailure = failure;
}

void OrvanePrintPdeKv900JC::recieveEndCallback() {
  auto localized = [this](const std::string& key) {
    return host_.pdeBundle ? host_.pdeBundle->localizedStringForKey(key, "") : key;
  };
  std::string message = localized("Could not retrieve Folder Names.");
  std::string button = localized("OK");
  std::string reason;
  if (device_.fetchFailure) {
    reason = WithNumber(localized(FailureReasonKey(device_.fetchFailure->kind)),
                        FailureReasonNumber(*device_.fetchFailure));
  }
  device_.fetchFailure.reset();
  ShowActivity(outlets_.chasingArrow, false);
  platform::CurrentServices().RunInformationalAlert("", message, reason, button);
}

void OrvanePrintPdeKv900JC::makeFolderPopup() {
  if (!outlets_.folderSelectionPopup) return;
  platform::Menu& menu = outlets_.folderSelectionPopup->GetMenu();
  MenuChangesHeld held(&menu);
  // A chosen folder stays chosen when the new list still has it.
  std::optional<std::string> chosenFolder;
  int selected = outlets_.folderSelectionPopup->GetIndexOfSelectedItem();
  if (selected >= kFirstFolderItem) chosenFolder = menu.GetItemAtIndex(selected)->GetTitle();

  // Every item past the first two goes, the last first: taking items from
  // the front would move all those behind each time, quadratic in the list.
  for (int index = menu.GetNumberOfItems() - 1; index >= 2; --index)
    menu.RemoveItemAtIndex(index);
  for (int index = 0; index < 2; ++index) {
    platform::MenuItem* item = menu.GetItemAtIndex(index);
    if (!item) continue;
    item->SetTitle(localizedStringValue(item->GetTitle()).value_or(item->GetTitle()));
    item->SetImage(host_.spaceImage);
  }
  if (device_.folderList && !device_.folderList->empty()) {
    platform::ImageRef lockImage = initWithSystemIconType(platform::FourCharCode("lock"));
    menu.AddItem(platform::MenuItem::SeparatorItem());
    for (const FolderRecord& record : *device_.folderList) {
      // A record from older preferences may lack a name; its item keeps
      // its place so that item and record still correspond.
      auto item = std::make_unique<platform::MenuItem>(record.name.value_or(std::string()));
      item->SetImage(record.password ? lockImage : host_.spaceImage);
      menu.AddItem(std::move(item));
    }
  }

  if (!chosenFolder) return;
  int reselect = kMainFolderItem;
  for (size_t i = 0; device_.folderList && i < device_.folderList->size(); ++i) {
    if ((*device_.folderList)[i].name == chosenFolder) {
      reselect = kFirstFolderItem + static_cast<int>(i);
      break;
    }
  }
  outlets_.folderSelectionPopup->SelectItemAtIndex(reselect);
}

int64_t OrvanePrintPdeKv900JC::SearchSameFolderName(const std::optional<std::string>& name) {
  if (!name || !device_.folderList) return kMainFolderItem;
  for (size_t i = 0; i < device_.folderList->size(); ++i) {
    const std::optional<std::string>& recordName = (*device_.folderList)[i].name;
    if (recordName && platform::EqualIgnoringASCIICase(*recordName, *name)) {
      return kFirstFolderItem + static_cast<int64_t>(i);
    }
  }
  return kMainFolderItem;
}
