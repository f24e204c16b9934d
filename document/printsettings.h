// The print records every document carries: its print settings (saved byte for byte in the
// "kv29" block of its DGX file, right after its paper), the print device's settings block
// inside them, and the strip-run record's defaults; the record the print dialog edits.
#pragma once

#include <stddef.h>

#include "jdraw.h"  // STRIPRUN

#pragma pack(push, 1)

// The print device's settings (the drawing library's block): only the named fields are ours.
struct PdevDevInfo {
    char szJob[32];         // @0: job name, 31 characters at most
    float fAreaX, fAreaY;   // @32
    float fAreaW, fAreaH;   // @40
    float fScaleX, fScaleY; // @48: 1.0 = 100 %
    int bRotate;            // @56
    BYTE b60[8];            // @60
    int bDivide;            // @68: division on (mode 2)
    int nTiles;             // @72: selected tiles, 0 = every tile
    int nTile[10000];       // @76: selected tile numbers
    float fDivW, fDivH;     // @40076: divided width and length, mm
    float fOverX, fOverY;   // @40084: overlaps
    BYTE b40092[4];         // @40092
    int nCrop;              // @40096: 3 on, 0 off
    int nJobs;              // @40100: copies of the job
    BYTE b40104[16];        // @40104
};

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

static_assert(sizeof(PdevDevInfo) == 40120, "device block");
static_assert(offsetof(PdevDevInfo, bDivide) == 68 && offsetof(PdevDevInfo, nTile) == 76, "division block");
static_assert(offsetof(PdevDevInfo, fDivW) == 40076 && offsetof(PdevDevInfo, fOverX) == 40084, "divided sizes");
static_assert(offsetof(PdevDevInfo, nCrop) == 40096 && offsetof(PdevDevInfo, nJobs) == 40100, "crop and jobs");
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
// The device block's own defaults (the drawing library's initialiser).
int printDevInfoLibInit(PdevDevInfo* di);
// The strip-run record's own defaults (the drawing library's initialiser).
int printStripRunLibInit(STRIPRUN* sr);
