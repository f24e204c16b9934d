// Inside RJR50: module globals, pixel conversion, halftoning and the line writers. Where each
// lives: machine.cpp (module globals, models, machines, settings), setup.cpp (dialogs),
// job.cpp (the job and its band loop), convert.cpp (band row conversion), inkamounts.cpp (ink
// amounts), screen.cpp (screens), diffusion.cpp (error diffusion), packbits.cpp (PackBits, raster
// lines), linewriter.cpp (line writers), page.cpp (page buffers), pool.cpp (the page's threads),
// inkmemo.cpp and bandrows.cpp (screened bands made ready on the threads), separation.cpp.
#pragma once

#include "hueway_api.h"
#include "rjr50.h"

// A converted pixel.
struct ConvPixel {
    short c, m, y, k;  // Value16 ink values
    short kind;        // 0 empty, 1 paper, 4 converted; device pixels keep their kind byte
    short flag;        // 0 empty, 1 converted or paper, 4 device values
};
static_assert(sizeof(ConvPixel) == 12, "six 16-bit values");

enum { RJ_NOISE_COUNT = 4199 };

// Module globals.
extern char g_rjModulePath[260];
extern char g_rjFolder[260];
extern int g_rjJapanese;
extern ModelEntry* g_rjModels;
extern void* g_rjInstance;  // the module file's instance: its dialogs and pictures

// Builds the globals for the module file at path (model table, language); 0 when the table
// cannot be allocated. rjModuleTerm frees them.
int rjModuleInit(const char* modulePath, void* moduleHandle);
void rjModuleTerm(void);
// The network set-up file "\DEVICE.rgs": in the module folder, else in its parent; 1 when it exists.
int rjNetworkSetupPath(char* out, size_t size);
// Separation callback by name: only the module's two callbacks are ever chosen.
SepFunc rjSeparationByName(const char* name);

// Halftoning, pure code.
// PackBits of n bytes into out (room for n + n / 128 + 1 bytes); the number of bytes written,
// 0 when every byte is 0.
int rjPackBits(const unsigned char* in, int n, unsigned char* out);
// A raster line of the stream from its bytes bytes of dots: ESC "T" "T", the packed count (high
// byte first), the packed bytes, into line (room for 2 x bytes + 8); its length.
int rjRasterLine(const unsigned char* dots, int bytes, unsigned char* line);
// Screen shape d (1-8) of size m: raw values times 256, ranks and thresholds (0-4064).
int rjScreenRaw(int d, int m, int i, int j);
int rjBuildMatrix(int d, int m, int* thresholds);
// Converts count band pixels (rewritten in place as the colour road asks).
void rjConvertRow(LinkProfile* transform, int colorMode, GdcPixel* px, ConvPixel* out, int count);

// Page buffers: 1 on success; a dither outside 0-8 or a screen size outside 2-60 fails.
// seed 0 takes the clock (or the seed set by rjSetNoiseSeed).
int rjPageAlloc(RjPage* page, int dither, int matSize, int width, int height, unsigned seed);
void rjPageFree(RjPage* page);
// Tests make the noise exact: every later page takes this seed (0 = the clock again).
void rjSetNoiseSeed(unsigned seed);
// Tests choose how screened lines are shared: every later page cuts them into this many
// stripes (0 = the page's own choice by its width and the cores).
void rjSetPageStripes(int stripes);
// The page's threads for the rows of its bands (made with the first band; NULL: none).
RjPool* rjPageRowPool(RjPage* page);
// Tests choose how many threads a page's screened work has: every later page takes this many,
// the caller's included (0 = the page's own choice by its size and the cores).
void rjSetPageThreads(int threads);
// Tests choose the row-by-row road for screened bands as well (0), or the job's ink memo (1).
void rjSetReadyRows(int on);
// Ink amounts of a line into the slot of y's parity.
void rjInkAmounts(RjPage* page, int y, const ConvPixel* px, int n);
// Dot line of a screened or diffused line (ink amounts computed first).
void rjScreenLine(RjPage* page, int angle, int y, const ConvPixel* px, int n);
// Ink amounts and dots of a screened line in one pass, its (n + 7) / 8 bytes written whole: the
// same grey slot and dots as rjInkAmounts then rjScreenLine on cleared dots. A long line is cut
// into the page's stripes (whole bytes each), shared among its helper threads.
void rjScreenInkLine(RjPage* page, int angle, int y, const ConvPixel* px, int n);
// The dot of pixel x set in a dot line (the leftmost dot in the top bit).
inline void rjSetDot(unsigned char* dots, int x)
{
    dots[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
}

// A pool of up to helpers threads beside the caller's (at most RJ_MAX_WORKERS - 1); NULL when not
// even one could be made. rjPoolEnd ends the threads and frees it (NULL is let be).
RjPool* rjPoolStart(int helpers);
void rjPoolEnd(RjPool* pool);
// A piece of work numbered index of a job the page's threads share.
typedef void (*RjWorkFn)(const void* job, int index);
// Every piece 0 to count - 1 of the job done, by the caller's thread and the pool's helpers
// (NULL: the caller's thread alone); returns when all are done.
void rjPoolRun(RjPool* pool, RjWorkFn fn, const void* job, int count);
// Its threads, the caller's included (1 for NULL).
int rjPoolThreads(const RjPool* pool);
// The dots of screened line y from its given ink amounts (Value16, one a pixel): the bytes of
// dots rjScreenInkLine gives for pixels of those amounts; the page's grey slot is not written.
// On the caller's thread alone (lines of a band are shared out whole).
void rjScreenGivenLine(RjPage* page, int angle, int y, const short* inks, int n, unsigned char* dots);
// Stripes of the page's screened lines (1: the caller's thread alone); makes the helper threads
// (at most RJ_MAX_WORKERS - 1) when more are needed. 0 when no thread could be made (1 stripe then).
int rjPageStripes(RjPage* page, int stripes);
void rjDiffuseLine(RjPage* page, int y, const ConvPixel* px, int n);
// The two line writers of a job: status, abort point, dots, PackBits, raster line; the job flag.
int rjWriteScreenLine(MachineRecord* machine, int y, const ConvPixel* px, int n);
int rjWriteDiffuseLine(MachineRecord* machine, int y, const ConvPixel* px, int n);
// The same for a raster line made ready beforehand (its bytes whole): status, abort point, line.
int rjWriteReadyLine(MachineRecord* machine, int y, const unsigned char* line, int length);

// The ink amount of RGB band pixels through a job's colour road, kept per colour (inkmemo.cpp).
struct RjInkMemo;
// The grey level (the ink amount / 16) of one RGB pixel on the road of colorMode (254 the CMYK
// road), through the colour engine's calls as the band row conversion and the line writers
// have it.
int rjInkLevel(LinkProfile* transform, int colorMode, int r, int g, int b);
RjInkMemo* rjInkMemoCreate(LinkProfile* transform, int colorMode);
void rjInkMemoFree(RjInkMemo* memo);
// The ink amounts (Value16) of count RGB band pixels; 0 (the amounts not all written) when a
// pixel is of another kind.
int rjInkRow(RjInkMemo* memo, const GdcPixel* px, int count, short* inks);

// The screened rows of a band, ready for rjWriteReadyLine (bandrows.cpp).
struct RjBandRows {
    int n, bytes, stride, rows;  // pixels and dot bytes a row, bytes kept a row, rows room
    unsigned char* lines;        // row r's raster line at r x stride
    int* length;                 // its bytes
    short* inks;                 // the pieces' ink rows
    unsigned char* dots;         // and dot rows
};
// Room for rows rows of n pixels; 0 when memory is short.
int rjBandRowsAlloc(RjBandRows* out, int n, int rows);
void rjBandRowsFree(RjBandRows* out);
// Rows 0 to rows - 1 of a band of width RGB pixels (the band's first row first) made ready as
// raster lines y0, y0 + 1, ...: offset empty pixels, then the band's, screened with the page's
// screen at angle; the page's threads share the rows. 0 when a pixel of the rows is not an RGB
// pixel: the rows are not ready then (the band goes row by row).
int rjBandRowsMake(RjBandRows* out, RjPage* page, RjInkMemo* memo, int angle, const GdcPixel* band, int width, int rows,
                   int offset, int y0);

// A thread of its own that makes a band's rows ready (rjBandRowsMake, with the page's threads)
// while the caller draws the next band. Started with the caller's x87 and SSE modes; NULL when
// no thread could be made.
struct RjBandMaker;
RjBandMaker* rjBandMakerStart();
void rjBandMakerEnd(RjBandMaker* maker);
// The band handed over (its pixels and out stay the caller's, untouched, until the wait); returns
// at once.
void rjBandMakerMake(RjBandMaker* maker, RjBandRows* out, RjPage* page, RjInkMemo* memo, int angle, const GdcPixel* band,
                     int width, int rows, int offset, int y0);
// Waits for the band handed over: rjBandRowsMake's answer.
int rjBandMakerWait(RjBandMaker* maker);

// Settings: clamped reading of the printer keys from the current directory of regs.
void rjReadPrinterKeys(PrinterSettings* ps, int model, void* regs);
void rjWritePrinterKeys(const PrinterSettings* ps, void* regs);
// A profile's two file names rebuilt in the module folder.
void rjRebuildProfilePaths(ColorProfile* profile);
// The same names cut back to bare file names, as the model table keeps them.
void rjBareProfilePaths(ColorProfile* profile);
// 1 for a row of the model table.
int rjValidModel(int model);

// Refusals of the machine settings reader (jPrintLoadMachine), each reported once, with its
// reason and the reason in words, to the sink set here (NULL: none), as the colour engine's
// readers report theirs.
enum RjFailure {
    RJF_NO_FILE = 1,  // no settings file of the machine, nor a defaults file of its model
    RJF_STORE,        // the file cannot be read as a settings store
    RJF_RECORD,       // the file holds no readable machine record
    RJF_MODEL,        // the stored model is not one of this module's
    RJF_NAME,         // the stored record is another machine's
    RJF_NO_PRINTER,   // the stored machine has no printer settings
    RJF_MEMORY,       // memory ran out
};
typedef void (*RjFailureSink)(int reason, const char* text, void* context);
void rjSetFailureSink(RjFailureSink sink, void* context);

// Texts of the interface language.
enum RjText { RJT_OUTPUT, RJT_PROGRESS_FMT, RJT_ABORT, RJT_END };
const char* rjText(RjText which);
