// Draw: library bitmaps (24- and 32-bit DIBs shared copy-on-write), pixel access and image objects.
#include <math.h>
#include <string.h>

#include <algorithm>

#include <vector>

#include "drawint.h"
#include "kvguard.h"

static_assert(sizeof(DbmpDetail) == 36 && offsetof(DbmpDetail, pBits) == 32, "bitmap detail");
static_assert(sizeof(BmpPlace) == 44 && offsetof(BmpPlace, pt) == 2, "image placement record");
static_assert(offsetof(BmpPlace, hBmp) == 36, "image placement record");
static_assert(sizeof(ObmpInfo) == 40 && offsetof(ObmpInfo, pt) == 6, "image-object info");
static_assert(sizeof(DrawObjRec) == 14 && offsetof(DrawObjRec, wKind) == 2 && offsetof(DrawObjRec, pData) == 0xA,
              "object record of the object-draw callback");

namespace {

constexpr int kMaxSide = 32767;
constexpr float kMmPerPixel = 25.4f / 72.0f;  // placement of a new image: 72 pixels per inch

PixStore* storeNew(int w, int h, int bits)
{
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || (bits != 24 && bits != 32))
        return nullptr;
    int w0 = ((w * bits / 8) + 3) & ~3;
    if (static_cast<long long>(w0) * h > 0x40000000LL)
        return nullptr;
    auto* s = static_cast<PixStore*>(jMemAlloc(sizeof(PixStore)));
    if (!s)
        return nullptr;
    s->pBits = static_cast<BYTE*>(jMemAlloc(static_cast<size_t>(w0) * h));
    if (!s->pBits) {
        jMemFree(s);
        return nullptr;
    }
    s->refs = 1;
    s->nWidth = w;
    s->nHeight = h;
    s->nBits = bits;
    s->w0 = w0;
    BITMAPINFOHEADER& bh = s->bi.bmiHeader;
    bh.biSize = sizeof(BITMAPINFOHEADER);
    bh.biWidth = w;
    bh.biHeight = h;  // bottom-up
    bh.biPlanes = 1;
    bh.biBitCount = static_cast<WORD>(bits);
    bh.biCompression = BI_RGB;
    bh.biSizeImage = static_cast<DWORD>(w0 * h);
    return s;
}

void storeRelease(PixStore* s)
{
    if (s && InterlockedDecrement(&s->refs) == 0) {
        jMemFree(s->pBits);
        jMemFree(s);
    }
}

// Pixels of a bitmap about to be written: a private copy when they are shared.
PixStore* storeOwn(DrawBmp* b)
{
    PixStore* s = b->store;
    if (s->refs == 1)
        return s;
    PixStore* c = storeNew(s->nWidth, s->nHeight, s->nBits);
    if (!c)
        return nullptr;
    memcpy(c->pBits, s->pBits, static_cast<size_t>(s->w0) * s->nHeight);
    storeRelease(s);
    b->store = c;
    return c;
}

BYTE* pixelAt(PixStore* s, int x, int y)
{
    // Rows are bottom-up: y counts from the top row as the callers see the picture.
    return s->pBits + static_cast<size_t>(s->nHeight - 1 - y) * s->w0 + x * (s->nBits / 8);
}

}  // namespace

DrawBmp* bmpCheck(HDBMP h)
{
    return h && h->magic == kBmpMagic && h->store ? h : nullptr;
}

HDBMP bmpShare(HDBMP h)
{
    DrawBmp* b = bmpCheck(h);
    if (!b)
        return nullptr;
    auto* n = static_cast<DrawBmp*>(jMemAlloc(sizeof(DrawBmp)));
    if (!n)
        return nullptr;
    n->magic = kBmpMagic;
    n->store = b->store;
    InterlockedIncrement(&b->store->refs);
    return n;
}

void bmpPlaceFree(BmpPlace* p)
{
    if (!p)
        return;
    jDBmpDelete(p->hBmp);
    jMemFree(p);
}

BmpPlace* bmpPlaceClone(const BmpPlace* p)
{
    auto* c = static_cast<BmpPlace*>(jMemAlloc(sizeof(BmpPlace)));
    if (!c)
        return nullptr;
    *c = *p;
    c->hBmp = p->hBmp ? bmpShare(p->hBmp) : nullptr;
    if (p->hBmp && !c->hBmp) {
        jMemFree(c);
        return nullptr;
    }
    return c;
}

KVAPI HDBMP jDbmpCreate(int width, int height, int bits, int reserved)
{
    (void)reserved;
    PixStore* s = storeNew(width, height, bits);
    if (!s)
        return NULL;
    auto* b = static_cast<DrawBmp*>(jMemAlloc(sizeof(DrawBmp)));
    if (!b) {
        storeRelease(s);
        return NULL;
    }
    b->magic = kBmpMagic;
    b->store = s;
    if (bits == 32)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixelAt(s, x, y)[3] = 255;  // opaque until told otherwise
    return b;
}

// The detail hands out writable pixels, so shared pixels are made private first.
KVAPI int jDbmpGetDetail(HDBMP bmp, DbmpDetail* out)
{
    DrawBmp* b = bmpCheck(bmp);
    if (!b || !out)
        return 0;
    PixStore* s = storeOwn(b);
    if (!s)
        return 0;
    memset(out, 0, sizeof *out);
    out->w0 = s->w0;
    out->nWidth = s->nWidth;
    out->nHeight = s->nHeight;
    out->pbi = &s->bi;
    out->nBits = s->nBits;
    out->pBits = s->pBits;
    return 1;
}

KVAPI int jDBmpDelete(HDBMP bmp)
{
    DrawBmp* b = bmpCheck(bmp);
    if (!b)
        return 0;
    storeRelease(b->store);
    b->magic = 0;
    b->store = nullptr;
    jMemFree(b);
    return 1;
}

// bits 0 keeps the depth; 24 or 32 converts.
KVAPI HDBMP jDBmpCopy(HDBMP bmp, int bits)
{
    DrawBmp* b = bmpCheck(bmp);
    if (!b)
        return NULL;
    PixStore* s = b->store;
    if (bits == 0)
        bits = s->nBits;
    HDBMP c = jDbmpCreate(s->nWidth, s->nHeight, bits, 0);
    if (!c)
        return NULL;
    PixStore* d = c->store;
    // A copy keeps the resolution the picture was read with.
    d->bi.bmiHeader.biXPelsPerMeter = s->bi.bmiHeader.biXPelsPerMeter;
    d->bi.bmiHeader.biYPelsPerMeter = s->bi.bmiHeader.biYPelsPerMeter;
    if (bits == s->nBits) {
        memcpy(d->pBits, s->pBits, static_cast<size_t>(s->w0) * s->nHeight);
        return c;
    }
    int sp = s->nBits / 8, dp = d->nBits / 8;
    for (int y = 0; y < s->nHeight; ++y) {
        const BYTE* sr = s->pBits + static_cast<size_t>(y) * s->w0;
        BYTE* dr = d->pBits + static_cast<size_t>(y) * d->w0;
        for (int x = 0; x < s->nWidth; ++x) {
            dr[x * dp] = sr[x * sp];
            dr[x * dp + 1] = sr[x * sp + 1];
            dr[x * dp + 2] = sr[x * sp + 2];
            if (dp == 4)
                dr[x * dp + 3] = 255;
        }
    }
    return c;
}

KVAPI int jDBmpSetColor(HDBMP bmp, int x, int y, DWORD rgb)
{
    DrawBmp* b = bmpCheck(bmp);
    if (!b || x < 0 || y < 0 || x >= b->store->nWidth || y >= b->store->nHeight)
        return 0;
    PixStore* s = storeOwn(b);
    if (!s)
        return 0;
    BYTE* p = pixelAt(s, x, y);
    p[0] = static_cast<BYTE>((rgb >> 16) & 0xFF);
    p[1] = static_cast<BYTE>((rgb >> 8) & 0xFF);
    p[2] = static_cast<BYTE>(rgb & 0xFF);
    return 1;
}

KVAPI int jDBmpGetColor(HDBMP bmp, DbmpDetail* detail, int x, int y, int* r, int* g, int* b, int reserved)
{
    (void)detail;
    (void)reserved;
    DrawBmp* bm = bmpCheck(bmp);
    if (!bm || x < 0 || y < 0 || x >= bm->store->nWidth || y >= bm->store->nHeight)
        return 0;
    const BYTE* p = pixelAt(bm->store, x, y);
    if (r)
        *r = p[2];
    if (g)
        *g = p[1];
    if (b)
        *b = p[0];
    return 1;
}

// Pixels of a detail (rows bottom-up, y from the top); 24-bit pixels read alpha 255.
KVAPI int jDIBitsGetColor(const DbmpDetail* d, int x, int y, int* r, int* g, int* b, int* a)
{
    if (!d || !d->pBits || x < 0 || y < 0 || x >= d->nWidth || y >= d->nHeight)
        return 0;
    int bpp = d->nBits ? d->nBits / 8 : 3;
    const BYTE* p = d->pBits + static_cast<size_t>(d->nHeight - 1 - y) * d->w0 + x * bpp;
    if (r)
        *r = p[2];
    if (g)
        *g = p[1];
    if (b)
        *b = p[0];
    if (a)
        *a = bpp == 4 ? p[3] : 255;
    return 1;
}

KVAPI int jDIBitsSetColor(const DbmpDetail* d, int x, int y, int r, int g, int b, int a)
{
    if (!d || !d->pBits || x < 0 || y < 0 || x >= d->nWidth || y >= d->nHeight)
        return 0;
    int bpp = d->nBits ? d->nBits / 8 : 3;
    BYTE* p = d->pBits + static_cast<size_t>(d->nHeight - 1 - y) * d->w0 + x * bpp;
    auto clamp = [](int v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); };
    p[0] = clamp(b);
    p[1] = clamp(g);
    p[2] = clamp(r);
    if (bpp == 4)
        p[3] = clamp(a);
    return 1;
}

// Detail of a packed DIB (header, then colour table, then bits).
KVAPI int jBmpGetDetailFromBiInfo(BITMAPINFO* bi, DbmpDetail* out)
{
    if (!bi || !out)
        return 0;
    const BITMAPINFOHEADER& h = bi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth < 1 || h.biHeight == 0 ||
        (h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB)
        return 0;
    memset(out, 0, sizeof *out);
    out->nWidth = h.biWidth;
    out->nHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    out->nBits = h.biBitCount;
    out->w0 = ((h.biWidth * h.biBitCount / 8) + 3) & ~3;
    out->pbi = bi;
    out->pBits = reinterpret_cast<BYTE*>(bi) + h.biSize + h.biClrUsed * sizeof(RGBQUAD);
    return 1;
}

// Runs proc on every pixel; it reads an unchanged copy of the source, so neighbours stay original.
KVAPI int jDibBitsEffect(BYTE* pixels, int w0, int w, int h, DibEffectProc proc, void* param, int reserved)
{
    (void)reserved;
    if (!pixels || !proc || w < 1 || h < 1 || w0 < w * 3)
        return 0;
    int bpp = w0 >= w * 4 ? 4 : 3;
    std::vector<BYTE> src(pixels, pixels + static_cast<size_t>(w0) * h);
    int changed = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t at = static_cast<size_t>(h - 1 - y) * w0 + x * bpp;
            BYTE b = src[at], g = src[at + 1], r = src[at + 2], a = bpp == 4 ? src[at + 3] : 255;
            if (proc(&r, &g, &b, bpp == 4 ? &a : NULL, x, y, param) == 1) {
                pixels[at] = b;
                pixels[at + 1] = g;
                pixels[at + 2] = r;
                if (bpp == 4)
                    pixels[at + 3] = a;
                ++changed;
            }
        }
    }
    return changed ? 1 : 0;
}

KVAPI int jBmpGetMinMax(const BmpPlace* place, MinMax* out)
{
    if (!place || !out)
        return 0;
    mmEmpty(out);
    for (const DPOINT& p : place->pt)
        mmAddPoint(out, p.x, p.y);
    return 1;
}

KVAPI BmpPlace* jdxObmpOpen(void)
{
    auto* p = static_cast<BmpPlace*>(jMemAlloc(sizeof(BmpPlace)));
    if (p)
        p->wStyle = 2;
    return p;
}

KVAPI int jdxObmpClose(BmpPlace* rec)
{
    if (!rec)
        return 0;
    bmpPlaceFree(rec);
    return 1;
}

// The record takes the bitmap; its corners default to the bitmap's size from (0, 0): at the
// resolution the picture was read with (its header's pixels per metre), else at 72 dpi.
KVAPI int jdxObmpSetDbmp(BmpPlace* rec, HDBMP bmp)
{
    DrawBmp* b = bmpCheck(bmp);
    if (!rec || !b)
        return 0;
    if (rec->hBmp && rec->hBmp != bmp)
        jDBmpDelete(rec->hBmp);
    rec->hBmp = bmp;
    const BITMAPINFOHEADER& bh = b->store->bi.bmiHeader;
    auto mmPerPixel = [](LONG perMetre) { return perMetre > 0 ? 1000.0f / static_cast<float>(perMetre) : kMmPerPixel; };
    float w = b->store->nWidth * mmPerPixel(bh.biXPelsPerMeter), h = b->store->nHeight * mmPerPixel(bh.biYPelsPerMeter);
    rec->pt[0] = {0, 0};
    rec->pt[1] = {0, h};
    rec->pt[2] = {w, h};
    rec->pt[3] = {w, 0};
    return 1;
}

KVAPI int jdxObmpGetInfo(const BmpPlace* rec, ObmpInfo* out)
{
    if (!rec || !out)
        return 0;
    memset(out, 0, sizeof *out);
    out->dwSize = sizeof *out;
    out->wKind = 2;
    memcpy(out->pt, rec->pt, sizeof out->pt);
    return 1;
}

KVAPI int jdxObmpSetInfo(BmpPlace* rec, const ObmpInfo* info)
{
    if (!rec || !info || info->dwSize != sizeof(ObmpInfo))
        return 0;
    for (const DPOINT& p : info->pt)
        if (p.x != p.x || p.y != p.y)
            return 0;
    memcpy(rec->pt, info->pt, sizeof rec->pt);
    return 1;
}

namespace {

DrawBox* imageObject(DrawDB* db, BmpPlace* rec, DrawBox* ref, int place)
{
    DrawBox* b = boxNew(db, DOBJ_IMAGE);
    if (!b)
        return nullptr;
    b->img = rec;
    if (!boxFinishCreate(db, b, ref, place)) {
        b->img = nullptr;
        boxFreeTree(b);
        return nullptr;
    }
    return b;
}

}  // namespace

// Registers an image record (the object takes it); id, or -1 with the record still the caller's.
KVAPI int jdxGDB_BmpRegist(HGDB gdb, int ref, HBOX refBox, int place, BmpPlace* rec)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !rec || !bmpCheck(rec->hBmp))
        return -1;
    DrawBox* r = refBox ? boxCheck(refBox) : (ref == -1 || ref == 0 ? db->root : boxResolve(db, ref));
    if (!r || r->db != db)
        return -1;
    DrawBox* b = imageObject(db, rec, r, place);
    return b ? b->nId : -1;
}

// New image object owning the bitmap on success.
KVAPI int jObjBmpCreate(HGDB gdb, DOBJ ref, int place, HDBMP bmp)
{
    drawRecord("jObjBmpCreate %d", place);
    DrawDB* db = dbOf(gdb);
    if (!db || !bmpCheck(bmp))
        return -1;
    DrawBox* r = ref == -1 || ref == 0 ? db->root : boxResolve(db, ref);
    if (!r)
        return -1;
    BmpPlace* rec = jdxObmpOpen();
    if (!rec)
        return -1;
    jdxObmpSetDbmp(rec, bmp);
    DrawBox* b = imageObject(db, rec, r, place);
    if (!b) {
        rec->hBmp = nullptr;  // the bitmap stays the caller's
        jMemFree(rec);
        return -1;
    }
    return b->nId;
}

// ---- drawing an image ----

// A small picture as last stretched onto the screen: its source pixels and header (compared on
// every draw, so any change of the pixels is seen), the screen size and the stretched pixels,
// which go out by SetDIBitsToDevice (under Wine about a quarter of a StretchDIBits).
struct BmpMemo {
    BITMAPINFOHEADER src;
    size_t nSrc;
    BYTE* pSrc;  // the copy, in the same block after the stretched pixels
    int w, h;
    BITMAPINFO out;  // top-down 32-bit, w x h
    DWORD* pOut;     // in the same block, after the record
};

namespace {

constexpr size_t kMemoSource = 4096;  // source bytes a kept picture may have
constexpr int kMemoSide = 64;         // screen pixels a kept picture may have on each side

bool memoHolds(const BmpMemo* m, const PixStore* s, int w, int h)
{
    const size_t n = static_cast<size_t>(s->w0) * s->nHeight;
    return m && m->w == w && m->h == h && m->nSrc == n && memcmp(&m->src, &s->bi.bmiHeader, sizeof m->src) == 0 &&
           sameBytes(m->pSrc, s->pBits, n);
}

// The picture stretched to w x h exactly as StretchDIBits puts it on a screen (COLORONCOLOR),
// in the top-left corner of the pass's scratch DIB (larger than w x h, so nothing is clipped).
BmpMemo* memoMake(HDC ref, const PixStore* s, int w, int h, BmpScratch* sc)
{
    if (!sc->dc) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = kMemoSide;
        bi.bmiHeader.biHeight = -kMemoSide;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        sc->dc = CreateCompatibleDC(ref);
        sc->bmp = sc->dc ? CreateDIBSection(sc->dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
        if (!sc->bmp)
            return nullptr;  // the scratch's destructor frees the DC
        sc->old = SelectObject(sc->dc, sc->bmp);
        sc->bits = static_cast<DWORD*>(bits);
        SetStretchBltMode(sc->dc, COLORONCOLOR);
    }
    if (!sc->bits)
        return nullptr;
    const size_t n = static_cast<size_t>(s->w0) * s->nHeight;
    const size_t out = static_cast<size_t>(w) * h * 4;
    // One block for all of it: fewer trips through the heap on the first draw of a big drawing.
    auto* m = static_cast<BmpMemo*>(jMemAlloc(sizeof(BmpMemo) + out + n));
    if (!m)
        return nullptr;
    m->pOut = reinterpret_cast<DWORD*>(m + 1);
    m->pSrc = reinterpret_cast<BYTE*>(m->pOut) + out;
    if (!StretchDIBits(sc->dc, 0, 0, w, h, 0, 0, s->nWidth, s->nHeight, s->pBits, &s->bi, DIB_RGB_COLORS, SRCCOPY)) {
        bmpMemoFree(m);
        return nullptr;
    }
    GdiFlush();
    for (int y = 0; y < h; ++y)
        memcpy(m->pOut + static_cast<size_t>(y) * w, sc->bits + static_cast<size_t>(y) * kMemoSide, static_cast<size_t>(w) * 4);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    m->src = s->bi.bmiHeader;
    m->nSrc = n;
    memcpy(m->pSrc, s->pBits, n);
    m->w = w;
    m->h = h;
    m->out = bi;
    return m;
}

}  // namespace

BmpScratch::~BmpScratch()
{
    if (dc) {
        if (old)
            SelectObject(dc, old);
        if (bmp)
            DeleteObject(bmp);
        DeleteDC(dc);
    }
}

void bmpMemoFree(BmpMemo* m)
{
    jMemFree(m);
}

namespace {

// Corners on screen: 0 bottom-left, 1 top-left, 2 top-right of the picture.
void screenCorners(const DrawCtx* ctx, const BmpPlace* p, double x[4], double y[4])
{
    for (int i = 0; i < 4; ++i)
        ctxToScreen(ctx, p->pt[i].x, p->pt[i].y, &x[i], &y[i]);
}

bool uprightOnScreen(const double x[4], const double y[4])
{
    return fabs(x[0] - x[1]) < 0.5 && fabs(y[1] - y[2]) < 0.5;
}

// Where an upright picture lands: left, top and the extents (negative when mirrored).
void uprightPlace(const double x[4], const double y[4], int* l, int* t, int* w, int* h)
{
    *l = static_cast<int>(roundPx(x[1]));
    *t = static_cast<int>(roundPx(y[1]));
    *w = static_cast<int>(roundPx(x[2])) - *l;
    *h = static_cast<int>(roundPx(y[0])) - *t;
}

bool hasAlpha(const PixStore* s)
{
    if (s->nBits != 32)
        return false;
    for (int yy = 0; yy < s->nHeight; ++yy) {
        const BYTE* row = s->pBits + static_cast<size_t>(yy) * s->w0;
        for (int xx = 0; xx < s->nWidth; ++xx)
            if (row[xx * 4 + 3] != 255)
                return true;
    }
    return false;
}

}  // namespace

bool bmpOpaqueRect(const DrawCtx* ctx, const BmpPlace* p, RECT* rc)
{
    DrawBmp* b = bmpCheck(p->hBmp);
    if (!b)
        return false;
    double x[4], y[4];
    screenCorners(ctx, p, x, y);
    if (!uprightOnScreen(x, y))
        return false;
    int l, t, w, h;
    uprightPlace(x, y, &l, &t, &w, &h);
    if (w <= 0 || h <= 0 || hasAlpha(b->store))
        return false;
    *rc = {l, t, l + w, t + h};
    return true;
}

namespace {

// A picture of more screen pixels than this is stretched into the pixels directly.
constexpr long long kRawStretchPixels = 1 << 16;

// Where StretchDIBits (COLORONCOLOR) takes each pixel of one axis from, found by stretching an
// index picture of that axis alone the same way: a picture n long and 1 across (across: 1 x n),
// the source pixel at memory position i holding i, stretched to at (pos, len) in a DIB of size
// pixels along the axis, clipped to [clipLo, clipHi). map[k] is the source position drawn at
// pixel k, -1 where the picture does not reach; false when GDI refuses.
bool stretchMap(HDC ref, bool across, int n, bool bottomUp, int pos, int len, int size, int clipLo, int clipHi,
                std::vector<int>& map, DWORD* alpha)
{
    const DWORD kNone = 0xFF123456u;
    if (n <= 0 || n >= static_cast<int>(kNone & 0xFFFFFF) || size <= 0)
        return false;
    // The index picture: 24 bits a pixel, as the picture itself.
    BITMAPINFO src = {};
    src.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    src.bmiHeader.biWidth = across ? 1 : n;
    src.bmiHeader.biHeight = across ? (bottomUp ? n : -n) : (bottomUp ? 1 : -1);
    src.bmiHeader.biPlanes = 1;
    src.bmiHeader.biBitCount = 24;
    const int rowBytes = ((across ? 1 : n) * 3 + 3) & ~3;
    std::vector<BYTE> bits(static_cast<size_t>(rowBytes) * (across ? n : 1));
    for (int i = 0; i < n; ++i) {
        BYTE* px = across ? &bits[static_cast<size_t>(i) * rowBytes] : &bits[static_cast<size_t>(i) * 3];
        px[0] = static_cast<BYTE>(i);
        px[1] = static_cast<BYTE>(i >> 8);
        px[2] = static_cast<BYTE>(i >> 16);
    }
    BITMAPINFO dst = {};
    dst.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    dst.bmiHeader.biWidth = across ? 1 : size;
    dst.bmiHeader.biHeight = -(across ? size : 1);
    dst.bmiHeader.biPlanes = 1;
    dst.bmiHeader.biBitCount = 32;
    void* out = nullptr;
    HDC dc = CreateCompatibleDC(ref);
    HBITMAP bmp = dc ? CreateDIBSection(dc, &dst, DIB_RGB_COLORS, &out, NULL, 0) : NULL;
    bool ok = bmp && out;
    if (ok) {
        HGDIOBJ old = SelectObject(dc, bmp);
        DWORD* o = static_cast<DWORD*>(out);
        std::fill(o, o + size, kNone);
        if (across)
            IntersectClipRect(dc, 0, clipLo, 1, clipHi);
        else
            IntersectClipRect(dc, clipLo, 0, clipHi, 1);
        SetStretchBltMode(dc, COLORONCOLOR);
        ok = StretchDIBits(dc, across ? 0 : pos, across ? pos : 0, across ? 1 : len, across ? len : 1, 0, 0,
                           across ? 1 : n, across ? n : 1, bits.data(), &src, DIB_RGB_COLORS, SRCCOPY) != 0;
        GdiFlush();
        map.assign(static_cast<size_t>(size), -1);
        for (int k = 0; ok && k < size; ++k) {
            if (o[k] == kNone)
                continue;
            const int i = static_cast<int>(o[k] & 0xFFFFFF);
            if (i >= n) {
                ok = false;  // not a pixel of the index picture: its pixels were not copied as they are
                break;
            }
            *alpha = o[k] & 0xFF000000u;
            // Memory rows of a bottom-up picture run from its last row up.
            map[static_cast<size_t>(k)] = i;
        }
        SelectObject(dc, old);
    }
    if (bmp)
        DeleteObject(bmp);
    if (dc)
        DeleteDC(dc);
    return ok;
}

// An upright 24-bit picture stretched (l, t, w, h) into the pixels the way StretchDIBits puts it
// there: each axis's mapping taken from GDI itself, the pixels copied, a row that comes from the
// same picture row as the one above it copied from there. False (nothing drawn) when this road
// does not serve; the caller stretches through GDI then.
bool rawStretch(HDC dc, RawTarget* raw, const PixStore* s, int l, int t, int w, int h)
{
    if (!raw || g_renderPlain || s->nBits != 24 || s->bi.bmiHeader.biCompression != BI_RGB || !s->pBits ||
        static_cast<long long>(w < 0 ? -w : w) * (h < 0 ? -h : h) <= kRawStretchPixels)
        return false;
    const RECT& c = raw->clip;
    const bool bottomUp = s->bi.bmiHeader.biHeight > 0;
    std::vector<int> mapX, mapY;
    DWORD alphaX = 0, alphaY = 0;
    if (!stretchMap(dc, false, s->nWidth, bottomUp, l, w, c.right, c.left, c.right, mapX, &alphaX) ||
        !stretchMap(dc, true, s->nHeight, bottomUp, t, h, c.bottom, c.top, c.bottom, mapY, &alphaY) || alphaX != alphaY)
        return false;
    int x0 = c.right, x1 = c.left;
    for (int x = c.left; x < c.right; ++x)
        if (mapX[static_cast<size_t>(x)] >= 0) {
            x0 = x < x0 ? x : x0;
            x1 = x + 1;
        }
    if (x0 >= x1)
        return true;  // nothing of it is in the clip
    for (int x = x0; x < x1; ++x)
        if (mapX[static_cast<size_t>(x)] < 0)
            return false;  // a gap across: not a plain stretch
    if (!raw->flushed) {
        GdiFlush();
        raw->flushed = true;
    }
    ++raw->writes;
    const size_t n = static_cast<size_t>(x1 - x0);
    const BYTE* lastSrc = nullptr;
    const DWORD* lastRow = nullptr;
    for (int y = c.top; y < c.bottom; ++y) {
        const int i = mapY[static_cast<size_t>(y)];
        if (i < 0)
            continue;
        // The picture's memory rows: its top row first in a top-down picture, last in a bottom-up one.
        const BYTE* src = s->pBits + static_cast<size_t>(i) * s->w0;
        DWORD* dst = reinterpret_cast<DWORD*>(raw->top + raw->step * y) + x0;
        if (src == lastSrc) {
            memcpy(dst, lastRow, n * sizeof(DWORD));
        } else {
            const int* mx = mapX.data() + x0;
            for (size_t k = 0; k < n; ++k) {
                const BYTE* p = src + static_cast<size_t>(mx[k]) * 3;
                dst[k] = alphaX | static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[1]) << 8 | p[0];
            }
            lastSrc = src;
        }
        lastRow = dst;
    }
    return true;
}

// Rows of the parallelogram filled at a time through a picture of their own: bounds the memory
// a turned picture takes whatever its size on the screen (a few megabytes a strip).
constexpr long long kTurnStripPixels = 1 << 20;

// A turned or sheared picture (corners on screen: 0 bottom-left, 1 top-left, 2 top-right) drawn
// as the parallelogram blit is documented to: the picture's top-left corner at corner 1, its top
// edge along 1 -> 2, its left edge along 1 -> 0. Each screen pixel whose centre lies inside
// takes the picture's pixel under that centre (the inverse mapping, nearest pixel); the rest
// stay as they are. Only the part inside the clip is visited. Into the pass's pixels when they
// are at hand and the picture is opaque; else through a strip picture with an alpha of its own
// (0 outside the parallelogram), which also keeps a 32-bit picture's alpha.
bool turnedDraw(HDC dc, RawTarget* raw, const PixStore* s, const double x[4], const double y[4])
{
    if (!s->pBits || (s->nBits != 24 && s->nBits != 32))
        return false;
    const double ox = x[1], oy = y[1];
    const double ax = x[2] - ox, ay = y[2] - oy;  // the top edge
    const double bx = x[0] - ox, by = y[0] - oy;  // the left edge
    const double det = ax * by - ay * bx;
    if (!isfinite(det) || fabs(det) < 1e-9)
        return true;  // no area: nothing to draw
    // Screen offset -> picture pixels: u across, v down.
    const int W = s->nWidth, H = s->nHeight;
    const double uX = by / det * W, uY = -bx / det * W;
    const double vX = -ay / det * H, vY = ax / det * H;
    const double xs[4] = {ox, ox + ax, ox + bx, ox + ax + bx}, ys[4] = {oy, oy + ay, oy + by, oy + ay + by};
    const double x0 = std::min({xs[0], xs[1], xs[2], xs[3]}), x1 = std::max({xs[0], xs[1], xs[2], xs[3]});
    const double y0 = std::min({ys[0], ys[1], ys[2], ys[3]}), y1 = std::max({ys[0], ys[1], ys[2], ys[3]});
    RECT clip;
    if (raw)
        clip = raw->clip;
    else if (GetClipBox(dc, &clip) == NULLREGION)
        return true;
    const double kFar = 1 << 30;
    RECT box = {static_cast<LONG>(floor(std::max(x0, -kFar))), static_cast<LONG>(floor(std::max(y0, -kFar))),
                static_cast<LONG>(ceil(std::min(x1, kFar))), static_cast<LONG>(ceil(std::min(y1, kFar)))};
    RECT in;
    if (!IntersectRect(&in, &box, &clip))
        return true;
    const bool alpha = hasAlpha(s);
    const bool bottomUp = s->bi.bmiHeader.biHeight > 0;
    const int bytes = s->nBits / 8;
    // One screen row: the picture's pixels under the centres of the pixels [l, r) of row py,
    // written (opaque colour, or premultiplied with alpha) from out on.
    auto row = [&](int py, int l, int r, DWORD* out, bool premultiply) -> bool {
        const double cy = py + 0.5 - oy, cx = l + 0.5 - ox;
        double u = uX * cx + uY * cy, v = vX * cx + vY * cy;
        bool any = false;
        for (int px = l; px < r; ++px, ++out, u += uX, v += vX) {
            if (!(u >= 0 && u < W && v >= 0 && v < H))
                continue;
            const int iu = std::min(static_cast<int>(u), W - 1), iv = std::min(static_cast<int>(v), H - 1);
            const BYTE* p = s->pBits + static_cast<size_t>(bottomUp ? H - 1 - iv : iv) * s->w0 + static_cast<size_t>(iu) * bytes;
            if (!premultiply) {
                // Opaque as the blend through GDI leaves it.
                *out = 0xFF000000u | static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[1]) << 8 | p[0];
            } else {
                const unsigned a = alpha ? p[3] : 255u;
                *out = a << 24 | (p[2] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[0] * a / 255);
            }
            any = true;
        }
        return any;
    };
    if (raw && !alpha) {
        if (!raw->flushed) {
            GdiFlush();
            raw->flushed = true;
        }
        ++raw->writes;
        for (int py = in.top; py < in.bottom; ++py)
            row(py, in.left, in.right, reinterpret_cast<DWORD*>(raw->top + raw->step * py) + in.left, false);
        return true;
    }
    const int bw = in.right - in.left;
    const int strip = static_cast<int>(std::max(1LL, std::min<long long>(in.bottom - in.top, kTurnStripPixels / bw)));
    KvDib tmp;
    if (!tmp.make(bw, -strip, 32, true))
        return false;
    const BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    bool ok = true;
    for (int top = in.top; ok && top < in.bottom; top += strip) {
        const int n = std::min(strip, static_cast<int>(in.bottom - top));
        DWORD* px = tmp.pixels<DWORD>();
        memset(px, 0, static_cast<size_t>(bw) * n * sizeof(DWORD));
        int first = -1, last = -1;
        for (int i = 0; i < n; ++i)
            if (row(top + i, in.left, in.right, px + static_cast<size_t>(i) * bw, true)) {
                first = first < 0 ? i : first;
                last = i;
            }
        if (first < 0)
            continue;
        GdiFlush();
        ok = AlphaBlend(dc, in.left, top + first, bw, last + 1 - first, tmp.dc, 0, first, bw, last + 1 - first, bf) != 0;
    }
    return ok;
}

}  // namespace

int bmpDraw(DrawCtx* ctx, const BmpPlace* p, BmpMemo** memo, const RECT* clip, BmpScratch* scratch, RawTarget* raw)
{
    DrawBmp* b = bmpCheck(p->hBmp);
    if (!b)
        return 0;
    PixStore* s = b->store;
    double x[4], y[4];
    screenCorners(ctx, p, x, y);
    bool axis = uprightOnScreen(x, y);
    HDC dc = ctx->hdc;
    if (axis) {
        int l, t, w, h;
        uprightPlace(x, y, &l, &t, &w, &h);
        if (w == 0 || h == 0)
            return 1;
        bool alpha = hasAlpha(s);
        if (!alpha) {
            // A small upright picture wholly inside the clip: its stretched pixels are kept and
            // copied (clipped at no edge, so the copy is what stretching here gives).
            const size_t n = static_cast<size_t>(s->w0) * s->nHeight;
            if (memo && clip && scratch && w > 0 && h > 0 && w <= kMemoSide && h <= kMemoSide && n <= kMemoSource &&
                l >= clip->left && t >= clip->top && l + w <= clip->right && t + h <= clip->bottom) {
                if (!memoHolds(*memo, s, w, h)) {
                    bmpMemoFree(*memo);
                    *memo = memoMake(dc, s, w, h, scratch);
                }
                if (*memo) {
                    if (!raw || !rawCopy(raw, l, t, w, h, (*memo)->pOut))
                        SetDIBitsToDevice(dc, l, t, w, h, 0, 0, 0, h, (*memo)->pOut, &(*memo)->out, DIB_RGB_COLORS);
                    return 1;
                }
            }
            if (rawStretch(dc, raw, s, l, t, w, h))
                return 1;
            int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
            StretchDIBits(dc, l, t, w, h, 0, 0, s->nWidth, s->nHeight, s->pBits, &s->bi, DIB_RGB_COLORS, SRCCOPY);
            SetStretchBltMode(dc, oldMode);
            return 1;
        }
        // Premultiplied copy for AlphaBlend, which takes no mirrored extents.
        BITMAPINFO bi = s->bi;
        void* bits = nullptr;
        HBITMAP hb = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        if (!hb)
            return 0;
        const BYTE* src = s->pBits;
        BYTE* dst = static_cast<BYTE*>(bits);
        size_t n = static_cast<size_t>(s->w0) * s->nHeight;
        for (size_t i = 0; i + 3 < n; i += 4) {
            unsigned a = src[i + 3];
            dst[i] = static_cast<BYTE>(src[i] * a / 255);
            dst[i + 1] = static_cast<BYTE>(src[i + 1] * a / 255);
            dst[i + 2] = static_cast<BYTE>(src[i + 2] * a / 255);
            dst[i + 3] = static_cast<BYTE>(a);
        }
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, hb);
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        int sx = 0, sw = s->nWidth;
        if (w < 0) {
            l += w;
            w = -w;
        }
        if (h < 0) {
            t += h;
            h = -h;
        }
        AlphaBlend(dc, l, t, w, h, mem, sx, 0, sw, s->nHeight, bf);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(hb);
        return 1;
    }
    // Rotated or sheared: the picture's parallelogram is filled here (the system's parallelogram
    // blit is not relied on: Wine's stretches the picture over the parallelogram's bounding box,
    // mirrored, instead of turning it).
    return turnedDraw(dc, raw, s, x, y) ? 1 : 0;
}

KVAPI int jViewDrawBmp(DrawCtx* ctx, const BmpPlace* place, int flags)
{
    (void)flags;
    if (!ctx || !ctx->hdc || !place)
        return 0;
    return bmpDraw(ctx, place, nullptr, nullptr, nullptr, nullptr);
}
