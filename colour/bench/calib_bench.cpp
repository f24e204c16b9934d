// Calibration curves: the editor's sweep over every input of a channel against evaluating
// each input on its own, for a channel of 256 points.
#include <benchmark/benchmark.h>

#include <math.h>

#include "hwcalib.h"
#include "hwint.h"
#include "jbase.h"

int g_hwJapanese = 0;  // the record functions are built into this program

namespace {

CalibCurve* fullSet()
{
    CalibCurve* cc = jPFCalibCreateCurve(16, 255, 255);
    for (int c = 0; c < 16; ++c)
        for (int k = 1; k < 255; ++k)
            jPFCalibSetToneValue(cc, c, (float)k, 255.0f * powf((float)k / 255.0f, 0.7f + 0.05f * (float)c));
    return cc;
}

void BM_Sweep16Channels(benchmark::State& state)
{
    CalibCurve* cc = fullSet();
    float out[256];
    for (auto _ : state) {
        for (int c = 0; c < 16; ++c)
            hwCalibSample(cc, c, out, 256);
        benchmark::DoNotOptimize(out);
    }
    jMemFree(cc);
}
BENCHMARK(BM_Sweep16Channels)->Unit(benchmark::kMillisecond);

void BM_EachInput16Channels(benchmark::State& state)
{
    CalibCurve* cc = fullSet();
    float out[256];
    for (auto _ : state) {
        for (int c = 0; c < 16; ++c)
            for (int x = 0; x < 256; ++x)
                out[x] = jPFCalibGetToneValue(cc, c, (float)x);
        benchmark::DoNotOptimize(out);
    }
    jMemFree(cc);
}
BENCHMARK(BM_EachInput16Channels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
