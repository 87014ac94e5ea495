// What pde-dialog tells the user of the job-handling choices a printer
// keeps: the line under the printer list, and the question asked before a
// job that the printer would print at once instead of holding it.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "print/QueueJob.h"
#include "print/QueueKeeps.h"

class QWidget;

namespace pdedialog {

// The line that says which job-handling choices the printer keeps, the
// job's name among them; empty when that is not known.
QString KeptChoicesLine(const std::optional<print::QueueKeeps>& keeps);

// The user's answer to a job the printer cannot keep waiting.
enum class HeldJobAnswer { kHoldOnServer, kPrintAnyway, kCancel };

// Names what the printer does not keep of the job, and asks whether to hold
// the job on the print server, print it anyway or go back to the dialog.
HeldJobAnswer AskAboutHeldJob(QWidget* parent, const std::vector<print::NotKept>& notKept);

// Tells the user that the job waits on the print server, and how to
// release it.
void TellHeldOnServer(QWidget* parent, const std::string& releaseCommand);

}  // namespace pdedialog
