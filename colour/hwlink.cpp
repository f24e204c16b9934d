// Colour links: creation, release and the per-pixel evaluation.
#include <math.h>
#include <string.h>

#include "jbase.h"
#include "hwint.h"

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
    const int s0 = g * g * g, s1 = g * g, s2 = g;
    const int base = cell[0] * s0 + cell[1] * s1 + cell[2] * s2 + cell[3];
    // Corner weights of the first and of the last two inputs (lower, upper node).
    const double lo[4] = {(double)(w[0] - d[0]), (double)(w[1] - d[1]), (double)(w[2] - d[2]), (double)(w[3] - d[3])};
    const double up[4] = {(double)d[0], (double)d[1], (double)d[2], (double)d[3]};
    const double wA[4] = {lo[0] * lo[1], lo[0] * up[1], up[0] * lo[1], up[0] * up[1]};
    const double wB[4] = {lo[2] * lo[3], lo[2] * up[3], up[2] * lo[3], up[2] * up[3]};
    const int oA[4] = {0, s1, s0, s0 + s1};
    const int oB[4] = {0, 1, s2, s2 + 1};
    double sum[4] = {0, 0, 0, 0};
    for (int a = 0; a < 4; ++a) {
        if (wA[a] == 0) continue;
        for (int b = 0; b < 4; ++b) {
            const double weight = wA[a] * wB[b];
            if (weight == 0) continue;
            const uint16_t* p = link->pGrid + (size_t)(base + oA[a] + oB[b]) * 4;
            sum[0] += weight * p[0];
            sum[1] += weight * p[1];
            sum[2] += weight * p[2];
            sum[3] += weight * p[3];
        }
    }
    const double div = (double)w[0] * w[1] * w[2] * w[3];
    for (int o = 0; o < 4; ++o) {
        int r = (int)(sum[o] / div);
        if (r > 4080) r = 4080;
        v[o] = r;
    }
}

KVAPI void jHuewayCOLtoCMYK16_3(LinkProfile* link, int* v)
{
    const int g = link->nGrid;
    int cr, wr, dr, cg, wg, dg, cb, wb, db;
    hwLinkCell(v[0], g, &cr, &wr, &dr);
    hwLinkCell(v[1], g, &cg, &wg, &dg);
    hwLinkCell(v[2], g, &cb, &wb, &db);
    // The fractions are single precision (real float stores, SSE math).
    const float fx = (float)dr / (float)wr;
    const float fy = (float)dg / (float)wg;
    const float fz = (float)db / (float)wb;
    const int sR = g * g, sG = g;
    const uint16_t* grid = link->pGrid;
    const size_t i000 = (size_t)(cr * sR + cg * sG + cb);
    auto pt = [&](int r, int gg, int b) { return grid + (i000 + (size_t)(r * sR + gg * sG + b)) * 4; };
    const uint16_t* p000 = pt(0, 0, 0);
    const uint16_t* p111 = pt(1, 1, 1);
    const uint16_t* c1;
    const uint16_t* c2;
    float a, b, c;
    if (fx >= fy && fy >= fz) {
        a = fx, b = fy, c = fz, c1 = pt(1, 0, 0), c2 = pt(1, 1, 0);
    } else if (fx >= fz && fz >= fy) {
        a = fx, b = fz, c = fy, c1 = pt(1, 0, 0), c2 = pt(1, 0, 1);
    } else if (fy >= fx && fx >= fz) {
        a = fy, b = fx, c = fz, c1 = pt(0, 1, 0), c2 = pt(1, 1, 0);
    } else if (fy >= fz && fz >= fx) {
        a = fy, b = fz, c = fx, c1 = pt(0, 1, 0), c2 = pt(0, 1, 1);
    } else if (fz >= fx && fx >= fy) {
        a = fz, b = fx, c = fy, c1 = pt(0, 0, 1), c2 = pt(1, 0, 1);
    } else {
        a = fz, b = fy, c = fx, c1 = pt(0, 0, 1), c2 = pt(0, 1, 1);
    }
    const float ab = a - b;
    const float bc = b - c;
    // The sum is specified in extended precision. Every term is exact in double
    // as well: the fractions d / w (w <= 255) and their differences are floats
    // with no bits below 2^-32, grid values have 16 bits, so each product needs
    // under 49 bits and the four-term sum under 51 of double's 53; double thus
    // gives the extended result bit for bit, and faster (SSE registers).
    const double wa = 1.0 - (double)a;
    for (int o = 0; o < 4; ++o) {
        double r = wa * p000[o] + (double)ab * c1[o] + (double)bc * c2[o] + (double)c * p111[o];
        int x = (int)r;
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
