// The grid interpolations of the engine, one routine per kind, shared by the colour links
// (hwlink.cpp), the ICC lookup tables (hwicc.cpp), the correction profiles' grid (hwcmyk.cpp)
// and the CMYK lookup table (hwlut.cpp).
//
// A caller has placed its input in a grid cell: for each input i the cell's width w[i] and the
// input's offset d[i] inside it (0 <= d <= w, integers), the index of the cell's lower corner
// `base` and the index step of each input `stride[i]`. `value(index, o)` reads output o of a
// grid point as Acc. Acc is the accumulation type the caller's results are defined in (double
// for the links, long double for the 8/16-bit ICC evaluation); the order of every operation
// is fixed here so that each caller's results stay bit for bit what they were.
#pragma once

#include <stdint.h>

#include <limits>

// Tetrahedral interpolation of three inputs. The fractions are single precision; the cube is
// cut along its diagonal into the six tetrahedra of the fractions' order; out[o] is the
// weighted sum of the tetrahedron's four corners.
template <class Acc, class Value>
inline void hwInterpTetra(const int d[3], const int w[3], int base, const int stride[3], int nOut, Value value,
                          Acc* out)
{
    const float fx = (float)d[0] / (float)w[0];
    const float fy = (float)d[1] / (float)w[1];
    const float fz = (float)d[2] / (float)w[2];
    const int sx = stride[0], sy = stride[1], sz = stride[2];
    int c1, c2;
    float a, b, c;
    if (fx >= fy && fy >= fz) {
        a = fx, b = fy, c = fz, c1 = sx, c2 = sx + sy;
    } else if (fx >= fz && fz >= fy) {
        a = fx, b = fz, c = fy, c1 = sx, c2 = sx + sz;
    } else if (fy >= fx && fx >= fz) {
        a = fy, b = fx, c = fz, c1 = sy, c2 = sx + sy;
    } else if (fy >= fz && fz >= fx) {
        a = fy, b = fz, c = fx, c1 = sy, c2 = sy + sz;
    } else if (fz >= fx && fx >= fy) {
        a = fz, b = fx, c = fy, c1 = sz, c2 = sx + sz;
    } else {
        a = fz, b = fy, c = fx, c1 = sz, c2 = sy + sz;
    }
    const float ab = a - b;
    const float bc = b - c;
    const int i000 = base, i1 = base + c1, i2 = base + c2, i111 = base + sx + sy + sz;
    const Acc wa = (Acc)1 - (Acc)a;
    for (int o = 0; o < nOut; ++o)
        out[o] = wa * value(i000, o) + (Acc)ab * value(i1, o) + (Acc)bc * value(i2, o) + (Acc)c * value(i111, o);
}

// 2^digits of Acc: whole numbers below it are held exactly.
template <class Acc>
constexpr Acc hwExactLimit()
{
    Acc x = 1;
    for (int i = 0; i < std::numeric_limits<Acc>::digits; ++i) x *= 2;
    return x;
}

// Weights and index offsets of the 2^n corners of inputs first .. first + n - 1, corner bits
// with input `first` highest: part[c][j] is input first + j's part of corner c and weight[c]
// their product, formed from input `first` on.
template <int n, class Acc>
inline void hwInterpCorners(int first, const int* d, const int* w, const int* stride, Acc weight[1 << n],
                            Acc part[1 << n][n > 0 ? n : 1], int offset[1 << n])
{
    for (int c = 0; c < (1 << n); ++c) {
        Acc wc = 1;
        int at = 0;
        for (int j = 0; j < n; ++j) {
            const int i = first + j;
            const bool upper = (c >> (n - 1 - j)) & 1;
            part[c][j] = upper ? (Acc)d[i] : (Acc)(w[i] - d[i]);
            wc = j == 0 ? part[c][j] : wc * part[c][j];
            if (upper) at += stride[i];
        }
        weight[c] = wc;
        offset[c] = at;
    }
}

// Multilinear interpolation of N inputs (1 to 4) over the 2^N corners of the cell. A corner's
// weight is the product of its inputs' parts (d for the upper node, w - d for the lower one),
// formed input by input from input 0 on in Acc; the corners are summed with input 0 as the
// highest bit of the corner number, those of weight 0 skipped; out[o] is the weighted sum
// divided by the product of the widths.
//
// For speed the corners are taken as pairs of a corner of the first half of the inputs and one
// of the second half, whose weights are formed once each. Their product is the corner's weight
// whenever the product of the widths is a whole number Acc holds exactly (every partial product
// is exact then, in any order); otherwise, which only 16-bit tables of four inputs and few grid
// points reach in double, the weight is formed input by input as stated above.
template <int N, int NOUT, class Acc, class Value>
inline void hwInterpMultilinear(const int* d, const int* w, int base, const int* stride, Value value, Acc* out)
{
    static_assert(N >= 1 && N <= 4 && NOUT >= 1 && NOUT <= 4, "one to four inputs and outputs");
    constexpr int nOut = NOUT;  // known to the compiler: the outputs are summed side by side
    constexpr int kA = N / 2, kB = N - kA;
    Acc wA[1 << kA], pA[1 << kA][kA > 0 ? kA : 1], wB[1 << kB], pB[1 << kB][kB];
    int oA[1 << kA], oB[1 << kB];
    hwInterpCorners<kA>(0, d, w, stride, wA, pA, oA);
    hwInterpCorners<kB>(kA, d, w, stride, wB, pB, oB);
    Acc div = 1;
    for (int i = 0; i < N; ++i) div *= (Acc)w[i];
    constexpr Acc kExact = hwExactLimit<Acc>();
    const bool exact = div < kExact;
    Acc sum[4] = {0, 0, 0, 0};
    auto add = [&](Acc weight, int index) {
        if (weight == 0) return;
#pragma GCC unroll 4
        for (int o = 0; o < nOut; ++o) sum[o] += weight * value(index, o);
    };
    if (kA == 0 || exact) {
        for (int a = 0; a < (1 << kA); ++a) {
            if (wA[a] == 0) continue;
            for (int b = 0; b < (1 << kB); ++b) add(kA == 0 ? wB[b] : wA[a] * wB[b], base + oA[a] + oB[b]);
        }
    } else {
        for (int a = 0; a < (1 << kA); ++a) {
            if (wA[a] == 0) continue;
            for (int b = 0; b < (1 << kB); ++b) {
                Acc weight = wA[a];
                for (int j = 0; j < kB; ++j) weight *= pB[b][j];
                add(weight, base + oA[a] + oB[b]);
            }
        }
    }
    for (int o = 0; o < nOut; ++o) out[o] = sum[o] / div;
}

// The same for numbers of inputs and outputs known only at run time.
template <int N, class Acc, class Value>
inline void hwInterpMultilinearOut(int nOut, const int* d, const int* w, int base, const int* stride, Value value,
                                   Acc* out)
{
    switch (nOut) {
    case 1: hwInterpMultilinear<N, 1>(d, w, base, stride, value, out); break;
    case 2: hwInterpMultilinear<N, 2>(d, w, base, stride, value, out); break;
    case 3: hwInterpMultilinear<N, 3>(d, w, base, stride, value, out); break;
    default: hwInterpMultilinear<N, 4>(d, w, base, stride, value, out); break;
    }
}

template <class Acc, class Value>
inline void hwInterpMultilinear(int nIn, const int* d, const int* w, int base, const int* stride, int nOut,
                                Value value, Acc* out)
{
    switch (nIn) {
    case 1: hwInterpMultilinearOut<1>(nOut, d, w, base, stride, value, out); break;
    case 2: hwInterpMultilinearOut<2>(nOut, d, w, base, stride, value, out); break;
    case 3: hwInterpMultilinearOut<3>(nOut, d, w, base, stride, value, out); break;
    default: hwInterpMultilinearOut<4>(nOut, d, w, base, stride, value, out); break;
    }
}

// Integer quadrilinear interpolation in a grid of packed CMYK cells (C<<24 | M<<16 | Y<<8 | K,
// indexed [C][M][Y][K] with K fastest) of 256 / 2^kShift + 1 nodes an axis: node n stands for
// the input n << kShift, the last node for 255, so the last cell is one narrower. On entry v holds
// C, M, Y, K 0-255 (held at the ends), on return the four outputs on the sixteen-fold scale:
// the sum of weight x byte over the 16 corners, x 16, divided by the product of the widths
// (integers throughout, truncated).
// (Kept inline: it runs once per pixel.)
template <int kShift>
__attribute__((always_inline)) inline void hwInterpPackedCmyk16(const uint32_t* grid, int* v)
{
    constexpr int kStep = 1 << kShift, kCells = 256 / kStep, kNodes = kCells + 1;
    int i[4], w[4], f[4];
    for (int n = 0; n < 4; ++n) {
        const int x = v[n] < 0 ? 0 : (v[n] > 255 ? 255 : v[n]);
        i[n] = x >> kShift;
        w[n] = i[n] == kCells - 1 ? kStep - 1 : kStep;
        f[n] = x & (kStep - 1);  // 255: the last cell at an offset of its own width, the last node
    }
    const int N = w[0] * w[1] * w[2] * w[3];
    int s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int a = 0; a < 2; ++a) {
        const int wa = a ? f[0] : w[0] - f[0];
        if (!wa) continue;
        for (int b = 0; b < 2; ++b) {
            const int wb = wa * (b ? f[1] : w[1] - f[1]);
            if (!wb) continue;
            for (int c = 0; c < 2; ++c) {
                const int wc = wb * (c ? f[2] : w[2] - f[2]);
                if (!wc) continue;
                const uint32_t* row = grid + (((size_t)(i[0] + a) * kNodes + (i[1] + b)) * kNodes + (i[2] + c)) * kNodes;
                for (int d = 0; d < 2; ++d) {
                    const int wd = wc * (d ? f[3] : w[3] - f[3]);
                    if (!wd) continue;
                    const uint32_t cell = row[i[3] + d];
                    s0 += wd * (int)(cell >> 24);
                    s1 += wd * (int)((cell >> 16) & 0xFF);
                    s2 += wd * (int)((cell >> 8) & 0xFF);
                    s3 += wd * (int)(cell & 0xFF);
                }
            }
        }
    }
    v[0] = s0 * 16 / N;
    v[1] = s1 * 16 / N;
    v[2] = s2 * 16 / N;
    v[3] = s3 * 16 / N;
}
