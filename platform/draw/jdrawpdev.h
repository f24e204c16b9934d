// Draw: the print device. A device holds what to print (an area of a drawing), how (scale,
// rotation, division into tiles, strip runs, crop marks, background) and where (a machine of
// the machine folder), and prints a drawing database through one of two roads:
//   - a Windows printer machine (listed by the machine folder for every installed printer, its
//     name carrying the word "ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ" / "Printer Driver"): the pages are rendered in bands
//     at the printer's resolution and drawn on the printer's DC, so the spooler takes the job;
//   - a device-module machine (a roll printer): the module's job sequence runs through the
//     device library (jPrintSetup, StartDoc, StartPage / DrawPage / EndPage, EndDoc), the
//     module pulling the bands it needs from the same renderer.
// Included at the end of jdraw.h.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "jdraw.h"
#include "jdrawfile.h"
#include "jdrawpaper.h"
#include "kvapi.h"

#pragma pack(push, 1)

// The device's settings block (40,120 bytes, stored byte for byte in documents and jobs).
#ifndef KV_PDEVDEVINFO_DEFINED
#define KV_PDEVDEVINFO_DEFINED
typedef struct PdevDevInfo {
    char szJob[32];         // @0: job name, 31 characters at most
    float fAreaX, fAreaY;   // @32: print area, mm (set from jPdevSetArea)
    float fAreaW, fAreaH;   // @40
    float fScaleX, fScaleY; // @48: 1.0 = 100 %
    int bRotate;            // @56: the image turned by 90 degrees on the paper
    BYTE b60[8];            // @60: the library's
    int bDivide;            // @68: division into tiles on
    int nTiles;             // @72: selected tiles, 0 = every tile
    int nTile[10000];       // @76: selected tile numbers (row x columns + column)
    float fDivW, fDivH;     // @40076: tile width and length, mm, in the document's orientation
    float fOverX, fOverY;   // @40084: overlaps of neighbouring tiles
    BYTE b40092[4];         // @40092: the library's
    int nCrop;              // @40096: crop marks, 3 on, 0 off
    int nJobs;              // @40100: copies of the job
    BYTE b40104[16];        // @40104: the library's
} PdevDevInfo;
#endif

// One spot colour handed to the machine.
typedef struct PdevSpcItem {
    char szName[64];
    int nNo;
} PdevSpcItem;

// StripRunner's strip-run block (130 bytes).
typedef struct SRUNV {
    int nSize;          // @0: 130
    int nCopies;        // @4: 1..10000
    float fRollWidth;   // @8: mm
    int nRows;          // @12: rows of copies per page
    int nRotate;        // @16: 1 = each copy turned by 90 degrees
    float f20;          // @20
    float f24[3];       // @24: @28 is the lead of the strip along the roll
    float f36[5];       // @36: @36 is the tail of the strip; @40, @44 the left and right margins
    float fSpaceX;      // @56: spacing across, mm
    float fSpaceY;      // @60: spacing along, mm
    int nCrop;          // @64: 32 crop marks on
    float f68[6];       // @68
    float f92;          // @92
    int n96;            // @96
    BYTE b100[22];      // @100
    int n122;           // @122
    int n126;           // @126
} SRUNV;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(PdevDevInfo) == 40120, "device block");
static_assert(offsetof(PdevDevInfo, bDivide) == 68 && offsetof(PdevDevInfo, nTile) == 76, "division block");
static_assert(offsetof(PdevDevInfo, fDivW) == 40076 && offsetof(PdevDevInfo, fOverX) == 40084, "divided sizes");
static_assert(offsetof(PdevDevInfo, nCrop) == 40096 && offsetof(PdevDevInfo, nJobs) == 40100, "crop and jobs");
static_assert(sizeof(PdevSpcItem) == 68, "spot colour item");
static_assert(sizeof(SRUNV) == 130, "SRUNV block");
static_assert(offsetof(SRUNV, fSpaceX) == 56 && offsetof(SRUNV, nCrop) == 64, "SRUNV spacing");
static_assert(offsetof(SRUNV, f92) == 92 && offsetof(SRUNV, n96) == 96 && offsetof(SRUNV, n122) == 122, "SRUNV tail");
#endif

typedef struct PdevDevice* HPDEV;
typedef struct PdevSpcTable* HPDEVSPC;

// The machine folder every device and machine list uses (program folder + "\Printer").
KVAPI int jPdevSetMcnFolder(const char* folder);
KVAPI const char* jPdevGetMcnFolder(void);

// Devices: a handle, or NULL. Every successful open is closed.
KVAPI HPDEV jPdevOpen(void);
KVAPI int jPdevClose(HPDEV dev);
// The area of the drawing to print, mm {x1, y1, x2, y2} (any corner order); then
// jPdevInitTileArea, which fits the device block's area, division and tiles to it.
KVAPI int jPdevSetArea(HPDEV dev, const float* rect);
KVAPI int jPdevInitTileArea(HPDEV dev);
// Which objects print: (-1, 0) every object; an object id prints that object alone.
KVAPI int jPdevSetObj(HPDEV dev, int id, int reserved);
// The machine, by index of an opened machine list, or by name in a machine folder.
KVAPI int jPdevSelectMcn(HPDEV dev, HMCNDIR dir, int index);
KVAPI int jPdevSetMcn(HPDEV dev, const char* folder, const char* name);
// The named machine's set-up dialog; non-zero: go on (also when it has no set-up of its own).
KVAPI int jPdevMcnSetup(const char* folder, const char* name, HWND owner);
// The machine of a device (a copy; NULL when none is chosen).
KVAPI const struct MachineRecord* jPdevGetMcn(HPDEV dev);

// Settings block: library defaults; read / apply.
KVAPI int jPdevDevInfoInit(PdevDevInfo* di);
KVAPI int jPdevGetDevInfo(HPDEV dev, PdevDevInfo* di);
KVAPI int jPdevSetDevInfo(HPDEV dev, const PdevDevInfo* di);
// Spot colours: the device's table; -1 appends.
KVAPI HPDEVSPC jPdevGetSpc(HPDEV dev);
KVAPI int jPdevSpcSetItem(HPDEVSPC spc, int index, const PdevSpcItem* item);
KVAPI int jPdevSpcGetNum(HPDEVSPC spc);
KVAPI int jPdevSpcGetItem(HPDEVSPC spc, int index, PdevSpcItem* item);
// Crop-mark colour; background colour (NULL = none).
KVAPI int jPdevSetTomboColor(HPDEV dev, const Cref2* colour);
KVAPI int jPdevSetBgColor(HPDEV dev, const Cref2* colour);
// The 3 x 3 matrix (doubles, row vectors: x' = x m00 + y m10 + m20) every print applies to the
// drawing. Only quarter turns, scales and shifts can be printed: another matrix is refused (0).
KVAPI int jPdevGetMatrix(double* m);
KVAPI int jPdevSetMatrix(const double* m);

// Printing. The result: 1 printed, 0 failed, cancelled or nothing to print. With an owner
// window a failure is shown to the user (unless the device is quiet); a progress window with
// Cancel runs while the pages go out.
KVAPI int jPdevPrint(HWND owner, HGDB gdb, HPDEV dev, int reserved1, int reserved2);
KVAPI int jPdevPrintTile(HWND owner, HGDB gdb, HPDEV dev, const STRIPRUN* srun, int reserved1, int reserved2);
KVAPI int jPdevPrintTile2(HWND owner, HGDB gdb, HPDEV dev, const SRUNV* srunv, int reserved1, int reserved2);
// The last print's outcome for the caller's own messages and logs: pages put out, status
// (1 printed, 0 failed, 2 cancelled by the user) and a text naming why ("" after success).
KVAPI int jPdevGetLastPages(HPDEV dev);
KVAPI int jPdevGetLastStatus(HPDEV dev);
KVAPI const char* jPdevGetLastError(HPDEV dev);
// A quiet device shows no failure message (the printer station logs instead).
KVAPI int jPdevSetQuiet(HPDEV dev, int quiet);
enum { PDEV_PRINTED = 1, PDEV_FAILED = 0, PDEV_CANCELLED = 2 };

// ---- page printer: pages composed by the caller, one print job a page -----------------------
// Open record {24, frame, device, 0, 0, 0}. Per page: StartDoc, StartPage(device page rect mm
// {x1, y1, x2, y2}), SetData(drawing, device), Setup, DrawPage(data rect) prints the device's
// area of the drawing under the print matrix, EndPage(1 good / 0 failed), EndDoc.
typedef struct Pdev2Open {
    int nSize;  // 24
    HWND hFrame;
    HPDEV hDev;
    int reserved[3];
} Pdev2Open;
typedef struct PagePrinter* HPDEV2;
KVAPI HPDEV2 jPdev2Open(const Pdev2Open* rec);
KVAPI int jPdev2Close(HPDEV2 pp);
KVAPI int jPdev2ClearData(HPDEV2 pp);
KVAPI int jPdev2StartDoc(HPDEV2 pp);
KVAPI int jPdev2EndDoc(HPDEV2 pp);
KVAPI int jPdev2StartPage(HPDEV2 pp, const float* pageRect);
KVAPI int jPdev2SetData(HPDEV2 pp, HGDB gdb, HPDEV dev);
KVAPI int jPdev2Setup(HPDEV2 pp);
KVAPI int jPdev2DrawPage(HPDEV2 pp, const float* dataRect);
KVAPI int jPdev2EndPage(HPDEV2 pp, int good);

// Jobs: the device and its settings as blocks of a DGX document (a hot-folder job is a DGX
// document with them). Save: non-zero = written; load: non-zero = the device now holds them.
KVAPI int jFileSaveDGXDev(const char* path, HPDEV dev);
KVAPI int jFileSaveDGXDevSetting(const char* path, HPDEV dev);
KVAPI int jFileLoadDGXDev(const char* path, HPDEV dev);
KVAPI int jFileLoadDGXDevSetting(const char* path, HPDEV dev);
// A whole job in one write: the drawing as jFileSave writes it, with the blocks jFileSaveDGXDev,
// jFileSaveDGXDevSetting and (srun not NULL) jFileSaveDGXSrun would add, the same bytes. A
// job's memory is about its file's size, once. 1 / 0 (nothing written).
KVAPI int jFileSaveDGXJob(HGDB gdb, const char* path, HPDEV dev, const STRIPRUN* srun);
// The strip run of a job: 1 read into srun, 0 the job has none, -1 it has one that cannot be
// read (a job that asks for copies along the roll is never printed as one copy instead).
KVAPI int jFileLoadDGXJobSrun(const char* path, STRIPRUN* srun);

// Strip runs: library defaults; usable roll width (mm); how many copies of length len fit
// across a usable width w with spacing gap: floor((w + gap) / (len + gap)), 0 when none.
KVAPI int jSTRIPRUNInit(STRIPRUN* srun);
KVAPI float jSrunGetSrunWidth(const STRIPRUN* srun);
KVAPI int jStripRunChk(float width, float length, float gap);
KVAPI int jsSRUNV_Init(SRUNV* srunv);
KVAPI float jSrunvGetSrunWidth(const SRUNV* srunv);
KVAPI int jSrunvGetPaperOfset(const SRUNV* srunv, float* out4, int reserved1, int reserved2);

// ---- progress window ----------------------------------------------------------------------
// A small window owned by the frame with a bar, a text and Cancel. Status: 1 running, 0 the
// user cancelled. PeekMsg pumps the waiting messages and answers the status.
typedef struct ProgressWnd* HPROGRESS;
KVAPI HPROGRESS jdxProgressStart(HWND owner);
KVAPI int jdxProgressSetText(HPROGRESS p, int percent, const char* text);
KVAPI int jdxProgressGetStatus(HPROGRESS p);
KVAPI int jdxProgressPeekMsg(HPROGRESS p);
KVAPI HWND jdxProgressGetWnd(HPROGRESS p);
KVAPI int jdxProgressEnd(HPROGRESS p);
// Control id of the Cancel button (a test presses it with WM_COMMAND / BN_CLICKED).
enum { PROGRESS_IDCANCEL = IDCANCEL };
