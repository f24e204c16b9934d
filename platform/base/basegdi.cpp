// Base: the small drawing and colour helpers of the colour engine's dialogs.
#include <windows.h>

#include "jbase.h"

namespace {

// Brings the caller's value into 0-255 in place and returns it, so -5 becomes 0 and 300 becomes
// 255. A NULL pointer counts as 0.
int clamp255(int* v)
{
    if (!v)
        return 0;
    if (*v < 0)
        *v = 0;
    if (*v > 255)
        *v = 255;
    return *v;
}

}  // namespace

KVAPI int jLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int style)
{
    if (!dc)
        return 0;
    // Style 2 is the dotted grid line; everything else is drawn solid.
    HPEN pen = CreatePen(style == 2 ? PS_DOT : PS_SOLID, 1, colour);
    if (!pen)
        return 0;
    HGDIOBJ old = SelectObject(dc, pen);
    // Transparent mode leaves the gaps of a dotted pen unpainted instead of filling them with the
    // background colour.
    int oldBk = SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, x1, y1, NULL);
    LineTo(dc, x2, y2);
    SetBkMode(dc, oldBk);
    // The pen has to leave the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
    return 1;
}

KVAPI int jRectangle(HDC dc, int left, int top, int right, int bottom, COLORREF pen, COLORREF brush, int style)
{
    if (!dc)
        return 0;
    HPEN p = CreatePen(PS_SOLID, 1, pen);
    if (!p)
        return 0;
    HBRUSH b = style == 1 ? NULL : CreateSolidBrush(brush);
    HGDIOBJ oldPen = SelectObject(dc, p);
    // The stock null brush leaves the interior untouched, for style 1 and also when no solid brush
    // could be created.
    HGDIOBJ oldBrush = SelectObject(dc, b ? (HGDIOBJ)b : GetStockObject(NULL_BRUSH));
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (b)
        DeleteObject(b);
    DeleteObject(p);
    return 1;
}

KVAPI COLORREF jRGBcorrect(int* r, int* g, int* b)
{
    int rr = clamp255(r), gg = clamp255(g), bb = clamp255(b);
    return RGB(rr, gg, bb);
}

KVAPI unsigned jCMYKcorrect(int* c, int* m, int* y, int* k)
{
    unsigned cc = (unsigned)clamp255(c), mm = (unsigned)clamp255(m), yy = (unsigned)clamp255(y),
             kk = (unsigned)clamp255(k);
    // Clamped values cannot spill into a neighbouring byte: 255, 0, 300, 16 gives 0xFF00FF10.
    return cc << 24 | mm << 16 | yy << 8 | kk;
}
