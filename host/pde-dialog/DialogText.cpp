#include "host/pde-dialog/DialogText.h"

// Translations are looked up here; until there are any, the English text is
// what every user reads.
QString dialogText(const char* english) {
  return QString::fromUtf8(english);
}
