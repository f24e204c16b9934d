// Draw: the progress window of long work (printing, building): a bar, a line of text and
// Cancel. The caller pumps it with jdxProgressPeekMsg between steps of the work.
#include <windows.h>
#include <commctrl.h>

#include <string.h>

#include <initializer_list>

#include "jbase.h"
#include "jdrawpdev.h"

// Shows a small window with a text, a bar and Cancel while the caller works on the same thread.
// jdxProgressStart allocates this record, ties it to the window and disables the owner. The caller
// then alternates its work with jdxProgressSetText and jdxProgressPeekMsg; Cancel, closing the
// window or a quit message sets status to 0, which the caller has to notice and act on.
// jdxProgressEnd must follow each successful start, as it enables the owner again and frees the
// record.
struct ProgressWnd {
    HWND hwnd, bar, text, cancel;
    HWND owner;
    int status;  // 1 running, 0 cancelled
    BOOL ownerWasEnabled;
};

namespace {

const wchar_t kClass[] = L"KvProgressWnd";
enum { ID_BAR = 101, ID_TEXT = 102 };

bool japanese()
{
    return jLangDecideJapanese() != 0;
}

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Still NULL for messages sent during CreateWindowExW, since the pointer is stored only
    // afterwards; hence the checks below.
    auto* p = reinterpret_cast<ProgressWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wp) == IDCANCEL && p) {
            p->status = 0;
            EnableWindow(p->cancel, FALSE);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Closing the window is the same as Cancel; the caller ends it.
        if (p) {
            p->status = 0;
            EnableWindow(p->cancel, FALSE);
        }
        // Not passed on to DefWindowProcW, which would destroy the window while the caller still
        // holds its handle.
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool registerClass()
{
    static bool done = false;
    if (done)
        return true;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClass;
    // A class that is already registered counts as success; the static flag spares later calls the
    // attempt.
    done = RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return done;
}

}  // namespace

KVAPI HPROGRESS jdxProgressStart(HWND owner)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    if (!registerClass())
        return NULL;
    auto* p = static_cast<ProgressWnd*>(jMemAlloc(sizeof(ProgressWnd)));
    if (!p)
        return NULL;
    p->status = 1;
    p->owner = owner && IsWindow(owner) ? owner : NULL;
    const bool ja = japanese();
    RECT rc = {0, 0, 360, 110};
    // The children are laid out for a client area of 360 x 110, so the frame is added around it;
    // the styles must match those of CreateWindowExW below.
    AdjustWindowRectEx(&rc, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    RECT area;
    if (p->owner)
        GetWindowRect(p->owner, &area);
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
    // Centred over a small owner it may stick out: keep it whole on the screen.
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    x = x + w > work.right ? work.right - w : x;
    y = y + h > work.bottom ? work.bottom - h : y;
    // Left and top are clamped last, so a window larger than the work area keeps its caption in
    // view.
    x = x < work.left ? work.left : x;
    y = y < work.top ? work.top : y;
    p->hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME, kClass, ja ? L"\u51fa\u529b\u4e2d" : L"Printing",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, w, h, p->owner, NULL, GetModuleHandleW(NULL), NULL);
    // The owner is not disabled yet, so freeing the record is all there is to undo.
    if (!p->hwnd) {
        jMemFree(p);
        return NULL;
    }
    SetWindowLongPtrW(p->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(p));
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    p->text = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 12, 10, 336, 18, p->hwnd,
                              reinterpret_cast<HMENU>(ID_TEXT), NULL, NULL);
    p->bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 12, 34, 336, 18, p->hwnd,
                             reinterpret_cast<HMENU>(ID_BAR), NULL, NULL);
    // With IDCANCEL as its id, a click and the Esc key (through IsDialogMessageW) arrive at the
    // same branch of proc.
    p->cancel = CreateWindowExW(0, L"BUTTON", ja ? L"\u30ad\u30e3\u30f3\u30bb\u30eb" : L"Cancel",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 134, 68, 92, 26, p->hwnd,
                                reinterpret_cast<HMENU>(IDCANCEL), NULL, NULL);
    for (HWND c : {p->text, p->cancel})
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    SendMessageW(p->bar, PBM_SETRANGE32, 0, 100);
    // The owner waits for the work: only Cancel answers meanwhile.
    if (p->owner)
        p->ownerWasEnabled = !EnableWindow(p->owner, FALSE);
    ShowWindow(p->hwnd, SW_SHOWNORMAL);
    // Paints at once, as the caller may work for a while before it pumps messages.
    UpdateWindow(p->hwnd);
    return p;
}

// A negative percent leaves the bar and a NULL text leaves the line as it is, so either can be
// updated alone.
KVAPI int jdxProgressSetText(HPROGRESS p, int percent, const char* text)
{
    if (!p)
        return 0;
    if (percent >= 0)
        SendMessageW(p->bar, PBM_SETPOS, percent > 100 ? 100 : percent, 0);
    if (text)
        SetWindowTextA(p->text, text);
    return 1;
}

KVAPI int jdxProgressGetStatus(HPROGRESS p)
{
    return p ? p->status : 0;
}

// Empties the queue of the whole thread, not just of this window, and returns 0 once the work
// should stop.
KVAPI int jdxProgressPeekMsg(HPROGRESS p)
{
    if (!p)
        return 0;
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Hand the quit on to the caller's loop and stop the work.
            PostQuitMessage(static_cast<int>(msg.wParam));
            p->status = 0;
            // Without the break the loop would fetch the quit it has just posted, again and again.
            break;
        }
        if (!IsDialogMessageW(p->hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return p->status;
}

KVAPI HWND jdxProgressGetWnd(HPROGRESS p)
{
    return p ? p->hwnd : NULL;
}

KVAPI int jdxProgressEnd(HPROGRESS p)
{
    if (!p)
        return 0;
    // An owner that was already disabled at the start stays so. Enabling comes before
    // DestroyWindow, so that activation can go back to the owner.
    if (p->owner && p->ownerWasEnabled)
        EnableWindow(p->owner, TRUE);
    DestroyWindow(p->hwnd);
    // Freed after the window is gone, because proc reads the record while messages still arrive.
    jMemFree(p);
    return 1;
}
