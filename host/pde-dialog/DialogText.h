// The words pde-dialog itself shows: tab titles, buttons, labels and its
// messages, in the user's language.
#pragma once

#include <QString>

// `english` as the user reads it.
QString dialogText(const char* english);
