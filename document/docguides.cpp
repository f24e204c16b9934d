// Guides on the document rulers and the origin shift.
#include "docguides.h"

#include "docwin.h"
#include "jpenwork.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvids.h"
#include "trans.h"
#include "winfind.h"

namespace {

// Every change of the guides is one undo step of its own.
void beginStep(HWND view, const char* japanese)
{
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText(japanese, NULL)));
}

// Takes the ruler that reported the gesture and rebuilds that one alone, because a guide change
// affects marks of one direction only. The callers run it after the view has changed its guides,
// since the marks are read back from the view.
void afterChange(HWND ruler, HWND view, int direction)
{
    docGuidesToRulers(ruler, view, direction);
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
    InvalidateRect(ruler, NULL, FALSE);
}

HWND frameOfDoc(HWND doc)
{
    if (HWND frame = jAppGetFrame())
        return frame;
    HWND p = GetParent(doc);
    if (!p)
        return NULL;
    // An MDI child's parent is the client; the single window's parent is the frame.
    HWND pp = GetParent(p);
    return pp ? pp : p;
}

}  // namespace

// Rebuilds the marks from nothing instead of patching them: the ruler is cleared, then each guide
// the view returns is filtered by kind and added. Any nonzero direction counts as 1. A guide that
// cannot be read is skipped and the rest still get their marks.
int docGuidesToRulers(HWND ruler, HWND view, int direction)
{
    if (!ruler || !view)
        return 0;
    SendMessageA(ruler, JM_SCALE_CLEARMARKS, 0, 0);
    int count = static_cast<int>(SendMessageA(view, JM_VIEW_GETGUIDECOUNT, 0, 0));
    WORD kind = direction ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        GuideInfo g = {};
        if (!SendMessageA(view, JM_VIEW_GETGUIDE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&g)))
            continue;
        if (g.wKind != kind)
            continue;
        // The ruler receives the address of this local; SendMessage returns only after the message
        // is handled, so the variable outlives its use.
        float pos = g.fPos;
        SendMessageA(ruler, JM_SCALE_ADDMARK, reinterpret_cast<WPARAM>(&pos), 0);
    }
    return 1;
}

int jDocGuideAdd(HWND view, const ScaleNotify* n)
{
    if (!view || !n)
        return 0;
    GuideInfo g = {};
    g.wKind = n->nDir ? 1 : 0;
    g.fPos = n->fValue;
    beginStep(view, "ｶﾞｲﾄﾞ追加");
    SendMessageA(view, JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&g));
    afterChange(n->hWnd, view, n->nDir);
    return 1;
}

// Finds the guide by the press position, then lets the release position decide: over the ruler the
// guide takes the release value, elsewhere it is deleted.
int jDocGuideMove(HWND view, const ScaleNotify* n)
{
    if (!view || !n)
        return 0;
    GuideFind f = {};
    f.nKind = n->nDir ? 1 : 0;
    f.fPos = n->fPress;
    // Preset to -1 so that a search which leaves the index unset is taken as no guide found.
    f.nIndex = -1;
    if (!SendMessageA(view, JM_VIEW_FINDGUIDE, 0, reinterpret_cast<LPARAM>(&f)) || f.nIndex < 0)
        return 0;
    RECT rc = {};
    GetWindowRect(n->hWnd, &rc);
    POINT pt = {n->xScreen, n->yScreen};
    // Both sides are in screen coordinates, and the right and bottom edges count as outside. With
    // a ruler from y 100 to 120, a release at 119 moves the guide and one at 120 deletes it.
    if (PtInRect(&rc, pt)) {
        GuideInfo g = {};
        // The undo step is opened only once the guide has been read, so a failed read leaves no
        // empty step.
        if (SendMessageA(view, JM_VIEW_GETGUIDE, static_cast<WPARAM>(f.nIndex), reinterpret_cast<LPARAM>(&g))) {
            beginStep(view, "ｶﾞｲﾄﾞ移動");
            g.fPos = n->fRelease;
            SendMessageA(view, JM_VIEW_SETGUIDE, static_cast<WPARAM>(f.nIndex), reinterpret_cast<LPARAM>(&g));
        }
    } else {
        beginStep(view, "ｶﾞｲﾄﾞ削除");
        SendMessageA(view, JM_VIEW_DELETEGUIDE, static_cast<WPARAM>(f.nIndex), 0);
    }
    afterChange(n->hWnd, view, n->nDir);
    return 1;
}

int jDocGuideIgnore(HWND, const ScaleNotify*)
{
    return 1;
}

// The results of the add and move calls are dropped: a drag that began on no guide still returns
// 1.
int docScaleNotify(HWND doc, const ScaleNotify* n)
{
    HWND view = jDocGetView(doc);
    if (!n || !view)
        return 0;
    if (!SendMessageA(view, JM_VIEW_GETSHOWGUIDE, 0, 0))
        return 0;
    if (n->nMsg == WM_LBUTTONUP) {
        if (n->bDrag)
            jDocGuideMove(view, n);
        else
            jDocGuideAdd(view, n);
    } else if (n->nMsg == WM_RBUTTONUP && n->bDrag) {
        jDocGuideIgnore(doc, n);
    }
    return 1;
}

// Subtracts the same offset from objects, guides, view origin and paper, so the picture stays
// still while the coordinates change. With dx 10 and view origin 0, a guide at x 30 goes to 20 and
// the origin to -10: its distance from the origin is 30 before and after. Leaving one of them out
// would make it jump against the others.
int docShiftOrigin(HWND doc, const float* dxdy)
{
    HWND view = jDocGetView(doc);
    HGDB gdb = jDocGetGdb(doc);
    if (!dxdy || !view || !gdb)
        return 0;
    float dx = dxdy[0], dy = dxdy[1];
    if (!(dx == dx) || !(dy == dy))  // NaN moves nothing
        return 0;
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("原点設定", NULL)));
    jEditMove(gdb, static_cast<DOBJ>(-1), -dx, -dy);
    // The guides belong to the paper like the objects: they move with it.
    int count = static_cast<int>(SendMessageA(view, JM_VIEW_GETGUIDECOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        GuideInfo g = {};
        if (!SendMessageA(view, JM_VIEW_GETGUIDE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&g)))
            continue;
        // A guide holds a single coordinate: kind 0 lies at an x and takes dx, any other kind lies
        // at a y and takes dy.
        g.fPos -= g.wKind ? dy : dx;
        SendMessageA(view, JM_VIEW_SETGUIDE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&g));
    }
    ViewRecord vr = {};
    if (const ViewRecord* cur = jViewGetView(gdb)) {
        vr = *cur;
        vr.fOriginX -= dx;
        vr.fOriginY -= dy;
        jViewSetView(gdb, &vr);
    }
    if (const ViewPaper* cur = jViewGetPaper(gdb)) {
        ViewPaper p = *cur;
        // The outer and inner rectangles shift together; their sizes stay as they were.
        p.x -= dx;
        p.ix -= dx;
        p.y -= dy;
        p.iy -= dy;
        jViewSetPaper(gdb, &p);
    }
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
    if (jViewGetView(gdb)) {
        // Read again after the change, so the rulers get the record the drawing now holds.
        vr = *jViewGetView(gdb);
        SendMessageA(doc, JM_DOC_UPDATERULERS, 0, reinterpret_cast<LPARAM>(&vr));
    }
    if (HWND frame = frameOfDoc(doc))
        SendMessageA(frame, WM_COMMAND, IDM_TW_LAYBOXREFRESH, 0);
    return 1;
}

int __cdecl DocPrePaintProc(HWND, DrawCtx*, PaintPaper*)
{
    return 1;
}

// Returns 1 on every path, also when the guides are hidden or there is nothing to draw.
int __cdecl DocPostPaintProc(HWND view, DrawCtx* ctx, PaintPaper*)
{
    if (!view || !ctx || !SendMessageA(view, JM_VIEW_GETSHOWGUIDE, 0, 0))
        return 1;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    if (!gdb)
        return 1;
    // The document's own guide colour, whatever style the view holds.
    GuideStyle style = {8, 0xFF6642};
    if (const GuideList* guides = jGDBPointXYG(gdb))
        jViewDrawXYG(ctx, guides, &style);
    return 1;
}
