// The words pde-dialog itself shows, in the user's language.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QCoreApplication;
class QTranslator;

// The translation of one of pde-dialog's own English words (a tab title, a
// button, a message) into the user's language, as the plug-in bundle chooses
// it (platform::PreferredLanguages); the English where there is none.
QString dialogText(const char* english);

namespace pdedialog {

// The same in the first of `languages` that translates `english`.
QString DialogTextIn(const std::vector<std::string>& languages, const char* english);

// The translation of `english`, which may hold one number: the number
// stands as %1 in the table ("longer than the printer's %1 digits").
QString DialogTextWithNumber(const std::string& english);

// A detail from the printing system or the hosts ("cannot reach ...") as a
// line of a message: beginning with a capital.
QString DetailLine(const std::string& detail);

// Installs Qt's own translations (qtbase) for the user's language on
// `application`, so that Qt's standard buttons and dialogs speak it too.
// Answers the translator, owned by the application; null when no language
// of the user's has one installed.
QTranslator* LoadQtTranslations(QCoreApplication* application);

}  // namespace pdedialog
