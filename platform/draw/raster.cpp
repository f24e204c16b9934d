// Draw: whole-drawing colour transforms, rasters of objects or of a database, and pixel effects.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "drawint.h"
#include "kvguard.h"

// Recolours the boxes of a database, renders them to bitmaps and alters raw pixel buffers. The
// colour calls gather boxes with colourTargets, and forColours then walks each box and its
// children, handing every pen, fill and gradient colour to a callback; grayPixels does the same
// walk for images. jDBmpCreateRastEx settles area and pixel size, then has drawRaster paint once
// for an opaque bitmap or twice to work out transparency. The blur and the flood fill at the end
// use only the caller's buffer. Requests arrive as untyped pointers, so the layout of RastRequest
// is pinned here.
static_assert(sizeof(RastRequest) == 28 && offsetof(RastRequest, rect) == 12, "raster request");

namespace {

// Exactly 8192 x 8192 pixels. At 32 bits that is 256 MB for each buffer, and a transparent raster
// holds three of them.
constexpr long long kMaxRasterPixels = 64LL * 1024 * 1024;

// Dark maps to c1 and light to c2; a negative threshold gives a smooth ramp, any other a hard
// split into the two.
struct GrayMap {
    int threshold;
    COLORREF c1, c2;
};

COLORREF grayOf(const GrayMap& g, COLORREF c)
{
    int r = GetRValue(c), gg = GetGValue(c), b = GetBValue(c);
    // Weighted brightness in thousandths, rounded: pure red gives (76245 + 500) / 1000 = 76. With
    // a threshold of 100 that becomes 0, so c1.
    int l = (r * 299 + gg * 587 + b * 114 + 500) / 1000;
    if (g.threshold >= 0)
        l = l >= g.threshold ? 255 : 0;
    // Exact at both ends: brightness 0 returns c1 and 255 returns c2 unchanged.
    auto lerp = [&](int a, int z) { return (a * (255 - l) + z * l + 127) / 255; };
    return RGB(lerp(GetRValue(g.c1), GetRValue(g.c2)), lerp(GetGValue(g.c1), GetGValue(g.c2)),
               lerp(GetBValue(g.c1), GetBValue(g.c2)));
}

void grayCref(Cref2* c, const GrayMap& g)
{
    COLORREF v = grayOf(g, crefDisplay(c));
    // Read before jCref2SetRGB, so the mode the colour came in decides whether it is written back
    // as CMYK.
    bool cmyk = c->bCmyk != 0;
    jCref2SetRGB(c, v);
    if (cmyk)
        jCref2SetCMYK(c, jCol2RGBtoCMYK(v));
}

// A colour already in the wanted mode is left alone and takes no rounding from a conversion.
void modeCref(Cref2* c, int cmyk)
{
    if (cmyk && !c->bCmyk)
        jCref2SetCMYK(c, jCol2RGBtoCMYK(c->dwRgb));
    else if (!cmyk && c->bCmyk)
        jCref2SetRGB(c, jCol2CMYKtoRGB(c->dwCmyk));
}

// Calls fn on each colour of a box, then on its children. When boxOwn fails, the whole branch is
// skipped, as the colours are changed in place.
template <class Fn>
void forColours(DrawBox* b, Fn fn)
{
    if (!boxOwn(b))
        return;
    auto paint = [&](PENINFO& pen, FILLINFO& fill) {
        fn(&pen.crPen);
        fn(&fill.crFill);
        // At most 30 stops are visited, whatever nStops says.
        for (int i = 0; i < fill.nStops && i < 30; ++i)
            fn(&fill.crStops[i]);
    };
    if (b->vect)
        paint(b->vect->pen, b->vect->fill);
    if (b->text)
        paint(b->text->ti.paint.pen, b->text->ti.paint.fill);
    if (b->dtxt)
        paint(b->dtxt->ti.paint.pen, b->dtxt->ti.paint.fill);
    for (DrawBox* c = b->first; c; c = c->next)
        forColours(c, fn);
}

void grayPixels(DrawBox* b, const GrayMap& g)
{
    // Unlike in forColours, a failed boxOwn skips only this image; the children are still visited.
    if (b->img && boxOwn(b)) {
        DbmpDetail d;
        if (jDbmpGetDetail(b->img->hBmp, &d)) {
            int bpp = d.nBits / 8;
            for (int y = 0; y < d.nHeight; ++y) {
                // Rows are w0 bytes apart, which may be more than the pixels take up.
                BYTE* row = d.pBits + static_cast<size_t>(y) * d.w0;
                for (int x = 0; x < d.nWidth; ++x) {
                    BYTE* p = row + x * bpp;
                    // Bytes lie as blue, green, red; a fourth byte, if there is one, is not
                    // touched.
                    COLORREF v = grayOf(g, RGB(p[2], p[1], p[0]));
                    p[0] = GetBValue(v);
                    p[1] = GetGValue(v);
                    p[2] = GetRValue(v);
                }
            }
        }
    }
    for (DrawBox* c = b->first; c; c = c->next)
        grayPixels(c, g);
}

// A box handle takes precedence over id and must belong to this database. An id of -1 gives the
// top-level boxes only, since the walkers reach the children themselves; listing those too would
// convert them twice.
std::vector<DrawBox*> colourTargets(DrawDB* db, int id, HBOX box)
{
    std::vector<DrawBox*> v;
    if (box) {
        if (DrawBox* b = boxCheck(box))
            if (b->db == db)
                v.push_back(b);
    } else if (id == -1) {
        for (DrawBox* c = db->root->first; c; c = c->next)
            v.push_back(c);
    } else if (DrawBox* b = boxResolve(db, id)) {
        v.push_back(b);
    }
    return v;
}

}  // namespace

KVAPI int jdxGDB_BoxRGBtoGray(HGDB gdb, int id, HBOX box, int threshold, COLORREF c1, COLORREF c2)
{
    DrawDB* db = dbOf(gdb);
    if (!db || threshold > 255)
        return 0;
    GrayMap g{threshold, c1 & 0xFFFFFF, c2 & 0xFFFFFF};
    auto v = colourTargets(db, id, box);
    for (DrawBox* b : v) {
        forColours(b, [&](Cref2* c) { grayCref(c, g); });
        grayPixels(b, g);
    }
    // The whole drawing counts as done even when it is empty; a single target that was not found
    // gives 0.
    return id == -1 && !box ? 1 : (v.empty() ? 0 : 1);
}

KVAPI COLORREF jColRGBtoGray(int result, COLORREF colour, int threshold, COLORREF c1, COLORREF c2)
{
    if (!result)
        return colour;
    GrayMap g{threshold, c1 & 0xFFFFFF, c2 & 0xFFFFFF};
    return grayOf(g, colour & 0xFFFFFF);
}

KVAPI int jdxGDB_BoxChgColMode(HGDB gdb, int id, HBOX box, int cmyk, int convert)
{
    (void)convert;  // both values are kept in step, so the other one is always converted
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    auto v = colourTargets(db, id, box);
    for (DrawBox* b : v)
        forColours(b, [&](Cref2* c) { modeCref(c, cmyk); });
    // The database's own pen and fill colours change as well, whichever boxes were chosen.
    DrawParam& p = db->param;
    modeCref(&p.crPen, cmyk);
    modeCref(&p.crFill, cmyk);
    return 1;
}

KVAPI int jRastInfoInit(RastInfo* info)
{
    if (!info)
        return 0;
    memset(info, 0, sizeof *info);
    info->fResX = info->fResY = 72.0f;
    return 1;
}

KVAPI int jDevsOutputInit(DevsOutput* out)
{
    if (!out)
        return 0;
    memset(out, 0, sizeof *out);
    out->nCount = -1;
    return 1;
}

namespace {

void drawRaster(DrawDB* db, HDC dc, int w, int h, const MinMax& area, double res, COLORREF back, bool paper,
                const std::vector<DrawBox*>* only)
{
    DrawCtx ctx;
    jViewCtxInit(&ctx, dc, db->gdb, NULL, w, h);
    // Pixels per millimetre: 300 dpi gives about 11.81.
    ctx.view.fScaleX = ctx.view.fScaleY = static_cast<float>(res / 25.4);
    ctx.view.fOriginX = area.x0;
    ctx.view.fOriginY = area.y0;
    ctx.view.crBack = back;
    RECT rc = {0, 0, w, h};
    HBRUSH br = CreateSolidBrush(back);
    FillRect(dc, &rc, br);
    DeleteObject(br);
    if (paper)
        jViewDrawPaper(&ctx);
    if (only) {
        for (DrawBox* b : *only)
            renderBox(&ctx, b, area);
    } else {
        for (DrawBox* b = db->root->first; b; b = b->next)
            renderBox(&ctx, b, area);
    }
    // GDI may batch its calls; they must be finished before the caller reads the bitmap memory
    // directly.
    GdiFlush();
}

}  // namespace

// A bitmap of the objects of a request (or of the whole paper) at the resolution of the info.
KVAPI HDBMP jDBmpCreateRastEx(HGDB gdb, const void* request, const RastInfo* info, int reserved)
{
    (void)reserved;
    DrawDB* db = dbOf(gdb);
    const auto* rq = static_cast<const RastRequest*>(request);
    if (!db || !rq || !info || !(info->fResX > 0) || !(info->fResY > 0) || info->fResX > 2400 ||
        info->fResY > 2400)
        return NULL;
    MinMax area;
    std::vector<DrawBox*> only;
    // A negative count asks for the whole paper, while 0 is refused below as an empty request.
    bool whole = rq->nCount < 0;
    if (whole) {
        const ViewPaper& p = gdb->paper;
        jSetMinMax(&area, p.x, p.y, p.x + p.w, p.y + p.h);
    } else {
        if (rq->nCount == 0 || !rq->pIds)
            return NULL;
        // Ids that do not resolve are skipped; the call fails only if none is left.
        for (int i = 0; i < rq->nCount; ++i)
            if (DrawBox* b = boxResolve(db, rq->pIds[i]))
                only.push_back(b);
        if (only.empty())
            return NULL;
        area = rq->rect;
        // Without a usable rectangle the area becomes the union of the objects' frames.
        if (mmIsEmpty(area) || area.x1 <= area.x0 || area.y1 <= area.y0) {
            mmEmpty(&area);
            for (DrawBox* b : only)
                mmAddRect(&area, b->frame);
        }
    }
    if (mmIsEmpty(area))
        return NULL;
    // One resolution for both axes keeps the drawing's proportions; x's decides the scale.
    double res = info->fResX;
    // Rounded up so that no edge is lost: 210 mm at 72 dpi is 595.28, so 596. The small deduction
    // keeps an exact 300 from becoming 301 through floating-point noise.
    int w = static_cast<int>(ceil((area.x1 - area.x0) * res / 25.4 - 1e-6));
    int h = static_cast<int>(ceil((area.y1 - area.y0) * info->fResY / 25.4 - 1e-6));
    if (w < 1)
        w = 1;
    if (h < 1)
        h = 1;
    // Both limits apply: 32767 x 2048 still fits the pixel count, 32767 x 2049 does not.
    if (w > 32767 || h > 32767 || static_cast<long long>(w) * h > kMaxRasterPixels)
        return NULL;
    const std::vector<DrawBox*>* list = whole ? nullptr : &only;
    bool paper = info->bPaper != 0;
    if (info->bOpaque) {
        KvDib d;
        if (!d.make(w, h, 32, true))
            return NULL;
        drawRaster(db, d.dc, w, h, area, res, RGB(255, 255, 255), paper, list);
        HDBMP out = jDbmpCreate(w, h, 24, 0);
        DbmpDetail od;
        if (!out || !jDbmpGetDetail(out, &od)) {
            jDBmpDelete(out);
            return NULL;
        }
        for (int y = 0; y < h; ++y) {
            const DWORD* s = d.pixels<DWORD>() + static_cast<size_t>(y) * w;
            BYTE* t = od.pBits + static_cast<size_t>(y) * od.w0;
            for (int x = 0; x < w; ++x) {
                // The low byte of each DWORD is blue, which matches the byte order of the 24-bit
                // target; the fourth byte is dropped.
                t[x * 3] = static_cast<BYTE>(s[x]);
                t[x * 3 + 1] = static_cast<BYTE>(s[x] >> 8);
                t[x * 3 + 2] = static_cast<BYTE>(s[x] >> 16);
            }
        }
        return out;
    }
    // Transparency: the drawing on black and on white tells coverage from colour.
    KvDib black, white;
    if (!black.make(w, h, 32, true) || !white.make(w, h, 32, true))
        return NULL;
    // The two passes must differ in nothing but the background, or the difference would no longer
    // measure coverage.
    drawRaster(db, black.dc, w, h, area, res, RGB(0, 0, 0), paper, list);
    drawRaster(db, white.dc, w, h, area, res, RGB(255, 255, 255), paper, list);
    HDBMP out = jDbmpCreate(w, h, 32, 0);
    DbmpDetail od;
    if (!out || !jDbmpGetDetail(out, &od)) {
        jDBmpDelete(out);
        return NULL;
    }
    for (int y = 0; y < h; ++y) {
        const DWORD* kb = black.pixels<DWORD>() + static_cast<size_t>(y) * w;
        const DWORD* wb = white.pixels<DWORD>() + static_cast<size_t>(y) * w;
        BYTE* t = od.pBits + static_cast<size_t>(y) * od.w0;
        for (int x = 0; x < w; ++x) {
            int a = 0;
            int ch[3];
            for (int c = 0; c < 3; ++c) {
                int k = (kb[x] >> (8 * c)) & 0xFF, wv = (wb[x] >> (8 * c)) & 0xFF;
                // White shows through where nothing covers, so 255 minus the difference is the
                // coverage. Half-covered red is (128, 0, 0) on black and (255, 127, 127) on white:
                // each channel gives 128, and so does the average.
                a += 255 - (wv - k);
                ch[c] = k;
            }
            a = a / 3;
            if (a < 0)
                a = 0;
            if (a > 255)
                a = 255;
            // For that red, (128 * 255 + 64) / 128 gives back 255. The colour is stored undivided
            // by alpha, and an uncovered pixel becomes 0, which also avoids dividing by zero.
            for (int c = 0; c < 3; ++c) {
                // On black the pixel is colour x coverage: divide the coverage out again.
                int v = a ? (ch[c] * 255 + a / 2) / a : 0;
                t[x * 4 + c] = static_cast<BYTE>(v > 255 ? 255 : v);
            }
            t[x * 4 + 3] = static_cast<BYTE>(a);
        }
    }
    return out;
}

KVAPI int jDibBitsEffectAlphaBlur(HWND owner, BYTE* pixels, int w0, int w, int h, int size)
{
    (void)owner;
    if (!pixels || w < 1 || h < 1 || w0 < w * 4 || size < 0 || size > 1000)
        return 0;
    // The window is 2 * r + 1 wide, so sizes 4 and 5 both average 5 x 5 pixels, and 0 or 1 changes
    // nothing.
    int r = size / 2;
    // Summed-area table of the alpha channel: each pixel averages the neighbours that exist.
    std::vector<long long> sat(static_cast<size_t>(w + 1) * (h + 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sat[(y + 1) * (w + 1) + x + 1] = pixels[static_cast<size_t>(y) * w0 + x * 4 + 3] + sat[y * (w + 1) + x + 1] +
                                             sat[(y + 1) * (w + 1) + x] - sat[y * (w + 1) + x];
    for (int y = 0; y < h; ++y) {
        int y0 = y - r < 0 ? 0 : y - r, y1 = y + r >= h ? h - 1 : y + r;
        for (int x = 0; x < w; ++x) {
            int x0 = x - r < 0 ? 0 : x - r, x1 = x + r >= w ? w - 1 : x + r;
            // The sum of the window from four corners: the full block, less the part above and the
            // part to the left, plus the corner taken off twice.
            long long s = sat[(y1 + 1) * (w + 1) + x1 + 1] - sat[y0 * (w + 1) + x1 + 1] - sat[(y1 + 1) * (w + 1) + x0] +
                          sat[y0 * (w + 1) + x0];
            // Only pixels inside the image count: with r = 2 a corner averages 3 x 3 = 9. Adding n
            // / 2 rounds to nearest.
            long long n = static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1);
            pixels[static_cast<size_t>(y) * w0 + x * 4 + 3] = static_cast<BYTE>((s + n / 2) / n);
        }
    }
    return 1;
}

KVAPI int jDibBitsFloodFill(BYTE* pixels, int w0, int w, int h, int x, int y, int tolerance, int mode,
                            DibEffectProc proc, int param, int reserved)
{
    (void)mode;
    (void)reserved;
    if (!pixels || !proc || w < 1 || h < 1 || w0 < w * 3 || x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    int bpp = w0 >= w * 4 ? 4 : 3;
    // y counts up from the last row of the buffer, so y = 0 is row h - 1.
    auto at = [&](int px, int py) { return pixels + static_cast<size_t>(h - 1 - py) * w0 + px * bpp; };
    const BYTE* seed = at(x, y);
    int sb = seed[0], sg = seed[1], sr = seed[2];
    std::vector<char> seen(static_cast<size_t>(w) * h, 0);
    std::vector<int> stack{y * w + x};
    // Pixels are marked when pushed, not when popped, so each enters the stack and the area only
    // once.
    seen[y * w + x] = 1;
    std::vector<int> area;
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        area.push_back(i);
        int px = i % w, py = i / w;
        // Only the four direct neighbours connect; areas that touch at a corner stay apart.
        const int nx[4] = {px - 1, px + 1, px, px};
        const int ny[4] = {py, py, py - 1, py + 1};
        for (int k = 0; k < 4; ++k) {
            if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h)
                continue;
            int j = ny[k] * w + nx[k];
            if (seen[j])
                continue;
            const BYTE* p = at(nx[k], ny[k]);
            // Compared with the seed, not the neighbour, so a gradient cannot creep on: a seed of
            // 100 with tolerance 10 takes 90 to 110 in each channel.
            if (abs(p[0] - sb) <= tolerance && abs(p[1] - sg) <= tolerance && abs(p[2] - sr) <= tolerance) {
                seen[j] = 1;
                stack.push_back(j);
            }
        }
    }
    // The area is found first, then painted, so the paint cannot leak into it.
    for (int i : area) {
        BYTE* p = at(i % w, i / w);
        BYTE r = p[2], g = p[1], b = p[0], a = bpp == 4 ? p[3] : 255;
        // proc works on copies, and only a return of 1 writes them back. Alpha is NULL for
        // three-byte pixels, and param travels as a pointer-sized value.
        if (proc(&r, &g, &b, bpp == 4 ? &a : NULL, i % w, i / w, reinterpret_cast<void*>(static_cast<intptr_t>(param))) == 1) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
            if (bpp == 4)
                p[3] = a;
        }
    }
    // Counts the pixels found, including those proc declined to change.
    return static_cast<int>(area.size());
}
