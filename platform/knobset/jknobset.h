// Knobset: tool-window frames, tool bars, tab bars and dock frames.
#pragma once

#include <windows.h>

#include "kvapi.h"

// Hands the frame window to the library (owner of its own pop-ups).
KVAPI int jCTL_SetWnd(HWND hFrame);
KVAPI HWND jCTL_GetWnd(void);
// Tool-window id: the control id of a child, the id given with jTW_SetID to a pop-up;
// 0 for windows the library does not know.
KVAPI int jTW_GetID(HWND hwnd);
KVAPI int jTW_SetID(HWND hwnd, int id);
// Non-zero while the tool window floats (a pop-up carrying a tool-window id).
KVAPI int jTW_IsFLT(HWND hwnd);
