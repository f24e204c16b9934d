// Pixel conversion, ink amounts, screens, error diffusion and PackBits: once per pixel of a print.
#include <windows.h>

#include <math.h>
#include <string.h>
#include <time.h>

#include "jbase.h"
#include "jspool.h"
#include "rjcore.h"

namespace {

unsigned g_seedOverride = 0;

inline void setDot(unsigned char* dots, int x)
{
    dots[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
}

inline void paper(ConvPixel& o)
{
    o = ConvPixel{0, 0, 0, 0, 1, 1};
}

}  // namespace

// ---- PackBits ---------------------------------------------------------------------------------

int rjPackBits(const unsigned char* in, int n, unsigned char* out)
{
    bool any = false;
    for (int i = 0; i < n && !any; ++i)
        any = in[i] != 0;
    if (!any)
        return 0;
    int o = 0;
    int litStart = -1;  // header byte of the open literal group, -1 = none
    int litCount = 0;
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i])
            ++run;
        if (run == 1) {
            if (litStart < 0 || litCount == 128) {
                litStart = o++;
                litCount = 0;
            }
            out[o++] = in[i];
            out[litStart] = static_cast<unsigned char>(litCount++);
        } else {
            litStart = -1;
            out[o++] = static_cast<unsigned char>(257 - run);
            out[o++] = in[i];
        }
        i += run;
    }
    return o;
}

// ---- Screens ----------------------------------------------------------------------------------

int rjScreenRaw(int d, int m, int i, int j)
{
    const double c = (m - 1) / 2.0;
    const double di = i - c, dj = j - c;
    const double ri = i > c ? m - 1 : 0;
    const double cj = j > c ? m - 1 : 0;
    double v = 0;
    switch (d) {
    case 1:
        v = sqrt(di * di + dj * dj);
        break;
    case 2:
        if (fabs(di) + fabs(dj) < fabs(j - cj) + fabs(i - ri))
            v = sqrt(di * di + dj * dj);
        else
            v = m - sqrt((j - cj) * (j - cj) + (i - ri) * (i - ri));
        break;
    case 3:
        if (fabs(j - cj) + fabs(i - ri) > fabs(di) + fabs(dj))
            v = sqrt(di * di + 4 * dj * dj);
        else
            v = 2.0 * m - sqrt(4 * (j - cj) * (j - cj) + (i - ri) * (i - ri));
        break;
    case 4:
        v = sqrt(di * di + 4 * dj * dj);
        break;
    case 5:
        v = fabs(dj);
        break;
    case 6:
        v = fabs(di);
        break;
    case 7:
        v = fabs(di) + fabs(dj);
        break;
    case 8:
        v = fabs(di) > fabs(dj) ? fabs(di) : fabs(dj);
        break;
    default:
        return 0;
    }
    return static_cast<int>(v * 256);
}

int rjBuildMatrix(int d, int m, int* thresholds)
{
    if (d < 1 || d > 8 || m < 2 || m > 60 || !thresholds)
        return 0;
    const int cells = m * m;
    int* raw = static_cast<int*>(jMemAlloc(sizeof(int) * cells));
    if (!raw)
        return 0;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            raw[i * m + j] = rjScreenRaw(d, m, i, j);
    // Equal raw values get consecutive ranks in cell order, so the ranks are 0 to m^2 - 1.
    int largest = 0;
    for (int a = 0; a < cells; ++a) {
        int rank = 0;
        for (int b = 0; b < cells; ++b)
            rank += raw[b] < raw[a];
        for (int b = 0; b < a; ++b)
            if (thresholds[b] == rank)
                ++rank;
        thresholds[a] = rank;
        if (rank > largest)
            largest = rank;
    }
    for (int a = 0; a < cells; ++a)
        thresholds[a] = largest ? thresholds[a] * 4064 / largest : 0;
    jMemFree(raw);
    return 1;
}

// ---- Band row conversion -------------------------------------------------------------------

void rjConvertRow(LinkProfile* transform, int colorMode, GdcPixel* px, ConvPixel* out, int count)
{
    const RjCalls& hw = g_rjCalls;
    // One-entry caches: long stretches of one colour are the common case.
    bool have = false;
    unsigned char key[4] = {0, 0, 0, 0};
    int res[4] = {0, 0, 0, 0};
    bool haveRe = false;
    unsigned char reKey[4] = {0, 0, 0, 0};
    unsigned char reOut[4] = {0, 0, 0, 0};
    const bool cmykRoad = colorMode == 254;
    for (int i = 0; i < count; ++i) {
        GdcPixel& p = px[i];
        ConvPixel& o = out[i];
        if (p.kind == GDC_EMPTY) {
            o = ConvPixel{0, 0, 0, 0, 0, 0};
            continue;
        }
        if (p.kind != GDC_RGB && p.kind != GDC_CMYK) {
            o = ConvPixel{static_cast<short>(p.c[1] * 16), static_cast<short>(p.c[2] * 16),
                          static_cast<short>(p.c[3] * 16), static_cast<short>(p.c[0] * 16), p.kind, 4};
            continue;
        }
        // Rewrite the pixel into the road's own kind.
        if (!cmykRoad && p.kind == GDC_CMYK) {
            if (!haveRe || memcmp(reKey, p.c, 4) != 0) {
                memcpy(reKey, p.c, 4);
                PackedRgb rgb = hw.cmykToRgb(p.c[1], p.c[2], p.c[3], p.c[0]);
                reOut[0] = rgb & 0xFF;
                reOut[1] = (rgb >> 8) & 0xFF;
                reOut[2] = (rgb >> 16) & 0xFF;
                reOut[3] = 0;
                haveRe = true;
            }
            memcpy(p.c, reOut, 4);
            p.kind = GDC_RGB;
        } else if (cmykRoad && p.kind == GDC_RGB) {
            if (!haveRe || memcmp(reKey, p.c, 4) != 0) {
                memcpy(reKey, p.c, 4);
                PackedCmyk k = hw.rgbToCmyk(p.c[0], p.c[1], p.c[2]);
                reOut[0] = k & 0xFF;
                reOut[1] = (k >> 24) & 0xFF;
                reOut[2] = (k >> 16) & 0xFF;
                reOut[3] = (k >> 8) & 0xFF;
                haveRe = true;
            }
            memcpy(p.c, reOut, 4);
            p.kind = GDC_CMYK;
        }
        unsigned char in[4];
        if (cmykRoad) {
            if (!(p.c[0] | p.c[1] | p.c[2] | p.c[3])) {
                paper(o);
                continue;
            }
            in[0] = p.c[1];
            in[1] = p.c[2];
            in[2] = p.c[3];
            in[3] = p.c[0];
        } else {
            if (p.c[0] == 255 && p.c[1] == 255 && p.c[2] == 255) {
                paper(o);
                continue;
            }
            in[0] = p.c[0];
            in[1] = p.c[1];
            in[2] = p.c[2];
            in[3] = 0;
        }
        if (!have || memcmp(key, in, 4) != 0) {
            memcpy(key, in, 4);
            int v[4] = {in[0], in[1], in[2], in[3]};
            hw.colToCmyk16(transform, v);
            memcpy(res, v, sizeof res);
            have = true;
        }
        o = ConvPixel{static_cast<short>(res[0]), static_cast<short>(res[1]), static_cast<short>(res[2]),
                      static_cast<short>(res[3]), 4, 1};
    }
}

// ---- Page buffers ---------------------------------------------------------------------------

void rjSetNoiseSeed(unsigned seed)
{
    g_seedOverride = seed;
}

void rjPageFree(RjPage* page)
{
    if (!page)
        return;
    jMemFree(page->grey);
    jMemFree(page->dots);
    jMemFree(page->runs);
    jMemFree(page->matrix);
    jMemFree(page->err);
    jMemFree(page->noise);
    memset(page, 0, sizeof *page);
}

int rjPageAlloc(RjPage* page, int dither, int matSize, int width, int height, unsigned seed)
{
    memset(page, 0, sizeof *page);
    if (dither < 0 || dither > 8 || width < 0 || width > 0x7FFFFF)
        return 0;
    if (dither > 0 && (matSize < 2 || matSize > 60))
        return 0;  // no defined screen: refused like an unknown dither
    page->width = width;
    page->height = height;
    page->dither = dither;
    page->matSize = matSize;
    const size_t bytes = (static_cast<size_t>(width) + 7) / 8;
    page->grey = static_cast<short*>(jMemAlloc(sizeof(short) * 2 * (width ? width : 1)));
    page->dots = static_cast<unsigned char*>(jMemAlloc(bytes ? bytes : 1));
    page->runs = static_cast<unsigned char*>(jMemAlloc(2 * bytes + 2));
    bool ok = page->grey && page->dots && page->runs;
    if (ok && dither > 0) {
        page->matrix = static_cast<int*>(jMemAlloc(sizeof(int) * matSize * matSize));
        ok = page->matrix && rjBuildMatrix(dither, matSize, page->matrix);
    } else if (ok) {
        page->err = static_cast<short*>(jMemAlloc(sizeof(short) * (width + 2)));
        page->noise = static_cast<signed char*>(jMemAlloc(RJ_NOISE_COUNT));
        ok = page->err && page->noise;
        if (ok) {
            for (int i = 0; i < width + 2; ++i)
                page->err[i] = static_cast<short>((i % 8) * 16 + 256);
            page->carry = 720;
            unsigned s = seed ? seed : g_seedOverride ? g_seedOverride : static_cast<unsigned>(time(NULL));
            for (int i = 0; i < RJ_NOISE_COUNT; ++i) {
                s = s * 214013u + 2531011u;
                int r = static_cast<int>((s >> 16) & 0x7FFF);
                page->noise[i] = static_cast<signed char>(r % 129 - 64);
            }
            page->noisePos = 0;
        }
    }
    if (!ok) {
        rjPageFree(page);
        return 0;
    }
    return 1;
}

// ---- Ink amounts and the two halftones -------------------------------------------------------

void rjInkAmounts(RjPage* page, int y, const ConvPixel* px, int n)
{
    const int slot = y & 1;
    short* grey = page->grey;
    bool have = false;
    int key[4] = {0, 0, 0, 0};
    int last = 0;
    for (int x = 0; x < n; ++x) {
        const ConvPixel& p = px[x];
        int g = 0;
        if (p.flag == 1 && p.kind == 4) {
            int c = p.c / 16, m = p.m / 16, yy = p.y / 16, k = p.k / 16;
            if (!have || key[0] != c || key[1] != m || key[2] != yy || key[3] != k) {
                key[0] = c;
                key[1] = m;
                key[2] = yy;
                key[3] = k;
                last = g_rjCalls.cmykToGray(c, m, yy, k) * 16;
                have = true;
            }
            g = last;
        }
        grey[2 * x + slot] = static_cast<short>(g);
    }
}

namespace {

// A truncated coordinate modulo the matrix size, followed along a line: the
// coordinate moves by at most 1 a dot, so the remainder mostly steps by one;
// after a gap (skipped dots) it is taken afresh.
struct ScreenMod {
    long long whole;
    int mod;
    bool have;
    int at(long long w, int m)
    {
        const long long d = w - whole;
        if (have && d >= -1 && d <= 1) {
            mod += static_cast<int>(d);
            if (mod >= m)
                mod -= m;
            else if (mod < 0)
                mod += m;
        } else {
            mod = static_cast<int>(w % m);
            if (mod < 0)
                mod += m;
            have = true;
        }
        whole = w;
        return mod;
    }
};

// The screen position of a dot as the formula states it: the turned coordinates in
// extended precision, truncated to 64-bit integers, taken modulo the matrix size.
void screenLineDirect(RjPage* page, float s, float co, int y, const ConvPixel* px, int n)
{
    const int m = page->matSize;
    const int* mat = page->matrix;
    const short* grey = page->grey + (y & 1);
    const long double ys = static_cast<long double>(y) * s;
    const long double yc = static_cast<long double>(y) * co;
    const long double h = page->height;
    ScreenMod cu = {0, 0, false}, cv = {0, 0, false};
    for (int x = 0; x < n; ++x) {
        const ConvPixel& p = px[x];
        const int g = grey[2 * x];
        if (p.flag == 0 || (p.flag == 1 && p.kind == 1) || g == 0)
            continue;
        const long long u = static_cast<long long>(static_cast<long double>(x) * co - ys + h);
        const long long v = static_cast<long long>(static_cast<long double>(x) * s + yc);
        const int col = cu.at(u, m);
        const int row = cv.at(v, m);
        if (g > mat[row * m + col])
            setDot(page->dots, x);
    }
}

// Bits below the point that make a float a whole number (0 for whole numbers).
int fractionBits(float f)
{
    if (f == 0)
        return 0;
    int e = 0;
    frexpf(f, &e);  // f = mantissa x 2^e, the mantissa 24 bits in [0.5, 1)
    const int k = 24 - e;
    return k > 0 ? k : 0;
}

// A coordinate in fixed point, 2^k units to 1, walked along the line: its value
// truncated toward zero (as the cast of the formula) and that value modulo m.
struct ScreenAxis {
    long long at;  // coordinate x 2^k
    long long step;
    int k;
    int m;
    int whole;  // truncated coordinate
    int mod;    // whole modulo m, 0 to m - 1

    static int truncated(long long v, int k) { return v >= 0 ? static_cast<int>(v >> k) : -static_cast<int>((-v) >> k); }
    void start(long long v, long long dv, int bits, int size)
    {
        at = v, step = dv, k = bits, m = size;
        whole = truncated(at, k);
        mod = whole % m;
        if (mod < 0)
            mod += m;
    }
    // One dot on: the coordinate moves by at most 1, so its whole part by at most 1.
    void next()
    {
        at += step;
        const int w = truncated(at, k);
        const int d = w - whole;
        whole = w;
        mod += d;
        if (mod >= m)
            mod -= m;
        else if (mod < 0)
            mod += m;
    }
};

}  // namespace

// The same in 64-bit fixed point where that is exact: the sine and cosine are floats
// (24 bits), so x cos - y sin + h and x sin + y cos are whole multiples of 2^-k, and
// the extended-precision formula holds them exactly too (64 bits) whenever they fit
// 2^23 in magnitude with k <= 38; both then truncate the same number. Walking x by
// one adds cos and sin, so no multiplication, conversion or division is left per dot.
void rjScreenLine(RjPage* page, int angle, int y, const ConvPixel* px, int n)
{
    const int m = page->matSize;
    const double rad = angle * 0.017453292519444445;
    const float s = static_cast<float>(sin(rad));
    const float co = static_cast<float>(cos(rad));
    const int k = fractionBits(s) > fractionBits(co) ? fractionBits(s) : fractionBits(co);
    const long long limit = 1LL << 23;
    if (k > 38 || n < 0 || n >= limit || y <= -limit || y >= limit || page->height <= -limit ||
        page->height >= limit || m < 1) {
        screenLineDirect(page, s, co, y, px, n);
        return;
    }
    const long long S = static_cast<long long>(ldexp(static_cast<double>(s), k));
    const long long C = static_cast<long long>(ldexp(static_cast<double>(co), k));
    ScreenAxis u, v;
    u.start(-static_cast<long long>(y) * S + (static_cast<long long>(page->height) << k), C, k, m);
    v.start(static_cast<long long>(y) * C, S, k, m);
    const int* mat = page->matrix;
    const short* grey = page->grey + (y & 1);
    unsigned char* dots = page->dots;
    for (int x = 0; x < n; ++x, u.next(), v.next()) {
        const ConvPixel& p = px[x];
        const int g = grey[2 * x];
        if (p.flag == 0 || (p.flag == 1 && p.kind == 1) || g == 0)
            continue;
        if (g > mat[v.mod * m + u.mod])
            setDot(dots, x);
    }
}

void rjDiffuseLine(RjPage* page, int y, const ConvPixel* px, int n)
{
    const int slot = y & 1;
    short* grey = page->grey;
    short* err = page->err;
    const bool even = slot == 0;
    int carry = page->carry;
    int pos = page->noisePos;
    int prevT = 0;
    auto inkOf = [&](int x) { return static_cast<int>(grey[2 * x + slot]); };
    auto prevLine = [&](int x) { return static_cast<int>(grey[2 * x + (slot ^ 1)]); };
    for (int step = 0; step < n; ++step) {
        const int x = even ? step : n - 1 - step;
        const ConvPixel& p = px[x];
        if (p.kind == 0 || p.flag == 0) {
            grey[2 * x + slot] = 0;
            err[x + 1] = static_cast<short>((x % 16) * 16 + 512);
            carry = 720;
            continue;
        }
        if (p.kind == 1) {
            err[x + 1] = 0;
            carry = 0;
            continue;
        }
        const int g = inkOf(x);
        if (g == 0) {
            err[x + 1] = 0;
            carry = 0;
            continue;
        }
        int r = page->noise[pos];
        if (++pos == RJ_NOISE_COUNT)
            pos = 0;
        r *= g < 128 ? 2 : g < 256 ? 8 : 16;
        int v = err[x + 1] + g + carry;
        if (v > 2032 + r) {
            setDot(page->dots, x);
            v -= 4080;
        }
        int t, u;
        if (g < 128) {
            const int before = step > 0 ? inkOf(even ? x - 1 : x + 1) : 0;
            const int above = prevLine(x);
            if (x == 0 || x == n - 1 || before == 0 || before > 511 || above == 0 || above > 511) {
                err[x + 1] = static_cast<short>((x % 16) * 16 + 512);
                carry = 720;
                continue;
            }
            t = v / 16;
            u = 0;
        } else if (g < 256) {
            t = 2 * v / 16;
            u = 0;
        } else if (g < 512) {
            t = 2 * v / 16;
            u = v / 16;
        } else {
            t = 3 * v / 16;
            u = v / 16;
        }
        const int w = 5 * v / 16;
        if (even)
            err[x + 2] = static_cast<short>(err[x + 2] + u);
        else
            err[x] = static_cast<short>(err[x] + u);
        err[x + 1] = static_cast<short>(prevT + w);
        carry = v - u - w - t;
        prevT = t;
    }
    page->carry = carry;
    page->noisePos = pos;
}

// ---- Line writers -----------------------------------------------------------------------------

namespace {

int writeLine(MachineRecord* machine, int y, const ConvPixel* px, int n, bool screened)
{
    PrinterSettings* ps = machine ? machine->pPrivate : NULL;
    if (!ps)
        return 0;
    if (jSplGetStatus(ps->hSpool) != 1)
        ps->bJob = 0;
    if (ps->bJob != 1)
        return ps->bJob;
    if (!ps->bPage)
        return 0;
    if (y % 200 == 0)
        jSplSetAbortPoint(ps->hSpool);
    RjPage* page = &ps->page;
    if (n > page->width)
        n = page->width;
    if (n < 0)
        n = 0;
    const int bytes = (n + 7) / 8;
    memset(page->dots, 0, (page->width + 7) / 8);
    rjInkAmounts(page, y, px, n);
    if (screened)
        rjScreenLine(page, ps->angle, y, px, n);
    else
        rjDiffuseLine(page, y, px, n);
    const int packed = rjPackBits(page->dots, bytes, page->runs);
    void* job = ps->hSpool;
    jSplWrite_s(job, "\x1bTT");
    jSplWrite_c(job, (packed >> 8) & 0xFF);
    jSplWrite_c(job, packed & 0xFF);
    for (int i = 0; i < packed; ++i)
        jSplWrite_c(job, page->runs[i]);
    return ps->bJob;
}

}  // namespace

int rjWriteScreenLine(MachineRecord* machine, int y, const ConvPixel* px, int n)
{
    return writeLine(machine, y, px, n, true);
}

int rjWriteDiffuseLine(MachineRecord* machine, int y, const ConvPixel* px, int n)
{
    return writeLine(machine, y, px, n, false);
}
