// Preview pictures of files and drawings: a DGX document drawn with its paper, an EPS file's
// preview, or an image, fitted (aspect kept, centred) into a caller's bitmap on white.
#include <windows.h>

#include <string.h>

#include <vector>

#include "dgx_internal.h"
#include "file_internal.h"
#include "image_internal.h"
#include "kvguard.h"

namespace {

// Each picture is drawn into a private Canvas and copied out only once drawing has succeeded, so a
// failed call leaves the caller's pixels as they were. Drawings pass through drawFitted, which
// works out one scale and draws with an adjusted copy of the view; drawDrawing picks its
// rectangle, paper or data area. Files and document bytes are loaded into a scratch drawing that
// is closed before return, while images are stretched straight onto the canvas. The limit here
// bounds a canvas whose width and height the caller names.
constexpr int kMaxPreviewSide = 8192;

// A white DIB section of the caller's format, for GDI to draw into.
struct Canvas : KvDib {
    size_t bytes = 0;
    explicit Canvas(const BITMAPINFOHEADER& bh)
    {
        const int rows = bh.biHeight < 0 ? -bh.biHeight : bh.biHeight;
        // Rows are padded to whole 32-bit words: 3 pixels of 24 bits make 72 bits, and (72 + 31) /
        // 32 * 4 gives 12 bytes. Exactly this total is copied out, so a destination must have room
        // for it.
        bytes = size_t((bh.biWidth * bh.biBitCount + 31) / 32 * 4) * size_t(rows);
        if (make(bh.biWidth, bh.biHeight, bh.biBitCount, true)) {
            RECT rc = {0, 0, w, h};
            FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
    }
    int ok() const
    {
        return bmp && bits;
    }
};

// Draws the rectangle r (mm) of the drawing centred into the canvas at one scale.
int drawFitted(HGDB gdb, Canvas* c, const MinMax& r)
{
    float rw = r.x1 - r.x0, rh = r.y1 - r.y0;
    // The negated test also refuses a NaN side, along with empty or reversed rectangles, before
    // the divisions below.
    if (!(rw > 0 && rh > 0))
        return 0;
    // Pixels per mm, the smaller ratio so that both sides fit: 100 x 100 mm on a 200 x 100 canvas
    // gets 1, not 2.
    float s = float(c->w) / rw < float(c->h) / rh ? float(c->w) / rw : float(c->h) / rh;
    ViewRecord v = *jViewGetView(gdb);
    v.nWidth = c->w;
    v.nHeight = c->h;
    v.fScaleX = v.fScaleY = s;
    // Half the spare length goes before the rectangle. At scale 1 a 200 pixel canvas spans 200 mm,
    // so a 100 mm width leaves 100 spare and the origin becomes x0 - 50.
    v.fOriginX = r.x0 - (float(c->w) / s - rw) / 2;
    v.fOriginY = r.y0 - (float(c->h) / s - rh) / 2;
    v.crBack = RGB(255, 255, 255);
    v.dwFlags = DVIEW_NOSELMARKS;
    DrawCtx ctx;
    if (!jViewCtxInit(&ctx, c->dc, gdb, &v, c->w, c->h))
        return 0;
    int ok = jViewDrawGDB(&ctx, nullptr);
    // GDI may still hold batched calls, and the callers read the pixels directly, so the batch has
    // to be finished first.
    GdiFlush();
    return ok;
}

int drawDrawing(HGDB gdb, Canvas* c, int withPaper)
{
    MinMax r;
    if (withPaper) {
        const ViewPaper* p = jViewGetPaper(gdb);
        r = {p->x, p->y, p->x + p->w, p->y + p->h};
    } else if (!jGDBGetDataArea(gdb, &r)) {
        return 0;
    }
    return drawFitted(gdb, c, r);
}

HGDB scratchGdb()
{
    DrawGDBOpenInfo info = {nullptr, 0, 10000, 0, 8, 0, 1.0f, 1.0f};
    return jDrawGDBOpen(&info);
}

}  // namespace

// The caller owns the returned movable block: a header followed directly by bottom-up 24-bit rows.
// A document that fails to load or has an empty data area gives null.
HGLOBAL previewPackedDib(const uint8_t* bytes, size_t size, double dpi, int maxSide)
{
    HGDB gdb = scratchGdb();
    if (!gdb)
        return nullptr;
    HGLOBAL g = nullptr;
    MinMax r;
    if (dgxDocumentLoadBytes(gdb, bytes, size, 0) && jGDBGetDataArea(gdb, &r) && r.x1 > r.x0 && r.y1 > r.y0) {
        double w = (r.x1 - r.x0) / 25.4 * dpi, h = (r.y1 - r.y0) / 25.4 * dpi;
        double longest = w > h ? w : h;
        // Both sides shrink by one factor to keep the aspect: 400 x 200 with a limit of 100
        // becomes 100 x 50.
        if (longest > maxSide) {
            w = w * maxSide / longest;
            h = h * maxSide / longest;
        }
        BITMAPINFOHEADER bh = {};
        bh.biSize = sizeof bh;
        bh.biWidth = w < 1 ? 1 : LONG(w + 0.5);
        bh.biHeight = h < 1 ? 1 : LONG(h + 0.5);
        bh.biPlanes = 1;
        bh.biBitCount = 24;
        // The resolution tells a program that pastes it the picture's size.
        double ppm = bh.biWidth / double(r.x1 - r.x0) * 1000.0;
        // Taken from the final width, so a picture reduced by the limit keeps its size in mm: 200
        // pixels over 50.8 mm give 3937 per metre, 100 pixels give 1969.
        bh.biXPelsPerMeter = bh.biYPelsPerMeter = LONG(ppm + 0.5);
        Canvas c(bh);
        if (c.ok() && drawFitted(gdb, &c, r)) {
            bh.biSizeImage = DWORD(c.bytes);
            g = GlobalAlloc(GMEM_MOVEABLE, sizeof bh + c.bytes);
            if (void* p = g ? GlobalLock(g) : nullptr) {
                memcpy(p, &bh, sizeof bh);
                memcpy(static_cast<BYTE*>(p) + sizeof bh, c.bits, c.bytes);
                GlobalUnlock(g);
            }
        }
    }
    jDrawGDBClose(gdb);
    return g;
}

KVAPI int jFilePreviewDIBits(const char* path, int reserved1, int reserved2, void* bits, BITMAPINFO* info)
{
    (void)reserved1;
    (void)reserved2;
    if (!path || !bits || !info)
        return 0;
    const BITMAPINFOHEADER& bh = info->bmiHeader;
    LONG h = bh.biHeight < 0 ? -bh.biHeight : bh.biHeight;
    if (bh.biWidth < 1 || h < 1 || bh.biWidth > kMaxPreviewSide || h > kMaxPreviewSide ||
        (bh.biBitCount != 24 && bh.biBitCount != 32) || (bh.biCompression != BI_RGB && bh.biCompression != BI_BITFIELDS))
        return 0;
    Canvas c(bh);
    if (!c.ok())
        return 0;
    DFKIND k = jDCL_FilePathToID(path);
    int ok = 0;
    if (k == DFK_DGX || k == DFK_EPS) {
        HGDB gdb = scratchGdb();
        if (gdb) {
            if (k == DFK_DGX)
                ok = jFileLoadDGX(gdb, path, nullptr) && drawDrawing(gdb, &c, 1);
            else
                ok = jEpsfLoadAI(gdb, path, 0, 0) && drawDrawing(gdb, &c, 0);
            jDrawGDBClose(gdb);
        }
    } else if (k & DFK_IMAGES) {
        std::vector<uint8_t> bytes;
        HDBMP bmp = dgxReadFile(path, &bytes) ? imageDecode(bytes.data(), bytes.size()) : nullptr;
        if (bmp) {
            DbmpDetail d;
            jDbmpGetDetail(bmp, &d);
            // A 400 x 200 image on a 100 x 100 canvas gets factor 0.25 and is drawn 100 x 50 at
            // (0, 25); the bands above and below stay white.
            double s = double(c.w) / d.nWidth < double(c.h) / d.nHeight ? double(c.w) / d.nWidth : double(c.h) / d.nHeight;
            int w = int(d.nWidth * s + 0.5), hh = int(d.nHeight * s + 0.5);
            int oldMode = SetStretchBltMode(c.dc, HALFTONE);
            ok = StretchDIBits(c.dc, (c.w - w) / 2, (c.h - hh) / 2, w, hh, 0, 0, d.nWidth, d.nHeight, d.pBits, d.pbi,
                               DIB_RGB_COLORS, SRCCOPY) > 0;
            SetStretchBltMode(c.dc, oldMode);
            GdiFlush();
            jDBmpDelete(bmp);
        }
    }
    if (ok)
        memcpy(bits, c.bits, c.bytes);
    return ok;
}

// The buffer must hold width * height * 4 bytes. The positive height makes the first row in memory
// the bottom one.
int previewGdbRect(HGDB gdb, const MinMax& r, int width, int height, void* buffer)
{
    if (!gdb || !buffer || width < 1 || height < 1 || width > kMaxPreviewSide || height > kMaxPreviewSide)
        return 0;
    BITMAPINFOHEADER bh = {};
    bh.biSize = sizeof bh;
    bh.biWidth = width;
    bh.biHeight = height;
    bh.biPlanes = 1;
    bh.biBitCount = 32;
    Canvas c(bh);
    if (!c.ok() || !drawFitted(gdb, &c, r))
        return 0;
    memcpy(buffer, c.bits, c.bytes);
    return 1;
}

KVAPI int jFileGetGDBPreview(HGDB gdb, int width, int height, void* buffer)
{
    if (!gdb || !buffer || width < 1 || height < 1 || width > kMaxPreviewSide || height > kMaxPreviewSide)
        return 0;
    BITMAPINFOHEADER bh = {};
    bh.biSize = sizeof bh;
    bh.biWidth = width;
    bh.biHeight = height;
    bh.biPlanes = 1;
    bh.biBitCount = 32;
    Canvas c(bh);
    if (!c.ok() || !drawDrawing(gdb, &c, 1))
        return 0;
    memcpy(buffer, c.bits, c.bytes);
    return 1;
}
