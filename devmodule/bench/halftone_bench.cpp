// Convert + halftone + pack of one raster line of a 1,626 mm (64 inch) roll at 297 dpi,
// per screen shape and for error diffusion. With the colour engine's exports present the real
// link is evaluated; otherwise an exact stand-in shows the module's own share.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "rjcore.h"

namespace {

const int kWidth = static_cast<int>(1626 * (297 / 25.4));  // 19,012 dots

void fakeCol(LinkProfile*, int v[4])
{
    v[0] = (255 - v[0]) * 16;
    v[1] = (255 - v[1]) * 16;
    v[2] = (255 - v[2]) * 16;
    v[3] = 0;
}
PackedCmyk fakeRgbToCmyk(int r, int g, int b)
{
    return static_cast<PackedCmyk>((255 - r) << 24 | (255 - g) << 16 | (255 - b) << 8);
}
PackedRgb fakeCmykToRgb(int c, int m, int y, int)
{
    return static_cast<PackedRgb>((255 - c) | (255 - m) << 8 | (255 - y) << 16);
}
int fakeGray(int c, int m, int y, int k)
{
    int g = c > m ? c : m;
    g = g > y ? g : y;
    return g > k ? g : k;
}

LinkProfile* g_link;
bool g_real;

void setUp()
{
    static bool done;
    if (done)
        return;
    done = true;
    RjCalls calls = {fakeCol, fakeRgbToCmyk, fakeCmykToRgb, fakeGray, NULL, NULL, NULL};
    HMODULE hw = LoadLibraryW(L"Hueway.dll");
    typedef LinkProfile* (*CreateFn)(int, int);
    auto create = hw ? reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(hw, "jHuewayCreateProfile"))) : NULL;
    auto col = hw ? reinterpret_cast<HwColToCmyk16Fn>(reinterpret_cast<void*>(GetProcAddress(hw, "jHuewayCOLtoCMYK16"))) : NULL;
    auto gray = hw ? reinterpret_cast<HwCmykToGrayFn>(reinterpret_cast<void*>(GetProcAddress(hw, "jColorCMYKtoGRAY"))) : NULL;
    auto grayLine = hw ? reinterpret_cast<HwCmykToGrayLineFn>(reinterpret_cast<void*>(GetProcAddress(hw, "jColorCMYKtoGRAYLine"))) : NULL;
    if (create && col && gray && (g_link = create(3, 17)) != NULL) {
        // A plain separation in the grid, as the device library would build it.
        unsigned short* grid = *reinterpret_cast<unsigned short**>(reinterpret_cast<char*>(g_link) + 1872);
        for (int r = 0; r < 17; ++r)
            for (int g = 0; g < 17; ++g)
                for (int b = 0; b < 17; ++b, grid += 4) {
                    int v[4] = {r * 255 / 16 * 16, g * 255 / 16 * 16, b * 255 / 16 * 16, 0};
                    RgbToCmykFunc16(v);
                    for (int i = 0; i < 4; ++i)
                        grid[i] = static_cast<unsigned short>(v[i] < 0 ? 0 : v[i] > 4095 ? 4095 : v[i]);
                }
        calls.colToCmyk16 = col;
        calls.cmykToGray = gray;
        calls.cmykToGrayLine = grayLine;
        g_real = true;
    }
    rjSetCalls(&calls);
}

// flat: runs of 64 equal pixels (text and fills); photo: every pixel differs from its neighbour.
std::vector<GdcPixel> picture(bool photo)
{
    std::vector<GdcPixel> row(kWidth);
    for (int x = 0; x < kWidth; ++x) {
        int k = photo ? x : x / 64 * 64;
        row[x] = GdcPixel{{static_cast<unsigned char>(k * 7), static_cast<unsigned char>(k * 3),
                           static_cast<unsigned char>(255 - (k & 0xFF)), 0},
                          {0, 0, 0},
                          GDC_RGB};
    }
    return row;
}

void line(benchmark::State& state)
{
    setUp();
    const int dither = static_cast<int>(state.range(0));
    const bool photo = state.range(1) != 0;
    std::vector<GdcPixel> band = picture(photo);
    std::vector<ConvPixel> conv(kWidth);
    RjPage page;
    if (!rjPageAlloc(&page, dither, 12, kWidth, 1000000, 7)) {
        state.SkipWithError("page buffers");
        return;
    }
    int y = 0;
    long long bytes = 0;
    for (auto _ : state) {
        rjConvertRow(g_link, 255, band.data(), conv.data(), kWidth);
        memset(page.dots, 0, (kWidth + 7) / 8);
        if (dither) {
            rjScreenInkLine(&page, 45, y, conv.data(), kWidth);
        } else {
            rjInkAmounts(&page, y, conv.data(), kWidth);
            rjDiffuseLine(&page, y, conv.data(), kWidth);
        }
        bytes += rjPackBits(page.dots, (kWidth + 7) / 8, page.runs);
        benchmark::DoNotOptimize(page.runs);
        ++y;
    }
    rjPageFree(&page);
    state.SetItemsProcessed(state.iterations() * kWidth);
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth / 1e6,
                                                   benchmark::Counter::kIsRate);
    state.counters["packed B/line"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
    state.SetLabel(g_real ? "colour engine" : "stand-in engine");
}

// The halftone alone, as a grey image's dithering is: converted pixels in (the
// line's ink amounts, its screen or error diffusion), packed dots out.
void halftone(benchmark::State& state)
{
    setUp();
    const int dither = static_cast<int>(state.range(0));
    const bool photo = state.range(1) != 0;
    std::vector<GdcPixel> band = picture(photo);
    std::vector<ConvPixel> conv(kWidth);
    rjConvertRow(g_link, 255, band.data(), conv.data(), kWidth);
    RjPage page;
    if (!rjPageAlloc(&page, dither, 12, kWidth, 1000000, 7)) {
        state.SkipWithError("page buffers");
        return;
    }
    if (dither && state.range(2))
        rjPageStripes(&page, static_cast<int>(state.range(2)));
    int y = 0;
    for (auto _ : state) {
        memset(page.dots, 0, (kWidth + 7) / 8);
        if (dither) {
            rjScreenInkLine(&page, 45, y, conv.data(), kWidth);
        } else {
            rjInkAmounts(&page, y, conv.data(), kWidth);
            rjDiffuseLine(&page, y, conv.data(), kWidth);
        }
        benchmark::DoNotOptimize(rjPackBits(page.dots, (kWidth + 7) / 8, page.runs));
        ++y;
    }
    state.counters["stripes"] = page.stripes;
    rjPageFree(&page);
    state.SetItemsProcessed(state.iterations() * kWidth);
}

// The round screen on the photo line at each angle the settings offer (90 walks by the formula),
// with the page's threads and with one.
void halftoneAngle(benchmark::State& state)
{
    setUp();
    const int angle = static_cast<int>(state.range(0));
    std::vector<GdcPixel> band = picture(true);
    std::vector<ConvPixel> conv(kWidth);
    rjConvertRow(g_link, 255, band.data(), conv.data(), kWidth);
    RjPage page;
    if (!rjPageAlloc(&page, 1, 12, kWidth, 1000000, 7)) {
        state.SkipWithError("page buffers");
        return;
    }
    if (state.range(1))
        rjPageStripes(&page, static_cast<int>(state.range(1)));
    int y = 0;
    for (auto _ : state) {
        memset(page.dots, 0, (kWidth + 7) / 8);
        rjScreenInkLine(&page, angle, y++, conv.data(), kWidth);
        benchmark::DoNotOptimize(rjPackBits(page.dots, (kWidth + 7) / 8, page.runs));
    }
    rjPageFree(&page);
    state.SetItemsProcessed(state.iterations() * kWidth);
}

// A whole job: a 1,626 mm x 50 mm page drawn in bands, converted, halftoned, packed and written
// through the spool library to a file port.
int bandPicture(void*, GdcPixel* buf, int l, int t, int r, int b, int, float, float)
{
    for (int y = b - 1, row = 0; row < b - t; --y, ++row)
        for (int x = l; x < r; ++x) {
            unsigned char v = static_cast<unsigned char>(((x / 97) * 31 + (y / 53) * 17) & 0xFF);
            buf[row * (r - l) + (x - l)] = GdcPixel{{v, static_cast<unsigned char>(v / 2), 200, 0}, {0, 0, 0}, GDC_RGB};
        }
    return 1;
}

void job(benchmark::State& state)
{
    setUp();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char port[MAX_PATH + 32];
    snprintf(port, sizeof port, "%srjr50-bench-%lu.prn", temp, GetCurrentProcessId());
    static ModelEntry models[RJ_MODEL_ROOM];
    g_rjModels = models;  // the job needs no model list of its own here
    MachineRecord m = {};
    m.nModel = 0;
    m.nDpiX = 297;
    m.nDpiY = 299;
    PrinterSettings* ps = static_cast<PrinterSettings*>(calloc(1, sizeof(PrinterSettings)));
    ps->dpiX = 297;
    ps->dpiY = 299;
    ps->dither = static_cast<int>(state.range(0));
    ps->matSize = 12;
    ps->angle = 45;
    ps->cut = 1;
    ps->ovAdjX = 8;
    ps->ovAdjY = 4;
    ps->cpf.nColorMode = 255;
    strcpy(ps->szPort, port);
    m.pPrivate = ps;
    GdcContext ctx = {};
    ctx.nSize = sizeof ctx;
    ctx.pfnBand = bandPicture;
    ctx.extent[2] = ctx.extent[3] = 1000000;
    PrintJob pj = {};
    pj.pContext = &ctx;
    pj.pMachine = &m;
    RjCalls calls = g_rjCalls;
    calls.cmsSetup = [](const ColorProfile*, SepFunc) { return g_link ? g_link : reinterpret_cast<LinkProfile*>(3); };
    calls.cmsRelease = [](LinkProfile*) { return 1; };
    rjSetCalls(&calls);
    long long pixels = 0;
    for (auto _ : state) {
        DeleteFileA(port);
        jPrintSetup(&pj);
        jPrintStartDoc(&pj);
        jPrintStartPage(&pj, 0, 0, 1626, 50);
        jPrintDrawPage(&pj, 0, 0, 1626, 50);
        jPrintEndPage(&pj, 0);
        jPrintEndDoc(&pj);
        pixels += static_cast<long long>(ps->rect[2] - ps->rect[0]) * (ps->rect[3] - ps->rect[1]);
    }
    DeleteFileA(port);
    free(ps);
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(job)->ArgName("dither")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(line)->ArgNames({"dither", "photo"})->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// Screens share a line among the page's threads: timed by the clock, not the caller's CPU time.
// stripes 0 leaves the page's own choice (its cores, at most RJ_MAX_WORKERS), 1 is one thread.
BENCHMARK(halftone)->ArgNames({"dither", "photo", "stripes"})->ArgsProduct({{0, 1, 5, 8}, {0, 1}, {0}})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(halftone)->ArgNames({"dither", "photo", "stripes"})->ArgsProduct({{1, 5, 8}, {0, 1}, {1, 2, 4, 8, 16}})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(halftoneAngle)->ArgNames({"angle", "stripes"})->ArgsProduct({{0, 15, 30, 45, 60, 75, 90}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
