// Per-pixel speed of the colour engine: link evaluation and ICC table evaluation.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <string.h>

#include <vector>

#include "hueway.h"

namespace {

LinkProfile* filledLink(int inputs)
{
    LinkProfile* l = jHuewayCreateProfile(inputs, 17);
    int points = inputs == 4 ? 17 * 17 * 17 * 17 : 17 * 17 * 17;
    for (int i = 0; i < points * 4; ++i) l->pGrid[i] = (uint16_t)((i * 2654435761u) >> 20);
    return l;
}

// Pixel values that move around the grid (no cache effects of one colour).
std::vector<int> pixels(int n)
{
    std::vector<int> v(n);
    unsigned s = 12345;
    for (int& x : v) {
        s = s * 1103515245u + 12345u;
        x = (int)((s >> 16) & 0xFF);
    }
    return v;
}

void BM_COLtoCMYK16_4inputs(benchmark::State& state)
{
    LinkProfile* l = filledLink(4);
    std::vector<int> in = pixels(4096);
    size_t i = 0;
    for (auto _ : state) {
        int v[4] = {in[i & 4095], in[(i + 1) & 4095], in[(i + 2) & 4095], in[(i + 3) & 4095]};
        jHuewayCOLtoCMYK16(l, v);
        benchmark::DoNotOptimize(v);
        i += 4;
    }
    state.SetItemsProcessed(state.iterations());
    jHuewayReleaseProfile(l);
}
BENCHMARK(BM_COLtoCMYK16_4inputs);

void BM_COLtoCMYK16_3inputs(benchmark::State& state)
{
    LinkProfile* l = filledLink(3);
    std::vector<int> in = pixels(4096);
    size_t i = 0;
    for (auto _ : state) {
        int v[4] = {in[i & 4095], in[(i + 1) & 4095], in[(i + 2) & 4095], 0};
        jHuewayCOLtoCMYK16(l, v);
        benchmark::DoNotOptimize(v);
        i += 3;
    }
    state.SetItemsProcessed(state.iterations());
    jHuewayReleaseProfile(l);
}
BENCHMARK(BM_COLtoCMYK16_3inputs);

void lutBench(benchmark::State& state, const char* path)
{
    IccProfile* p = jIccLoadHeader(path);
    IccLut* lut = p ? (IccLut*)jIccLoadTag(p, HW_SIG('A', '2', 'B', '0')) : NULL;
    if (!lut || !jIccLutSetup(lut)) {
        state.SkipWithError("profile not readable");
        jIccRelease(p);
        return;
    }
    std::vector<int> in = pixels(4096);
    size_t i = 0;
    for (auto _ : state) {
        int v[4] = {in[i & 4095] * 257, in[(i + 1) & 4095] * 257, in[(i + 2) & 4095] * 257, in[(i + 3) & 4095] * 257};
        jIccLutColor16(lut, v);
        benchmark::DoNotOptimize(v);
        i += 4;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(lut->nIn) + "->" + std::to_string(lut->nOut) + " grid " + std::to_string(lut->nGrid));
    jIccLutClose(lut);
    jIccRelease(p);
}

// ITULab.icc of icc-profiles-free: a 16-bit 3 -> 3 table of 33 points.
void BM_IccLutColor16_ITULab(benchmark::State& state)
{
    lutBench(state, "Z:\\usr\\share\\color\\icc\\ITULab.icc");
}
BENCHMARK(BM_IccLutColor16_ITULab);

// A CMYK printer profile on the machine (ghostscript's), 4 -> 3.
void BM_IccLutColor16_CMYK(benchmark::State& state)
{
    lutBench(state, "Z:\\usr\\share\\color\\icc\\ghostscript\\default_cmyk.icc");
}
BENCHMARK(BM_IccLutColor16_CMYK);

}  // namespace

namespace {

// Whole link builds (83,521 points for CMYK, 4,913 for RGB) from the
// machine's profiles: sRGB of icc-profiles-free and ghostscript's CMYK.
void buildBench(benchmark::State& state, LinkProfile* (*build)(CmsSettings*), const char* target, const char* printer)
{
    CmsSettings cms;
    jCmsInitCms(&cms);
    strcpy(cms.szTarget, target);
    strcpy(cms.szPrinter, printer);
    for (auto _ : state) {
        LinkProfile* l = build(&cms);
        if (!l) {
            state.SkipWithError("build failed");
            return;
        }
        jHuewayReleaseProfile(l);
    }
}

const char kSrgb[] = "Z:\\usr\\share\\color\\icc\\sRGB.icc";
const char kCmyk[] = "Z:\\usr\\share\\color\\icc\\ghostscript\\default_cmyk.icc";

void BM_BuildCmykOwn(benchmark::State& s) { buildBench(s, jHuewayCombineCmykProfile, kCmyk, kCmyk); }
void BM_BuildRgbOwn(benchmark::State& s) { buildBench(s, jHuewayCombineRgbProfile, kSrgb, kCmyk); }
void BM_BuildCmykIcm(benchmark::State& s) { buildBench(s, jHuewayCombineIcmCmykProfile, kCmyk, kSrgb); }
void BM_BuildRgbIcm(benchmark::State& s) { buildBench(s, jHuewayCombineIcmRgbProfile, kSrgb, kCmyk); }
BENCHMARK(BM_BuildCmykOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRgbOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCmykIcm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRgbIcm)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The simple API's grey of a CMYK colour (the printer module's ink amount per dot)
// through the built-in tables, on colours that change every call.
void BM_CMYKtoGRAY_Builtin(benchmark::State& state)
{
    jColorEndProfile();
    std::vector<int> in = pixels(4096);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            jColorCMYKtoGRAY(in[i & 4095], in[(i + 1) & 4095], in[(i + 2) & 4095], in[(i + 3) & 4095] / 4));
        i += 4;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CMYKtoGRAY_Builtin);

// The same colours a line at a time (the printer module's road for a line of dots).
void BM_CMYKtoGRAYLine_Builtin(benchmark::State& state)
{
    jColorEndProfile();
    std::vector<int> in = pixels(4096 + 3);
    std::vector<unsigned char> cmyk(4 * 4096), grey(4096);
    for (size_t i = 0; i < 4096; ++i)
        for (size_t j = 0; j < 4; ++j) cmyk[4 * i + j] = (unsigned char)(j == 3 ? in[i + j] / 4 : in[i + j]);
    for (auto _ : state) {
        jColorCMYKtoGRAYLine(cmyk.data(), 4096, grey.data());
        benchmark::DoNotOptimize(grey.data());
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_CMYKtoGRAYLine_Builtin);

}  // namespace
