// A question the dialog asks before it goes on: to print anyway, to try the
// printing system again.
#pragma once

#include <QString>

class QWidget;

namespace pdedialog {

// Shows `problem` with `detail` over `parent` and asks, with the buttons
// `goOn` and `stop` (which Escape answers); Enter answers `goOn` when
// `goOnByDefault`, else `stop`. True when the user chose to go on.
bool AskToGoOn(QWidget* parent, const QString& problem, const QString& detail, const QString& goOn,
               const QString& stop, bool goOnByDefault);

}  // namespace pdedialog
