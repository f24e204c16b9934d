// Printer machines by name and the machine combo box.
#include "machinelist.h"

#include "util.h"

#include <string.h>

#include "framerec.h"
#include "jdevice.h"
#include "jdrawpdev.h"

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
        if (at >= 0)
            SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)i);
    }
    // The choice must match exactly (case counts).
    LRESULT found = select ? jComboSelectSjis(combo, select) : -1;
    if (found < 0)
        found = CB_ERR;
    if (found != CB_ERR)
        SendMessageA(combo, CB_SETCURSEL, (WPARAM)found, 0);
    else if (SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0)
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return 1;
}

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
            opened = *m;
            found = &opened;
        }
    }
    jdxPdevMcnClose(dir);
    if (!found)
        return NULL;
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
    if (!(w > 0) || !(runWidth >= w))
        return 0;
    // As the print counts them: the first copy needs w, every further one w + gap.
    return jStripRunChk(runWidth, w, gap >= 0 ? gap : 0.0f);
}

int srunPreviewLayout(const void* srun, float w, float h, DPOINT* offsets, int max)
{
    if (!srun || !offsets || max <= 0)
        return 0;
    const STRIPRUN* sr = static_cast<const STRIPRUN*>(srun);
    const float gx = sr->fSpaceX, gy = sr->fSpaceY;
    // The copies lie across the roll less its margins, as the print lays them.
    int perRow = srunCopiesPerRow(jSrunGetSrunWidth(sr), w, gx);
    int copies = sr->nCopies;
    if (perRow <= 0 || copies <= 0)
        return 0;
    int n = copies < max ? copies : max;
    for (int k = 0; k < n; ++k) {
        offsets[k].x = (w + gx) * (float)(k % perRow);
        offsets[k].y = (h + gy) * (float)(k / perRow);
    }
    return n;
}

int srunPreviewDrawImage(DrawCtx* ctx, const BmpPlace* place, const void* srun)
{
    if (!ctx || !place || !srun)
        return 1;
    MinMax mm;
    if (!jBmpGetMinMax(place, &mm))
        return 1;
    DPOINT offsets[1000];
    int n = srunPreviewLayout(srun, mm.x1 - mm.x0, mm.y1 - mm.y0, offsets, 1000);
    for (int k = 0; k < n; ++k) {
        BmpPlace copy = *place;
        for (DPOINT& p : copy.pt) {
            p.x += offsets[k].x;
            p.y -= offsets[k].y;  // copies go right, then downwards
        }
        jViewDrawBmp(ctx, &copy, 0);
    }
    return 1;
}

int __cdecl SrunPreviewDrawProc(DrawCtx* ctx, DrawObjRec* obj, void* srun)
{
    if (!ctx || !obj || !srun || obj->wType != 3 || !obj->pData)
        return 0;
    return srunPreviewDrawImage(ctx, static_cast<const BmpPlace*>(obj->pData), srun);
}
