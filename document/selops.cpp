/*
 * Carries out commands on the selected objects of a drawing, such as paste, duplicate and masking,
 * and adds a frame query, an image cut and a pixel conversion. Paste, duplicate and mask making
 * share one sequence around DFLG_NEW: clear it everywhere, produce the new objects, clear
 * DFLG_SELECTED, let jSelPlaceNew select the new objects, then clear DFLG_NEW again. The order
 * matters, since a leftover mark could bring an unrelated object into the next selection. The view
 * is told by messages once the drawing has changed.
 */
#include "selops.h"

#include <string.h>

#include <vector>

#include "jdrawfile.h"
#include "jviewmsg.h"
#include "selection.h"
#include "trans.h"

namespace {

// Owns an id list for one scope, so early returns close it as well. When opening fails the count
// is forced to 0 and loops over it do nothing.
struct Ids {
    int* ids = nullptr;
    int count = 0;
    explicit Ids(HGDB gdb)
    {
        ids = jObjIDOpen(gdb, &count);
        if (!ids)
            count = 0;
    }
    ~Ids()
    {
        if (ids)
            jObjIDClose(ids);
    }
    // A copy would close the same list a second time.
    Ids(const Ids&) = delete;
    Ids& operator=(const Ids&) = delete;
};

void clearFlagEverywhere(HGDB gdb, int bits)
{
    Ids all(gdb);
    for (int i = 0; i < all.count; ++i)
        jObjDownFlg(gdb, all.ids[i], bits);
}

void redraw(HWND view)
{
    if (!view)
        return;
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
}

// The selected top-level objects (flags 0x0B: alive, visible, selected), in drawing order.
std::vector<int> selectedTop(HGDB gdb)
{
    std::vector<int> out;
    Ids all(gdb);
    if (!all.ids)
        return out;
    int n = jObjSelectByScope(gdb, all.count, all.ids, -1, 2);
    n = jObjSelectByFlag(gdb, n, all.ids, 1, DFLG_ALIVE | DFLG_VISIBLE | DFLG_SELECTED);
    // The ids are copied out because the list itself is closed on return.
    out.assign(all.ids, all.ids + n);
    return out;
}

}  // namespace

// Unites the frames of the objects with the given flags. Unlike jSelGetUnionFrame it counts frames
// without extent too; *out is untouched when 0 is returned.
int jSelGetFlagFrame(HGDB gdb, int flags, MinMax* out)
{
    if (!gdb || !out)
        return 0;
    Ids all(gdb);
    if (!all.ids)
        return 0;
    ObjSelectInfo sel = {};
    sel.dwMask = 0x41;
    sel.wFlags = static_cast<WORD>(flags);
    sel.nScopeId = -1;
    sel.nScopeMode = 2;
    const int n = jObjSelect(gdb, all.count, all.ids, &sel);
    bool have = false;
    for (int i = 0; i < n; ++i) {
        MinMax f;
        if (!jObjGetFrame(gdb, all.ids[i], &f))
            continue;
        if (!have) {
            *out = f;
            have = true;
        } else {
            // Both corners have to be offered, as the frame may stick out on either side.
            jMinMaxJudge(out, f.x0, f.y0);
            jMinMaxJudge(out, f.x1, f.y1);
        }
    }
    return have ? 1 : 0;
}

int jSelPaste(HGDB gdb, HWND view, int format)
{
    if (!gdb)
        return 0;
    MMMUnion area;
    jMMMInit(&area);
    MinMax f;
    // The old selection's frame must be taken before its flags are cleared; united with the new
    // one it gives the area to redraw.
    if (jSelGetFlagFrame(gdb, DFLG_SELECTED, &f))
        jMMMSetMM(&area, &f);
    clearFlagEverywhere(gdb, DFLG_NEW);
    // A failed paste leaves here before DFLG_SELECTED is cleared, so the old selection survives.
    if (jObjClipPasteByType(gdb, format) != 1)
        return 0;
    clearFlagEverywhere(gdb, DFLG_SELECTED);
    // Own objects come back where they were copied; other formats land in the visible part.
    jSelPlaceNew(gdb, format == 1 ? 1 : 3, view);
    clearFlagEverywhere(gdb, DFLG_NEW);
    if (jSelGetFlagFrame(gdb, DFLG_SELECTED, &f))
        jMMMSetMM(&area, &f);
    if (view) {
        MinMax u;
        if (area.bHas && jMMMGetUnion(&area, &u))
            SendMessageA(view, JM_VIEW_REDRAWRECT, 1, reinterpret_cast<LPARAM>(&u));
        SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
        SendMessageA(view, JM_VIEW_NOTIFYCHANGED, 0, 0);
    }
    return 0;
}

int jSelDuplicate(HGDB gdb, HWND view)
{
    std::vector<int> sel = gdb ? selectedTop(gdb) : std::vector<int>();
    if (sel.empty())
        return 0;
    // One step for all the copies, opened only when there is something to copy: Undo takes them
    // back together, and the changed drawing asks to be saved.
    if (view)
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransShown("複製")));
    clearFlagEverywhere(gdb, DFLG_NEW);
    // The copies keep the originals' order and lie together in front of the uppermost of them,
    // so the duplicated set looks as the selection did (each copy beside its own original would
    // put the originals above them between the copies).
    HBOX anchor = jObjGetBox(gdb, sel.back());
    for (int id : sel) {
        HBOX copy = jEditCopy(gdb, id, 5.0f, -5.0f);
        if (!copy)
            continue;
        // Each copy goes in front of the previous one: A, B, C become A, B, C, A', B', C'. A copy
        // that was detached but cannot be attached again belongs nowhere, so it is deleted and
        // does not become the anchor.
        if (anchor && jObjBOXDetach(copy) && !jObjBOXAttach(copy, anchor, 1)) {
            jObjBOXDelete(copy);
            continue;
        }
        anchor = copy;
        jObjBOXUpFlg(copy, DFLG_NEW);
    }
    clearFlagEverywhere(gdb, DFLG_SELECTED);
    jSelPlaceNew(gdb, 1, NULL);
    clearFlagEverywhere(gdb, DFLG_NEW);
    redraw(view);
    return 1;
}

// Turns a text frame (type 11) into one vector object made from its children. On success the frame
// is deleted, so its handle and id must not be used afterwards; on failure it stays in the
// drawing.
HBOX jMaskTextToVect(HGDB gdb, HBOX textFrame)
{
    if (!gdb || !textFrame || jObjBOXGetType(textFrame) != 11)
        return nullptr;
    DrawVect* vect = jdxVectOpen(100000);
    if (!vect)
        return nullptr;
    const int n = jdxBoxGetChildNum(textFrame);
    for (int i = 0; i < n; ++i)
        jVectCopyObject(gdb, reinterpret_cast<DOBJ>(jObjBOXGetChild(textFrame, i)), vect);
    HBOX made = jdxGDB_VectRegist(gdb, vect, textFrame, 1);
    if (!made) {
        // The vector data is closed here only because registering it failed; otherwise it is left
        // to the new box.
        jdxVectClose(vect);
        return nullptr;
    }
    jEditDelete(gdb, reinterpret_cast<DOBJ>(textFrame));
    return made;
}

// With make 0 a single selected object loses its mask and its group is broken up. Otherwise a
// single group (type 12) is masked directly, while several objects are first grouped, provided the
// last in drawing order has type 1, 2 or 11.
void jSelSetMask(HWND view, HGDB gdb, int make)
{
    if (!gdb)
        return;
    if (!make) {
        std::vector<int> sel = selectedTop(gdb);
        if (sel.size() == 1 && jEditSetMask(gdb, sel[0], 1)) {
            jEditBreakGroup(gdb, sel[0]);
            redraw(view);
        }
        return;
    }
    clearFlagEverywhere(gdb, DFLG_NEW);
    std::vector<int> sel = selectedTop(gdb);
    HBOX group = nullptr;
    if (sel.size() == 1) {
        if (jObjGetType(gdb, sel[0]) == 12) {
            clearFlagEverywhere(gdb, DFLG_SELECTED);
            if (jEditSetMask(gdb, sel[0], 2))
                group = jObjGetBox(gdb, sel[0]);
        }
    } else if (sel.size() > 1) {
        const int lastType = jObjGetType(gdb, sel.back());
        HBOXS list = nullptr;
        if (lastType == 1 || lastType == 2 || lastType == 11) {
            list = jBoxsOpen();
            HBOX last = nullptr;
            if (lastType == 11)
                last = jMaskTextToVect(gdb, jObjGetBox(gdb, sel.back()));
            // A converted text no longer exists under its old id, so it is left out of the loop
            // and its replacement added last, keeping the order: of ids 3, 7, 9 with 9 a text, 3
            // and 7 go in first.
            const size_t others = lastType == 11 ? sel.size() - 1 : sel.size();
            for (size_t i = 0; list && i < others; ++i)
                jBoxsAddBox(list, jObjGetBox(gdb, sel[i]));
            if (list && last)
                jBoxsAddBox(list, last);
            if (list && (lastType != 11 || last)) {
                group = jdxGDB_BoxsBuiltGroup(gdb, list);
                if (group && !jEditSetMask(gdb, reinterpret_cast<DOBJ>(group), 2))
                    group = nullptr;
            }
            if (list)
                jBoxsClose(list);
        }
    }
    if (group) {
        jObjBOXUpFlg(group, DFLG_NEW);
        clearFlagEverywhere(gdb, DFLG_SELECTED);
        jSelPlaceNew(gdb, 1, view);
        clearFlagEverywhere(gdb, DFLG_NEW);
        redraw(view);
    }
}

namespace {

// The only object of a kind (2 outline, 8 image) among all objects; NULL unless exactly one.
HBOX onlyOfKind(HGDB gdb, DWORD kind)
{
    HBOXS list = jBoxsOpenFromGDB(gdb);
    if (!list)
        return NULL;
    BoxSelectInfo sel;
    memset(&sel, 0, sizeof sel);
    sel.dwSize = sizeof sel;
    sel.dwMask = 0x45;
    // Flags 3 are the alive and visible bits without the selected one, so the selection plays no
    // part.
    sel.wFlags = 3;
    sel.dwKind = kind;
    sel.nScopeId = -1;
    sel.hScopeBox = 0;
    sel.nScopeMode = 1;
    HBOX found = jBoxsSelect(list, &sel) == 1 ? jBoxsGetBox(list, 0) : NULL;
    jBoxsClose(list);
    return found;
}

}  // namespace

int jImgMakeTransparent(HWND frame, HGDB gdb)
{
    HBOX cut = onlyOfKind(gdb, 2);
    HBOX image = onlyOfKind(gdb, 8);
    if (!cut || !image)
        return 0;
    struct {
        int nOn;
        int reserved[7];
    } option = {1, {0}};
    if (jdxGDB_TransparentBmp(frame, gdb, image, cut, &option) != NULL) {
        MessageBoxA(frame, "if((hNewBmpBox = jdxGDB_TransparentBmp(hWnd, gp, hBmpBox, hCutBox, &tpbmp)) != NULL)", "",
                    MB_OK);
        // The two sources are removed only once the combined image exists.
        jdxGDB_BoxDelete(gdb, image);
        jdxGDB_BoxDelete(gdb, cut);
    }
    return 0;
}

int jViewClientToReal(DrawCtx* ctx, HWND hwnd, const POINT* points, int count, DPOINT* out)
{
    if (!ctx || !hwnd || !points || !out || count < 0)
        return 0;
    RECT rc;
    GetClientRect(hwnd, &rc);
    for (int i = 0; i < count; ++i) {
        // Keeps a point's distance from the bottom edge when context and client heights differ:
        // with heights 600 and 580, y 100 becomes 120, and both lie 480 above the bottom.
        const int y = ctx->nHeight - rc.bottom + points[i].y;
        out[i].x = jViewConvRealPointX(ctx, points[i].x);
        out[i].y = jViewConvRealPointY(ctx, y);
    }
    return 1;
}
