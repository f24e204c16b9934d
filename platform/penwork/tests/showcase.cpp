// A view with a few objects, a selection, guides and the grid, shown for a picture of the test
// display (scripts/screenshot.sh). Argument: seconds to stay up (default 15).
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "jpenwork.h"

namespace {

// Builds a sample drawing in a real window by sending the view the messages a frame and a user
// would send, then keeps it on the screen until a timer ends the message loop. The host window
// comes first, as the view's parent, and its procedure answers the view's question about text
// settings. The view is sized and fitted to the paper before any drawing, because the pointer
// positions are worked out from its origin and scale. Tools and colours are set ahead of the drags
// that use them.
LRESULT CALLBACK hostProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == JM_DOC_GETTEXTINFO && l) {
        TextInfo* ti = reinterpret_cast<TextInfo*>(l);
        // Defaults go in first, so that only the character size differs from them; the other way
        // round they would overwrite it.
        jTextInfoInitDefault(ti);
        ti->fCharW = ti->fCharH = 18.0f;
        return 1;
    }
    if (m == WM_TIMER)
        PostQuitMessage(0);
    return DefWindowProcA(h, m, w, l);
}

void drag(HWND v, int x0, int y0, int x1, int y1)
{
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    // Multiplies before dividing, so the last step lands exactly on the end point: from 100 to 190
    // the moves go to 122, 145, 167 and 190.
    for (int i = 1; i <= 4; ++i)
        SendMessageA(v, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4));
    SendMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
}

void colours(HWND v, COLORREF pen, COLORREF fill)
{
    Cref2 c;
    jCref2Init(&c);
    jCref2SetRGB(&c, pen);
    SendMessageA(v, JM_VIEW_SETPENCOLOR, 0, reinterpret_cast<LPARAM>(&c));
    jCref2SetRGB(&c, fill);
    SendMessageA(v, JM_VIEW_SETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&c));
}

}  // namespace

int main(int argc, char** argv)
{
    // Text that is not a number gives 0, and the window then closes almost at once.
    int seconds = argc > 1 ? std::atoi(argv[1]) : 15;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "KV_SHOWCASE";
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    RegisterClassA(&wc);
    HWND host = CreateWindowA("KV_SHOWCASE", "Penwork view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 1000, 720,
                              NULL, NULL, wc.hInstance, NULL);
    RECT rc;
    GetClientRect(host, &rc);
    PenworkCreate pc = {wc.hInstance, host, 1.0f, 0};
    HWND v = jCreatePenwork(&pc);
    // Must precede JM_VIEW_VIEWALL, which fits the paper to the view's current size.
    MoveWindow(v, 0, 0, rc.right, rc.bottom, FALSE);
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(v, JM_VIEW_GETGDB, 0, 0));
    ViewRecord* vr = jViewGetView(gdb);
    // A COLORREF holds blue in the high byte, so this is red 0x90, green 0x99, blue 0xAE: a bluish
    // grey.
    vr->crBack = 0xAE9990;
    SendMessageA(v, JM_VIEW_VIEWALL, 0, 0);
    GridInfo g = {};
    // Reads the present settings first, so the fields not changed below go back as they were.
    SendMessageA(v, JM_VIEW_GETGRID, 0, reinterpret_cast<LPARAM>(&g));
    g.fSpaceX = g.fSpaceY = 10.0f;
    g.cr = 0xD0D0D0;
    g.dwStyle = 1;
    SendMessageA(v, JM_VIEW_SETGRID, 0, reinterpret_cast<LPARAM>(&g));
    SendMessageA(v, JM_VIEW_SETSHOWGRID, 1, 0);
    GuideStyle gs = {8, 0xFF6642};
    SendMessageA(v, JM_VIEW_SETGUIDESTYLE, 0, reinterpret_cast<LPARAM>(&gs));
    GuideInfo g1 = {0, 30.0f}, g2 = {1, 250.0f};
    SendMessageA(v, JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&g1));
    SendMessageA(v, JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&g2));
    SendMessageA(v, JM_VIEW_SETSHOWGUIDE, 1, 0);

    const ViewRecord* view = jViewGetView(gdb);
    auto X = [&](float mm) { return static_cast<int>((mm - view->fOriginX) * view->fScaleX); };
    // Millimetres grow upwards and pixels downwards, hence the subtraction from the bottom edge.
    // At 2 pixels per millimetre, origin 0 and a height of 600, 50 mm gives 600 - 100 = 500.
    auto Y = [&](float mm) { return rc.bottom - static_cast<int>((mm - view->fOriginY) * view->fScaleY); };
    SendMessageA(v, JM_VIEW_SETPENUSE, 1, 0);
    SendMessageA(v, JM_VIEW_SETFILLUSE, 1, 0);
    colours(v, RGB(40, 40, 40), RGB(230, 60, 50));
    SendMessageA(v, JM_VIEW_TOOL_RECT, 0, 0);
    drag(v, X(30), Y(250), X(120), Y(200));
    colours(v, RGB(20, 60, 120), RGB(80, 160, 230));
    SendMessageA(v, JM_VIEW_TOOL_ELLIPSE, 0, 0);
    drag(v, X(110), Y(180), X(190), Y(120));
    colours(v, RGB(30, 90, 30), RGB(120, 200, 90));
    SendMessageA(v, JM_VIEW_TOOL_ROUNDRECT, 0, 0);
    drag(v, X(30), Y(110), X(100), Y(40));
    colours(v, RGB(200, 120, 0), RGB(255, 210, 80));
    SendMessageA(v, JM_VIEW_TOOL_BURST, 0, 0);
    drag(v, X(130), Y(90), X(190), Y(30));
    // No new colours are set, so the line is drawn with the burst's pen.
    SendMessageA(v, JM_VIEW_TOOL_LINE, 0, 0);
    drag(v, X(20), Y(270), X(190), Y(270));
    colours(v, RGB(0, 0, 0), RGB(30, 30, 30));
    SendMessageA(v, JM_VIEW_TOOL_NEWTEXT, 0, 0);
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X(40), Y(190)));
    SendMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(X(40), Y(190)));
    for (const char* p = "SALE \x8a\xc5\x94\xc2"; *p; ++p)  // "SALE 看板" in code page 932
        SendMessageA(v, WM_CHAR, static_cast<BYTE>(*p), 1);
    // Ends the typing and keeps the text; the Escape that follows would cancel an input still
    // open.
    SendMessageA(v, JM_VIEW_ENDINPUT, 0, 0);
    SendMessageA(v, WM_KEYDOWN, VK_ESCAPE, 0);
    // The ellipse and the burst selected.
    SendMessageA(v, JM_VIEW_SELECTNONE, 0, 0);
    // The centre of the ellipse, halfway between 110 and 190 across and 120 and 180 up. The Shift
    // click below adds the burst at its own centre, (160, 60).
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X(150), Y(150)));
    SendMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(X(150), Y(150)));
    SendMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(X(160), Y(60)));
    SendMessageA(v, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(X(160), Y(60)));
    InvalidateRect(v, NULL, FALSE);
    // Started after the drawing is done, so the seconds count from the finished picture.
    SetTimer(host, 1, static_cast<UINT>(seconds * 1000), NULL);
    MSG m;
    while (GetMessageA(&m, NULL, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    // Destroys the view along with its parent.
    DestroyWindow(host);
    return 0;
}
