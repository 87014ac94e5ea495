// Asking the user whether to try the printing system again, when it did not
// answer: it may have started since the dialog asked.
#pragma once

#include <QString>

class QWidget;

namespace pdedialog {

// Shows `problem` with `detail` over `parent`, with "Try again" beside OK.
// True when the user chose to try again.
bool AskToTryAgain(QWidget* parent, const QString& problem, const QString& detail);

}  // namespace pdedialog
