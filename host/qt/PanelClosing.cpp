/*
 * Runs a dialog's close now, or defers it until the panel's outermost action returns, cancelling
 * the platform's waits meanwhile.
 */
#include "host/qt/PanelClosing.h"

#include "host/qt/PanelWidget.h"
#include "platform/system/Services.h"

namespace pdedialog {

void CloseAfterActions(PanelWidget* panel, bool* closing, std::function<void()> close) {
  if (!panel || !panel->Actions().Running()) {
    close();
    return;
  }
  if (*closing) return;
  *closing = true;
  // Cancelling waits lets an action blocked on the device return soon, so the deferred close runs.
  platform::CurrentServices().SetWaitsCancelled(true);
  panel->Actions().WhenDone([closing, close = std::move(close)] {
    platform::CurrentServices().SetWaitsCancelled(false);
    *closing = false;
    close();
  });
}

}  // namespace pdedialog
