// Greying of text fields. Text fields are never disabled: an editable field
// is greyed by making it read-only and grey, a label only by its colour.
#pragma once

#include "platform/ui/TextField.h"

// Greys `field` (true) or makes it active (false). An editable field (non-zero
// tag) also moves the window's keyboard focus: greying clears it, making it
// active gives the field the focus. A null field is left alone.
void myKv900JCHilite(platform::TextField* field, bool grey);
