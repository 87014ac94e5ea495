// Ends the application's event loop, instead of the process, when the
// session asks the program to stop (SIGTERM, SIGINT, SIGHUP), so that what
// it holds at the scheduler is given back on the way out.
#pragma once

class QCoreApplication;

namespace pdeagent {

// Makes the three signals quit `application`. False when they cannot be
// caught; they then end the process as before.
bool QuitOnSignal(QCoreApplication* application);

}  // namespace pdeagent
