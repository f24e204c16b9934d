// The print dialog's preview: a view control with a drawing database of its own holding one
// image of the document, on a paper that is the roll (normal and tiling) or the document's
// paper (divided); its two rulers, the division grid with its guides, ruler marks and tinted
// tiles, a click on a tile and the drag of a tile edge along a ruler. Its record hangs on the
// dialog as the property VELLO_PROP.
#pragma once

#include <windows.h>

#include "jdraw.h"
#include "jdrawpaper.h"
#include "printsettings.h"
#include "printtiles.h"
#include "ruler.h"

struct PrintPreview {
    PrintDlgParam* dlp;
    int nScalePct;               // the image's scale, %
    float fDivW, fDivH;          // tile size as shown (swapped when the image lies turned)
    int nTilesX, nTilesY, nTiles;  // the last tile count, 0 without a grid
    float fPaperW, fPaperH;      // the document's paper as printed
    float fAcrossW, fAcrossH;    // the same, swapped when the paper is landscape
    float fShownW, fShownH;      // the same, swapped when the image lies turned
    HWND hView;
    WNDPROC pfnOldProc;
    HGDB hGdb;
    int nImageId;
    int nImagePaper;             // the background flag the image was made with
    int nImageTurned;            // its picture turned clockwise (as the image lies turned)
    HPAPERLIST hPaperList;       // papers of the chosen machine
    IntSet* pSel;                // selected tiles; none selected: every tile prints
    HBITMAP hDib;                // 10 x 10 red, the tint of the selected tiles
    HDC hMemDC;
    HBITMAP hOldBmp;
};

constexpr char kPrintPreviewProp[] = "VELLO_PROP";
// The click on a tile the view reports to the dialog (JM_TOOLNOTIFY, wParam the view's id).
constexpr UINT kPrintTileClick = 0x71;
struct PrintTileClickNotify {
    NMHDR hdr;
    float x, y;  // mm
};

PrintPreview* jPrintPreviewAlloc(void);
// From the record and the document's paper: sizes, scale, tile size; the selection set, the DC
// and the red DIB. 0 when a pointer is missing or memory runs out.
int jPrintPreviewFill(PrintPreview* pv, PrintDlgParam* p, HWND dlg);
void jPrintPreviewFree(PrintPreview* pv);
int jPrintPreviewSet(HWND dlg, PrintPreview* pv);
PrintPreview* jPrintPreviewGet(HWND dlg);
PrintPreview* jPrintPreviewRemove(HWND dlg);

// 1 when the image lies turned on the paper.
int printPreviewTurned(const PrintPreview* pv);

// Colours, paper, grid, guides and paint callbacks of a new preview view; 1.
int printPreviewSetupView(HWND view, HGDB docGdb);
LRESULT CALLBACK PrintPreviewViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Creates the view over the place of `place` (a static of the dialog), its rulers around it and
// the image of the document; the view's control id is `id`. 1, 0 when the view cannot be made.
int printPreviewCreate(HWND dlg, PrintPreview* pv, HWND place, int id);
// The image of the document again, with its paper's colour under it or white (the
// background flag), placed as before.
int printPreviewMakeImage(HWND dlg, PrintPreview* pv);
// Destroys the view (its database and image go with it).
void printPreviewDestroy(PrintPreview* pv);

// The preview paper: the roll four widths long (longer when the tiling copies need more), or
// the document's paper when dividing; its colour the document paper's when the background flag
// is on, else white. The zoom shows the roll's width, narrowed so that every tiling copy shows.
void printPreviewPaperRect(const PrintPreview* pv, float out[4]);  // x, y, w, h (mm, y up)
int printPreviewSetPaper(PrintPreview* pv);
int printPreviewZoom(HWND dlg, PrintPreview* pv);
int printPreviewRedraw(PrintPreview* pv);
// The image by mode, scale and offsets, its picture turned clockwise when the image lies
// turned, as the print device turns it; the tiling copies through the view's draw callback.
int printPreviewPlaceImage(PrintPreview* pv);
// The image's frame {x1, y1, x2, y2} (mm, y up); 0 without an image.
int printPreviewImageFrame(const PrintPreview* pv, float out[4]);
// Fits the image into a rectangle of the preview's database by the fitting flags.
int printPreviewFitImage(PrintPreview* pv, const MinMax* target, int flags);
// The image may be moved in normal mode only.
int printPreviewLockImage(PrintPreview* pv, int locked);

// The division: the tile count from the device block, the guides, the ruler marks.
int printPreviewDivCount(PrintPreview* pv);
int printPreviewDivGuides(HWND dlg, PrintPreview* pv);
int printPreviewRulerMarks(HWND dlg, HWND view);
int printDivHitTest(HGDB gdb, const PrintDlgParam* p, const PrintPreview* pv, const PrintDivCounts* counts, const float point[2]);
// A ruler's drag of a guide within range {x1, y1, x2, y2}, given from the corner the tiles start
// at (x1 the left edge, or the right one when the image lies turned; y1 the top edge): 1 with
// the tile size and the ruler's axis (0 across, 1 down).
int printDivFromRuler(HWND view, const ScaleNotify* n, const float range[4], float* size, int* axis);

// A copy of a picture turned a quarter clockwise (or back); NULL when it cannot be made.
HDBMP printPreviewTurnPicture(HDBMP bmp, int clockwise);

// Window pixels <-> mm of the view.
int printPointsToReal(const ViewRecord* view, HWND wnd, const POINT* pts, int n, float* out);
int printPointsToScreen(const ViewRecord* view, HWND wnd, POINT* out, int n, const float* in);
