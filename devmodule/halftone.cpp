// Pixel conversion, ink amounts, screens, error diffusion and PackBits: once per pixel of a print.
#include <windows.h>

#include <math.h>
#include <stdint.h>
#include <x86intrin.h>
#include <xmmintrin.h>
#include <string.h>
#include <time.h>

#include "jbase.h"
#include "jspool.h"
#include "rjcore.h"

namespace {

unsigned g_seedOverride = 0;
int g_stripesOverride = 0;
int g_threadsOverride = 0;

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

int rjRasterLine(const unsigned char* dots, int bytes, unsigned char* line)
{
    const int packed = rjPackBits(dots, bytes, line + 5);
    line[0] = 0x1B;
    line[1] = 'T';
    line[2] = 'T';
    line[3] = static_cast<unsigned char>((packed >> 8) & 0xFF);
    line[4] = static_cast<unsigned char>(packed & 0xFF);
    return packed + 5;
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

// ---- Workers of long screened lines ---------------------------------------------------------

namespace {

// Stripes narrower than this are not worth a core's wake-up.
const int kStripeDots = 2048;
// At most this many stripes a line.
const int kMaxStripes = 4;
// A page of fewer dots keeps to the caller's thread.
const long long kPoolDots = 1 << 18;
// How long a thread looks for the next line (or the last stripe) before it sleeps: about
// 50 microseconds, some lines' worth; a sleeping thread's wake-up costs more than that.
const unsigned long long kSpinCycles = 150000;

}  // namespace

// The helper threads of a page, made with the page and ended with it. Work is handed over as
// one job of numbered pieces (the stripes of a line, the rows of a band): the helpers and the
// caller take its pieces one at a time until none is left, and the caller returns once every
// piece is done and every helper is out of the job.
struct RjPool {
    int helpers;
    HANDLE thread[RJ_MAX_WORKERS];
    CRITICAL_SECTION lock;
    CONDITION_VARIABLE wake;  // a new line (or the end)
    CONDITION_VARIABLE done;  // the last helper left the line
    unsigned generation;      // lines handed over so far (under lock)
    bool quit;
    RjWorkFn fn;              // this generation's job while it runs, else NULL (under lock)
    const void* job;
    LONG stripes;             // its pieces
    volatile LONG next;       // next stripe to take
    volatile LONG remaining;  // stripes not finished yet
    volatile LONG active;     // helpers inside the line (under lock)
    unsigned short fpuControl;  // the x87 and SSE modes of the thread that made the pool
    unsigned mxcsr;
};

namespace {

void takeStripes(RjPool* pool, RjWorkFn fn, const void* job, LONG stripes)
{
    for (;;) {
        const LONG i = InterlockedIncrement(&pool->next) - 1;
        if (i >= stripes)
            return;
        fn(job, static_cast<int>(i));
        InterlockedDecrement(&pool->remaining);
    }
}

DWORD WINAPI poolThread(void* arg)
{
    RjPool* pool = static_cast<RjPool*>(arg);
    // A new thread starts with the system's x87 precision (53 bits), not the program's 64:
    // the screens' and the colour engine's extended-precision steps must round alike here.
    __asm__ __volatile__("fldcw %0" : : "m"(pool->fpuControl));
    _mm_setcsr(pool->mxcsr);
    unsigned seen = 0;
    for (;;) {
        // Lines follow each other closely: look a moment before sleeping.
        for (const unsigned long long until = __rdtsc() + kSpinCycles;
             *static_cast<volatile unsigned*>(&pool->generation) == seen && !*static_cast<volatile bool*>(&pool->quit) &&
             __rdtsc() < until;)
            YieldProcessor();
        EnterCriticalSection(&pool->lock);
        while (pool->generation == seen && !pool->quit)
            SleepConditionVariableCS(&pool->wake, &pool->lock, INFINITE);
        if (pool->quit) {
            LeaveCriticalSection(&pool->lock);
            return 0;
        }
        seen = pool->generation;
        const RjWorkFn fn = pool->fn;
        const void* job = pool->job;
        const LONG stripes = pool->stripes;
        if (!fn) {
            // Woken after the line was over: its caller may already be setting up the next.
            LeaveCriticalSection(&pool->lock);
            continue;
        }
        ++pool->active;
        LeaveCriticalSection(&pool->lock);
        takeStripes(pool, fn, job, stripes);
        EnterCriticalSection(&pool->lock);
        if (--pool->active == 0 && pool->remaining == 0)
            WakeConditionVariable(&pool->done);
        LeaveCriticalSection(&pool->lock);
    }
}

void poolEnd(RjPool* pool)
{
    if (!pool)
        return;
    EnterCriticalSection(&pool->lock);
    pool->quit = true;
    LeaveCriticalSection(&pool->lock);
    WakeAllConditionVariable(&pool->wake);
    WaitForMultipleObjects(static_cast<DWORD>(pool->helpers), pool->thread, TRUE, INFINITE);
    for (int i = 0; i < pool->helpers; ++i)
        CloseHandle(pool->thread[i]);
    DeleteCriticalSection(&pool->lock);
    jMemFree(pool);
}

// A pool of up to `helpers` threads; NULL when not even one could be made.
RjPool* poolStart(int helpers)
{
    RjPool* pool = static_cast<RjPool*>(jMemAlloc(sizeof(RjPool)));
    if (!pool)
        return NULL;
    memset(pool, 0, sizeof *pool);
    InitializeCriticalSection(&pool->lock);
    InitializeConditionVariable(&pool->wake);
    InitializeConditionVariable(&pool->done);
    __asm__ __volatile__("fnstcw %0" : "=m"(pool->fpuControl));
    pool->mxcsr = _mm_getcsr();
    for (int i = 0; i < helpers && i < RJ_MAX_WORKERS; ++i) {
        HANDLE t = CreateThread(NULL, 0, poolThread, pool, 0, NULL);
        if (!t)
            break;
        pool->thread[pool->helpers++] = t;
    }
    if (pool->helpers == 0) {
        DeleteCriticalSection(&pool->lock);
        jMemFree(pool);
        return NULL;
    }
    return pool;
}

}  // namespace

int rjPoolThreads(const RjPool* pool)
{
    return pool ? pool->helpers + 1 : 1;
}

// Every piece of the job done, on the caller's thread alone or with the page's helpers.
void rjPoolRun(RjPool* pool, RjWorkFn fn, const void* job, int stripes)
{
    if (!pool || stripes <= 1) {
        for (int i = 0; i < stripes; ++i)
            fn(job, i);
        return;
    }
    EnterCriticalSection(&pool->lock);
    pool->fn = fn;
    pool->job = job;
    pool->stripes = stripes;
    pool->next = 0;
    pool->remaining = stripes;
    ++pool->generation;
    LeaveCriticalSection(&pool->lock);
    WakeAllConditionVariable(&pool->wake);
    takeStripes(pool, fn, job, stripes);
    for (const unsigned long long until = __rdtsc() + kSpinCycles;
         (pool->remaining != 0 || pool->active != 0) && __rdtsc() < until;)
        YieldProcessor();
    EnterCriticalSection(&pool->lock);
    while (pool->remaining != 0 || pool->active != 0)
        SleepConditionVariableCS(&pool->done, &pool->lock, INFINITE);
    pool->fn = NULL;
    pool->job = NULL;
    LeaveCriticalSection(&pool->lock);
}

// ---- Page buffers ---------------------------------------------------------------------------

void rjSetNoiseSeed(unsigned seed)
{
    g_seedOverride = seed;
}

void rjSetPageStripes(int stripes)
{
    g_stripesOverride = stripes > 0 ? stripes : 0;
}

void rjPageFree(RjPage* page)
{
    if (!page)
        return;
    poolEnd(page->pool);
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
    page->runs = static_cast<unsigned char*>(jMemAlloc(2 * bytes + 8));  // a raster line: 5 bytes, then the packed dots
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
    page->stripes = 1;
    if (dither > 0) {
        // Long screened lines are shared among a few cores, a stripe each; the rows of a band
        // among the page's threads.
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const int cores = static_cast<int>(info.dwNumberOfProcessors);
        int stripes = cores < kMaxStripes ? cores : kMaxStripes;
        if (stripes > width / kStripeDots)
            stripes = width / kStripeDots;
        if (g_stripesOverride)
            stripes = g_stripesOverride;
        if (stripes > 1)
            rjPageStripes(page, stripes);
        // The rows' threads are made when a band first needs them.
        const int threads = g_threadsOverride ? g_threadsOverride : cores < RJ_MAX_WORKERS ? cores : RJ_MAX_WORKERS;
        if (threads > 1 && (g_threadsOverride || static_cast<long long>(width) * (height < 0 ? -height : height) >= kPoolDots))
            page->rowThreads = threads;
    }
    return 1;
}

RjPool* rjPageRowPool(RjPage* page)
{
    if (page->rowThreads > 1 && (!page->pool || page->pool->helpers < page->rowThreads - 1)) {
        poolEnd(page->pool);
        page->pool = poolStart(page->rowThreads - 1);
        page->rowThreads = 0;  // asked once: a pool that could not be made is not asked for again
    }
    return page->pool;
}

void rjSetPageThreads(int threads)
{
    g_threadsOverride = threads > 0 ? threads : 0;
}

int rjPageStripes(RjPage* page, int stripes)
{
    if (!page || stripes < 1)
        return 0;
    const int helpers = (stripes < RJ_MAX_WORKERS ? stripes : RJ_MAX_WORKERS) - 1;
    if (helpers > 0 && (!page->pool || page->pool->helpers < helpers)) {
        // A pool too small for the request is replaced by one of the size asked.
        poolEnd(page->pool);
        page->pool = poolStart(helpers);
    }
    page->stripes = page->pool || stripes == 1 ? stripes : 1;
    return page->stripes == stripes ? 1 : 0;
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

// ---- Screened lines on the fast road ----------------------------------------------------------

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

// The start every line writer shares: the spooler's status, the abort point every 200 lines. The
// job's settings when the line may go out, else NULL (the line writer then answers 0).
PrinterSettings* lineBegins(MachineRecord* machine, int y)
{
    PrinterSettings* ps = machine ? machine->pPrivate : NULL;
    if (!ps)
        return NULL;
    if (ps->bJob == 1 && jSplGetStatus(ps->hSpool) != 1) {
        ps->bJob = 0;
        ps->bFailed = 1;  // the spooler gave up on the job: its stream is not whole
    }
    if (ps->bJob != 1 || !ps->bPage)
        return NULL;
    if (y % 200 == 0)
        jSplSetAbortPoint(ps->hSpool);
    return ps;
}

// The raster line whole in one write; a refused write ends the job.
int lineSend(PrinterSettings* ps, const unsigned char* line, int length)
{
    if (jSplWrite_b(ps->hSpool, line, length) != 1) {
        ps->bJob = 0;
        ps->bFailed = 1;
    }
    return ps->bJob;
}

int writeLine(MachineRecord* machine, int y, const ConvPixel* px, int n, bool screened)
{
    PrinterSettings* ps = lineBegins(machine, y);
    if (!ps)
        return 0;
    RjPage* page = &ps->page;
    if (n > page->width)
        n = page->width;
    if (n < 0)
        n = 0;
    const int bytes = (n + 7) / 8;
    memset(page->dots, 0, (page->width + 7) / 8);
    if (screened) {
        rjScreenInkLine(page, ps->angle, y, px, n);
    } else {
        rjInkAmounts(page, y, px, n);
        rjDiffuseLine(page, y, px, n);
    }
    return lineSend(ps, page->runs, rjRasterLine(page->dots, bytes, page->runs));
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

int rjWriteReadyLine(MachineRecord* machine, int y, const unsigned char* line, int length)
{
    PrinterSettings* ps = lineBegins(machine, y);
    if (!ps)
        return 0;
    return lineSend(ps, line, length);
}
