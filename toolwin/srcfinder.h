// The source finder (385, and 464 for the image inlay): a folder tree; the folder the user
// selects goes to the frame, which shows it in the source browser.
#pragma once

#include <windows.h>

// Modes 4 and 5 docked, 1 floating; any other mode, or a window that could not build its
// content, gives NULL. Reports TN_OPENED to the parent.
HWND jSrcFinderCreate(HWND parent, HINSTANCE instance, int id, int mode);
// Moves the window onto the area and leaves the area empty; 0 for a NULL window.
int jSrcFinderPlace(HWND w, RECT* area);
// The folder tree inside, NULL without one (for tests).
HWND jSrcFinderGetTree(HWND w);
