// The user settings block (EnvSettings) and its paper choice: plain records, no windows, so
// that the settings file's parser can be built anywhere.
#pragma once

#include <stddef.h>

#include "pfsettings.h"

// A paper choice; stored in the settings and, with the print settings, in documents.
struct PaperInfo {
    char szMcn[64];
    char szName[32];
    float fWidth;   // mm
    float fHeight;  // mm
    int bLandPaper;
};
static_assert(sizeof(PaperInfo) == 108 && offsetof(PaperInfo, fWidth) == 96, "PaperInfo layout");

// PfSettings (colour profiles and rendering intent, -1 = never set) is the drawing library's.
static_assert(sizeof(PfSettings) == 524, "PfSettings layout");

struct EnvSettings {
    char szFontFolder[512];
    char szOpenPath[512];
    int bOpenLock;
    char szImportPath[512];
    int bImportLock;
    char szSosDir[512];
    int bUndoUse;
    int nUndoMax;
    int nSelectArea;
    int nVQualityNow;
    int nVQuality;
    int bPenResize;
    int nImportSize;  // 0 fit, 1 as is, 2 ask
    char szPrnName[64];
    char szPrnNameRJ[64];
    PaperInfo paper;
    char szSpare[260];
    int nPaletteParam;
    int nBrwTipSize;
    int nBrwDblClick;
    int nNetEnv;      // -1 not yet asked, 0 off, 1 on
    PfSettings pf;
};
