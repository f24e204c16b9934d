// Draw: the print device. Its settings, the band renderer both print roads share, the
// Windows printer road, the device-module (roll printer) road, strip runs and job blocks.
#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "drawint.h"
#include "jbase.h"
#include "jdevice.h"
#include "jdraw.h"
#include "jdrawpdev.h"
#include "jspool.h"
#include "kvguard.h"
#include "dgx_codec.h"
#include "dgx_internal.h"
#include "file_internal.h"
#include "pdev_band.h"
#include "pdev_colour.h"
#include "pdev_job.h"
#include "pdev_layout.h"

struct PdevSpcTable {
    std::vector<PdevSpcItem> items;
};

struct PdevDevice {
    char tag[4];
    float area[4];  // normalised x1 < x2, y1 < y2; all 0 = none set
    int objId;
    int hasMcn;
    MachineRecord mcn;
    PdevDevInfo di;
    PdevSpcTable spc;
    Cref2 tombo;
    int hasBg;
    Cref2 bg;
    int lastPages;
    int lastStatus;  // 1 printed, 0 failed, 2 cancelled
    char lastError[1024];  // room for the spooler's reason with its path
    int quiet;
    PfSettings pf;  // the colour profiles its prints convert with
};

namespace {

char g_mcnFolder[MAX_PATH];
double g_matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

bool japanese()
{
    return jLangDecideJapanese() != 0;
}

// Texts of the print device, Shift-JIS / English.
enum PdevText {
    PT_NO_MACHINE,
    PT_NO_AREA,
    PT_NOTHING,
    PT_MACHINE_OPEN,
    PT_PRINTER_DC,
    PT_START_DOC,
    PT_PAGE,
    PT_MEMORY,
    PT_CANCELLED,
    PT_MODULE_DOC,
    PT_MODULE_PAGE,
    PT_PROGRESS,
    PT_TITLE,
    PT_PROFILES,
    PT_PAPER_TABLE,
    PT_PAPER_CALIB,
    PT_MODULE_END,
};

const char* text(PdevText t)
{
    static const char* const ja[] = {
        "\x8b\x40\x8a\x42\x82\xaa\x91\x49\x82\xce\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1",  // 機械が選ばれていません
        "\x88\xf3\x8d\xfc\x94\xcd\x88\xcd\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1",          // 印刷範囲がありません
        "\x88\xf3\x8d\xfc\x82\xb7\x82\xe9\x83\x79\x81\x5b\x83\x57\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1",  // 印刷するページがありません
        "\x8b\x40\x8a\x42\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1",                          // 機械を開けません
        "\x83\x76\x83\x8a\x83\x93\x83\x5e\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1",          // プリンタを開けません
        "\x88\xf3\x8d\xfc\x82\xf0\x8e\x6e\x82\xdf\x82\xe7\x82\xea\x82\xdc\x82\xb9\x82\xf1",          // 印刷を始められません
        "\x83\x79\x81\x5b\x83\x57\x82\xf0\x8f\x6f\x97\xcd\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1",  // ページを出力できません
        "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1",                  // メモリが足りません
        "\x88\xf3\x8d\xfc\x82\xcd\x92\x86\x8e\x7e\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd",          // 印刷は中止されました
        "\x8b\x40\x8a\x42\x82\xaa\x88\xf3\x8d\xfc\x82\xf0\x8e\xf3\x82\xaf\x95\x74\x82\xaf\x82\xdc\x82\xb9\x82\xf1",  // 機械が印刷を受け付けません
        "\x8b\x40\x8a\x42\x82\xaa\x83\x79\x81\x5b\x83\x57\x82\xf0\x8e\xf3\x82\xaf\x95\x74\x82\xaf\x82\xdc\x82\xb9\x82\xf1",  // 機械がページを受け付けません
        "\x8f\x6f\x97\xcd\x92\x86 %d / %d \x83\x79\x81\x5b\x83\x57 %d%%",                            // 出力中 %d / %d ページ %d%%
        "\x88\xf3\x8d\xfc",                                                                          // 印刷
        "\x83\x4a\x83\x89\x81\x5b\x83\x76\x83\x8d\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x90\xdd\x92\xe8\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1: %s / %s",  // カラープロファイルを設定できません
        "\x97\x70\x8e\x86\x83\x76\x83\x8d\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x4a\x83\x89\x81\x5b\x83\x65\x81\x5b\x83\x75\x83\x8b\x82\xf0\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1: %s",  // 用紙プロファイルのカラーテーブルを読めません
        "\x97\x70\x8e\x86\x83\x76\x83\x8d\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x4c\x83\x83\x83\x8a\x83\x75\x83\x8c\x81\x5b\x83\x56\x83\x87\x83\x93\x82\xf0\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1: %s",  // 用紙プロファイルのキャリブレーションを読めません
        "\x83\x76\x83\x8a\x83\x93\x83\x5e\x82\xaa\x83\x57\x83\x87\x83\x75\x82\xf0\x8d\xc5\x8c\xe3\x82\xdc\x82\xc5\x8e\xf3\x82\xaf\x8e\xe6\x82\xea\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd",  // プリンタがジョブを最後まで受け取れませんでした
    };
    static const char* const en[] = {
        "No machine is chosen.",
        "There is no area to print.",
        "There is no page to print.",
        "The machine cannot be opened.",
        "The printer cannot be opened.",
        "The print job cannot be started.",
        "A page could not be printed.",
        "Not enough memory.",
        "Printing was cancelled.",
        "The machine does not accept the job.",
        "The machine does not accept the page.",
        "Printing page %d of %d: %d%%",
        "Print",
        "The colour profiles cannot be set up: %s / %s",
        "The paper profile's colour table cannot be read: %s",
        "The paper profile's calibration cannot be read: %s",
        "The printer did not take the whole job.",
    };
    return japanese() ? ja[t] : en[t];
}

bool deviceOk(const PdevDevice* d)
{
    return d && memcmp(d->tag, "PDEV", 4) == 0;
}

void setError(PdevDevice* d, PdevText t)
{
    lstrcpynA(d->lastError, text(t), sizeof d->lastError);
}

// An error whose text names files (Shift-JIS paths are cut on a character boundary).
void setErrorFiles(PdevDevice* d, PdevText t, const char* a, const char* b = "")
{
    char line[1024];
    snprintf(line, sizeof line, text(t), a, b);
    jStrCopyBounded(d->lastError, sizeof d->lastError, line);
}

// A device module's failure with the spooler's reason when the output itself failed (the
// printer or file it could not open or write, with the system's word), so the user learns why.
void setErrorSpool(PdevDevice* d, PdevText t)
{
    char spool[768] = "";
    if (!jSplGetLastError(spool, sizeof spool)) {
        setError(d, t);
        return;
    }
    char line[sizeof d->lastError];
    snprintf(line, sizeof line, "%s%s%s", text(t), japanese() ? "\x81\x42" : " ", spool);  // 。
    jStrCopyBounded(d->lastError, sizeof d->lastError, line);
}

// ---- the band renderer ------------------------------------------------------------------------

// The drawing's own paint callbacks (the editor's, the preview's) stay out of a print.
struct PlainDraw {
    DrawDB* db;
    DrawPaintProc pre, post;
    DrawObjProc obj;
    explicit PlainDraw(HGDB gdb) : db(dbOf(gdb)), pre(nullptr), post(nullptr), obj(nullptr)
    {
        if (db) {
            pre = db->pre;
            post = db->post;
            obj = db->objProc;
            db->pre = db->post = nullptr;
            db->objProc = nullptr;
        }
    }
    ~PlainDraw()
    {
        if (db) {
            db->pre = pre;
            db->post = post;
            db->objProc = obj;
        }
    }
};

// Renders the drawing region (ox, oy origin mm at the left and bottom edges, scale pixels per
// mm) into a DIB of w x h.
bool renderRegion(HGDB gdb, KvDib& dib, float scX, float scY, float ox, float oy, COLORREF back)
{
    ViewRecord view = {};
    view.nWidth = dib.w;
    view.nHeight = dib.h;
    view.dwSize = sizeof view;
    view.dwFlags = DVIEW_NOPAPER | DVIEW_NOSELMARKS;
    view.fScaleX = scX;
    view.fScaleY = scY;
    view.fOriginX = ox;
    view.fOriginY = oy;
    view.fQuality = 2.0f;
    view.crBack = back;
    DrawCtx ctx;
    if (!jViewCtxInit(&ctx, dib.dc, gdb, &view, dib.w, dib.h))
        return false;
    int ok = jViewDrawGDB(&ctx, NULL);
    GdiFlush();
    return ok != 0;
}

struct BandJob {
    HGDB gdb;
    const PdevDevice* dev;
    const PdevPage* page;
};

void cropMarks(HDC dc, const PdevPlace& p, float dpmX, float dpmY, int l, int t, COLORREF c)
{
    const float len = 6.0f, gap = 2.0f;
    float x0 = p.px, y0 = p.py, x1 = p.px + p.placedW(), y1 = p.py + p.placedH();
    int pw = static_cast<int>(0.15f * dpmX + 0.5f);
    HPEN pen = CreatePen(PS_SOLID, pw < 1 ? 1 : pw, c);
    HGDIOBJ old = SelectObject(dc, pen);
    auto line = [&](float ax, float ay, float bx, float by) {
        MoveToEx(dc, static_cast<int>(lroundf(ax * dpmX)) - l, static_cast<int>(lroundf(ay * dpmY)) - t, NULL);
        LineTo(dc, static_cast<int>(lroundf(bx * dpmX)) - l, static_cast<int>(lroundf(by * dpmY)) - t);
    };
    for (float x : {x0, x1}) {
        float dir = x == x0 ? -1.0f : 1.0f;
        for (float y : {y0, y1}) {
            float dy = y == y0 ? -1.0f : 1.0f;
            line(x + dir * gap, y, x + dir * (gap + len), y);      // across
            line(x, y + dy * gap, x, y + dy * (gap + len));        // along
        }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// One band of a page: dots [l, r) x [t, b) at dpm dots per mm, into a top-down DIB of the
// band's size (white paper, the pieces with their background, crop marks). A DIB of that size
// from the band before is drawn over again.
bool renderBand(const BandJob& job, float dpmX, float dpmY, int l, int t, int r, int b, KvDib& band)
{
    const int bw = r - l, bh = b - t;
    if (band.w != bw || band.h != bh || !band.bits) {
        band.clear();
        if (!band.make(bw, -bh, 32, true))
            return false;
    }
    const COLORREF back = job.dev->hasBg ? jCref2GetRGB(&job.dev->bg) & 0xFFFFFF : RGB(255, 255, 255);
    bool filled = false;  // the band is white paper until a piece covers it
    for (const PdevPlace& p : job.page->places) {
        int X0 = static_cast<int>(lroundf(p.px * dpmX)), Y0 = static_cast<int>(lroundf(p.py * dpmY));
        int X1 = static_cast<int>(lroundf((p.px + p.placedW()) * dpmX));
        int Y1 = static_cast<int>(lroundf((p.py + p.placedH()) * dpmY));
        int ix0 = std::max(X0, l), iy0 = std::max(Y0, t), ix1 = std::min(X1, r), iy1 = std::min(Y1, b);
        if (ix0 >= ix1 || iy0 >= iy1)
            continue;
        const int iw = ix1 - ix0, ih = iy1 - iy0;
        if (!p.rot) {
            float sclX = p.scX * dpmX, sclY = p.scY * dpmY;
            float ox = p.sx0 - (p.px * dpmX - ix0) / sclX;
            float oy = p.sy1 + (p.py * dpmY - iy0 - ih) / sclY;
            if (iw == bw && ih == bh) {
                // The piece covers the band: drawn straight into it (the view clears it first).
                if (!renderRegion(job.gdb, band, sclX, sclY, ox, oy, back))
                    return false;
                filled = true;
                continue;
            }
            if (!filled) {
                std::fill(band.pixels<uint32_t>(), band.pixels<uint32_t>() + static_cast<size_t>(bw) * bh, 0xFFFFFFu);
                filled = true;
            }
            KvDib sub;
            if (!sub.make(iw, -ih, 32, true))
                return false;
            if (!renderRegion(job.gdb, sub, sclX, sclY, ox, oy, back))
                return false;
            for (int y = 0; y < ih; ++y)
                memcpy(band.pixels<uint32_t>() + static_cast<size_t>(iy0 - t + y) * bw + (ix0 - l), sub.pixels<uint32_t>() + static_cast<size_t>(y) * iw,
                       sizeof(uint32_t) * iw);
        } else {
            if (!filled) {
                std::fill(band.pixels<uint32_t>(), band.pixels<uint32_t>() + static_cast<size_t>(bw) * bh, 0xFFFFFFu);
                filled = true;
            }
            KvDib sub;
            // Turned clockwise: render the piece upright (its columns are page rows, its top
            // row the page's right-hand column) and turn the pixels.
            if (!sub.make(ih, -iw, 32, true))
                return false;
            float sclX = p.scX * dpmY, sclY = p.scY * dpmX;
            float ox = p.sx0 - (p.py * dpmY - iy0) / sclX;
            float oy = p.sy0 + (ix0 - p.px * dpmX) / sclY;
            if (!renderRegion(job.gdb, sub, sclX, sclY, ox, oy, back))
                return false;
            for (int y = 0; y < ih; ++y) {
                uint32_t* dst = band.pixels<uint32_t>() + static_cast<size_t>(iy0 - t + y) * bw + (ix0 - l);
                for (int x = 0; x < iw; ++x)
                    dst[x] = sub.pixels<uint32_t>()[static_cast<size_t>(iw - 1 - x) * ih + y];
            }
        }
    }
    if (!filled)
        std::fill(band.pixels<uint32_t>(), band.pixels<uint32_t>() + static_cast<size_t>(bw) * bh, 0xFFFFFFu);
    if (job.dev->di.nCrop) {
        COLORREF c = jCref2GetRGB(&job.dev->tombo) & 0xFFFFFF;
        for (const PdevPlace& p : job.page->places)
            cropMarks(band.dc, p, dpmX, dpmY, l, t, c);
        GdiFlush();
    }
    return true;
}

// ---- print set-up shared by the roads -------------------------------------------------------

bool layoutOf(const PdevDevice* dev, PdevLayoutIn* in)
{
    memcpy(in->area, dev->area, sizeof in->area);
    in->di = dev->di;
    memcpy(in->matrix, g_matrix, sizeof in->matrix);
    return dev->area[2] > dev->area[0] && dev->area[3] > dev->area[1];
}

int finish(PdevDevice* dev, HWND owner, int status, int pages)
{
    dev->lastStatus = status;
    dev->lastPages = pages;
    if (status == 1)
        dev->lastError[0] = 0;
    if (status == 0 && !dev->quiet && owner && IsWindow(owner))
        MessageBoxA(owner, dev->lastError, text(PT_TITLE), MB_OK | MB_ICONHAND);
    return status == 1 ? 1 : 0;
}

// The progress window of a print. A roll print reports every 50 raster lines, thousands of times
// a poster: the window hears the user's Cancel at most every kProgressTicks milliseconds (pumped
// more seldom, it is slow to be found and answered). It shows a new figure at a page's first
// report, as the bar first leaves 0 and as it is full, otherwise at most every kShowTicks: the
// bar repaints at once when moved, several milliseconds each time under Wine, and a figure every
// percent cost a 10 m poster most of a second.
const DWORD kProgressTicks = 10;
const DWORD kShowTicks = 250;

struct Progress {
    HPROGRESS wnd = NULL;
    int pages = 1, page = 0;
    int shownPage = -1, shownPercent = -1;
    // When the figure was last shown and the window last pumped: each on its own clock, since a
    // roll print hears Cancel right before it reports, and one clock for both kept the figure
    // from ever being due (the bar stood at 0 until the page ended).
    DWORD lastShown = 0, lastPumped = 0;
    explicit Progress(HWND owner) { wnd = jdxProgressStart(owner); }
    ~Progress()
    {
        if (wnd)
            jdxProgressEnd(wnd);
    }
    // True when the figure is due: a page's first report, the bar's first move, its end, or
    // kShowTicks since the last.
    bool due(int percent)
    {
        const DWORD t = GetTickCount();
        const bool mark = (shownPercent == 0 && percent > 0) || percent >= 100;
        if (page == shownPage && !mark && t - lastShown < kShowTicks)
            return false;
        lastShown = t;
        return true;
    }
    int pump()
    {
        lastPumped = GetTickCount();
        return jdxProgressPeekMsg(wnd);
    }
    // 0 when the user cancelled.
    int step(int percent)
    {
        if (!wnd)
            return 1;
        if (page == shownPage && percent == shownPercent)
            return peek();
        if (!due(percent))
            return peek();
        shownPage = page;
        shownPercent = percent;
        char buf[160];
        snprintf(buf, sizeof buf, text(PT_PROGRESS), page + 1, pages, percent);
        jdxProgressSetText(wnd, (page * 100 + percent) / (pages > 0 ? pages : 1), buf);
        return pump();
    }
    // The user's Cancel, heard when due; 1 to go on.
    int peek()
    {
        if (!wnd || (page == shownPage && GetTickCount() - lastPumped < kProgressTicks))
            return 1;
        return pump();
    }
};

// ---- road (a): a Windows printer ----------------------------------------------------------

HDC printerDC(const MachineRecord& m)
{
    // The set-up's stored settings when there are some.
    HMCNDIR dir = g_mcnFolder[0] ? jdxPdevMcnOpenDir(g_mcnFolder, PDEV_MCN_WINPRINTERS) : NULL;
    HGLOBAL dm = NULL;
    for (int i = 0; dir && i < jdxPdevMcnGetNum(dir) && !dm; ++i) {
        const MachineRecord* r = jdxPdevMcnGetMcnInfo(dir, i);
        if (r && jPdeviceIsWinPrinter(r) && strcmp(r->szOutFile, m.szOutFile) == 0)
            dm = jdxPdevMcnGetDevMode(dir, i);
    }
    if (dir)
        jdxPdevMcnClose(dir);
    DEVMODEA* mode = dm ? static_cast<DEVMODEA*>(GlobalLock(dm)) : NULL;
    HDC dc = CreateDCA("WINSPOOL", m.szOutFile, NULL, mode);
    if (dm) {
        GlobalUnlock(dm);
        GlobalFree(dm);
    }
    return dc;
}

int printWinPrinter(HWND owner, HGDB gdb, PdevDevice* dev, const std::vector<PdevPage>& pages)
{
    HDC dc = printerDC(dev->mcn);
    if (!dc) {
        setError(dev, PT_PRINTER_DC);
        return finish(dev, owner, 0, 0);
    }
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int resX = GetDeviceCaps(dc, HORZRES), resY = GetDeviceCaps(dc, VERTRES);
    // The bands are rendered at the printer's resolution up to 300 dpi and stretched to it.
    const float rdpiX = static_cast<float>(dpiX > 300 ? 300 : dpiX), rdpiY = static_cast<float>(dpiY > 300 ? 300 : dpiY);
    const float dpmX = rdpiX / 25.4f, dpmY = rdpiY / 25.4f;
    const float kx = dpiX / rdpiX, ky = dpiY / rdpiY;
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    char name[33];
    lstrcpynA(name, dev->di.szJob[0] ? dev->di.szJob : "Kavira", sizeof name);
    doc.lpszDocName = name;
    // The spooler may refuse a job for a moment while another one is being handed over.
    int started = StartDocA(dc, &doc);
    for (int retry = 0; started <= 0 && retry < 5; ++retry) {
        Sleep(400);
        started = StartDocA(dc, &doc);
    }
    if (started <= 0) {
        DeleteDC(dc);
        setError(dev, PT_START_DOC);
        return finish(dev, owner, 0, 0);
    }
    Progress prog(owner);
    const int copies = dev->di.nJobs > 0 && dev->di.nJobs <= 999 ? dev->di.nJobs : 1;
    prog.pages = copies * static_cast<int>(pages.size());
    int status = 1, done = 0;
    PlainDraw plain(gdb);
    for (int c = 0; c < copies && status == 1; ++c) {
        for (const PdevPage& pg : pages) {
            if (StartPage(dc) <= 0) {
                setError(dev, PT_PAGE);
                status = 0;
                break;
            }
            // Page dots from the paper's top-left corner; what lies past the printable area
            // is clipped by the printer.
            int pw = static_cast<int>(ceilf(pg.w * dpmX)), ph = static_cast<int>(ceilf(pg.h * dpmY));
            int maxW = static_cast<int>((resX + offX) / kx) + 1, maxH = static_cast<int>((resY + offY) / ky) + 1;
            pw = std::min(pw, maxW);
            ph = std::min(ph, maxH);
            const int bandH = std::max(1, std::min(ph, 4000000 / std::max(1, pw)));
            BandJob job{gdb, dev, &pg};
            for (int t = 0; t < ph && status == 1; t += bandH) {
                int b = std::min(ph, t + bandH);
                KvDib band;
                if (!renderBand(job, dpmX, dpmY, 0, t, pw, b, band)) {
                    setError(dev, PT_MEMORY);
                    status = 0;
                    break;
                }
                int dx = static_cast<int>(lroundf(0 * kx)) - offX, dy = static_cast<int>(lroundf(t * ky)) - offY;
                int dw = static_cast<int>(lroundf(band.w * kx)), dh = static_cast<int>(lroundf(b * ky)) - static_cast<int>(lroundf(t * ky));
                StretchDIBits(dc, dx, dy, dw, dh, 0, 0, band.w, band.h, band.bits, &band.bi, DIB_RGB_COLORS, SRCCOPY);
                if (!prog.step(b * 100 / ph)) {
                    status = 2;
                    break;
                }
            }
            if (status == 2) {
                AbortDoc(dc);
                break;
            }
            if (EndPage(dc) <= 0 && status == 1) {
                setError(dev, PT_PAGE);
                status = 0;
            }
            if (status != 1)
                break;
            ++done;
            ++prog.page;
        }
    }
    if (status == 1) {
        if (EndDoc(dc) <= 0) {
            setError(dev, PT_PAGE);
            status = 0;
        }
    } else if (status == 0) {
        AbortDoc(dc);
    } else {
        setError(dev, PT_CANCELLED);
    }
    DeleteDC(dc);
    return finish(dev, owner, status, done);
}

// ---- road (b): a device module through the device library ---------------------------------

// The band above the one just handed to the module, drawn ahead on a thread of its own while
// the module screens and writes: the module asks for its bands one after the other, bottom
// first. The thread takes the caller's x87 modes (coordinates round alike), and the
// caller neither draws nor pumps its window's messages (a view's paint draws too) while it works.
struct AheadBand {
    HANDLE thread = NULL, go = NULL, done = NULL;
    volatile bool quit = false;
    bool busy = false;   // handed over, not yet seen done
    bool ready = false;  // dib holds the band of the fields below
    BandJob job = {};
    float dpmX = 0, dpmY = 0;
    int l = 0, t = 0, r = 0, b = 0;
    bool ok = false;
    KvDib dib;
    unsigned short fpuControl = 0;

    static DWORD WINAPI run(void* arg)
    {
        auto* a = static_cast<AheadBand*>(arg);
        __asm__ __volatile__("fldcw %0" : : "m"(a->fpuControl));
        for (;;) {
            WaitForSingleObject(a->go, INFINITE);
            if (a->quit)
                return 0;
            a->ok = renderBand(a->job, a->dpmX, a->dpmY, a->l, a->t, a->r, a->b, a->dib);
            SetEvent(a->done);
        }
    }
    bool start()
    {
        if (thread)
            return true;
        __asm__ __volatile__("fnstcw %0" : "=m"(fpuControl));
        go = CreateEventW(NULL, FALSE, FALSE, NULL);
        done = CreateEventW(NULL, FALSE, FALSE, NULL);
        thread = go && done ? CreateThread(NULL, 0, run, this, 0, NULL) : NULL;
        return thread != NULL;
    }
    // Waits for the band under way (wait false: only looks); true when none is under way.
    bool settle(bool wait)
    {
        if (busy && WaitForSingleObject(done, wait ? INFINITE : 0) == WAIT_OBJECT_0)
            busy = false;
        return !busy;
    }
    void draw(const BandJob& j, float x, float y, int bl, int bt, int br, int bb)
    {
        if (busy || !start())
            return;
        job = j, dpmX = x, dpmY = y, l = bl, t = bt, r = br, b = bb;
        ready = true;
        busy = true;
        SetEvent(go);
    }
    bool holds(const BandJob& j, float x, float y, int bl, int bt, int br, int bb) const
    {
        return ready && job.gdb == j.gdb && job.dev == j.dev && job.page == j.page && dpmX == x && dpmY == y && l == bl &&
               t == bt && r == br && b == bb;
    }
    ~AheadBand()
    {
        if (thread) {
            quit = true;
            SetEvent(go);
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        if (go)
            CloseHandle(go);
        if (done)
            CloseHandle(done);
    }
};

void swapDibs(KvDib& a, KvDib& b)
{
    std::swap(a.dc, b.dc);
    std::swap(a.bmp, b.bmp);
    std::swap(a.old, b.old);
    std::swap(a.bits, b.bits);
    std::swap(a.bi, b.bi);
    std::swap(a.w, b.w);
    std::swap(a.h, b.h);
}

struct ModuleJob {
    BandJob band;
    float unit;  // mm per page unit
    Progress* prog;
    PdevDevice* dev;
    int cancelled;
    int failed;
    KvDib dib;  // the bands are drawn here, one after the other
    AheadBand ahead;
};

int moduleBand(void* user, GdcPixel* buffer, int l, int t, int r, int b, int, float dotsX, float dotsY)
{
    auto* j = static_cast<ModuleJob*>(user);
    const float dpmX = dotsX / j->unit, dpmY = dotsY / j->unit;
    // The band is drawn whole: drawn a piece at a time, the pieces' edges would fall elsewhere.
    KvDib& band = j->dib;
    AheadBand& ahead = j->ahead;
    ahead.settle(true);
    bool ok;
    if (ahead.holds(j->band, dpmX, dpmY, l, t, r, b)) {
        swapDibs(band, ahead.dib);
        ok = ahead.ok;
    } else {
        ok = renderBand(j->band, dpmX, dpmY, l, t, r, b, band);
    }
    ahead.ready = false;
    if (!ok) {
        j->failed = 1;
        return 0;
    }
    if (t > 0)
        ahead.draw(j->band, dpmX, dpmY, l, t - (b - t), r, t);
    pdevBandPixels(band.pixels<uint32_t>(), r - l, b - t, buffer);
    return 1;
}

int jobOpenProgress(int user)
{
    return user;
}

void jobCloseProgress(int)
{
}

// The window's messages wait while a band is drawn ahead: their handlers may draw.
void jobProgress(int handle, int position, const char*)
{
    auto* j = reinterpret_cast<ModuleJob*>(static_cast<INT_PTR>(handle));
    if (j && position >= 0 && position <= 100 && j->ahead.settle(position >= 100) && !j->prog->step(position))
        j->cancelled = 1;
}

int jobContinue(int handle)
{
    auto* j = reinterpret_cast<ModuleJob*>(static_cast<INT_PTR>(handle));
    if (!j)
        return 1;
    if (!j->cancelled && j->ahead.settle(false) && !j->prog->peek())
        j->cancelled = 1;
    return j->cancelled || j->failed ? 0 : 1;
}

int printModule(HWND owner, HGDB gdb, PdevDevice* dev, const std::vector<PdevPage>& pages)
{
    MachineRecord m = dev->mcn;
    m.pPrivate = NULL;
    if (!jPdeviceLoadMachine(&m) && !jPdeviceOpenMachine(&m)) {
        setError(dev, PT_MACHINE_OPEN);
        return finish(dev, owner, 0, 0);
    }
    Progress prog(owner);
    const int copies = dev->di.nJobs > 0 && dev->di.nJobs <= 999 ? dev->di.nJobs : 1;
    prog.pages = copies * static_cast<int>(pages.size());
    ModuleJob mj{{gdb, dev, NULL}, m.bDirectUnit ? 25.4f : 1.0f, &prog, dev, 0, 0, {}, {}};
    GdcContext ctx = {};
    ctx.nSize = sizeof ctx;
    ctx.pUser = &mj;
    ctx.pfnBand = moduleBand;
    PrintJob job = {};
    job.lUser = static_cast<int>(reinterpret_cast<INT_PTR>(&mj));
    lstrcpynA(job.szDocName, dev->di.szJob[0] ? dev->di.szJob : "Kavira", 32);
    job.pContext = &ctx;
    job.pMachine = &m;
    job.pfnOpenProgress = jobOpenProgress;
    job.pfnCloseProgress = jobCloseProgress;
    job.pfnProgress = jobProgress;
    job.pfnContinue = jobContinue;
    PlainDraw plain(gdb);
    int status = 1, done = 0;
    jSplClearLast();  // an earlier job's reason is not this one's
    // The module converts through the colour engine's pair: the one this print names.
    if (!pdevColourUse(&dev->pf)) {
        setErrorFiles(dev, PT_PROFILES, dev->pf.szPfRgb, dev->pf.szPfCmyk);
        jPdeviceCloseMachine(&m);
        return finish(dev, owner, 0, 0);
    }
    if (!jPdeviceSetup(&job) || !jPdeviceStartDoc(&job)) {
        char file[260];
        const int why = jColorCmsGetError(file);
        if (why == CMS_ERROR_TABLE || why == CMS_ERROR_CALIBRATION)
            setErrorFiles(dev, why == CMS_ERROR_TABLE ? PT_PAPER_TABLE : PT_PAPER_CALIB, file);
        else
            setErrorSpool(dev, PT_MODULE_DOC);
        jPdeviceCloseMachine(&m);
        return finish(dev, owner, 0, 0);
    }
    for (int c = 0; c < copies && status == 1; ++c) {
        for (const PdevPage& pg : pages) {
            mj.band.page = &pg;
            const float w = pg.w / mj.unit, h = pg.h / mj.unit;
            // The drawing fills the page: the module draws the page's whole extent.
            ctx.extent[0] = ctx.extent[1] = 0;
            ctx.extent[2] = std::max(0, static_cast<int>(w * ctx.fDotsX) - 1);
            ctx.extent[3] = std::max(0, static_cast<int>(h * ctx.fDotsY) - 1);
            if (!jPdeviceStartPage(&job, 0, 0, w, h)) {
                setErrorSpool(dev, PT_MODULE_PAGE);
                status = 0;
                break;
            }
            int drawn = jPdeviceDrawPage(&job, 0, 0, w, h);
            mj.ahead.settle(true);  // a band drawn ahead past the page's top
            mj.ahead.ready = false;
            if (!drawn || mj.cancelled || mj.failed) {
                status = mj.cancelled && !mj.failed ? 2 : 0;
                if (status == 0) {
                    if (mj.failed)
                        setError(dev, PT_MEMORY);
                    else
                        setErrorSpool(dev, PT_MODULE_PAGE);
                }
                // The module closes the stream validly: its abort trailer.
                jPdeviceEndPage(&job, 1);
                break;
            }
            jPdeviceEndPage(&job, 0);
            ++done;
            ++prog.page;
        }
    }
    // A stream that did not go out whole (a full disk, a lost printer) is no printed job.
    if (!jPdeviceEndDoc(&job) && status == 1) {
        setErrorSpool(dev, PT_MODULE_END);
        status = 0;
    }
    jPdeviceCloseMachine(&m);
    if (status == 2)
        setError(dev, PT_CANCELLED);
    return finish(dev, owner, status, done);
}

int printPages(HWND owner, HGDB gdb, PdevDevice* dev, const std::vector<PdevPage>& pages)
{
    if (!dbOf(gdb)) {
        setError(dev, PT_NOTHING);
        return finish(dev, owner, 0, 0);
    }
    if (!dev->hasMcn) {
        setError(dev, PT_NO_MACHINE);
        return finish(dev, owner, 0, 0);
    }
    if (pages.empty()) {
        setError(dev, PT_NOTHING);
        return finish(dev, owner, 0, 0);
    }
    if (jPdeviceIsWinPrinter(&dev->mcn))
        return printWinPrinter(owner, gdb, dev, pages);
    return printModule(owner, gdb, dev, pages);
}

}  // namespace

// ---- the device --------------------------------------------------------------------------------

KVAPI int jPdevSetMcnFolder(const char* folder)
{
    if (!folder || strlen(folder) >= sizeof g_mcnFolder)
        return 0;
    strcpy(g_mcnFolder, folder);
    return 1;
}

KVAPI const char* jPdevGetMcnFolder(void)
{
    return g_mcnFolder;
}

KVAPI HPDEV jPdevOpen(void)
{
    auto* d = static_cast<PdevDevice*>(jMemAlloc(sizeof(PdevDevice)));
    if (!d)
        return NULL;
    new (&d->spc) PdevSpcTable();
    memcpy(d->tag, "PDEV", 4);
    d->objId = -1;
    jPdevDevInfoInit(&d->di);
    jCref2Init(&d->tombo);
    jCref2SetRGB(&d->tombo, 0);
    d->lastStatus = 1;
    pdevColourDefault(&d->pf);
    return d;
}

KVAPI int jPdevClose(HPDEV dev)
{
    if (!deviceOk(dev))
        return 0;
    dev->spc.~PdevSpcTable();
    memset(dev->tag, 0, 4);
    jMemFree(dev);
    return 1;
}

KVAPI int jPdevSetArea(HPDEV dev, const float* r)
{
    if (!deviceOk(dev) || !r)
        return 0;
    float area[4];
    if (!pdevAreaNormalise(r, area))
        return 0;
    memcpy(dev->area, area, sizeof area);
    return 1;
}

KVAPI int jPdevInitTileArea(HPDEV dev)
{
    if (!deviceOk(dev))
        return 0;
    PdevDevInfo& di = dev->di;
    di.fAreaX = dev->area[0];
    di.fAreaY = dev->area[1];
    di.fAreaW = dev->area[2] - dev->area[0];
    di.fAreaH = dev->area[3] - dev->area[1];
    // The tiles default to the whole area; a selection past the new grid is dropped.
    if (!(di.fDivW > 0))
        di.fDivW = di.fAreaW;
    if (!(di.fDivH > 0))
        di.fDivH = di.fAreaH;
    int cols, rows;
    if (!pdevTileGrid(di.fAreaW, di.fAreaH, di.fDivW, di.fDivH, std::max(di.fOverX, di.fOverY), &cols, &rows))
        di.nTiles = 0;
    for (int i = 0; i < di.nTiles; ++i)
        if (di.nTile[i] < 0 || di.nTile[i] >= cols * rows)
            di.nTiles = 0;
    return 1;
}

KVAPI int jPdevSetObj(HPDEV dev, int id, int)
{
    // Only the whole drawing prints: a single object is not a print of its own.
    if (!deviceOk(dev) || id != -1)
        return 0;
    dev->objId = -1;
    return 1;
}

KVAPI int jPdevSelectMcn(HPDEV dev, HMCNDIR dir, int index)
{
    const MachineRecord* m = deviceOk(dev) ? jdxPdevMcnGetMcnInfo(dir, index) : NULL;
    if (!m)
        return 0;
    dev->mcn = *m;
    dev->mcn.pPrivate = NULL;
    dev->hasMcn = 1;
    return 1;
}

namespace {
int findMcn(HMCNDIR dir, const char* name)
{
    for (int i = 0; i < jdxPdevMcnGetNum(dir); ++i) {
        const MachineRecord* m = jdxPdevMcnGetMcnInfo(dir, i);
        if (m && strcmp(m->szName, name) == 0)
            return i;
    }
    return -1;
}
}  // namespace

KVAPI int jPdevSetMcn(HPDEV dev, const char* folder, const char* name)
{
    if (!deviceOk(dev) || !name)
        return 0;
    HMCNDIR dir = jdxPdevMcnOpenDir(folder && folder[0] ? folder : g_mcnFolder, 7);
    if (!dir)
        return 0;
    int i = findMcn(dir, name);
    int ok = i >= 0 && jPdevSelectMcn(dev, dir, i);
    jdxPdevMcnClose(dir);
    return ok;
}

KVAPI int jPdevMcnSetup(const char* folder, const char* name, HWND owner)
{
    if (!name)
        return 0;
    HMCNDIR dir = jdxPdevMcnOpenDir(folder && folder[0] ? folder : g_mcnFolder, 7);
    if (!dir)
        return 0;
    int i = findMcn(dir, name);
    int go = 0;
    if (i >= 0) {
        // A machine without a set-up dialog goes on as it is; a dialog's Cancel stops.
        go = jdxPdevMcnSetupEnable(dir, i) ? jdxPdevMcnSetup(dir, i, owner) : 1;
    }
    jdxPdevMcnClose(dir);
    return go;
}

KVAPI const MachineRecord* jPdevGetMcn(HPDEV dev)
{
    return deviceOk(dev) && dev->hasMcn ? &dev->mcn : NULL;
}

KVAPI int jPdevDevInfoInit(PdevDevInfo* di)
{
    if (!di)
        return 0;
    memset(di, 0, sizeof *di);
    di->fScaleX = di->fScaleY = 1.0f;
    di->nCrop = 0;
    di->nJobs = 1;
    return 1;
}

KVAPI int jPdevGetDevInfo(HPDEV dev, PdevDevInfo* di)
{
    if (!deviceOk(dev) || !di)
        return 0;
    *di = dev->di;
    return 1;
}

KVAPI int jPdevSetDevInfo(HPDEV dev, const PdevDevInfo* di)
{
    if (!deviceOk(dev) || !di)
        return 0;
    // Settings come from documents and jobs: bounded before they are used.
    PdevDevInfo v = *di;
    float area[4];
    memcpy(area, dev->area, sizeof area);
    if (!pdevDevInfoBound(&v, area))
        return 0;
    dev->di = v;
    memcpy(dev->area, area, sizeof area);
    return 1;
}

KVAPI HPDEVSPC jPdevGetSpc(HPDEV dev)
{
    return deviceOk(dev) ? &dev->spc : NULL;
}

KVAPI int jPdevSpcSetItem(HPDEVSPC spc, int index, const PdevSpcItem* item)
{
    if (!spc || !item)
        return -1;
    PdevSpcItem v = *item;
    v.szName[sizeof v.szName - 1] = 0;
    if (index == -1) {
        if (spc->items.size() >= 64)
            return -1;
        spc->items.push_back(v);
        return static_cast<int>(spc->items.size()) - 1;
    }
    if (index < 0 || index >= static_cast<int>(spc->items.size()))
        return -1;
    spc->items[static_cast<size_t>(index)] = v;
    return index;
}

KVAPI int jPdevSpcGetNum(HPDEVSPC spc)
{
    return spc ? static_cast<int>(spc->items.size()) : 0;
}

KVAPI int jPdevSpcGetItem(HPDEVSPC spc, int index, PdevSpcItem* item)
{
    if (!spc || !item || index < 0 || index >= static_cast<int>(spc->items.size()))
        return 0;
    *item = spc->items[static_cast<size_t>(index)];
    return 1;
}

KVAPI int jPdevSetTomboColor(HPDEV dev, const Cref2* c)
{
    if (!deviceOk(dev) || !c)
        return 0;
    dev->tombo = *c;
    return 1;
}

KVAPI int jPdevSetBgColor(HPDEV dev, const Cref2* c)
{
    if (!deviceOk(dev))
        return 0;
    dev->hasBg = c ? 1 : 0;
    if (c)
        dev->bg = *c;
    return 1;
}

KVAPI int jPdevGetMatrix(double* m)
{
    if (!m)
        return 0;
    memcpy(m, g_matrix, sizeof g_matrix);
    return 1;
}

KVAPI int jPdevSetMatrix(const double* m)
{
    if (!pdevMatrixPrintable(m))
        return 0;
    memcpy(g_matrix, m, sizeof g_matrix);
    return 1;
}

KVAPI int jPdevPrint(HWND owner, HGDB gdb, HPDEV dev, int, int)
{
    if (!deviceOk(dev))
        return 0;
    PdevLayoutIn in;
    std::vector<PdevPage> pages;
    if (!layoutOf(dev, &in)) {
        setError(dev, PT_NO_AREA);
        return finish(dev, owner, 0, 0);
    }
    pdevLayoutPages(in, &pages);
    return printPages(owner, gdb, dev, pages);
}

KVAPI int jPdevPrintTile(HWND owner, HGDB gdb, HPDEV dev, const STRIPRUN* sr, int, int)
{
    if (!deviceOk(dev))
        return 0;
    if (!sr)
        return jPdevPrint(owner, gdb, dev, 0, 0);
    PdevLayoutIn in;
    if (!layoutOf(dev, &in)) {
        setError(dev, PT_NO_AREA);
        return finish(dev, owner, 0, 0);
    }
    in.di.bDivide = 0;
    // The device's own rotation is the strip's orientation code.
    in.di.bRotate = 0;
    PdevStripIn s;
    pdevStripFromSrun(*sr, &s);
    std::vector<PdevPage> pages;
    pdevLayoutStrip(in, s, &pages);
    return printPages(owner, gdb, dev, pages);
}

KVAPI int jPdevPrintTile2(HWND owner, HGDB gdb, HPDEV dev, const SRUNV* sv, int, int)
{
    if (!deviceOk(dev) || !sv || sv->nSize != static_cast<int>(sizeof(SRUNV)))
        return 0;
    PdevLayoutIn in;
    if (!layoutOf(dev, &in)) {
        setError(dev, PT_NO_AREA);
        return finish(dev, owner, 0, 0);
    }
    in.di.bDivide = 0;
    in.di.bRotate = 0;
    float off[4] = {0, 0, 0, 0};
    jSrunvGetPaperOfset(sv, off, 0, 0);
    PdevStripIn s{};
    // @12 counts the rows of one page: the strip takes as many rows as the copies need and
    // starts a new page after every so many of them.
    s.copies = sv->nCopies;
    s.rows = -1;
    s.rowsPerPage = sv->nRows > 0 && sv->nRows <= 10000 ? sv->nRows : 0;
    s.turned = sv->nRotate ? 1 : 0;
    s.rollWidth = jSrunvGetSrunWidth(sv);
    s.left = off[0];
    s.lead = off[1];
    s.spaceX = isfinite(sv->fSpaceX) ? std::max(0.0f, sv->fSpaceX) : 0.0f;
    s.spaceY = isfinite(sv->fSpaceY) ? std::max(0.0f, sv->fSpaceY) : 0.0f;
    s.crop = sv->nCrop & 32 ? 1 : 0;
    s.byRow = 0;
    std::vector<PdevPage> pages;
    pdevLayoutStrip(in, s, &pages);
    if (!pages.empty() && off[3] > 0)
        pages.back().h += off[3];  // the tail of the strip
    return printPages(owner, gdb, dev, pages);
}

KVAPI int jPdevGetLastPages(HPDEV dev)
{
    return deviceOk(dev) ? dev->lastPages : 0;
}

KVAPI const char* jPdevGetLastError(HPDEV dev)
{
    return deviceOk(dev) ? dev->lastError : "";
}

KVAPI int jPdevGetLastStatus(HPDEV dev)
{
    return deviceOk(dev) ? dev->lastStatus : 0;
}

KVAPI int jPdevSetQuiet(HPDEV dev, int quiet)
{
    if (!deviceOk(dev))
        return 0;
    dev->quiet = quiet ? 1 : 0;
    return 1;
}

// ---- page printer ------------------------------------------------------------------------------

struct PagePrinter {
    char tag[4];
    HWND frame;
    HPDEV dev;
    HGDB gdb;
    int inDoc, inPage, ready, pages;
    float page[4];
};

namespace {
bool ppOk(const PagePrinter* pp)
{
    return pp && memcmp(pp->tag, "PDV2", 4) == 0;
}
}  // namespace

KVAPI HPDEV2 jPdev2Open(const Pdev2Open* rec)
{
    if (!rec || rec->nSize != static_cast<int>(sizeof(Pdev2Open)) || !deviceOk(rec->hDev))
        return NULL;
    auto* pp = static_cast<PagePrinter*>(jMemAlloc(sizeof(PagePrinter)));
    if (!pp)
        return NULL;
    memcpy(pp->tag, "PDV2", 4);
    pp->frame = rec->hFrame;
    pp->dev = rec->hDev;
    return pp;
}

KVAPI int jPdev2Close(HPDEV2 pp)
{
    if (!ppOk(pp))
        return 0;
    memset(pp->tag, 0, 4);
    jMemFree(pp);
    return 1;
}

KVAPI int jPdev2ClearData(HPDEV2 pp)
{
    if (!ppOk(pp))
        return 0;
    pp->gdb = NULL;
    pp->ready = 0;
    return 1;
}

KVAPI int jPdev2StartDoc(HPDEV2 pp)
{
    if (!ppOk(pp) || pp->inDoc || !deviceOk(pp->dev) || !pp->dev->hasMcn)
        return 0;
    pp->inDoc = 1;
    return 1;
}

KVAPI int jPdev2EndDoc(HPDEV2 pp)
{
    if (!ppOk(pp) || !pp->inDoc)
        return 0;
    pp->inDoc = pp->inPage = 0;
    return 1;
}

KVAPI int jPdev2StartPage(HPDEV2 pp, const float* r)
{
    if (!ppOk(pp) || !pp->inDoc || pp->inPage || !r)
        return 0;
    for (int i = 0; i < 4; ++i)
        if (!isfinite(r[i]))
            return 0;
    memcpy(pp->page, r, sizeof pp->page);
    pp->inPage = 1;
    return 1;
}

KVAPI int jPdev2SetData(HPDEV2 pp, HGDB gdb, HPDEV dev)
{
    if (!ppOk(pp) || !dbOf(gdb) || !deviceOk(dev))
        return 0;
    pp->gdb = gdb;
    pp->dev = dev;
    return 1;
}

KVAPI int jPdev2Setup(HPDEV2 pp)
{
    if (!ppOk(pp) || !pp->gdb)
        return 0;
    pp->ready = 1;
    return 1;
}

KVAPI int jPdev2DrawPage(HPDEV2 pp, const float*)
{
    // The page is the device's area under the print matrix; it goes out as one job.
    if (!ppOk(pp) || !pp->inPage || !pp->ready)
        return 0;
    int ok = jPdevPrint(pp->frame, pp->gdb, pp->dev, 0, 0);
    if (ok)
        ++pp->pages;
    return ok;
}

KVAPI int jPdev2EndPage(HPDEV2 pp, int)
{
    if (!ppOk(pp) || !pp->inPage)
        return 0;
    pp->inPage = 0;
    return 1;
}

// ---- strip runs ---------------------------------------------------------------------------------

KVAPI int jSTRIPRUNInit(STRIPRUN* sr)
{
    if (!sr)
        return 0;
    memset(sr, 0, sizeof *sr);
    sr->nCopies = 1;
    sr->nRows = 1;
    sr->dwFlags = 0x10;
    sr->n28 = 1;
    return 1;
}

KVAPI int jsSRUNV_Init(SRUNV* sv)
{
    if (!sv || sv->nSize != static_cast<int>(sizeof(SRUNV)))
        return 0;
    memset(reinterpret_cast<char*>(sv) + 4, 0, sizeof *sv - 4);
    sv->nCopies = 1;
    sv->fRollWidth = 610.0f;
    sv->nRows = 1;
    sv->fSpaceX = sv->fSpaceY = 5.0f;
    sv->n96 = 32;
    return 1;
}

KVAPI float jSrunvGetSrunWidth(const SRUNV* sv)
{
    if (!sv || !isfinite(sv->fRollWidth) || !(sv->fRollWidth > 0))
        return 0.0f;
    float l = isfinite(sv->f36[1]) && sv->f36[1] > 0 ? sv->f36[1] : 0.0f;
    float r = isfinite(sv->f36[2]) && sv->f36[2] > 0 ? sv->f36[2] : 0.0f;
    float w = sv->fRollWidth - l - r;
    return w > 0 ? w : 0.0f;
}

KVAPI int jSrunvGetPaperOfset(const SRUNV* sv, float* out, int, int)
{
    if (!sv || !out)
        return 0;
    // [0] left margin, [1] lead of the strip, [2] right margin, [3] tail of the strip.
    auto pos = [](float v) { return isfinite(v) && v > 0 ? v : 0.0f; };
    out[0] = pos(sv->f36[1]);
    out[1] = pos(sv->f24[1]);
    out[2] = pos(sv->f36[2]);
    out[3] = pos(sv->f36[0]);
    return 1;
}

// ---- job blocks -------------------------------------------------------------------------------

namespace {

// The job's device blocks as the station and the print settings read them; 0 when the file
// cannot be read or its container is damaged.
int readJob(const char* path, PdevJob* job)
{
    std::vector<uint8_t> bytes;
    return dgxReadFile(path, &bytes) && pdevJobRead(bytes.data(), bytes.size(), job);
}

}  // namespace

namespace {

PdevJobDev devBlock(const PdevDevice* dev)
{
    PdevJobDev b = {};
    memcpy(b.tag, "PDV1", 4);
    lstrcpynA(b.szMcn, dev->mcn.szName, sizeof b.szMcn);
    memcpy(b.area, dev->area, sizeof b.area);
    b.objId = dev->objId;
    return b;
}

void settingBlock(const PdevDevice* dev, PdevJobSetting* b)
{
    memset(b, 0, sizeof *b);
    memcpy(b->tag, "PDS1", 4);
    b->di = dev->di;
    b->tombo = dev->tombo;
    b->hasBg = dev->hasBg;
    b->bg = dev->bg;
    b->nSpc = std::min<int>(16, static_cast<int>(dev->spc.items.size()));
    for (int i = 0; i < b->nSpc; ++i)
        b->spc[i] = dev->spc.items[static_cast<size_t>(i)];
}

// The profiles the print converts with go with the job: the station prints with the user's
// colours.
PdevJobColour colourBlock(const PdevDevice* dev)
{
    return pdevColourBlock(dev->pf);
}

// The pixel bytes of the drawing's pictures: what its document's bytes may come to, a little
// above them at most (pictures are packed only where that saves something).
size_t pictureBytes(const DrawBox* b)
{
    size_t n = 0;
    for (const DrawBox* k = b->first; k; k = k->next) {
        if (k->nType == DOBJ_IMAGE && k->img) {
            const auto* bmp = reinterpret_cast<const DrawBmp*>(k->img->hBmp);
            if (bmp && bmp->store)
                n += static_cast<size_t>(bmp->store->w0) * static_cast<size_t>(bmp->store->nHeight);
        }
        n += pictureBytes(k);
    }
    return n;
}

void namedChunk(DgxOut* o, const char* name, const void* data, size_t size)
{
    dgxChunkBegin(o, DGX_TAG_NAMED);
    dgxPutU8(o, static_cast<uint8_t>(strlen(name)));
    dgxPutBytes(o, name, strlen(name));
    dgxPutBytes(o, data, size);
    dgxChunkEnd(o);
}

}  // namespace

KVAPI int jFileSaveDGXDev(const char* path, HPDEV dev)
{
    if (!deviceOk(dev) || !path || !dev->hasMcn)
        return 0;
    const PdevJobDev b = devBlock(dev);
    return jFileSaveDGXTag(path, kPdevJobDevBlock, &b, sizeof b);
}

KVAPI int jFileSaveDGXDevSetting(const char* path, HPDEV dev)
{
    if (!deviceOk(dev) || !path)
        return 0;
    auto* b = static_cast<PdevJobSetting*>(jMemAlloc(sizeof(PdevJobSetting)));
    if (!b)
        return 0;
    settingBlock(dev, b);
    int ok = jFileSaveDGXTag(path, kPdevJobSettingBlock, b, sizeof *b);
    const PdevJobColour colour = colourBlock(dev);
    ok = ok && jFileSaveDGXTag(path, kPdevJobColourBlock, &colour, sizeof colour);
    jMemFree(b);
    return ok;
}

// The whole job in one write: the drawing's document bytes, made in a buffer of about their
// size, then the device, its settings, its profiles and the strip run as the blocks the four
// saves put there one after the other (the same bytes).
KVAPI int jFileSaveDGXJob(HGDB gdb, const char* path, HPDEV dev, const STRIPRUN* srun)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !deviceOk(dev) || !path || !*path || !dev->hasMcn)
        return 0;
    auto* set = static_cast<PdevJobSetting*>(jMemAlloc(sizeof(PdevJobSetting)));
    if (!set)
        return 0;
    settingBlock(dev, set);
    const PdevJobDev devB = devBlock(dev);
    const PdevJobColour colour = colourBlock(dev);
    DgxOut o;
    int ok = 0;
    try {
        const size_t room = pictureBytes(db->root) + (size_t(4) << 20);
        o.buf.reserve(room < kDgxMaxFile ? room : kDgxMaxFile);
    } catch (const std::bad_alloc&) {
        // Made without the room: it grows as it goes.
    }
    try {
        // The document ends with its END chunk: the blocks go before it.
        DgxDoc doc;
        ok = dgxDocumentBytes(gdb, -1, &o) && o.buf.size() >= kDgxHeaderSize + kDgxChunkHeadSize &&
             memcmp(o.buf.data() + o.buf.size() - kDgxChunkHeadSize, DGX_TAG_END, 4) == 0 && o.nChunks > 0;
        if (ok) {
            o.buf.resize(o.buf.size() - kDgxChunkHeadSize);
            --o.nChunks;
            namedChunk(&o, kPdevJobDevBlock, &devB, sizeof devB);
            namedChunk(&o, kPdevJobSettingBlock, set, sizeof *set);
            namedChunk(&o, kPdevJobColourBlock, &colour, sizeof colour);
            if (srun) {
                // The strip-run chunk: the record's size as four bytes, then the record.
                static_assert(sizeof(STRIPRUN) < 256, "size fits the first byte");
                const uint8_t head[4] = {uint8_t(sizeof(STRIPRUN)), 0, 0, 0};
                dgxChunkBegin(&o, DGX_TAG_SRUN);
                dgxPutBytes(&o, head, sizeof head);
                dgxPutBytes(&o, srun, sizeof *srun);
                dgxChunkEnd(&o);
            }
            ok = dgxOutEnd(&o);
        }
    } catch (const std::bad_alloc&) {
        ok = 0;
    }
    jMemFree(set);
    return ok && jFilesWriteAtomic(path, o.buf.data(), o.buf.size()) ? 1 : 0;
}

KVAPI int jFileLoadDGXDev(const char* path, HPDEV dev)
{
    if (!deviceOk(dev) || !path)
        return 0;
    auto* job = static_cast<PdevJob*>(jMemAlloc(sizeof(PdevJob)));
    if (!job)
        return 0;
    int ok = readJob(path, job) && job->hasDev && jPdevSetArea(dev, job->dev.area);
    if (ok) {
        jPdevSetObj(dev, -1, 0);
        ok = jPdevSetMcn(dev, g_mcnFolder, job->dev.szMcn);
    }
    jMemFree(job);
    return ok;
}

KVAPI int jFileLoadDGXDevSetting(const char* path, HPDEV dev)
{
    if (!deviceOk(dev) || !path)
        return 0;
    auto* job = static_cast<PdevJob*>(jMemAlloc(sizeof(PdevJob)));
    if (!job)
        return 0;
    const PdevJobSetting* b = &job->setting;
    int ok = readJob(path, job) && job->hasSetting && job->hasColour >= 0 && jPdevSetDevInfo(dev, &b->di);
    if (ok) {
        dev->tombo = b->tombo;
        dev->hasBg = b->hasBg ? 1 : 0;
        dev->bg = b->bg;
        dev->spc.items.clear();
        for (int i = 0; i < b->nSpc; ++i)
            jPdevSpcSetItem(&dev->spc, -1, &b->spc[i]);
        // A job written before it carried its profiles prints with this library's own.
        if (job->hasColour == 1)
            dev->pf = job->colour.pf;
    }
    jMemFree(job);
    return ok;
}

KVAPI int jFileLoadDGXJobSrun(const char* path, STRIPRUN* srun)
{
    if (!path || !srun)
        return -1;
    std::vector<uint8_t> bytes;
    DgxDoc doc;
    if (!dgxReadFile(path, &bytes) || !dgxParse(bytes.data(), bytes.size(), &doc))
        return -1;
    if (!dgxFind(doc, DGX_TAG_SRUN))
        return 0;
    return dgxSrunDecode(doc, srun) ? 1 : -1;
}
