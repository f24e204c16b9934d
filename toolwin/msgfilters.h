// Modeless tool windows that see each message of the loop first (text, pen, shape).
#pragma once

#include <windows.h>


// Non-zero when the text tool window's visible page took the message; 0 when none exists.
int jTextWinIsDialogMessage(MSG* msg);
// 0 for a NULL window; else non-zero when the window's child dialog took the message.
int jPenWinIsDialogMessage(HWND penWin, MSG* msg);
int jShapeWinIsDialogMessage(HWND shapeWin, MSG* msg);
