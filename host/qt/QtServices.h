// The platform's services on screen: alerts as message boxes, and the run
// loop's waits turning Qt's events.
#pragma once

#include "platform/system/Services.h"

namespace pdedialog {

// Shows the services' alerts and turns Qt's events during their waits. Needs
// the application object.
void UseQtForServices(platform::StandardServices* services);

// Turns Qt's events for `seconds`, so that windows repaint and indicators
// move. Of the user's input only the ways out of a dialog get through:
// Escape, and the clicks on a button of the reject role (Cancel). The rest
// is dropped, so that nothing else the user does runs in the middle of the
// panel's own work.
void TurnEvents(double seconds);

}  // namespace pdedialog
