// Writes a device link and a printer device profile for the Little CMS check
// (lcms_check.sh), with the inputs to evaluate and the values the engine gives.
// Usage: HuewayLcmsWriter <folder>
#include <stdio.h>
#include <string.h>

#include <string>

#include "hueway.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: HuewayLcmsWriter <folder>\n");
        return 2;
    }
    std::string dir = argv[1];
    CmykProfile* p = jPFCmykCreateProfile();
    if (!p) return 1;
    strcpy(p->szName, "lcms check");
    strcpy(p->szComment, "a bent grid and bent output curves");
    for (int c = 0; c < 33; ++c)
        for (int m = 0; m < 33; ++m)
            for (int y = 0; y < 33; ++y)
                for (int k = 0; k < 33; ++k) {
                    const int C = 8 * c - c / 32, M = 8 * m - m / 32, Y = 8 * y - y / 32, K = 8 * k - k / 32;
                    const int oc = (C * 3 + M) / 4, om = (M * 7 + Y * 2) / 9, oy = Y, ok = (K + (C + M + Y) / 6) > 255 ? 255 : K + (C + M + Y) / 6;
                    p->grid[c][m][y][k] = ((uint32_t)oc << 24) | ((uint32_t)om << 16) | ((uint32_t)oy << 8) | (uint32_t)ok;
                }
    // Output curves: C lifted through (128, 160), K lowered through (128, 100).
    p->ctrl[4][32] = 1, p->curve[4][32] = 160;
    p->ctrl[7][32] = 1, p->curve[7][32] = 100;
    const std::string link = dir + "\\link.icc";
    if (!jPFCmykSaveProfile(p, link.c_str())) return 1;

    // Read back through the engine, then evaluate at grid nodes (a sparse grid of them).
    CmykProfile* q = jPFCmykCreateProfile();
    if (!q || !jPFCmykLoadProfile(q, link.c_str())) return 1;
    int pts[65][2];
    uint8_t T[4][256];
    for (int o = 0; o < 4; ++o) {
        int n = 0;
        for (int i = 0; i < 65; ++i)
            if (q->ctrl[4 + o][i]) pts[n][0] = 4 * i - i / 64, pts[n][1] = q->curve[4 + o][i], ++n;
        for (int x = 0; x < 256; ++x) {
            int v = jPFToneGetSplineTone(pts, n, x);
            T[o][x] = (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
    FILE* in = fopen((dir + "\\inputs.txt").c_str(), "w");
    FILE* ex = fopen((dir + "\\expected.txt").c_str(), "w");
    if (!in || !ex) return 1;
    for (int c = 0; c < 33; c += 4)
        for (int m = 0; m < 33; m += 8)
            for (int y = 0; y < 33; y += 8)
                for (int k = 0; k < 33; k += 4) {
                    // Node n: the engine's input 8n - n/32; in an ICC table node n of 33 lies at
                    // n / 32 of the range. transicc reads CMYK in per cent, writes 16 bits (-ew).
                    int v[4] = {8 * c - c / 32, 8 * m - m / 32, 8 * y - y / 32, 8 * k - k / 32};
                    fprintf(in, "%.6f %.6f %.6f %.6f\n", c * 100.0 / 32, m * 100.0 / 32, y * 100.0 / 32, k * 100.0 / 32);
                    jPFCmykCMYKtoCMYK16(q, v);
                    fprintf(ex, "%d %d %d %d\n", T[0][(v[0] + 8) / 16] * 257, T[1][(v[1] + 8) / 16] * 257,
                        T[2][(v[2] + 8) / 16] * 257, T[3][(v[3] + 8) / 16] * 257);
                }
    fclose(in);
    fclose(ex);
    jPFCmykReleaseProfile(p);
    jPFCmykReleaseProfile(q);

    // A printer profile with a plausible CMYK to Lab table and a grey inverse.
    DeviceProfile* d = jPFDevsCreateProfile();
    if (!d) return 1;
    strcpy(d->szComment, "lcms check printer");
    d->fWhiteX = 0.9642f, d->fWhiteY = 1.0f, d->fWhiteZ = 0.8249f;
    for (int c = 0; c < 9; ++c)
        for (int m = 0; m < 9; ++m)
            for (int y = 0; y < 9; ++y)
                for (int k = 0; k < 9; ++k) {
                    const double L = 255.0 * (1 - 0.1 * c) * (1 - 0.1 * m) * (1 - 0.05 * y) * (1 - 0.11 * k);
                    const int a = 128 + 6 * m - 4 * c, b = 128 + 7 * y - 5 * c;
                    d->a2b[c][m][y][k] = (uint32_t)L | ((uint32_t)a << 8) | ((uint32_t)b << 16);
                }
    for (int l = 0; l < 17; ++l)
        for (int a = 0; a < 17; ++a)
            for (int b = 0; b < 17; ++b) {
                const int grey = 255 - (l * 255 / 16);
                d->b2a0[l][a][b] = d->b2a1[l][a][b] = ((uint32_t)grey << 24) | ((uint32_t)grey << 16) | ((uint32_t)grey << 8);
            }
    if (!jPFDevsSaveProfile(d, (dir + "\\printer.icc").c_str())) return 1;
    jPFDevsReleaseProfile(d);
    return 0;
}
