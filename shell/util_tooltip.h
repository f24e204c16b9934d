// Tooltips of a window's controls.
#pragma once

#include <windows.h>

// A tooltip for a control; the controls of one window share one tooltip window, which
// jCtlTooltipOf(that window) gives (NULL before the first).
int jCtlAddTooltip(HWND ctl, const char* text, HINSTANCE inst);
HWND jCtlTooltipOf(HWND parent);
