// What the command handlers share: the translated texts of their messages and labels, and the
// step a command opens on a view (the input in progress ended, then one undo step).
#pragma once

#include <windows.h>

// Japanese texts through the translation table (the key empty).
const char* cmdText(const char* japanese);
// Sends ENDINPUT (and, with a label, BEGINUNDO with the translated label) to a view; nothing
// for a NULL view.
void cmdBeginStep(HWND view, const char* label, bool translate = true);
