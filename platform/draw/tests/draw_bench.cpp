// Speed of a full redraw of 10,000 mixed objects into a 1920 x 1080 DIB, and of undo steps.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include "drawtest.h"

namespace {

// kinds: 0 mixed, 1 shapes only, 2 texts only, 3 images only.
HGDB buildDrawing(int n, int kinds = 0)
{
    HGDB gdb = testOpenGdb(4, 100);
    // The fixed seed gives the same sequence of numbers, so timings of different runs compare like
    // with like.
    unsigned seed = 12345;
    auto rnd = [&](int m) {
        seed = seed * 1103515245u + 12345u;
        // The low 8 bits are dropped because the low bits of such a generator repeat after short
        // cycles; the unsigned remainder keeps the result in 0 to m - 1.
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(m));
    };
    for (int i = 0; i < n; ++i) {
        float x = static_cast<float>(rnd(190)), y = static_cast<float>(rnd(280));
        // A kind of 1, 2 or 3 becomes case 0, 1 or 2 for all objects; kind 0 takes them in turn,
        // so object 7 is a text (7 % 3 = 1).
        switch (kinds ? kinds - 1 : i % 3) {
        case 0: {
            int id = testRect(gdb, x, y, x + 5 + rnd(15), y + 5 + rnd(15), RGB(rnd(256), rnd(256), rnd(256)));
            if (i % 2)
                jEditSetPaint(gdb, id, 1, 1);
            break;
        }
        case 1: {
            char text[16];
            snprintf(text, sizeof text, "Kavira %d", i);
            // Texts of the mixed drawing have i % 6 of 1 or 4, so half of them are vertical; in
            // the drawing of texts alone it is one in six.
            testText(gdb, text, x, y + 5, 3, 3, i % 6 == 1);
            break;
        }
        default:
            testImage(gdb, 16, 16, RGB(rnd(256), 0, 128), x, y, x + 8, y + 8);
            break;
        }
    }
    jObjDownFlg(gdb, -1, DFLG_NEW);
    return gdb;
}

struct Target {
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    Target()
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = 1920;
        bi.bmiHeader.biHeight = 1080;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc = CreateCompatibleDC(NULL);
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        old = SelectObject(dc, bmp);
    }
    ~Target()
    {
        // A bitmap cannot be deleted while a DC has it selected, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

void BM_FullRedraw10k(benchmark::State& state)
{
    HGDB gdb = buildDrawing(10000, static_cast<int>(state.range(0)));
    Target t;
    ViewRecord v = *jViewGetView(gdb);
    // About 3.64 pixels per mm, which makes the sheet's 297 mm fill the 1,080 rows.
    v.fScaleX = v.fScaleY = 1080.0f / 297.0f;  // the whole A4 sheet in view
    v.fOriginX = -20;
    v.fOriginY = 0;
    jViewSetView(gdb, &v);
    DrawCtx ctx;
    jViewCtxInit(&ctx, t.dc, gdb, NULL, 1920, 1080);
    for (auto _ : state) {
        jViewDrawGDB(&ctx, NULL);
        // GDI may batch drawing calls; the flush makes their work count in the iteration that
        // issued them.
        GdiFlush();
    }
    state.counters["objects"] = jObjGetNum(gdb);
    jDrawGDBClose(gdb);
}
// Argument 0 is the mixed drawing; 1, 2 and 3 draw 10,000 shapes, texts or images alone.
BENCHMARK(BM_FullRedraw10k)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(20);

// Opening a step copies the drawing; undo and redo then only swap states.
void BM_UndoBeginStep10k(benchmark::State& state)
{
    HGDB gdb = buildDrawing(10000);
    int i = 0;
    for (auto _ : state) {
        jUndoBegin(gdb, "move");
        // The moved ids cycle through 1 to 100, all present in a drawing of 10,000 objects.
        jEditMove(gdb, 1 + (i++ % 100), 1, 0);
    }
    jDrawGDBClose(gdb);
}
// 50 iterations open 50 steps, which stays under the undo maximum of 100 that buildDrawing asks
// for.
BENCHMARK(BM_UndoBeginStep10k)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_UndoRedoPair10k(benchmark::State& state)
{
    HGDB gdb = buildDrawing(10000);
    // One step is opened and filled before timing starts, so each undo has something to take back
    // and each redo returns to the same state.
    jUndoBegin(gdb, "move");
    jEditMove(gdb, 1, 1, 0);
    for (auto _ : state) {
        jUndoUndo(gdb);
        jUndoRedo(gdb);
    }
    jDrawGDBClose(gdb);
}
BENCHMARK(BM_UndoRedoPair10k)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
