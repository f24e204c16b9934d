// Knobset tool bars: the common tool-bar control, docked as a child or floating in a small
// tool window of its own.
#include <windows.h>
#include <commctrl.h>

#include "jknobset.h"
#include "ksint.h"

namespace ks {
namespace {

constexpr char kPrevProp[] = "jKS_PREV";
constexpr char kFloatClass[] = "jTB_FloatBar";
constexpr int kInnerId = 1;

HWND innerBar(HWND floatBar)
{
    return GetDlgItem(floatBar, kInnerId);
}

// Size of the buttons as laid out: the union of their rectangles.
SIZE buttonsExtent(HWND tb)
{
    SIZE s = {0, 0};
    int n = static_cast<int>(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        RECT r;
        if (!SendMessageA(tb, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)))
            continue;
        if (r.right > s.cx)
            s.cx = r.right;
        if (r.bottom > s.cy)
            s.cy = r.bottom;
    }
    if (s.cy == 0)
        s.cy = HIWORD(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0));
    return s;
}

// A docked bar in an area: full width along the area's top (CCS_BOTTOM: its bottom), as high
// as its buttons after they are laid out in that width.
void fitDocked(HWND tb, const RECT* area)
{
    DWORD style = static_cast<DWORD>(GetWindowLongA(tb, GWL_STYLE));
    if (!area) {
        SIZE s = buttonsExtent(tb);
        SetWindowPos(tb, NULL, 0, 0, s.cx + 2, s.cy + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    int w = area->right - area->left;
    if (w < 0)
        w = 0;
    int h = HIWORD(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0)) + 4;
    SetWindowPos(tb, NULL, area->left, area->top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    SIZE s = buttonsExtent(tb);
    if (s.cy + 4 > h)
        h = s.cy + 4;
    int y = ((style & CCS_BOTTOM) == CCS_BOTTOM) ? area->bottom - h : area->top;
    SetWindowPos(tb, NULL, area->left, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void fitFloating(HWND bar)
{
    HWND tb = innerBar(bar);
    if (!tb)
        return;
    SIZE s = buttonsExtent(tb);
    int dx = 0, dy = 0;
    jTW_ClientWndDiff(bar, &dx, &dy);
    SetWindowPos(bar, NULL, 0, 0, s.cx + 2 + dx, s.cy + 2 + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A docked tool bar: the library's size message, the toggle gesture on its empty part, and a
// close that reports itself first.
LRESULT CALLBACK dockedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC prev = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kPrevProp));
    if (!prev)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case JKS_BARSIZE:
        fitDocked(hwnd, reinterpret_cast<const RECT*>(wParam));
        return 1;
    case WM_LBUTTONDBLCLK: {
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (SendMessageA(hwnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&p)) < 0) {
            notify(GetParent(hwnd), hwnd, GetDlgCtrlID(hwnd), JKS_TN_TOGGLE, NULL, 0);
            return 0;
        }
        break;
    }
    case WM_CLOSE:
        notify(GetParent(hwnd), hwnd, GetDlgCtrlID(hwnd), JKS_TN_CLOSED, NULL, 0);
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
        RemovePropA(hwnd, kPrevProp);
        break;
    default:
        break;
    }
    return CallWindowProcA(prev, hwnd, msg, wParam, lParam);
}

bool isBarMessage(UINT msg)
{
    // TB_* lie in WM_USER + 1 to WM_USER + 0xFF; CCM_* from 0x2000.
    return (msg > WM_USER && msg < WM_USER + 0x100) || (msg >= CCM_FIRST && msg < CCM_FIRST + 0x200);
}

LRESULT CALLBACK floatProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (isBarMessage(msg)) {
        HWND tb = innerBar(hwnd);
        return tb ? SendMessageA(tb, msg, wParam, lParam) : 0;
    }
    switch (msg) {
    case WM_MOUSEACTIVATE:
        // A floating tool bar does not take the activation from its owner.
        return MA_NOACTIVATE;
    case JKS_BARSIZE:
        fitFloating(hwnd);
        return 1;
    case WM_SIZE: {
        HWND tb = innerBar(hwnd);
        if (tb)
            SetWindowPos(tb, NULL, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETFONT: {
        HWND tb = innerBar(hwnd);
        if (tb)
            SendMessageA(tb, WM_SETFONT, wParam, lParam);
        return 0;
    }
    case WM_COMMAND:
        // The owner runs the command once the click has returned.
        PostMessageA(reportTarget(hwnd), WM_COMMAND, wParam, lParam);
        return 0;
    case WM_NOTIFY:
        return SendMessageA(reportTarget(hwnd), WM_NOTIFY, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION) {
            notify(reportTarget(hwnd), hwnd, jTW_GetID(hwnd), JKS_TN_TOGGLE, NULL, 0);
            return 0;
        }
        break;
    case WM_NCRBUTTONDBLCLK:
        if (wParam == HTCAPTION) {
            notify(reportTarget(hwnd), hwnd, jTW_GetID(hwnd), JKS_TN_TOGGLE2, NULL, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        notify(reportTarget(hwnd), hwnd, jTW_GetID(hwnd), JKS_TN_CLOSED, NULL, 0);
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int registerBars()
{
    static bool done;
    if (done)
        return 1;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = floatProc;
    wc.hInstance = g_module;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFloatClass;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    done = true;
    return 1;
}

}  // namespace ks

using namespace ks;

KVAPI HWND jCreateWindowExToolbar(DWORD exStyle, const char* title, DWORD style, int x, int y, int w, int h,
                                  HWND parent, int id, HINSTANCE instance, void* param)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    if (!registerBars())
        return NULL;
    // The tool-bar control's own bits are the low word; it never sizes itself, we do (0xB003).
    DWORD barBits = (style & 0xFFFF) | CCS_NORESIZE | CCS_NOPARENTALIGN;
    if (style & WS_CHILD) {
        HWND tb = CreateWindowExA(exStyle, TOOLBARCLASSNAMEA, title ? title : "", (style & 0xFFFF0000u) | barBits,
                                  x, y, w, h, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  instance, param);
        if (!tb)
            return NULL;
        WNDPROC prev = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(tb, GWLP_WNDPROC));
        SetPropA(tb, "jKS_PREV", reinterpret_cast<HANDLE>(prev));
        SetWindowLongPtrA(tb, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dockedProc));
        markWindow(tb, kToolbar);
        record("jCreateWindowExToolbar", id);
        return tb;
    }
    // Floating: a small tool window (caption with the title) holding the tool bar.
    DWORD outer = (style & 0xFFFF0000u) | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    HWND bar = CreateWindowExA(exStyle | WS_EX_TOOLWINDOW, kFloatClass, title ? title : "", outer, x, y, w, h,
                               parent, NULL, g_module, param);
    if (!bar)
        return NULL;
    RECT rc;
    GetClientRect(bar, &rc);
    HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | barBits | CCS_NODIVIDER, 0, 0,
                              rc.right, rc.bottom, bar, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kInnerId)),
                              instance, NULL);
    if (!tb) {
        DestroyWindow(bar);
        return NULL;
    }
    markWindow(bar, kToolbar);
    if (id)
        SetWindowLongA(bar, GWL_USERDATA, id);
    record("jCreateWindowExToolbar", id);
    return bar;
}
