// Printer machines by name, the machine combo box of the set-up dialogs, and the paper
// rectangle of a drawing.
#pragma once

#include <windows.h>

#include "jdraw.h"
#include "jdrawpaper.h"
#include "jtessel.h"

struct MachineRecord;

// 1 when name equals an entry of the list exactly (case-sensitive), else 0.
int mcnNameInList(HTLN list, const char* name);
// Fills the combo box with the machines of the folder list except those of either excluded
// list; each item's data is the machine's index in the folder. Selects the item whose text
// equals select, else the first item (none when the box stays empty). 1.
int jMcnFillCombo(HWND combo, HMCNDIR dir, HTLN excludedA, HTLN excludedB, const char* select);
// The machine of that name in the frame's machine folder, loaded (stored settings) or else
// opened; NULL when there is none or neither works. One machine at a time: the record lives
// until the next call; close it with jPdeviceCloseMachine.
MachineRecord* jMcnOpen(const char* name);
// The paper's outer rectangle of a drawing: (x, y, x + width, y + height).
int jGdbGetPaperRect(HGDB gdb, MinMax* out);

// ---- strip-run preview ---------------------------------------------------------------------
// The strip-run record (the drawing library's STRIPRUN) is handed over as the view's user data.
// Copies of width w that fit side by side in the run's width with gap between them.
int srunCopiesPerRow(float runWidth, float w, float gap);
// Room the print leaves on every side of a copy for its crop marks, mm.
constexpr float kSrunCropMargin = 10.0f;
// The copies of a w x h image across the run as the print lays them: over the roll less its
// margins, and with crop marks less their room at either edge, each step from a copy to the
// next (across, along) at least the room of two crop marks. 0 when no copy fits across.
int srunLayoutAcross(const void* srun, float w, float h, float* stepX, float* stepY);
// Where the print lays the first copy, from the roll's left edge and its start (mm, dx right,
// dy down): after the roll's left margin and, with crop marks, their room across and down.
void srunLayoutOrigin(const void* srun, float* dx, float* dy);
// How far the copies of a w x h image reach as the print lays them, from the roll's left edge
// and its start (mm): across to the far crop-mark room of the widest row, down to that of the
// last row of the longest page (one row a page when the run prints page by page). The copies
// laid; 0 when none fits across, the extent then that of the one copy shown past the edge.
int srunLayoutExtent(const void* srun, float w, float h, float* across, float* along);
// Offsets (dx right, dy down in mm) of each copy of a w x h image lying at the roll's left edge
// and start, to where the print lays it (srunLayoutOrigin, then as srunLayoutAcross steps); the
// number written (at most max). 0 when no copy fits across.
int srunPreviewLayout(const void* srun, float w, float h, DPOINT* offsets, int max);
// The view's per-object draw callback: images (lying at the roll's left edge and start) drawn
// where the strip run's print lays them; an image wider than the run is drawn once where the
// first copy would lie, crossed out in red (it cannot be tiled, and the print refuses it).
int __cdecl SrunPreviewDrawProc(DrawCtx* ctx, DrawObjRec* obj, void* srun);
int srunPreviewDrawImage(DrawCtx* ctx, const BmpPlace* place, const void* srun);
