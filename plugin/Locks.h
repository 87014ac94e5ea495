// The panel's lock buttons: when one counts as locked, and the hold-button
// mask they make.
#pragma once

#include <cstdint>

#include "platform/ui/Button.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "settings/KeyTable.h"

// A lock is on when its state is not 0; an absent lock is off. Lock
// buttons only ever hold 0 or 1, so this is also "state 1".
inline bool IsLockOn(const platform::Button* lock) {
  return lock && lock->GetState() != 0;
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
