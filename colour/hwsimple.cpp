// Simple colour conversions: RGB, CMYK and grey with 8-bit components,
// through a process-wide pair of links or the built-in tables.
#include <string.h>

#include "jbase.h"
#include "hwint.h"

namespace {

#include "hwtables.inc"

// The process-wide pair: both set or neither.
LinkProfile* g_rgbToCmyk = nullptr;
LinkProfile* g_cmykToRgb = nullptr;

// Node and offset of a built-in table axis: the last cell is one narrower.
inline void tableCell(int x, int* n, int* d, int* w)
{
    x = x < 0 ? 0 : (x > 255 ? 255 : x);  // never outside the table
    *n = x / 32;
    if (*n > 7) *n = 7;
    *d = x - *n * 32;
    *w = *n == 7 ? 31 : 32;
}

// Trilinear interpolation in a 9x9x9 table of `comp` bytes per entry, integer
// arithmetic, the sum divided by the product of the widths.
template <int comp> void trilinear(const uint8_t (*table)[comp], int a, int b, int c, int out[comp])
{
    int n[3], d[3], w[3];
    tableCell(a, &n[0], &d[0], &w[0]);
    tableCell(b, &n[1], &d[1], &w[1]);
    tableCell(c, &n[2], &d[2], &w[2]);
    // The eight corner products regrouped input by input from the last: whole
    // numbers throughout, so the sum is the corner formula's exactly.
    const uint8_t(*p)[comp] = table + (n[0] * 9 + n[1]) * 9 + n[2];
    const int a2 = w[2] - d[2], b2 = d[2], a1 = w[1] - d[1], b1 = d[1], a0 = w[0] - d[0], b0 = d[0];
    int sum[comp];
    for (int k = 0; k < comp; ++k) {
        auto lerp2 = [&](int at) { return a2 * p[at][k] + b2 * p[at + 1][k]; };
        auto lerp1 = [&](int at) { return a1 * lerp2(at) + b1 * lerp2(at + 9); };
        sum[k] = a0 * lerp1(0) + b0 * lerp1(81);
    }
    // sum / div for the four width products 32^3, 31 x 32^2, 31^2 x 32, 31^3 by a
    // multiply: with M = ceil(2^40 / div) the error stays below 2^23 / 2^40, less
    // than the 1 / div a quotient of sums below 2^23 ever lies under a whole number.
    static constexpr uint64_t kRecip[4] = {
        ((1ull << 40) + 32768 - 1) / 32768,
        ((1ull << 40) + 31744 - 1) / 31744,
        ((1ull << 40) + 30752 - 1) / 30752,
        ((1ull << 40) + 29791 - 1) / 29791,
    };
    const uint64_t recip = kRecip[(w[0] == 31) + (w[1] == 31) + (w[2] == 31)];
    for (int k = 0; k < comp; ++k) out[k] = (int)(((uint64_t)(uint32_t)sum[k] * (uint32_t)recip) >> 40);
}

}  // namespace

KVAPI int jColorEndProfile(void)
{
    if (g_rgbToCmyk) jHuewayReleaseProfile(g_rgbToCmyk);
    if (g_cmykToRgb) jHuewayReleaseProfile(g_cmykToRgb);
    g_rgbToCmyk = nullptr;
    g_cmykToRgb = nullptr;
    return 1;
}

KVAPI int jColorSetupProfile(const char* rgbProfile, const char* cmykProfile, int intent)
{
    jColorEndProfile();
    if (!rgbProfile || !cmykProfile) return 0;
    CmsSettings cms;
    jCmsInitCms(&cms);
    jStrCopyBounded(cms.szTarget, sizeof cms.szTarget, cmykProfile);
    jStrCopyBounded(cms.szPrinter, sizeof cms.szPrinter, rgbProfile);
    cms.nIntent = intent;
    cms.nSeparation = 0;
    cms.nPaperMode = 1;
    LinkProfile* toRgb = jHuewayCombineIcmCmykProfile(&cms);
    jStrCopyBounded(cms.szTarget, sizeof cms.szTarget, rgbProfile);
    jStrCopyBounded(cms.szPrinter, sizeof cms.szPrinter, cmykProfile);
    LinkProfile* toCmyk = jHuewayCombineIcmRgbProfile(&cms);
    if (toRgb && toCmyk) {
        g_cmykToRgb = toRgb;
        g_rgbToCmyk = toCmyk;
        return 1;
    }
    if (toRgb) jHuewayReleaseProfile(toRgb);
    if (toCmyk) jHuewayReleaseProfile(toCmyk);
    return 0;
}

KVAPI unsigned jColorRGBtoCMYK(int r, int g, int b)
{
    int o[4];
    if (g_rgbToCmyk) {
        int v[4] = {r, g, b, 0};
        jHuewayCOLtoCMYK16(g_rgbToCmyk, v);
        for (int i = 0; i < 4; ++i) o[i] = v[i] / 16;
    } else {
        trilinear<4>(kRgbToCmyk, r, g, b, o);
    }
    return ((unsigned)o[0] << 24) | ((unsigned)o[1] << 16) | ((unsigned)o[2] << 8) | (unsigned)o[3];
}

KVAPI unsigned jColorCMYKtoRGB(int c, int m, int y, int k)
{
    int o[3];
    if (g_cmykToRgb) {
        int v[4] = {c, m, y, k};
        jHuewayCOLtoCMYK16(g_cmykToRgb, v);
        for (int i = 0; i < 3; ++i) o[i] = v[i] / 16;
    } else {
        trilinear<3>(kCmyToRgb, c, m, y, o);
        for (int i = 0; i < 3; ++i) o[i] = (255 - k) * o[i] / 255;
    }
    return (unsigned)o[0] | ((unsigned)o[1] << 8) | ((unsigned)o[2] << 16);
}

KVAPI int jColorRGBtoGRAY(int r, int g, int b)
{
    return 255 - (int)(0.587 * g + 0.299 * r + 0.114 * b);
}

KVAPI int jColorCMYKtoGRAY(int c, int m, int y, int k)
{
    const unsigned rgb = jColorCMYKtoRGB(c, m, y, k);
    return jColorRGBtoGRAY((int)(rgb & 0xFF), (int)((rgb >> 8) & 0xFF), (int)((rgb >> 16) & 0xFF));
}
