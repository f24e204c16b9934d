// Paper set-up: the dialog IDD_SETUP_PAPER through which a new document gets its paper and a
// document's paper changes; its choice also becomes the environment's default paper.
#pragma once

#define IDC_PS_MACHINE 1011
#define IDC_PS_REGISTER 1024
#define IDC_PS_DELETE 1025
#define IDC_PS_PAPER 1028
#define IDC_PS_WIDTH 1032
#define IDC_PS_HEIGHT 1033
#define IDC_PS_TITLE 1140
#define IDC_PS_MCNSETUP 1182
#define IDC_PS_DRVREFRESH 1181
#define IDC_PS_TITLELABEL 1214
#define IDC_PS_DRVPRINTER 1345
#define IDC_PS_USESIZE 1346
#define IDC_PS_DRVTAKE 1347
#define IDC_PS_DRVGROUP 1348
#define IDC_PS_DRVLABEL1 1349
#define IDC_PS_DRVREAD 1350
#define IDC_PS_DRVPAPER 1352
#define IDC_PS_DRVLABEL2 1353
#define IDC_PS_DRVSIZE 1354
#define IDC_PS_DRVLABEL3 1355
#define IDC_PS_PORTRAIT 1444
#define IDC_PS_LANDSCAPE 1445
#define IDC_PS_PREVIEW 1446
#define IDC_PS_PIC1 1469
#define IDC_PS_PIC2 1470
#define IDC_PS_PIC3 1471
#define IDC_PS_PIC4 1472
#define IDC_PS_HELP1 1491
#define IDC_PS_HELP2 1492
#define IDC_PS_HELP3 1493
#define IDC_PS_HELP4 1494
#define IDC_PS_HELP5 1495
#define IDC_PS_HELP6 1496

#ifndef RC_INVOKED

#include <windows.h>

#include "framerec.h"
#include "jdrawpaper.h"
#include "jtessel.h"

// Commands the dialog sends or posts to itself.
enum : int {
    kPsCmdPreview = 122,
    kPsCmdPictures = 292,
    kPsCmdHelp = 393,
    kPsCmdFillPapers = 395,
    kPsCmdApply = 396,
    kPsUserDefined = 1000,  // item data of the user-defined size; 1001 + i: user paper i
};

struct PaperSetupParam {
    HMCNDIR hMcnDir;         // opened by the caller, closed after the dialog
    HTLN hExcludedA;         // kind 1 names in the roll-printer mode, else kind 2
    HTLN hExcludedB;         // kind 0 names
    char szMcn[64];          // the machine; on OK the chosen one
    PaperInfo paper;         // the paper; on OK the chosen one
    HPAPERLIST hCatalogue;
    HPAPERLIST hUserPapers;
    HTSH hMcnHelp;
};

// Defaults: empty names, 100 x 100 mm, not turned.
void jPaperInfoInit(PaperInfo* paper);
// The modal dialog; 1 on OK, 0 on Cancel.
int jPaperSetupDlg(HINSTANCE instance, HWND owner, PaperSetupParam* param);
INT_PTR CALLBACK PaperSetupDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Fills the record from the frame (machine folder, lists, machine of the interface mode) and
// the given paper; opens the machine folder. 0 when the folder cannot be opened.
int jPaperSetupFill(HWND frame, const PaperInfo* paper, PaperSetupParam* param);
// The dialog for the frame: paper in and out. On OK the environment's default paper and the
// machine of the interface mode take the choice; 1. 0 on Cancel or without a machine folder.
int jPaperSetupRun(HWND frame, PaperInfo* paper);
// The document's paper takes the view's current size (swapped when the paper is turned).
int jDocGetPaperFromView(HWND doc);
// Page Setup of the active document (command 40293): 1 when there is an active document.
int jDocPaperSetup(HWND frame);
// New Document with a paper choice (command 40002): the dialog on the environment's default
// paper, then a new document window of the chosen paper; NULL on Cancel or failure.
HWND jDocNewWithPaperSetup(HWND frame);
// A driver machine's paper as its printer driver has it: the printer (DEVNAMES device name, 260
// bytes), the name of the DEVMODE's paper among the printer's papers (64 bytes), 1 for a
// landscape DEVMODE (width and height then swapped) else 0, and the size in mm. The name and
// size stay as they were when the printer or its paper is not found. 0 when a handle is missing.
int paperDrvGetPaper(HGLOBAL devMode, HGLOBAL devNames, char* printer, char* paper, int* landscape,
                     float* width, float* height);
// The same printer's printable area in mm (its device context's resolution), not swapped; 0
// when a handle is missing or the driver gives no device context.
int paperDrvGetPrintArea(HGLOBAL devMode, HGLOBAL devNames, char* printer, char* paper, int* landscape,
                         float* width, float* height);
// Tests: message boxes of the dialog go here instead (returns the button pressed).
typedef int (*PaperSetupMsgHook)(HWND owner, const char* text, UINT type);
void jPaperSetupSetMsgHook(PaperSetupMsgHook hook);
// Clamp of a typed width or height: at least 5 mm, at most the machine's edit limit.
float jPaperSetupClamp(float mm, const char* machine);

#endif  // RC_INVOKED
