// Window and rectangle geometry.
#pragma once

#include <windows.h>

HINSTANCE jWinGetInstance(HWND hwnd);
int jWinGetRectInParent(HWND hwnd, RECT* out);
int jCtlGetRect(HWND hwnd, RECT* out);
int jCtlGetRectInParent(HWND ctl, RECT* margins);
// flags: 1 left, 2 top, 4 right, 8 bottom.
int jCtlAnchor(HWND ctl, const RECT* margins, int flags);
int jWinSetClientSize(HWND hwnd, int width, int height);
int jWinResizeCentered(HWND hwnd, int width, int height);
int jRectKeepInside(RECT* r, const RECT* bounds);
// side 0 left, 1 top, 2 right, 3 bottom (others: left).
int jRectSplit(RECT r, RECT* piece, RECT* rest, int d, int side);
HWND jWinFindByProcess(DWORD pid);
