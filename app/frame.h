// The frame window: class "KAVIRA30J", procedure FrameWndProc.
#pragma once

#include <windows.h>

#include "jtessel.h"

LRESULT CALLBACK FrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers the frame class (icons "IDI_APP" and "SMALL"); 1, or 0 on failure.
int frameRegisterClass(HINSTANCE instance);
// The tool-window descriptor list of the frame's record; NULL while the frame has none.
HMTBUF frameToolWinDescs(HWND frame);
