// Modeless tool windows that see each message of the loop first (text, pen, shape).
#pragma once

#include <windows.h>


// The frame's tool window with the id (docked under the frame or floating over it) that holds
// the window w, or NULL: among the windows a message can be for, the one jWinFindById gives,
// found from w upwards instead of walking every window of the frame for every message.
HWND jToolWinAround(HWND frame, HWND w, int id);
// Non-zero when the text tool window's visible page took the message; 0 when none exists.
int jTextWinIsDialogMessage(MSG* msg);
// 0 for a NULL window; else non-zero when the window's child dialog took the message.
int jPenWinIsDialogMessage(HWND penWin, MSG* msg);
int jShapeWinIsDialogMessage(HWND shapeWin, MSG* msg);
