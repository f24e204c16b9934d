// The Windows-printer index print: thumbnails of the listed files in a grid on the Windows
// printer's own paper, through the common print dialog; no header, footer or margins of its own.
#pragma once

#include <windows.h>

#include "jtessel.h"
#include "winprinter.h"

// The dialog's settings: one record for the program's run. Lengths in mm.
typedef struct IndexPrintGdiParam {
    HTLN list;              // the paths (set on each call)
    float fThumbWidth;      // always equal to fThumbHeight
    float fThumbHeight;
    float fGapX;
    float fGapY;
    float fNameSize;        // 0 = no names
    int bRange;             // 1 = print nFrom .. nTo
    int nFrom;              // counted from 0
    int nTo;
    WinPrinter* pPrinter;   // set on each call
    float fPaperW;          // swapped when the printer is set to landscape; <= 0: no printer
    float fPaperH;
    float fMarginL;         // the printer's unprintable margins
    float fMarginT;
    float fMarginR;
    float fMarginB;
    char szDriver[260];
    char szDevice[260];
    char szPaper[260];
    HWND hPreview;
} IndexPrintGdiParam;

// The grid of a layout: columns and rows per page, cells and pages (0 cells: nothing fits).
typedef struct GdiIdxGrid {
    int nCols;
    int nRows;
    int nCells;
    int nPages;
} GdiIdxGrid;

// The first values of a run's record (thumbnail 40 mm, gaps 3 mm, names 3 mm, all pages).
int gdiIdxParamDefaults(IndexPrintGdiParam* p);
// Paper, margins and names from the printer; 0 (fields as they were) without record, printer
// or a printer that cannot be read.
int gdiIdxReadPrinter(IndexPrintGdiParam* p);
// The grid for n files on the printable part of the paper. 0 when no cell fits.
int gdiIdxLayout(const IndexPrintGdiParam* p, int n, GdiIdxGrid* g);
// Fitting n files onto one page of width w by height h from the starting thumbnail 40, gap 3 and
// name 3 mm: 1 with *size, *gap, *name set; 0 (outputs unchanged) when nothing fits or n <= 0.
int gdiIdxFitAll(float w, float h, int n, float* size, float* gap, float* name);
// The pages to print of a grid: all, or the range clamped into the page count; 0 when none.
int gdiIdxPrintRange(const IndexPrintGdiParam* p, const GdiIdxGrid* g, int* first, int* last);
// Thumbnails first .. end - 1 of the list drawn at scale (pixels per mm), origin 0, with their
// names below; bitmap is a reused 24-bit DIB. 1.
int gdiIdxDrawRange(HDC dc, const float scale[2], HTLN list, int cols, int first, int end,
                    const IndexPrintGdiParam* p, BITMAPINFO* bi, void* bits);
int gdiIdxDrawAll(HDC dc, const float scale[2], HTLN list, int cols, const IndexPrintGdiParam* p, BITMAPINFO* bi,
                  void* bits);
// The file's picture stretched onto box through the caller's 24-bit bottom-up DIB (bits sized
// for bi); a file it cannot read leaves the box white. 0 without DC, path, box or DIB.
int gdiIdxDrawPicture(HDC dc, const char* path, const RECT* box, BITMAPINFO* bi, void* bits);
// A Shift-JIS text centred on one line of box, cut with an ellipsis; 0 when it cannot be read.
int gdiIdxDrawLabel(HDC dc, const char* sjis, RECT* box);
// Prints through the common print dialog (Ctrl held: the one-sheet preview instead). 1 when a
// page was drawn (or there was nothing to print), else 0.
int gdiIdxPrint(HWND owner, IndexPrintGdiParam* p, HTLN list);
int gdiIdxPreviewPopup(HWND owner, IndexPrintGdiParam* p, HTLN list);
INT_PTR CALLBACK IndexPrintGdiDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The whole Windows-printer index print: 0 without list or printer, or when cancelled.
int jIndexPrintGdiDlg(HWND owner, HTLN list, WinPrinter* printer);
// The run's record (for the program's own checks).
IndexPrintGdiParam* gdiIdxRecord(void);
