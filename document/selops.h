// Selection editing operations the editing commands lean on: paste with a partial redraw,
// duplicate with an offset, making and releasing masks.
#pragma once

#include <windows.h>

#include "jdraw.h"

// Pastes the clipboard in a format (1 own objects, 2 and 4 the other two); 0.
int jSelPaste(HGDB gdb, HWND view, int format);
// Union of the frames of the top-level objects with those flags; 1 when there is one.
int jSelGetFlagFrame(HGDB gdb, int flags, MinMax* out);
// A copy of each selected object 5 mm right and 5 mm down, in front of the selection in one undo
// step; the copies become the selection. 0 when nothing is selected.
int jSelDuplicate(HGDB gdb, HWND view);
// 1 makes a mask of the selection, 0 releases the selected mask.
void jSelSetMask(HWND view, HGDB gdb, int make);
// The vector object that replaces a text frame (the frame is deleted), or NULL.
HBOX jMaskTextToVect(HGDB gdb, HBOX textFrame);
// Developer test: the only image and the only cutting outline of the drawing make a new image
// transparent outside the outline (both old objects go); 0.
int jImgMakeTransparent(HWND frame, HGDB gdb);
// Window points (client pixels) to drawing millimetres through a view's drawing context; 1, or
// 0 for a NULL argument.
int jViewClientToReal(DrawCtx* ctx, HWND hwnd, const POINT* points, int count, DPOINT* out);
