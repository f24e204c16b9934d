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
// Offsets (dx right, dy down in mm) of each copy of a w x h image across the usable width of
// the run, as srunLayoutAcross lays them; the number written (at most max). 0 when no copy
// fits across.
int srunPreviewLayout(const void* srun, float w, float h, DPOINT* offsets, int max);
// The view's per-object draw callback: images drawn as the strip run lays them out; an image
// wider than the run is drawn once where the first copy would lie, crossed out in red (it
// cannot be tiled, and the print refuses it).
int __cdecl SrunPreviewDrawProc(DrawCtx* ctx, DrawObjRec* obj, void* srun);
int srunPreviewDrawImage(DrawCtx* ctx, const BmpPlace* place, const void* srun);
