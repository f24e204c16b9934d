// The grid interpolations of the engine, one routine per kind, shared by the colour links
// (hwlink.cpp) and the ICC lookup tables (hwicc.cpp).
//
// A caller has placed its input in a grid cell: for each input i the cell's width w[i] and the
// input's offset d[i] inside it (0 <= d <= w, integers), the index of the cell's lower corner
// `base` and the index step of each input `stride[i]`. `value(index, o)` reads output o of a
// grid point as Acc. Acc is the accumulation type the caller's results are defined in (double
// for the links, long double for the 8/16-bit ICC evaluation); the order of every operation
// is fixed here so that each caller's results stay bit for bit what they were.
#pragma once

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

// One level of the corner tree: the M corners of inputs 0..i-1 (i = log2 M) split into their
// lower and upper node of input i, in place from the back so that the corner numbers stay in
// order; then the next level, up to N inputs.
template <int M, int N, class Acc>
inline void hwInterpSplit(Acc* weight, int* index, const int* d, const int* w, const int* stride)
{
    if constexpr (M < (1 << N)) {
        constexpr int i = M == 2 ? 1 : (M == 4 ? 2 : 3);
        const Acc lo = (Acc)(w[i] - d[i]), up = (Acc)d[i];
#pragma GCC unroll 8
        for (int k = M - 1; k >= 0; --k) {
            const Acc wk = weight[k];
            const int ik = index[k];
            weight[2 * k] = wk * lo;
            weight[2 * k + 1] = wk * up;
            index[2 * k] = ik;
            index[2 * k + 1] = ik + stride[i];
        }
        hwInterpSplit<2 * M, N>(weight, index, d, w, stride);
    }
}

// Multilinear interpolation of N inputs (1 to 4) over the 2^N corners of the cell. A corner's
// weight is the product of its inputs' parts (d for the upper node, w - d for the lower one),
// formed input by input from input 0 on in Acc; the corners are summed with input 0 as the
// highest bit of the corner number, those of weight 0 skipped; out[o] is the weighted sum
// divided by the product of the widths. The partial products are shared between corners (a
// tree, one level per input), which changes neither a product nor the order of the sum.
template <int N, class Acc, class Value>
inline void hwInterpMultilinear(const int* d, const int* w, int base, const int* stride, int nOut, Value value,
                                Acc* out)
{
    static_assert(N >= 1 && N <= 4, "one to four inputs");
    Acc div = 1;
    for (int i = 0; i < N; ++i) div *= (Acc)w[i];
    Acc sum[4] = {0, 0, 0, 0};
    auto add = [&](Acc weight, int index) {
        if (weight == 0) return;
        for (int o = 0; o < nOut; ++o) sum[o] += weight * value(index, o);
    };
    const Acc loL = (Acc)(w[N - 1] - d[N - 1]), upL = (Acc)d[N - 1];
    const int stepL = stride[N - 1];
    if constexpr (N == 1) {
        // The weight is the part itself (1 x part is exact).
        add(loL, base);
        add(upL, base + stepL);
    } else {
        // The tree up to the input before the last two; the last two inputs split as the
        // corners are summed (corners 4k .. 4k + 3 of the tree's corner k).
        constexpr int kQuarter = 1 << (N - 2);
        Acc weight[kQuarter > 1 ? kQuarter : 2];
        int index[kQuarter > 1 ? kQuarter : 2];
        weight[0] = 1;
        index[0] = base;
        if constexpr (N > 2) {
            weight[0] = (Acc)(w[0] - d[0]);
            weight[1] = (Acc)d[0];
            index[1] = base + stride[0];
            hwInterpSplit<2, N - 2>(weight, index, d, w, stride);
        }
        const Acc loM = (Acc)(w[N - 2] - d[N - 2]), upM = (Acc)d[N - 2];
        const int stepM = stride[N - 2];
        for (int k = 0; k < kQuarter; ++k) {
            // With two inputs the first part is the weight itself (1 x part is exact).
            const Acc wl = N > 2 ? weight[k] * loM : loM;
            const Acc wu = N > 2 ? weight[k] * upM : upM;
            const int il = index[k], iu = index[k] + stepM;
            add(wl * loL, il);
            add(wl * upL, il + stepL);
            add(wu * loL, iu);
            add(wu * upL, iu + stepL);
        }
    }
    for (int o = 0; o < nOut; ++o) out[o] = sum[o] / div;
}

// The same for a number of inputs known only at run time.
template <class Acc, class Value>
inline void hwInterpMultilinear(int nIn, const int* d, const int* w, int base, const int* stride, int nOut,
                                Value value, Acc* out)
{
    switch (nIn) {
    case 1: hwInterpMultilinear<1>(d, w, base, stride, nOut, value, out); break;
    case 2: hwInterpMultilinear<2>(d, w, base, stride, nOut, value, out); break;
    case 3: hwInterpMultilinear<3>(d, w, base, stride, nOut, value, out); break;
    default: hwInterpMultilinear<4>(d, w, base, stride, nOut, value, out); break;
    }
}
