// Printer machines by name and the machine combo box.
#include "machinelist.h"

#include "util.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "framerec.h"
#include "jdevice.h"
#include "jdrawpdev.h"

// Looks up printer machines by exact name and lays out the copies of an image for the strip-run
// preview. For the preview, srunLayoutAcross gives the steps and the copies per row and
// srunLayoutOrigin the place of the first copy; srunLayoutExtent and srunPreviewLayout both build
// on these two, so the measured size and the drawn copies follow the same grid.
// SrunPreviewDrawProc passes image objects on to be drawn at those offsets. Offsets count
// downwards from the image's own place, whereas the drawing's y grows upwards, so drawing
// subtracts them.
int mcnNameInList(HTLN list, const char* name)
{
    if (!list || !name)
        return 0;
    int n = jmtTLN_GetNum(list);
    for (int i = 0; i < n; ++i)
        if (!strcmp(jmtTLN_PointText(list, i), name))
            return 1;
    return 0;
}

// The combo is emptied first, so it can be refilled at will. Machines whose information cannot be
// read or whose name is in either excluded list are left out.
int jMcnFillCombo(HWND combo, HMCNDIR dir, HTLN excludedA, HTLN excludedB, const char* select)
{
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    int n = jdxPdevMcnGetNum(dir);
    for (int i = 0; i < n; ++i) {
        McnInfo info = {};
        info.nSize = (int)sizeof info;
        if (!jdxPdevMcnGetInfo(dir, i, &info))
            continue;
        if (mcnNameInList(excludedA, info.szName) || mcnNameInList(excludedB, info.szName))
            continue;
        LRESULT at = jComboAddSjis(combo, info.szName);
        // The item data keeps the index in the directory, which the combo position does not match
        // once machines are left out: with machine 1 excluded, machine 2 moves up but still
        // carries 2.
        if (at >= 0)
            SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)i);
    }
    // The choice must match exactly (case counts).
    LRESULT found = select ? jComboSelectSjis(combo, select) : -1;
    if (found < 0)
        found = CB_ERR;
    // Without a match the first entry is chosen; an empty combo gets no selection.
    if (found != CB_ERR)
        SendMessageA(combo, CB_SETCURSEL, (WPARAM)found, 0);
    else if (SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0)
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return 1;
}

// The result points to one static record: the caller must not free it, and the next call that
// finds its machine overwrites it.
MachineRecord* jMcnOpen(const char* name)
{
    static MachineRecord opened;
    if (!name || !name[0])
        return NULL;
    FrameInfo* fi = jFrameGetMainInfo();
    if (!fi)
        return NULL;
    HMCNDIR dir = jdxPdevMcnOpenDir(fi->szMcnFolder, 7);
    if (!dir)
        return NULL;
    MachineRecord* found = NULL;
    int n = jdxPdevMcnGetNum(dir);
    for (int i = 0; i < n && !found; ++i) {
        MachineRecord* m = jdxPdevMcnGetMcnInfo(dir, i);
        if (m && !strcmp(m->szName, name)) {
            // Copied because the directory is closed before the record is used.
            opened = *m;
            found = &opened;
        }
    }
    jdxPdevMcnClose(dir);
    if (!found)
        return NULL;
    // The machine is opened only if loading it gave 0; when both fail the caller gets NULL,
    // although the name was found.
    if (jPdeviceLoadMachine(found) || jPdeviceOpenMachine(found))
        return found;
    return NULL;
}

int jGdbGetPaperRect(HGDB gdb, MinMax* out)
{
    if (!out)
        return 0;
    const ViewPaper* p = jdxGDB_GetPaper(gdb);
    if (!p)
        return 0;
    return jSetMinMax(out, p->x, p->y, p->x + p->w, p->y + p->h);
}

// ---- strip-run preview ---------------------------------------------------------------------

int srunCopiesPerRow(float runWidth, float w, float gap)
{
    // Written as negated comparisons so that a NaN width also gives 0. With a run of 100, a width
    // of 30 and a gap of 5, the copies end at 30, 65 and 100, which makes 3.
    if (!(w > 0) || !(runWidth >= w))
        return 0;
    // As the print counts them: the first copy needs w, every further one w + gap.
    return jStripRunChk(runWidth, w, gap >= 0 ? gap : 0.0f);
}

// The steps are written even when no copy fits and the result is 0; with a NULL run they are left
// untouched, so callers set them beforehand.
int srunLayoutAcross(const void* srun, float w, float h, float* stepX, float* stepY)
{
    if (!srun)
        return 0;
    const STRIPRUN* sr = static_cast<const STRIPRUN*>(srun);
    const float margin = sr->nCrop & 0x20 ? kSrunCropMargin : 0.0f;
    const float gx = isfinite(sr->fSpaceX) && sr->fSpaceX > 0 ? sr->fSpaceX : 0.0f;
    const float gy = isfinite(sr->fSpaceY) && sr->fSpaceY > 0 ? sr->fSpaceY : 0.0f;
    // Neighbouring copies each need room for their crop marks, and the spacing may share that
    // room: the larger of the two counts, not the sum. With a margin of 5, a spacing of 3 gives a
    // gap of 10 and a spacing of 12 stays 12.
    const float sx = w + std::max(gx, 2 * margin), sy = h + std::max(gy, 2 * margin);
    if (stepX)
        *stepX = sx;
    if (stepY)
        *stepY = sy;
    // The outermost marks take one margin at each side of the run. The gap passed on is the
    // effective one, so count and step agree.
    return srunCopiesPerRow(jSrunGetSrunWidth(sr) - 2 * margin, w, sx - w);
}

// A NULL run gives 0 for both offsets.
void srunLayoutOrigin(const void* srun, float* dx, float* dy)
{
    const STRIPRUN* sr = static_cast<const STRIPRUN*>(srun);
    const float margin = sr && sr->nCrop & 0x20 ? kSrunCropMargin : 0.0f;
    // The roll's left margin, as the run's width leaves it out.
    const float left = sr && isfinite(sr->f17[0]) && sr->f17[0] > 0 ? sr->f17[0] : 0.0f;
    if (dx)
        *dx = left + margin;
    if (dy)
        *dy = margin;
}

// The return value is the number of copies, or 0 when none fits. Even then the extent of a single
// copy is given, provided that copies and image size are positive.
int srunLayoutExtent(const void* srun, float w, float h, float* across, float* along)
{
    float dx = 0, dy = 0, sx = 0, sy = 0;
    srunLayoutOrigin(srun, &dx, &dy);
    const int perRow = srunLayoutAcross(srun, w, h, &sx, &sy);
    const STRIPRUN* sr = static_cast<const STRIPRUN*>(srun);
    const int copies = sr ? sr->nCopies : 0;
    // The crop marks' room after the last copy is the room before the first.
    const float margin = dy;
    float a = 0, b = 0;
    if (copies > 0 && w > 0 && h > 0) {
        const int cols = perRow <= 0 ? 1 : std::min(copies, perRow);
        // Rounds up to whole rows: 7 copies at 3 per row give (7 + 2) / 3 = 3.
        int rows = perRow <= 0 ? 1 : (copies + perRow - 1) / perRow;
        if (perRow > 0 && (sr->dwFlags & 0xF0) == 0x20)
            rows = 1;  // page by page: each row a page of its own
        // The last copy adds its own width, not a full step: 3 columns with step 35, width 30,
        // origin 2 and no margin reach 2 + 70 + 30 = 102.
        a = dx + (cols - 1) * sx + w + margin;
        b = dy + (rows - 1) * sy + h + margin;
    }
    if (across)
        *across = a;
    if (along)
        *along = b;
    return perRow > 0 && copies > 0 ? copies : 0;
}

int srunPreviewLayout(const void* srun, float w, float h, DPOINT* offsets, int max)
{
    if (!srun || !offsets || max <= 0)
        return 0;
    float sx = 0, sy = 0, dx = 0, dy = 0;
    const int perRow = srunLayoutAcross(srun, w, h, &sx, &sy);
    srunLayoutOrigin(srun, &dx, &dy);
    const int copies = static_cast<const STRIPRUN*>(srun)->nCopies;
    if (perRow <= 0 || copies <= 0)
        return 0;
    // Copies beyond the caller's array are dropped; the result counts the offsets actually
    // written.
    int n = copies < max ? copies : max;
    for (int k = 0; k < n; ++k) {
        // Rows fill from left to right: at 3 per row, copy 4 (counted from 0) lies in column 1 of
        // row 1.
        offsets[k].x = dx + sx * (float)(k % perRow);
        offsets[k].y = dy + sy * (float)(k / perRow);
    }
    return n;
}

namespace {

// An image that cannot be tiled: crossed out in red over its frame.
void crossOut(DrawCtx* ctx, const MinMax& mm)
{
    HDC dc = ctx->hdc;
    const int x0 = jViewConvScrnPointX(ctx, mm.x0), x1 = jViewConvScrnPointX(ctx, mm.x1);
    // The y values change places because the drawing's y grows upwards and the screen's downwards,
    // so y0 is the upper edge here.
    const int y0 = jViewConvScrnPointY(ctx, mm.y1), y1 = jViewConvScrnPointY(ctx, mm.y0);
    HPEN pen = dc ? CreatePen(PS_SOLID, 3, RGB(255, 0, 0)) : NULL;
    if (!pen)
        return;
    HGDIOBJ old = SelectObject(dc, pen);
    const POINT frame[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    Polyline(dc, frame, 5);
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
    MoveToEx(dc, x1, y0, NULL);
    LineTo(dc, x0, y1);
    // A pen must not be deleted while it is selected into a device context.
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

int srunPreviewDrawImage(DrawCtx* ctx, const BmpPlace* place, const void* srun)
{
    if (!ctx || !place || !srun)
        return 1;
    MinMax mm;
    if (!jBmpGetMinMax(place, &mm))
        return 1;
    // At most 1000 copies are drawn, however many the run asks for.
    DPOINT offsets[1000];
    int n = srunPreviewLayout(srun, mm.x1 - mm.x0, mm.y1 - mm.y0, offsets, 1000);
    // No offsets although copies are wanted means that not even one fits across.
    if (n == 0 && static_cast<const STRIPRUN*>(srun)->nCopies > 0 && mm.x1 > mm.x0) {
        // Wider than the run: shown where the first copy would lie, past the roll's edge, and
        // crossed out.
        float dx = 0, dy = 0;
        srunLayoutOrigin(srun, &dx, &dy);
        BmpPlace first = *place;
        for (DPOINT& p : first.pt) {
            p.x += dx;
            p.y -= dy;
        }
        // The frame is shifted exactly as the corner points are, so that the cross lies on the
        // drawn image.
        const MinMax at = {mm.x0 + dx, mm.y0 - dy, mm.x1 + dx, mm.y1 - dy};
        jViewDrawBmp(ctx, &first, 0);
        crossOut(ctx, at);
        return 1;
    }
    for (int k = 0; k < n; ++k) {
        // Each copy starts from the untouched placement, so the offsets do not add up and the
        // object itself is not moved.
        BmpPlace copy = *place;
        for (DPOINT& p : copy.pt) {
            p.x += offsets[k].x;
            p.y -= offsets[k].y;  // copies go right, then downwards
        }
        jViewDrawBmp(ctx, &copy, 0);
    }
    return 1;
}

// Gives 0, with nothing drawn, for objects that are not images or carry no data; for images it
// gives 1.
int __cdecl SrunPreviewDrawProc(DrawCtx* ctx, DrawObjRec* obj, void* srun)
{
    if (!ctx || !obj || !srun || obj->wType != 3 || !obj->pData)
        return 0;
    return srunPreviewDrawImage(ctx, static_cast<const BmpPlace*>(obj->pData), srun);
}
