// Dragging a selection of 1,000 objects on a 1,920 x 1,080 view at real size, with the view
// repainting after every mouse move.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "jpenwork.h"

namespace {

// Times a view under a bare popup host in three ways: a whole drag with an update after each move,
// a redraw alone, and a nudge alone. Each benchmark calls open for a fresh scene with everything
// selected, loops over messages sent straight to the view, then destroys the host and drains the
// queue so that nothing leaks into the next one. Scale and origin set in open are repeated in pxX
// and pxY, so they have to change together.
struct Bench {
    HWND host = NULL;
    HWND view = NULL;
};

void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

Bench open(int objects)
{
    Bench b;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "KV_BENCH_HOST";
    // Later scenes register the same class again; that call fails harmlessly because the first
    // registration still stands.
    RegisterClassA(&wc);
    b.host = CreateWindowA("KV_BENCH_HOST", "", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, NULL, NULL,
                           GetModuleHandleA(NULL), NULL);
    PenworkCreate pc = {GetModuleHandleA(NULL), b.host, 1.0f, 0};
    b.view = jCreatePenwork(&pc);
    if (!b.view) {
        std::fprintf(stderr, "no view: host %p error %lu\n", static_cast<void*>(b.host), GetLastError());
        std::exit(1);
    }
    MoveWindow(b.view, 0, 0, 1920, 1080, FALSE);
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(b.view, JM_VIEW_GETGDB, 0, 0));
    // Copied so that the fields not set here keep the view's own values when the record is sent
    // back.
    ViewRecord v = *jViewGetView(gdb);
    v.fScaleX = v.fScaleY = 3.7795276f;  // 1:1
    v.fOriginX = -20.0f;
    v.fOriginY = 0.0f;
    SendMessageA(b.view, JM_VIEW_SETVIEWPOS, reinterpret_cast<WPARAM>(&v), 0);
    // Filled, outlined rectangles spread over the visible 508 x 286 mm.
    std::srand(7);
    // The fixed seed gives repeated runs the same scene. The right edge is at most 449 + 34 = 483
    // mm and the top 239 + 34 = 273 mm, so all of them lie inside the visible area.
    for (int i = 0; i < objects; ++i) {
        float x = 10.0f + static_cast<float>(std::rand() % 440);
        float y = 10.0f + static_cast<float>(std::rand() % 230);
        float w = 5.0f + static_cast<float>(std::rand() % 30);
        float h = 5.0f + static_cast<float>(std::rand() % 30);
        DPOINT pts[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        int id = jVectPolyline(gdb, pts, 4, 1);
        jObjDownFlg(gdb, id, DFLG_NEW);
    }
    // One object exactly under the pointer at the start of the drag.
    DPOINT grip[4] = {{100, 100}, {120, 100}, {120, 120}, {100, 120}};
    jObjDownFlg(gdb, jVectPolyline(gdb, grip, 4, 1), DFLG_NEW);
    SendMessageA(b.view, JM_VIEW_SELECTALL, 0, 0);
    UpdateWindow(b.view);
    pump();
    return b;
}

// 110 mm gives 130 * 3.7795276 = 491.3, so pixel 491.
int pxX(float mm)
{
    return static_cast<int>((mm + 20.0f) * 3.7795276f);
}

// Millimetres count upwards and pixels downwards: 110 mm gives 1080 - 415 = 665.
int pxY(float mm)
{
    return 1080 - static_cast<int>(mm * 3.7795276f);
}

void BM_DragThousandSelected(benchmark::State& state)
{
    Bench b = open(static_cast<int>(state.range(0)));
    int x0 = pxX(110.0f), y0 = pxY(110.0f);
    SendMessageA(b.view, WM_MOUSEMOVE, 0, MAKELPARAM(x0, y0));
    SendMessageA(b.view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    int i = 0;
    for (auto _ : state) {
        ++i;
        // Runs 3, 6 ... 57, 60, 57 ... 3, 0, so successive moves always differ by 3 pixels and the
        // selection stays near its start however long the loop runs.
        int dx = (i % 40) < 20 ? (i % 20) * 3 : (20 - i % 20) * 3;  // back and forth
        SendMessageA(b.view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + dx + 5, y0 + dx / 2 + 5));
        UpdateWindow(b.view);  // the repaint of this move
    }
    SendMessageA(b.view, WM_LBUTTONUP, 0, MAKELPARAM(x0, y0));
    state.counters["objects"] = static_cast<double>(state.range(0) + 1);
    DestroyWindow(b.host);
    pump();
}

// The two halves of a move, for finding where the time goes.
void BM_RepaintOnly(benchmark::State& state)
{
    Bench b = open(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SendMessageA(b.view, JM_VIEW_REDRAWALL, 0, 0);
        UpdateWindow(b.view);
    }
    DestroyWindow(b.host);
    pump();
}

void BM_MoveOnly(benchmark::State& state)
{
    Bench b = open(static_cast<int>(state.range(0)));
    NudgeOffset off = {1, 0};
    for (auto _ : state) {
        // Flips between -1 and 1, so the objects do not wander off with the number of iterations.
        off.dx = -off.dx;
        SendMessageA(b.view, JM_VIEW_NUDGE, 0, reinterpret_cast<LPARAM>(&off));
    }
    // Drops the area still waiting to be painted, as painting is not part of this measurement.
    ValidateRect(b.view, NULL);
    DestroyWindow(b.host);
    pump();
}

// 999 random rectangles plus the one under the pointer make 1,000.
BENCHMARK(BM_RepaintOnly)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveOnly)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragThousandSelected)->Arg(999)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
