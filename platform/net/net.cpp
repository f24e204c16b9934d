// Net: the news and net-link bars. This system reaches no network: a bar shows its address and,
// on the double click that would fetch it, says that nothing can be fetched here.
#include <windows.h>

#include <string.h>

#include <new>
#include <string>

#include "jbase.h"
#include "jnet.h"

namespace {

constexpr char kBarClass[] = "jNET_Bar";
constexpr char kRecProp[] = "jNET_REC";
HINSTANCE g_module;

struct NetBar {
    std::string url;
    COLORREF crBack;
    COLORREF crText;
    int nPoints;
    LPARAM lColours[2];
    bool bTried;  // the user (or the frame) asked it to fetch
};

NetBar* barOf(HWND hwnd)
{
    return static_cast<NetBar*>(GetPropA(hwnd, kRecProp));
}

bool japanese()
{
    return jLangDecideJapanese() != 0;
}

LRESULT CALLBACK barProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    NetBar* b = barOf(hwnd);
    if (!b)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case 0x8010:
        if (wParam > 0 && wParam < 72)
            b->nPoints = static_cast<int>(wParam);
        InvalidateRect(hwnd, NULL, TRUE);
        return 1;
    case 0x8001:
    case 0x8002:
        b->lColours[msg - 0x8001] = static_cast<LPARAM>(wParam);
        return 1;
    case WM_LBUTTONDBLCLK:
        if (!b->url.empty()) {
            b->bTried = true;
            InvalidateRect(hwnd, NULL, TRUE);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH br = CreateSolidBrush(b->crBack);
        FillRect(dc, &rc, br);
        DeleteObject(br);
        if (!b->url.empty()) {
            std::string text = b->url;
            if (b->bTried)
                text += japanese() ? "  (ネットワークに接続できないため取得しません)"
                                   : "  (no network here: nothing is fetched)";
            HFONT font = CreateFontA(-MulDiv(b->nPoints, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0,
                                     0, DEFAULT_CHARSET, 0, 0, 0, 0, japanese() ? "MS UI Gothic" : "Tahoma");
            HGDIOBJ old = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, b->crText);
            RECT t = rc;
            t.left += 4;
            DrawTextA(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
            SelectObject(dc, old);
            DeleteObject(font);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        RemovePropA(hwnd, kRecProp);
        delete b;
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool registerBar()
{
    static bool done;
    if (done)
        return true;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = barProc;
    wc.hInstance = g_module;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = kBarClass;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    done = true;
    return true;
}

HWND createBar(HWND frame, const char* url, COLORREF back, COLORREF text, int height)
{
    if (!frame || !registerBar())
        return NULL;
    NetBar* b = new (std::nothrow) NetBar();
    if (!b)
        return NULL;
    // Outside input: an address is kept to a sane length.
    if (url)
        b->url.assign(url, strnlen(url, 1024));
    b->crBack = back;
    b->crText = text;
    b->nPoints = 9;
    HWND hwnd = CreateWindowExA(0, kBarClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, height > 0 ? height : 22,
                                frame, NULL, g_module, NULL);
    if (!hwnd) {
        delete b;
        return NULL;
    }
    SetPropA(hwnd, kRecProp, b);
    return hwnd;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

KVAPI HWND jNetNewsDlg(HWND frame, const char* url, COLORREF background, COLORREF textColour, int height)
{
    return createBar(frame, url, background, textColour, height);
}

KVAPI HWND jNetLinkDlg(HWND frame, const char* url)
{
    return createBar(frame, url, RGB(255, 255, 255), RGB(0, 0, 160), 22);
}
