// The source-direct buttons: one wide owner-drawn button per entry of a folder list, stacked
// from the top; a click on an ordinary folder entry tells the parent (TN_SRCBUTTON with the
// entry's folder). The source selector and the strip window place one inside them.
#pragma once

#include <windows.h>

// Buttons are control ids kSrcBtnFirst + i for list entry i, kSrcBtnW x kSrcBtnH pixels, one
// every kSrcBtnStep pixels. A list taller than the control scrolls.
constexpr int kSrcBtnFirst = 4500;
constexpr int kSrcBtnW = 227;
constexpr int kSrcBtnH = 21;
constexpr int kSrcBtnStep = 25;
// The owner's rebuild command, sent (or posted) after JM_SRC_SETBUTTONS or an edit of the list.
constexpr int kSrcBtnRebuild = 373;

// A hidden child (WS_CHILD) of the parent with the control id; NULL when it cannot be made.
// Owners send JM_SRC_SETBUTTONS (wParam the FolderItem list) and then WM_COMMAND kSrcBtnRebuild.
HWND jSrcDirectBtnsCreate(HWND parent, HINSTANCE instance, int id);
// Number of buttons the control holds now (0 without a record).
int jSrcDirectBtnsCount(HWND control);
