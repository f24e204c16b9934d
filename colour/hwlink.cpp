// Colour links: creation, release and the per-pixel evaluation.
#include <math.h>
#include <string.h>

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
    strcpy(link->szName, "\x96\xb3\x91\xe8");  // "無題" (untitled)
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

// Four inputs: multilinear over the 16 corners of the cell, integer weights,
// sum in double, truncated, clamped at 4080. The weights (products of widths
// up to 255) and the sums (below 2^53) are whole numbers held exactly in
// double, so the order of the corners does not change the result.
static void linkEval4(const LinkProfile* link, int* v)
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

// Three inputs: tetrahedral. The fractions are single precision (real float
// stores, SSE math). The sum is specified in extended precision. Every term is
// exact in double as well: the fractions d / w (w <= 255) and their differences
// are floats with no bits below 2^-32, grid values have 16 bits, so each product
// needs under 49 bits and the four-term sum under 51 of double's 53; double thus
// gives the extended result bit for bit, and faster (SSE registers).
KVAPI void jHuewayCOLtoCMYK16_3(LinkProfile* link, int* v)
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

KVAPI void jHuewayCOLtoCMYK16(LinkProfile* link, int* v)
{
    if (link->nInputs == 3) {
        jHuewayCOLtoCMYK16_3(link, v);
        return;
    }
    linkEval4(link, v);
}
