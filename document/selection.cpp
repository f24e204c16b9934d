// Selection queries and the placement of objects just added to a drawing.
#include "selection.h"

#include <string.h>

namespace {

// A frame is empty when it has extent in neither direction, so a horizontal line from (0, 5) to
// (10, 5) still counts as a real frame.
bool frameEmpty(const MinMax& m)
{
    return !(m.x1 > m.x0) && !(m.y1 > m.y0);
}

// Box list of the database narrowed by a selection record; NULL when it cannot be opened.
HBOXS boxes(HGDB gdb, DWORD mask, WORD flags)
{
    HBOXS list = jBoxsOpenFromGDB(gdb);
    if (!list)
        return NULL;
    BoxSelectInfo sel;
    memset(&sel, 0, sizeof sel);
    sel.dwSize = sizeof sel;
    sel.dwMask = mask;
    sel.wFlags = flags;
    sel.nScopeId = -1;
    sel.hScopeBox = 0;
    sel.nScopeMode = 2;
    jBoxsSelect(list, &sel);
    return list;
}

// Gives a box for exactly one match; none and several both yield NULL, so the two callers below
// never pick one out of many.
HBOX onlyBox(HGDB gdb, WORD flag)
{
    if (!gdb)
        return NULL;
    HBOXS list = boxes(gdb, 0x41, flag);
    if (!list)
        return NULL;
    HBOX box = jBoxsGetNum(list) == 1 ? jBoxsGetBox(list, 0) : NULL;
    jBoxsClose(list);
    return box;
}

}  // namespace

// Filters the id list in place and hands it over. An opened list with nothing selected still comes
// back non-null with a count of 0, so test the count and close the list in that case too. On NULL,
// *count is left as it was.
int* jSelCount(HGDB gdb, int* count)
{
    if (!gdb)
        return NULL;
    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    if (!ids)
        return NULL;
    n = jObjSelectByFlag(gdb, n, ids, 1, 0x08);
    if (count)
        *count = n;
    return ids;
}

HBOX jSelGetFirstBox(HGDB gdb)
{
    return onlyBox(gdb, 0x08);
}

HBOX jSelGetFirstBoxAny(HGDB gdb)
{
    return onlyBox(gdb, 0x10);
}

// Stops at the first selected box that yields a pen; *out stays untouched when 0 is returned.
int jSelGetPenInfo(HGDB gdb, PENINFO* out)
{
    if (!gdb || !out)
        return 0;
    HBOXS list = boxes(gdb, 0x41, 0x08);
    if (!list)
        return 0;
    int r = 0;
    for (int i = 0; i < jBoxsGetNum(list) && !r; ++i) {
        PENINFO pen;
        if (jObjTreeGetPenInfo(jBoxsGetBox(list, i), &pen)) {
            *out = pen;
            r = 1;
        }
    }
    jBoxsClose(list);
    return r;
}

// Needs exactly one selected object as the reference. Its main fill style picks the test: 1
// compares fill colours, 0 compares pen colours, other styles match nothing. Matches gain flag
// 0x08 and no flag is cleared, so the selection can only grow.
int jSelSameColor(HGDB gdb)
{
    HBOX ref = jSelGetFirstBox(gdb);
    FILLINFO fill;
    PENINFO pen;
    if (!ref || jObjTreeGetFillInfo(ref, &fill) < 1 || jObjTreeGetPenInfo(ref, &pen) < 1)
        return 0;
    int style = jFillinfoGetMainStyle(&fill);
    DWORD fillRgb = jCref2GetRGB(&fill.crFill), penRgb = jCref2GetRGB(&pen.crPen);
    short penStyle = pen.nLineType;
    HBOXS list = boxes(gdb, 0x40, 0);
    if (!list)
        return 0;
    int n = 0;
    for (int i = 0; i < jBoxsGetNum(list); ++i) {
        HBOX b = jBoxsGetBox(list, i);
        FILLINFO f;
        if (jObjTreeGetFillInfo(b, &f) < 1)
            continue;
        bool match = false;
        if (style == 1) {
            match = jFillinfoGetMainStyle(&f) == 1 && jCref2GetRGB(&f.crFill) == fillRgb;
        } else if (style == 0) {
            PENINFO p;
            // A line type of 0 on either side rules the match out, even when the colours agree.
            match = jObjTreeGetPenInfo(b, &p) >= 1 && penStyle != 0 && p.nLineType != 0 &&
                    jCref2GetRGB(&p.crPen) == penRgb;
        }
        if (match) {
            jObjBOXUpFlg(b, 0x08);
            ++n;
        }
    }
    jBoxsClose(list);
    return n;
}

int jSelSameFill(HGDB gdb)
{
    HBOX ref = jSelGetFirstBox(gdb);
    FILLINFO fill;
    if (!ref || jObjTreeGetFillInfo(ref, &fill) < 1)
        return 0;
    int style = jFillinfoGetMainStyle(&fill);
    if (style == 2 || style == 3)
        return 0;
    DWORD rgb = jCref2GetRGB(&fill.crFill);
    HBOXS list = boxes(gdb, 0x40, 0);
    if (!list)
        return 0;
    int n = 0;
    for (int i = 0; i < jBoxsGetNum(list); ++i) {
        HBOX b = jBoxsGetBox(list, i);
        FILLINFO f;
        if (jObjTreeGetFillInfo(b, &f) < 1)
            continue;
        // For a reference of style 0 the colours play no part: another style 0 object is enough.
        bool match = style == 0 ? jFillinfoGetMainStyle(&f) == 0 : jCref2GetRGB(&f.crFill) == rgb;
        if (match) {
            jObjBOXUpFlg(b, 0x08);
            ++n;
        }
    }
    jBoxsClose(list);
    return n;
}

// Returns the layer shared by the selected objects, -2 when they differ, -3 when nothing is
// selected and -1 without a database or list. Layers 4, 4, 7 end the loop at the third object with
// -2.
int jSelGetLayer(HGDB gdb)
{
    if (!gdb)
        return -1;
    HBOXS list = boxes(gdb, 0x41, 0x08);
    if (!list)
        return -1;
    int n = jBoxsGetNum(list);
    int layer = -3;
    for (int i = 0; i < n; ++i) {
        int l = jObjGetLayer(gdb, reinterpret_cast<DOBJ>(jBoxsGetBox(list, i)));
        if (i == 0)
            layer = l;
        else if (l != layer) {
            layer = -2;
            break;
        }
    }
    jBoxsClose(list);
    return layer;
}

int jSelSetLayer(HGDB gdb, int layer, MinMax* out)
{
    int n = 0;
    int* ids = jSelCount(gdb, &n);
    if (!ids)
        return 0;
    int r = 0;
    if (n > 0) {
        for (int i = 0; i < n; ++i)
            jObjSetLayer(gdb, ids[i], layer);
        MinMax f;
        // f needs no initial value: n and ids are known to be good here, and the call then writes
        // zeros even when no object has a usable frame.
        jSelGetUnionFrame(gdb, n, ids, &f);
        if (out)
            *out = f;
        r = 1;
    }
    jObjIDClose(ids);
    return r;
}

int jSelGetUnionFrame(HGDB gdb, int n, const int* ids, MinMax* out)
{
    if (!gdb || !ids || n <= 0)
        return 0;
    MinMax u = {0, 0, 0, 0};
    bool any = false;
    for (int i = 0; i < n; ++i) {
        MinMax f;
        if (!jObjGetFrame(gdb, ids[i], &f) || frameEmpty(f))
            continue;
        // The first frame is copied, as uniting it with the zero frame would pull the origin into
        // the result.
        if (!any)
            u = f;
        else
            jUnionMinMax(&u, &f);
        any = true;
    }
    if (out)
        *out = u;
    return any ? 1 : 0;
}

// Moves and selects the objects carrying flag 0x10. Returns 1 once the id list was opened, even if
// no object qualified.
int jSelPlace(HGDB gdb, int mode, HWND view, const float point[2])
{
    if (!gdb || ((mode & 4) && !point))
        return 0;
    float tx = 0.0f, ty = 0.0f;
    bool centre = (mode & 6) != 0;
    if (mode & 4) {
        tx = point[0];
        ty = point[1];
    } else if (mode & 2) {
        const ViewRecord* v = jViewGetView(gdb);
        RECT r = {0, 0, 0, 0};
        if (view)
            GetWindowRect(view, &r);
        // Without a usable scale only the centring is dropped; the selecting below still takes
        // place.
        if (!v || !(v->fScaleX > 0.0f) || !(v->fScaleY > 0.0f))
            centre = false;
        else {
            // Half the window in drawing units plus the origin: 800 pixels at scale 2 and origin
            // 10 give 800 / 2 / 2 + 10 = 210. Without a window the target is the origin itself.
            tx = (static_cast<float>(r.right - r.left) / v->fScaleX) / 2.0f + v->fOriginX;
            ty = (static_cast<float>(r.bottom - r.top) / v->fScaleY) / 2.0f + v->fOriginY;
        }
    }
    int count = 0;
    int* ids = jObjIDOpen(gdb, &count);
    // A list that cannot be opened places nothing, and says so.
    if (!ids)
        return 0;
    count = jObjSelectByFlag(gdb, count, ids, 1, 0x10);
    count = jObjSelectByScope(gdb, count, ids, -1, 2);
    if (centre && count > 0) {
        MinMax box = {0, 0, 0, 0};
        jObjGetFrame(gdb, ids[0], &box);
        for (int i = 1; i < count; ++i) {
            MinMax f;
            if (jObjGetFrame(gdb, ids[i], &f))
                jUnionMinMax(&box, &f);
        }
        if (!frameEmpty(box)) {
            // One shift serves all objects, so their arrangement is kept: a union from 0 to 10
            // with target 50 moves everything by 45.
            float dx = tx - (box.x0 + box.x1) / 2.0f, dy = ty - (box.y0 + box.y1) / 2.0f;
            for (int i = 0; i < count; ++i)
                jEditMove(gdb, ids[i], dx, dy);
        }
    }
    if (mode & 1) {
        // These filters run after the move, so an object they drop has been moved but does not get
        // flag 0x08.
        count = jObjSelectByFlag(gdb, count, ids, 1, 0x02);
        count = jObjSelectByFlag(gdb, count, ids, 2, 0x04);
        count = jObjSelectByLayerFlag(gdb, count, ids, 1, 0x01);
        count = jObjSelectByLayerFlag(gdb, count, ids, 2, 0x04);
        for (int i = 0; i < count; ++i)
            jObjUpFlg(gdb, ids[i], 0x08);
    }
    jObjIDClose(ids);
    return 1;
}

// Having no point to pass, this works for mode bits 1 and 2; with bit 4 jSelPlace returns 0 at
// once.
int jSelPlaceNew(HGDB gdb, int mode, HWND view)
{
    return jSelPlace(gdb, mode, view, NULL);
}
