// Index (contact) prints: thumbnails of many files on printed pages with a header (title, logo)
// and a footer (date, page number). The settings record and the file sheet shared by the
// dialog and the printing, the page geometry, and the printing through the print device.
#pragma once

#include <windows.h>

#include <cstddef>

#include "framerec.h"
#include "jdraw.h"
#include "jdrawpdev.h"
#include "jtessel.h"

// The file sheet: the files with their time stamps and the thumbnail grid. Lengths in mm.
typedef struct IndexSheet {
    float fAvailAcross;   // @0: width for the grid; -1 = unlimited
    float fAvailAlong;    // @4: length for the grid; -1 = unlimited
    HTSH hRows;           // @8: column 0 path, column 1 time text
    float fThumbSize;     // @12
    float fGapX;          // @16
    float fGapY;          // @20
    int bShowName;        // @24
    float fNameSize;      // @28
    int bShowExt;         // @32
    float fNameGapRatio;  // @36: thumbnail-to-name gap as a multiple of fNameSize
    int nSortKey;         // @40: 0 path, 1 time
    int bDescending;      // @44
    int bCorrect;         // @48: automatic picture correction
    float fCellWidth;     // @52: computed
    float fCellHeight;    // @56
    int nCols;            // @60
    int nRows;            // @64
    int nPages;           // @68
} IndexSheet;
static_assert(sizeof(IndexSheet) == 72, "IndexSheet is 72 bytes");
static_assert(offsetof(IndexSheet, hRows) == 8 && offsetof(IndexSheet, bCorrect) == 48, "IndexSheet layout");

// One index print's settings (on the caller's stack).
typedef struct IndexPrintDlgParam {
    void* hPaperCatalogue;  // @0: the frame's (kept, not used)
    void* hUserPapers;      // @4
    HMCNDIR hMcnDir;        // @8: machine folder, NULL = none
    HTLN hHideListA;        // @12: printer names the machine list leaves out
    HTLN hHideListB;        // @16
    char szMcn[64];         // @20: chosen machine
    int nMcnIndex;          // @84: -1 none
    PdevDevInfo di;         // @88
    int bLandscape;         // @40208
    float fPaperWidth;      // @40212
    float fPaperLength;     // @40216
    int bAutoLength;        // @40220
    float mmMargin[4];      // @40224: x0, y0, x1, y1 (x0 = x1 = width margin, y0 = y1 = length margin)
    int nPageCount;         // @40240
    int bAllPages;          // @40244
    int nFromPage;          // @40248: counted from 0, inclusive
    int nToPage;            // @40252
    int bHeader;            // @40256
    char szTitle[260];      // @40260
    float fHeaderSize;      // @40520
    int bPageNumber;        // @40524
    int bFooter;            // @40528
    int bLogo;              // @40532
    int bDate;              // @40536
    float fFooterSize;      // @40540
    IndexSheet* pSheet;     // @40544
} IndexPrintDlgParam;
static_assert(sizeof(IndexPrintDlgParam) == 40548, "IndexPrintDlgParam is 40548 bytes");
static_assert(offsetof(IndexPrintDlgParam, di) == 88 && offsetof(IndexPrintDlgParam, bLandscape) == 40208 &&
                  offsetof(IndexPrintDlgParam, szTitle) == 40260 && offsetof(IndexPrintDlgParam, pSheet) == 40544,
              "IndexPrintDlgParam layout");

// The time text of a file: last write, local time; comparing texts byte by byte compares times.
#define IDX_TIME_FORMAT "%d-%02d-%02d %02d:%02d:%02d"

// ---- settings record ------------------------------------------------------------------------
int idxParamInit(IndexPrintDlgParam* p);
// Fills from the frame, the device and the paths; 0 (rest of the record as it was) when the frame
// record is missing, the machine folder cannot be opened or the sheet cannot be made.
int idxParamFill(IndexPrintDlgParam* p, HWND frame, HPDEV dev, HTLN paths);
// The defaults of the paper, margins, device settings and sheet (part of idxParamFill, on its own
// so that a record can be set up without a frame).
int idxParamSetDefaults(IndexPrintDlgParam* p, HPDEV dev);
// The title: the last folder name of a folder text ("" without a backslash); out holds size bytes.
int idxTitleFromFolder(const char* folder, char* out, size_t size);
int idxStoreSettings(FrameInfo* fi, IndexPrintDlgParam* p);
int idxParamClose(IndexPrintDlgParam* p);
float idxHeaderHeight(const IndexPrintDlgParam* p);
float idxFooterHeight(const IndexPrintDlgParam* p);
// The layout step: available area to the sheet, grid layout, page count (1 with automatic length)
// and the page range re-clamped into the new count. 0 for a record without sheet.
int idxLayout(IndexPrintDlgParam* p);
// Page as laid out, mm, horizontal x vertical.
int idxPageSize(const IndexPrintDlgParam* p, float* width, float* height);
// Printable area {left, top, right, bottom} of the page, mm, y downwards from the page top.
int idxPrintableArea(const IndexPrintDlgParam* p, float area[4]);
// Centring: the width margin (portrait) or the length margin (landscape) so that the grid sits in the middle.
int idxCentre(IndexPrintDlgParam* p);
// The pages to print, counted from 0: 1 and first/last when at least one page prints, else 0.
int idxPrintRange(const IndexPrintDlgParam* p, int* first, int* last);
// Rows first .. end - 1 of the sheet shown on page (none for page < 0); 0 when there are none.
int idxPageRows(const IndexSheet* s, int page, int* first, int* end);
// Top-left of the cell of sheet row i on its page, mm from the page top-left (y downwards), for a grid origin.
int idxCellOrigin(const IndexSheet* s, int i, float originX, float originY, float* x, float* y);

// ---- file sheet -----------------------------------------------------------------------------
IndexSheet* idxSheetCreate(void);
int idxSheetFree(IndexSheet* s);
int idxSheetLoad(IndexSheet* s, HTLN paths);
int idxFileTimeText(const char* path, const char* format, char* out, size_t size);
int idxSheetSort(IndexSheet* s);
int idxSheetSetArea(IndexSheet* s, float across, float along);
int idxSheetLayout(IndexSheet* s);
int idxSheetPageCount(const IndexSheet* s);
int idxSheetContentSize(const IndexSheet* s, float* width, float* height);
// The file name shown under a thumbnail: name part, plus the extension when withExt.
int idxDisplayName(const char* path, int withExt, char* out, size_t size);

// ---- page building and printing --------------------------------------------------------------
// One printed job of the run: the page and its footer text ("%d/%dページ").
typedef struct IdxJob {
    int nPage;        // counted from 0
    int nNumber;      // 1 .. nOf: the page's number within the range
    int nOf;          // pages in the range
} IdxJob;
// The jobs in print order: for each job count, every page of the range. Count of jobs written
// (at most max); 0 when nothing prints.
int idxPlanJobs(const IndexPrintDlgParam* p, IdxJob* out, int max);
// The footer page-number text of a job.
int idxPageNumberText(int number, int of, char* out, size_t size);

int idxAddText(HGDB gdb, const MinMax* rect, const char* text, float size, int align);
int idxAddLogo(HGDB gdb, const MinMax* rect);
// Thumbnail of the file fitted to the rectangle (mm, y up). 1 always; *made (may be NULL) tells
// whether the file's picture could be rendered.
int idxAddThumb(const IndexSheet* s, HGDB gdb, const MinMax* rect, const char* path, int* made);
HDBMP idxCorrectImage(const char* path);
int idxFitImage(void* bits, HDBMP source, BITMAPINFO* info);
// Thumbnail and name objects of one page; grid origin in page mm with y up. 0, 1 for missing arguments.
int idxPutPageObjects(const IndexSheet* s, HPDEV2 pp, const MinMax* page, const float* origin, int pageNo,
                      HPDEV dev, HGDB gdb);
int idxApplyDevice(HPDEV dev, IndexPrintDlgParam* p, FrameInfo* fi);
// 0 when every page printed; 1 on failure, when nothing was to print, or when cancelled.
int indexPrintExecute(HWND frame, HPDEV dev, IndexPrintDlgParam* p);
// 1 when the last indexPrintExecute was cancelled by the user.
int idxPrintWasCancelled(void);
