// Penwork: selection, the changes the view makes and the editing messages of its host.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "jbase.h"
#include "pwint.h"

namespace {

PwRectF rectOf(const MinMax& m)
{
    return pwRectOf(m.x0, m.y0, m.x1, m.y1);
}

// Owns an id list as jObjIDOpen hands it out and closes it on leaving the scope, so early returns
// need no clean-up. It must not be copied, since both copies would close the same list. A null ids
// goes with n 0, which makes the loops over it run zero times.
struct IdList {
    int* ids = nullptr;
    int n = 0;
    ~IdList()
    {
        if (ids)
            jObjIDClose(ids);
    }
};

// Gives -1 both for an empty selection and for several objects, so callers that describe one
// object treat the two cases alike.
int singleSel(PwInfo* pw)
{
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    return l.n == 1 ? l.ids[0] : -1;
}

// Moves each selected object so that one edge or centre of its frame meets target.
// how: 0 left, 1 right, 2 h-centre, 3 bottom, 4 top, 5 v-centre.
int alignEach(PwInfo* pw, int how, float target)
{
    // The ids are gathered before the first move and target comes from the caller, so moving one
    // object doesn't shift the goal for the next. The result is the number selected, including
    // objects already in place or without a usable frame.
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    for (int i = 0; i < l.n; ++i) {
        PwRectF r;
        if (!pwObjRect(pw, l.ids[i], &r))
            continue;
        float dx = 0.0f, dy = 0.0f;
        // The y axis runs upward: bottom is y0, the smaller value, and top is y1. With target 10
        // and a frame from 4 to 8, left gives dx 6, right gives 2 and h-centre gives 4.
        switch (how) {
        case 0: dx = target - r.x0; break;
        case 1: dx = target - r.x1; break;
        case 2: dx = target - (r.x0 + r.x1) * 0.5f; break;
        case 3: dy = target - r.y0; break;
        case 4: dy = target - r.y1; break;
        case 5: dy = target - (r.y0 + r.y1) * 0.5f; break;
        }
        // An object already on the target is left untouched, so no empty move reaches the drawing
        // library.
        if (dx != 0.0f || dy != 0.0f)
            jEditMove(pw->gdb, l.ids[i], dx, dy);
    }
    return l.n;
}

int alignSel(PwInfo* pw, UINT msg)
{
    // Aligning needs at least two objects, as a single one already forms the whole selection
    // frame. The frame is measured once, before any object moves, and its edge or centre becomes
    // the common target.
    PwRectF s;
    if (pwSelCount(pw) < 2 || !pwSelRect(pw, &s))
        return 0;
    switch (msg) {
    case JM_VIEW_ALIGNLEFT: return alignEach(pw, 0, s.x0);
    case JM_VIEW_ALIGNRIGHT: return alignEach(pw, 1, s.x1);
    case JM_VIEW_ALIGNHCENTER: return alignEach(pw, 2, (s.x0 + s.x1) * 0.5f);
    case JM_VIEW_ALIGNBOTTOM: return alignEach(pw, 3, s.y0);
    case JM_VIEW_ALIGNTOP: return alignEach(pw, 4, s.y1);
    case JM_VIEW_ALIGNVCENTER: return alignEach(pw, 5, (s.y0 + s.y1) * 0.5f);
    }
    return 0;
}

// Places the selection as a whole against the paper.
int placeSel(PwInfo* pw, UINT msg)
{
    // One offset is worked out for the selection frame and applied to the whole selection through
    // pwMoveSel, so the objects keep their distances from one another. Without paper or a
    // measurable selection nothing moves and the result is 0.
    PwRectF s;
    const ViewPaper* p = jdxGDB_GetPaper(pw->gdb);
    if (!p || !pwSelRect(pw, &s))
        return 0;
    float dx = 0.0f, dy = 0.0f;
    float pcx = p->x + p->w * 0.5f, pcy = p->y + p->h * 0.5f;
    float scx = (s.x0 + s.x1) * 0.5f, scy = (s.y0 + s.y1) * 0.5f;
    // Paper x and y are its lower left corner, so right and top add the width or height. With
    // paper x 0, width 210 and a selection from 20 to 60, placing right gives dx 150 and h-centre
    // gives 105 - 40 = 65.
    switch (msg) {
    case JM_VIEW_PLACELEFT: dx = p->x - s.x0; break;
    case JM_VIEW_PLACERIGHT: dx = p->x + p->w - s.x1; break;
    case JM_VIEW_PLACEHCENTER: dx = pcx - scx; break;
    case JM_VIEW_PLACETOP: dy = p->y + p->h - s.y1; break;
    case JM_VIEW_PLACEBOTTOM: dy = p->y - s.y0; break;
    case JM_VIEW_PLACEVCENTER: dy = pcy - scy; break;
    case JM_VIEW_PLACECENTER: dx = pcx - scx; dy = pcy - scy; break;
    }
    return pwMoveSel(pw, dx, dy);
}

// Equal gaps between the selected objects, the outer two staying.
int distributeSel(PwInfo* pw, int vertical)
{
    // Two objects have a single gap and nothing in between to move, so at least three are needed.
    // The count is checked again after measuring, because objects without a usable frame are left
    // out.
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    if (l.n < 3)
        return 0;
    struct Item {
        int id;
        PwRectF r;
    };
    Item* items = static_cast<Item*>(jMemAlloc(sizeof(Item) * l.n));
    if (!items)
        return 0;
    // Slot n is filled first and counted only when the frame was usable; otherwise the next object
    // overwrites it. The array therefore has no holes and n may end below l.n.
    int n = 0;
    for (int i = 0; i < l.n; ++i)
        if (pwObjRect(pw, l.ids[i], &items[n].r))
            items[n++].id = l.ids[i];
    // Order runs by the lower or left edge, not by the order of selection, so the first and last
    // items are the outer ones that stay.
    std::sort(items, items + n, [vertical](const Item& a, const Item& b) {
        return vertical ? a.r.y0 < b.r.y0 : a.r.x0 < b.r.x0;
    });
    if (n >= 3) {
        float total = 0.0f;
        for (int i = 0; i < n; ++i)
            total += vertical ? items[i].r.y1 - items[i].r.y0 : items[i].r.x1 - items[i].r.x0;
        float lo = vertical ? items[0].r.y0 : items[0].r.x0;
        float hi = 0.0f;
        for (int i = 0; i < n; ++i)
            hi = std::fmax(hi, vertical ? items[i].r.y1 : items[i].r.x1);
        // Space left after the sizes is shared among n - 1 gaps. From lo 0 to hi 100 with sizes
        // 10, 20 and 10 the gap is (100 - 40) / 2 = 30, which puts the middle object at 40. When
        // the sizes add up to more than the span, the gap turns negative and the objects overlap
        // evenly.
        float gap = (hi - lo - total) / static_cast<float>(n - 1);
        float pos = lo;
        // pos is where the current object should start. It advances past the outer objects too,
        // although they are not moved, because the following positions build on their size.
        for (int i = 0; i < n; ++i) {
            float at = vertical ? items[i].r.y0 : items[i].r.x0;
            float size = vertical ? items[i].r.y1 - items[i].r.y0 : items[i].r.x1 - items[i].r.x0;
            if (i > 0 && i < n - 1) {
                float d = pos - at;
                jEditMove(pw->gdb, items[i].id, vertical ? 0.0f : d, vertical ? d : 0.0f);
            }
            pos += size + gap;
        }
    }
    jMemFree(items);
    return n >= 3;
}

// Fill colours running evenly from the first selected object to the last: by stacking order
// (kind 0), from left to right (1) or from bottom to top (2).
int blendSel(PwInfo* pw, int kind)
{
    // The two end objects supply the colours and keep them; those between are recoloured. Fewer
    // than three leaves nothing in between, so the result is 0.
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    if (l.n < 3)
        return 0;
    // order keeps the place in the selection list, because sorting the array would otherwise lose
    // the stacking order that kind 0 needs.
    struct Item {
        int id;
        int order;
        PwRectF r;
    };
    Item* items = static_cast<Item*>(jMemAlloc(sizeof(Item) * l.n));
    if (!items)
        return 0;
    int n = 0;
    for (int i = 0; i < l.n; ++i)
        if (pwObjRect(pw, l.ids[i], &items[n].r)) {
            items[n].id = l.ids[i];
            items[n].order = i;
            ++n;
        }
    // Kinds 1 and 2 compare the sum of both edges, which is twice the centre, so halving would not
    // alter the order. Objects with equal centres may come out in either order.
    std::sort(items, items + n, [kind](const Item& a, const Item& b) {
        if (kind == 1)
            return a.r.x0 + a.r.x1 < b.r.x0 + b.r.x1;
        if (kind == 2)
            return a.r.y0 + a.r.y1 < b.r.y0 + b.r.y1;
        return a.order < b.order;
    });
    FILLINFO f0, f1;
    // Both ends must have fill information before a colour is read. If one has none, no object is
    // changed and the result is 0.
    int ok = n >= 3 && jObjGetFillInfo(pw->gdb, items[0].id, &f0) && jObjGetFillInfo(pw->gdb, items[n - 1].id, &f1);
    if (ok) {
        DWORD c0 = jCref2GetRGB(&f0.crFill), c1 = jCref2GetRGB(&f1.crFill);
        for (int i = 1; i < n - 1; ++i) {
            // t is the place between the ends, in steps of 1 / (n - 1). With five objects the
            // second has t 0.25, so a channel running from 0 to 200 becomes 50 there.
            float t = static_cast<float>(i) / static_cast<float>(n - 1);
            // Works on one 8-bit channel at a time, so that no channel carries into its neighbour.
            // Adding 0.5 rounds to the nearest value, and since t lies between 0 and 1 the result
            // stays within 0 to 255 before it is shifted back.
            auto mix = [t](DWORD a, DWORD b, int shift) {
                float va = static_cast<float>((a >> shift) & 0xFF), vb = static_cast<float>((b >> shift) & 0xFF);
                return static_cast<DWORD>(va + (vb - va) * t + 0.5f) << shift;
            };
            Cref2 c;
            jCref2Init(&c);
            jCref2SetRGB(&c, mix(c0, c1, 0) | mix(c0, c1, 8) | mix(c0, c1, 16));
            // The NULL pen colour limits the change to the fill, as in opColour.
            jEditSetColorCref2(pw->gdb, items[i].id, &c, NULL);
        }
    }
    jMemFree(items);
    return ok;
}

int mirrorSel(PwInfo* pw, int vertical)
{
    // All objects flip about the centre of the common frame, so the selection mirrors as one
    // picture in its place. The frame is taken before the loop, because flipping objects one by
    // one could change it.
    PwRectF s;
    if (!pwSelRect(pw, &s))
        return 0;
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    for (int i = 0; i < l.n; ++i)
        jEditFlip(pw->gdb, l.ids[i], (s.x0 + s.x1) * 0.5f, (s.y0 + s.y1) * 0.5f, vertical);
    return 1;
}

// Scales the selection into the paper's inner area and centres it there; stretch fills it.
int fitToPage(PwInfo* pw, int stretch)
{
    PwRectF s;
    const ViewPaper* p = jdxGDB_GetPaper(pw->gdb);
    if (!p || !pwSelRect(pw, &s))
        return 0;
    // Each axis falls back to the full paper when its inner size is not positive. Origin and size
    // are chosen by the same test, so an inner origin is never paired with an outer size.
    float ix = p->iw > 0.0f ? p->ix : p->x, iy = p->ih > 0.0f ? p->iy : p->y;
    float iw = p->iw > 0.0f ? p->iw : p->w, ih = p->ih > 0.0f ? p->ih : p->h;
    float sw = s.x1 - s.x0, sh = s.y1 - s.y0;
    // Written as negated comparisons so that NaN is refused as well as zero and negative sizes.
    // This guards the divisions below; a perfectly flat selection, such as one with height 0, is
    // therefore not fitted.
    if (!(sw > 0.0f) || !(sh > 0.0f) || !(iw > 0.0f) || !(ih > 0.0f))
        return 0;
    // A 100 by 50 selection in a 200 by 200 area gives factors 2 and 4. Without stretch the
    // smaller applies to both, making it 200 by 100; with stretch it becomes 200 by 200.
    float fx = iw / sw, fy = ih / sh;
    if (!stretch)
        fx = fy = std::fmin(fx, fy);
    pwResizeSel(pw, s.x0, s.y0, fx, fy);
    // The frame is measured again rather than calculated, since resizing also follows the options
    // in pw->resize and the frame need not grow by exactly the factors. Centring on the real frame
    // makes up for the difference.
    PwRectF n;
    if (!pwSelRect(pw, &n))
        return 0;
    return pwMoveSel(pw, ix + iw * 0.5f - (n.x0 + n.x1) * 0.5f, iy + ih * 0.5f - (n.y0 + n.y1) * 0.5f);
}

int orderSel(PwInfo* pw, UINT msg)
{
    // The id list is taken to run from back to front. The result tells whether anything was
    // selected, not whether the stacking really changed.
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    // These codes go straight to jEditOrder, and every message other than the three named falls to
    // 4, to the back.
    int how = msg == JM_VIEW_TOTOP ? 1 : msg == JM_VIEW_FORWARD ? 2 : msg == JM_VIEW_BACKWARD ? 3 : 4;
    // Keep the selection's own order: to the front in back-to-front order, to the back the reverse.
    if (how == 1 || how == 3) {
        for (int i = 0; i < l.n; ++i)
            jEditOrder(pw->gdb, l.ids[how == 1 ? i : i], how);
    } else {
        for (int i = l.n - 1; i >= 0; --i)
            jEditOrder(pw->gdb, l.ids[i], how);
    }
    return l.n > 0;
}

// Runs fn over a list gathered beforehand, so fn may delete, lock or deselect its object without
// upsetting the loop. What fn returns is dropped: the result is the number of objects selected,
// even if fn declined some of them.
int forSel(PwInfo* pw, int (*fn)(PwInfo*, int, WPARAM, LPARAM), WPARAM wp, LPARAM lp)
{
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    for (int i = 0; i < l.n; ++i)
        fn(pw, l.ids[i], wp, lp);
    return l.n;
}

int opDelete(PwInfo* pw, int id, WPARAM, LPARAM)
{
    return jEditDelete(pw->gdb, id);
}

// Deselects first, so that later commands on the selection no longer reach the object. This
// matches pwSelectAll and pwSelectBand, which leave locked objects out.
int opLock(PwInfo* pw, int id, WPARAM, LPARAM)
{
    jObjDownFlg(pw->gdb, id, DFLG_SELECTED);
    return jObjUpFlg(pw->gdb, id, DFLG_LOCKED);
}

// The selected flag goes along with the visible one; otherwise the object would return already
// selected once JM_VIEW_SHOWALL makes it visible.
int opHide(PwInfo* pw, int id, WPARAM, LPARAM)
{
    jObjDownFlg(pw->gdb, id, DFLG_SELECTED);
    return jObjDownFlg(pw->gdb, id, DFLG_VISIBLE);
}

int opUngroup(PwInfo* pw, int id, WPARAM, LPARAM)
{
    if (jObjGetType(pw->gdb, id) != DOBJ_GROUP)
        return 0;
    return jEditBreakGroup(pw->gdb, id);
}

// jEditSetPaint takes both switches at once, so the present state of the pen and fill is read
// first and one of the two is replaced. which 0 changes the pen, anything else the fill. A missing
// pen or fill counts as off, and its structure is then not read.
int opPaint(PwInfo* pw, int id, WPARAM which, LPARAM on)
{
    PENINFO pen;
    FILLINFO fill;
    int hasPen = jObjGetPenInfo(pw->gdb, id, &pen);
    int hasFill = jObjGetFillInfo(pw->gdb, id, &fill);
    int penOn = hasPen && pen.nLineType != 0;
    int fillOn = hasFill && (fill.dwKind & 0x0F) != 0;
    if (which == 0)
        penOn = on ? 1 : 0;
    else
        fillOn = on ? 1 : 0;
    return jEditSetPaint(pw->gdb, id, penOn, fillOn);
}

// cref carries a pointer to a Cref2, not a colour value, so it must stay valid for the whole
// forSel run. The side that is not meant gets NULL.
int opColour(PwInfo* pw, int id, WPARAM pen, LPARAM cref)
{
    const Cref2* c = reinterpret_cast<const Cref2*>(cref);
    return jEditSetColorCref2(pw->gdb, id, pen ? NULL : c, pen ? c : NULL);
}

int opTextInfo(PwInfo* pw, int id, WPARAM, LPARAM lp)
{
    int type = jObjGetType(pw->gdb, id);
    const TextInfo* ti = reinterpret_cast<const TextInfo*>(lp);
    if (type == DOBJ_TEXT || type == DOBJ_TEXTFRAME) {
        TextRec* rec = static_cast<TextRec*>(jObjGetPos(pw->gdb, id));
        if (!rec)
            return 0;
        // The attributes change; the text and its place stay.
        char* text = rec->ti.pszText;
        // Buffer pointer, capacity and position are saved before the block copy and put back after
        // it. Without this the record would point at the caller's text buffer and lose its own.
        int max = rec->ti.nTextMax;
        float x = rec->ti.x, y = rec->ti.y;
        std::memcpy(&rec->ti, ti, sizeof(TextInfo));
        rec->ti.pszText = text;
        rec->ti.nTextMax = max;
        rec->ti.x = x;
        rec->ti.y = y;
        // The record was changed in place, so the object has to be laid out again for the new
        // attributes.
        jTextRelocate(pw->gdb, id);
        return 1;
    }
    if (type == DOBJ_DTXT) {
        Dtxt* d = static_cast<Dtxt*>(jObjGetPos(pw->gdb, id));
        if (!d)
            return 0;
        // This type takes its attributes through jDtxtSetTextInfo, so the mix of new attributes
        // and the object's own text and place is built in a local copy. The rebuild afterwards
        // brings the object into line with them.
        TextInfo copy;
        std::memcpy(&copy, ti, sizeof copy);
        copy.pszText = d->ti.pszText;
        copy.nTextMax = d->ti.nTextMax;
        copy.x = d->ti.x;
        copy.y = d->ti.y;
        jDtxtSetTextInfo(d, &copy);
        jDtxtObjReBuild(jObjGetBox(pw->gdb, id));
        return 1;
    }
    return 0;
}

// The offset counts steps, not lengths. With grid snapping on and a usable grid a step is the grid
// spacing, so dx -2 at spacing 5 moves by -10; otherwise a step is one drawing unit.
int opNudge(PwInfo* pw, const NudgeOffset* off)
{
    if (!off)
        return 0;
    float step = 1.0f;
    float sx = step, sy = step;
    if (pw->bSnapGrid) {
        const GridInfo* g = jGDBGetGrid(pw->gdb);
        // Both spacings must be positive before either is used; a grid with one bad spacing leaves
        // the step at 1 on both axes.
        if (g && g->fSpaceX > 0.0f && g->fSpaceY > 0.0f) {
            sx = g->fSpaceX;
            sy = g->fSpaceY;
        }
    }
    return pwMoveSel(pw, static_cast<float>(off->dx) * sx, static_cast<float>(off->dy) * sy);
}

// A text becomes a shape of its letters' outlines, painted as the text was.
int opTextToOutline(PwInfo* pw, int id, WPARAM, LPARAM)
{
    int type = jObjGetType(pw->gdb, id);
    if (type != DOBJ_TEXT && type != DOBJ_TEXTFRAME)
        return 0;
    const TextRec* rec = static_cast<const TextRec*>(jObjGetPos(pw->gdb, id));
    DrawVect* v = jdxVectOpen(1024);
    // Either of the two may have failed, so the vector is closed here if it was opened.
    if (!rec || !v) {
        if (v)
            jdxVectClose(v);
        return 0;
    }
    int made = -1;
    // An outline without points, such as that of a text showing nothing, makes no shape; made
    // stays -1 and the text is kept.
    if (jVectCopyObject(pw->gdb, id, v) && v->nCount > 0) {
        PENINFO pen = rec->ti.paint.pen;
        FILLINFO fill = rec->ti.paint.fill;
        fill.wRule = 1;
        jdxVectSetAttri(v, &pen, &fill);
        made = jVectCreate(pw->gdb, v);
    }
    jdxVectClose(v);
    if (made < 0)
        return 0;
    // The text goes only after its replacement exists, so a failure further up leaves the drawing
    // as it was. The new shape then takes over the selection.
    jEditDelete(pw->gdb, id);
    jObjDownFlg(pw->gdb, made, DFLG_NEW);
    jObjUpFlg(pw->gdb, made, DFLG_SELECTED);
    return 1;
}

// A shape's pen becomes a filled shape of its own; the shape keeps its fill.
int opPenToOutline(PwInfo* pw, int id, WPARAM, LPARAM)
{
    PENINFO pen;
    FILLINFO fill;
    // Refuses anything without a visible pen: no line type, or a width that is zero, negative or
    // NaN, would leave nothing to widen.
    if (jObjGetType(pw->gdb, id) != DOBJ_SHAPE || !jObjGetPenInfo(pw->gdb, id, &pen) || pen.nLineType == 0 ||
        !(pen.fWidth > 0.0f))
        return 0;
    int hasFill = jObjGetFillInfo(pw->gdb, id, &fill) && (fill.dwKind & 0x0F) != 0;
    DrawVect* v = jdxVectOpen(1024);
    if (!v)
        return 0;
    int made = -1;
    // The path is widened with the pen's own cap, join and mitre limit, so the filled outline
    // covers what the pen drew.
    if (jVectCopyObject(pw->gdb, id, v) && jdxVectWidenPath(v, pen.fWidth, pen.nCap, pen.nJoin, pen.fMiterLimit)) {
        PENINFO none;
        FILLINFO solid;
        jPENINFOInit(&none);
        none.nLineType = 0;
        jFILLINFOInit(&solid);
        solid.dwKind = DFILL_SOLID;
        solid.wRule = 1;
        // The pen's colour becomes the fill colour, and the new shape has no pen itself, which
        // would make the line thicker than before.
        solid.crFill = pen.crPen;
        jdxVectSetAttri(v, &none, &solid);
        made = jVectCreate(pw->gdb, v);
    }
    jdxVectClose(v);
    if (made < 0)
        return 0;
    jObjDownFlg(pw->gdb, made, DFLG_NEW);
    // A shape with a fill stays with its pen switched off. One that was only a line would have
    // nothing left to show, so it is deleted.
    if (hasFill)
        jEditSetPaint(pw->gdb, id, 0, 1);
    else
        jEditDelete(pw->gdb, id);
    return 1;
}

// Frame of a text laid out like rec but holding only text; 0 when it shows nothing.
int measureText(PwInfo* pw, const TextRec* rec, const char* text, MinMax* out)
{
    // The frame is read from a real object, so a temporary text is created in the drawing,
    // measured and deleted at once. The result is that of jObjGetFrame, and 0 also when the text
    // could not be created.
    TextRec* t = jTextOpen(static_cast<int>(std::strlen(text)) + 16);
    if (!t)
        return 0;
    char* own = t->ti.pszText;
    int max = t->ti.nTextMax;
    // Copying the layout overwrites the pointer and capacity of t's own buffer, so both are put
    // back before the new text is set.
    std::memcpy(&t->ti, &rec->ti, sizeof(TextInfo));
    t->ti.pszText = own;
    t->ti.nTextMax = max;
    jTextSetText(t, text);
    int id = jTextCreate(pw->gdb, t);
    jTextClose(t);
    if (id < 0)
        return 0;
    int ok = jObjGetFrame(pw->gdb, id, out);
    jEditDelete(pw->gdb, id);
    return ok;
}

// A horizontal text breaks into one text object per character, each where it stood; blanks go.
int opBreakText(PwInfo* pw, int id, WPARAM, LPARAM)
{
    if (jObjGetType(pw->gdb, id) != DOBJ_TEXT)
        return 0;
    const TextRec* rec = static_cast<const TextRec*>(jObjGetPos(pw->gdb, id));
    // Only text with an identity matrix, no wrapping and horizontal lines is broken up, because
    // the positions below are worked out along a straight, unturned line.
    if (!rec || !rec->ti.pszText || rec->ti.bVertical || rec->ti.bAutoWrap ||
        !(rec->fMtx[0] == 1.0f && rec->fMtx[1] == 0.0f && rec->fMtx[2] == 0.0f && rec->fMtx[3] == 1.0f))
        return 0;
    // A private copy of the text and its layout. The loop reads from it while measuring and
    // creating add objects to the drawing, and needs just the id of the original.
    TextRec* base = jTextOpen(static_cast<int>(std::strlen(rec->ti.pszText)) + 16);
    if (!base)
        return 0;
    char* own = base->ti.pszText;
    int max = base->ti.nTextMax;
    std::memcpy(base, rec, sizeof(TextRec));
    base->ti.pszText = own;
    base->ti.nTextMax = max;
    jTextSetText(base, rec->ti.pszText);
    // Replaces bits 4 to 7 and keeps the rest, so 0x31 becomes 0x21. The width differences below
    // hold only when every measured text starts at the same x.
    base->ti.wLayout = static_cast<WORD>((base->ti.wLayout & ~0xF0) | 0x20);  // measured from the front
    const char* text = base->ti.pszText;
    // The line pitch is a percentage on top of the character height: height 10 and pitch 50 give a
    // step of 15, so the third line lies 30 below the first.
    float lineStep = base->ti.fCharH * (1.0f + base->ti.fLinePitch / 100.0f);
    int made = 0, line = 0;
    char prefix[kPwTextMax];
    const char* ls = text;
    while (*ls) {
        const char* le = std::strstr(ls, "\r\n");
        int len = le ? static_cast<int>(le - ls) : static_cast<int>(std::strlen(ls));
        // Leaves room in prefix for the terminator, as i + n never exceeds len.
        if (len >= kPwTextMax)
            len = kPwTextMax - 1;
        for (int i = 0; i < len;) {
            // A lead byte takes the following byte with it, so a two-byte character is never cut
            // in half. A lead byte at the very end of the line counts as a single byte.
            int n = jStrIsLead(static_cast<BYTE>(ls[i])) && i + 1 < len ? 2 : 1;
            // A space or the byte pair 81 40 gets no object, but it stays in the prefix of the
            // characters after it, so their positions still allow for its width.
            int blank = (n == 1 && ls[i] == ' ') ||
                        (n == 2 && static_cast<BYTE>(ls[i]) == 0x81 && static_cast<BYTE>(ls[i + 1]) == 0x40);
            if (!blank) {
                // Where this character starts: the end of the text up to it less its own width.
                std::memcpy(prefix, ls, static_cast<size_t>(i + n));
                prefix[i + n] = 0;
                char one[3] = {ls[i], n == 2 ? ls[i + 1] : '\0', '\0'};
                MinMax upTo, self;
                if (measureText(pw, base, prefix, &upTo) && measureText(pw, base, one, &self)) {
                    TextRec* c = jTextOpen(8);
                    if (c) {
                        char* cown = c->ti.pszText;
                        int cmax = c->ti.nTextMax;
                        std::memcpy(c, base, sizeof(TextRec));
                        c->ti.pszText = cown;
                        c->ti.nTextMax = cmax;
                        // Both texts start at base x, so the difference of their right edges is
                        // how far the character stands from the start. With x 10, "AB" ending at
                        // 30 and "B" alone ending at 18, B is placed at 10 + 12 = 22.
                        c->ti.x = base->ti.x + (upTo.x1 - self.x1);
                        c->ti.y = base->ti.y - lineStep * static_cast<float>(line);
                        jTextSetText(c, one);
                        int cid = jTextCreate(pw->gdb, c);
                        jTextClose(c);
                        if (cid >= 0) {
                            jObjDownFlg(pw->gdb, cid, DFLG_NEW);
                            jObjUpFlg(pw->gdb, cid, DFLG_SELECTED);
                            // The character joins the layer of the original text, which must
                            // therefore still exist at this point.
                            jObjSetLayer(pw->gdb, cid, jObjGetLayer(pw->gdb, id));
                            ++made;
                        }
                    }
                }
            }
            i += n;
        }
        // Empty lines count too, so the lines after them keep their height.
        ++line;
        if (!le)
            break;
        ls = le + 2;
    }
    jTextClose(base);
    // If not one character could be made, as with a text of blanks, the original stays.
    if (made > 0)
        jEditDelete(pw->gdb, id);
    return made > 0;
}

// Object clipboard and file writing come from the drawing library's file part, looked up when
// first needed so that the view runs (answering 0) with a library that has none.
template <class F>
F drawProc(const char* name)
{
    // GetModuleHandle finds the library only if the process has already loaded it and adds no
    // reference, so nothing has to be freed. The result is NULL when either the library or the
    // function is absent, and callers must test it.
    HMODULE draw = GetModuleHandleA("Draw.dll");
    return draw ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(draw, name))) : NULL;
}

// The selection into the object clipboard: the number of objects copied, 0 for none.
int copySel(PwInfo* pw)
{
    typedef int(__cdecl * ClipCopy)(HGDB);
    ClipCopy copy = drawProc<ClipCopy>("jObjClipCopy");
    if (!copy || pwSelCount(pw) == 0)
        return 0;
    return copy(pw->gdb);
}

int saveFile(PwInfo* pw, const ViewSaveInfo* si)
{
    typedef int(__cdecl * FileSave)(HGDB, DWORD, int, const char*, DOBJ);
    FileSave save = drawProc<FileSave>("jFileSave");
    // The path must be non-empty and end within its array; memchr checks the terminator before the
    // path is used as a string. A kind of 0 is replaced by 0x10.
    if (!save || !si || !si->szPath[0] || std::memchr(si->szPath, 0, sizeof si->szPath) == NULL)
        return 0;
    return save(pw->gdb, si->dwKindLo ? si->dwKindLo : 0x10, 0, si->szPath, -1) == 1 ? 1 : 0;
}

// White of the selected images made transparent (on 1) or opaque again (0), through the drawing
// library's image editing when it has it.
int whiteTransparent(PwInfo* pw, int on)
{
    typedef int(__cdecl * WhiteFn)(HGDB, DOBJ, int, int);
    WhiteFn white = drawProc<WhiteFn>("jEditWhiteTransparent");
    if (!white)
        return 0;
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    // Collects whether at least one image was changed, not how many. Selected objects of other
    // types are passed over.
    int done = 0;
    for (int i = 0; i < l.n; ++i)
        if (jObjGetType(pw->gdb, l.ids[i]) == DOBJ_IMAGE)
            done |= white(pw->gdb, l.ids[i], on, 250) ? 1 : 0;  // near-white counts as white
    return done;
}

// Three answers: -1 when nothing is selected, 0 for several objects, a null out or an object with
// neither pen nor fill, and 1 when out holds something. out is cleared first, so a missing half
// reads as zeros.
LRESULT selPaint(PwInfo* pw, PAINTINFO* out)
{
    int n = pwSelCount(pw);
    if (n == 0)
        return -1;
    int id = singleSel(pw);
    if (id < 0 || !out)
        return 0;
    std::memset(out, 0, sizeof *out);
    int pen = jObjGetPenInfo(pw->gdb, id, &out->pen);
    int fill = jObjGetFillInfo(pw->gdb, id, &out->fill);
    return pen || fill ? 1 : 0;
}

LRESULT selTextInfo(PwInfo* pw, TextInfo* out)
{
    int id = singleSel(pw);
    if (id < 0 || !out)
        return 0;
    int type = jObjGetType(pw->gdb, id);
    const TextInfo* src = NULL;
    if (type == DOBJ_TEXT || type == DOBJ_TEXTFRAME) {
        const TextRec* rec = static_cast<const TextRec*>(jObjGetPos(pw->gdb, id));
        src = rec ? &rec->ti : NULL;
    } else if (type == DOBJ_DTXT) {
        const Dtxt* d = static_cast<const Dtxt*>(jObjGetPos(pw->gdb, id));
        src = d ? &d->ti : NULL;
    }
    if (!src)
        return 0;
    // The caller's own text buffer stays its own.
    char* text = out->pszText;
    int max = out->nTextMax;
    std::memcpy(out, src, sizeof *out);
    out->pszText = text;
    out->nTextMax = max;
    // The text is copied only if the caller supplied a buffer with room. strncpy writes no
    // terminator when the text fills it, so the last byte is set by hand; a longer text is cut.
    if (text && max > 0 && src->pszText) {
        std::strncpy(text, src->pszText, static_cast<size_t>(max - 1));
        text[max - 1] = 0;
    }
    return 1;
}

}  // namespace

// ---- selection --------------------------------------------------------------------------------

int pwTopIds(PwInfo* pw, int** ids)
{
    *ids = NULL;
    // The caller owns *ids and closes it with jObjIDClose, which IdList does. The filters narrow
    // the list in place and return the new count, so *ids may be non-null although the count is 0.
    int n = 0;
    int* all = jObjIDOpen(pw->gdb, &n);
    if (!all)
        return 0;
    n = jObjSelectByScope(pw->gdb, n, all, -1, 2);
    n = jObjSelectByFlag(pw->gdb, n, all, 1, DFLG_VISIBLE);
    n = jObjSelectByLayerFlag(pw->gdb, n, all, 1, DLAYER_SHOWN);
    *ids = all;
    return n;
}

// Builds on pwTopIds, so an object that is flagged selected but hidden, or on a layer not shown,
// does not count as selected here or in the commands using this list.
int pwSelIds(PwInfo* pw, int** ids)
{
    int n = pwTopIds(pw, ids);
    if (*ids)
        n = jObjSelectByFlag(pw->gdb, n, *ids, 1, DFLG_SELECTED);
    return n;
}

int pwSelCount(PwInfo* pw)
{
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    return l.n;
}

// Frames with an infinite or NaN edge are refused, so that one broken object cannot spoil the sums
// and minima of the callers. r may already have been written when the result is 0.
int pwObjRect(PwInfo* pw, int id, PwRectF* r)
{
    MinMax m;
    if (!jObjGetFrame(pw->gdb, id, &m))
        return 0;
    *r = rectOf(m);
    return std::isfinite(r->x0) && std::isfinite(r->y0) && std::isfinite(r->x1) && std::isfinite(r->y1);
}

// Joins the frames of the selected objects. The first usable one starts the union, so no
// artificial starting value enters it; if there is none, out is left untouched and the result is
// 0.
int pwSelRect(PwInfo* pw, PwRectF* out)
{
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    int has = 0;
    for (int i = 0; i < l.n; ++i) {
        PwRectF r;
        if (!pwObjRect(pw, l.ids[i], &r))
            continue;
        if (!has) {
            *out = r;
            has = 1;
        } else {
            out->x0 = std::fmin(out->x0, r.x0);
            out->y0 = std::fmin(out->y0, r.y0);
            out->x1 = std::fmax(out->x1, r.x1);
            out->y1 = std::fmax(out->y1, r.y1);
        }
    }
    return has;
}

// The frontmost unlocked object under the point: inside its fill or within tol mm of its lines.
int pwHitTest(PwInfo* pw, float mx, float my, float tol)
{
    return jObjHitTest(pw->gdb, mx, my, tol, 1);
}

// The id -1 addresses all objects, so flags are also cleared on objects that pwSelIds would not
// list.
void pwSelectNone(PwInfo* pw)
{
    jObjDownFlg(pw->gdb, -1, DFLG_SELECTED);
}

void pwSelectAll(PwInfo* pw)
{
    IdList l;
    l.n = pwTopIds(pw, &l.ids);
    if (l.ids) {
        // Mode 2 drops the objects carrying the flag, where mode 1 in pwTopIds keeps them. Locked
        // objects and those on locked layers are thus left out.
        l.n = jObjSelectByFlag(pw->gdb, l.n, l.ids, 2, DFLG_LOCKED);
        l.n = jObjSelectByLayerFlag(pw->gdb, l.n, l.ids, 2, DLAYER_LOCKED);
    }
    for (int i = 0; i < l.n; ++i)
        jObjUpFlg(pw->gdb, l.ids[i], DFLG_SELECTED);
}

// With add the earlier selection stays; otherwise it is cleared even when the band catches
// nothing. The result counts the objects the band caught, not the whole selection.
int pwSelectBand(PwInfo* pw, const PwRectF* band, int add)
{
    if (!add)
        pwSelectNone(pw);
    IdList l;
    l.n = pwTopIds(pw, &l.ids);
    if (l.ids) {
        l.n = jObjSelectByFlag(pw->gdb, l.n, l.ids, 2, DFLG_LOCKED);
        l.n = jObjSelectByLayerFlag(pw->gdb, l.n, l.ids, 2, DLAYER_LOCKED);
    }
    int count = 0;
    for (int i = 0; i < l.n; ++i) {
        PwRectF r;
        if (!pwObjRect(pw, l.ids[i], &r))
            continue;
        // nSelectArea decides whether touching the band is enough or the frame must lie inside it.
        if (pw->nSelectArea ? pwRectTouch(band, &r) : pwRectInside(band, &r)) {
            jObjUpFlg(pw->gdb, l.ids[i], DFLG_SELECTED);
            ++count;
        }
    }
    return count;
}

// id must be a real object: -1 would address all objects in the flag calls. Toggle flips this one
// and leaves the others alone; without it the object becomes the sole selection.
void pwSelectOne(PwInfo* pw, int id, int toggle)
{
    if (toggle) {
        if (jObjGetFlg(pw->gdb, id) & DFLG_SELECTED)
            jObjDownFlg(pw->gdb, id, DFLG_SELECTED);
        else
            jObjUpFlg(pw->gdb, id, DFLG_SELECTED);
        return;
    }
    pwSelectNone(pw);
    jObjUpFlg(pw->gdb, id, DFLG_SELECTED);
}

// ---- changes ----------------------------------------------------------------------------------

void pwChanged(PwInfo* pw)
{
    // State is updated before the host is notified, so a host that asks the view in return finds
    // it current.
    pw->bModified = 1;
    pw->bStepOpen = 0;
    pwInvalidate(pw);
    pwNotify(pw, JM_DOC_NOTIFYCHANGE, 0, 0);
}

// Selecting is no change of the drawing: the modified mark stays as it is and just the overlay is
// redrawn.
void pwSelChanged(PwInfo* pw)
{
    pwInvalidateOverlay(pw);
    pwNotify(pw, JM_DOC_NOTIFYCHANGE, 0, 0);
}

void pwBeginStep(PwInfo* pw, const char* label)
{
    jUndoBegin(pw->gdb, label ? label : "");
}

int pwMoveSel(PwInfo* pw, float dx, float dy)
{
    // A NaN or infinite offset would ruin the coordinates for good, so it is refused before any
    // object is touched.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return 0;
    if (pw->pDragIds) {
        // A drag moves the objects it picked up, without looking them up again on every move.
        if (dx != 0.0f || dy != 0.0f)
            for (int i = 0; i < pw->nDragIds; ++i)
                jEditMove(pw->gdb, pw->pDragIds[i], dx, dy);
        return pw->nDragIds > 0;
    }
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    // No movement still answers 1 when something is selected, so the result says that there was
    // something to move, not that it moved.
    if (dx == 0.0f && dy == 0.0f)
        return l.n > 0;
    for (int i = 0; i < l.n; ++i)
        jEditMove(pw->gdb, l.ids[i], dx, dy);
    return l.n > 0;
}

// Scales about the fixed point ax, ay: with ax 10 and sx 2, a point at x 15 goes to 20. Factors
// must be finite and above zero, so this cannot mirror or flatten the selection.
int pwResizeSel(PwInfo* pw, float ax, float ay, float sx, float sy)
{
    if (!std::isfinite(sx) || !std::isfinite(sy) || !(sx > 0.0f) || !(sy > 0.0f))
        return 0;
    IdList l;
    l.n = pwSelIds(pw, &l.ids);
    for (int i = 0; i < l.n; ++i)
        jEditResize(pw->gdb, l.ids[i], ax, ay, sx, sy, &pw->resize);
    return l.n > 0;
}

// Central switch for the host's editing messages. A case either returns its answer directly or
// sets changed and breaks, which leads to one pwChanged for the whole command. r is the answer and
// stays 1 unless a case sets it, so many commands answer 1 even if nothing changed. handled
// becomes 0 just for messages not known here.
LRESULT pwEditMessage(PwInfo* pw, UINT msg, WPARAM wp, LPARAM lp, int* handled)
{
    *handled = 1;
    int changed = 0;
    LRESULT r = 1;
    switch (msg) {
    case JM_VIEW_CLEARFLAGS:
        jObjDownFlg(pw->gdb, -1, static_cast<int>(wp));
        if (wp & DFLG_SELECTED)
            pwSelChanged(pw);  // only a selection change concerns the host's status
        pwInvalidate(pw);
        return 1;
    case JM_VIEW_GETSELTYPE: {
        int id = singleSel(pw);
        return id < 0 ? 0 : static_cast<WORD>(jObjGetType(pw->gdb, id));
    }
    case JM_VIEW_ISMASKSEL: {
        int id = singleSel(pw);
        return id >= 0 && jObjGetType(pw->gdb, id) == DOBJ_GROUP && jObjIsMaskPict(pw->gdb, id);
    }
    // With several objects on different layers the first in the list decides; -1 means nothing is
    // selected.
    case JM_VIEW_GETSELLAYER: {
        IdList l;
        l.n = pwSelIds(pw, &l.ids);
        return l.n > 0 ? jObjGetLayer(pw->gdb, l.ids[0]) : -1;
    }
    case JM_VIEW_GETSELTEXTINFO:
        return selTextInfo(pw, reinterpret_cast<TextInfo*>(lp));
    case JM_VIEW_GETSELPAINT:
        return selPaint(pw, reinterpret_cast<PAINTINFO*>(lp));
    // Answers with a pointer to crSel inside pw, so the value lasts only until the next such
    // message. Without a single filled object the fill colour for new objects is given.
    case JM_VIEW_GETSELCOLOR: {
        int id = singleSel(pw);
        FILLINFO fill;
        DrawParam* dp = jGDBGetDrawParam(pw->gdb);
        if (id >= 0 && jObjGetFillInfo(pw->gdb, id, &fill))
            pw->crSel = fill.crFill;
        else if (dp)
            pw->crSel = dp->crFill;
        return reinterpret_cast<LRESULT>(&pw->crSel);
    }
    case JM_VIEW_SELECTALL:
        pwEndInput(pw);
        pwSelectAll(pw);
        pwSelChanged(pw);
        return 1;
    case JM_VIEW_SELECTNONE:
        pwEndInput(pw);
        pwSelectNone(pw);
        pwSelChanged(pw);
        return 1;
    case JM_VIEW_DELETE:
        changed = forSel(pw, opDelete, 0, 0);
        break;
    // Takes the top-level objects without the visibility and layer filters of pwTopIds, so hidden
    // and locked ones are deleted too.
    case JM_VIEW_DELETEALL: {
        IdList l;
        int n = 0;
        l.ids = jObjIDOpen(pw->gdb, &n);
        if (l.ids)
            n = jObjSelectByScope(pw->gdb, n, l.ids, -1, 2);
        for (int i = 0; i < n; ++i)
            jEditDelete(pw->gdb, l.ids[i]);
        changed = n > 0;
        break;
    }
    case JM_VIEW_GROUP: {
        IdList l;
        l.n = pwSelIds(pw, &l.ids);
        if (l.n >= 2) {
            int g = jEditBuiltGroup(pw->gdb, l.n, l.ids);
            if (g >= 0) {
                // The members give up the selection before the group gets it, leaving the group as
                // the sole selection.
                pwSelectNone(pw);
                jObjDownFlg(pw->gdb, g, DFLG_NEW);
                jObjUpFlg(pw->gdb, g, DFLG_SELECTED);
                changed = 1;
            }
        }
        break;
    }
    case JM_VIEW_UNGROUP:
        changed = forSel(pw, opUngroup, 0, 0);
        break;
    case JM_VIEW_LOCK:
        changed = forSel(pw, opLock, 0, 0);
        break;
    case JM_VIEW_UNLOCK:
        // Locked objects are normally not selected, so unlocking goes to all objects through id -1
        // rather than to the selection.
        jObjDownFlg(pw->gdb, -1, DFLG_LOCKED);
        changed = 1;
        break;
    case JM_VIEW_HIDE:
        changed = forSel(pw, opHide, 0, 0);
        break;
    case JM_VIEW_SHOWALL:
        jObjUpFlg(pw->gdb, -1, DFLG_VISIBLE);
        changed = 1;
        break;
    case JM_VIEW_TOTOP:
    case JM_VIEW_FORWARD:
    case JM_VIEW_BACKWARD:
    case JM_VIEW_TOBOTTOM:
        changed = orderSel(pw, msg);
        break;
    case JM_VIEW_ALIGNLEFT:
    case JM_VIEW_ALIGNRIGHT:
    case JM_VIEW_ALIGNHCENTER:
    case JM_VIEW_ALIGNTOP:
    case JM_VIEW_ALIGNBOTTOM:
    case JM_VIEW_ALIGNVCENTER:
        changed = alignSel(pw, msg);
        break;
    case JM_VIEW_PLACELEFT:
    case JM_VIEW_PLACERIGHT:
    case JM_VIEW_PLACEHCENTER:
    case JM_VIEW_PLACETOP:
    case JM_VIEW_PLACEBOTTOM:
    case JM_VIEW_PLACEVCENTER:
    case JM_VIEW_PLACECENTER:
        changed = placeSel(pw, msg);
        break;
    case JM_VIEW_DISTRIBUTEH:
    case JM_VIEW_DISTRIBUTEV:
        changed = distributeSel(pw, msg == JM_VIEW_DISTRIBUTEV);
        break;
    case JM_VIEW_MIRRORH:
    case JM_VIEW_MIRRORV:
        changed = mirrorSel(pw, msg == JM_VIEW_MIRRORV);
        break;
    case JM_VIEW_COLORBLEND1:
    case JM_VIEW_COLORBLEND2:
    case JM_VIEW_COLORBLEND3:
        // The kind is the distance from the first message, so the three message numbers must stay
        // consecutive and in this order.
        changed = blendSel(pw, static_cast<int>(msg - JM_VIEW_COLORBLEND1));
        break;
    case JM_VIEW_FITTOPAGE:
    case JM_VIEW_FITTOPAGE2:
        changed = fitToPage(pw, msg == JM_VIEW_FITTOPAGE);
        break;
    case JM_VIEW_APPLYPENUSE:
        changed = forSel(pw, opPaint, 0, static_cast<LPARAM>(wp));
        break;
    case JM_VIEW_APPLYFILLUSE:
        changed = forSel(pw, opPaint, 1, static_cast<LPARAM>(wp));
        break;
    case JM_VIEW_APPLYPENCOLOR:
    case JM_VIEW_APPLYFILLCOLOR:
        // These two messages carry the colour pointer in wp, while the tint clicks below carry it
        // in lp.
        if (!wp)
            return 0;
        changed = forSel(pw, opColour, msg == JM_VIEW_APPLYPENCOLOR, static_cast<LPARAM>(wp));
        break;
    case JM_VIEW_APPLYPEN:  // a tint click: the fill takes it
    case JM_VIEW_APPLYPENEX:  // ... the pen takes it
        if (!lp)
            return 0;
        changed = forSel(pw, opColour, msg == JM_VIEW_APPLYPENEX, lp);
        break;
    case JM_VIEW_NUDGE:
        changed = opNudge(pw, reinterpret_cast<const NudgeOffset*>(lp));
        break;
    case JM_VIEW_SETTEXTINFO:
        if (!lp)
            return 0;
        changed = forSel(pw, opTextInfo, 0, lp);
        break;
    case JM_VIEW_TEXTCHANGE: {
        TextInfo* ti = static_cast<TextInfo*>(jMemAlloc(sizeof(TextInfo)));
        if (!ti)
            return 0;
        // The host fills in the attributes and a zero answer leaves the drawing alone. Text
        // pointer, capacity and position in ti do not matter, because opTextInfo puts each
        // object's own back.
        if (pwNotify(pw, JM_DOC_GETTEXTINFO, 0, reinterpret_cast<LPARAM>(ti)))
            changed = forSel(pw, opTextInfo, 0, reinterpret_cast<LPARAM>(ti));
        jMemFree(ti);
        break;
    }
    case JM_VIEW_MOVEDLG:
    case JM_VIEW_RESIZEDLG:
    case JM_VIEW_ROTATEDLG:
    case JM_VIEW_SERIALCOPY:
    case JM_VIEW_ROTATEALL:
    case JM_VIEW_LINEPATTERNDLG:
        // The drawing changed once the user said OK: shown, marked modified and reported.
        changed = pwTransformDialog(pw, msg);
        r = changed;
        break;
    case JM_VIEW_TOOL_SETTING:
    case JM_VIEW_TOOLSETUPDLG:
        return pwTransformDialog(pw, msg);  // settings of the tools, no change of the drawing
    case JM_VIEW_GRADIENTDLG:
        pwEndInput(pw);
        changed = pwTransformDialog(pw, msg);
        r = changed;
        break;
    case JM_VIEW_TEXTTOOUTLINE:
        changed = forSel(pw, opTextToOutline, 0, 0);
        break;
    case JM_VIEW_BREAKTEXT:
        changed = forSel(pw, opBreakText, 0, 0);
        break;
    case JM_VIEW_PENTOOUTLINE:
        changed = forSel(pw, opPenToOutline, 0, 0);
        break;
    case JM_VIEW_WHITETRANSPARENT:
    case JM_VIEW_WHITEOPAQUE:
        changed = whiteTransparent(pw, msg == JM_VIEW_WHITETRANSPARENT);
        r = changed;
        break;
    case JM_VIEW_COPY:
        return copySel(pw);
    case JM_VIEW_CUT:
        // Only what reached the clipboard may leave the drawing.
        if (!copySel(pw))
            return 0;
        changed = forSel(pw, opDelete, 0, 0);
        break;
    case JM_VIEW_SAVEFILE:
        pwEndInput(pw);
        r = saveFile(pw, reinterpret_cast<const ViewSaveInfo*>(lp));
        // The mark is cleared only after a successful save, and the case returns directly because
        // pwChanged would set it again.
        if (r == 1)
            pw->bModified = 0;
        return r;
    default:
        *handled = 0;
        return 0;
    }
    if (changed)
        pwChanged(pw);
    return r;
}

// ---- new objects ------------------------------------------------------------------------------

namespace {

// Maps a tool to the kind number for pwShapeOutline. -1 marks the tools whose points are used as
// drawn.
int outlineKind(int tool)
{
    switch (tool) {
    case JM_VIEW_TOOL_RECT:
    case JM_VIEW_TOOL_SQUAREBAR: return 0;
    case JM_VIEW_TOOL_ROUNDRECT: return 1;
    case JM_VIEW_TOOL_ELLIPSE: return 2;
    case JM_VIEW_TOOL_CIRCLE: return 3;
    case JM_VIEW_TOOL_POLYGON: return 4;
    case JM_VIEW_TOOL_BURST: return 5;
    case JM_VIEW_TOOL_ROUNDBAR: return 6;
    case JM_VIEW_TOOL_ARC: return 7;
    }
    return -1;
}

}  // namespace

// Creates the object of a drawing tool with the view's pen and fill for new objects, selects
// it alone and returns its id (-1 on failure).
int pwCreateShape(PwInfo* pw, int tool, const DPOINT* pts, int count)
{
    // Room for 128 points as x, y pairs; the same 128 is passed as the limit to pwShapeOutline, so
    // the two must change together.
    float outline[2 * 128];
    const float* xy = NULL;
    int n = 0;
    int closed = 0;
    int kind = outlineKind(tool);
    if (kind >= 0) {
        // Outline tools are defined by two points, so fewer cannot be used; any further points are
        // ignored.
        if (count < 2)
            return -1;
        n = pwShapeOutline(kind, pts[0].x, pts[0].y, pts[1].x, pts[1].y, outline, 128, &closed, &pw->shape);
        xy = outline;
    } else {
        n = count;  // line, polyline, Bezier, freehand: the points as drawn
    }
    if (n < 2)
        return -1;
    DrawVect* v = jdxVectOpen(n + 1);
    if (!v)
        return -1;
    for (int i = 0; i < n; ++i) {
        // Reads from the generated outline when there is one, with point i at 2 * i and 2 * i + 1,
        // and from the caller's points otherwise.
        float x = xy ? xy[2 * i] : pts[i].x;
        float y = xy ? xy[2 * i + 1] : pts[i].y;
        jVectAddPoint(v, x, y, i == 0 ? DPT_START : DPT_LINE);
    }
    if (closed)
        jVectSetLoop(v);
    PENINFO pen;
    FILLINFO fill;
    jPENINFOInit(&pen);
    jFILLINFOInit(&fill);
    const DrawParam* dp = jGDBGetDrawParam(pw->gdb);
    // Without draw parameters the library's initial pen and fill remain. A width that is not
    // positive likewise keeps the initial one.
    if (dp) {
        pen.nLineType = dp->bPen ? 1 : 0;
        if (dp->fPenWidth > 0.0f)
            pen.fWidth = dp->fPenWidth;
        pen.crPen = dp->crPen;
        fill.dwKind = closed && dp->bFill ? DFILL_SOLID : DFILL_NONE;
        fill.crFill = dp->crFill;
    }
    // Comes after the draw parameters on purpose, as it must override a pen switched off there.
    if (!closed) {
        fill.dwKind = DFILL_NONE;
        if (pen.nLineType == 0)
            pen.nLineType = 1;  // an open line without a pen would be invisible
    }
    jdxVectSetAttri(v, &pen, &fill);
    int id = jVectCreate(pw->gdb, v);
    jdxVectClose(v);
    if (id < 0)
        return -1;
    // Clears the new mark and selects the object, but does not call pwChanged, so marking the
    // drawing modified is up to the caller.
    jObjDownFlg(pw->gdb, id, DFLG_NEW);
    pwSelectOne(pw, id, 0);
    return id;
}
