// Pixel effects of the developer menu. Five change the selected image in place, two make a new
// image from it, one rasterises the selection into a new image. Each is one undo step; the
// step is opened before the pixels are taken, because opening it shares the pixels with the
// step's copy and only pixels taken afterwards are the live image's own.
#include "bmpfx.h"

#include <string.h>

#include <vector>

#include "jpenwork.h"
#include "kvids.h"
#include "selection.h"
#include "winfind.h"

namespace {

constexpr int kRadius = 5;

HWND viewOf(HWND frame)
{
    return jFrameGetActiveView(frame);
}

HGDB gdbOf(HWND view)
{
    return view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
}

void beginStep(HWND view)
{
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(""));
}

void redraw(HWND view)
{
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    SendMessageA(view, JM_VIEW_UPDATESEL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
}

// The selected image of the active view: its view, database and box; 0 when there is none.
struct Target {
    HWND view;
    HGDB gdb;
    HBOX box;
};

int selectedImage(HWND frame, Target* t)
{
    t->view = viewOf(frame);
    t->gdb = gdbOf(t->view);
    t->box = t->gdb ? jSelGetFirstBox(t->gdb) : NULL;
    return t->box && jObjBOXGetType(t->box) == 3 ? 1 : 0;
}

HDBMP bitmapOf(HBOX box)
{
    const BmpPlace* p = static_cast<const BmpPlace*>(jObjBOXGetPos(box));
    return p ? p->hBmp : NULL;
}

// Opens the step and takes the live image's pixels; 0 when the image has none.
int takePixels(const Target& t, DbmpDetail* d)
{
    beginStep(t.view);
    HDBMP bmp = bitmapOf(t.box);
    return bmp && jDbmpGetDetail(bmp, d) && d->pBits && d->nWidth > 0 && d->nHeight > 0 ? 1 : 0;
}

// One in-place effect through the library's per-pixel driver. The rules read their
// neighbours from a copy taken before the effect, never from pixels already changed.
int runInPlace(HWND frame, DibEffectProc proc, bool withParam)
{
    Target t;
    if (!selectedImage(frame, &t))
        return 0;
    DbmpDetail d;
    if (takePixels(t, &d)) {
        std::vector<BYTE> source(d.pBits, d.pBits + static_cast<size_t>(d.w0) * d.nHeight);
        BfxParam param;
        param.detail = d;
        param.detail.pBits = source.data();
        param.nRadius = kRadius;
        jDibBitsEffect(d.pBits, d.w0, d.nWidth, d.nHeight, proc, withParam ? &param : NULL, 0);
    }
    redraw(t.view);
    return 1;
}

// Places a new image object over the rectangle (corners in the library's order) with the
// style word; the bitmap is released when the object cannot be made. The id or -1.
int placeImage(HGDB gdb, HDBMP bmp, const MinMax& f, int kind)
{
    int id = jObjBmpCreate(gdb, -1, 7, bmp);
    if (id == -1) {
        jDBmpDelete(bmp);
        return -1;
    }
    BmpPlace* p = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    if (p) {
        p->pt[0] = {f.x0, f.y0};
        p->pt[1] = {f.x0, f.y1};
        p->pt[2] = {f.x1, f.y1};
        p->pt[3] = {f.x1, f.y0};
        p->wStyle = jMAKE_BMPINFOSTYLE(kind, 0xFF);
    }
    jObjBOXMinMaxReset(jObjGetBox(gdb, id));
    return id;
}

// White base or colour part of the selected image as a new image object over it.
int makeDerived(HWND frame, void (*rule)(int*, int*, int*, int*))
{
    Target t;
    if (!selectedImage(frame, &t))
        return 0;
    MinMax f;
    HDBMP copy = jObjBOXGetFrame(t.box, &f) ? jDBmpCopy(bitmapOf(t.box), 32) : NULL;
    DbmpDetail d;
    if (!copy || !jDbmpGetDetail(copy, &d)) {
        if (copy)
            jDBmpDelete(copy);
        return 1;
    }
    for (int y = 0; y < d.nHeight; ++y)
        for (int x = 0; x < d.nWidth; ++x) {
            int r, g, b, a;
            if (!jDIBitsGetColor(&d, x, y, &r, &g, &b, &a))
                continue;
            rule(&r, &g, &b, &a);
            jDIBitsSetColor(&d, x, y, r, g, b, a);
        }
    beginStep(t.view);
    placeImage(t.gdb, copy, f, 2);
    redraw(t.view);
    return 1;
}

}  // namespace

int __cdecl bfxFillPixel(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int, int, void* colour)
{
    if (a && *a != 255)
        return 0;
    DWORD c = static_cast<DWORD>(reinterpret_cast<uintptr_t>(colour));
    *r = static_cast<BYTE>(c & 0xFF);
    *g = static_cast<BYTE>((c >> 8) & 0xFF);
    *b = static_cast<BYTE>((c >> 16) & 0xFF);
    return 1;
}

int __cdecl bfxOffsetPixel(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int x, int y, void* param)
{
    const BfxParam* p = static_cast<const BfxParam*>(param);
    if (!a || !p)
        return 0;
    if (*a == 0) {
        const int radius = p->nRadius;
        bool found = false;
        for (int ny = y - radius; ny <= y + radius && !found; ++ny)
            for (int nx = x - radius; nx <= x + radius; ++nx) {
                int na;
                if (jDIBitsGetColor(&p->detail, nx, ny, NULL, NULL, NULL, &na) && na != 0) {
                    found = true;
                    break;
                }
            }
        if (found)
            *r = *g = *b = *a = 255;
    }
    return 1;
}

int __cdecl bfxBlurPixel(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int x, int y, void* param)
{
    const BfxParam* p = static_cast<const BfxParam*>(param);
    if (!a || !p)
        return 0;
    const int radius = p->nRadius;
    unsigned sum = 0, count = 0;
    for (int ny = y - radius; ny <= y + radius; ++ny)
        for (int nx = x - radius; nx <= x + radius; ++nx) {
            int na;
            if (jDIBitsGetColor(&p->detail, nx, ny, NULL, NULL, NULL, &na)) {
                sum += static_cast<unsigned>(na);
                ++count;
            }
        }
    BYTE v = static_cast<BYTE>(count ? sum / count : *a);
    *r = *g = *b = *a = v;
    return 1;
}

int __cdecl pixAlphaToGrey(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int, int, void*)
{
    if (!a)
        return 0;
    *r = *g = *b = *a;
    return 1;
}

void bfxWhiteBaseOf(int* r, int* g, int* b, int* a)
{
    int v = *r > *g ? *r : *g;
    if (*b > v)
        v = *b;
    *r = *g = *b = *a = v;
}

void bfxReduceOf(int* r, int* g, int* b, int* a)
{
    int lo = *r, hi = *r;
    for (int c : {*g, *b}) {
        if (c < lo)
            lo = c;
        if (c > hi)
            hi = c;
    }
    *r -= lo;
    *g -= lo;
    *b -= lo;
    *a = hi - lo;
}

int jBfxAlphaBlur(HWND frame)
{
    Target t;
    if (!selectedImage(frame, &t))
        return 0;
    DbmpDetail d;
    if (takePixels(t, &d))
        jDibBitsEffectAlphaBlur(frame, d.pBits, d.w0, d.nWidth, d.nHeight, 10);
    redraw(t.view);
    return 1;
}

int jBfxFloodFill(HWND frame)
{
    Target t;
    if (!selectedImage(frame, &t))
        return 0;
    DbmpDetail d;
    if (takePixels(t, &d))
        jDibBitsFloodFill(d.pBits, d.w0, d.nWidth, d.nHeight, 10, 100, 50, 0, bfxFillPixel, 0xFF, 0);
    redraw(t.view);
    return 1;
}

int jBfxWhiteBaseOffset(HWND frame)
{
    return runInPlace(frame, bfxOffsetPixel, true);
}

int jBfxWhiteBaseBlur(HWND frame)
{
    return runInPlace(frame, bfxBlurPixel, true);
}

int jBfxAlphaToWhiteBase(HWND frame)
{
    return runInPlace(frame, pixAlphaToGrey, false);
}

int jBfxMakeWhiteBase(HWND frame)
{
    return makeDerived(frame, bfxWhiteBaseOf);
}

int jBfxReduceColors(HWND frame)
{
    return makeDerived(frame, bfxReduceOf);
}

int jBfxMakeRaster(HWND frame)
{
    HWND view = viewOf(frame);
    HGDB gdb = gdbOf(view);
    if (!gdb)
        return 0;
    int count = 0;
    int* ids = jObjIDOpen(gdb, &count);
    if (!ids)
        return 1;
    count = jObjSelectByScope(gdb, count, ids, -1, 2);
    count = jObjSelectByFlag(gdb, count, ids, 1, 8);
    MinMax all = {0.0f, 0.0f, 0.0f, 0.0f};
    bool have = false;
    for (int i = 0; i < count; ++i) {
        MinMax f;
        if (!jObjGetFrame(gdb, ids[i], &f))
            continue;
        if (!have) {
            all = f;
            have = true;
        } else {
            jMinMaxJudge(&all, f.x0, f.y0);
            jMinMaxJudge(&all, f.x1, f.y1);
        }
    }
    if (count > 0 && have) {
        RastRequest rq = {count, ids, 1, all};
        RastInfo info;
        jRastInfoInit(&info);
        info.fResX = info.fResY = 72.0f;
        info.bOpaque = info.bPaper = 0;
        info.reserved[0] = info.reserved[1] = 0;
        HDBMP bmp = jDBmpCreateRastEx(gdb, &rq, &info, 0);
        if (bmp) {
            // Adding the raster is a change of the drawing like any other: it can be undone.
            beginStep(view);
            placeImage(gdb, bmp, all, 1);
            redraw(view);
        }
    }
    jObjIDClose(ids);
    return 1;
}

int jBfxCommand(HWND frame, UINT id)
{
    switch (id) {
    case IDM_W_ALPAH_BLUR: return jBfxAlphaBlur(frame);
    case IDM_W_IMG_FLOODFILL: return jBfxFloodFill(frame);
    case IDM_W_WHITEBASE_OFFSET: return jBfxWhiteBaseOffset(frame);
    case IDM_W_WHITEBASE_BLUR: return jBfxWhiteBaseBlur(frame);
    case IDM_W_MAKE_ALPHA_WHITEBASE: return jBfxAlphaToWhiteBase(frame);
    case IDM_W_BK_MAKE_WHITEBASE: return jBfxMakeWhiteBase(frame);
    case IDM_W_BK_DOWN_COLOR: return jBfxReduceColors(frame);
    case IDM_W_BK_MAKERAST: return jBfxMakeRaster(frame);
    default: return -1;
    }
}
