// What the command handlers share: the step a command opens on a view (the input in progress
// ended, then one undo step). Their texts go through jTransShown (trans.h).
#pragma once

#include <windows.h>

// Sends ENDINPUT (and, with a label, BEGINUNDO with the translated label) to a view; nothing
// for a NULL view.
void cmdBeginStep(HWND view, const char* label, bool translate = true);
