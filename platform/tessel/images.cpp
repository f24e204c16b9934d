// Tessel: image lists and icons cut from bitmap strips, owner-drawn picture buttons.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "jtessel.h"

namespace {

// The key 0xFF000000 asks for the cell's top-left pixel as the transparent colour.
constexpr COLORREF kKeyFromCell = 0xFF000000;

// Loads at the resource's own size (0, 0) as a DIB section, so the strip keeps its stored colour
// depth instead of taking the display's. The caller owns the bitmap and must delete it.
HBITMAP loadStrip(HINSTANCE instance, int id)
{
    return static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace

KVAPI HIMAGELIST jmtImageListCreateBitmap(int cx, int cy, UINT flags, HINSTANCE instance, int bitmapId,
                                          COLORREF mask)
{
    if (cx <= 0 || cy <= 0)
        return NULL;
    HBITMAP strip = loadStrip(instance, bitmapId);
    if (!strip)
        return NULL;
    BITMAP bm;
    // A strip narrower than one cell would give a count of 0, so it is refused here.
    if (!GetObjectA(strip, sizeof bm, &bm) || bm.bmWidth < cx) {
        DeleteObject(strip);
        return NULL;
    }
    // Whole cells only: a 100-pixel strip with cx 16 gives 6. This sets the list's initial
    // capacity; the add call below works out the images from the strip's width itself.
    int count = bm.bmWidth / cx;
    HIMAGELIST list = ImageList_Create(cx, cy, flags, count, 0);
    if (!list) {
        DeleteObject(strip);
        return NULL;
    }
    // A mask of 0 means no key, so black cannot be chosen as the transparent colour here, even
    // with ILC_MASK.
    int added = (flags & ILC_MASK) && mask != 0 ? ImageList_AddMasked(list, strip, mask)
                                                : ImageList_Add(list, strip, NULL);
    // The list holds its own copy of the pixels, so the strip goes whether or not the add
    // succeeded.
    DeleteObject(strip);
    if (added < 0) {
        ImageList_Destroy(list);
        return NULL;
    }
    return list;
}

// Copies the cell into a bitmap of its own, derives a 1-bit mask from the key colour and joins
// both into an icon. The source bitmap stays the caller's, and the caller destroys the returned
// icon.
KVAPI HICON jmtMenuBmptoIcon(HWND, HBITMAP bitmap, int x, int y, int w, int h, COLORREF key)
{
    BITMAP bm;
    if (!bitmap || w <= 0 || h <= 0 || !GetObjectA(bitmap, sizeof bm, &bm))
        return NULL;
    // The cell must fit entirely: in a 64-pixel-wide bitmap with w 16, x 48 passes and 49 fails.
    if (x < 0 || y < 0 || x + w > bm.bmWidth || y + h > bm.bmHeight)
        return NULL;
    HDC screen = GetDC(NULL);
    HDC src = CreateCompatibleDC(screen);
    HDC dst = CreateCompatibleDC(screen);
    // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would yield
    // a monochrome copy.
    HBITMAP colour = CreateCompatibleBitmap(screen, w, h);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, NULL);
    HICON icon = NULL;
    if (src && dst && colour && mask) {
        HGDIOBJ oldSrc = SelectObject(src, bitmap);
        HGDIOBJ oldDst = SelectObject(dst, colour);
        BitBlt(dst, 0, 0, w, h, src, x, y, SRCCOPY);
        // Must run while the bitmap is still selected into src. A failed GetPixel gives
        // 0xFFFFFFFF, whose high byte turns matching off below.
        COLORREF transparent = key == kKeyFromCell ? GetPixel(src, x, y) : key;
        // GetDIBits and SetDIBits need the colour bitmap to be out of any DC, so both selections
        // are undone first.
        SelectObject(src, oldSrc);
        SelectObject(dst, oldDst);
        // Mask: set where the pixel has the transparent colour; those pixels turn black in
        // the colour image so the icon shows the background there. The cell is read and
        // written as one 32-bit picture (a call a pixel costs a round trip each).
        std::vector<DWORD> px(static_cast<size_t>(w) * h);
        // Width 16 gives 2 bytes a row, width 17 gives 4.
        const int stride = ((w + 15) / 16) * 2;  // mask rows: whole 16-bit words
        std::vector<BYTE> bits(static_cast<size_t>(stride) * h, 0);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        // Negative height makes the rows run top-down, so row j of px matches row j of the mask.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        // COLORREF keeps red in the low byte, the 32-bit pixel keeps blue there: key 0x00332211
        // becomes 0x00112233.
        const DWORD want = static_cast<DWORD>(GetRValue(transparent)) << 16 |
            static_cast<DWORD>(GetGValue(transparent)) << 8 | GetBValue(transparent);
        if (GetDIBits(screen, colour, 0, static_cast<UINT>(h), px.data(), &bi, DIB_RGB_COLORS) == h) {
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    DWORD& p = px[static_cast<size_t>(j) * w + i];
                    if ((transparent & 0xFF000000) == 0 && (p & 0xFFFFFF) == want) {
                        p = 0;
                        // The leftmost pixel is the highest bit: i = 10 sets 0x20 in byte 1 of the
                        // row.
                        bits[static_cast<size_t>(j) * stride + i / 8] |= static_cast<BYTE>(0x80 >> (i % 8));
                    }
                }
            SetDIBits(screen, colour, 0, static_cast<UINT>(h), px.data(), &bi, DIB_RGB_COLORS);
            SetBitmapBits(mask, static_cast<LONG>(bits.size()), bits.data());
        }
        ICONINFO ii = {TRUE, 0, 0, mask, colour};
        icon = CreateIconIndirect(&ii);
    }
    // CreateIconIndirect copies both bitmaps, so they are freed on success as well as on failure.
    if (mask)
        DeleteObject(mask);
    if (colour)
        DeleteObject(colour);
    if (dst)
        DeleteDC(dst);
    if (src)
        DeleteDC(src);
    ReleaseDC(NULL, screen);
    return icon;
}

// The strip is needed only during the call, since the icon carries its own pixels; hwnd is merely
// passed on.
KVAPI HICON jmtLoadBmptoIcon(HINSTANCE instance, HWND hwnd, int bitmapId, int x, int y, int w, int h, COLORREF key)
{
    HBITMAP strip = loadStrip(instance, bitmapId);
    if (!strip)
        return NULL;
    HICON icon = jmtMenuBmptoIcon(hwnd, strip, x, y, w, h, key);
    DeleteObject(strip);
    return icon;
}

KVAPI HWND jmtBtnOwnerDrawCreate(HINSTANCE instance, HWND parent, int id)
{
    if (!parent)
        return NULL;
    // For a child window the menu argument carries the control id.
    return CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, NULL);
}

KVAPI int jmtBtnOwnerDrawIcon(const DRAWITEMSTRUCT* dis, const HICON* icons)
{
    if (!dis || dis->CtlType != ODT_BUTTON)
        return 0;
    HDC dc = dis->hDC;
    RECT rc = dis->rcItem;
    bool pushed = (dis->itemState & ODS_SELECTED) != 0;
    bool disabled = (dis->itemState & ODS_DISABLED) != 0;
    DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    HICON icon = NULL;
    // Disabled wins over pushed, and either falls back to the normal icon when its own is missing.
    if (icons)
        icon = disabled && icons[2] ? icons[2] : pushed && icons[1] ? icons[1] : icons[0];
    if (icon) {
        ICONINFO ii;
        int w = 16, h = 16;
        // Supplies the real size for centring; an icon without a colour bitmap keeps 16 x 16.
        // GetIconInfo creates new bitmaps on each call, so both must be deleted or every repaint
        // leaks them.
        if (GetIconInfo(icon, &ii)) {
            BITMAP bm;
            if (ii.hbmColor && GetObjectA(ii.hbmColor, sizeof bm, &bm)) {
                w = bm.bmWidth;
                h = bm.bmHeight;
            }
            if (ii.hbmColor)
                DeleteObject(ii.hbmColor);
            if (ii.hbmMask)
                DeleteObject(ii.hbmMask);
        }
        // Centred, and shifted one pixel right and down while pushed: a 16-pixel icon on a
        // 76-pixel face starts at 30, or 31 when pushed.
        int x = rc.left + (rc.right - rc.left - w) / 2 + (pushed ? 1 : 0);
        int y = rc.top + (rc.bottom - rc.top - h) / 2 + (pushed ? 1 : 0);
        if (disabled && !icons[2])
            DrawStateA(dc, NULL, NULL, reinterpret_cast<LPARAM>(icon), 0, x, y, w, h, DST_ICON | DSS_DISABLED);
        else
            DrawIconEx(dc, x, y, icon, w, h, 0, NULL, DI_NORMAL);
    }
    if (dis->itemState & ODS_FOCUS) {
        RECT f = rc;
        InflateRect(&f, -3, -3);
        // Drawn last, over face and icon; it works by XOR, so a second call on the same rectangle
        // would erase it.
        DrawFocusRect(dc, &f);
    }
    return 1;
}

KVAPI int jmtRectangle(HDC dc, const RECT* rc, COLORREF outline, COLORREF fill, int style, int)
{
    if (!dc || !rc)
        return 0;
    // Style 5 draws the outline dotted (the bands); every other style solid.
    HPEN pen = CreatePen(style == 5 ? PS_DOT : PS_SOLID, 1, outline);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // Right and bottom edges are exclusive: 0 to 10 paints pixels 0 to 9.
    BOOL ok = Rectangle(dc, rc->left, rc->top, rc->right, rc->bottom);
    // The old objects go back first, because a pen or brush must not be deleted while selected
    // into a DC.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    return ok ? 1 : 0;
}
