// The line writers of a job: the spooler's status, abort points, the dots of a line (screened
// or diffused) and its raster line written whole; a refused write ends the job.
#include <string.h>

#include "jspool.h"
#include "rjcore.h"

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
