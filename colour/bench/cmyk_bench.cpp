// Speed of the CMYK correction profiles and the plain lookup tables: per-pixel
// evaluation, the 4.7 MB .lut load and the two combinations over 33^4 nodes.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "hueway.h"

namespace {

// A linear congruential generator with a fixed seed: the unsigned product wraps, and each run gets
// the same inputs, so timings stay comparable. Bits 16 to 23 are taken because the low bits of
// such a generator repeat after short periods.
std::vector<int> randomBytes(int n)
{
    std::vector<int> v(n);
    unsigned s = 987654321;
    for (int& x : v) {
        s = s * 1103515245u + 12345u;
        x = (int)((s >> 16) & 0xFF);
    }
    return v;
}

// GetTempPathA ends its path with a backslash, so the name is appended directly.
std::string tempFile(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

// The mask limits the change to the low four bits of each byte in a cell, so neighbouring nodes
// differ irregularly while the high halves keep the created profile's values. The caller releases
// the result.
CmykProfile* scrambledProfile()
{
    CmykProfile* p = jPFCmykCreateProfile();
    uint32_t* cell = &p->grid[0][0][0][0];
    for (size_t i = 0; i < 33u * 33 * 33 * 33; ++i) cell[i] ^= (uint32_t)(i * 2654435761u) & 0x0F0F0F0F;
    return p;
}

void BM_CmykProfileCMYKtoCMYK16(benchmark::State& state)
{
    CmykProfile* p = scrambledProfile();
    std::vector<int> in = randomBytes(4096);
    size_t i = 0;
    for (auto _ : state) {
        // The input has 4096 values and i moves by 4, so the mask wraps cleanly and 1024 distinct
        // colours repeat. The array is filled anew each pass, so no pass starts from the previous
        // one's result.
        int v[4] = {in[i & 4095], in[(i + 1) & 4095], in[(i + 2) & 4095], in[(i + 3) & 4095]};
        jPFCmykCMYKtoCMYK16(p, v);
        benchmark::DoNotOptimize(v);
        i += 4;
    }
    state.SetItemsProcessed(state.iterations());
    jPFCmykReleaseProfile(p);
}
BENCHMARK(BM_CmykProfileCMYKtoCMYK16);

void BM_CmykLutCMYKtoCMYK16(benchmark::State& state)
{
    CmykLut* lut = jPFCmykCreateCmykLut();
    std::vector<int> in = randomBytes(4096);
    size_t i = 0;
    for (auto _ : state) {
        int v[4] = {in[i & 4095], in[(i + 1) & 4095], in[(i + 2) & 4095], in[(i + 3) & 4095]};
        jPFCmykLutCMYKtoCMYK16(lut, v);
        benchmark::DoNotOptimize(v);
        i += 4;
    }
    state.SetItemsProcessed(state.iterations());
    jPFCmykReleaseCmykLut(lut);
}
BENCHMARK(BM_CmykLutCMYKtoCMYK16);

void BM_RgbLutRGBtoRGB16(benchmark::State& state)
{
    RgbLut* lut = jPFRgbCreateRgbLut();
    std::vector<int> in = randomBytes(4096);
    size_t i = 0;
    for (auto _ : state) {
        // A step of 3 does not divide 4096, so each wrap shifts the triples and all 4096 starting
        // positions are used before the sequence repeats.
        int v[3] = {in[i & 4095], in[(i + 1) & 4095], in[(i + 2) & 4095]};
        jPFRgbRGBtoRGB16(lut, v);
        benchmark::DoNotOptimize(v);
        i += 3;
    }
    state.SetItemsProcessed(state.iterations());
    jPFRgbReleaseRgbLut(lut);
}
BENCHMARK(BM_RgbLutRGBtoRGB16);

// A .lut table file of 4,744,656 bytes, written once.
std::string lutFile()
{
    // The library may call a benchmark several times while it settles the iteration count; the
    // kept path spares later calls the rewrite.
    static std::string path;
    if (!path.empty()) return path;
    path = tempFile("kv-bench.lut");
    CmykProfile* p = scrambledProfile();
    // The 972 leading bytes plus 33^4 cells of 4 bytes (4,743,684) give the 4,744,656 bytes that
    // BM_LoadLutable counts per pass.
    std::vector<char> b(972, 0);
    strcpy(b.data(), "bench");
    b.insert(b.end(), (const char*)p->grid, (const char*)p->grid + sizeof p->grid);
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
    }
    jPFCmykReleaseProfile(p);
    return path;
}

void BM_LoadLutable(benchmark::State& state)
{
    // Fetched before the timed loop, so writing the file is not measured.
    const std::string path = lutFile();
    CmykProfile* p = jPFCmykCreateProfile();
    for (auto _ : state)
        if (!jPFCmykLoadLutable(p, path.c_str())) {
            // After SkipWithError the loop must be left at once, hence the break.
            state.SkipWithError("table not readable");
            break;
        }
    state.SetBytesProcessed(state.iterations() * 4744656LL);
    jPFCmykReleaseProfile(p);
}
BENCHMARK(BM_LoadLutable)->Unit(benchmark::kMillisecond);

// A Cubeload target table of 17 nodes and a printer .dcc.
void tableRoad(CmsSettings* cms)
{
    const std::string cube = tempFile("kv-bench.cube"), dcc = tempFile("kv-bench.dcc");
    std::vector<unsigned char> b = {'K', 'V', 'C', 'B', 1, 17, 0, 0};
    for (int c = 0; c < 17; ++c)
        for (int m = 0; m < 17; ++m)
            for (int y = 0; y < 17; ++y)
                for (int k = 0; k < 17; ++k) {
                    // Node 0 to 16 becomes ink 0 to 255 in integer steps: node 8 gives 127.
                    const int in[4] = {c * 255 / 16, m * 255 / 16, y * 255 / 16, k * 255 / 16};
                    // Each output is the light left by its own ink times that left by k, so it
                    // stays within a byte: c and k both at node 8 give 128 * 128 / 255 = 64. The k
                    // loop is innermost, so k varies fastest in the file.
                    for (int o = 0; o < 3; ++o) b.push_back((unsigned char)((255 - in[o]) * (255 - in[3]) / 255));
                }
    FILE* f = fopen(cube.c_str(), "wb");
    if (f) fwrite(b.data(), 1, b.size(), f), fclose(f);
    f = fopen(dcc.c_str(), "w");
    if (f) fputs("DEV    = bench;\nGCR    = 0,+16,+32,+48,+64,+80,+96,+112,128,+144,+160,+176,+192,+208,+224,+240,255;\n", f), fclose(f);
    // The callers pass an uninitialised record, so this comes before the single fields are set.
    jCmsInitCms(cms);
    strcpy(cms->szCorrection, lutFile().c_str());
    strcpy(cms->szTarget, cube.c_str());
    strcpy(cms->szPrinter, dcc.c_str());
    cms->nSeparation = 2;
}

void BM_CombineTableRoad(benchmark::State& state)
{
    CmsSettings cms;
    tableRoad(&cms);
    for (auto _ : state) {
        CmykProfile* p = jPFCmykCombineProfile(&cms);
        if (!p) {
            state.SkipWithError("combination failed");
            break;
        }
        // Released inside the loop, so the time includes freeing the profile and memory does not
        // grow with the passes.
        jPFCmykReleaseProfile(p);
    }
    // One item is one of the 33^4 = 1,185,921 grid nodes, so the rate reads as nodes per second.
    state.SetItemsProcessed(state.iterations() * 1185921LL);
}
BENCHMARK(BM_CombineTableRoad)->Unit(benchmark::kMillisecond);

// The ICC road through ghostscript's CMYK profile (16-bit tables) as target and printer.
void BM_CombineIccRoad(benchmark::State& state)
{
    CmsSettings cms;
    jCmsInitCms(&cms);
    strcpy(cms.szCorrection, lutFile().c_str());
    // Unlike the other inputs this profile is not written here; it has to exist at this fixed
    // path.
    strcpy(cms.szTarget, "Z:\\usr\\share\\color\\icc\\ghostscript\\default_cmyk.icc");
    strcpy(cms.szPrinter, cms.szTarget);
    for (auto _ : state) {
        CmykProfile* p = jPFCmykCombineIccProfile(&cms);
        if (!p) {
            state.SkipWithError("combination failed");
            break;
        }
        jPFCmykReleaseProfile(p);
    }
    state.SetItemsProcessed(state.iterations() * 1185921LL);
}
BENCHMARK(BM_CombineIccRoad)->Unit(benchmark::kMillisecond);

}  // namespace
