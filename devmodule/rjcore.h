// Inside RJR50: module globals, pixel conversion, halftoning and the line writers.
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
// Ink amounts of a line into the slot of y's parity.
void rjInkAmounts(RjPage* page, int y, const ConvPixel* px, int n);
// Dot line of a screened or diffused line (ink amounts computed first).
void rjScreenLine(RjPage* page, int angle, int y, const ConvPixel* px, int n);
// Ink amounts and dots of a screened line in one pass, its (n + 7) / 8 bytes written whole: the
// same grey slot and dots as rjInkAmounts then rjScreenLine on cleared dots. A long line is cut
// into the page's stripes (whole bytes each), shared among its helper threads.
void rjScreenInkLine(RjPage* page, int angle, int y, const ConvPixel* px, int n);
// Stripes of the page's screened lines (1: the caller's thread alone); makes the helper threads
// (at most RJ_MAX_WORKERS - 1) when more are needed. 0 when no thread could be made (1 stripe then).
int rjPageStripes(RjPage* page, int stripes);
void rjDiffuseLine(RjPage* page, int y, const ConvPixel* px, int n);
// The two line writers of a job: status, abort point, dots, PackBits, raster line; the job flag.
int rjWriteScreenLine(MachineRecord* machine, int y, const ConvPixel* px, int n);
int rjWriteDiffuseLine(MachineRecord* machine, int y, const ConvPixel* px, int n);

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
