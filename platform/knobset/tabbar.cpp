// Knobset tab bars: text tabs along the top (the common tab control) or picture tabs one under
// the other (CCS_VERT), filled with the tool-bar messages.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "jknobset.h"
#include "ksint.h"

namespace ks {
namespace {

// Implements a tab bar that is filled with tool-bar messages and comes in two forms. The
// horizontal one wraps a common tab control and paints the background around it; the vertical one
// has no inner control and does its own drawing and hit testing. jCreateWindowExTabbar makes a
// TabBar record and hangs it on the window as a property, and tabbarProc looks it up for each
// message until WM_NCDESTROY frees it. Texts and picture sizes must be given before the buttons
// and bitmaps that use them. User clicks are reported to the parent, while selections by message
// are not.
constexpr char kTabClass[] = "jTB_Tabbar";
constexpr char kRecProp[] = "jKS_TABBAR";
constexpr int kInnerId = 1;
constexpr int kMaxSkins = 10;

struct TabItem {
    int nImage;
    // Index into TabBar::strings; a value outside that list means a tab without text.
    int nString;
};

// State of one bar, owned by its window. Only ownImages is destroyed with it: the other image
// lists and the skin bitmaps are the caller's handles and must outlive their use here.
struct TabBar {
    bool bVertical = false;
    int cxBitmap = 16;
    int cyBitmap = 15;
    std::vector<std::string> strings;
    std::vector<TabItem> tabs;
    // Starts at 0 even when there are no tabs, which is why JKS_TABGETSEL checks for an empty bar.
    int nSel = 0;
    int nHot = -1;
    HIMAGELIST images = NULL;      // the caller's list (TB_SETIMAGELIST)
    HIMAGELIST ownImages = NULL;   // made from TB_ADDBITMAP, destroyed with the bar
    HIMAGELIST selImages = NULL;   // pictures of the selected tab (0xB014)
    HIMAGELIST stateImages[kMaxSkins] = {};
    HBITMAP skins[kMaxSkins] = {};
    HWND tab = NULL;               // the tab control of a horizontal bar
};

// NULL until the creating function has set the property, so messages sent during CreateWindowExA
// go to the default handler.
TabBar* barOf(HWND hwnd)
{
    return static_cast<TabBar*>(GetPropA(hwnd, kRecProp));
}

HIMAGELIST pictures(const TabBar* b)
{
    return b->images ? b->images : b->ownImages;
}

// Index of the picture tab under a client point, -1 for none.
int vertHit(const TabBar* b, int y)
{
    // Negative values are caught before dividing: -5 / 40 would give 0 and hit the first tab.
    if (y < 0 || b->cyBitmap <= 0)
        return -1;
    // With cells 40 high, y = 85 gives tab 2; y = 125 gives 3, which is past the end of a bar of
    // three tabs.
    int i = y / b->cyBitmap;
    return i < static_cast<int>(b->tabs.size()) ? i : -1;
}

// Cells are stacked from the top, cyBitmap apart. For the selected cell the state picture goes
// down first, then the tab's own picture over it.
void paintVertical(HWND hwnd, TabBar* b, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH face = CreateSolidBrush(faceColour(hwnd));
    FillRect(dc, &rc, face);
    DeleteObject(face);
    for (int i = 0; i < static_cast<int>(b->tabs.size()); ++i) {
        RECT cell = {0, i * b->cyBitmap, b->cxBitmap, (i + 1) * b->cyBitmap};
        bool sel = i == b->nSel;
        if (sel && b->stateImages[0])
            ImageList_Draw(b->stateImages[0], 0, dc, cell.left, cell.top, ILD_NORMAL);
        HIMAGELIST list = (sel && b->selImages) ? b->selImages : pictures(b);
        if (list)
            ImageList_Draw(list, b->tabs[static_cast<size_t>(i)].nImage, dc, cell.left, cell.top, ILD_TRANSPARENT);
        // The sunken edge marks the selection only when no separate pictures for the selected tab
        // were given.
        if (sel && !b->selImages)
            DrawEdge(dc, &cell, EDGE_SUNKEN, BF_RECT);
        else if (!sel && i == b->nHot)
            DrawEdge(dc, &cell, BDR_RAISEDINNER, BF_RECT);
    }
}

void paintHorizontal(HWND hwnd, TabBar* b, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    BITMAP bm;
    // GetObjectA also fills in the bitmap's size; if it fails or the size is empty, the plain face
    // colour is used.
    if (b->skins[0] && GetObjectA(b->skins[0], sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
        // The row's background from the first skin bitmap, stretched over the bar.
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, b->skins[0]);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        // The bitmap must leave the memory DC before the DC is deleted, as the caller still owns
        // it.
        SelectObject(mem, old);
        DeleteDC(mem);
        return;
    }
    HBRUSH face = CreateSolidBrush(faceColour(hwnd));
    FillRect(dc, &rc, face);
    DeleteObject(face);
}

// Width the tab control needs for its tabs.
int tabsWidth(const TabBar* b)
{
    int n = TabCtrl_GetItemCount(b->tab);
    if (n <= 0)
        return 0;
    RECT r;
    TabCtrl_GetItemRect(b->tab, n - 1, &r);
    return r.right + 4;
}

// A row squeezed below its tabs' width (the frame minimised) scrolls to its selected tab, and
// the tabs before it then measure nothing: back to the first one before the row is measured, or
// it stays short and scrolled once it has room again. The control steps one tab a message.
void scrollToFirst(HWND tab)
{
    const int n = TabCtrl_GetItemCount(tab);
    for (int i = 0; i < n; ++i)
        SendMessageA(tab, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
}

// Sizes the tab control to its tabs, not to the bar, so the background stays visible on the right.
// Tabs ending at 200 give a width of 204 in a 640 bar, but 150 in a bar only 150 wide.
void layoutTab(HWND hwnd, TabBar* b)
{
    if (!b->tab)
        return;
    scrollToFirst(b->tab);
    RECT rc;
    GetClientRect(hwnd, &rc);
    int w = tabsWidth(b);
    if (w > rc.right)
        w = rc.right;
    // The control is 2 pixels taller than the bar, so its lowest rows are clipped away.
    SetWindowPos(b->tab, NULL, 0, 0, w, rc.bottom + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, NULL, TRUE);
}

// Uses the bottom of the first tab, or the font when there is no tab to measure: a text height of
// 13 gives 13 + 8 + 2 = 23.
int tabRowHeight(const TabBar* b)
{
    if (!b->tab)
        return 0;
    RECT r = {0, 0, 0, 0};
    if (TabCtrl_GetItemCount(b->tab) > 0)
        TabCtrl_GetItemRect(b->tab, 0, &r);
    int h = r.bottom;
    if (h <= 0) {
        TEXTMETRICA tm;
        HDC dc = GetDC(b->tab);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(b->tab, WM_GETFONT, 0, 0)));
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(b->tab, dc);
        h = tm.tmHeight + 8;
    }
    return h + 2;
}

// A vertical bar takes the picture width and the area's full height; a horizontal one takes the
// area's full width and its own row height. A NULL area changes nothing.
void fitBar(HWND hwnd, TabBar* b, const RECT* area)
{
    if (!area)
        return;
    if (b->bVertical) {
        SetWindowPos(hwnd, NULL, area->left, area->top, b->cxBitmap, area->bottom - area->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    int w = area->right - area->left;
    SetWindowPos(hwnd, NULL, area->left, area->top, w < 0 ? 0 : w, tabRowHeight(b), SWP_NOZORDER | SWP_NOACTIVATE);
    // Called directly because SetWindowPos sends no WM_SIZE when the size stays the same, though
    // the tabs may have changed.
    layoutTab(hwnd, b);
}

// Returns the index of the first text added, or -1. A non-zero wParam is a module and lParam a
// string resource id; otherwise lParam points to the texts themselves.
int addStrings(TabBar* b, WPARAM wParam, LPARAM lParam)
{
    int first = static_cast<int>(b->strings.size());
    if (wParam) {
        char text[256];
        if (!LoadStringA(reinterpret_cast<HINSTANCE>(wParam), static_cast<UINT>(lParam), text, sizeof text))
            return -1;
        b->strings.push_back(text);
        return first;
    }
    const char* p = reinterpret_cast<const char*>(lParam);
    if (!p)
        return -1;
    // A list of texts closed by an empty one.
    while (*p) {
        std::string s(p);
        // Steps over the text and its terminator. A list "A", "B" and the closing empty text adds
        // two entries.
        p += s.size() + 1;
        b->strings.push_back(s);
    }
    return first;
}

// Takes only a bitmap handle: a request with hInst set is answered with -1. Returns the index of
// the first new picture.
int addBitmap(HWND, TabBar* b, WPARAM count, LPARAM lParam)
{
    const TBADDBITMAP* ab = reinterpret_cast<const TBADDBITMAP*>(lParam);
    if (!ab || ab->hInst || !ab->nID)
        return -1;
    HBITMAP bmp = reinterpret_cast<HBITMAP>(ab->nID);
    if (!b->ownImages) {
        // The cell size is fixed here from the current values, so TB_SETBITMAPSIZE has to come
        // before the first bitmap.
        b->ownImages = ImageList_Create(b->cxBitmap, b->cyBitmap, ILC_COLOR24 | ILC_MASK, static_cast<int>(count), 4);
        if (!b->ownImages)
            return -1;
    }
    int first = ImageList_GetImageCount(b->ownImages);
    // Light grey (192, 192, 192) becomes transparent. The number of pictures follows from the
    // bitmap's width, not from count.
    if (count > 0 && ImageList_AddMasked(b->ownImages, bmp, RGB(192, 192, 192)) < 0)
        return -1;
    if (b->tab && !b->images)
        TabCtrl_SetImageList(b->tab, b->ownImages);
    return first;
}

// Adds the tabs to the record and to the tab control in step, so one index serves both. Separators
// are skipped, so a tab's index can be lower than its button's place in the array.
int addButtons(HWND hwnd, TabBar* b, WPARAM count, LPARAM lParam)
{
    const TBBUTTON* btn = reinterpret_cast<const TBBUTTON*>(lParam);
    if (!btn)
        return 0;
    for (WPARAM i = 0; i < count; ++i) {
        if (btn[i].fsStyle & TBSTYLE_SEP)
            continue;
        TabItem t = {btn[i].iBitmap, static_cast<int>(btn[i].iString)};
        b->tabs.push_back(t);
        if (b->tab) {
            TCITEMA item = {};
            item.mask = TCIF_IMAGE | TCIF_PARAM;
            item.iImage = t.nImage;
            item.lParam = btn[i].idCommand;
            if (t.nString >= 0 && t.nString < static_cast<int>(b->strings.size())) {
                item.mask |= TCIF_TEXT;
                item.pszText = const_cast<char*>(b->strings[static_cast<size_t>(t.nString)].c_str());
            }
            TabCtrl_InsertItem(b->tab, TabCtrl_GetItemCount(b->tab), &item);
        }
    }
    if (b->tab)
        layoutTab(hwnd, b);
    else
        InvalidateRect(hwnd, NULL, TRUE);
    return 1;
}

// An index outside the tabs is ignored and the old selection stays. TabCtrl_SetCurSel sends no
// TCN_SELCHANGE, so this path reports no click.
void select(HWND hwnd, TabBar* b, int index)
{
    if (index < 0 || index >= static_cast<int>(b->tabs.size()))
        return;
    b->nSel = index;
    if (b->tab)
        TabCtrl_SetCurSel(b->tab, index);
    InvalidateRect(hwnd, NULL, TRUE);
}

// The user chose a tab: the parent reads the selection with 0xB013.
void reportClick(HWND hwnd)
{
    notify(GetParent(hwnd), hwnd, GetDlgCtrlID(hwnd), JKS_TN_TABCLICK, NULL, 0);
}

LRESULT CALLBACK tabbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TabBar* b = barOf(hwnd);
    if (!b)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_SETBITMAPSIZE:
        // A zero width or height is ignored; the height later divides the mouse position.
        if (LOWORD(lParam) > 0 && HIWORD(lParam) > 0) {
            b->cxBitmap = LOWORD(lParam);
            b->cyBitmap = HIWORD(lParam);
        }
        return 1;
    case TB_ADDSTRINGA:
        return addStrings(b, wParam, lParam);
    case TB_ADDBITMAP:
        return addBitmap(hwnd, b, wParam, lParam);
    case TB_SETIMAGELIST: {
        HIMAGELIST prev = b->images;
        b->images = reinterpret_cast<HIMAGELIST>(lParam);
        // A NULL list from the caller falls back to the pictures made by TB_ADDBITMAP.
        if (b->tab)
            TabCtrl_SetImageList(b->tab, pictures(b));
        InvalidateRect(hwnd, NULL, TRUE);
        return reinterpret_cast<LRESULT>(prev);
    }
    case TB_ADDBUTTONSA:
        return addButtons(hwnd, b, wParam, lParam);
    case TB_BUTTONCOUNT:
        return static_cast<LRESULT>(b->tabs.size());
    case JKS_BARSIZE:
        fitBar(hwnd, b, reinterpret_cast<const RECT*>(wParam));
        return 1;
    case JKS_SYSCOLOR:
        if (b->tab)
            SendMessageA(b->tab, WM_SYSCOLORCHANGE, 0, 0);
        InvalidateRect(hwnd, NULL, TRUE);
        return 1;
    case JKS_TABSKIN:
        // With a count of 3, slots 0 to 2 are taken from the array and 3 to 9 are cleared; a NULL
        // array clears the lot.
        for (int i = 0; i < kMaxSkins; ++i)
            b->skins[i] = (lParam && static_cast<int>(wParam) > i) ? reinterpret_cast<HBITMAP*>(lParam)[i] : NULL;
        InvalidateRect(hwnd, NULL, TRUE);
        return 1;
    case JKS_TABSELECT:
        select(hwnd, b, static_cast<int>(wParam));
        return 1;
    case JKS_TABGETSEL:
        return b->tabs.empty() ? -1 : b->nSel;
    case JKS_TABPICTURES2:
        b->selImages = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, NULL, TRUE);
        return 1;
    case JKS_TABSTATEIMAGES:
        for (int i = 0; i < kMaxSkins; ++i)
            b->stateImages[i] =
                (lParam && static_cast<int>(wParam) > i) ? reinterpret_cast<HIMAGELIST*>(lParam)[i] : NULL;
        InvalidateRect(hwnd, NULL, TRUE);
        return 1;
    case WM_SETFONT:
        if (b->tab) {
            SendMessageA(b->tab, WM_SETFONT, wParam, lParam);
            layoutTab(hwnd, b);
        }
        return 0;
    case WM_SIZE:
        layoutTab(hwnd, b);
        return 0;
    case WM_NOTIFY: {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
        if (h && h->hwndFrom == b->tab && h->code == static_cast<UINT>(TCN_SELCHANGE)) {
            b->nSel = TabCtrl_GetCurSel(b->tab);
            reportClick(hwnd);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (b->bVertical) {
            // The cast to short keeps coordinates above the window negative.
            int i = vertHit(b, static_cast<short>(HIWORD(lParam)));
            if (i >= 0) {
                select(hwnd, b, i);
                reportClick(hwnd);
            }
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (b->bVertical) {
            int i = vertHit(b, static_cast<short>(HIWORD(lParam)));
            if (i != b->nHot) {
                b->nHot = i;
                InvalidateRect(hwnd, NULL, FALSE);
                TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, hwnd, 0};
                // Leave tracking ends after one WM_MOUSELEAVE, so it is asked for again whenever
                // the hot tab changes.
                TrackMouseEvent(&tme);
            }
            return 0;
        }
        break;
    case WM_MOUSELEAVE:
        b->nHot = -1;
        InvalidateRect(hwnd, NULL, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // Both paint functions cover the whole client area, so erasing first would only flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PAINTSTRUCT ps;
        // WM_PRINTCLIENT brings its own DC in wParam and must not go through BeginPaint or
        // EndPaint.
        HDC dc = msg == WM_PAINT ? BeginPaint(hwnd, &ps) : reinterpret_cast<HDC>(wParam);
        if (b->bVertical)
            paintVertical(hwnd, b, dc);
        else
            paintHorizontal(hwnd, b, dc);
        if (msg == WM_PAINT)
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        // The property goes before the record, so a later lookup cannot return a freed pointer.
        RemovePropA(hwnd, kRecProp);
        if (b->ownImages)
            ImageList_Destroy(b->ownImages);
        delete b;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int registerTabbar()
{
    static bool done;
    if (done)
        return 1;
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = tabbarProc;
    wc.hInstance = g_module;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = kTabClass;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    done = true;
    return 1;
}

}  // namespace
}  // namespace ks

using namespace ks;

KVAPI HWND jCreateWindowExTabbar(DWORD exStyle, const char* title, DWORD style, int x, int y, int w, int h,
                                 HWND parent, int id, HINSTANCE instance, void* param)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    if (!registerTabbar())
        return NULL;
    TabBar* b = new (std::nothrow) TabBar;
    if (!b)
        return NULL;
    // CCS_VERT is 0x80, so low bits of 0x1185 give a vertical bar and 0x1104 a horizontal one.
    b->bVertical = (style & CCS_VERT) != 0;
    // The library's bits live in the low word; the window keeps only the general ones.
    HWND hwnd = CreateWindowExA(exStyle, kTabClass, title ? title : "", (style & 0xFFFF0000u) | WS_CLIPCHILDREN,
                                x, y, w, h, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_module,
                                param);
    if (!hwnd) {
        // No property was set yet, so the window could not free the record itself.
        delete b;
        return NULL;
    }
    SetPropA(hwnd, kRecProp, b);
    markWindow(hwnd, kTabbar);
    if (!b->bVertical) {
        b->tab = CreateWindowExA(0, WC_TABCONTROLA, "",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_TABS | TCS_FOCUSNEVER, 0, 0, w, h,
                                 hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kInnerId)), instance, NULL);
        if (!b->tab) {
            // Destroying the window runs WM_NCDESTROY, which deletes the record; a delete here
            // would free it twice.
            DestroyWindow(hwnd);
            return NULL;
        }
        SendMessageA(b->tab, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    }
    record("jCreateWindowExTabbar", id);
    return hwnd;
}
