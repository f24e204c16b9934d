// Net: the news and net-link bars and the download dialog. This system reaches no network: a bar
// shows its address and, on the double click that would fetch it, says that nothing can be
// fetched here; the download dialog says so with the address and the folder it would fill.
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
    // The window text is the address too (what a screen reader or a test reads).
    HWND hwnd = CreateWindowExA(0, kBarClass, b->url.c_str(), WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, height > 0 ? height : 22,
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

namespace {

std::wstring widen(const char* text, UINT codePage)
{
    if (!text || !text[0])
        return std::wstring();
    // Outside input: bounded like the bars' addresses.
    const int len = static_cast<int>(strnlen(text, 1024));
    const int n = MultiByteToWideChar(codePage, 0, text, len, NULL, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text, len, &w[0], n);
    return w;
}

}  // namespace

KVAPI int jDownloadDlg(HWND owner, const char* title, const char* url, const char* folder)
{
    const bool ja = japanese();
    // The texts of this library and the translated title are Shift-JIS; the address and the
    // folder are the system's own (ANSI) text.
    std::wstring text = widen(ja ? "このｼｽﾃﾑはﾈｯﾄﾜｰｸに接続できないため、ﾀﾞｳﾝﾛｰﾄﾞできません。"
                                 : "This system cannot reach a network: nothing can be downloaded.",
                              932);
    text += widen(ja ? "\r\n\r\nﾀﾞｳﾝﾛｰﾄﾞ元: " : "\r\n\r\nAddress: ", 932);
    text += url && url[0] ? widen(url, CP_ACP) : widen(ja ? "(なし)" : "(none)", 932);
    text += widen(ja ? "\r\n保存先: " : "\r\nFolder: ", 932);
    text += widen(folder, CP_ACP);
    text += widen(ja ? "\r\n\r\nﾌｧｲﾙは保存先のﾌｫﾙﾀﾞに手でｺﾋﾟｰしてください。"
                     : "\r\n\r\nCopy the files into that folder by hand.",
                  932);
    MessageBoxW(owner, text.c_str(), widen(title, 932).c_str(), MB_OK | MB_ICONINFORMATION);
    return 0;
}
