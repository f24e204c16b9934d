// Knobset: the library's common ground and the blank tool window ("jTW_BlankWindow").
#include <windows.h>
#include <commctrl.h>

#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "jknobset.h"
#include "ksint.h"

namespace ks {

// Gives the library its common services: marking windows with a kind, sending notifications to the
// host, and finding the window that should receive them. It also builds the blank tool window,
// docked as a child with a painted caption strip or floating as a pop-up with a system caption. A
// double click on either caption goes through sendToggle to the window reportTarget picks: parent,
// owner, or the frame stored by jCTL_SetWnd. The jTW_ functions hide the difference between the
// two forms by counting the strip's height in sizes and positions.
HINSTANCE g_module;

namespace {

constexpr char kKindProp[] = "jKS_KIND";
// A pop-up outside the library that was given a tool-window id with jTW_SetID.
constexpr char kIdProp[] = "jKS_TWID";
constexpr char kBlankClass[] = "jTW_BlankWindow";
constexpr char kCaptionClass[] = "jTW_Caption";
// Fallback receiver for pop-ups without an owner; NULL until jCTL_SetWnd is called, and notify
// then sends nothing.
HWND g_frame;

bool isChild(HWND hwnd)
{
    return (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0;
}

}  // namespace

void markWindow(HWND hwnd, Kind kind)
{
    SetPropA(hwnd, kKindProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(kind)));
}

Kind windowKind(HWND hwnd)
{
    // GetPropA gives NULL for an unmarked window, which reads as kNone because that value is 0.
    return static_cast<Kind>(reinterpret_cast<INT_PTR>(GetPropA(hwnd, kKindProp)));
}

// The payload travels both ways: it is copied in behind the header, the target may change it
// there, and it is copied back before the return. SendMessageA waits for the answer, so the record
// can live on this stack; a target must not keep the pointer.
LRESULT notify(HWND target, HWND from, int id, UINT code, void* payload, size_t size)
{
    if (!target)
        return 0;
    // Header and the largest payload the library sends (two points) on this stack.
    struct {
        NMHDR hdr;
        unsigned char data[32];
    } rec = {};
    // NMHDR takes 12 bytes with 32-bit handles, so a build with wider pointers stops here.
    // Receivers find the payload right after the header.
    static_assert(sizeof(NMHDR) == 12, "notification header");
    // An oversized payload is refused unsent, and the caller sees the same 0 as for a missing
    // target.
    if (size > sizeof rec.data)
        return 0;
    rec.hdr.hwndFrom = from;
    rec.hdr.idFrom = static_cast<UINT_PTR>(id);
    rec.hdr.code = code;
    if (payload && size)
        memcpy(rec.data, payload, size);
    LRESULT r = SendMessageA(target, JKS_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&rec));
    // Copied back whatever the answer was, so a caller must look at the returned value before it
    // trusts the payload.
    if (payload && size)
        memcpy(payload, rec.data, size);
    return r;
}

HWND reportTarget(HWND hwnd)
{
    if (!isChild(hwnd)) {
        HWND owner = GetWindow(hwnd, GW_OWNER);
        return owner ? owner : g_frame;
    }
    return GetParent(hwnd);
}

// The colour offered to the target starts as the system one. The target's version counts only when
// its answer is non-zero, so a host that ignores the code leaves COLOR_BTNFACE in force.
COLORREF faceColour(HWND hwnd)
{
    COLORREF cr = GetSysColor(COLOR_BTNFACE);
    COLORREF asked = cr;
    if (notify(reportTarget(hwnd), hwnd, jTW_GetID(hwnd), JKS_TN_GETFACECOLOR, &asked, sizeof asked))
        cr = asked;
    return cr;
}

void record(const char* what, int id)
{
    if (!jTestRecording())
        return;
    char line[96];
    snprintf(line, sizeof line, "Knobset %s %d", what, id);
    jTestRecordCall(line);
}

namespace {

// The class name is compared as well as the id, so a content window that happens to use
// JKS_CAPTION_ID is not taken for the strip.
HWND captionStrip(HWND tw)
{
    HWND strip = GetDlgItem(tw, JKS_CAPTION_ID);
    if (strip && GetParent(strip) == tw) {
        char cls[32];
        GetClassNameA(strip, cls, sizeof cls);
        if (lstrcmpiA(cls, kCaptionClass) == 0)
            return strip;
    }
    return NULL;
}

// Height the caption strip takes from the client area (0 when hidden or absent).
int stripHeight(HWND tw)
{
    HWND strip = captionStrip(tw);
    // Reads the strip's own style bit, not IsWindowVisible, so the height still counts while the
    // tool window itself is hidden.
    if (!strip || !(GetWindowLongA(strip, GWL_STYLE) & WS_VISIBLE))
        return 0;
    return kStripHeight;
}

// The user's gesture on a caption: the window may be destroyed by the receiver, so nothing
// here touches it after the send.
void sendToggle(HWND tw, UINT code)
{
    // Target and id are both fetched before the send, while the window surely exists.
    HWND target = reportTarget(tw);
    int id = jTW_GetID(tw);
    notify(target, tw, id, code, NULL, 0);
}

LRESULT CALLBACK captionProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HWND tw = GetParent(hwnd);
        // IsChild is false for tw itself, so the caption looks active only when the focus is on
        // something inside the tool window.
        bool active = GetFocus() && IsChild(tw, GetFocus());
        HBRUSH br = GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        FillRect(dc, &rc, br);
        // In Unicode: a Japanese caption reads right in either interface language.
        wchar_t title[128] = L"";
        GetWindowTextW(tw, title, 128);
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT text = rc;
        text.left += 4;
        DrawTextW(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        sendToggle(GetParent(hwnd), JKS_TN_TOGGLE);
        return 0;
    case WM_RBUTTONDBLCLK:
        sendToggle(GetParent(hwnd), JKS_TN_TOGGLE2);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK blankProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION) {
            sendToggle(hwnd, JKS_TN_TOGGLE);
            // Returns without DefWindowProcA, since hwnd may already be destroyed by the receiver.
            return 0;
        }
        break;
    case WM_NCRBUTTONDBLCLK:
        if (wParam == HTCAPTION) {
            sendToggle(hwnd, JKS_TN_TOGGLE2);
            return 0;
        }
        break;
    case WM_SIZE: {
        HWND strip = captionStrip(hwnd);
        // Keeps the strip as wide as the new client area, which WM_SIZE passes in the low word of
        // lParam. During creation there is no strip yet and nothing happens.
        if (strip)
            SetWindowPos(strip, NULL, 0, 0, LOWORD(lParam), kStripHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case WM_SETTEXT: {
        // The default handler must store the new text first; the strip reads it back with
        // GetWindowTextW when it repaints.
        LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        HWND strip = captionStrip(hwnd);
        if (strip)
            InvalidateRect(strip, NULL, TRUE);
        return r;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// Registers both classes once. A class that already exists counts as success, so a call after a
// half-finished attempt can pass the first registration and try the second again.
int registerBlank()
{
    static bool done;
    if (done)
        return 1;
    WNDCLASSA wc = {};
    // CS_DBLCLKS is what makes the caption strip receive WM_LBUTTONDBLCLK and WM_RBUTTONDBLCLK.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = blankProc;
    wc.hInstance = g_module;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kBlankClass;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    wc.lpfnWndProc = captionProc;
    // No background brush, because captionProc fills its whole client area when it paints.
    wc.hbrBackground = NULL;
    wc.lpszClassName = kCaptionClass;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    done = true;
    return 1;
}

void setFrame(HWND frame)
{
    g_frame = frame;
}

HWND frame()
{
    return g_frame;
}

}  // namespace ks

using namespace ks;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

KVAPI int jCTL_SetWnd(HWND hFrame)
{
    setFrame(hFrame);
    return 1;
}

KVAPI HWND jCTL_GetWnd(void)
{
    return frame();
}

// Class names other than the blank one pass straight to CreateWindowExA and get no mark, strip or
// log line. For the blank class, WS_CHILD in style decides between the docked and the floating
// form.
KVAPI HWND jTW_CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                              int y, int w, int h, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    if (!className)
        return NULL;
    if (lstrcmpiA(className, "jTW_BlankWindow") != 0)
        return CreateWindowExA(exStyle, className, title ? title : "", style, x, y, w, h, parent, menu, instance,
                               param);
    if (!registerBlank())
        return NULL;
    InitCommonControls();
    bool child = (style & WS_CHILD) != 0;
    DWORD st = style | WS_CLIPCHILDREN;
    if (!child) {
        // A floating tool window: small caption with a close box, owned by the frame.
        st |= WS_CAPTION | WS_SYSMENU;
        exStyle |= WS_EX_TOOLWINDOW;
        // For a pop-up this argument would be a real menu handle; for a child it is the control
        // id.
        menu = NULL;
    }
    HWND hwnd = CreateWindowExA(exStyle, "jTW_BlankWindow", title ? title : "", st, x, y, w, h, parent, menu,
                                g_module, param);
    if (!hwnd)
        return NULL;
    markWindow(hwnd, kBlank);
    if (child) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // The strip is made after the window got its first WM_SIZE, so its width is given here
        // from the client area.
        CreateWindowExA(0, "jTW_Caption", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.right, kStripHeight, hwnd,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(JKS_CAPTION_ID)), g_module, NULL);
    }
    record("jTW_CreateWindowEx", child ? static_cast<int>(reinterpret_cast<INT_PTR>(menu)) : 0);
    return hwnd;
}

// A child answers with its control id. A pop-up answers from GWL_USERDATA, but only if it carries
// a library mark or was given an id through jTW_SetID; otherwise the result is 0.
KVAPI int jTW_GetID(HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd))
        return 0;
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)
        return GetDlgCtrlID(hwnd);
    // Only the library's pop-ups keep their id in GWL_USERDATA; other windows use the word
    // for their own ends.
    if (windowKind(hwnd) == kNone && !GetPropA(hwnd, kIdProp))
        return 0;
    return static_cast<int>(GetWindowLongA(hwnd, GWL_USERDATA));
}

KVAPI int jTW_SetID(HWND hwnd, int id)
{
    if (!hwnd || !IsWindow(hwnd))
        return 0;
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
        SetWindowLongA(hwnd, GWL_ID, id);
        return 1;
    }
    // An unmarked pop-up gets the id property first, or jTW_GetID would refuse to read the word
    // written below.
    if (windowKind(hwnd) == kNone && !SetPropA(hwnd, kIdProp, reinterpret_cast<HANDLE>(1)))
        return 0;
    SetWindowLongA(hwnd, GWL_USERDATA, id);
    return 1;
}

KVAPI int jTW_IsFLT(HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd) || (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
        return 0;
    return jTW_GetID(hwnd) != 0 ? 1 : 0;
}

KVAPI int jTW_IsTW(HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd))
        return 0;
    Kind k = windowKind(hwnd);
    return (k == kToolbar || k == kTabbar) ? 1 : 0;
}

// Only the bottom shrinks and the top stays 0, so the rectangle gives a size, not a position. A
// docked window with a 300 x 300 client area and a visible strip yields 300 x 284;
// jTW_SetWindowPos adds the 16 back when content is placed.
KVAPI int jTW_GetClientRect(HWND hwnd, RECT* rc)
{
    if (!rc || !hwnd || !GetClientRect(hwnd, rc))
        return 0;
    int strip = stripHeight(hwnd);
    rc->bottom -= strip;
    if (rc->bottom < 0)
        rc->bottom = 0;
    return 1;
}

KVAPI int jTW_ClientWndDiff(HWND hwnd, int* dx, int* dy)
{
    if (!dx || !dy || !hwnd || !IsWindow(hwnd))
        return 0;
    RECT w, c;
    GetWindowRect(hwnd, &w);
    GetClientRect(hwnd, &c);
    // With an empty client area the subtraction below could not show the real frame, so a 100 x
    // 100 probe measures it.
    if (c.bottom <= 0 && c.right <= 0) {
        // A window sized down to nothing: what the style adds.
        RECT r = {0, 0, 100, 100};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
        *dx = (r.right - r.left) - 100;
        *dy = (r.bottom - r.top) - 100 + stripHeight(hwnd);
        return 1;
    }
    *dx = (w.right - w.left) - c.right;
    *dy = (w.bottom - w.top) - c.bottom + stripHeight(hwnd);
    return 1;
}

KVAPI int jTW_SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    if (!hwnd || !IsWindow(hwnd))
        return 0;
    HWND parent = GetParent(hwnd);
    // Callers give y from below the caption: y = 0 in a docked window lands at 16. Pop-ups are not
    // shifted.
    if (parent && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
        y += stripHeight(parent);
    return SetWindowPos(hwnd, after, x, y, cx, cy, flags) ? 1 : 0;
}

KVAPI int jTW_MapWindowPoints(HWND from, HWND to, POINT* points, int count)
{
    if (!points || count <= 0)
        return 0;
    // Cleared first, because MapWindowPoints can rightly return 0 and only the error code tells
    // that from a failure.
    SetLastError(0);
    MapWindowPoints(from, to, points, static_cast<UINT>(count));
    return GetLastError() == 0 ? 1 : 0;
}

KVAPI int jDragBarThickness(void)
{
    return kDragThickness;
}
