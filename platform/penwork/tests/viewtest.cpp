// The host window of the view tests.
#include "viewtest.h"

namespace {

// Plays the parent window of a real view and drives it like a user. The window procedure below
// stores the view's notifications in this shared record, and the tests read them back through
// eventCount and lastEvent. SetUp reuses one host window but makes a new view for each test, sets
// its scale and origin and then empties the record; TearDown destroys the view. Input is posted
// and the message queue drained before a helper returns, so its effects can be checked at once.
Host g_host;

// Payloads are copied while the message is being handled, because the record outlives the sender's
// data.
LRESULT CALLBACK hostProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    HostEvent e;
    e.msg = m;
    e.wp = w;
    std::memset(&e.drop, 0, sizeof e.drop);
    e.relayTarget = NULL;
    e.relayValue = 0;
    // The cast is made for every message but read only in the cases whose lParam points at floats.
    const float* f = reinterpret_cast<const float*>(l);
    switch (m) {
    case JM_DOC_NOTIFYCHANGE:
    case JM_DOC_NOTIFYTOOL:
    case JM_DOC_UPDATERULERS:
        g_host.events.push_back(e);
        return 0;
    case JM_DOC_NOTIFYCURSOR:
    case JM_DOC_SHOWCURSORPOS:
    case JM_DOC_SHIFTORIGIN:
        // Without a payload the event is still recorded, with f left empty.
        if (f)
            e.f.assign(f, f + 2);
        g_host.events.push_back(e);
        return 0;
    case JM_DOC_SHOWPOSSIZE:
        if (f)
            e.f.assign(f, f + 4);
        g_host.events.push_back(e);
        return 0;
    case JM_DOC_SHOWVALUE:
        if (f)
            e.f.assign(f, f + 1);
        g_host.events.push_back(e);
        return 0;
    case JM_DOC_NOTIFYDROP:
        if (l)
            e.drop = *reinterpret_cast<const DropNotify*>(l);
        g_host.events.push_back(e);
        return 0;
    case JM_DOC_RELAY: {
        const RelayInfo* r = reinterpret_cast<const RelayInfo*>(l);
        if (r) {
            // Reads through pTarget at once, so a relay must carry a valid pointer there.
            e.relayTarget = *r->pTarget;
            e.relayValue = r->dwValue;
        }
        g_host.events.push_back(e);
        return 0;
    }
    case JM_DOC_GETTEXTINFO:
        // Requests are counted, not put in the event list, and a request without a buffer counts
        // too. The buffer must hold a whole TextInfo.
        ++g_host.nTextInfoAsks;
        if (!l)
            return 0;
        std::memcpy(reinterpret_cast<void*>(l), &g_host.textInfo, sizeof(TextInfo));
        return 1;
    case JM_DOC_SETTEXTINFO:
        g_host.events.push_back(e);
        return 1;
    case WM_KEYDOWN:
        g_host.events.push_back(e);
        return 0;
    case WM_CONTEXTMENU:
        // Screen coordinates are signed 16-bit values. Without the cast to short, 0xFFFF would be
        // recorded as 65535 instead of -1.
        e.f.assign({static_cast<float>(static_cast<short>(LOWORD(l))), static_cast<float>(static_cast<short>(HIWORD(l)))});
        g_host.events.push_back(e);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

}  // namespace

Host& host()
{
    return g_host;
}

HGDB gdbOf(HWND view)
{
    return reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
}

void ViewTest::SetUp()
{
    // A class name can be registered only once per process, and SetUp runs before every test.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = hostProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "KV_VIEW_HOST";
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        ASSERT_NE(RegisterClassA(&wc), 0);
        registered = true;
    }
    g_host.events.clear();
    g_host.nTextInfoAsks = 0;
    // Reset each time so that text settings changed by one test don't reach the next.
    std::memset(&g_host.textInfo, 0, sizeof g_host.textInfo);
    jTextInfoInitDefault(&g_host.textInfo);
    g_host.textInfo.fCharW = g_host.textInfo.fCharH = 12.0f;
    // One shown host for the whole program (showing a window is slow on the test display).
    if (!g_host.hWnd || !IsWindow(g_host.hWnd)) {
        RECT rc = {0, 0, 800, 600};
        // Grows the rectangle so that the client area, not the whole window, is 800 x 600. Its
        // left and top may turn negative, hence the differences below.
        AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
        g_host.hWnd = CreateWindowA("KV_VIEW_HOST", "view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, rc.right - rc.left,
                                    rc.bottom - rc.top, NULL, NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(g_host.hWnd, nullptr);
    }
    PenworkCreate pc = {GetModuleHandleA(NULL), g_host.hWnd, 1.0f, 0};
    g_host.hView = jCreatePenwork(&pc);
    ASSERT_NE(g_host.hView, nullptr);
    SetWindowLongA(g_host.hView, GWL_ID, 118);
    MoveWindow(g_host.hView, 0, 0, 800, 600, FALSE);
    // Works on a copy of the view's record, so the change reaches the view through the message.
    // gdb() asks the current view, so hView must be set first.
    ViewRecord v = *jViewGetView(gdb());
    v.fScaleX = v.fScaleY = 2.0f;
    v.fOriginX = v.fOriginY = 0.0f;
    ASSERT_EQ(send(JM_VIEW_SETVIEWPOS, reinterpret_cast<WPARAM>(&v)), 1);
    UpdateWindow(g_host.hWnd);
    // Draining comes before the clear; otherwise notices from creating and placing the view would
    // show up in the test's events.
    pump();
    g_host.events.clear();
}

void ViewTest::TearDown()
{
    // TearDown also runs when SetUp stopped early, and then there may be no view.
    if (g_host.hView)
        DestroyWindow(g_host.hView);
    g_host.hView = NULL;
    pump();
}

void ViewTest::post(UINT msg, WPARAM keys, int x, int y)
{
    PostMessageA(view(), msg, keys, MAKELPARAM(x, y));
    pump();
}

void ViewTest::pump()
{
    MSG m;
    // Takes messages for every window of this thread until none are left, including characters
    // that TranslateMessage adds on the way.
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void ViewTest::drag(int x0, int y0, int x1, int y1, WPARAM keys, int steps)
{
    post(WM_MOUSEMOVE, keys, x0, y0);
    post(WM_LBUTTONDOWN, keys | MK_LBUTTON, x0, y0);
    // The last step lands exactly on the end point, as i / steps is then 1. From 0 to 8 in 4 steps
    // the moves go to 2, 4, 6 and 8.
    for (int i = 1; i <= steps; ++i)
        post(WM_MOUSEMOVE, keys | MK_LBUTTON, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    // The release carries no MK_LBUTTON, since the button is already up by then.
    post(WM_LBUTTONUP, keys, x1, y1);
}

void ViewTest::click(int x, int y, WPARAM keys)
{
    post(WM_MOUSEMOVE, keys, x, y);
    post(WM_LBUTTONDOWN, keys | MK_LBUTTON, x, y);
    post(WM_LBUTTONUP, keys, x, y);
}

void ViewTest::typeBytes(const char* bytes)
{
    // The BYTE cast keeps bytes above 127 positive: 0xE9 arrives as 233, where a signed char would
    // be sign-extended. All bytes are queued before the first is handled.
    for (const char* p = bytes; *p; ++p)
        PostMessageA(view(), WM_CHAR, static_cast<BYTE>(*p), 1);
    pump();
}

int ViewTest::addRect(float x0, float y0, float x1, float y1)
{
    DPOINT pts[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    int id = jVectPolyline(gdb(), pts, 4, 1);
    jObjDownFlg(gdb(), id, DFLG_NEW);
    return id;
}

int ViewTest::objectCount()
{
    int n = 0;
    int* ids = jObjIDOpen(gdb(), &n);
    if (ids) {
        // Narrows the opened id list; the count returned replaces the count of all ids.
        n = jObjSelectByScope(gdb(), n, ids, -1, 2);
        jObjIDClose(ids);
    }
    return n;
}

std::vector<int> ViewTest::selected()
{
    int n = 0;
    int* ids = jObjIDOpen(gdb(), &n);
    std::vector<int> out;
    if (!ids)
        return out;
    n = jObjSelectByFlag(gdb(), n, ids, 1, DFLG_SELECTED);
    // The ids must be copied out before the list is closed.
    out.assign(ids, ids + n);
    jObjIDClose(ids);
    return out;
}

MinMax ViewTest::frame(int id)
{
    // Starts at zero, so the result is defined even if the call fills nothing in.
    MinMax m = {0, 0, 0, 0};
    jObjGetFrame(gdb(), id, &m);
    return m;
}

int ViewTest::eventCount(UINT msg)
{
    int n = 0;
    for (const HostEvent& e : g_host.events)
        n += e.msg == msg;
    return n;
}

// Searches from the newest event back. The pointer goes stale once another event is recorded or
// the list is cleared, so read it before sending more input.
const HostEvent* ViewTest::lastEvent(UINT msg)
{
    for (auto it = g_host.events.rbegin(); it != g_host.events.rend(); ++it)
        if (it->msg == msg)
            return &*it;
    return nullptr;
}
