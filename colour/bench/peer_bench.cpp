// The colour engine beside Little CMS on the same work, in one process: a 17-point
// CMYK link and an RGB link with the same grid values, and the A2B0 tables of two
// real profiles against Little CMS's (optimised) transform of the same profile.
// Each iteration converts the same 4,096 pixels; items are pixels.
// Built only when scripts/bench-peers.sh has fetched Little CMS.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "hueway.h"
#include "lcms2.h"

namespace {

constexpr int kPixels = 4096;
constexpr int kGrid = 17;

// Grid values of 12 bits that move around (the engine's Value16 scale).
uint16_t gridValue(size_t i)
{
    return (uint16_t)((i * 2654435761u) >> 20);
}

std::vector<uint8_t> pixels8(int channels)
{
    std::vector<uint8_t> v((size_t)kPixels * channels);
    unsigned s = 12345;
    for (uint8_t& x : v) {
        s = s * 1103515245u + 12345u;
        x = (uint8_t)((s >> 16) & 0xFF);
    }
    return v;
}

// A poster-like tile of the same size: its left half a photograph (smooth tones with a
// little grain, a new colour at nearly every pixel), its right half flat areas of 16 x 8
// pixels; about half the pixels repeat the one before.
std::vector<uint8_t> photo8(int channels)
{
    std::vector<uint8_t> v((size_t)kPixels * channels);
    unsigned s = 777;
    for (int q = 0; q < kPixels; ++q) {
        const int x = q % 64, y = q / 64;
        s = s * 1103515245u + 12345u;
        const int grain = ((s >> 16) & 15) == 0 ? (int)((s >> 20) & 3) : 0;
        for (int c = 0; c < channels; ++c) {
            int tone = 40 + (x * (3 + c) + y * (5 - c)) / 4 + grain;
            if (x >= 32) tone = 30 + 50 * ((x / 16 + y / 8 * (c + 1)) % 4);
            v[(size_t)q * channels + c] = (uint8_t)std::min(255, tone);
        }
    }
    return v;
}

// Which input the benchmarks take: 0 random, 1 the photograph-like tile.
std::vector<uint8_t> input8(int channels, int photo)
{
    return photo ? photo8(channels) : pixels8(channels);
}

LinkProfile* ownLink(int inputs)
{
    LinkProfile* l = jHuewayCreateProfile(inputs, kGrid);
    size_t points = inputs == 4 ? kGrid * kGrid * kGrid * kGrid : kGrid * kGrid * kGrid;
    for (size_t i = 0; i < points * 4; ++i) l->pGrid[i] = gridValue(i);
    return l;
}

// A device link holding the same grid (first input slowest in both).
cmsHTRANSFORM peerLink(int inputs)
{
    size_t points = inputs == 4 ? kGrid * kGrid * kGrid * kGrid : kGrid * kGrid * kGrid;
    std::vector<cmsUInt16Number> table(points * 4);
    for (size_t i = 0; i < table.size(); ++i) table[i] = gridValue(i);
    cmsHPROFILE link = cmsCreateProfilePlaceholder(NULL);
    cmsSetProfileVersion(link, 4.3);
    cmsSetDeviceClass(link, cmsSigLinkClass);
    cmsSetColorSpace(link, inputs == 4 ? cmsSigCmykData : cmsSigRgbData);
    cmsSetPCS(link, cmsSigCmykData);
    cmsPipeline* pipe = cmsPipelineAlloc(NULL, inputs, 4);
    cmsPipelineInsertStage(pipe, cmsAT_BEGIN, cmsStageAllocCLut16bit(NULL, kGrid, inputs, 4, table.data()));
    cmsWriteTag(link, cmsSigAToB0Tag, pipe);
    cmsPipelineFree(pipe);
    cmsHTRANSFORM x =
        cmsCreateTransform(link, inputs == 4 ? TYPE_CMYK_8 : TYPE_RGB_8, NULL, TYPE_CMYK_16, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile(link);
    return x;
}

// The printer module keeps the last pixel's result on its side and converts a pixel only
// when it differs from the one before; the photograph-like runs do the same.
void link4Own(benchmark::State& state, int photo)
{
    LinkProfile* l = ownLink(4);
    std::vector<uint8_t> in = input8(4, photo);
    std::vector<int> out((size_t)kPixels * 4);
    for (auto _ : state) {
        int key = -1, res[4] = {0, 0, 0, 0};
        for (int p = 0; p < kPixels; ++p) {
            int* v = &out[(size_t)p * 4];
            const uint8_t* s = &in[(size_t)p * 4];
            const int k = s[0] << 24 | s[1] << 16 | s[2] << 8 | s[3];
            if (!photo || k != key) {
                v[0] = s[0], v[1] = s[1], v[2] = s[2], v[3] = s[3];
                jHuewayCOLtoCMYK16(l, v);
                key = k, res[0] = v[0], res[1] = v[1], res[2] = v[2], res[3] = v[3];
            } else {
                v[0] = res[0], v[1] = res[1], v[2] = res[2], v[3] = res[3];
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    jHuewayReleaseProfile(l);
}

void linkPeer(benchmark::State& state, int inputs, int photo)
{
    cmsHTRANSFORM x = peerLink(inputs);
    std::vector<uint8_t> in = input8(inputs, photo);
    std::vector<uint16_t> out((size_t)kPixels * 4);
    for (auto _ : state) {
        cmsDoTransform(x, in.data(), out.data(), kPixels);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    cmsDeleteTransform(x);
}

void link3Own(benchmark::State& state, int photo)
{
    LinkProfile* l = ownLink(3);
    std::vector<uint8_t> in = input8(3, photo);
    std::vector<int> out((size_t)kPixels * 4);
    for (auto _ : state) {
        int key = -1, res[4] = {0, 0, 0, 0};
        for (int p = 0; p < kPixels; ++p) {
            int* v = &out[(size_t)p * 4];
            const uint8_t* s = &in[(size_t)p * 3];
            const int k = s[0] << 16 | s[1] << 8 | s[2];
            if (!photo || k != key) {
                v[0] = s[0], v[1] = s[1], v[2] = s[2], v[3] = 0;
                jHuewayCOLtoCMYK16_3(l, v);
                key = k, res[0] = v[0], res[1] = v[1], res[2] = v[2], res[3] = v[3];
            } else {
                v[0] = res[0], v[1] = res[1], v[2] = res[2], v[3] = res[3];
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    jHuewayReleaseProfile(l);
}

void BM_Link4_Hueway(benchmark::State& s) { link4Own(s, 0); }
void BM_Link4_LittleCMS(benchmark::State& s) { linkPeer(s, 4, 0); }
void BM_Link3_Hueway(benchmark::State& s) { link3Own(s, 0); }
void BM_Link3_LittleCMS(benchmark::State& s) { linkPeer(s, 3, 0); }
void BM_Link4Photo_Hueway(benchmark::State& s) { link4Own(s, 1); }
void BM_Link4Photo_LittleCMS(benchmark::State& s) { linkPeer(s, 4, 1); }
void BM_Link3Photo_Hueway(benchmark::State& s) { link3Own(s, 1); }
void BM_Link3Photo_LittleCMS(benchmark::State& s) { linkPeer(s, 3, 1); }

// ---- A2B0 of real profiles -------------------------------------------------

const char kCmykWin[] = "Z:\\usr\\share\\color\\icc\\ghostscript\\default_cmyk.icc";
const char kCmykUnix[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char kLabWin[] = "Z:\\usr\\share\\color\\icc\\ITULab.icc";
const char kLabUnix[] = "/usr/share/color/icc/ITULab.icc";

void a2b0Own(benchmark::State& state, const char* path, int photo)
{
    IccProfile* p = jIccLoadHeader(path);
    IccLut* lut = p ? (IccLut*)jIccLoadTag(p, HW_SIG('A', '2', 'B', '0')) : NULL;
    if (!lut || !jIccLutSetup(lut)) {
        state.SkipWithError("profile not readable");
        jIccRelease(p);
        return;
    }
    const int n = lut->nIn;
    std::vector<uint8_t> in = input8(4, photo);
    std::vector<int> out((size_t)kPixels * 4);
    for (auto _ : state) {
        for (int q = 0; q < kPixels; ++q) {
            int* v = &out[(size_t)q * 4];
            const uint8_t* s = &in[(size_t)q * 4];
            for (int c = 0; c < 4; ++c) v[c] = c < n ? s[c] * 257 : 0;
            jIccLutColor16(lut, v);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    jIccLutClose(lut);
    jIccRelease(p);
}

// The profile's device side in 16 bits to Lab in 16 bits: Little CMS joins the
// steps into one table of its own at set-up (its optimised transform).
void a2b0Peer(benchmark::State& state, const char* path, int photo)
{
    cmsHPROFILE prof = cmsOpenProfileFromFile(path, "r");
    if (!prof) {
        state.SkipWithError("profile not readable");
        return;
    }
    cmsHPROFILE lab = cmsCreateLab4Profile(NULL);
    const cmsColorSpaceSignature cs = cmsGetColorSpace(prof);
    const int n = cmsChannelsOf(cs);
    const cmsUInt32Number fmt = COLORSPACE_SH(_cmsLCMScolorSpace(cs)) | CHANNELS_SH(n) | BYTES_SH(2);
    cmsHTRANSFORM x = cmsCreateTransform(prof, fmt, lab, TYPE_Lab_16, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile(prof);
    cmsCloseProfile(lab);
    if (!x) {
        state.SkipWithError("no transform");
        return;
    }
    std::vector<uint8_t> in8 = input8(4, photo);
    std::vector<uint16_t> in((size_t)kPixels * n), out((size_t)kPixels * 3);
    for (int q = 0; q < kPixels; ++q)
        for (int c = 0; c < n; ++c) in[(size_t)q * n + c] = (uint16_t)(in8[(size_t)q * 4 + c] * 257);
    for (auto _ : state) {
        cmsDoTransform(x, in.data(), out.data(), kPixels);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    cmsDeleteTransform(x);
}

// ITULab.icc's tables are per channel (each output follows one input), which the engine
// evaluates by one table per output. The same profile with its a* output made to depend a
// little on L* too (written to the temporary folder once) takes the engine's general road:
// the eight-corner sums.
const char* mixedLabProfile()
{
    static char path[MAX_PATH] = "";
    if (path[0]) return path;
    FILE* f = fopen(kLabWin, "rb");
    if (!f) return kLabWin;
    std::vector<uint8_t> b;
    for (int c; (c = fgetc(f)) != EOF;) b.push_back((uint8_t)c);
    fclose(f);
    auto be32 = [&](size_t at) { return (uint32_t)b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]; };
    if (b.size() < 132) return kLabWin;
    for (uint32_t i = 0, n = be32(128); i < n && 144 + 12 * i <= b.size(); ++i) {
        const size_t tag = 132 + 12 * i, at = be32(tag + 4);
        if (be32(tag) != 0x41324230u || at + 52 > b.size() || memcmp(&b[at], "mft2", 4) != 0) continue;
        const int nIn = b[at + 8], nOut = b[at + 9], grid = b[at + 10];
        const size_t inEntries = (size_t)(b[at + 48] << 8 | b[at + 49]);
        size_t points = 1;
        for (int k = 0; k < nIn; ++k) points *= (size_t)grid;
        const size_t clut = at + 52 + 2 * inEntries * (size_t)nIn;
        if (nOut < 2 || clut + points * (size_t)nOut * 2 > b.size()) break;
        for (size_t q = 0; q < points; ++q) {
            uint8_t* v = &b[clut + (q * (size_t)nOut + 1) * 2];
            const unsigned first = (unsigned)(q / (points / (size_t)grid));  // the L* node
            const unsigned a = std::min(65535u, (unsigned)(v[0] << 8 | v[1]) + first * 37u);
            v[0] = (uint8_t)(a >> 8), v[1] = (uint8_t)a;
        }
        char dir[MAX_PATH];
        if (!GetTempPathA(MAX_PATH, dir)) break;
        char name[MAX_PATH];
        snprintf(name, sizeof name, "%skv_bench_mixedlab.icc", dir);
        FILE* out = fopen(name, "wb");
        if (!out) break;
        const bool ok = fwrite(b.data(), 1, b.size(), out) == b.size();
        if (fclose(out) == 0 && ok) strcpy(path, name);
        break;
    }
    return path[0] ? path : kLabWin;
}

void BM_A2B0_CMYK_Hueway(benchmark::State& s) { a2b0Own(s, kCmykWin, 0); }
void BM_A2B0_CMYK_LittleCMS(benchmark::State& s) { a2b0Peer(s, kCmykUnix, 0); }
void BM_A2B0_ITULab_Hueway(benchmark::State& s) { a2b0Own(s, kLabWin, 0); }
void BM_A2B0_ITULab_LittleCMS(benchmark::State& s) { a2b0Peer(s, kLabUnix, 0); }
void BM_A2B0_MixedLab_Hueway(benchmark::State& s) { a2b0Own(s, mixedLabProfile(), 0); }
void BM_A2B0_MixedLab_LittleCMS(benchmark::State& s) { a2b0Peer(s, mixedLabProfile(), 0); }
// The photograph-like tile: both keep the last pixel's result inside the evaluation.
void BM_A2B0Photo_CMYK_Hueway(benchmark::State& s) { a2b0Own(s, kCmykWin, 1); }
void BM_A2B0Photo_CMYK_LittleCMS(benchmark::State& s) { a2b0Peer(s, kCmykUnix, 1); }
void BM_A2B0Photo_ITULab_Hueway(benchmark::State& s) { a2b0Own(s, kLabWin, 1); }
void BM_A2B0Photo_ITULab_LittleCMS(benchmark::State& s) { a2b0Peer(s, kLabUnix, 1); }

BENCHMARK(BM_Link4_Hueway);
BENCHMARK(BM_Link4_LittleCMS);
BENCHMARK(BM_Link3_Hueway);
BENCHMARK(BM_Link3_LittleCMS);
BENCHMARK(BM_A2B0_CMYK_Hueway);
BENCHMARK(BM_A2B0_CMYK_LittleCMS);
BENCHMARK(BM_A2B0_ITULab_Hueway);
BENCHMARK(BM_A2B0_ITULab_LittleCMS);
BENCHMARK(BM_Link4Photo_Hueway);
BENCHMARK(BM_Link4Photo_LittleCMS);
BENCHMARK(BM_Link3Photo_Hueway);
BENCHMARK(BM_Link3Photo_LittleCMS);
BENCHMARK(BM_A2B0_MixedLab_Hueway);
BENCHMARK(BM_A2B0_MixedLab_LittleCMS);
BENCHMARK(BM_A2B0Photo_CMYK_Hueway);
BENCHMARK(BM_A2B0Photo_CMYK_LittleCMS);
BENCHMARK(BM_A2B0Photo_ITULab_Hueway);
BENCHMARK(BM_A2B0Photo_ITULab_LittleCMS);

}  // namespace
