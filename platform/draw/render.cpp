// Draw: rendering a database to any HDC through a view record (mm, y upwards, to pixels):
// background, paper, grid, objects by layer, guides, selection marks and the paint callbacks.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <limits.h>

#include <emmintrin.h>

#include <algorithm>
#include <vector>

#include "drawint.h"

namespace {

// Pens and brushes are made again only when the next object asks for different ones.
struct GdiCache {
    HDC dc = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
    DWORD penStyle = 0;
    int penWidth = -1;
    COLORREF penCr = CLR_INVALID, brushCr = CLR_INVALID;
    bool dcBrush = false;  // DC_BRUSH selected, in brushCr
    bool nullPen = false;  // the stock null pen selected
    std::vector<DWORD> dashes;

    explicit GdiCache(HDC d) : dc(d) {}
    ~GdiCache()
    {
        if (oldPen)
            SelectObject(dc, oldPen);
        if (oldBrush)
            SelectObject(dc, oldBrush);
        if (pen)
            DeleteObject(pen);
        if (brush)
            DeleteObject(brush);
    }
    void usePen(DWORD style, int width, COLORREF cr, const std::vector<DWORD>& dash)
    {
        if (pen && style == penStyle && width == penWidth && cr == penCr && dash == dashes)
            return;
        LOGBRUSH lb = {BS_SOLID, cr, 0};
        HPEN p = ExtCreatePen(style, width, &lb, dash.empty() ? 0 : static_cast<DWORD>(dash.size()),
                              dash.empty() ? NULL : dash.data());
        if (!p)
            p = CreatePen(PS_SOLID, width, cr);
        HGDIOBJ o = SelectObject(dc, p);
        if (!oldPen)
            oldPen = o;
        if (pen)
            DeleteObject(pen);
        pen = p;
        nullPen = false;
        penStyle = style;
        penWidth = width;
        penCr = cr;
        dashes = dash;
    }
    void noPen()
    {
        if (nullPen)
            return;
        HGDIOBJ o = SelectObject(dc, GetStockObject(NULL_PEN));
        if (!oldPen)
            oldPen = o;
        if (pen)
            DeleteObject(pen);
        pen = nullptr;
        nullPen = true;
    }
    void useBrush(COLORREF cr)
    {
        if ((brush || dcBrush) && cr == brushCr)
            return;
        // The DC's own brush takes a colour without a brush made and freed per object.
        if (!g_renderPlain && !dcBrush) {
            HGDIOBJ o = SelectObject(dc, GetStockObject(DC_BRUSH));
            if (o && !oldBrush)
                oldBrush = o;
            dcBrush = o != nullptr;
        }
        if (dcBrush) {
            if (SetDCBrushColor(dc, cr) != CLR_INVALID) {
                if (brush)
                    DeleteObject(brush);
                brush = nullptr;
                dcBrush = true;
                brushCr = cr;
                return;
            }
        }
        dcBrush = false;
        HBRUSH b = CreateSolidBrush(cr);
        HGDIOBJ o = SelectObject(dc, b);
        if (!oldBrush)
            oldBrush = o;
        if (brush)
            DeleteObject(brush);
        brush = b;
        brushCr = cr;
    }
    void noBrush()
    {
        HGDIOBJ o = SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (!oldBrush)
            oldBrush = o;
        if (brush)
            DeleteObject(brush);
        brush = nullptr;
        dcBrush = false;
        brushCr = CLR_INVALID;
    }
};

// The roomy buffer text outlines are made in, for one pass: freed with the pass, so a view
// that once drew a text through the object callback does not keep it for ever.
struct ScratchVect {
    DrawVect* v = nullptr;
    ScratchVect() = default;
    ScratchVect(const ScratchVect&) = delete;
    ScratchVect& operator=(const ScratchVect&) = delete;
    ~ScratchVect() { vectFree(v); }
};

void screenRect(DrawCtx* ctx, float x0, float y0, float x1, float y1, RECT* rc);

struct RenderPass {
    RenderPass(DrawCtx* c, DrawDB* d, GdiCache* g, const MinMax& v) : ctx(c), db(d), gdi(g), visible(v) {}
    DrawCtx* ctx;
    DrawDB* db;
    GdiCache* gdi;
    MinMax visible;
    std::vector<DPOINT> pts;
    std::vector<int> counts;
    std::vector<char> closed;
    std::vector<POINT> spts;
    std::vector<INT> scounts;
    ScratchVect scratch;  // text outlines of this pass
    TextBatch texts;      // texts waiting to go out together
    BmpScratch pictures;  // where small pictures are stretched to be kept
    bool patFill = false;  // plain fills of upright rectangles may go as PatBlt
    bool hasClip = false;  // clip box of the pass known: small pictures may be kept
    RECT clip = {0, 0, 0, 0};
    RawTarget raw;  // the DC's pixels, when they may be written directly
    // The pixels while no clip of the pass's own is in force (NULL: draw through GDI).
    RawTarget* rawNow() { return raw.on && !texts.nSuspend ? &raw : nullptr; }
};

// The DC's pixels, when it is a 32-bit DIB section drawn on as it is and clipped to one rectangle.
void rawBegin(RenderPass& rp, int clipKind)
{
    HDC dc = rp.ctx->hdc;
    RawTarget& t = rp.raw;
    t = RawTarget();
    if (!rp.hasClip || clipKind != SIMPLEREGION || GetLayout(dc) != 0)
        return;
    POINT vp, win;
    if (!GetViewportOrgEx(dc, &vp) || !GetWindowOrgEx(dc, &win) || vp.x != 0 || vp.y != 0 || win.x != 0 || win.y != 0)
        return;
    HGDIOBJ bmp = GetCurrentObject(dc, OBJ_BITMAP);
    DIBSECTION ds;
    if (!bmp || GetObject(bmp, sizeof ds, &ds) != static_cast<int>(sizeof ds) || !ds.dsBm.bmBits)
        return;
    if (ds.dsBmih.biBitCount != 32 || ds.dsBmih.biCompression != BI_RGB || ds.dsBm.bmWidth <= 0 || ds.dsBm.bmHeight <= 0)
        return;
    RECT whole = {0, 0, ds.dsBm.bmWidth, ds.dsBm.bmHeight};
    if (!IntersectRect(&t.clip, &rp.clip, &whole))
        return;
    // Which way up the rows lie GetObject does not tell (its height is positive either way): one
    // pixel set through GDI shows it, and is put back as it was.
    const LONG H = ds.dsBm.bmHeight;
    const ptrdiff_t stride = ds.dsBm.bmWidthBytes;
    BYTE* bits = static_cast<BYTE*>(ds.dsBm.bmBits);
    const int x = t.clip.left;
    int y = t.clip.top;
    if (H - 1 - y == y && ++y >= t.clip.bottom)
        return;
    DWORD* down = reinterpret_cast<DWORD*>(bits + stride * y) + x;
    DWORD* up = reinterpret_cast<DWORD*>(bits + stride * (H - 1 - y)) + x;
    GdiFlush();
    const DWORD was = *down, wasUp = *up;
    DWORD probe = (was ^ 0xFFFFFF) & 0xFFFFFF;
    if (probe == wasUp)
        probe ^= 0x010101;
    if (!SetPixelV(dc, x, y, RGB((probe >> 16) & 0xFF, (probe >> 8) & 0xFF, probe & 0xFF)))
        return;
    GdiFlush();
    bool bottomUp;
    if (*down != was && *up == wasUp) {
        bottomUp = false;
        *down = was;
    } else if (*up != wasUp && *down == was) {
        bottomUp = true;
        *up = wasUp;
    } else {
        *down = was;
        *up = wasUp;
        return;
    }
    t.top = bottomUp ? bits + stride * (H - 1) : bits;
    t.step = bottomUp ? -stride : stride;
    t.flushed = true;
    t.on = true;
}

// Waiting texts out through GDI now.
void flushTexts(RenderPass& rp)
{
    if (rp.texts.wcs.empty())
        return;
    textBatchFlush(rp.ctx, &rp.texts);
    rp.raw.flushed = false;
}

// Starts a pass's quick roads where the DC allows them.
void passBegin(RenderPass& rp)
{
    if (g_renderPlain)
        rp.texts.nSuspend = 1;
    // A polygon fill mixes by the ROP2 mode, PatBlt by its own PATCOPY: alike under R2_COPYPEN.
    HDC dc = rp.ctx->hdc;
    rp.patFill = !g_renderPlain && GetROP2(dc) == R2_COPYPEN && GetGraphicsMode(dc) == GM_COMPATIBLE && GetMapMode(dc) == MM_TEXT;
    // Kept pictures need screen pixels as they are: no transform, no mapping.
    int clipKind = rp.patFill ? GetClipBox(dc, &rp.clip) : ERROR;
    rp.hasClip = clipKind != ERROR;
    rawBegin(rp, clipKind);
}

void passEnd(RenderPass& rp)
{
    flushTexts(rp);
}

// Waiting texts go out before a drawing that may cover them (rc: the drawing's reach, pixels).
void textsBefore(RenderPass& rp, const RECT& rc)
{
    if (textBatchHits(rp.texts, rc))
        flushTexts(rp);
}

// The DC's own pen and brush back and the cache emptied: after a callback or a RestoreDC the
// DC no longer holds (or holds an older) pen, brush and DC brush colour than the cache thinks.
void gdiReset(RenderPass& rp)
{
    rp.gdi->~GdiCache();
    new (rp.gdi) GdiCache(rp.ctx->hdc);
}

// Around a clip the pass sets (between SaveDC and RestoreDC): the texts before it go out under
// the clip they were met in, and those within it draw at once. The cache starts empty on both
// sides, so no pen it frees is still held by the saved state, and none it thinks selected was
// swapped back by the restore.
void clipBegin(RenderPass& rp)
{
    flushTexts(rp);
    ++rp.texts.nSuspend;
    gdiReset(rp);
}

// Just before the RestoreDC; clipRestored just after.
void clipEnd(RenderPass& rp)
{
    flushTexts(rp);
    --rp.texts.nSuspend;
}

void clipRestored(RenderPass& rp)
{
    gdiReset(rp);
}

double pixPerMm(const DrawCtx* ctx)
{
    double s = (fabs(ctx->view.fScaleX) + fabs(ctx->view.fScaleY)) / 2;
    return s > 0 ? s : 1;
}

void screenFigures(RenderPass& rp, const DrawVect* v)
{
    double tol = 0.25 / pixPerMm(rp.ctx);
    vectFlatten(v, tol, rp.pts, rp.counts, rp.closed);
    rp.spts.resize(rp.pts.size());
    for (size_t i = 0; i < rp.pts.size(); ++i) {
        double x, y;
        ctxToScreen(rp.ctx, rp.pts[i].x, rp.pts[i].y, &x, &y);
        rp.spts[i] = {static_cast<LONG>(roundPx(x)), static_cast<LONG>(roundPx(y))};
    }
}

void penOf(const PENINFO& pen, const DrawCtx* ctx, DWORD* style, int* width, std::vector<DWORD>* dash)
{
    double px = pen.fWidth * pixPerMm(ctx);
    int w = px < 1.0 ? 1 : static_cast<int>(roundPx(px));
    DWORD s = PS_GEOMETRIC;
    s |= pen.nCap == 1 ? PS_ENDCAP_SQUARE : pen.nCap == 3 ? PS_ENDCAP_FLAT : PS_ENDCAP_ROUND;
    s |= pen.nJoin == 1 ? PS_JOIN_MITER : pen.nJoin == 3 ? PS_JOIN_BEVEL : PS_JOIN_ROUND;
    dash->clear();
    int pairs = pen.nLineType == 2 ? 1 : pen.nLineType == 3 ? 2 : pen.nLineType == 4 ? 3 : 0;
    if (pairs) {
        for (int i = 0; i < pairs * 2; ++i) {
            double d = pen.fDash[i] * pixPerMm(ctx);
            dash->push_back(d < 1 ? 1 : static_cast<DWORD>(roundPx(d)));
        }
        s |= PS_USERSTYLE;
    } else {
        s |= PS_SOLID;
    }
    *style = s;
    *width = w;
}

// The figures as the DC's clip (within the current one); the caller saves and restores the DC.
void clipToFigures(RenderPass& rp)
{
    HDC dc = rp.ctx->hdc;
    BeginPath(dc);
    PolyPolygon(dc, rp.spts.data(), rp.scounts.data(), static_cast<int>(rp.scounts.size()));
    EndPath(dc);
    SelectClipPath(dc, RGN_AND);
}

RECT figureBounds(const RenderPass& rp)
{
    RECT rc = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (const POINT& p : rp.spts) {
        rc.left = p.x < rc.left ? p.x : rc.left;
        rc.top = p.y < rc.top ? p.y : rc.top;
        rc.right = p.x > rc.right ? p.x : rc.right;
        rc.bottom = p.y > rc.bottom ? p.y : rc.bottom;
    }
    return rc;
}

// A colour of constant opacity over the figures: one pixel stretched by AlphaBlend in the clip.
void fillTranslucent(RenderPass& rp, COLORREF cr, int alpha)
{
    if (alpha <= 0 || rp.spts.empty())
        return;
    HDC dc = rp.ctx->hdc;
    int saved = SaveDC(dc);
    clipToFigures(rp);
    RECT rc = figureBounds(rp);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP hb = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    if (hb) {
        *static_cast<DWORD*>(bits) = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
        HGDIOBJ old = SelectObject(mem, hb);
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
        AlphaBlend(dc, rc.left, rc.top, rc.right - rc.left + 1, rc.bottom - rc.top + 1, mem, 0, 0, 1, 1, bf);
        SelectObject(mem, old);
        DeleteObject(hb);
    }
    DeleteDC(mem);
    RestoreDC(dc, saved);
    gdiReset(rp);
}

COLORREF gradColour(const FILLINFO& f, double s)
{
    // Stops: the fill colour at 0, then crStops at their positions (the last one reaches 1).
    int n = f.nStops > 30 ? 30 : f.nStops;
    COLORREF c0 = crefPaint(&f.crFill);
    double p0 = 0;
    for (int i = 0; i < n; ++i) {
        double p1 = i == n - 1 ? 1.0 : f.fStopPos[i];
        if (!(p1 > p0))
            p1 = p0;
        COLORREF c1 = crefPaint(&f.crStops[i]);
        if (s <= p1 || i == n - 1) {
            double t = p1 > p0 ? (s - p0) / (p1 - p0) : 1;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            auto mix = [&](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
            return RGB(mix(GetRValue(c0), GetRValue(c1)), mix(GetGValue(c0), GetGValue(c1)),
                       mix(GetBValue(c0), GetBValue(c1)));
        }
        c0 = c1;
        p0 = p1;
    }
    return c0;
}

// Gradations in bands of about two pixels: linear at the fill's angle, or radial about its centre.
void fillGradient(RenderPass& rp, const DrawVect* v)
{
    if (rp.spts.empty())
        return;
    HDC dc = rp.ctx->hdc;
    const FILLINFO& f = v->fill;
    int saved = SaveDC(dc);
    clipToFigures(rp);
    RECT rc = figureBounds(rp);
    double w = rc.right - rc.left + 1, h = rc.bottom - rc.top + 1;
    SelectObject(dc, GetStockObject(NULL_PEN));
    if (f.wGradKind == 1) {
        double cx = rc.left + w * f.fGradCx, cy = rc.bottom - h * f.fGradCy;
        double r = 0;
        const double xs[2] = {static_cast<double>(rc.left), static_cast<double>(rc.right)};
        const double ys[2] = {static_cast<double>(rc.top), static_cast<double>(rc.bottom)};
        for (double x : xs)
            for (double y : ys)
                r = std::max(r, hypot(x - cx, y - cy));
        int n = static_cast<int>(std::min(256.0, std::max(2.0, r / 2)));
        for (int i = n; i >= 1; --i) {
            double rr = r * i / n;
            HBRUSH br = CreateSolidBrush(gradColour(f, static_cast<double>(i) / n));
            HGDIOBJ ob = SelectObject(dc, br);
            Ellipse(dc, static_cast<int>(cx - rr), static_cast<int>(cy - rr), static_cast<int>(cx + rr) + 1,
                    static_cast<int>(cy + rr) + 1);
            SelectObject(dc, ob);
            DeleteObject(br);
        }
    } else {
        double a = f.fGradAngle * 3.14159265358979323846 / 180.0;
        double dx = cos(a), dy = -sin(a);  // screen y runs down
        double cx = rc.left + w / 2, cy = rc.top + h / 2;
        double half = (fabs(dx) * w + fabs(dy) * h) / 2, len = hypot(w, h);
        int n = static_cast<int>(std::min(256.0, std::max(2.0, half)));
        for (int i = 0; i < n; ++i) {
            double t0 = -half + 2 * half * i / n, t1 = -half + 2 * half * (i + 1) / n + 1;
            POINT q[4];
            const double ts[4] = {t0, t1, t1, t0};
            const double ss[4] = {-len, -len, len, len};
            for (int k = 0; k < 4; ++k)
                q[k] = {static_cast<LONG>(cx + dx * ts[k] - dy * ss[k]), static_cast<LONG>(cy + dy * ts[k] + dx * ss[k])};
            HBRUSH br = CreateSolidBrush(gradColour(f, (i + 0.5) / n));
            HGDIOBJ ob = SelectObject(dc, br);
            Polygon(dc, q, 4);
            SelectObject(dc, ob);
            DeleteObject(br);
        }
    }
    RestoreDC(dc, saved);
    gdiReset(rp);
}

// The pen of the vector's outline selected (and its miter limit set).
void strokePen(RenderPass& rp, const DrawVect* v)
{
    DWORD style;
    int width;
    std::vector<DWORD> dash;
    PENINFO pen = v->pen;
    if (pen.nLineType == 10)
        pen.fWidth = 0;
    penOf(pen, rp.ctx, &style, &width, &dash);
    rp.gdi->usePen(style, width, crefPaint(&v->pen.crPen), dash);
    if (v->pen.nJoin == 1 && v->pen.fMiterLimit > 0)
        SetMiterLimit(rp.ctx->hdc, v->pen.fMiterLimit, NULL);
}

// Every figure closed with three points or more: its stroke is the outline of its fill.
bool allClosed(const RenderPass& rp)
{
    for (size_t f = 0; f < rp.counts.size(); ++f)
        if (!rp.closed[f] || rp.counts[f] <= 2)
            return false;
    return !rp.counts.empty();
}

// One figure that is an upright rectangle on the screen (four corners, perhaps the first once
// more at the end): its fill is exactly the pixels from its left and top up to its right and bottom.
bool uprightRect(const RenderPass& rp, RECT* box)
{
    if (rp.scounts.size() != 1)
        return false;
    size_t n = rp.spts.size();
    const POINT* p = rp.spts.data();
    if (n == 5 && p[4].x == p[0].x && p[4].y == p[0].y)
        n = 4;
    if (n != 4)
        return false;
    // Sides alternate horizontal and vertical, starting either way.
    bool hFirst = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    bool vFirst = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    if (!hFirst && !vFirst)
        return false;
    box->left = std::min(p[0].x, p[2].x);
    box->right = std::max(p[0].x, p[2].x);
    box->top = std::min(p[0].y, p[2].y);
    box->bottom = std::max(p[0].y, p[2].y);
    return box->right > box->left && box->bottom > box->top;
}

// A block of one colour (left and top in, right and bottom out): into the pixels, else by
// PatBlt, which takes no pen.
void blockFill(RenderPass& rp, const RECT& rc, COLORREF cr)
{
    RawTarget* raw = rp.rawNow();
    if (raw && rawFill(raw, rc, cr))
        return;
    rp.gdi->useBrush(cr);
    PatBlt(rp.ctx->hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATCOPY);
}

// An upright rectangle on the screen (see uprightRect) outlined by a solid pen one pixel wide.
bool hairlineRect(const RenderPass& rp, const DrawVect* v, RECT* box)
{
    if (v->pen.nLineType != 1 || !uprightRect(rp, box))
        return false;
    DWORD style;
    int width;
    std::vector<DWORD> dash;
    penOf(v->pen, rp.ctx, &style, &width, &dash);
    return width == 1 && (style & PS_STYLE_MASK) == PS_SOLID;
}

void drawVector(RenderPass& rp, const DrawVect* v)
{
    if (v->nCount < 1)
        return;
    HDC dc = rp.ctx->hdc;
    screenFigures(rp, v);
    bool fill = (v->fill.dwKind & 0xF) != DFILL_NONE && v->pen.nLineType != 10;
    bool stroke = v->pen.nLineType != 0;
    if (fill) {
        // Open figures are filled as if closed; figures of a single point fill nothing (and
        // would make PolyPolygon refuse the whole object), so the fill goes without them.
        rp.scounts.assign(rp.counts.begin(), rp.counts.end());
        std::vector<POINT> strokePts;
        if (std::find_if(rp.scounts.begin(), rp.scounts.end(), [](INT n) { return n < 2; }) != rp.scounts.end()) {
            std::vector<POINT> keep;
            std::vector<INT> counts;
            size_t at = 0;
            for (INT n : rp.scounts) {
                if (n >= 2) {
                    keep.insert(keep.end(), rp.spts.begin() + at, rp.spts.begin() + at + n);
                    counts.push_back(n);
                }
                at += n;
            }
            strokePts.swap(rp.spts);
            rp.spts.swap(keep);
            rp.scounts.swap(counts);
        }
        SetPolyFillMode(dc, v->fill.wRule == 1 ? WINDING : ALTERNATE);
        int alpha = crefAlpha(&v->fill.crFill);
        RECT box;
        if ((v->fill.dwKind & 0xF) == DFILL_GRAD && v->fill.nStops > 0) {
            fillGradient(rp, v);
        } else if (alpha < 255) {
            fillTranslucent(rp, crefPaint(&v->fill.crFill), alpha);
        } else if ((v->fill.dwKind & 0xF) == DFILL_PATTERN) {
            // Hatching in the fill colour; bits 4-7 of the kind choose the hatch (HS_ values).
            int hs = static_cast<int>((v->fill.dwKind >> 4) & 0xF);
            HBRUSH br = CreateHatchBrush(hs <= HS_DIAGCROSS ? hs : HS_DIAGCROSS, crefPaint(&v->fill.crFill));
            rp.gdi->noPen();
            rp.gdi->noBrush();
            HGDIOBJ ob = SelectObject(dc, br);
            int bk = SetBkMode(dc, TRANSPARENT);
            PolyPolygon(dc, rp.spts.data(), rp.scounts.data(), static_cast<int>(rp.scounts.size()));
            SetBkMode(dc, bk);
            SelectObject(dc, ob);
            DeleteObject(br);
        } else if (stroke && strokePts.empty() && rp.patFill && hairlineRect(rp, v, &box)) {
            // The outline of an upright rectangle in a solid pen one pixel wide is the ring of
            // pixels on its edges (right and bottom included) over the fill of what lies within:
            // two blocks, and no pen made, selected and freed.
            COLORREF pc = crefPaint(&v->pen.crPen), fc = crefPaint(&v->fill.crFill);
            RECT ring = {box.left, box.top, box.right + 1, box.bottom + 1}, in = {box.left + 1, box.top + 1, box.right, box.bottom};
            blockFill(rp, ring, pc);
            if (fc != pc && in.right > in.left && in.bottom > in.top)
                blockFill(rp, in, fc);
            return;
        } else if (stroke && strokePts.empty() && !g_renderPlain && allClosed(rp)) {
            // Fill and outline in one call: GDI fills every figure, then strokes each closed
            // outline, as the two calls below would.
            rp.gdi->useBrush(crefPaint(&v->fill.crFill));
            strokePen(rp, v);
            PolyPolygon(dc, rp.spts.data(), rp.scounts.data(), static_cast<int>(rp.scounts.size()));
            return;
        } else {
            if (rp.patFill && uprightRect(rp, &box)) {
                blockFill(rp, box, crefPaint(&v->fill.crFill));
            } else {
                rp.gdi->useBrush(crefPaint(&v->fill.crFill));
                rp.gdi->noPen();
                PolyPolygon(dc, rp.spts.data(), rp.scounts.data(), static_cast<int>(rp.scounts.size()));
            }
        }
        if (!strokePts.empty())
            rp.spts.swap(strokePts);
    }
    if (stroke) {
        strokePen(rp, v);
        size_t at = 0;
        for (size_t f = 0; f < rp.counts.size(); ++f) {
            int n = rp.counts[f];
            if (rp.closed[f] && n > 2) {
                rp.gdi->noBrush();
                Polygon(dc, &rp.spts[at], n);
            } else if (n >= 2) {
                Polyline(dc, &rp.spts[at], n);
            } else if (n == 1) {
                POINT p[2] = {rp.spts[at], {rp.spts[at].x + 1, rp.spts[at].y}};
                Polyline(dc, p, 2);
            }
            at += n;
        }
    }
}

bool intersects(const MinMax& a, const MinMax& b)
{
    return !(a.x1 < b.x0 || a.x0 > b.x1 || a.y1 < b.y0 || a.y0 > b.y1);
}

float penReach(const DrawBox* b)
{
    if (b->vect)
        return b->vect->pen.fWidth * 2 + 0.5f;
    return 0.5f;
}

int drawBox(RenderPass& rp, DrawBox* b, int top);

// Pixels that objects later in the pass paint over opaque, one bit each, within the clip box.
struct Cover {
    RECT box = {0, 0, 0, 0};
    size_t words = 0;  // a row's
    std::vector<uint32_t> bits;

    bool init(const RECT& clip)
    {
        const LONG w = clip.right - clip.left, h = clip.bottom - clip.top;
        if (w <= 0 || h <= 0 || static_cast<double>(w) * h > 16.0 * 1024 * 1024)
            return false;  // nothing to draw, or too big to be worth it
        box = clip;
        words = (static_cast<size_t>(w) + 31) / 32;
        bits.assign(words * static_cast<size_t>(h), 0);
        return true;
    }
    // The bits of rc (within the box) all set (set: make them so).
    bool walk(const RECT& rc, bool set)
    {
        RECT in;
        if (!IntersectRect(&in, &rc, &box))
            return true;
        const LONG x0 = in.left - box.left, x1 = in.right - box.left;
        const size_t a = static_cast<size_t>(x0) / 32, b = static_cast<size_t>(x1 - 1) / 32;
        const uint32_t first = ~0u << (x0 % 32), last = ~0u >> (31 - (x1 - 1) % 32);
        const uint32_t only = first & last;
        uint32_t* row = &bits[static_cast<size_t>(in.top - box.top) * words];
        for (LONG y = in.top; y < in.bottom; ++y, row += words) {
            if (a == b) {
                if (set)
                    row[a] |= only;
                else if ((row[a] & only) != only)
                    return false;
                continue;
            }
            if (set) {
                row[a] |= first;
                for (size_t i = a + 1; i < b; ++i)
                    row[i] = ~0u;
                row[b] |= last;
                continue;
            }
            if ((row[a] & first) != first || (row[b] & last) != last)
                return false;
            for (size_t i = a + 1; i < b; ++i)
                if (row[i] != ~0u)
                    return false;
        }
        return true;
    }
    void add(const RECT& rc) { walk(rc, true); }
    bool covers(const RECT& rc) { return walk(rc, false); }
};

// The pixels an object paints over entirely: an upright rectangle's solid fill (its outline,
// drawn over it, leaves it covered), an upright picture without alpha. 0: none known.
bool opaqueRect(RenderPass& rp, const DrawBox* b, RECT* rc)
{
    if (b->nType == DOBJ_SHAPE && b->vect) {
        const DrawVect* v = b->vect;
        if (v->nCount < 1 || (v->fill.dwKind & 0xF) != DFILL_SOLID || v->pen.nLineType == 10 || crefAlpha(&v->fill.crFill) < 255)
            return false;
        screenFigures(rp, v);
        rp.scounts.assign(rp.counts.begin(), rp.counts.end());
        return uprightRect(rp, rc);
    }
    if (b->nType == DOBJ_IMAGE && b->img)
        return bmpOpaqueRect(rp.ctx, b->img, rc);
    return false;
}

// Where an object may set pixels: its frame grown by what its drawing may reach beyond it (a
// pen's width and miters, a text's overhangs), in pixels. 0 for the kinds not judged here.
bool inkBounds(const RenderPass& rp, const DrawBox* b, RECT* rc)
{
    float grow;
    if (b->nType == DOBJ_SHAPE && b->vect) {
        // A mitre reaches at most its limit times the width beyond the corner (GDI's own limit
        // is 10); square caps and round or bevelled joins less than the width.
        const PENINFO& pen = b->vect->pen;
        if (!(pen.fWidth < 1e4f))
            return false;
        float w = pen.fWidth > 0 ? pen.fWidth : 0;
        float limit = pen.fMiterLimit > 1 && pen.fMiterLimit < 1e3f ? pen.fMiterLimit : 10;
        grow = (pen.nJoin == 1 ? w * limit : w) + 0.5f;
    } else if (b->nType == DOBJ_TEXT && b->text) {
        const TextInfo& ti = b->text->ti;
        const float* m = b->text->fMtx;
        float em = std::max(fabsf(ti.fCharW), fabsf(ti.fCharH));
        float scale = std::max(1.0f, fabsf(m[0]) + fabsf(m[1]) + fabsf(m[2]) + fabsf(m[3]));
        if (!(em < 1e4f) || !(scale < 1e3f))
            return false;
        grow = em * scale + 0.5f;  // ink beyond the cells within an em, as the text runs take it
    } else if (b->nType == DOBJ_IMAGE && b->img) {
        grow = 0.5f;
    } else {
        return false;
    }
    screenRect(rp.ctx, b->frame.x0 - grow, b->frame.y0 - grow, b->frame.x1 + grow, b->frame.y1 + grow, rc);
    InflateRect(rc, 3, 3);
    return true;
}

// The top-level objects of the pass from the last to the first (order), which are selected
// (hidden[i] & 2) and which lie wholly under opaque ones drawn after them (& 1): every pixel
// those would set is painted over later, so they are left out. Only where the screen pixels are plain (no mapping, copy
// mode) and no callback wants to see every object; 0 when not judged.
bool findHidden(RenderPass& rp, std::vector<DrawBox*>& order, std::vector<char>& hidden)
{
    order.clear();
    hidden.clear();
    if (g_renderPlain || !rp.hasClip || !rp.patFill || rp.db->objProc)
        return false;
    Cover cover;
    if (!cover.init(rp.clip))
        return false;
    bool any = false;
    for (DrawBox* b = rp.db->root->last; b; b = b->prev) {
        // The walk goes by the boxes' own links: the next one is asked for while this one is judged.
        __builtin_prefetch(b->prev);
        order.push_back(b);
        hidden.push_back(b->dwFlg & DFLG_SELECTED ? 2 : 0);
        if (!(b->dwFlg & DFLG_VISIBLE) || !(dbLayerFlags(rp.db, b->nLayer) & DLAYER_SHOWN) || mmIsEmpty(b->frame))
            continue;
        RECT ink, opaque;
        if (any && inkBounds(rp, b, &ink) && cover.covers(ink)) {
            hidden.back() |= 1;
            continue;
        }
        if (opaqueRect(rp, b, &opaque)) {
            cover.add(opaque);
            any = true;
        }
    }
    return true;
}

// The box and records of an object about to be drawn.
inline void prefetchBox(const DrawBox* b)
{
    __builtin_prefetch(b);
    __builtin_prefetch(reinterpret_cast<const char*>(b) + 64);
}

inline void prefetchRecords(const DrawBox* b)
{
    __builtin_prefetch(b->vect);
    __builtin_prefetch(b->memo);
    __builtin_prefetch(b->img);
    __builtin_prefetch(b->bmemo);
    if (b->text)
        __builtin_prefetch(b->text->fMtx);
}

// The objects of a drawing lie all over the heap: while one is drawn, the box after next and
// the records of the next one are fetched.
inline void prefetchAhead(const DrawBox* b)
{
    const DrawBox* n = b->next;
    if (!n)
        return;
    __builtin_prefetch(n->next);
    __builtin_prefetch(n->vect);
    __builtin_prefetch(n->memo);
    __builtin_prefetch(n->img);
    __builtin_prefetch(n->bmemo);
    if (n->text)
        __builtin_prefetch(n->text->fMtx);
}

void drawChildren(RenderPass& rp, DrawBox* b)
{
    HDC dc = rp.ctx->hdc;
    if (b->nType == DOBJ_GROUP && b->bMask && b->last && b->last->vect) {
        clipBegin(rp);
        int saved = SaveDC(dc);
        screenFigures(rp, b->last->vect);
        BeginPath(dc);
        size_t at = 0;
        for (size_t f = 0; f < rp.counts.size(); ++f) {
            if (rp.counts[f] >= 2)
                Polygon(dc, &rp.spts[at], rp.counts[f]);
            at += rp.counts[f];
        }
        EndPath(dc);
        SetPolyFillMode(dc, b->last->vect->fill.wRule == 1 ? WINDING : ALTERNATE);
        SelectClipPath(dc, RGN_AND);
        // The clip changed under the cached objects' feet: selections stay valid, so keep them.
        for (DrawBox* c = b->first; c && c != b->last; c = c->next)
            drawBox(rp, c, 0);
        clipEnd(rp);
        RestoreDC(dc, saved);
        clipRestored(rp);
        return;
    }
    if (b->nType == DOBJ_GROUP && b->bMask && b->last && b->last->nType == DOBJ_TEXT && b->last->text) {
        clipBegin(rp);
        int saved = SaveDC(dc);
        BeginPath(dc);
        textDraw(rp.ctx, b->last->text, 1);
        EndPath(dc);
        SelectClipPath(dc, RGN_AND);
        for (DrawBox* c = b->first; c && c != b->last; c = c->next)
            drawBox(rp, c, 0);
        clipEnd(rp);
        RestoreDC(dc, saved);
        clipRestored(rp);
        return;
    }
    // A picture frame of the image inlay (a shape of fill kind 2, then an image): the shape
    // is drawn and the picture shows only inside it.
    DrawBox* shape = b->first;
    DrawBox* image = shape ? shape->next : nullptr;
    if (b->nType == DOBJ_GROUP && shape && shape->nType == DOBJ_SHAPE && shape->vect && shape->vect->fill.dwKind == 2 && image &&
        image->nType == DOBJ_IMAGE && !image->next) {
        drawBox(rp, shape, 0);
        clipBegin(rp);
        int saved = SaveDC(dc);
        screenFigures(rp, shape->vect);
        BeginPath(dc);
        size_t at = 0;
        for (size_t f = 0; f < rp.counts.size(); ++f) {
            if (rp.counts[f] >= 2)
                Polygon(dc, &rp.spts[at], rp.counts[f]);
            at += rp.counts[f];
        }
        EndPath(dc);
        SelectClipPath(dc, RGN_AND);
        drawBox(rp, image, 0);
        clipEnd(rp);
        RestoreDC(dc, saved);
        clipRestored(rp);
        return;
    }
    for (DrawBox* c = b->first; c; c = c->next)
        drawBox(rp, c, 0);
}

int callObjProc(RenderPass& rp, DrawBox* b)
{
    DrawDB* db = rp.db;
    if (!db->objProc)
        return 0;
    if ((rp.ctx->view.dwFlags & DVIEW_RIBBON) && !(b->dwFlg & DFLG_RIBBON))
        return 0;
    flushTexts(rp);  // the callback may draw anything, anywhere
    b->hdr.wSize = sizeof(DrawObjRec);
    b->hdr.nId = b->nId;
    b->hdr.wType = static_cast<WORD>(b->nType);
    b->hdr.wKind = 0;
    b->hdr.pData = nullptr;
    if (b->vect) {
        b->hdr.wKind = 1;
        b->hdr.pData = b->vect;
    } else if (b->img) {
        b->hdr.wKind = 3;
        b->hdr.pData = b->img;
    } else if (b->nType == DOBJ_TEXT && b->text) {
        if (b->outline)
            vectFree(b->outline);
        b->outline = nullptr;
        // Outlines go through one roomy scratch buffer; the box keeps an exact-size copy.
        if (!rp.scratch.v)
            rp.scratch.v = vectNew(100000);
        DrawVect* scratch = rp.scratch.v;
        if (scratch) {
            scratch->nCount = 0;
            scratch->wAttr = 0;
            scratch->pen = b->text->ti.paint.pen;
            scratch->fill = b->text->ti.paint.fill;
            scratch->fill.wRule = 1;
            if (textToVect(b->text, scratch))
                b->outline = vectClone(scratch);
        }
        if (b->outline) {
            b->hdr.wKind = 2;
            b->hdr.pData = b->outline;
        }
    }
    // Selected pens and brushes may be replaced by the callback.
    int r = db->objProc(rp.ctx, &b->hdr, db->user);
    gdiReset(rp);
    return r == 1;
}

int drawObject(RenderPass& rp, DrawBox* b, int top);

// An object that wrote no pixels itself drew through GDI (or nothing): the next write flushes first.
int drawBox(RenderPass& rp, DrawBox* b, int top)
{
    const unsigned writes = rp.raw.writes;
    int r = drawObject(rp, b, top);
    if (rp.raw.writes == writes)
        rp.raw.flushed = false;
    return r;
}

int drawObject(RenderPass& rp, DrawBox* b, int top)
{
    if (!(b->dwFlg & DFLG_VISIBLE))
        return 0;
    if (top && !(dbLayerFlags(rp.db, b->nLayer) & DLAYER_SHOWN))
        return 0;
    if (mmIsEmpty(b->frame))
        return 0;
    MinMax reach = b->frame;
    float r = penReach(b);
    reach.x0 -= r;
    reach.y0 -= r;
    reach.x1 += r;
    reach.y1 += r;
    if (!intersects(reach, rp.visible))
        return 0;
    if (!rp.texts.reach.empty() && !(b->nType == DOBJ_TEXT && b->text)) {
        RECT rc;
        screenRect(rp.ctx, reach.x0, reach.y0, reach.x1, reach.y1, &rc);
        InflateRect(&rc, 2, 2);
        textsBefore(rp, rc);
    }
    if (b->nType != DOBJ_GROUP && b->nType != DOBJ_TEXTFRAME && b->nType != DOBJ_DTXT && callObjProc(rp, b))
        return 1;
    switch (b->nType) {
    case DOBJ_SHAPE:
        if (b->vect)
            drawVector(rp, b->vect);
        break;
    case DOBJ_TEXT:
        if (b->text)
            textDrawBatched(rp.ctx, b->text, g_renderPlain ? nullptr : &b->memo, &rp.texts);
        break;
    case DOBJ_IMAGE:
        if (b->img) {
            // Inside a clip the pass set, the clip box above does not hold.
            bool keep = rp.hasClip && !rp.texts.nSuspend;
            bmpDraw(rp.ctx, b->img, keep ? &b->bmemo : nullptr, keep ? &rp.clip : nullptr, &rp.pictures, keep ? rp.rawNow() : nullptr);
        }
        break;
    default:
        drawChildren(rp, b);
        break;
    }
    return 1;
}

void fillRect(HDC dc, int l, int t, int r, int b, COLORREF cr)
{
    if (l >= r || t >= b)
        return;
    RECT rc = {l, t, r, b};
    HBRUSH br = CreateSolidBrush(cr);
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

void screenRect(DrawCtx* ctx, float x0, float y0, float x1, float y1, RECT* rc)
{
    double l, t, r, b;
    ctxToScreen(ctx, x0, y1, &l, &t);
    ctxToScreen(ctx, x1, y0, &r, &b);
    rc->left = static_cast<LONG>(roundPx(l < r ? l : r));
    rc->right = static_cast<LONG>(roundPx(l < r ? r : l));
    rc->top = static_cast<LONG>(roundPx(t < b ? t : b));
    rc->bottom = static_cast<LONG>(roundPx(t < b ? b : t));
}

// sel: the selected top-level objects in drawing order (met by the pass, which walked them anyway).
void drawSelMarks(DrawCtx* ctx, const std::vector<DrawBox*>& sel)
{
    if (sel.empty())
        return;
    HDC dc = ctx->hdc;
    int m = ctx->view.fSelMark > 0 ? static_cast<int>(ctx->view.fSelMark) : 6;
    COLORREF cr = ctx->view.crSel;
    HBRUSH br = CreateSolidBrush(cr);
    for (DrawBox* b : sel) {
        if (!(b->dwFlg & DFLG_SELECTED) || !(b->dwFlg & DFLG_VISIBLE) || mmIsEmpty(b->frame))
            continue;
        RECT rc;
        screenRect(ctx, b->frame.x0, b->frame.y0, b->frame.x1, b->frame.y1, &rc);
        LONG xs[3] = {rc.left, (rc.left + rc.right) / 2, rc.right};
        LONG ys[3] = {rc.top, (rc.top + rc.bottom) / 2, rc.bottom};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                if (i == 1 && j == 1)
                    continue;
                RECT h = {xs[i] - m / 2, ys[j] - m / 2, xs[i] - m / 2 + m, ys[j] - m / 2 + m};
                FrameRect(dc, &h, br);
            }
    }
    DeleteObject(br);
}

// The background as jViewClearScreen lays it, but only where the sheet will not lie: the clip
// box less the sheet's rectangle, in up to four bands.
void clearAroundPaper(DrawCtx* ctx)
{
    RECT clip;
    if (GetClipBox(ctx->hdc, &clip) == ERROR || clip.left >= clip.right)
        clip = {0, 0, ctx->nWidth, ctx->nHeight};
    const ViewPaper& p = ctx->gdb->paper;
    RECT sheet, in;
    screenRect(ctx, p.x, p.y, p.x + p.w, p.y + p.h, &sheet);
    COLORREF cr = ctx->view.crBack;
    if (!IntersectRect(&in, &clip, &sheet)) {
        fillRect(ctx->hdc, clip.left, clip.top, clip.right, clip.bottom, cr);
        return;
    }
    fillRect(ctx->hdc, clip.left, clip.top, clip.right, in.top, cr);
    fillRect(ctx->hdc, clip.left, in.bottom, clip.right, clip.bottom, cr);
    fillRect(ctx->hdc, clip.left, in.top, in.left, in.bottom, cr);
    fillRect(ctx->hdc, in.right, in.top, clip.right, in.bottom, cr);
}

void paintPaperRecord(DrawCtx* ctx, PaintPaper* pp)
{
    memset(pp, 0, sizeof *pp);
    pp->dwSize = sizeof *pp;
    pp->gdb = ctx->gdb;
    if (ctx->gdb)
        pp->paper = ctx->gdb->paper;
}

}  // namespace

int g_renderPlain = 0;

__attribute__((target("sse2"))) long roundPx(double x)
{
    __m128d v = _mm_set_sd(x);
    if (!(fabs(x) < 1073741824.0))
        return lround(x);
    int t = _mm_cvttsd_si32(v);
    double d = _mm_cvtsd_f64(_mm_sub_sd(v, _mm_cvtsi32_sd(_mm_setzero_pd(), t)));
    if (d >= 0.5)
        ++t;
    else if (d <= -0.5)
        --t;
    return t;
}

__attribute__((target("sse2"))) bool sameBytes(const void* a, const void* b, size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    size_t i = 0;
    // Sixteen bytes a step: the kept pictures' pixels are compared on every draw.
    for (; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xFFFF)
            return false;
    }
    for (; i + 4 <= n; i += 4) {
        uint32_t x, y;
        memcpy(&x, p + i, 4);
        memcpy(&y, q + i, 4);
        if (x != y)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

namespace {

// One row of n pixels of one value; the stores sixteen bytes wide once aligned (plain stores
// go four bytes a step: this build's baseline has no vector stores of its own).
__attribute__((target("sse2"))) void fillRow(DWORD* p, size_t n, DWORD v)
{
    for (; n && (reinterpret_cast<uintptr_t>(p) & 15); --n)
        *p++ = v;
    const __m128i q = _mm_set1_epi32(static_cast<int>(v));
    for (; n >= 4; n -= 4, p += 4)
        _mm_store_si128(reinterpret_cast<__m128i*>(p), q);
    while (n--)
        *p++ = v;
}

__attribute__((target("sse2"))) void copyRow(DWORD* p, const DWORD* s, size_t n)
{
    for (; n >= 4; n -= 4, p += 4, s += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    while (n--)
        *p++ = *s++;
}

}  // namespace

bool rawFill(RawTarget* t, const RECT& rc, COLORREF cr)
{
    if (cr >> 24)
        return false;  // a palette index or the like: GDI's to map
    RECT in;
    if (!IntersectRect(&in, &rc, &t->clip))
        return true;
    if (!t->flushed) {
        GdiFlush();
        t->flushed = true;
    }
    ++t->writes;
    const DWORD px = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    const size_t n = static_cast<size_t>(in.right - in.left);
    BYTE* row = t->top + t->step * in.top;
    for (LONG y = in.top; y < in.bottom; ++y, row += t->step)
        fillRow(reinterpret_cast<DWORD*>(row) + in.left, n, px);
    return true;
}

bool rawCopy(RawTarget* t, int x, int y, int w, int h, const DWORD* px)
{
    if (w <= 0 || h <= 0 || x < t->clip.left || y < t->clip.top || x + w > t->clip.right || y + h > t->clip.bottom)
        return false;
    if (!t->flushed) {
        GdiFlush();
        t->flushed = true;
    }
    ++t->writes;
    BYTE* row = t->top + t->step * y;
    for (int i = 0; i < h; ++i, row += t->step, px += w)
        copyRow(reinterpret_cast<DWORD*>(row) + x, px, static_cast<size_t>(w));
    return true;
}

// 1: every object drawn on its own with the plain calls (no texts sent out together, no kept
// layouts, no joined fill and outline): the road the tests compare the quick one against.
KVAPI int jDrawTestPlainRender(int on)
{
    g_renderPlain = on != 0;
    return 1;
}

void ctxToScreen(const DrawCtx* ctx, double x, double y, double* px, double* py)
{
    const ViewRecord& v = ctx->view;
    *px = (x - v.fOriginX) * v.fScaleX;
    *py = ctx->nHeight - (y - v.fOriginY) * v.fScaleY;
}

int renderBox(DrawCtx* ctx, DrawBox* b, const MinMax& visible)
{
    GdiCache gdi(ctx->hdc);
    RenderPass rp(ctx, b->db, &gdi, visible);
    passBegin(rp);
    int r = drawBox(rp, b, 1);
    passEnd(rp);
    return r;
}

KVAPI int jViewCtxInit(DrawCtx* ctx, HDC hdc, HGDB gdb, const ViewRecord* view, int width, int height)
{
    if (!ctx || !hdc)
        return 0;
    memset(ctx, 0, sizeof *ctx);
    ctx->hdc = hdc;
    ctx->gdb = dbOf(gdb) ? gdb : NULL;
    if (view)
        ctx->view = *view;
    else if (ctx->gdb)
        ctx->view = gdb->view;
    else
        ctx->view.fScaleX = ctx->view.fScaleY = 1.0f;
    if (width <= 0 || height <= 0) {
        width = ctx->view.nWidth;
        height = ctx->view.nHeight;
    }
    if (width <= 0 || height <= 0) {
        RECT rc;
        if (GetClipBox(hdc, &rc) != ERROR) {
            width = rc.right;
            height = rc.bottom;
        }
    }
    ctx->nWidth = width;
    ctx->nHeight = height;
    return 1;
}

// Draws the whole database into the context, clipped to the update rectangle (pixels).
KVAPI int jViewDrawGDB(DrawCtx* ctx, const RECT* update)
{
    if (!ctx || !ctx->hdc)
        return 0;
    DrawDB* db = dbOf(ctx->gdb);
    if (!db)
        return 0;
    HDC dc = ctx->hdc;
    RECT rc = update ? *update : RECT{0, 0, ctx->nWidth, ctx->nHeight};
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return 1;
    ctx->rcUpdate = rc;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, rc.left, rc.top, rc.right, rc.bottom);
    PaintPaper pp;
    paintPaperRecord(ctx, &pp);
    if (db->pre)
        db->pre(db->hView, ctx, &pp);
    if (!(ctx->view.dwFlags & DVIEW_NOPAPER) && !g_renderPlain) {
        clearAroundPaper(ctx);  // the sheet covers the rest at once
        jViewDrawPaper(ctx);
    } else {
        jViewClearScreen(ctx);
        if (!(ctx->view.dwFlags & DVIEW_NOPAPER))
            jViewDrawPaper(ctx);
    }
    if (ctx->view.dwFlags & DVIEW_GRID)
        jViewDrawGrid(ctx);
    MinMax vis;
    jSetMinMax(&vis, jViewConvRealPointX(ctx, rc.left), jViewConvRealPointY(ctx, rc.bottom),
               jViewConvRealPointX(ctx, rc.right), jViewConvRealPointY(ctx, rc.top));
    const bool marks = !(ctx->view.dwFlags & DVIEW_NOSELMARKS);
    std::vector<DrawBox*> sel;
    {
        SetBkMode(dc, TRANSPARENT);
        GdiCache gdi(dc);
        RenderPass rp(ctx, db, &gdi, vis);
        passBegin(rp);
        std::vector<DrawBox*> order;
        std::vector<char> hidden;
        if (findHidden(rp, order, hidden)) {
            // The boxes as the judging walk met them, from the end: a hidden one is not touched again.
            std::vector<size_t> drawn;
            for (size_t i = order.size(); i-- > 0;) {
                if (marks && (hidden[i] & 2))
                    sel.push_back(order[i]);
                if (!(hidden[i] & 1))
                    drawn.push_back(i);
            }
            for (size_t k = 0; k < drawn.size(); ++k) {
                if (k + 2 < drawn.size())
                    prefetchBox(order[drawn[k + 2]]);
                if (k + 1 < drawn.size())
                    prefetchRecords(order[drawn[k + 1]]);
                drawBox(rp, order[drawn[k]], 1);
            }
        } else {
            for (DrawBox* b = db->root->first; b; b = b->next) {
                prefetchAhead(b);
                if (marks && (b->dwFlg & DFLG_SELECTED))
                    sel.push_back(b);
                drawBox(rp, b, 1);
            }
        }
        passEnd(rp);
    }
    if (ctx->view.dwFlags & DVIEW_GUIDES)
        jViewDrawXYG(ctx, &db->guides, &ctx->gdb->guideStyle);
    if (marks)
        drawSelMarks(ctx, sel);
    if (db->post)
        db->post(db->hView, ctx, &pp);
    RestoreDC(dc, saved);
    return 1;
}

KVAPI int jViewSetPaintProcs(HGDB gdb, HWND hView, DrawPaintProc pre, DrawPaintProc post, DrawObjProc obj, void* user)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    db->hView = hView;
    db->pre = pre;
    db->post = post;
    db->objProc = obj;
    db->user = user;
    return 1;
}

// (Re)makes the database's off-screen image; 0 x 0 releases it.
KVAPI int jViewDisplaySize(HGDB gdb, int width, int height)
{
    if (!dbOf(gdb))
        return 0;
    DrawCtx& d = gdb->disp;
    if (d.hdc) {
        SelectObject(d.hdc, d.hOldBmp);
        DeleteObject(d.hBmp);
        DeleteDC(d.hdc);
    }
    d.hdc = NULL;
    d.hBmp = NULL;
    d.pBits = NULL;
    d.nWidth = d.nHeight = 0;
    if (width <= 0 || height <= 0)
        return 1;
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    d.hdc = CreateCompatibleDC(NULL);
    d.hBmp = d.hdc ? CreateDIBSection(d.hdc, &bi, DIB_RGB_COLORS, &d.pBits, NULL, 0) : NULL;
    if (!d.hBmp) {
        if (d.hdc)
            DeleteDC(d.hdc);
        d.hdc = NULL;
        return 0;
    }
    d.hOldBmp = static_cast<HBITMAP>(SelectObject(d.hdc, d.hBmp));
    d.nWidth = width;
    d.nHeight = height;
    d.gdb = gdb;
    return 1;
}

KVAPI int jViewDisplayDraw(HGDB gdb, const RECT* update)
{
    if (!dbOf(gdb) || !gdb->disp.hdc)
        return 0;
    gdb->disp.view = gdb->view;
    return jViewDrawGDB(&gdb->disp, update);
}

// Shifts the off-screen image by whole pixels (dx right, dy down) and moves the display record's
// own view with it, so the record carries the position its image now shows. The database's view
// record is left alone: the view adopts the position (or has set it already) itself.
KVAPI int jViewScroll(DrawCtx* disp, int dx, int dy)
{
    if (!disp || !disp->hdc)
        return 0;
    RECT rc = {0, 0, disp->nWidth, disp->nHeight};
    if (!ScrollDC(disp->hdc, dx, dy, &rc, &rc, NULL, NULL))
        return 0;
    ViewRecord& v = disp->view;
    if (v.fScaleX != 0)
        v.fOriginX -= dx / v.fScaleX;
    if (v.fScaleY != 0)
        v.fOriginY += dy / v.fScaleY;
    return 1;
}

// target: a DC, or a window whose DC is taken for the copy.
KVAPI int jViewBitBlt(DrawCtx* disp, HDC target, int x, int y, int w, int h, int sx, int sy)
{
    if (!disp || !disp->hdc || !target)
        return 0;
    HWND wnd = NULL;
    HDC dc = target;
    if (IsWindow(reinterpret_cast<HWND>(target))) {
        wnd = reinterpret_cast<HWND>(target);
        dc = GetDC(wnd);
    }
    BOOL ok = BitBlt(dc, x, y, w, h, disp->hdc, sx, sy, SRCCOPY);
    if (wnd)
        ReleaseDC(wnd, dc);
    return ok ? 1 : 0;
}

KVAPI int jViewConvScrnPointX(DrawCtx* ctx, float mm)
{
    if (!ctx)
        return 0;
    return static_cast<int>(roundPx((mm - ctx->view.fOriginX) * ctx->view.fScaleX));
}

KVAPI int jViewConvScrnPointY(DrawCtx* ctx, float mm)
{
    if (!ctx)
        return 0;
    return static_cast<int>(roundPx(ctx->nHeight - (mm - ctx->view.fOriginY) * ctx->view.fScaleY));
}

KVAPI int jViewConvScrnVectX(DrawCtx* ctx, float mm)
{
    if (!ctx)
        return 0;
    return static_cast<int>(roundPx(mm * ctx->view.fScaleX));
}

KVAPI float jViewConvRealPointX(DrawCtx* ctx, int px)
{
    if (!ctx || ctx->view.fScaleX == 0)
        return 0;
    return ctx->view.fOriginX + px / ctx->view.fScaleX;
}

KVAPI float jViewConvRealPointY(DrawCtx* ctx, int py)
{
    if (!ctx || ctx->view.fScaleY == 0)
        return 0;
    return ctx->view.fOriginY + (ctx->nHeight - py) / ctx->view.fScaleY;
}

KVAPI int jViewDrawVect(DrawCtx* ctx, DrawVect* v)
{
    if (!ctx || !ctx->hdc || !v || v->dwValid != kVectMagic)
        return 0;
    GdiCache gdi(ctx->hdc);
    RenderPass rp(ctx, nullptr, &gdi, MinMax{});
    drawVector(rp, v);
    return 1;
}

// The vector as the DC's current path (for SelectClipPath, StrokePath, ...).
KVAPI int jViewDrawVectPath(DrawCtx* ctx, DrawVect* v)
{
    if (!ctx || !ctx->hdc || !v || v->dwValid != kVectMagic)
        return 0;
    return vectBuildGdiPath(ctx, v);
}

int vectBuildGdiPath(DrawCtx* ctx, const DrawVect* v)
{
    GdiCache gdi(ctx->hdc);
    RenderPass rp(ctx, nullptr, &gdi, MinMax{});
    screenFigures(rp, v);
    HDC dc = ctx->hdc;
    BeginPath(dc);
    size_t at = 0;
    for (size_t f = 0; f < rp.counts.size(); ++f) {
        int n = rp.counts[f];
        if (n >= 1) {
            MoveToEx(dc, rp.spts[at].x, rp.spts[at].y, NULL);
            if (n > 1)
                PolylineTo(dc, &rp.spts[at + 1], n - 1);
            if (rp.closed[f])
                CloseFigure(dc);
        }
        at += n;
    }
    EndPath(dc);
    return 1;
}

KVAPI int jViewClearScreen(DrawCtx* ctx)
{
    if (!ctx || !ctx->hdc)
        return 0;
    RECT rc;
    if (GetClipBox(ctx->hdc, &rc) == ERROR || rc.left >= rc.right)
        rc = {0, 0, ctx->nWidth, ctx->nHeight};
    fillRect(ctx->hdc, rc.left, rc.top, rc.right, rc.bottom, ctx->view.crBack);
    return 1;
}

KVAPI int jViewDrawPaper(DrawCtx* ctx)
{
    if (!ctx || !ctx->hdc || !ctx->gdb)
        return 0;
    const ViewPaper& p = ctx->gdb->paper;
    RECT rc;
    screenRect(ctx, p.x, p.y, p.x + p.w, p.y + p.h, &rc);
    if (p.dwBorder) {
        // A drop shadow outside the sheet.
        int s = static_cast<int>(p.dwBorder);
        fillRect(ctx->hdc, rc.left + s, rc.top + s, rc.right + s, rc.bottom + s, RGB(96, 96, 96));
    }
    fillRect(ctx->hdc, rc.left, rc.top, rc.right, rc.bottom, p.crPaper);
    return 1;
}

// Stage 1 before the objects: background and sheet. Stage 2 after them: the outline of the
// printable inner area.
KVAPI int jViewDrawPaperParts(DrawCtx* ctx, PaintPaper* paper, int stage)
{
    (void)paper;
    if (!ctx || !ctx->hdc)
        return 0;
    if (stage == 1) {
        jViewClearScreen(ctx);
        return jViewDrawPaper(ctx);
    }
    if (stage == 2 && ctx->gdb) {
        const ViewPaper& p = ctx->gdb->paper;
        if (!(p.iw > 0) || !(p.ih > 0))
            return 1;
        RECT rc;
        screenRect(ctx, p.ix, p.iy, p.ix + p.iw, p.iy + p.ih, &rc);
        HPEN pen = CreatePen(PS_DOT, 1, RGB(160, 160, 160));
        HGDIOBJ op = SelectObject(ctx->hdc, pen);
        HGDIOBJ ob = SelectObject(ctx->hdc, GetStockObject(NULL_BRUSH));
        Rectangle(ctx->hdc, rc.left, rc.top, rc.right, rc.bottom);
        SelectObject(ctx->hdc, ob);
        SelectObject(ctx->hdc, op);
        DeleteObject(pen);
        return 1;
    }
    return 0;
}

KVAPI int jViewDrawXYG(DrawCtx* ctx, const GuideList* guides, const GuideStyle* style)
{
    if (!ctx || !ctx->hdc || !guides)
        return 0;
    COLORREF cr = style ? style->cr : RGB(66, 102, 255);
    HPEN pen = CreatePen(PS_SOLID, 1, cr);
    HGDIOBJ old = SelectObject(ctx->hdc, pen);
    for (int i = 0; i < guides->nCount; ++i) {
        const GuideInfo& g = guides->pItems[i];
        if (g.wKind == 0) {
            int x = jViewConvScrnPointX(ctx, g.fPos);
            MoveToEx(ctx->hdc, x, 0, NULL);
            LineTo(ctx->hdc, x, ctx->nHeight);
        } else {
            int y = jViewConvScrnPointY(ctx, g.fPos);
            MoveToEx(ctx->hdc, 0, y, NULL);
            LineTo(ctx->hdc, ctx->nWidth, y);
        }
    }
    SelectObject(ctx->hdc, old);
    DeleteObject(pen);
    return 1;
}

// Grid lines over the paper; skipped where they would come closer than 4 pixels.
KVAPI int jViewDrawGrid(DrawCtx* ctx)
{
    if (!ctx || !ctx->hdc || !ctx->gdb)
        return 0;
    const GridInfo& g = ctx->gdb->grid;
    const ViewPaper& p = ctx->gdb->paper;
    if (!(g.fSpaceX > 0) || !(g.fSpaceY > 0))
        return 0;
    if (g.fSpaceX * fabs(ctx->view.fScaleX) < 4 || g.fSpaceY * fabs(ctx->view.fScaleY) < 4)
        return 1;
    HPEN pen = CreatePen(g.dwStyle == 1 ? PS_SOLID : PS_DOT, 1, g.cr);
    HGDIOBJ old = SelectObject(ctx->hdc, pen);
    int t = jViewConvScrnPointY(ctx, p.y + p.h), b = jViewConvScrnPointY(ctx, p.y);
    int l = jViewConvScrnPointX(ctx, p.x), r = jViewConvScrnPointX(ctx, p.x + p.w);
    for (double x = p.x + g.fOriginX; x <= p.x + p.w + 1e-3; x += g.fSpaceX) {
        int sx = jViewConvScrnPointX(ctx, static_cast<float>(x));
        MoveToEx(ctx->hdc, sx, t, NULL);
        LineTo(ctx->hdc, sx, b);
    }
    for (double y = p.y + g.fOriginY; y <= p.y + p.h + 1e-3; y += g.fSpaceY) {
        int sy = jViewConvScrnPointY(ctx, static_cast<float>(y));
        MoveToEx(ctx->hdc, l, sy, NULL);
        LineTo(ctx->hdc, r, sy);
    }
    SelectObject(ctx->hdc, old);
    DeleteObject(pen);
    return 1;
}

// A drawing-library view on any DC (no database): scale in pixels per mm, origin at the bottom left.
KVAPI int jViewInit(DrawCtx* ctx, HDC hdc, COLORREF back, float scale, const DPOINT* origin)
{
    if (!ctx || !hdc || !(scale > 0))
        return 0;
    jViewCtxInit(ctx, hdc, NULL, NULL, 0, 0);
    ctx->view.dwSize = sizeof(ViewRecord);
    ctx->view.fScaleX = ctx->view.fScaleY = scale;
    ctx->view.fOriginX = origin ? origin->x : 0;
    ctx->view.fOriginY = origin ? origin->y : 0;
    ctx->view.crBack = back;
    return 1;
}

KVAPI int jViewSetRgn(DrawCtx* ctx, int x, int y, int w, int h)
{
    if (!ctx || !ctx->hdc || w <= 0 || h <= 0)
        return 0;
    ctx->nWidth = x + w;
    ctx->nHeight = y + h;
    HRGN rgn = CreateRectRgn(x, y, x + w, y + h);
    SelectClipRgn(ctx->hdc, rgn);
    DeleteObject(rgn);
    return 1;
}

namespace {

#pragma pack(push, 1)
struct OffscreenOpen {
    int nSize;  // 20
    HWND hWnd;
    float fScale;
    int nWidth, nHeight;
};
#pragma pack(pop)
static_assert(sizeof(OffscreenOpen) == 20, "off-screen view open record");

}  // namespace

KVAPI DrawCtx* jdxViewOpenCompatible(const void* openRecord)
{
    const auto* o = static_cast<const OffscreenOpen*>(openRecord);
    if (!o || o->nSize != 20 || o->nWidth <= 0 || o->nHeight <= 0 || o->nWidth > 32767 || o->nHeight > 32767)
        return NULL;
    auto* ctx = static_cast<DrawCtx*>(jMemAlloc(sizeof(DrawCtx)));
    if (!ctx)
        return NULL;
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = o->nWidth;
    bi.bmiHeader.biHeight = o->nHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC wdc = o->hWnd ? GetDC(o->hWnd) : NULL;
    ctx->hdc = CreateCompatibleDC(wdc);
    if (wdc)
        ReleaseDC(o->hWnd, wdc);
    ctx->hBmp = ctx->hdc ? CreateDIBSection(ctx->hdc, &bi, DIB_RGB_COLORS, &ctx->pBits, NULL, 0) : NULL;
    if (!ctx->hBmp) {
        if (ctx->hdc)
            DeleteDC(ctx->hdc);
        jMemFree(ctx);
        return NULL;
    }
    ctx->hOldBmp = static_cast<HBITMAP>(SelectObject(ctx->hdc, ctx->hBmp));
    ctx->nWidth = o->nWidth;
    ctx->nHeight = o->nHeight;
    ctx->view.dwSize = sizeof(ViewRecord);
    ctx->view.fScaleX = ctx->view.fScaleY = o->fScale > 0 ? o->fScale : 1.0f;
    ctx->view.crBack = RGB(255, 255, 255);
    ctx->view.nWidth = o->nWidth;
    ctx->view.nHeight = o->nHeight;
    return ctx;
}

KVAPI HDC jdxViewGetDC(DrawCtx* view)
{
    return view ? view->hdc : NULL;
}

KVAPI int jdxViewGetSize(DrawCtx* view, SIZE* size)
{
    if (!view || !size)
        return 0;
    size->cx = view->nWidth;
    size->cy = view->nHeight;
    return 1;
}

KVAPI int jdxViewClose(DrawCtx* view)
{
    if (!view || !view->hBmp)
        return 0;
    SelectObject(view->hdc, view->hOldBmp);
    DeleteObject(view->hBmp);
    DeleteDC(view->hdc);
    jMemFree(view);
    return 1;
}

// mode bits: 1 outline, 4 fill (5 both).
KVAPI int jrPolygon(HDC hdc, const POINT* pts, int count, COLORREF outline, COLORREF fill, int mode, int reserved)
{
    (void)reserved;
    if (!hdc || !pts || count < 2)
        return 0;
    HPEN pen = (mode & 1) ? CreatePen(PS_SOLID, 1, outline) : static_cast<HPEN>(GetStockObject(NULL_PEN));
    HBRUSH br = (mode & 4) ? CreateSolidBrush(fill) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    HGDIOBJ op = SelectObject(hdc, pen);
    HGDIOBJ ob = SelectObject(hdc, br);
    Polygon(hdc, pts, count);
    SelectObject(hdc, ob);
    SelectObject(hdc, op);
    if (mode & 1)
        DeleteObject(pen);
    if (mode & 4)
        DeleteObject(br);
    return 1;
}

// A filled rectangle with an outline of `width` pixels (0 = one pixel).
KVAPI int jrRectangle(HDC hdc, int l, int t, int r, int b, COLORREF outline, COLORREF fill, int width, int reserved)
{
    (void)reserved;
    if (!hdc)
        return 0;
    RECT rc = {l, t, r, b};
    jCorrectRect(&rc);
    HPEN pen = CreatePen(PS_SOLID, width > 0 ? width : 1, outline);
    HBRUSH br = CreateSolidBrush(fill);
    HGDIOBJ op = SelectObject(hdc, pen);
    HGDIOBJ ob = SelectObject(hdc, br);
    Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
    SelectObject(hdc, ob);
    SelectObject(hdc, op);
    DeleteObject(pen);
    DeleteObject(br);
    return 1;
}

KVAPI int jCorrectRect(RECT* rc)
{
    if (!rc)
        return 0;
    if (rc->left > rc->right) {
        LONG t = rc->left;
        rc->left = rc->right;
        rc->right = t;
    }
    if (rc->top > rc->bottom) {
        LONG t = rc->top;
        rc->top = rc->bottom;
        rc->bottom = t;
    }
    return 1;
}
