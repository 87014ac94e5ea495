// The panel's two-state buttons: when a lock or the retention check box
// counts as on, and the hold-button mask the locks make.
#pragma once

#include <cstdint>

#include "platform/ui/Button.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "settings/KeyTable.h"

// A two-state button is on when its state is not 0; an absent one is off.
// These buttons only ever hold 0 or 1, so this is also "state 1".
inline bool IsSwitchedOn(const platform::Button* button) {
  return button && button->GetState() != 0;
}

inline bool IsLockOn(const platform::Button* lock) {
  return IsSwitchedOn(lock);
}

inline bool IsRetentionOn(const OrvanePrintPdeKv900JC::Outlets& outlets) {
  return IsSwitchedOn(outlets.retentionCheckBox);
}

// A lock button and its bit in the hold-button mask.
struct HoldButton {
  uint32_t bit;
  platform::Button* OrvanePrintPdeKv900JC::Outlets::*button;
};

inline constexpr HoldButton kHoldButtons[] = {
    {holdbit::kPassCode, &OrvanePrintPdeKv900JC::Outlets::suspendKeyButton},
    {holdbit::kLoginName, &OrvanePrintPdeKv900JC::Outlets::loginNameButton},
    {holdbit::kPassword, &OrvanePrintPdeKv900JC::Outlets::passwordButton},
    {holdbit::kUserName, &OrvanePrintPdeKv900JC::Outlets::userNameButton},
    {holdbit::kJobName, &OrvanePrintPdeKv900JC::Outlets::jobNameButton},
    {holdbit::kFolderPassCode, &OrvanePrintPdeKv900JC::Outlets::folderPasswordButton},
    {holdbit::kUserNumber, &OrvanePrintPdeKv900JC::Outlets::userNumberButton},
    {holdbit::kAccountNumber, &OrvanePrintPdeKv900JC::Outlets::accountNumberButton},
    {holdbit::kFolderName, &OrvanePrintPdeKv900JC::Outlets::folderNameButton},
};

// The mask of the panel's locked buttons.
inline uint32_t HoldButtonMask(const OrvanePrintPdeKv900JC::Outlets& outlets) {
  uint32_t mask = 0;
  for (const HoldButton& hold : kHoldButtons) {
    if (IsLockOn(outlets.*hold.button)) mask |= hold.bit;
  }
  return mask;
}
