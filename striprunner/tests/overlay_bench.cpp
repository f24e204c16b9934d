// The overlay painter over 1,000 copies: outlines, crop marks and page breaks on a view of the
// whole strip and on a closer one, drawn into an off-screen bitmap as the view's paint does.
#include <windows.h>

#include <benchmark/benchmark.h>

#include "srapp.h"

namespace {

struct Scene {
    StripAppInfo app = {};
    HDC dc = NULL;
    HBITMAP bmp = NULL;
    DrawCtx ctx = {};
    PaintPaper paper = {};
    Scene(float pxPerMm, int crop)
    {
        app.srunv.nSize = sizeof(SRUNV);
        jsSRUNV_Init(&app.srunv);
        app.srunv.nCopies = 1000;
        app.srunv.nRows = 10;
        app.srunv.fRollWidth = 865.0f;
        app.srunv.nCrop = crop ? 32 : 0;
        app.x1 = 100;
        app.y1 = 50;
        srLayout(&app);
        g_sr = &app;
        float len = srStripLength(&app);
        paper.paper.x = 0;
        paper.paper.y = -len;
        paper.paper.w = 865;
        paper.paper.h = len;
        HDC screen = GetDC(NULL);
        dc = CreateCompatibleDC(screen);
        bmp = CreateCompatibleBitmap(screen, 1000, 700);
        ReleaseDC(NULL, screen);
        SelectObject(dc, bmp);
        ViewRecord v = {};
        v.dwSize = sizeof v;
        v.fScaleX = v.fScaleY = pxPerMm;
        v.fOriginX = -10;
        v.fOriginY = -700 / pxPerMm + 10;
        jViewCtxInit(&ctx, dc, NULL, &v, 1000, 700);
    }
    ~Scene()
    {
        g_sr = NULL;
        DeleteDC(dc);
        DeleteObject(bmp);
    }
};

void BM_OverlayWholeStrip(benchmark::State& state)
{
    Scene s(700.0f / 7000.0f, 1);  // the whole 6,870 mm strip in 700 pixels
    for (auto _ : state)
        benchmark::DoNotOptimize(srOverlayPaint(NULL, &s.ctx, &s.paper));
}
BENCHMARK(BM_OverlayWholeStrip)->Unit(benchmark::kMillisecond);

void BM_OverlayCloseWithCropMarks(benchmark::State& state)
{
    Scene s(1.0f, 1);  // 1 pixel a mm: crop marks of 10 pixels
    for (auto _ : state)
        benchmark::DoNotOptimize(srOverlayPaint(NULL, &s.ctx, &s.paper));
}
BENCHMARK(BM_OverlayCloseWithCropMarks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
