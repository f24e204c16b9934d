// Print jobs: the band loop, progress, and the printer's command stream.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "jspool.h"
#include "rjcore.h"

namespace {

bool g_readyRows = true;

PrinterSettings* settingsOf(const PrintJob* job)
{
    return job && job->pMachine ? job->pMachine->pPrivate : NULL;
}

double scaleX(const MachineRecord* m)
{
    return m->bDirectUnit ? m->nDpiX : m->nDpiX * 0.03937007874015748;
}

float scaleY(const MachineRecord* m)
{
    return static_cast<float>(m->bDirectUnit ? m->nDpiY : m->nDpiY * 0.03937007874015748);
}

int dotsX(const MachineRecord* m, float v)
{
    return static_cast<int>(scaleX(m) * static_cast<double>(v));
}

int dotsY(const MachineRecord* m, float v)
{
    // Both factors are single precision; their product is exact in double.
    return static_cast<int>(static_cast<double>(v) * static_cast<double>(scaleY(m)));
}

// A command of the stream gathered whole, then handed to the spool job in one write.
struct Command {
    unsigned char bytes[512];
    int n = 0;
    void text(const char* t)
    {
        while (*t && n < static_cast<int>(sizeof bytes))
            bytes[n++] = static_cast<unsigned char>(*t++);
    }
    void byte(int v)
    {
        if (n < static_cast<int>(sizeof bytes))
            bytes[n++] = static_cast<unsigned char>(v);
    }
    void two(int v)
    {
        byte((v >> 8) & 0xFF);
        byte(v & 0xFF);
    }
    void feed(int length)
    {
        text("\x1b" "F0");
        two(length);
    }
};

// The command out through the spool job, and on to the printer when flush is set; a write that
// fails ends the job (flag 0), so nothing more is written and the caller stops.
bool send(PrinterSettings* ps, const Command& cmd, bool flush)
{
    if (ps->bJob != 1)
        return false;
    if (jSplWrite_b(ps->hSpool, cmd.bytes, cmd.n) != 1 || (flush && jSplWritePrinter(ps->hSpool) != 1)) {
        ps->bJob = 0;
        ps->bFailed = 1;
    }
    return ps->bJob == 1;
}

int leadLines(const PrinterSettings* ps)
{
    if (ps->style != 1 || (ps->edge == 2 && ps->nPage != 0))
        return 0;
    return ps->edge != 0 ? 30 : 70;
}

void writeHeader(PrinterSettings* ps)
{
    if (ps->bJob != 1)
        return;
    Command cmd;
    cmd.text("\x1bR");
    cmd.text("\x1bP010");
    cmd.text("\x1bM0");
    int width = ps->rect[2] - ps->rect[0];
    cmd.two(width < 0 ? 0 : width > 0xFFFF ? 0xFFFF : width);
    cmd.text("\x1bG");
    cmd.byte(ps->ovAdjY);
    cmd.byte(ps->ovAdjX);
    const int lead = leadLines(ps);
    for (int i = 0; i < lead; ++i) {
        cmd.text("\x1bTT");
        cmd.two(0);
    }
    if (send(ps, cmd, true))
        ps->nLine += lead;
}

// False when the trailer did not go out whole.
bool writeTrailer(PrinterSettings* ps, bool last)
{
    if (ps->bJob != 1)
        return false;
    Command cmd;
    cmd.text("\x1bW");
    bool cutNow;
    if (ps->style != 0) {
        cutNow = last || ps->edge == 1;
        if (cutNow)
            cmd.feed(ps->edge != 0 ? 680 : 720);
    } else {
        bool feedNow = last || ps->noGap == 0;
        if (feedNow)
            cmd.feed(956);
        cutNow = ps->cut == 1 && feedNow;
    }
    if (cutNow)
        cmd.text("\x1b" "C");
    cmd.text("\x1bR");
    return send(ps, cmd, true);
}

// A cancelled job ends with exactly this one feed and cut: the job flag falls to 0 so that no
// page trailer follows it.
void writeAbortTrailer(PrinterSettings* ps)
{
    if (ps->bJob != 1)
        return;
    jSplSetAbortPoint(ps->hSpool);
    jSplAbort(ps->hSpool);
    Command cmd;
    cmd.text("\x1bW");
    cmd.feed(ps->style != 0 ? (ps->edge != 0 ? 680 : 720) : 956);
    if (ps->style != 0 || ps->cut == 1)
        cmd.text("\x1b" "C");
    cmd.text("\x1bR");
    send(ps, cmd, true);
    ps->bJob = 0;
}

bool writeMarginCut(PrinterSettings* ps)
{
    Command cmd;
    cmd.feed(0);
    cmd.text("\x1b" "C");
    return send(ps, cmd, false);
}

void progress(const PrintJob* job, int handle, int position, const char* text)
{
    if (job->pfnProgress)
        job->pfnProgress(handle, position, text);
}

}  // namespace

void rjSetReadyRows(int on)
{
    g_readyRows = on != 0;
}

KVAPI int jPrintSetup(PrintJob* job)
{
    if (!job || !job->pMachine)
        return 0;
    jGdcSetup(job->pContext, static_cast<float>(scaleX(job->pMachine)), scaleY(job->pMachine));
    return 1;
}

KVAPI int jPrintStartDoc(PrintJob* job)
{
    PrinterSettings* ps = settingsOf(job);
    if (!ps)
        return 0;
    MachineRecord* m = job->pMachine;
    ps->nPage = 0;
    ps->bFailed = 0;
    if (m->nModel != 0) {
        // Only the R50WIDE has margin-cut printing and a cutter.
        ps->style = 0;
        ps->cut = 0;
        ps->edge = 0;
    }
    ps->transform = rjCallsReady() ? jPrintCmsSetup(&ps->cpf) : NULL;
    if (ps->transform) {
        ps->bJob = 1;
        SpoolOpenInfo info;
        memset(&info, 0, sizeof info);
        jStrCopyBounded(info.szDocName, sizeof info.szDocName, job->szDocName);
        jStrCopyBounded(info.szDevice, sizeof info.szDevice, ps->szVrDev);
        jStrCopyBounded(info.szPort, sizeof info.szPort, ps->szPort);
        if (ps->nMode == 1 || ps->nMode == 2) {
            if (m->szOutFile[0])
                jStrCopyBounded(info.szSpoolFile, sizeof info.szSpoolFile, m->szOutFile);
            else if (ps->szTemp[0] && !GetTempFileNameA(ps->szTemp, "SPL", 0, info.szSpoolFile))
                info.szSpoolFile[0] = 0;
        }
        info.nMode = ps->nMode;
        info.nOne = 1;
        info.nBufMB = ps->nBSize;
        ps->hSpool = jSplOpen(&info);
        if (!ps->hSpool) {
            ps->bJob = 0;
            if (info.szSpoolFile[0] && !m->szOutFile[0])
                DeleteFileA(info.szSpoolFile);  // the unique name made above
        }
        if (ps->bJob == 1)
            return 1;
    }
    jPrintEndDoc(job);
    return 0;
}

KVAPI int jPrintStartPage(PrintJob* job, float x0, float y0, float x1, float y1)
{
    PrinterSettings* ps = settingsOf(job);
    if (!ps)
        return 0;
    MachineRecord* m = job->pMachine;
    ps->rect[0] = dotsX(m, x0);
    ps->rect[1] = dotsY(m, y0);
    ps->rect[2] = dotsX(m, x1);
    ps->rect[3] = dotsY(m, y1);
    ps->nLine = 0;
    if (ps->bPage) {
        rjPageFree(&ps->page);
        ps->bPage = 0;
    }
    if (!rjPageAlloc(&ps->page, ps->dither, ps->matSize, ps->rect[2] - ps->rect[0], ps->rect[3] - ps->rect[1], 0))
        return 0;
    ps->bPage = 1;
    ps->hProgress = job->pfnOpenProgress ? job->pfnOpenProgress(job->lUser) : 0;
    progress(job, ps->hProgress, 0, rjText(RJT_OUTPUT));
    if (ps->nPage != 0)
        writeTrailer(ps, false);
    writeHeader(ps);
    if (ps->bJob == 1)
        return 1;
    jPrintEndPage(job, 1);
    return 0;
}

KVAPI int jPrintDrawPage(PrintJob* job, float x0, float y0, float x1, float y1)
{
    PrinterSettings* ps = settingsOf(job);
    if (!ps || !job->pContext || !ps->bPage)
        return 0;
    MachineRecord* m = job->pMachine;
    const int* ext = job->pContext->extent;
    const int pageX0 = ps->rect[0];
    int left = ext[0];
    if (dotsX(m, x0) > left)
        left = dotsX(m, x0);
    if (pageX0 > left)
        left = pageX0;
    int right = ext[2] + 1;
    if (dotsX(m, x1) < right)
        right = dotsX(m, x1);
    if (ps->rect[2] < right)
        right = ps->rect[2];
    const int width = right - left;
    const int top = dotsY(m, y0);
    const int bottom = dotsY(m, y1);
    const int height = bottom - top;
    if ((ext[0] | ext[1] | ext[2] | ext[3]) == 0 || width < 1 || height < 1)
        return 1;
    unsigned band = 10000000u / (4u * static_cast<unsigned>(width));
    if (band > static_cast<unsigned>(height))
        band = height;
    if (band < 1)
        band = 1;
    const int bandH = static_cast<int>(band);
    const int lineN = right - pageX0;
    const size_t bandPixels = static_cast<size_t>(width) * bandH;
    GdcPixel* buffers[2] = {static_cast<GdcPixel*>(jMemAlloc(sizeof(GdcPixel) * bandPixels)), NULL};
    auto* line = static_cast<ConvPixel*>(jMemAlloc(sizeof(ConvPixel) * lineN));
    if (!buffers[0] || !line) {
        jMemFree(buffers[0]);
        jMemFree(line);
        return 0;
    }
    const int pageH = ps->rect[3] - ps->rect[1];
    // The page's own screen: a set-up handed in after the page started may have changed dither.
    const bool screened = ps->page.dither != 0;
    // Screened bands of RGB pixels are made ready on the page's threads, a colour's ink amount
    // worked out once for the job; the lines they give are the row-by-row road's.
    RjBandRows ready[2] = {};
    if (screened && g_readyRows && !ps->memo)
        ps->memo = rjInkMemoCreate(ps->transform, ps->cpf.nColorMode);
    const bool fastRoad = screened && g_readyRows && ps->memo && rjBandRowsAlloc(&ready[0], lineN, bandH);
    // With a second band and a thread to make bands ready, the next band is drawn while one is
    // made ready, and made ready while one is written; without them, one after the other.
    RjBandMaker* maker = NULL;
    if (fastRoad && height > bandH) {
        buffers[1] = static_cast<GdcPixel*>(jMemAlloc(sizeof(GdcPixel) * bandPixels));
        if (buffers[1] && rjBandRowsAlloc(&ready[1], lineN, bandH))
            maker = rjBandMakerStart();
        if (!maker) {
            jMemFree(buffers[1]);
            buffers[1] = NULL;
            rjBandRowsFree(&ready[1]);
        }
    }
    const bool cutsThisPage = ps->style == 1 && (ps->edge != 2 || ps->nPage == 0);
    int handled = 0;
    bool stop = false;
    char text[128];
    auto draw = [&](GdcPixel* into, int bandBottom) {
        jGdcDraw(job->pContext, into, GdcRect{left, bandBottom - bandH, right, bandBottom}, ps->cpf.nDrawValue);
    };
    auto rowsOf = [&](int bandBottom) { return bandBottom - top < bandH ? bandBottom - top : bandH; };
    // A band's rows out in order: the made-ready lines, or (rows == NULL) each row converted,
    // screened or diffused and written here.
    auto writeBand = [&](const RjBandRows* rowsReady, GdcPixel* pixels, int rows) {
        for (int r = 0; r < rows && !stop; ++r, ++handled) {
            if (ps->nLine % 50 == 0) {
                if (job->pfnContinue && job->pfnContinue(ps->hProgress) != 1) {
                    stop = true;
                    break;
                }
                int percent = pageH > 0 ? ps->nLine * 100 / pageH : 0;
                snprintf(text, sizeof text, rjText(RJT_PROGRESS_FMT), percent, ps->nLine, pageH);
                progress(job, ps->hProgress, percent, text);
            }
            int flag;
            if (rowsReady) {
                flag = rjWriteReadyLine(m, ps->nLine, rowsReady->lines + static_cast<size_t>(r) * rowsReady->stride,
                                        rowsReady->length[r]);
            } else {
                rjConvertRow(ps->transform, ps->cpf.nColorMode, pixels + static_cast<size_t>(r) * width,
                             line + (left - pageX0), width);
                flag = screened ? rjWriteScreenLine(m, ps->nLine, line, lineN) : rjWriteDiffuseLine(m, ps->nLine, line, lineN);
            }
            ++ps->nLine;
            if (flag != 1) {
                stop = true;
                break;
            }
            if (cutsThisPage && ps->nLine == ps->cutPoint && !writeMarginCut(ps)) {
                stop = true;
                break;
            }
        }
    };
    if (!maker) {
        for (int bandBottom = bottom; handled < height && !stop; bandBottom -= bandH) {
            const int rows = rowsOf(bandBottom);
            draw(buffers[0], bandBottom);
            const bool fast = fastRoad && rjBandRowsMake(&ready[0], &ps->page, ps->memo, ps->angle, buffers[0], width, rows,
                                                         left - pageX0, ps->nLine);
            writeBand(fast ? &ready[0] : NULL, buffers[0], rows);
        }
    } else {
        // Band k in buffers[cur] and ready[cur]; it is being made ready (pending) while band k + 1
        // is drawn into the other. Band k + 1 is handed over before band k is written, unless
        // band k goes row by row: the page's threads serve one of them at a time.
        int cur = 0, bandBottom = bottom;
        draw(buffers[cur], bandBottom);
        rjBandMakerMake(maker, &ready[cur], &ps->page, ps->memo, ps->angle, buffers[cur], width, rowsOf(bandBottom),
                        left - pageX0, ps->nLine);
        bool pending = true;
        while (handled < height && !stop) {
            const int rows = rowsOf(bandBottom), next = 1 - cur, nextBottom = bandBottom - bandH;
            const bool more = handled + rows < height;
            if (more)
                draw(buffers[next], nextBottom);
            const bool fast = pending && rjBandMakerWait(maker);
            pending = false;
            if (more && fast) {
                rjBandMakerMake(maker, &ready[next], &ps->page, ps->memo, ps->angle, buffers[next], width, rowsOf(nextBottom),
                                left - pageX0, ps->nLine + rows);
                pending = true;
            }
            writeBand(fast ? &ready[cur] : NULL, buffers[cur], rows);
            if (more && !pending && !stop) {
                rjBandMakerMake(maker, &ready[next], &ps->page, ps->memo, ps->angle, buffers[next], width, rowsOf(nextBottom),
                                left - pageX0, ps->nLine);
                pending = true;
            }
            cur = next;
            bandBottom = nextBottom;
        }
        if (pending)
            rjBandMakerWait(maker);
        rjBandMakerEnd(maker);
    }
    jMemFree(buffers[0]);
    jMemFree(buffers[1]);
    jMemFree(line);
    rjBandRowsFree(&ready[0]);
    rjBandRowsFree(&ready[1]);
    return stop ? 0 : 1;
}

KVAPI int jPrintEndPage(PrintJob* job, int abort)
{
    PrinterSettings* ps = settingsOf(job);
    if (!ps)
        return 0;
    int result;
    if (abort == 1) {
        progress(job, ps->hProgress, -1, rjText(RJT_ABORT));
        writeAbortTrailer(ps);
        result = ps->bJob;
    } else {
        progress(job, ps->hProgress, -1, rjText(RJT_END));
        result = ps->bJob;
    }
    if (ps->hProgress) {
        progress(job, ps->hProgress, 100, NULL);
        if (job->pfnCloseProgress)
            job->pfnCloseProgress(ps->hProgress);
        ps->hProgress = 0;
    }
    if (ps->bPage) {
        rjPageFree(&ps->page);
        ps->bPage = 0;
    }
    ++ps->nPage;
    return result;
}

KVAPI int jPrintEndDoc(PrintJob* job)
{
    PrinterSettings* ps = settingsOf(job);
    if (!ps)
        return 0;
    // A document without a page gets no trailer: there is nothing to feed out or cut. A job
    // whose stream did not go out whole is no printed job: the result says so (0).
    if (ps->nPage > 0 && ps->bJob == 1)
        writeTrailer(ps, true);
    bool whole = !ps->bFailed;
    if (ps->hSpool) {
        whole = jSplEnd(ps->hSpool) == 1 && whole;
        jSplClose(ps->hSpool);
        ps->hSpool = NULL;
    }
    ps->bJob = 0;
    if (ps->bPage) {
        rjPageFree(&ps->page);
        ps->bPage = 0;
    }
    if (g_rjCalls.cmsRelease)
        g_rjCalls.cmsRelease(ps->transform);
    ps->transform = NULL;
    rjInkMemoFree(ps->memo);
    ps->memo = NULL;
    return whole ? 1 : 0;
}
