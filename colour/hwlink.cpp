// Colour links: creation, release and the per-pixel evaluation.
#include <math.h>
#include <string.h>

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "jbase.h"
#include "hwint.h"
#include "hwinterp.h"

KVAPI LinkProfile* jHuewayCreateProfile(int nInputs, int nGrid)
{
    if (nInputs < 1 || nGrid < 2) return NULL;
    double points = pow((double)nGrid, (double)nInputs);
    if (points * 8.0 > 256.0 * 1024 * 1024) return NULL;
    LinkProfile* link = (LinkProfile*)jMemAlloc(sizeof(LinkProfile));
    if (!link) return NULL;
    memset(link, 0, sizeof *link);
    strcpy(link->szName, hwUntitled());
    link->nInputs = nInputs;
    link->nGrid = nGrid;
    for (int c = 0; c < 8; ++c) {
        for (int i = 0; i < 65; ++i) link->curve[c][i] = (uint8_t)(4 * i - i / 64);
        link->ctrl[c][0] = 1;
        link->ctrl[c][64] = 1;
    }
    link->pGrid = (uint16_t*)jMemAlloc((size_t)points * 8);
    if (!link->pGrid) {
        jMemFree(link);
        return NULL;
    }
    return link;
}

KVAPI int jHuewayReleaseProfile(LinkProfile* link)
{
    if (!link) return 0;
    if (link->pGrid) jMemFree(link->pGrid);
    jMemFree(link);
    return 1;
}

// The cell search of one input value depends only on the value and the grid
// size, so it is made once per grid size: the cell's lower index, its width and
// the offset inside it, the reciprocal of the width and the single-precision
// fraction d / w exactly as the per-pixel formula forms it.
struct LinkCell {
    int cell;
    int w;
    int d;
    float f;
    double rw;
    int at[3];  // the cell's offset in grid values as input 0, 1 or 2 of a 3-input link
};

// Per grid size: the cells of every input value, and for three inputs the offsets of the
// tetrahedron's first and second corners for each ordering of the fractions (indexed as
// in jHuewayCOLtoCMYK16_3).
struct LinkGrid {
    LinkCell cells[256];
    int c1[8];
    int c2[8];
};

// Grid sizes a link can have (see jHuewayCreateProfile's size limit for three
// inputs); larger ones, which no link reaches, take the direct search.
constexpr int kLinkCellGrids = 330;

static std::atomic<LinkGrid*> g_linkCells[kLinkCellGrids];

// Index by (fx >= fy, fy >= fz, fx >= fz): the inputs in falling order. The two
// impossible combinations map to any order (they need a tie).
static constexpr uint8_t kOrder[8][3] = {
    {2, 1, 0},  // fz > fy > fx
    {0, 1, 2},  // impossible
    {1, 2, 0},  // fy >= fz > fx
    {1, 0, 2},  // fy > fx >= fz
    {2, 0, 1},  // fz > fx >= fy
    {0, 2, 1},  // fx >= fz > fy
    {0, 1, 2},  // impossible
    {0, 1, 2},  // fx >= fy >= fz
};

static LinkGrid* linkCellsBuild(int g)
{
    if (g < 2 || g >= kLinkCellGrids) return NULL;
    // Not the counted allocator: the tables live as long as the engine and are
    // no link's memory. Two threads may both build one; the loser frees its own.
    LinkGrid* t = new (std::nothrow) LinkGrid;
    if (!t) return NULL;
    const int stride[3] = {g * g * 4, g * 4, 4};  // in grid values
    for (int x = 0; x < 256; ++x) {
        LinkCell& c = t->cells[x];
        hwLinkCell(x, g, &c.cell, &c.w, &c.d);
        c.f = (float)c.d / (float)c.w;
        c.rw = 1.0 / c.w;
        for (int i = 0; i < 3; ++i) c.at[i] = c.cell * stride[i];
    }
    for (int s = 0; s < 8; ++s) {
        t->c1[s] = stride[kOrder[s][0]];
        t->c2[s] = stride[kOrder[s][0]] + stride[kOrder[s][1]];
    }
    LinkGrid* expected = NULL;
    if (!g_linkCells[g].compare_exchange_strong(expected, t, std::memory_order_acq_rel)) {
        delete t;
        return expected;
    }
    return t;
}

static inline const LinkGrid* linkGrid(int g)
{
    if ((unsigned)g < (unsigned)kLinkCellGrids) {
        if (LinkGrid* t = g_linkCells[g].load(std::memory_order_acquire)) return t;
    }
    return linkCellsBuild(g);
}

static inline const LinkCell* linkCells(int g)
{
    const LinkGrid* t = linkGrid(g);
    return t ? t->cells : NULL;
}

static inline int linkClamp(int x)
{
    return x < 0 ? 0 : (x > 255 ? 255 : x);
}

// Four inputs: multilinear over the 16 corners of the cell, integer weights,
// sum in double, truncated, clamped at 4080. The weights (products of widths
// up to 255) and the sums (below 2^53) are whole numbers held exactly in
// double, so the order of the corners does not change the result.
static void linkEval4Direct(const LinkProfile* link, int* v)
{
    const int g = link->nGrid;
    int cell[4], w[4], d[4];
    for (int i = 0; i < 4; ++i) hwLinkCell(v[i], g, &cell[i], &w[i], &d[i]);
    const int stride[4] = {g * g * g, g * g, g, 1};
    const int base = cell[0] * stride[0] + cell[1] * stride[1] + cell[2] * stride[2] + cell[3];
    const uint16_t* grid = link->pGrid;
    double r[4];
    hwInterpMultilinear<4, 4, double>(d, w, base, stride,
                                      [grid](int index, int o) { return (double)grid[(size_t)index * 4 + o]; }, r);
    for (int o = 0; o < 4; ++o) {
        int x = (int)r[o];
        if (x > 4080) x = 4080;
        v[o] = x;
    }
}

// The same sum, formed input by input from the last: the 16 corner products of
// the formula regroup into nested weighted pairs, and every partial result is
// a whole number (below 255 x 65535 after the first input, below 2^32 after
// the second, below 2^53 after the fourth), so the sum S is exactly the
// formula's. Its quotient by the width product P is then taken as floor(S / P),
// which is what truncating the double quotient gives: S / P is never closer
// than 1 / P (P <= 255^4) below a whole number, far more than half a unit of
// the last place of values below 65536. The floor is found with a reciprocal
// and one exact correction step instead of four divisions.
static void linkEval4(const LinkProfile* link, int* v)
{
    const int g = link->nGrid;
    const LinkCell* t = linkCells(g);
    if (!t) {
        linkEval4Direct(link, v);
        return;
    }
    const LinkCell& c0 = t[linkClamp(v[0])];
    const LinkCell& c1 = t[linkClamp(v[1])];
    const LinkCell& c2 = t[linkClamp(v[2])];
    const LinkCell& c3 = t[linkClamp(v[3])];
    const int s2 = g * 4, s1 = g * g * 4, s0 = g * g * g * 4;  // in grid values
    const uint16_t* p = link->pGrid + (size_t)c0.cell * s0 + (size_t)c1.cell * s1 + (size_t)c2.cell * s2 +
        (size_t)c3.cell * 4;
    // First input (the last, stride 1): a grid point and its upper neighbour
    // are eight adjacent 16-bit values; 16 x 16-bit products summed in 32 bits
    // for the eight pairs, then the other inputs in double, two outputs a lane.
    const int a3 = c3.w - c3.d, b3 = c3.d;
    const __m128i w3 = _mm_set_epi16((short)b3, (short)b3, (short)b3, (short)b3, (short)a3, (short)a3, (short)a3,
                                     (short)a3);
    __m128d lo[8], hi[8];
    const uint16_t* q8[8] = {p, p + s2, p + s1, p + s1 + s2, p + s0, p + s0 + s2, p + s0 + s1, p + s0 + s1 + s2};
    for (int k = 0; k < 8; ++k) {
        const __m128i x = _mm_loadu_si128((const __m128i*)q8[k]);
        const __m128i pl = _mm_mullo_epi16(x, w3), ph = _mm_mulhi_epu16(x, w3);
        const __m128i sum = _mm_add_epi32(_mm_unpacklo_epi16(pl, ph), _mm_unpackhi_epi16(pl, ph));
        lo[k] = _mm_cvtepi32_pd(sum);
        hi[k] = _mm_cvtepi32_pd(_mm_unpackhi_epi64(sum, sum));
    }
    const __m128d a2 = _mm_set1_pd(c2.w - c2.d), b2 = _mm_set1_pd(c2.d);
    for (int k = 0; k < 4; ++k) {
        lo[k] = _mm_add_pd(_mm_mul_pd(a2, lo[2 * k]), _mm_mul_pd(b2, lo[2 * k + 1]));
        hi[k] = _mm_add_pd(_mm_mul_pd(a2, hi[2 * k]), _mm_mul_pd(b2, hi[2 * k + 1]));
    }
    const __m128d a1 = _mm_set1_pd(c1.w - c1.d), b1 = _mm_set1_pd(c1.d);
    for (int k = 0; k < 2; ++k) {
        lo[k] = _mm_add_pd(_mm_mul_pd(a1, lo[2 * k]), _mm_mul_pd(b1, lo[2 * k + 1]));
        hi[k] = _mm_add_pd(_mm_mul_pd(a1, hi[2 * k]), _mm_mul_pd(b1, hi[2 * k + 1]));
    }
    const __m128d a0 = _mm_set1_pd(c0.w - c0.d), b0 = _mm_set1_pd(c0.d);
    const __m128d sLo = _mm_add_pd(_mm_mul_pd(a0, lo[0]), _mm_mul_pd(b0, lo[1]));
    const __m128d sHi = _mm_add_pd(_mm_mul_pd(a0, hi[0]), _mm_mul_pd(b0, hi[1]));
    // floor(S / P): a truncated product with the reciprocal, one step down where
    // it overshoots, one up where it falls short (all terms exact in double).
    const __m128d prod = _mm_set1_pd((double)c0.w * c1.w * c2.w * c3.w);
    const __m128d recip = _mm_set1_pd(c0.rw * c1.rw * c2.rw * c3.rw);
    const __m128d one = _mm_set1_pd(1.0), top = _mm_set1_pd(4080.0);
    auto quotient = [&](__m128d sum) {
        __m128d q = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_mul_pd(sum, recip)));
        q = _mm_sub_pd(q, _mm_and_pd(_mm_cmpgt_pd(_mm_mul_pd(q, prod), sum), one));
        q = _mm_add_pd(q, _mm_and_pd(_mm_cmple_pd(_mm_mul_pd(_mm_add_pd(q, one), prod), sum), one));
        return _mm_cvttpd_epi32(_mm_min_pd(q, top));
    };
    _mm_storeu_si128((__m128i*)v, _mm_unpacklo_epi64(quotient(sLo), quotient(sHi)));
}

// Three inputs: tetrahedral. The fractions are single precision (real float
// stores, SSE math). The sum is specified in extended precision. Every term is
// exact in double as well: the fractions d / w (w <= 255) and their differences
// are floats with no bits below 2^-32, grid values have 16 bits, so each product
// needs under 49 bits and the four-term sum under 51 of double's 53; double thus
// gives the extended result bit for bit, and faster (SSE registers).
//
// The tetrahedron is picked from three comparisons through a table instead of
// the six-way test. Where fractions tie, a different but equally valid order
// may be taken; the corner it swaps then has the weight 0 exactly, so the sum
// is the same.
static void linkEval3Direct(const LinkProfile* link, int* v)
{
    const int g = link->nGrid;
    int cell[3], w[3], d[3];
    for (int i = 0; i < 3; ++i) hwLinkCell(v[i], g, &cell[i], &w[i], &d[i]);
    const int stride[3] = {g * g, g, 1};
    const int base = cell[0] * stride[0] + cell[1] * stride[1] + cell[2];
    const uint16_t* grid = link->pGrid;
    double r[4];
    hwInterpTetra<double>(d, w, base, stride, 4,
                          [grid](int index, int o) { return (double)grid[(size_t)index * 4 + o]; }, r);
    for (int o = 0; o < 4; ++o) {
        int x = (int)r[o];
        if (x > 4080) x = 4080;
        v[o] = x;
    }
}

KVAPI void jHuewayCOLtoCMYK16_3(LinkProfile* link, int* v)
{
    const int g = link->nGrid;
    const LinkGrid* t = linkGrid(g);
    if (!t) {
        linkEval3Direct(link, v);
        return;
    }
    const LinkCell& r = t->cells[linkClamp(v[0])];
    const LinkCell& gc = t->cells[linkClamp(v[1])];
    const LinkCell& b = t->cells[linkClamp(v[2])];
    const float fx = r.f, fy = gc.f, fz = b.f;
    const int sel = (fx >= fy) << 2 | (fy >= fz) << 1 | (fx >= fz);
    // The fractions in falling order by minimum and maximum (exact selections): the
    // values the ordering gives, ties included.
    const float a = std::max(std::max(fx, fy), fz), cc = std::min(std::min(fx, fy), fz);
    const float bm = std::max(std::min(fx, fy), std::min(std::max(fx, fy), fz));
    const float ab = a - bm;
    const float bc = bm - cc;
    const uint16_t* p000 = link->pGrid + (size_t)(r.at[0] + gc.at[1] + b.at[2]);
    const uint16_t* p1 = p000 + t->c1[sel];
    const uint16_t* p2 = p000 + t->c2[sel];
    const uint16_t* p111 = p000 + (g * g + g + 1) * 4;
    // The four outputs two to a lane: each corner's four 16-bit values widened
    // to 32 bits and converted to double.
    const __m128i zero = _mm_setzero_si128();
    auto corner = [zero](const uint16_t* q, __m128d* lo, __m128d* hi) {
        const __m128i x = _mm_unpacklo_epi16(_mm_loadl_epi64((const __m128i*)q), zero);
        *lo = _mm_cvtepi32_pd(x);
        *hi = _mm_cvtepi32_pd(_mm_unpackhi_epi64(x, x));
    };
    __m128d l0, h0, l1, h1, l2, h2, l3, h3;
    corner(p000, &l0, &h0);
    corner(p1, &l1, &h1);
    corner(p2, &l2, &h2);
    corner(p111, &l3, &h3);
    const __m128d wa = _mm_set1_pd(1.0 - (double)a), wab = _mm_set1_pd((double)ab), wbc = _mm_set1_pd((double)bc),
                  wc = _mm_set1_pd((double)cc);
    const __m128d top = _mm_set1_pd(4080.0);
    const __m128d rLo = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(wa, l0), _mm_mul_pd(wab, l1)), _mm_mul_pd(wbc, l2)),
                                   _mm_mul_pd(wc, l3));
    const __m128d rHi = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(wa, h0), _mm_mul_pd(wab, h1)), _mm_mul_pd(wbc, h2)),
                                   _mm_mul_pd(wc, h3));
    // Truncation, then the clamp: the sums are never negative.
    _mm_storeu_si128((__m128i*)v, _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_min_pd(rLo, top)),
                                                     _mm_cvttpd_epi32(_mm_min_pd(rHi, top))));
}

KVAPI void jHuewayCOLtoCMYK16(LinkProfile* link, int* v)
{
    if (link->nInputs == 3) {
        jHuewayCOLtoCMYK16_3(link, v);
        return;
    }
    linkEval4(link, v);
}
