// Closing a dialog around the panel while one of the panel's actions waits
// for the device: the wait is cancelled, and the dialog closes once the
// action has returned, so that the panel outlives it.
#pragma once

#include <functional>

namespace pdedialog {

class PanelWidget;

// Runs `close` now when none of `panel`'s actions runs (or there is no
// panel). Otherwise cancels the platform's waits and runs `close` once the
// outermost action has returned; `*closing` is true meanwhile, and asking
// again then does nothing more.
void CloseAfterActions(PanelWidget* panel, bool* closing, std::function<void()> close);

}  // namespace pdedialog
