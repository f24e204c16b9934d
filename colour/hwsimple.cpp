// Simple colour conversions: RGB, CMYK and grey with 8-bit components,
// through a process-wide pair of links or the built-in tables.
#include <emmintrin.h>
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

// The CMY-to-RGB table's interpolation, scaling by K and the grey of the result,
// one dot at a time in SSE registers (the printer module asks this of every dot).
// Every step of the integer formula is a whole number below 2^24 (a corner
// product at most 32^3 x 255, a sum at most 8,355,840), so the same steps in
// float give the same whole numbers exactly. The quotient by the width product
// is the truncated product with a float reciprocal r chosen at set-up: S x r
// rises with S, so it truncates to floor(S / div) for every S when it does at
// both ends of every quotient's range (q x div and q x div + div - 1), which
// the set-up checks. K's product is at most 65,025, and floor(P / 255) is
// (P x 0x8081) >> 23 for every P below 2^16 (checked for each). The grey's
// three products are the doubles the formula forms, summed in its order.
struct GreyRoad {
    alignas(16) float node[9 * 9 * 9][4];  // kCmyToRgb, one node a vector (last lane 0)
    alignas(16) float weight[256][4];      // an axis's {w - d, d, w - d, d} at each input
    int cell[256];                         // an axis's first node at each input
    float recip[4];                        // for the width products 32^3, 31 x 32^2, 31^2 x 32, 31^3
    GreyRoad()
    {
        for (int i = 0; i < 9 * 9 * 9; ++i)
            for (int k = 0; k < 4; ++k) node[i][k] = k < 3 ? kCmyToRgb[i][k] : 0.0f;
        for (int x = 0; x < 256; ++x) {
            int n, d, w;
            tableCell(x, &n, &d, &w);
            cell[x] = n;
            weight[x][0] = weight[x][2] = (float)(w - d);
            weight[x][1] = weight[x][3] = (float)d;
        }
        const int widths[4] = {32768, 31744, 30752, 29791};
        for (int i = 0; i < 4; ++i) {
            const int div = widths[i];
            float r = 1.0f / (float)div;
            for (;;) {
                bool exact = true;
                for (int q = 0; q <= 255 && exact; ++q) {
                    volatile float low = (float)(q * div) * r, high = (float)(q * div + div - 1) * r;
                    exact = (int)low == q && (int)high == q;
                }
                if (exact) break;
                r = nextUp(r);  // too low for some q x div: never too high at the start
            }
            recip[i] = r;
        }
    }
    static float nextUp(float f)
    {
        uint32_t bits;
        memcpy(&bits, &f, 4);
        ++bits;
        memcpy(&f, &bits, 4);
        return f;
    }
};

const GreyRoad& greyRoad()
{
    static const GreyRoad road;
    return road;
}

// R, G, B (lanes 0-2) of the built-in table for C, M, Y, each scaled by K (0-255),
// as jColorCMYKtoRGB's table road gives them.
__attribute__((always_inline)) inline __m128i tableRgb(const GreyRoad& t, int c, int m, int y, int k)
{
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    m = m < 0 ? 0 : (m > 255 ? 255 : m);
    y = y < 0 ? 0 : (y > 255 ? 255 : y);
    const int n0 = t.cell[c], n1 = t.cell[m], n2 = t.cell[y];
    const float(*p)[4] = t.node + (n0 * 9 + n1) * 9 + n2;
    const __m128 w0 = _mm_load_ps(t.weight[c]), w1 = _mm_load_ps(t.weight[m]), w2 = _mm_load_ps(t.weight[y]);
    const __m128 a2 = _mm_shuffle_ps(w2, w2, 0x00), b2 = _mm_shuffle_ps(w2, w2, 0x55);
    auto lerp2 = [&](int at) {
        return _mm_add_ps(_mm_mul_ps(a2, _mm_load_ps(p[at])), _mm_mul_ps(b2, _mm_load_ps(p[at + 1])));
    };
    const __m128 a1 = _mm_shuffle_ps(w1, w1, 0x00), b1 = _mm_shuffle_ps(w1, w1, 0x55);
    const __m128 l0 = _mm_add_ps(_mm_mul_ps(a1, lerp2(0)), _mm_mul_ps(b1, lerp2(9)));
    const __m128 l1 = _mm_add_ps(_mm_mul_ps(a1, lerp2(81)), _mm_mul_ps(b1, lerp2(90)));
    const __m128 a0 = _mm_shuffle_ps(w0, w0, 0x00), b0 = _mm_shuffle_ps(w0, w0, 0x55);
    const __m128 sum = _mm_add_ps(_mm_mul_ps(a0, l0), _mm_mul_ps(b0, l1));
    const float r = t.recip[(n0 == 7) + (n1 == 7) + (n2 == 7)];
    const __m128i rgb = _mm_cvttps_epi32(_mm_mul_ps(sum, _mm_set1_ps(r)));
    // Each lane's low word times 255 - K (at most 65,025: the low word holds it all), over 255.
    const __m128i scaled = _mm_mullo_epi16(rgb, _mm_set1_epi32(255 - k));
    return _mm_srli_epi32(_mm_mulhi_epu16(scaled, _mm_set1_epi32(0x8081)), 7);
}

// jColorRGBtoGRAY's 0.587 x g + 0.299 x r + 0.114 x b of those: the same products, summed in its order.
__attribute__((always_inline)) inline int tableGrey(const GreyRoad& t, int c, int m, int y, int k)
{
    const __m128i rgb = tableRgb(t, c, m, y, k);
    const __m128d rg = _mm_mul_pd(_mm_cvtepi32_pd(rgb), _mm_set_pd(0.587, 0.299));
    const __m128d b = _mm_mul_sd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(rgb, rgb)), _mm_set_sd(0.114));
    const __m128d sum = _mm_add_sd(_mm_add_sd(_mm_unpackhi_pd(rg, rg), rg), b);
    return 255 - _mm_cvttsd_si32(sum);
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
    } else if (k >= 0 && k <= 255) {
        const __m128i words = _mm_packs_epi32(tableRgb(greyRoad(), c, m, y, k), _mm_setzero_si128());
        return (unsigned)_mm_cvtsi128_si32(_mm_packus_epi16(words, words));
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
    if (!g_cmykToRgb && k >= 0 && k <= 255)
        return tableGrey(greyRoad(), c, m, y, k);
    const unsigned rgb = jColorCMYKtoRGB(c, m, y, k);
    return jColorRGBtoGRAY((int)(rgb & 0xFF), (int)((rgb >> 8) & 0xFF), (int)((rgb >> 16) & 0xFF));
}

KVAPI int jColorCMYKtoGRAYLine(const unsigned char* cmyk, int count, unsigned char* grey)
{
    if (count < 0 || (count > 0 && (!cmyk || !grey))) return 0;
    if (g_cmykToRgb) {
        for (int i = 0; i < count; ++i, cmyk += 4)
            grey[i] = (unsigned char)jColorCMYKtoGRAY(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
        return 1;
    }
    const GreyRoad& t = greyRoad();
    for (int i = 0; i < count; ++i, cmyk += 4) grey[i] = (unsigned char)tableGrey(t, cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
    return 1;
}
