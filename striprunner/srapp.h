// StripRunner: the application record and the functions of its parts.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "jdraw.h"
#include "jdrawpaper.h"
#include "jdrawpdev.h"
#include "srparse.h"

// Everything the program keeps, one record per process (zero-filled at start).
typedef struct StripAppInfo {
    char szTitle[256];  // "短冊プリント" (Shift-JIS): caption and message-box title
    HINSTANCE hInstance;
    HWND hMain;
    char szModuleDir[260];
    char szExeBase[280];
    HWND hToolbar, hSide, hStatus, hViewHost;
    char szDocPath[260];
    HGDB gdb;  // the loaded document
    float x0, y0, x1, y1;
    int bLandscape;
    SRUNV srunv;
    int bRotate90;
    int nPerRow, nRows, nPages;
    char szMcnDir[260];
    HMCNDIR hMcnDir;
    int nMcn;
    char szMcnName[64];
    int nCostKind;
    int bShowCost;
    // The colour profiles the last loaded document came with (KVFRONT's choice), as
    // jCol2SetupProfileDGX took them: 1 set up, -1 none named, 0 named but not set up.
    int nColourSetup;
    PfSettings pfHanded;
    // The document's name as KVFRONT gives it ("-N"; its copy's file has a temporary name), ""
    // when none was given: the print is then named after the file.
    char szDocName[32];
} StripAppInfo;

extern StripAppInfo* g_sr;

// ---- command ids (main window) and private commands of the side panel -------------------------
enum {
    SR_CMD_PRINT = 102,
    SR_CMD_VIEWALL = 103,
    SR_CMD_ZOOMIN = 104,
    SR_CMD_ZOOMOUT = 105,
    SR_CMD_CLOSE = 106,
    SR_CMD_SETUP = 107,
    SR_CMD_ROLLS = 108,         // print page: the roll list of the selected machine
    SR_CMD_TABS = 1021,         // side panel: make the tabs
    SR_CMD_SELROLL = 1022,      // print page: select the roll entry of the roll width
    SR_CMD_SHOWPAGE = 1023,     // side panel: show the page of the tab; print page: cost panel on / off
    SR_CMD_COST = 1025,         // cost panel: compute the text
    SR_CMD_TOTALS = 1026,       // print page: sizes and page count
    SR_CMD_MCNREAD = 1033,      // printer pages: lParam the machine name, read its settings
    SR_CMD_OPTENABLE = 1017,    // R50 page: enable by style
};

// ---- pure helpers (srcalc.cpp) ------------------------------------------------------------------
// Design size across and along the roll (landscape exchange, then the rotation setting's).
void srDesignSize(const StripAppInfo* a, float* across, float* along);
// Copies across and rows for the current values (nPerRow, nRows).
void srLayout(StripAppInfo* a);
// Length of the strip paper in mm.
float srStripLength(const StripAppInfo* a);
int srPageCount(int rows, int rowsPerPage);
// Cost of a strip of w x l mm at price per square metre, per page (0 without pages).
int srCostPerPage(float widthMm, float lengthMm, int pricePerM2, int pages);
// Copies and rows per page: 1 to 10000. Spacing: 0 to 1000 mm.
int srClampCount(int n);
float srClampSpacing(float v);
// "%.2f", "0.00" when it formats to zero (no "-0.00").
void srFormatMm(float v, char* out, int size);
// Settings file: "%s\%s.rgs" of the program folder and base name.
void srSettingsPath(const StripAppInfo* a, char* out, int size);
void srReadSettings(StripAppInfo* a);
int srWriteSettings(const StripAppInfo* a);
// The printing fields of SRUNV that a print clears and sets, saved and put back.
typedef struct SrPrintFields {
    float f24[3];
    float f36[5];
    float f92;
    int n96;
    int n122;
} SrPrintFields;
void srSavePrintFields(const SRUNV* v, SrPrintFields* out);
void srPreparePrint(SRUNV* v);
void srRestorePrintFields(SRUNV* v, const SrPrintFields* in);

// The three machine families StripRunner prints on.
int srIsStripMachine(const char* name);
// Which printer page a machine takes: 1 the R40 page, 0 the R50 page.
int srIsR40(const struct MachineRecord* m);
// Settings file of a machine: "<module folder>\_<name>.rgs".
int srMachineRgsPath(const struct MachineRecord* m, char* out, int size);
// The print's job name (what the spooler and a folder port's file are named after): the name
// KVFRONT gave, else the loaded file's title without its extension; at most 31 bytes.
void srJobName(const StripAppInfo* a, char out[32]);

// Roll lists.
typedef struct SrRoll {
    const wchar_t* text;
    int width;
} SrRoll;
int srRollList(const char* machineName, const SrRoll** out);

// ---- texts ----------------------------------------------------------------------------------------
// Shift-JIS bytes as UTF-16 (the program's texts are Japanese whatever the system code page).
void srWide(const char* sjis, wchar_t* out, int count);
int srSetTextA(HWND hwnd, const char* sjis);
int srMessage(HWND owner, const wchar_t* text, UINT type);

// ---- strip (srstrip.cpp) --------------------------------------------------------------------------
// The document of path as the strip's design; 0 (the design as it was) when it does not load.
// The colour profiles that came with it are set up for the strip's prints (nColourSetup).
int srLoadDocument(StripAppInfo* a, const char* path);
HWND srView(void);
HGDB srViewGdb(void);
void srBuildCopies(StripAppInfo* a);
void srSizePaper(StripAppInfo* a);
// layout, copies and strip paper
void srRelayout(StripAppInfo* a);
int srPrint(StripAppInfo* a);
// The print after the question; error (may be NULL) gets the print device's reason.
int srPrintNow(StripAppInfo* a, char* error, int errorSize);
// The file a folder port made for the last print (size bytes); 0 (out empty) when it went
// elsewhere (a printer, a port file) or did not end well.
int srPrintMade(char* out, int size);
// Tells the user where a print to a folder port went: the document and the file.
void srTellMade(const StripAppInfo* a, const char* made);
void srCostText(int costPerPage, wchar_t* out, int count);
int srPriceOfKind(int kind);

// ---- side panel (srside.cpp) ----------------------------------------------------------------------
HWND srCreateSide(HWND main);
INT_PTR srSetupDialog(HWND owner);
HWND srSidePrintPage(void);
// A new document: its size shown, the strip laid out again.
void srSideDocumentChanged(void);

// ---- view and bars (srview.cpp) -------------------------------------------------------------------
int srRegisterViewHost(HINSTANCE inst);
HWND srCreateViewHost(HWND main);
HWND srViewOf(HWND host);
HWND srCreateToolbar(HWND main);
HWND srCreateStatus(HWND main);
// Places the tool bar at the top of rc and takes its height off.
void srPlaceToolbar(HWND bar, RECT* rc);
int __cdecl srOverlayPaint(HWND view, DrawCtx* ctx, PaintPaper* paper);
// Scroll step of a bar code (SB_*) with the bar's values.
int srScrollStep(int code, int minimum, int maximum, int page, int pos, int track);
void srUpdateScrollBars(HWND host);

// ---- main window (srmain.cpp) ---------------------------------------------------------------------
LRESULT CALLBACK srMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
