// The source selectors (tool window 328 with the illustration sources, 465 with the image
// sources): one button per folder of the frame's list, a click shows that folder in the source
// browser; the list is edited in place in a modal editor.
#pragma once

#include <windows.h>

#include "jtessel.h"

// The editor's controls (IDD_SOD_SETTING) and its two internal commands (show, refill).
enum : int {
    kSrcEdList = 1199,
    kSrcEdName = 1200,
    kSrcEdBrowse = 1201,
    kSrcEdFolder = 1061,
    kSrcEdAdd = 3,
    kSrcEdDelete = 4,
    kSrcEdChange = 5,
    kSrcEdRestore = 6,
    kSrcEdUp = 1202,
    kSrcEdDown = 1203,
    kSrcEdShow = 375,
    kSrcEdRefill = 376,
};

// Modes 4 and 5 docked, 1 floating; other modes, or a window that could not build its
// content, give NULL. Reports TN_OPENED; the frame answers with JM_SRC_SETLIST. The fifth
// argument has no effect.
HWND jSrcSelectorCreate(HWND parent, HINSTANCE instance, int id, int mode, int unused);
// Moves the window onto the area and leaves the area empty; 0 for a NULL window.
int jSrcSelectorPlace(HWND w, RECT* area);
// The editor of a folder list (dialog IDD_SOD_SETTING), changing the list in place; nMode 0
// restores the illustration sources, 1 the image sources. The dialog's result (1 Close, 0
// Escape; every change is kept either way), -1 when it could not be shown.
int jSrcSelectorEdit(HWND owner, HMTBUF list, int nMode);
