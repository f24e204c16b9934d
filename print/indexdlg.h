// The index print dialog (IDD_PRNIDX_BASE with the pages 一般, ｻﾑﾈｲﾙ and ﾍｯﾀﾞｰ/ﾌｯﾀｰ), its preview
// of the current page, and the whole index print of a list of paths.
#pragma once

#include <windows.h>

#include "indexprint.h"
#include "mat3.h"

// The base dialog's record, hung on it as the property "VELLO_PROP".
typedef struct IndexPreview {
    HWND hDlg;
    IndexPrintDlgParam* dlp;
    HWND hPage[5];   // 0 .. 2 the pages; 3 and 4 stay NULL
    HWND hPreview;   // the page-preview control
    Mat3 mat;        // page mm to preview pixels
    int nPage;       // page shown, from 0 (-1 when there is none)
} IndexPreview;

IndexPreview* idxPreviewAlloc(void);
int idxPreviewFree(IndexPreview* r);
int idxPreviewSet(HWND dlg, IndexPreview* r);
IndexPreview* idxPreviewGet(HWND dlg);
int idxPreviewRemove(HWND dlg);
// The record of a page: its parent's.
IndexPreview* idxPreviewOfPage(HWND page);
// Layout, page count and page display (the base dialog's internal commands, in this order).
int idxRecalc(IndexPreview* r);
// Redraws the preview buffer and the control.
int idxRefreshPreview(IndexPreview* r);
// The rulers from the page matrix.
int idxUpdateRulers(IndexPreview* r);
// One page of thumbnails and names into a DC through the page matrix; grid origin in page mm.
// 0 for a missing argument.
int idxDrawThumbs(const IndexSheet* s, HDC dc, const Mat3* m, const float* origin, int page);

// The dialog, modal over the frame: 1 OK, 0 cancelled or a record without machine folder or sheet.
int jIndexPrintRunDialog(HWND frame, IndexPrintDlgParam* p);
// Prints after OK: 1 when every page printed; otherwise 0, and the user is told why (no page to
// print, a failed print; a cancelled one needs no message).
int idxPrintAndReport(HWND owner, HPDEV dev, IndexPrintDlgParam* p);
// The whole index print of the paths: 1 when the pages were printed, else 0.
int jIndexPrintDlg(HWND frame, HTLN paths);
