// The source-direct buttons control. The buttons show the owner's folder list as it stands at
// the last rebuild; every entry gets a button (a list longer than the control scrolls), so an
// entry added in the selector's editor is always reachable.
#include "srcbuttons.h"

#include <cstddef>
#include <new>

#include "jbase.h"
#include "jtessel.h"
#include "kvids.h"
#include "lists.h"
#include "util.h"

namespace {

constexpr char kClass[] = "VELLO_SRCDIRECTBTNS_CONTROL";
constexpr char kProp[] = "VELLO_SOD_CONTROL";
constexpr int kMargin = 2;
constexpr int kTextIndent = 30;
constexpr int kTextMax = 260;
constexpr int kBitmaps[3] = {19030, 296, 19031};  // normal, pushed, disabled faces

struct SrcBtnsRec {
    HICON hIcon[3];  // handed together to jmtBtnOwnerDrawIcon: keep them first, in this order
    HMTBUF pList;
    int nButtons;  // buttons made by the last rebuild
    int nScroll;   // pixels scrolled from the top
};
static_assert(offsetof(SrcBtnsRec, hIcon) == 0 && offsetof(SrcBtnsRec, pList) == 12,
              "the three pictures come first, then the owner's list");

SrcBtnsRec* recOf(HWND w)
{
    return w ? static_cast<SrcBtnsRec*>(GetPropA(w, kProp)) : NULL;
}

HINSTANCE instOf(HWND w)
{
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(w, GWLP_HINSTANCE));
}

int contentHeight(const SrcBtnsRec* rec)
{
    return rec->nButtons > 0 ? 2 * kMargin + kSrcBtnStep * rec->nButtons - (kSrcBtnStep - kSrcBtnH) : 0;
}

// The scroll bar appears only when the buttons do not fit; the offset stays inside the range.
void updateScroll(HWND ctl, SrcBtnsRec* rec)
{
    RECT rc;
    GetClientRect(ctl, &rc);
    int page = rc.bottom > 0 ? rc.bottom : 0;
    int total = contentHeight(rec);
    int maxScroll = total > page ? total - page : 0;
    if (rec->nScroll > maxScroll)
        rec->nScroll = maxScroll;
    if (rec->nScroll < 0)
        rec->nScroll = 0;
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (maxScroll > 0) {
        si.nMax = total - 1;
        si.nPage = static_cast<UINT>(page);
        si.nPos = rec->nScroll;
    }
    SetScrollInfo(ctl, SB_VERT, &si, TRUE);
}

void layout(HWND ctl, SrcBtnsRec* rec)
{
    RECT rc;
    GetClientRect(ctl, &rc);
    InflateRect(&rc, -kMargin, -kMargin);
    int k = 0;
    for (int i = 0; i < rec->nButtons; ++i) {
        HWND b = GetDlgItem(ctl, kSrcBtnFirst + i);
        if (!b)
            continue;
        SetWindowPos(b, NULL, rc.left, rc.top + kSrcBtnStep * k - rec->nScroll, kSrcBtnW, kSrcBtnH,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        ++k;
    }
    InvalidateRect(ctl, NULL, TRUE);
}

void rebuild(HWND ctl, SrcBtnsRec* rec)
{
    for (int i = 0; i < rec->nButtons; ++i) {
        HWND b = GetDlgItem(ctl, kSrcBtnFirst + i);
        if (b)
            DestroyWindow(b);
    }
    rec->nButtons = 0;
    int n = rec->pList ? jFolderListGetNum(rec->pList) : 0;
    HINSTANCE inst = instOf(ctl);
    for (int i = 0; i < n; ++i) {
        FolderItem item;
        if (!jFolderListGetItem(rec->pList, i, &item))
            break;
        HWND b = jmtBtnOwnerDrawCreate(inst, ctl, kSrcBtnFirst + i);
        if (!b)
            break;
        item.szName[sizeof item.szName - 1] = '\0';
        jWinSetTextSjis(b, item.szName);  // names are Shift-JIS in either interface language
        ShowWindow(b, SW_SHOW);
        rec->nButtons = i + 1;
    }
    updateScroll(ctl, rec);
    SendMessageA(ctl, WM_SIZE, 0, 0);
}

void drawText(HDC dc, const RECT& item, const wchar_t* text, COLORREF colour)
{
    // The names are Shift-JIS in either interface language: a face of that character set draws
    // them where the system's default face (in an English system) has only empty boxes.
    HFONT font = CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, NULL);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : NULL;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, colour == 0xFFFFFFFF ? GetSysColor(COLOR_CAPTIONTEXT) : colour);
    RECT r = item;
    r.left += kTextIndent;
    DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (font) {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
}

void drawButton(SrcBtnsRec* rec, const DRAWITEMSTRUCT* dis)
{
    jmtBtnOwnerDrawIcon(dis, rec->hIcon);
    wchar_t text[kTextMax + 1] = L"";
    GetWindowTextW(dis->hwndItem, text, kTextMax + 1);
    drawText(dis->hDC, dis->rcItem, text, 0);
}

void clicked(HWND ctl, SrcBtnsRec* rec, int index)
{
    FolderItem item;
    if (!rec->pList || index < 0 || index >= rec->nButtons || !jFolderListGetItem(rec->pList, index, &item))
        return;
    if (item.nId != 0)
        return;
    // A copy: the frame may change the list while it answers.
    item.szFolder[sizeof item.szFolder - 1] = '\0';
    int id = GetWindowLongA(ctl, GWL_ID);
    TnFolder n = {{ctl, static_cast<UINT_PTR>(id), TN_SRCBUTTON}, item.szFolder};
    SendMessageA(GetParent(ctl), JM_TOOLNOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&n));
}

void scrollTo(HWND ctl, SrcBtnsRec* rec, int pos)
{
    int old = rec->nScroll;
    rec->nScroll = pos;
    updateScroll(ctl, rec);
    if (rec->nScroll != old)
        layout(ctl, rec);
}

void onVScroll(HWND ctl, SrcBtnsRec* rec, int code)
{
    RECT rc;
    GetClientRect(ctl, &rc);
    SCROLLINFO si = {sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(ctl, SB_VERT, &si);
    int pos = rec->nScroll;
    switch (code) {
    case SB_LINEUP: pos -= kSrcBtnStep; break;
    case SB_LINEDOWN: pos += kSrcBtnStep; break;
    case SB_PAGEUP: pos -= rc.bottom; break;
    case SB_PAGEDOWN: pos += rc.bottom; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = contentHeight(rec); break;
    default: return;
    }
    scrollTo(ctl, rec, pos);
}

void paintBackground(HWND ctl)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(ctl, &ps);
    RECT rc;
    GetClientRect(ctl, &rc);
    int id = GetWindowLongA(ctl, GWL_ID);
    TnColor ask = {{ctl, static_cast<UINT_PTR>(id), TN_GETFACECOLOR}, 0};
    COLORREF cr = GetSysColor(COLOR_BTNFACE);
    if (SendMessageA(GetParent(ctl), JM_TOOLNOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&ask)))
        cr = ask.cr;
    jmtPatBlt(dc, 0, 0, rc.right, rc.bottom, cr, PATCOPY);
    EndPaint(ctl, &ps);
}

void makeIcons(HWND ctl, SrcBtnsRec* rec)
{
    HINSTANCE inst = instOf(ctl);
    for (int i = 0; i < 3; ++i) {
        HBITMAP bm = static_cast<HBITMAP>(
            LoadImageA(inst, MAKEINTRESOURCEA(kBitmaps[i]), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        if (!bm)
            continue;
        rec->hIcon[i] = jmtMenuBmptoIcon(ctl, bm, 0, 0, kSrcBtnW, kSrcBtnH, 0xFF000000);
        DeleteObject(bm);
    }
}

LRESULT CALLBACK srcBtnsProc(HWND ctl, UINT msg, WPARAM wParam, LPARAM lParam)
{
    SrcBtnsRec* rec = recOf(ctl);
    switch (msg) {
    case WM_CREATE: {
        void* mem = jMemAlloc(sizeof(SrcBtnsRec));
        if (!mem)
            return 0;  // no record: the control shows nothing and ignores its messages
        rec = new (mem) SrcBtnsRec{};
        if (!SetPropA(ctl, kProp, rec)) {
            jMemFree(rec);
            return 0;
        }
        makeIcons(ctl, rec);
        return 0;
    }
    case WM_DESTROY:
        RemovePropA(ctl, kProp);
        if (rec) {
            for (HICON icon : rec->hIcon)
                if (icon)
                    DestroyIcon(icon);
            jMemFree(rec);
        }
        return 0;
    case JM_SRC_SETBUTTONS:
        if (!rec)
            return 0;
        rec->pList = reinterpret_cast<HMTBUF>(wParam);
        return 1;
    case WM_COMMAND: {
        if (!rec)
            return 0;
        int cmd = LOWORD(wParam);
        if (cmd == kSrcBtnRebuild && lParam == 0)
            rebuild(ctl, rec);
        else if (cmd >= kSrcBtnFirst && cmd < kSrcBtnFirst + rec->nButtons && HIWORD(wParam) == BN_CLICKED)
            clicked(ctl, rec, cmd - kSrcBtnFirst);
        return 0;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!rec || !dis || static_cast<int>(dis->CtlID) < kSrcBtnFirst ||
            static_cast<int>(dis->CtlID) >= kSrcBtnFirst + rec->nButtons)
            return FALSE;
        drawButton(rec, dis);
        return TRUE;
    }
    case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    case WM_SIZE:
        if (rec) {
            updateScroll(ctl, rec);
            layout(ctl, rec);
        }
        return 0;
    case WM_VSCROLL:
        if (rec)
            onVScroll(ctl, rec, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        if (rec)
            scrollTo(ctl, rec, rec->nScroll - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3 * kSrcBtnStep);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
        if (!rec)
            break;
        paintBackground(ctl);
        return 0;
    }
    return DefWindowProcA(ctl, msg, wParam, lParam);
}

}  // namespace

HWND jSrcDirectBtnsCreate(HWND parent, HINSTANCE instance, int id)
{
    WNDCLASSA wc = {};
    if (!GetClassInfoA(instance, kClass, &wc)) {
        wc.lpfnWndProc = srcBtnsProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = kClass;
        if (!RegisterClassA(&wc))
            return NULL;
    }
    return CreateWindowExA(0, kClass, "", WS_CHILD, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, NULL);
}

int jSrcDirectBtnsCount(HWND control)
{
    SrcBtnsRec* rec = recOf(control);
    return rec ? rec->nButtons : 0;
}
