// Series texts: one object of the drawing (type 13, a Dtxt record of kind 1) that holds a list
// of strings and shows the entry of the series index (the sheet of the strip tool window). The
// commands create them (typed in the line editor, or one column of a CSV file) and edit them;
// the pop-up menu offers the serial and series commands. Shared with the serial numbers: the
// view's paint for new objects, fitting a new object's frame, the series index, the finishing
// steps of a new object and the lookup of the selected type-13 object.
#pragma once

#include <windows.h>

#include "jdraw.h"

struct TlineDlgParam {
    TLine* pLines;  // edited in place on OK
    TextInfo ti;    // the editor may change szFont
};

struct CsvPreviewParam {
    const char* pszPath;
    int nColumn;  // -1 until the user confirms
};

// ---- frame commands (frame window; the active document's view) -------------------------------
int jSerTextCreate(HWND frame);         // 40452: 0
int jSerTextCreateFromCsv(HWND frame);  // 40447: 0 made / no view, 1 nothing made
int jSerTextEdit(HWND frame);           // 40448: 0
int jSerTextMenu(HWND frame);           // 469: 0

// The same on a given view (owner of the dialogs, the view). path NULL asks for the CSV file.
int serTextCreateIn(HWND owner, HWND view);
int serTextCreateFromCsvIn(HWND owner, HWND view, const char* path);
int serTextEditIn(HWND owner, HWND view);

// ---- shared steps ----------------------------------------------------------------------------
int jViewGetNewPaint(HWND view, PAINTINFO* out);
int jSerObjFitFrame(HGDB gdb, int id);
// The sheet of the strip tool window (window 470), or 0 when that window is not open.
int jTanzakuGetSheet(int unused);
// Attributes for new series texts and serial numbers: the text tool window's current ones (its
// face, size, spacing and layout, asked of the frame), no automatic line break, and the pen and
// fill the view gives new objects.
int serNewTextInfo(HWND view, TextInfo* out);
// Text, extent, frame, rebuild for the series index, placement and selection of a new type-13
// object; 0 when its text could not be made.
int serFinishNew(HWND view, HGDB gdb, HBOX box);
// The single selected top-level object of type 13 whose record has the kind; NULL when none.
HBOX serFindSelected(HGDB gdb, int kind);
// Redraw, re-evaluate the selection, invalidate without erasing.
void serRedraw(HWND view);
// After a series text or serial number was made or edited: the strip window lists every sheet of
// the document's series data and the sheet shown (the frame's strip refresh).
void serStripRefresh(void);
// The drawing of a view after ending its pending input; NULL for no view.
HGDB serViewBegin(HWND view);

// ---- dialogs and the CSV road ---------------------------------------------------------------
int jTlineDlg(HWND owner, TlineDlgParam* param);
int jCsvChooseFile(HWND owner, char path[260]);
int jCsvPreviewDlg(HWND owner, const char* path, int* column);
// The series object of one CSV column (every line one entry, at most 10,000); its id or -1.
int jSerTextFromCsv(HGDB gdb, const char* path, int column, const TextInfo* ti);
