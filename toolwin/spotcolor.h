// The spot-colour window (351) of the roll printer with two ribbon cassettes: which ribbon sits
// in cassette A and B, and four tints of each cassette's colour that paint the selection. The
// choice lives in the frame's RibbonState; each choice is told to the frame with TN_SPOTCOLOR
// (which hands it to the printer's module), a tint click with TN_PAINT.
#pragma once

#include <windows.h>

struct RibbonState;

// Mode 1 floating, 4 or 5 docked; any other mode and a window that could not build its content
// give NULL.
HWND jSpotColorWinCreate(HWND parent, HINSTANCE instance, int id, int mode);
// TN_SPOTCOLOR {window, its id, 0x67} to the window's parent; 1.
int jSpotColorWinNotify(HWND spotWin);
// The child dialog, for tests; NULL without a record.
HWND jSpotColorWinGetDialog(HWND spotWin);

// Control ids and commands of the child dialog.
enum : int {
    kSpcDlgListA = 1189,
    kSpcDlgListB = 1190,
    kSpcDlgSwatchFirst = 1191,  // A100, A75, A50, A25, then B100 ... B25 (1198)
    kSpcDlgSwatchLast = 1198,
    kSpcDlgDraw = 122,     // redraw the eight swatches
    kSpcDlgApplyA = 352,   // apply the choice of list A
    kSpcDlgApplyB = 353,
    kSpcBitmap = 429,      // 20 ribbon pictures, 20 x 14
};
