// The palette window (295): Dialkit's palette control over the frame's current palette, with a
// three-button tool bar under it (choose a palette file, register a colour, make palette data).
// The frame fills the control through this window with messages 0x9020-0x9027; the control's
// colour clicks go on to the frame as JM_CTLNOTIFY.
#pragma once

#include <windows.h>

// Mode 1 floating, 4 or 5 docked; any other mode gives NULL. The interface mode has no effect.
HWND jPaletteWinCreate(HWND parent, HINSTANCE instance, int id, int mode, int uiMode);
// 0x9022 (colours, count) straight to the palette control; 0 without a record.
int jPaletteWinSend(HWND paletteWin, WPARAM colours, LPARAM count);
// 0x9023 with the record {pen on, fill on, pen colour, fill colour} (-1 / NULL keep); 0 without
// a record.
int jPaletteWinSetColors(HWND paletteWin, int penOn, int fillOn, const void* penColour, const void* fillColour);
// Shows pen and fill (-1 / NULL keep) in the frame's palette window when it is open: 1 (also
// without the window), 0 without FrameInfo. The frame and the document windows call it.
int jPaletteWinRefresh(HWND frame, int penOn, int fillOn, const void* penColour, const void* fillColour);
// The palette control inside, for tests; NULL without a record.
HWND jPaletteWinGetControl(HWND paletteWin);

enum : int {
    kPalCtlId = 391,
    kPalBarId = 357,
    kPalBitmap = 285,
    kPalCmdImport = 40378,   // IMPORT_PAL: the palette-file menu
    kPalCmdRegist = 40381,   // REGIST_COLOR: the current colour becomes a palette item
    kPalCmdChart = 40398,    // CREATE_PALDATA: a palette sheet in a new document
};
