// Screens: the threshold matrix of each of the eight shapes, and the dots of a screened line,
// by the formula and in exact fixed point, its ink amounts from the converted pixels (or given),
// a long line cut into stripes for the page's threads.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "jbase.h"
#include "rjcore.h"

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
            rjSetDot(page->dots, x);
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
            rjSetDot(dots, x);
    }
}

namespace {

// Dots whose ink amounts are asked of the colour engine in one call (a multiple of 8).
const int kInkChunk = 256;

// A screened line as its stripes see it: the walk's start worked out once. Its ink amounts come
// from the converted pixels (and go into the line's grey slot), or are given.
struct ScreenJob {
    RjPage* page;
    const ConvPixel* px;
    const short* inks;          // the line's ink amounts when given, else NULL
    unsigned char* dots;        // the dot line written
    int y, n, stripes;
    bool fixed;                 // the fixed-point walk (else the formula, dot by dot)
    int k;                      // fraction bits of the walk
    long long u0, v0, du, dv;   // u = u0 + x du, v = v0 + x dv, 2^k units to 1
    float s, co;                // the formula's sine and cosine
};

// The ink amount of converted pixels, asked again only when the pixel changes (runs of one
// colour are the common case of drawn pages).
struct InkCache {
    bool have = false;
    uint32_t a = 0, b = 0;
    int last = 0;
    int of(const ConvPixel& p)
    {
        if (p.flag != 1 || p.kind != 4)
            return 0;
        uint32_t pa, pb;
        memcpy(&pa, &p.c, 4);
        memcpy(&pb, &p.y, 4);
        if (!have || pa != a || pb != b) {
            a = pa;
            b = pb;
            have = true;
            last = g_rjCalls.cmykToGray(p.c / 16, p.m / 16, p.y / 16, p.k / 16) * 16;
        }
        return last;
    }
    // Ink amounts of dots [x, end) (at most kInkChunk) into g: the converted pixels' colours are
    // gathered (a run of one colour once) and asked of the colour engine in one call.
    void chunk(const ConvPixel* px, int x, int end, short* g)
    {
        const HwCmykToGrayLineFn line = g_rjCalls.cmykToGrayLine;
        if (!line) {
            for (int d = x; d < end; ++d)
                g[d - x] = static_cast<short>(of(px[d]));
            return;
        }
        unsigned char cmyk[4 * kInkChunk], level[kInkChunk];
        short slot[kInkChunk];  // the dot's colour in cmyk, -1 for no ink, -2 asked alone
        int count = 0;
        uint32_t pa = 0, pb = 0;
        for (int d = x; d < end; ++d) {
            const ConvPixel& p = px[d];
            short& to = slot[d - x];
            if (p.flag != 1 || p.kind != 4) {
                to = -1;
                continue;
            }
            uint32_t a, b;
            memcpy(&a, &p.c, 4);
            memcpy(&b, &p.y, 4);
            if (count > 0 && a == pa && b == pb) {
                to = static_cast<short>(count - 1);
                continue;
            }
            const int c = p.c / 16, m = p.m / 16, y = p.y / 16, k = p.k / 16;
            if ((c | m | y | k) & ~0xFF) {  // outside the bytes of the line call
                to = -2;
                g[d - x] = static_cast<short>(of(p));
                continue;
            }
            unsigned char* q = cmyk + 4 * count;
            q[0] = static_cast<unsigned char>(c);
            q[1] = static_cast<unsigned char>(m);
            q[2] = static_cast<unsigned char>(y);
            q[3] = static_cast<unsigned char>(k);
            pa = a;
            pb = b;
            to = static_cast<short>(count++);
        }
        if (count > 0)
            line(cmyk, count, level);
        for (int d = x; d < end; ++d) {
            const short to = slot[d - x];
            if (to >= 0)
                g[d - x] = static_cast<short>(level[to] * 16);
            else if (to == -1)
                g[d - x] = 0;
        }
    }
};

// A turned coordinate walked modulo the matrix in 32-bit fixed point, for a stretch where it
// stays at or above 0 (so truncating is flooring, and floor(c) mod m is the whole part of
// c mod m): at = c mod m, 2^k units to 1, below size = m x 2^k < 2^31.
struct ScreenRing {
    uint32_t at, step, size;
    int k;
    void start(long long v, long long dv, int bits, int m)
    {
        k = bits;
        size = static_cast<uint32_t>(m) << k;
        const long long s = static_cast<long long>(size);
        at = static_cast<uint32_t>(v % s);
        step = static_cast<uint32_t>(((dv % s) + s) % s);
    }
    int mod() const { return static_cast<int>(at >> k); }
    void next()
    {
        at += step;
        at -= at >= size ? size : 0;
    }
};

// The two fixed-point ways of walking a stripe: 64-bit, and the 32-bit ring where both
// coordinates stay non-negative.
enum { WALK_FIXED, WALK_RING };

// The casts of the formula's extended-precision coordinates to 64-bit integers, a batch at a
// time: the values are formed in the program's rounding (to nearest), and only the conversions
// run with the x87 unit set to chop, once for the batch instead of twice for every cast.
void truncateAll(const long double* in, long long* out, int n)
{
    unsigned short cw, chop;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    chop = static_cast<unsigned short>(cw | 0x0C00);
    __asm__ __volatile__("fldcw %0" : : "m"(chop));
    for (int i = 0; i < n; ++i)
        __asm__ __volatile__("fldt %1\n\tfistpll %0" : "=m"(out[i]) : "m"(in[i]));
    __asm__ __volatile__("fldcw %0" : : "m"(cw));
}

// A stripe where the fixed point is not exact: the formula for each dot with ink.
void screenStripeFormula(const ScreenJob& job, int first, int end)
{
    RjPage* page = job.page;
    const int m = page->matSize;
    const int* mat = page->matrix;
    short* grey = page->grey + (job.y & 1);
    unsigned char* dots = job.dots;
    InkCache ink;
    ScreenMod cu = {0, 0, false}, cv = {0, 0, false};
    const long double ys = static_cast<long double>(job.y) * job.s;
    const long double yc = static_cast<long double>(job.y) * job.co;
    const long double h = page->height;
    short amounts[kInkChunk];
    long double fu[kInkChunk], fv[kInkChunk];
    long long iu[kInkChunk], iv[kInkChunk];
    for (int x = first; x < end; x += kInkChunk) {
        const int stop = end - x < kInkChunk ? end : x + kInkChunk;
        if (job.inks)
            memcpy(amounts, job.inks + x, sizeof(short) * static_cast<size_t>(stop - x));
        else
            ink.chunk(job.px, x, stop, amounts);
        int inked = 0;
        for (int d = x; d < stop; ++d)
            if (amounts[d - x] != 0) {
                fu[inked] = static_cast<long double>(d) * job.co - ys + h;
                fv[inked++] = static_cast<long double>(d) * job.s + yc;
            }
        truncateAll(fu, iu, inked);
        truncateAll(fv, iv, inked);
        inked = 0;
        for (int b = x; b < stop; b += 8) {
            const int byteEnd = stop - b < 8 ? stop : b + 8;
            unsigned bits = 0;
            for (int d = b; d < byteEnd; ++d) {
                const short g = amounts[d - x];
                if (!job.inks)
                    grey[2 * d] = g;
                unsigned dot = 0;
                if (g != 0) {
                    const int col = cu.at(iu[inked], m);
                    dot = g > mat[cv.at(iv[inked++], m) * m + col];
                }
                bits = bits << 1 | dot;
            }
            dots[b >> 3] = static_cast<unsigned char>(bits << (8 - (byteEnd - b)));
        }
    }
}

// Dots [first, end) of the line (first a multiple of 8): ink amounts into the line's grey
// slot (kGiven: taken from the job, not stored) and the dots, each byte written whole. A pixel
// without ink has amount 0, which no threshold is below, so only the comparison decides.
template <int kWalk, bool kGiven> void screenStripe(const ScreenJob& job, int first, int end)
{
    RjPage* page = job.page;
    const int m = page->matSize;
    const int* mat = page->matrix;
    short* grey = page->grey + (job.y & 1);
    unsigned char* dots = job.dots;
    const ConvPixel* px = job.px;
    InkCache ink;
    ScreenAxis u, v;
    ScreenRing ru, rv;
    if (kWalk == WALK_FIXED) {
        u.start(job.u0 + first * job.du, job.du, job.k, m);
        v.start(job.v0 + first * job.dv, job.dv, job.k, m);
    } else if (kWalk == WALK_RING) {
        ru.start(job.u0 + first * job.du, job.du, job.k, m);
        rv.start(job.v0 + first * job.dv, job.dv, job.k, m);
    }
    short amounts[kInkChunk];
    for (int x = first; x < end; x += 8) {
        const int stop = end - x < 8 ? end : x + 8;
        if (!kGiven && (x - first) % kInkChunk == 0)
            ink.chunk(px, x, end - x < kInkChunk ? end : x + kInkChunk, amounts);
        const short* chunk = kGiven ? job.inks : amounts + (x - first) % kInkChunk - x;
        unsigned bits = 0;
        for (int d = x; d < stop; ++d) {
            const short g = chunk[d];
            if (!kGiven)
                grey[2 * d] = g;
            unsigned dot;
            if (kWalk == WALK_RING) {
                dot = g > mat[rv.mod() * m + ru.mod()];
                ru.next();
                rv.next();
            } else {
                dot = g > mat[v.mod * m + u.mod];
                u.next();
                v.next();
            }
            bits = bits << 1 | dot;
        }
        dots[x >> 3] = static_cast<unsigned char>(bits << (8 - (stop - x)));
    }
}

void runStripe(const void* arg, int index)
{
    const ScreenJob* job = static_cast<const ScreenJob*>(arg);
    const long long bytes = (job->n + 7) / 8;
    const int first = static_cast<int>(bytes * index / job->stripes) * 8;
    int end = static_cast<int>(bytes * (index + 1) / job->stripes) * 8;
    if (end > job->n)
        end = job->n;
    if (first >= end)
        return;
    if (!job->fixed) {
        screenStripeFormula(*job, first, end);
        return;
    }
    // The ring holds m x 2^k below 2^31; the coordinates are straight lines in x, so they stay
    // non-negative over the stripe when they are at both of its ends.
    const long long last = end - 1;
    const bool ring = (static_cast<long long>(job->page->matSize) << job->k) < (1LL << 31) &&
        job->u0 + first * job->du >= 0 && job->u0 + last * job->du >= 0 && job->v0 + first * job->dv >= 0 &&
        job->v0 + last * job->dv >= 0;
    if (ring)
        job->inks ? screenStripe<WALK_RING, true>(*job, first, end) : screenStripe<WALK_RING, false>(*job, first, end);
    else
        job->inks ? screenStripe<WALK_FIXED, true>(*job, first, end) : screenStripe<WALK_FIXED, false>(*job, first, end);
}

// The walk of line y of the page: the screen's angle as the formula has it, and the fixed point
// where that is exact.
void screenJobStart(ScreenJob& job, RjPage* page, int angle, int y, int n)
{
    job.page = page;
    job.y = y;
    job.n = n;
    const double rad = angle * 0.017453292519444445;
    job.s = static_cast<float>(sin(rad));
    job.co = static_cast<float>(cos(rad));
    const int ks = fractionBits(job.s), kc = fractionBits(job.co);
    job.k = ks > kc ? ks : kc;
    const long long limit = 1LL << 23;
    job.fixed = !(job.k > 38 || n >= limit || y <= -limit || y >= limit || page->height <= -limit ||
                  page->height >= limit || page->matSize < 1);
    if (job.fixed) {
        job.dv = static_cast<long long>(ldexp(static_cast<double>(job.s), job.k));
        job.du = static_cast<long long>(ldexp(static_cast<double>(job.co), job.k));
        job.u0 = -static_cast<long long>(y) * job.dv + (static_cast<long long>(page->height) << job.k);
        job.v0 = static_cast<long long>(y) * job.du;
    }
}

}  // namespace

void rjScreenInkLine(RjPage* page, int angle, int y, const ConvPixel* px, int n)
{
    if (n <= 0)
        return;
    ScreenJob job = {};
    screenJobStart(job, page, angle, y, n);
    job.px = px;
    job.dots = page->dots;
    job.stripes = page->stripes > 1 && page->pool ? page->stripes : 1;
    rjPoolRun(page->pool, runStripe, &job, job.stripes);
}

void rjScreenGivenLine(RjPage* page, int angle, int y, const short* inks, int n, unsigned char* dots)
{
    if (n <= 0)
        return;
    ScreenJob job = {};
    screenJobStart(job, page, angle, y, n);
    job.inks = inks;
    job.dots = dots;
    job.stripes = 1;
    runStripe(&job, 0);
}
