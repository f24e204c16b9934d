/*
 * Converts colours between RGB and two hue-based models, and builds and applies 3x3 matrices for
 * points. Nothing is kept between calls: results go through the caller's pointers, and a NULL
 * output pointer for a colour or a mapped point is skipped. The matrix builders change m in place
 * and return it, so calls can be nested. Multiplying reads the old contents of m, so a chain has
 * to start from a filled matrix, usually one set by jMtxIdentity.
 */
#include "colourmath.h"

#include <algorithm>
#include <cstring>

int jColorRgbToHls(double r, double g, double b, double* h, double* l, double* s)
{
    const double mx = std::max(r, std::max(g, b));
    const double mn = std::min(r, std::min(g, b));
    const double light = (mx + mn) / 2.0;
    double hue = 0.0, sat = 0.0;
    if (mx != mn) {
        const double d = mx - mn;
        // The divisor is the largest spread possible at this lightness, so channels within 0-1
        // give a saturation within 0-1. For (1, 0.5, 0.5) the lightness is 0.75 and the result 0.5
        // / (2 - 1.5) = 1.
        sat = light <= 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
        if (r == mx)
            hue = (g - b) / d;
        else if (g == mx)
            hue = 2.0 + (b - r) / d;
        else
            hue = 4.0 + (r - g) / d;
        hue *= 60.0;
        if (hue < 0.0)
            hue += 360.0;
    }
    if (h)
        *h = hue;
    if (l)
        *l = light;
    if (s)
        *s = sat;
    return 1;
}

// One channel of the HLS hexagon: it rises from m1 to m2 over 60 degrees, stays at m2 up to 180,
// falls back by 240 and then rests at m1. A single wrap each way is enough because the caller
// shifts a 0-360 hue by at most 120.
static double hlsValue(double m1, double m2, double h)
{
    if (h > 360.0)
        h -= 360.0;
    if (h < 0.0)
        h += 360.0;
    if (h < 60.0)
        return m1 + (m2 - m1) * h / 60.0;
    if (h < 180.0)
        return m2;
    if (h < 240.0)
        return m1 + (m2 - m1) * (240.0 - h) / 60.0;
    return m1;
}

int jColorHlsToRgb(double* r, double* g, double* b, double h, double l, double s)
{
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    double rr = l, gg = l, bb = l;
    if (s != 0.0) {
        rr = hlsValue(m1, m2, h + 120.0);
        gg = hlsValue(m1, m2, h);
        bb = hlsValue(m1, m2, h - 120.0);
    }
    if (r)
        *r = rr;
    if (g)
        *g = gg;
    if (b)
        *b = bb;
    return 1;
}

int jColorRgbToHsvInt(unsigned long rgb, int* h, int* s, int* v)
{
    const int r = static_cast<int>(rgb & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>((rgb >> 16) & 0xFF);
    const int mx = std::max(r, std::max(g, b));
    const int mn = std::min(r, std::min(g, b));
    const int d = mx - mn;
    int hue = 0;
    // The difference is multiplied by 60 before the division: dividing first would leave every
    // hue on a multiple of 60.
    if (d != 0) {
        // Green is tested first, so on a tie the earlier branch decides: yellow (255, 255, 0)
        // gives -60 + 120 = 60.
        if (g == mx)
            hue = (b - r) * 60 / d + 120;
        else if (b == mx)
            hue = (r - g) * 60 / d + 240;
        else {
            hue = (g - b) * 60 / d;
            if (g < b)
                hue += 360;
        }
    }
    if (h)
        *h = hue;
    if (s)
        *s = mx == 0 ? 0 : d * 100 / mx;
    if (v)
        *v = mx * 100 / 255;
    return 1;
}

int jColorHsvToRgbInt(unsigned long* rgb, int h, int s, int v)
{
    const int S = s * 255 / 100;  // s x 2.55 in exact arithmetic: 100 gives 255, not 254.99
    const int V = v * 255 / 100;
    int r = 0, g = 0, b = 0;
    if (S == 0) {
        r = g = b = V;
    } else if (h >= 0 && h < 360) {
        const int p = (255 - S) * V / 255;
        // t is the part of the way from p to V within the 60-degree sector. Hue 90, saturation 50,
        // value 100 give S 127, V 255, p 128 and t 63, so case 1 yields (192, 255, 128).
        const int t = (V - p) * (h % 60) / 60;
        switch (h / 60) {
        case 0: r = V; g = p + t; b = p; break;
        case 1: r = V - t; g = V; b = p; break;
        case 2: r = p; g = V; b = p + t; break;
        case 3: r = p; g = V - t; b = V; break;
        case 4: r = p + t; g = p; b = V; break;
        default: r = V; g = p; b = V - t; break;
        }
    }
    if (rgb)
        *rgb = static_cast<unsigned long>(r) | (static_cast<unsigned long>(g) << 8) | (static_cast<unsigned long>(b) << 16);
    return 1;
}

double* jMtxIdentity(double* m)
{
    static const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(m, id, sizeof id);
    return m;
}

double* jMtxMultiply(double* m, const double* n)
{
    // The product is built aside because each row of m is still being read while its results are
    // made. With row vectors, n takes effect after what m already does.
    double out[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i * 3 + j] = m[i * 3] * n[j] + m[i * 3 + 1] * n[3 + j] + m[i * 3 + 2] * n[6 + j];
    std::memcpy(m, out, sizeof out);
    return m;
}

double* jMtxTranslate(double* m, double tx, double ty)
{
    double t[9];
    jMtxIdentity(t);
    t[6] = tx;
    t[7] = ty;
    return jMtxMultiply(m, t);
}

double* jMtxMirror(double* m, int flag)
{
    double d[9];
    jMtxIdentity(d);
    if (flag == 0)
        d[0] = -1.0;
    else
        d[4] = -1.0;
    return jMtxMultiply(m, d);
}

int jMtxMapPoint(const double* m, float x, float y, float* ox, float* oy)
{
    const double X = x * m[0] + y * m[3] + m[6];
    const double Y = x * m[1] + y * m[4] + m[7];
    const double W = x * m[2] + y * m[5] + m[8];
    // A point with W = 0 has no finite image; 0 is returned and the outputs stay untouched.
    if (W == 0.0)
        return 0;
    if (ox)
        *ox = static_cast<float>(X / W);
    if (oy)
        *oy = static_cast<float>(Y / W);
    return 1;
}
