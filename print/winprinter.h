// The Windows printer record: the plain Windows printer that index sheets print on, its
// DEVMODE / DEVNAMES as the common print dialog returns them, names, paper and device caps.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "sysutil.h"  // jWinPrnGetPaper: the shell's, so that the paper set-up asks it too

struct WinPrinter {
    HGLOBAL hDevMode;   // movable DEVMODE, 0 = no printer chosen yet (owned by the record)
    HGLOBAL hDevNames;  // movable DEVNAMES (owned by the record)
    char szDriver[260];
    char szDevice[260];
    char szPaper[260];
    float fPaperW;      // whole millimetres
    float fPaperH;
    int bLandscape;
    int caps[8];        // LOGPIXELSX/Y, PHYSICALOFFSETX/Y, PHYSICALWIDTH/HEIGHT, HORZRES, VERTRES
    HINSTANCE hInst;
};

// The copy handed to printing code.
struct WinPrinterInfo {
    char szDriver[260];
    char szDevice[260];
    char szPaper[260];
    float fPaperW;
    float fPaperH;
    int bLandscape;
    int caps[8];
};

static_assert(offsetof(WinPrinter, szDriver) == 8 && offsetof(WinPrinter, fPaperW) == 788, "field order");
static_assert(sizeof(WinPrinter) == 836 && sizeof(WinPrinterInfo) == 824, "record sizes");

WinPrinter* jWinPrnCreate(HINSTANCE hInst);
int jWinPrnFree(WinPrinter* prn);
int jWinPrnSetupDlg(WinPrinter* prn, HWND hOwner);
int jWinPrnDefault(WinPrinter* prn);
int jWinPrnGetInfo(WinPrinter* prn, WinPrinterInfo* info);
int jWinPrnSetDevMode(WinPrinter* prn, HGLOBAL hDevMode);
HGLOBAL jWinPrnGetDevMode(const WinPrinter* prn);
int jWinPrnSetDevNames(WinPrinter* prn, HGLOBAL hDevNames);
HGLOBAL jWinPrnGetDevNames(const WinPrinter* prn);
// Whole millimetres of a size in tenths of a millimetre (215.9 mm gives 215).
void jWinPrnTenthsToMm(POINT size, float* pW, float* pH);
