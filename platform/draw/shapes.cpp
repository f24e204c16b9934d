// Draw: shapes the view's tools draw (rectangles, rounded rectangles, ellipses, regular polygons
// and stars) and conversions of objects (texts and pens to outlines, white made transparent).
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "drawint.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int room(const DrawVect* v, int n)
{
    return v && v->dwValid == kVectMagic && v->nCount + n <= v->nMax;
}

void put(DrawVect* v, double x, double y, int code)
{
    v->pPt[v->nCount++] = {static_cast<float>(x), static_cast<float>(y), code};
    v->wAttr = 0;
}

// A quarter (or any part) of an ellipse as arc points: the middle of the part, then its end.
void arcTo(DrawVect* v, double cx, double cy, double rx, double ry, double a0, double a1)
{
    double am = (a0 + a1) / 2;
    put(v, cx + rx * cos(am), cy + ry * sin(am), DPT_ARCMID);
    put(v, cx + rx * cos(a1), cy + ry * sin(a1), DPT_ARCEND);
}

}  // namespace

// Each adds one closed figure; 0 (nothing added) when it does not fit or is degenerate.
KVAPI int jVectRect(DrawVect* v, float x0, float y0, float x1, float y1)
{
    if (!room(v, 4) || !(x0 == x0) || !(x1 == x1) || !(y0 == y0) || !(y1 == y1))
        return 0;
    put(v, x0, y0, DPT_START);
    put(v, x1, y0, DPT_LINE);
    put(v, x1, y1, DPT_LINE);
    put(v, x0, y1, DPT_LINE | DPT_CLOSE);
    return 1;
}

// A circle is four exact arcs; an ellipse (whose quarters no circle arc matches) 128 lines.
KVAPI int jVectEllipse(DrawVect* v, float cx, float cy, float rx, float ry)
{
    if (!(rx > 0) || !(ry > 0))
        return 0;
    if (rx == ry) {
        if (!room(v, 9))
            return 0;
        put(v, cx + rx, cy, DPT_START);
        for (int q = 0; q < 4; ++q)
            arcTo(v, cx, cy, rx, ry, q * kPi / 2, (q + 1) * kPi / 2);
    } else {
        constexpr int kSteps = 128;
        if (!room(v, kSteps))
            return 0;
        for (int i = 0; i < kSteps; ++i) {
            double a = 2 * kPi * i / kSteps;
            put(v, cx + rx * cos(a), cy + ry * sin(a), i == 0 ? DPT_START : DPT_LINE);
        }
    }
    v->pPt[v->nCount - 1].nCode |= DPT_CLOSE;
    return 1;
}

// Corners rounded with radius r (cut to half the shorter side).
KVAPI int jVectRoundRect(DrawVect* v, float x0, float y0, float x1, float y1, float r)
{
    if (x0 > x1) {
        float t = x0;
        x0 = x1;
        x1 = t;
    }
    if (y0 > y1) {
        float t = y0;
        y0 = y1;
        y1 = t;
    }
    double lim = fmin(x1 - x0, y1 - y0) / 2;
    if (!(r > 0))
        return jVectRect(v, x0, y0, x1, y1);
    if (r > lim)
        r = static_cast<float>(lim);
    if (!room(v, 13) || !(lim > 0))
        return 0;
    put(v, x1 - r, y0, DPT_START);
    arcTo(v, x1 - r, y0 + r, r, r, -kPi / 2, 0);
    put(v, x1, y1 - r, DPT_LINE);
    arcTo(v, x1 - r, y1 - r, r, r, 0, kPi / 2);
    put(v, x0 + r, y1, DPT_LINE);
    arcTo(v, x0 + r, y1 - r, r, r, kPi / 2, kPi);
    put(v, x0, y0 + r, DPT_LINE);
    arcTo(v, x0 + r, y0 + r, r, r, kPi, 3 * kPi / 2);
    v->pPt[v->nCount - 1].nCode |= DPT_CLOSE;
    return 1;
}

// A regular polygon of n corners (3-1000) around (cx, cy), the first corner straight up; with
// inner > 0 a star whose inner corners lie at that fraction of the radius.
KVAPI int jVectPolygon(DrawVect* v, float cx, float cy, float radius, int n, float inner)
{
    if (n < 3 || n > 1000 || !(radius > 0))
        return 0;
    int pts = inner > 0 ? n * 2 : n;
    if (!room(v, pts))
        return 0;
    for (int i = 0; i < pts; ++i) {
        double a = kPi / 2 + 2 * kPi * i / pts;
        double r = inner > 0 && (i % 2) ? radius * inner : radius;
        put(v, cx + r * cos(a), cy + r * sin(a), i == 0 ? DPT_START : DPT_LINE);
    }
    v->pPt[v->nCount - 1].nCode |= DPT_CLOSE;
    return 1;
}

// Replaces a text (or text frame, or the rendered text of any tree) by a filled shape of its glyph
// outlines in the same place and paint; the new id (flagged new), or -1 with nothing changed.
KVAPI int jEditTextToOutline(HGDB gdb, DOBJ obj)
{
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, obj);
    if (!b || b == db->root || (b->nType != DOBJ_TEXT && b->nType != DOBJ_TEXTFRAME && b->nType != DOBJ_DTXT))
        return -1;
    DrawVect* v = vectNew(1000000);
    if (!v)
        return -1;
    if (!jVectCopyObject(gdb, reinterpret_cast<DOBJ>(b), v) || v->nCount == 0) {
        vectFree(v);
        return -1;
    }
    v->fill.wRule = 1;
    if ((v->fill.dwKind & 0xF) == DFILL_NONE && v->pen.nLineType == 0)
        v->fill.dwKind = DFILL_SOLID;
    HBOX nb = jdxGDB_VectRegist(gdb, v, reinterpret_cast<HBOX>(b), DPLACE_AFTER);
    if (!nb) {
        vectFree(v);
        return -1;
    }
    DrawBox* n = boxCheck(nb);
    n->nLayer = b->nLayer;
    n->dwFlg |= b->dwFlg & DFLG_SELECTED;
    boxDestroy(db, b);
    return n->nId;
}

// Replaces a shape's pen by the filled outline of its stroke (the fill, when it has one, stays as a
// shape of its own behind it); the new id (flagged new), or -1.
KVAPI int jEditPenToOutline(HGDB gdb, DOBJ obj)
{
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, obj);
    if (!b || b->nType != DOBJ_SHAPE || !b->vect || b->vect->pen.nLineType == 0)
        return -1;
    const PENINFO& pen = b->vect->pen;
    DrawVect* v = vectNew(1000000);
    if (!v || !jdxVectCopy(v, b->vect)) {
        vectFree(v);
        return -1;
    }
    static const int kinds[5] = {0, 0, 2, 4, 6};
    int kind = pen.nLineType >= 0 && pen.nLineType <= 4 ? kinds[pen.nLineType] : 0;
    float width = pen.fWidth > 0.1f ? pen.fWidth : 0.1f;
    if (!jdxVectDash(v, kind, pen.fDash) || !jdxVectWidenPath(v, width, pen.nCap, pen.nJoin, pen.fMiterLimit)) {
        vectFree(v);
        return -1;
    }
    v->pen.nLineType = 0;
    HBOX nb = jdxGDB_VectRegist(gdb, v, reinterpret_cast<HBOX>(b), DPLACE_AFTER);
    if (!nb) {
        vectFree(v);
        return -1;
    }
    DrawBox* n = boxCheck(nb);
    n->nLayer = b->nLayer;
    if ((b->vect->fill.dwKind & 0xF) == DFILL_NONE) {
        boxDestroy(db, b);
    } else if (boxOwn(b)) {
        b->vect->pen.nLineType = 0;
        boxRecomputeTree(b);
    }
    return n->nId;
}

// White (every channel at least `level`) made transparent (on 1) or opaque again (on 0) in an
// image object; its pixels become 32-bit.
KVAPI int jEditWhiteTransparent(HGDB gdb, DOBJ obj, int on, int level)
{
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, obj);
    if (!b || b->nType != DOBJ_IMAGE || !b->img || !boxOwn(b) || level < 0 || level > 255)
        return 0;
    DrawBmp* bm = bmpCheck(b->img->hBmp);
    if (!bm)
        return 0;
    if (bm->store->nBits != 32) {
        HDBMP c = jDBmpCopy(b->img->hBmp, 32);
        if (!c)
            return 0;
        jDBmpDelete(b->img->hBmp);
        b->img->hBmp = c;
    }
    DbmpDetail d;
    if (!jDbmpGetDetail(b->img->hBmp, &d))
        return 0;
    for (int y = 0; y < d.nHeight; ++y) {
        BYTE* row = d.pBits + static_cast<size_t>(y) * d.w0;
        for (int x = 0; x < d.nWidth; ++x) {
            BYTE* p = row + x * 4;
            bool white = p[0] >= level && p[1] >= level && p[2] >= level;
            if (white)
                p[3] = on ? 0 : 255;
        }
    }
    return 1;
}

// ---- alignment of several objects ----

namespace {

std::vector<DrawBox*> listed(DrawDB* db, int count, const int* ids)
{
    std::vector<DrawBox*> v;
    for (int i = 0; db && ids && i < count; ++i)
        if (DrawBox* b = boxResolve(db, ids[i]))
            if (b != db->root && !mmIsEmpty(b->frame))
                v.push_back(b);
    return v;
}

void moveBy(DrawBox* b, double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    boxTransform(b, {1, 0, 0, 1, dx, dy}, nullptr, 1.0);
    boxRecomputeTree(b);
}

// Edge or centre of a rectangle by the alignment code (1 left, 2 centre, 3 right across; 4 top,
// 5 middle, 6 bottom up and down).
double edgeOf(const MinMax& f, int how)
{
    switch (how) {
    case 1: return f.x0;
    case 2: return (f.x0 + f.x1) / 2;
    case 3: return f.x1;
    case 4: return f.y1;
    case 5: return (f.y0 + f.y1) / 2;
    default: return f.y0;
    }
}

}  // namespace

// Aligns the objects on the common frame's edge or centre (how 1-6 as edgeOf), or on the paper's
// with onPaper 1 (then a single object can be placed too). The number moved.
KVAPI int jEditAlign(HGDB gdb, int count, const int* ids, int how, int onPaper)
{
    DrawDB* db = dbOf(gdb);
    auto v = listed(db, count, ids);
    if (v.empty() || how < 1 || how > 6)
        return 0;
    MinMax ref;
    if (onPaper) {
        const ViewPaper& p = gdb->paper;
        jSetMinMax(&ref, p.x, p.y, p.x + p.w, p.y + p.h);
    } else {
        mmEmpty(&ref);
        for (DrawBox* b : v)
            mmAddRect(&ref, b->frame);
    }
    double target = edgeOf(ref, how);
    for (DrawBox* b : v) {
        double d = target - edgeOf(b->frame, how);
        moveBy(b, how <= 3 ? d : 0, how <= 3 ? 0 : d);
    }
    return static_cast<int>(v.size());
}

// Equal gaps between the objects, across (vertical 0) or up and down (1); the outermost stay.
KVAPI int jEditDistribute(HGDB gdb, int count, const int* ids, int vertical)
{
    DrawDB* db = dbOf(gdb);
    auto v = listed(db, count, ids);
    if (v.size() < 3)
        return 0;
    std::sort(v.begin(), v.end(), [&](DrawBox* a, DrawBox* b) {
        return vertical ? a->frame.y0 < b->frame.y0 : a->frame.x0 < b->frame.x0;
    });
    double lo = vertical ? v.front()->frame.y0 : v.front()->frame.x0;
    double hi = vertical ? v.back()->frame.y1 : v.back()->frame.x1;
    double total = 0;
    for (DrawBox* b : v)
        total += vertical ? b->frame.y1 - b->frame.y0 : b->frame.x1 - b->frame.x0;
    double gap = (hi - lo - total) / (v.size() - 1);
    double pos = lo;
    for (DrawBox* b : v) {
        double start = vertical ? b->frame.y0 : b->frame.x0;
        double size = vertical ? b->frame.y1 - b->frame.y0 : b->frame.x1 - b->frame.x0;
        moveBy(b, vertical ? 0 : pos - start, vertical ? pos - start : 0);
        pos += size + gap;
    }
    return static_cast<int>(v.size());
}

// Breaks a text into one text object per character at the characters' places (same attributes,
// flagged new); the number made, 0 when nothing changed. The text itself is deleted.
KVAPI int jEditBreakText(HGDB gdb, DOBJ obj)
{
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, obj);
    if (!b || b->nType != DOBJ_TEXT || !b->text || !b->text->ti.pszText || b->parent != db->root)
        return 0;
    TextRec* src = b->text;
    std::vector<TextGlyphPos> glyphs;
    if (!textGlyphPlaces(src, glyphs) || glyphs.size() < 2)
        return 0;
    int made = 0;
    DrawBox* after = b;
    for (const TextGlyphPos& g : glyphs) {
        TextRec* r = textRecNew(3);
        if (!r)
            break;
        char* buf = r->ti.pszText;
        memcpy(r, src, sizeof(TextRec));
        r->ti.pszText = buf;
        r->ti.nTextMax = 3;
        memcpy(buf, g.bytes, 2);
        buf[2] = 0;
        r->ti.x = g.x;
        r->ti.y = g.y;
        r->ti.wLayout = static_cast<WORD>((r->ti.wLayout & ~0xF0) | 0x20);
        r->ti.bAutoWrap = 0;
        DrawBox* c = boxNew(db, DOBJ_TEXT);
        if (!c) {
            textRecFree(r);
            break;
        }
        c->text = r;
        int layer = b->nLayer;
        if (!boxFinishCreate(db, c, after, DPLACE_AFTER)) {
            boxFreeTree(c);
            break;
        }
        c->nLayer = layer;
        after = c;
        ++made;
    }
    if (made)
        boxDestroy(db, b);
    return made;
}
