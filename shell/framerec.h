// The frame's record (FrameInfo) and the user settings block (EnvSettings) as every part of
// the editor reads them: documents, printing and tool windows reach the frame's state through
// this record, which the frame sets on its window at start-up, never through the frame's own
// headers.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "envsettings.h"
#include "jdraw.h"
#include "jtessel.h"
#include "recent.h"
#include "ribbonrec.h"

struct WinPrinter;

struct SideItem {
    int nId;  // tool-window id, 0 = empty slot
    int nHeight;
    unsigned reserved;
};
struct SideColumn {
    int nMode;  // 0 hidden, 1 drag bar only, 2 column and drag bar
    int nWidth;
    SideItem items[10];
};
static_assert(sizeof(SideColumn) == 128, "SideColumn layout");

enum : int {
    kFrameUrlCount = 5,
    kFrameUrlSize = 512,
};

struct FrameInfo {
    HMTBUF hToolWins;        // ToolWinDesc placement list
    EnvSettings* pEnv;
    char szDir[260];         // module folder
    int nStartPageMode;
    int nLastNudgeKey;
    void* hPaperCatalogue;   // drawing library paper lists (1 catalogue, 0 user papers)
    void* hUserPapers;
    HFONT hFont[2];          // plain, underlined (wizard tool bar)
    HBRUSH hBarBrush;
    int nUiMode;             // 0 advanced, 1 beginner, 2 roll printer
    int nKeptUiMode;         // the mode the settings named when the start ran another (no tab
                             // for it): written back at exit unless the user chose one; -1 none
    int nViewMode;           // 0 documents, 1 image inlay, 2 browse
    HMTBUF hWizards;
    HMTBUF hSources;
    HMTBUF hSourcesInlay;
    SideColumn side1;
    SideColumn side2;
    int nCtlValue;
    RECT rcWork;
    RibbonState* pRibbon;
    char szMcnFolder[260];
    WinPrinter* pWinPrinter;
    HBITMAP hLogo;
    HBITMAP hLogoSmall;
    char szRoot[260];
    void* hFolderList;       // drawing library folder list
    HTLN hPrnNames1;
    HTLN hPrnNames2;
    HTLN hPrnNames0;
    HTLN hPaletteFiles;
    HTSH hMcnHelp;
    HTSH hMcnEditMax;
    int nMdiStyle;
    char szUrl[kFrameUrlCount][kFrameUrlSize];
    HDPALETTE hPalette;      // the current colour palette
    int nUpdExitCode;
    HANDLE hUpdThread;
    char szUpdCmd[2048];
    int bChildRun;
    HWND hChildWnd;
    // Frame state kept with the record rather than in file statics.
    HWND hMdiClient;         // the MDI client, handed to DefFrameProc once created
    RecentFileList recent;   // the recent files of the File menu
};

// ---- the record on the frame window -------------------------------------------------------
int jFrameSetInfo(HWND hwnd, FrameInfo* fi);
FrameInfo* jFrameGetInfo(HWND hwnd);
int jFrameRemoveInfo(HWND hwnd);
// The record of the program's frame (jAppGetFrame); NULL before start-up set it.
FrameInfo* jFrameGetMainInfo(void);
// The frame's descriptor list; NULL while the frame has no record.
HMTBUF frameToolWinDescs(HWND frame);
// The frame's recent-file list; NULL while the frame has no record.
RecentFileList* jFrameRecentFiles(HWND frame);

// ---- the settings block -------------------------------------------------------------------
int jFrameGetEnv(HWND frame, EnvSettings* dst);
int jFrameSetEnv(HWND frame, const EnvSettings* src);
EnvSettings* jFrameGetEnvPtr(HWND frame);

// ---- the text tool window's attributes ----------------------------------------------------
// Hands a text object's attributes with its kind (0xB, 0xD) to the text tool window through
// the frame (frame NULL: the program's frame); 0 for a NULL record, else 1.
struct TextInfo;
int jFrameSetTextInfo(HWND frame, const TextInfo* info, WORD kind);
// Copies the text tool window's current attributes (asked of the frame; frame NULL: the
// program's frame) into out; 0 when no frame answered (out is then unchanged) or out is NULL.
int jFrameGetTextInfo(HWND frame, TextInfo* out);

// ---- machine edit limits ------------------------------------------------------------------
enum : int { jFrameEditMaxDefault = 30000 };
int jFrameGetEditMax(const char* machine);
// The same rule over a given edit-limit table (column 0 machine, column 1 limit).
int jFrameEditMaxIn(HTSH table, const char* machine);
