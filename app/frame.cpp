// The frame window. For now it is the bare frame: it stores itself in the globals, shows
// itself, takes over a second start's command line and ends the message loop when it goes.
#include "frame.h"

#include "jbase.h"
#include "kvapp.h"

int frameRegisterClass(HINSTANCE instance)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = 0;
    wc.lpfnWndProc = FrameWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, appGetIconName());
    wc.hIconSm = static_cast<HICON>(LoadImageA(instance, "SMALL", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.hCursor = LoadCursorA(NULL, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    // No background: the frame's children cover its client area.
    wc.hbrBackground = NULL;
    wc.lpszMenuName = NULL;
    wc.lpszClassName = kFrameClass;
    return RegisterClassExA(&wc) ? 1 : 0;
}

HMTBUF frameToolWinDescs(HWND)
{
    // The frame has no record yet, so no descriptor list either.
    return NULL;
}

LRESULT CALLBACK FrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        jAppSetFrame(hwnd);
        ShowWindow(hwnd, SW_SHOW);
        return 0;
    case WM_COPYDATA: {
        // A second start's command line; the text is bounded and terminated before use.
        char line[kCopyDataMax + 1];
        jAppCopyDataText(reinterpret_cast<const COPYDATASTRUCT*>(lParam), line, sizeof line);
        return 1;
    }
    case JM_TASKLOG:
        return 0;
    case WM_DESTROY:
        jMemCheck();
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProcA(hwnd, NULL, msg, wParam, lParam);
}
