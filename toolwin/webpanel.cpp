// The web panel of the browse view: a face-coloured child with the web view inside a 7-pixel
// border. The web view is the Pagelens library's; this system has no browser engine, so the
// view shows a local page's text or the address it was given (see its header).
#include <windows.h>

#include "jbase.h"
#include "jpagelens.h"
#include "jtessel.h"
#include "kvapp.h"
#include "panels.h"

namespace {

constexpr char kPanelClass[] = "J_CONTROL";
constexpr char kPanelProp[] = "J_CONTROL";

struct WebPanelRec {
    HWND hView;  // NULL when the view could not be made
};
static_assert(sizeof(WebPanelRec) == sizeof(HWND), "the panel's record holds one field");

WebPanelRec* recOf(HWND panel)
{
    return static_cast<WebPanelRec*>(GetPropA(panel, kPanelProp));
}

LRESULT CALLBACK webPanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        auto* rec = static_cast<WebPanelRec*>(jMemAlloc(sizeof(WebPanelRec)));
        if (!rec)
            return -1;  // no panel (CreateWindow answers NULL), never a dead handle
        SetPropA(hwnd, kPanelProp, rec);
        rec->hView = jPAGELENS_Create(hwnd, jAppGetInstance(), 1);
        return 1;
    }
    case WM_DESTROY: {
        WebPanelRec* rec = recOf(hwnd);
        if (rec) {
            RemovePropA(hwnd, kPanelProp);
            jMemFree(rec);
        }
        return 0;
    }
    case WM_SIZE: {
        WebPanelRec* rec = recOf(hwnd);
        if (rec && rec->hView) {
            RECT r;
            GetClientRect(hwnd, &r);
            InflateRect(&r, -kWebPanelBorder, -kWebPanelBorder);
            if (r.right < r.left)
                r.right = r.left;
            if (r.bottom < r.top)
                r.bottom = r.top;
            MoveWindow(rec->hView, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        jmtPatBlt(dc, 0, 0, r.right, r.bottom, GetSysColor(COLOR_BTNFACE), PATCOPY);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        if (msg >= JPL_FIRST && msg <= JPL_LAST) {
            WebPanelRec* rec = recOf(hwnd);
            return rec && rec->hView ? SendMessageA(rec->hView, msg, wParam, lParam) : 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

bool registerPanel()
{
    static bool done;
    if (done)
        return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = webPanelProc;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = kPanelClass;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    done = true;
    return true;
}

}  // namespace

HWND jWebPanelCreate(HWND parent)
{
    if (!registerPanel())
        return NULL;
    return CreateWindowExA(0, kPanelClass, NULL, WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, parent, NULL, NULL, NULL);
}

HWND jWebPanelGetView(HWND panel)
{
    WebPanelRec* rec = panel ? recOf(panel) : NULL;
    return rec ? rec->hView : NULL;
}
