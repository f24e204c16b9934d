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

// Multilinear interpolation of nIn inputs (1 to 4) over the 2^nIn corners of the cell. The
// corner weights are products of whole widths, formed input by input in Acc; corners are
// visited with input 0 as the highest bit and those of weight 0 skipped; out[o] is the
// weighted sum divided by the product of the widths.
template <class Acc, class Value>
inline void hwInterpMultilinear(int nIn, const int* d, const int* w, int base, const int* stride, int nOut,
                                Value value, Acc* out)
{
    Acc sum[4] = {0, 0, 0, 0};
    Acc div = 1;
    for (int i = 0; i < nIn; ++i) div *= (Acc)w[i];
    const int corners = 1 << nIn;
    for (int corner = 0; corner < corners; ++corner) {
        Acc weight = 1;
        int index = base;
        for (int i = 0; i < nIn; ++i) {
            if (corner & (1 << (nIn - 1 - i))) {
                weight *= (Acc)d[i];
                index += stride[i];
            } else {
                weight *= (Acc)(w[i] - d[i]);
            }
        }
        if (weight == 0) continue;
        for (int o = 0; o < nOut; ++o) sum[o] += weight * value(index, o);
    }
    for (int o = 0; o < nOut; ++o) out[o] = sum[o] / div;
}
