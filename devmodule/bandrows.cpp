// The rows of a band made ready on the page's threads: each row's ink amounts from the job's ink
// memo, its screened dots and its packed raster line, kept for the line writer, which sends them
// in order. A row's bytes are those of the line writer for the converted row, so the stream is
// the same whether a band went this way or row by row.
#include <string.h>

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
        if (r == first || memcmp(row, row - job.width, rowBytes) != 0)
            rjInkRow(job.memo, row, job.width, inks + job.offset);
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

void rjBandRowsMake(RjBandRows* out, RjPage* page, RjInkMemo* memo, int angle, const GdcPixel* band, int width, int rows,
                    int offset, int y0)
{
    RjPool* pool = rjPageRowPool(page);
    int pieces = rjPoolThreads(pool);
    pieces = pieces < kMaxPieces ? pieces : kMaxPieces;
    pieces = pieces < rows ? pieces : rows;
    if (pieces < 1)
        return;
    BandJob job = {out, page, memo, band, angle, width, rows, offset, out->n, y0, (rows + pieces - 1) / pieces};
    rjPoolRun(pool, runPiece, &job, (rows + job.perPiece - 1) / job.perPiece);
}

int rjBandAllRgb(const GdcPixel* band, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (band[i].kind != GDC_RGB)
            return 0;
    return 1;
}
