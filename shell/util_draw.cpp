// Drawing helpers: fonts, brushes, pens, bitmaps, icons and gradients.
#include "util_dc.h"

#include <new>
#include <vector>

HFONT jFontCreateDefault(void)
{
    return CreateFontA(13, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, NULL);
}

// A positive height is the cell height, a negative one the character height. The caller owns the
// font and must delete it.
HFONT jFontCreate(int height, int italic, int bold, int underline, int strike)
{
    return CreateFontA(height, 0, 0, 0, bold ? 700 : 400, italic ? 1 : 0, underline ? 1 : 0, strike ? 1 : 0,
                       DEFAULT_CHARSET, 0, 0, 0, 0, NULL);
}

// No DC, no brush: one made for nothing would never be deleted.
int jDcSelectBrush(HDC dc, COLORREF colour, UINT style, HBRUSH* prev)
{
    if (!dc)
        return 0;
    LOGBRUSH lb = {style, colour, 0};
    HBRUSH b = CreateBrushIndirect(&lb);
    if (!b)
        return 0;
    // The new brush stays selected after the return. The caller must keep prev and hand it to
    // jDcRestoreBrush, which is what deletes the brush.
    HBRUSH old = static_cast<HBRUSH>(SelectObject(dc, b));
    if (prev)
        *prev = old;
    return 1;
}

int jDcRestoreBrush(HDC dc, HBRUSH prev)
{
    if (!dc || !prev)
        return 0;
    // Putting prev back returns the brush selected until now, and only then can it be deleted. So
    // call this only after jDcSelectBrush, or it deletes somebody else's brush.
    DeleteObject(SelectObject(dc, prev));
    return 1;
}

int jDcSelectPen(HDC dc, COLORREF colour, UINT style, int width, HPEN* prev)
{
    if (!dc)
        return 0;
    // The width is a POINT of which only x counts. Windows draws dashed and dotted styles as solid
    // lines when the width is above 1.
    LOGPEN lp = {style, {width, 0}, colour};
    HPEN p = CreatePenIndirect(&lp);
    if (!p)
        return 0;
    HPEN old = static_cast<HPEN>(SelectObject(dc, p));
    if (prev)
        *prev = old;
    return 1;
}

int jDcRestorePen(HDC dc, HPEN prev)
{
    if (!dc || !prev)
        return 0;
    DeleteObject(SelectObject(dc, prev));
    return 1;
}

int jDcFillRect(HDC dc, int x, int y, int w, int h, COLORREF colour, DWORD rop)
{
    HBRUSH prev = NULL;
    if (!jDcSelectBrush(dc, colour, BS_SOLID, &prev))
        return 0;
    // PatBlt has no source picture, so rop must be one that combines only brush and target, such
    // as PATCOPY or PATINVERT.
    PatBlt(dc, x, y, w, h, rop);
    jDcRestoreBrush(dc, prev);
    return 1;
}

int jDcDrawRect(HDC dc, int l, int t, int r, int b, COLORREF pen, COLORREF brush, UINT penStyle, UINT brushStyle)
{
    HPEN oldPen = NULL;
    HBRUSH oldBrush = NULL;
    if (!jDcSelectPen(dc, pen, penStyle, 1, &oldPen))
        return 0;
    // If the brush can't be made, oldBrush stays NULL: the rectangle is filled with the brush
    // already in the DC, and jDcRestoreBrush does nothing.
    jDcSelectBrush(dc, brush, brushStyle, &oldBrush);
    Rectangle(dc, l, t, r, b);
    jDcRestoreBrush(dc, oldBrush);
    jDcRestorePen(dc, oldPen);
    return 1;
}

int jDcFillColor(HDC dc, COLORREF colour)
{
    // A memory DC belongs to no window, so this returns 0 for it. A client area starts at 0,0, so
    // right and bottom are its width and height.
    HWND w = WindowFromDC(dc);
    RECT r;
    if (!w || !GetClientRect(w, &r))
        return 0;
    return jDcFillRect(dc, 0, 0, r.right, r.bottom, colour, PATCOPY);
}

int jWinFillColor(HWND hwnd, COLORREF colour)
{
    HDC dc = GetDC(hwnd);
    if (!dc)
        return 0;
    int r = jDcFillColor(dc, colour);
    ReleaseDC(hwnd, dc);
    return r;
}

int jWinPaintBitmap(HWND hwnd, HBITMAP bmp)
{
    HDC dc = GetDC(hwnd);
    if (!dc)
        return 0;
    BITMAP bm;
    int ok = 0;
    // Gives the picture's size for the copy, and 0 for a handle that is no bitmap; the window DC
    // is released either way.
    if (GetObjectA(bmp, sizeof bm, &bm)) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, bmp);
        ok = BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY) ? 1 : 0;
        // The bitmap must leave the memory DC before that is deleted: a bitmap can be selected
        // into only one DC at a time.
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    ReleaseDC(hwnd, dc);
    return ok;
}

int jWinDrawStripCell(HWND hwnd, HBITMAP strip, int cw, int ch, int index)
{
    RECT r;
    HDC dc = GetDC(hwnd);
    if (!dc || !GetClientRect(hwnd, &r)) {
        if (dc)
            ReleaseDC(hwnd, dc);
        return 0;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, strip);
    // Cells lie side by side in the top row. Cell 2 of 16 x 16 comes from x = 32 and lands at
    // 12,12 in a 40 x 40 window; a cell larger than the window loses its edges on both sides.
    BitBlt(dc, (r.right - cw) / 2, (r.bottom - ch) / 2, cw, ch, mem, cw * index, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(hwnd, dc);
    return 1;
}

// The low four bits of align place the picture across (2 centre, 3 right) and the next four down
// (0x20 centre, 0x30 bottom); other values mean left and top.
int jDcDrawBitmapAligned(HDC dc, HBITMAP bmp, int align)
{
    BITMAP bm;
    RECT r;
    HWND w = WindowFromDC(dc);
    if (!dc || !bmp || !GetObjectA(bmp, sizeof bm, &bm))
        return 0;
    // Without a window the picture's own size is the area, so every alignment gives 0,0.
    if (!w || !GetClientRect(w, &r))
        SetRect(&r, 0, 0, bm.bmWidth, bm.bmHeight);
    int x = 0, y = 0;
    switch (align & 0x0F) {
    case 2: x = (r.right - bm.bmWidth) / 2; break;
    case 3: x = r.right - bm.bmWidth; break;
    }
    switch (align & 0xF0) {
    case 0x20: y = (r.bottom - bm.bmHeight) / 2; break;
    case 0x30: y = r.bottom - bm.bmHeight; break;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return 1;
}

// The colour of the cell's top-left pixel is its transparent colour: those pixels turn
// black in the colour image and white in the mask. The strip is read once as one 32-bit
// picture for all its cells (pixel by pixel calls cost a round trip each, and a device
// context of a window per icon is slow to get); a cell reaching past the strip is black there.
int jIconsFromStrip(HBITMAP strip, int y, const int* xs, int n, HICON* out)
{
    if (!out || n <= 0)
        return 0;
    // Cleared before the other checks, so that after a failure the caller finds NULL in each of
    // the n places.
    for (int i = 0; i < n; ++i)
        out[i] = NULL;
    BITMAP bm;
    // The limits keep the buffer at 65536 * 4096 pixels of 4 bytes, 1 GB, at most; if that much
    // can't be had, the function returns 0.
    if (!strip || !xs || !GetObjectA(strip, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0 ||
        bm.bmWidth > 65536 || bm.bmHeight > 4096)
        return 0;
    const int width = bm.bmWidth, height = bm.bmHeight;
    std::vector<DWORD> all;
    try {
        all.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    HDC screen = GetDC(NULL);
    if (!screen)
        return 0;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    int made = 0;
    if (GetDIBits(screen, strip, 0, static_cast<UINT>(height), all.data(), &bi, DIB_RGB_COLORS) == height) {
        // From here the same header describes one 16 x 16 cell for SetDIBits, so the strip must
        // have been read already.
        bi.bmiHeader.biWidth = 16;
        bi.bmiHeader.biHeight = -16;
        for (int k = 0; k < n; ++k) {
            DWORD px[16 * 16];
            BYTE mask[32] = {};
            for (int row = 0; row < 16; ++row)
                for (int col = 0; col < 16; ++col) {
                    // Each pixel is checked against the strip: with a width of 100 and xs[k] = 96,
                    // columns 0 to 3 are read and 4 to 15 become 0.
                    const int sx = xs[k] + col, sy = y + row;
                    px[row * 16 + col] = sx >= 0 && sx < width && sy >= 0 && sy < height
                                             ? all[static_cast<size_t>(sy) * width + sx]
                                             : 0;
                }
            // The top byte of a 32-bit pixel carries no colour and may hold anything, so it is
            // left out of the comparison.
            const DWORD key = px[0] & 0xFFFFFF;
            for (int row = 0; row < 16; ++row)
                for (int col = 0; col < 16; ++col)
                    if ((px[row * 16 + col] & 0xFFFFFF) == key) {
                        px[row * 16 + col] = 0;
                        // A mask row is two bytes with the leftmost pixel in the highest bit:
                        // column 10 sets 0x20 in the row's second byte. White in the mask with
                        // black in the colour image leaves the background as it is.
                        mask[row * 2 + col / 8] |= static_cast<BYTE>(0x80 >> (col % 8));
                    }
            HBITMAP colour = CreateCompatibleBitmap(screen, 16, 16);
            HBITMAP mono = colour ? CreateBitmap(16, 16, 1, 1, mask) : NULL;
            if (mono && SetDIBits(screen, colour, 0, 16, px, &bi, DIB_RGB_COLORS) == 16) {
                ICONINFO ii = {TRUE, 0, 0, mono, colour};
                // The icon gets copies of both bitmaps, so they are deleted below in every case.
                // The caller owns the icon and must destroy it.
                out[k] = CreateIconIndirect(&ii);
                if (out[k])
                    ++made;
            }
            if (mono)
                DeleteObject(mono);
            if (colour)
                DeleteObject(colour);
        }
    }
    ReleaseDC(NULL, screen);
    return made;
}

HICON jIconFromStrip(HWND, HBITMAP strip, int x, int y)
{
    HICON icon = NULL;
    jIconsFromStrip(strip, y, &x, 1, &icon);
    return icon;
}

int jGradientChannel(int c1, int c2, int left, int right, int x)
{
    // An empty or reversed range would divide by zero or turn the weights round.
    if (right <= left)
        return c1;
    // From 0 to 255 over 0 to 100, x = 50 gives 12750 / 100 = 127. The painter stops one short of
    // right, so its last column, x = 99, gets 252 and not the full c2.
    return (c1 * (right - x) + c2 * (x - left)) / (right - left);
}

int jDcGradientH(HDC dc, const RECT* r, COLORREF c1, COLORREF c2)
{
    if (!dc || !r)
        return 0;
    // -1 is no value RGB can make, so it can stand for the system's caption colours.
    if (c1 == static_cast<COLORREF>(-1))
        c1 = GetSysColor(COLOR_ACTIVECAPTION);
    if (c2 == static_cast<COLORREF>(-1))
        c2 = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
    for (int x = r->left; x < r->right; ++x) {
        COLORREF c = RGB(jGradientChannel(GetRValue(c1), GetRValue(c2), r->left, r->right, x),
                         jGradientChannel(GetGValue(c1), GetGValue(c2), r->left, r->right, x),
                         jGradientChannel(GetBValue(c1), GetBValue(c2), r->left, r->right, x));
        HPEN old = NULL;
        jDcSelectPen(dc, c, PS_SOLID, 1, &old);
        MoveToEx(dc, x, r->top, NULL);
        // LineTo leaves out its end point, so the bottom row stays outside, as the right column
        // does.
        LineTo(dc, x, r->bottom);
        // Deletes this column's pen; without it the loop would leak one pen for each pixel of
        // width.
        jDcRestorePen(dc, old);
    }
    return 1;
}
