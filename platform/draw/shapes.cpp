// Draw: shapes the view's tools draw (rectangles, rounded rectangles, ellipses, regular polygons
// and stars) and conversions of objects (texts and pens to outlines, white made transparent).
#include <math.h>
#include <string.h>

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
