// The source browser (tool window 303, panel 466): thumbnails of a folder's pictures and
// documents; a double click opens or imports the file through the frame.
#pragma once

#include <windows.h>

// Modes 4 and 5 docked, 1 floating; any other mode, or a window that could not build its
// content, gives NULL. Reports TN_OPENED to the parent.
HWND jSrcBrowserCreate(HWND parent, HINSTANCE instance, int id, int mode);
// Moves the window onto the area and leaves the area empty; 0 for a NULL window.
int jSrcBrowserPlace(HWND w, RECT* area);
