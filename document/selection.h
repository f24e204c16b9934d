// Queries and placement over the objects of a drawing database that many commands share.
#pragma once

#include <windows.h>

#include "jdraw.h"

// Id list of the selected objects (the caller closes it with jObjIDClose); NULL when none.
int* jSelCount(HGDB gdb, int* count);
HBOX jSelGetFirstBox(HGDB gdb);
HBOX jSelGetFirstBoxAny(HGDB gdb);
int jSelGetPenInfo(HGDB gdb, PENINFO* out);
int jSelSameColor(HGDB gdb);
int jSelSameFill(HGDB gdb);
int jSelGetLayer(HGDB gdb);
int jSelSetLayer(HGDB gdb, int layer, MinMax* out);
int jSelGetUnionFrame(HGDB gdb, int n, const int* ids, MinMax* out);
// mode bits: 1 select, 2 centre on the visible area, 4 centre on the point (wins over 2).
int jSelPlace(HGDB gdb, int mode, HWND view, const float point[2]);
int jSelPlaceNew(HGDB gdb, int mode, HWND view);
