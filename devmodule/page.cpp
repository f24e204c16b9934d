// The page buffers of a job (grey line, dot line, packed line, screen matrix, error row, noise)
// and the page's threads, with the test hooks that make them exact.
#include <windows.h>

#include <string.h>
#include <time.h>

#include "jbase.h"
#include "rjcore.h"

namespace {

unsigned g_seedOverride = 0;
int g_stripesOverride = 0;
int g_threadsOverride = 0;

// Stripes narrower than this are not worth a core's wake-up.
const int kStripeDots = 2048;
// At most this many stripes a line.
const int kMaxStripes = 4;
// A page of fewer dots keeps to the caller's thread.
const long long kPoolDots = 1 << 18;

}  // namespace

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
    rjPoolEnd(page->pool);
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
    if (page->rowThreads > 1 && (!page->pool || rjPoolThreads(page->pool) < page->rowThreads)) {
        rjPoolEnd(page->pool);
        page->pool = rjPoolStart(page->rowThreads - 1);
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
    if (helpers > 0 && (!page->pool || rjPoolThreads(page->pool) - 1 < helpers)) {
        // A pool too small for the request is replaced by one of the size asked.
        rjPoolEnd(page->pool);
        page->pool = rjPoolStart(helpers);
    }
    page->stripes = page->pool || stripes == 1 ? stripes : 1;
    return page->stripes == stripes ? 1 : 0;
}
