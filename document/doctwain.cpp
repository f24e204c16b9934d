// Pictures from outside the drawing library: a scan through Scanbridge, placed at its physical
// size, and a copy of a GDI bitmap into a drawing-library bitmap.
#include "doctwain.h"

#include <stdlib.h>
#include <string.h>

#include "docwin.h"
#include "jpenwork.h"
#include "jscanbridge.h"
#include "kvapp.h"
#include "trans.h"

void twainScanSize(long w, long h, long xPelsPerMeter, long yPelsPerMeter, float* mmW, float* mmH)
{
    // A driver may hand a negative resolution (and a top-down DIB a negative height): sizes
    // are magnitudes.
    double pw = labs(w), ph = labs(h), rx = labs(xPelsPerMeter), ry = labs(yPelsPerMeter);
    if (rx > 0 && ry > 0) {
        pw = pw * 1000.0 / rx;
        ph = ph * 1000.0 / ry;
    }
    if (mmW)
        *mmW = static_cast<float>(pw);
    if (mmH)
        *mmH = static_cast<float>(ph);
}

namespace {

void noSource(HWND frame)
{
    MessageBoxA(frame, jTransText("このｺﾝﾋﾟｭｰﾀにはTWAINｿｰｽがありません", NULL), jAppGetTitle(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace

int docTwainSelect(HWND frame)
{
    if (jTwainSourceCount() == 0) {
        noSource(frame);
        return 0;
    }
    return jTwainSelect(frame);
}

int jTwainImport(HWND frame, HWND doc)
{
    HWND view = jDocGetView(doc);
    HGDB gdb = jDocGetGdb(doc);
    if (!view || !gdb)
        return 0;
    if (jTwainSourceCount() == 0) {
        noSource(frame);
        return 0;
    }
    HGLOBAL dib = jTwainGetImageDlg(frame);
    if (!dib)
        return 0;  // cancelled at the source: nothing changed, nothing said
    int made = 0;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (h && GlobalSize(dib) >= sizeof(BITMAPINFOHEADER)) {
        float w = 0, hh = 0;
        twainScanSize(h->biWidth, h->biHeight, h->biXPelsPerMeter, h->biYPelsPerMeter, &w, &hh);
        MinMax r;
        jSetMinMax(&r, 0.0f, 0.0f, w, hh);
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("Twainｲﾝﾎﾟｰﾄ", NULL)));
        jObjDownFlg(gdb, -1, 0x18);
        GlobalUnlock(dib);
        h = NULL;
        if (jTwainCreateImage(gdb, dib, &r) == -1)
            MessageBoxA(frame, jTransText("TWAINｿｰｽからの「画像生成」に失敗しました", NULL), jAppGetTitle(), MB_OK);
        else
            made = 1;
    }
    if (h)
        GlobalUnlock(dib);
    GlobalFree(dib);
    return made;
}

HDBMP jCaptureToDbmp(HBITMAP bmp)
{
    BITMAP info;
    if (!bmp || !GetObjectA(bmp, sizeof info, &info) || info.bmWidth < 1 || info.bmHeight < 1)
        return NULL;
    const int w = info.bmWidth, h = info.bmHeight;
    HDC screen = GetDC(NULL);
    HDC src = CreateCompatibleDC(screen);
    HGDIOBJ oldSrc = src ? SelectObject(src, bmp) : NULL;
    HDBMP out = src ? jDbmpCreate(w, h, 24, 0) : NULL;
    DbmpDetail d;
    if (out && !jDbmpGetDetail(out, &d)) {
        jDBmpDelete(out);
        out = NULL;
    }
    if (out) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = h;  // bottom-up, as the library keeps its rows
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        bi.bmiHeader.biSizeImage = static_cast<DWORD>(w) * h * 3;
        void* bits = NULL;
        HBITMAP section = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        HDC dst = section ? CreateCompatibleDC(screen) : NULL;
        if (dst && bits) {
            HGDIOBJ oldDst = SelectObject(dst, section);
            BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
            GdiFlush();
            // Row by row with the narrower of the two strides: a wider library row never reads
            // past the section.
            const int dibStride = ((w * 3) + 3) & ~3;
            const int copy = dibStride < d.w0 ? dibStride : d.w0;
            for (int y = 0; y < h && y < d.nHeight; ++y)
                memcpy(d.pBits + static_cast<size_t>(y) * d.w0, static_cast<const BYTE*>(bits) + static_cast<size_t>(y) * dibStride, copy);
            SelectObject(dst, oldDst);
        } else {
            jDBmpDelete(out);
            out = NULL;
        }
        if (dst)
            DeleteDC(dst);
        if (section)
            DeleteObject(section);
    }
    if (src) {
        SelectObject(src, oldSrc);
        DeleteDC(src);
    }
    ReleaseDC(NULL, screen);
    return out;
}
