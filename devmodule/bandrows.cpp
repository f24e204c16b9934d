// The rows of a band made ready on the page's threads: each row's ink amounts from the job's ink
// memo, its screened dots and its packed raster line, kept for the line writer, which sends them
// in order. A row's bytes are those of the line writer for the converted row, so the stream is
// the same whether a band went this way or row by row.
#include <windows.h>

#include <string.h>
#include <xmmintrin.h>

#include "jbase.h"
#include "rjcore.h"

namespace {

// The band's rows go to the page's threads in one piece each: a piece's first row has no row
// above it whose ink amounts it could keep.
const int kMaxPieces = RJ_MAX_WORKERS;

struct BandJob {
    RjBandRows* out;
    RjPage* page;
    RjInkMemo* memo;
    const GdcPixel* band;
    int angle, width, rows, offset, n, y0, perPiece;
    volatile LONG* other;  // set when a pixel of another kind was met
};

void runPiece(const void* arg, int piece)
{
    const BandJob& job = *static_cast<const BandJob*>(arg);
    RjBandRows& out = *job.out;
    const int first = piece * job.perPiece;
    const int end = first + job.perPiece < job.rows ? first + job.perPiece : job.rows;
    short* inks = out.inks + static_cast<size_t>(piece) * out.n;
    unsigned char* dots = out.dots + static_cast<size_t>(piece) * out.bytes;
    // The pixels left of the area are empty: no ink.
    memset(inks, 0, sizeof(short) * static_cast<size_t>(job.offset));
    const size_t rowBytes = sizeof(GdcPixel) * static_cast<size_t>(job.width);
    for (int r = first; r < end; ++r) {
        const int y = job.y0 + r;
        // A row of the same pixels as the one before it (a picture stretched along the roll) has
        // its ink amounts already.
        const GdcPixel* row = job.band + static_cast<size_t>(r) * job.width;
        if ((r == first || memcmp(row, row - job.width, rowBytes) != 0) && !rjInkRow(job.memo, row, job.width, inks + job.offset)) {
            InterlockedExchange(job.other, 1);
            return;
        }
        rjScreenGivenLine(job.page, job.angle, y, inks, job.n, dots);
        out.length[r] = rjRasterLine(dots, (job.n + 7) / 8, out.lines + static_cast<size_t>(r) * out.stride);
    }
}

}  // namespace

int rjBandRowsAlloc(RjBandRows* out, int n, int rows)
{
    memset(out, 0, sizeof *out);
    const int bytes = (n + 7) / 8;
    const int pieces = kMaxPieces;
    out->n = n;
    out->bytes = bytes;
    out->stride = 2 * bytes + 8;
    out->rows = rows;
    out->lines = static_cast<unsigned char*>(jMemAlloc(static_cast<size_t>(out->stride) * rows));
    out->length = static_cast<int*>(jMemAlloc(sizeof(int) * rows));
    out->inks = static_cast<short*>(jMemAlloc(sizeof(short) * static_cast<size_t>(n) * pieces + sizeof(short)));
    out->dots = static_cast<unsigned char*>(jMemAlloc(static_cast<size_t>(bytes) * pieces + 1));
    if (!out->lines || !out->length || !out->inks || !out->dots) {
        rjBandRowsFree(out);
        return 0;
    }
    return 1;
}

void rjBandRowsFree(RjBandRows* out)
{
    jMemFree(out->lines);
    jMemFree(out->length);
    jMemFree(out->inks);
    jMemFree(out->dots);
    memset(out, 0, sizeof *out);
}

int rjBandRowsMake(RjBandRows* out, RjPage* page, RjInkMemo* memo, int angle, const GdcPixel* band, int width, int rows,
                   int offset, int y0)
{
    RjPool* pool = rjPageRowPool(page);
    int pieces = rjPoolThreads(pool);
    pieces = pieces < kMaxPieces ? pieces : kMaxPieces;
    pieces = pieces < rows ? pieces : rows;
    if (pieces < 1)
        return 1;
    volatile LONG other = 0;
    BandJob job = {out, page, memo, band, angle, width, rows, offset, out->n, y0, (rows + pieces - 1) / pieces, &other};
    rjPoolRun(pool, runPiece, &job, (rows + job.perPiece - 1) / job.perPiece);
    return other ? 0 : 1;
}

struct RjBandMaker {
    HANDLE thread;
    HANDLE go, done;  // a band handed over; its rows made
    volatile bool quit;
    unsigned short fpuControl;  // the modes of the thread that started it
    unsigned mxcsr;
    RjBandRows* out;
    RjPage* page;
    RjInkMemo* memo;
    const GdcPixel* band;
    int angle, width, rows, offset, y0;
    int result;
};

namespace {

DWORD WINAPI makerThread(void* arg)
{
    auto* mk = static_cast<RjBandMaker*>(arg);
    // The screens' extended-precision steps round here as on the caller's thread.
    __asm__ __volatile__("fldcw %0" : : "m"(mk->fpuControl));
    _mm_setcsr(mk->mxcsr);
    for (;;) {
        WaitForSingleObject(mk->go, INFINITE);
        if (mk->quit)
            return 0;
        mk->result = rjBandRowsMake(mk->out, mk->page, mk->memo, mk->angle, mk->band, mk->width, mk->rows, mk->offset, mk->y0);
        SetEvent(mk->done);
    }
}

}  // namespace

RjBandMaker* rjBandMakerStart()
{
    auto* mk = static_cast<RjBandMaker*>(jMemAlloc(sizeof(RjBandMaker)));
    if (!mk)
        return NULL;
    memset(mk, 0, sizeof *mk);
    __asm__ __volatile__("fnstcw %0" : "=m"(mk->fpuControl));
    mk->mxcsr = _mm_getcsr();
    mk->go = CreateEventW(NULL, FALSE, FALSE, NULL);
    mk->done = CreateEventW(NULL, FALSE, FALSE, NULL);
    mk->thread = mk->go && mk->done ? CreateThread(NULL, 0, makerThread, mk, 0, NULL) : NULL;
    if (!mk->thread) {
        if (mk->go)
            CloseHandle(mk->go);
        if (mk->done)
            CloseHandle(mk->done);
        jMemFree(mk);
        return NULL;
    }
    return mk;
}

void rjBandMakerEnd(RjBandMaker* mk)
{
    if (!mk)
        return;
    mk->quit = true;
    SetEvent(mk->go);
    WaitForSingleObject(mk->thread, INFINITE);
    CloseHandle(mk->thread);
    CloseHandle(mk->go);
    CloseHandle(mk->done);
    jMemFree(mk);
}

void rjBandMakerMake(RjBandMaker* mk, RjBandRows* out, RjPage* page, RjInkMemo* memo, int angle, const GdcPixel* band,
                     int width, int rows, int offset, int y0)
{
    mk->out = out;
    mk->page = page;
    mk->memo = memo;
    mk->angle = angle;
    mk->band = band;
    mk->width = width;
    mk->rows = rows;
    mk->offset = offset;
    mk->y0 = y0;
    SetEvent(mk->go);
}

int rjBandMakerWait(RjBandMaker* mk)
{
    WaitForSingleObject(mk->done, INFINITE);
    return mk->result;
}
