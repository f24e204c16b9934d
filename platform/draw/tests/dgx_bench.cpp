// Speed of saving and loading a DGX document of 10,000 mixed objects (shapes, texts with
// Japanese, images of their own pixels), and of the in-memory encoding alone.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <string>

#include "drawtest.h"

namespace {

HGDB buildDrawing(int n)
{
    HGDB gdb = testOpenGdb(4, 0);
    unsigned seed = 12345;
    auto rnd = [&](int m) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(m));
    };
    for (int i = 0; i < n; ++i) {
        float x = static_cast<float>(rnd(190)), y = -static_cast<float>(rnd(280));
        switch (i % 3) {
        case 0: {
            int id = testRect(gdb, x, y, x + 5 + rnd(15), y + 5 + rnd(15), RGB(rnd(256), rnd(256), rnd(256)));
            if (i % 2)
                jEditSetPaint(gdb, id, 1, 1);
            jObjSetLayer(gdb, id, i % 4);
            break;
        }
        case 1: {
            char text[32];
            snprintf(text, sizeof text, "\x8A\xC5\x94\xC2 Kavira %d", i);  // 看板 in Shift-JIS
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

std::string benchPath()
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + "kv-dgx-bench.dgx";
}

void BM_Save10k(benchmark::State& state)
{
    HGDB gdb = buildDrawing(10000);
    std::string path = benchPath();
    for (auto _ : state)
        if (!jFileSave(gdb, 0x10, 0, path.c_str(), -1))
            state.SkipWithError("save failed");
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fa))
        state.counters["file_kB"] = double(fa.nFileSizeLow) / 1024.0;
    jDrawGDBClose(gdb);
}
BENCHMARK(BM_Save10k)->Unit(benchmark::kMillisecond);

void BM_Load10k(benchmark::State& state)
{
    HGDB src = buildDrawing(10000);
    std::string path = benchPath();
    jFileSave(src, 0x10, 0, path.c_str(), -1);
    jDrawGDBClose(src);
    HGDB gdb = testOpenGdb(1, 0);
    const int plain[5] = {0, 0, 2, 0, 0};
    for (auto _ : state)
        if (!jFileLoadDGX(gdb, path.c_str(), plain))
            state.SkipWithError("load failed");
    state.counters["objects"] = jObjGetNum(gdb);
    jDrawGDBClose(gdb);
}
BENCHMARK(BM_Load10k)->Unit(benchmark::kMillisecond);

void BM_LoadInsert10k(benchmark::State& state)
{
    HGDB src = buildDrawing(10000);
    std::string path = benchPath();
    jFileSave(src, 0x10, 0, path.c_str(), -1);
    jDrawGDBClose(src);
    const int insert[5] = {0, 0, 0, -1, 0};
    for (auto _ : state) {
        state.PauseTiming();
        HGDB gdb = testOpenGdb(4, 0);
        state.ResumeTiming();
        if (!jFileLoadDGX(gdb, path.c_str(), insert))
            state.SkipWithError("load failed");
        state.PauseTiming();
        jDrawGDBClose(gdb);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadInsert10k)->Unit(benchmark::kMillisecond);

}  // namespace
