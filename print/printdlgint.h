// Inside the print dialog: its record (hung on the dialog, found by the pages through their
// parent), the four pages' procedures and the small helpers the dialog and its pages share.
#pragma once

#include <windows.h>

#include "printpreview.h"
#include "printsettings.h"

enum : int { kPrintPageSimple = 0, kPrintPageTile = 1, kPrintPageDiv = 2, kPrintPageOpt = 3, kPrintPageSlots = 5 };

struct PrintDlgState {
    PrintDlgParam* p;
    HWND hDlg;
    HWND pages[kPrintPageSlots];  // four hold pages
    int nPage;                    // page of the current tab
    HWND hTab;
    HICON icons[5];               // the three modes, centring, width fit
    HWND hTips;
    int bReady;                   // opened: the preview's image stands where the record says
};

constexpr char kPrintDlgProp[] = "KV_PRINTDLG";

// The record of the dialog, or of the dialog a page belongs to.
PrintDlgState* printDlgState(HWND dlgOrPage);

INT_PTR CALLBACK PrintMainDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK PrintSimpleDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK PrintTileDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK PrintDivDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK PrintOptDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// An internal command (WM_COMMAND, high word 0, lParam 0) to a dialog or page.
void prnSendCommand(HWND to, int id);
// The text of the interface language.
const char* prnText(const char* japanese);
// "%.2f" into a control.
void prnSetFloat(HWND dlg, int id, float v);
// An edit's number clamped to lo..hi; false (out unchanged) when it holds no number.
bool prnGetFloat(HWND dlg, int id, float lo, float hi, float* out);
bool prnGetInt(HWND dlg, int id, int lo, int hi, int* out);
// The narrowest roll the dialog takes, mm: the preview scales by the width and lays the roll
// four widths long, so a roll needs a width.
constexpr float kPrnMinRollWidth = 1.0f;
// A roll width for the record and its strip-run record; one below the narrowest roll is the
// paper's width across instead.
void prnStoreRollWidth(PrintDlgParam* p, const PrintPreview* pv, float width);
