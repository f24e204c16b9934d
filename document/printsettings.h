// The print records every document carries: its print settings (saved byte for byte in the
// "kv29" block of its DGX file, right after its paper), the print device's settings block
// inside them, and the strip-run record's defaults; the record the print dialog edits.
#pragma once

#include <stddef.h>

#include "jdraw.h"  // STRIPRUN
#include "jdrawpdev.h"  // PdevDevInfo

#pragma pack(push, 1)

struct PrintSettings {
    int nMode;         // @0: 0 whole, 1 tiled along the roll, 2 divided
    float fRollWidth;  // @4: mm; 0 or less = from the paper at the next print
    int bScale;        // @8
    float fOffX;       // @12
    float fOffY;       // @16
    PdevDevInfo di;    // @20
    int bBgColor;      // @40140
};

#pragma pack(pop)

static_assert(sizeof(PrintSettings) == 40144, "print settings");
static_assert(offsetof(PrintSettings, di) == 20 && offsetof(PrintSettings, bBgColor) == 40140, "print settings");

enum : int {
    kPrintModeWhole = 0,
    kPrintModeTiled = 1,
    kPrintModeDivided = 2,
    kPrintTilesMax = 10000,
    // The division block: offsets 68 to 40,095 of the device block, copied as a whole.
    kDivisionOffset = 68,
    kDivisionSize = 40028,
};

// The record the print dialog edits for the length of one print.
struct PrintDlgParam {
    HGDB gdb;
    int bLandPaper;
    void* hPaperCatalogue;
    void* hUserPapers;
    void* hMcnDir;  // opened machine folder, NULL = none
    void* hHideNames;
    void* hHideNames0;
    char szMcn[64];
    int nMcnIndex;  // -1 = none yet
    PdevDevInfo di;
    STRIPRUN sr;
    int nMode;
    float fRollWidth;
    int bScale;
    int nJobCount;
    float fOffX, fOffY;
    int bBgColor;
};

int jPrintInitSettings(PrintSettings* ps);
int jPrintInitStripRun(STRIPRUN* sr);
int jPrintDlgParamClear(PrintDlgParam* p);
int jPrintDlgParamClose(PrintDlgParam* p);
// 1 when exactly one of the two is non-zero (the image lies turned on the paper).
int jPrintOrientXor(int landscape, int rotate);
// 1 when settings read from a file can be used as they are: known mode, tile count and tile
// numbers in range, every float finite (texts are terminated by the reader).
int jPrintSettingsValid(const PrintSettings* ps);
