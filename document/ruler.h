// Rulers: a child window drawing a millimetre scale along one edge of a drawing area, with a
// red cursor marker, blue marks (document guides) and notifications of mouse actions to its
// parent. Here the class of the document windows' rulers, the two classes of the previews'
// rulers, and the document rulers and scroll bars laid out around the view.
#pragma once

#include <windows.h>

#include "jdraw.h"
#include "kvids.h"  // JM_SCALE_*

constexpr char kScaleClass[] = "VELLO_SCALE_CONTROL";
enum : int { kScaleMarksMax = 1000, kDocBand = 16 };

struct ScaleInfo {
    int nDir;       // 0 horizontal, 1 vertical
    int nMode;      // non-zero prints every number negated
    float fOrigin;  // value at the ruler's start (left edge; bottom edge when vertical)
    float fScale;   // pixels per mm
    float fCursor;
    int bCursor;
    RECT rc;        // window rectangle at the last WM_SIZE
    int nMarks;
    float fMark[kScaleMarksMax];
    float fMove;
    float fLPress, fLRelease;
    float fRPress, fRRelease;
};

static_assert(sizeof(ScaleInfo) == 4064, "ruler record: 6 words, a rectangle, the count, 1000 marks, 5 values");

struct ScaleNotify {
    HWND hWnd;
    UINT nMsg;
    WPARAM wKeys;
    int bDrag;
    int x, y;
    int xScreen, yScreen;
    int nDir;
    float fValue;
    float fPress, fRelease;
};
static_assert(sizeof(ScaleNotify) == 48, "ruler notification");

HWND jScaleRegister(HINSTANCE inst, HWND parent);
LRESULT CALLBACK ScaleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The rulers of the previews, with the same messages and record. Class 2 (page preview): a
// non-zero mode runs the scale from the right (or top) edge, numbers are never negated, the
// marker follows the pointer only while it is inside and JM_SCALE_SETCURSOR without a value
// hides it. Class 3 (index-print preview): value v stands at pixel v x scale + origin from the
// left or top edge (origin is the pixel of value 0, the scale may be negative), vertical ticks
// grow from the left edge, no mode; pointer and cursor as class 2.
constexpr char kScale2Class[] = "VELLO_SCALE_CONTROL2";
constexpr char kScale3Class[] = "VELLO_SCALE_CONTROL3";
HWND jScale2Register(HINSTANCE inst, HWND parent);
HWND jScale3Register(HINSTANCE inst, HWND parent);
LRESULT CALLBACK Scale2Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK Scale3Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A label of a preview ruler: the pixel along the ruler its tick stands at (x across, row down)
// and its text, drawn 2 pixels right of that x or from that row down, in the ruler's font.
struct ScaleLabel {
    int nPixel;
    char szText[16];
};
// The labels a class-2 or class-3 ruler draws at its scale, origin and size: each has room
// before the next in the ruler's font, at any zoom. The number written (at most max); 0 for a
// window of another class.
int jScaleGetLabels(HWND ruler, ScaleLabel* out, int max);
// Tick step for a scale (pixels per mm); 0 when the scale is too small for ticks.
int jScaleStep(float scale);
// Length of the tick at value iv with step s in a ruler of height h; *label set when labelled.
int jScaleTickLength(int iv, int s, int h, int* label);
// Label text of a full tick at value iv (mm).
int jScaleLabel(int iv, int mode, char* out, int size);

// ---- rulers and scroll bars of a document window --------------------------------------------
int jDocScaleCreate(HWND doc);
int jDocScalePlace(HWND doc, RECT* area);
int jDocScaleSetView(HWND doc, const ViewRecord* view);
int jDocScaleSetCursor(HWND doc, const float pt[2]);
int jDocScrollCreate(HWND doc);
int jDocScrollPlace(HWND doc, RECT* area);
int jDocScrollUpdate(HWND doc);
// Range and position of the scroll bars for a paper, view and client size.
struct DocScrollState {
    int nMaxV, nPageV, nPosV;
    int nMaxH, nPageH, nPosH;
};
int jDocScrollCompute(const ViewPaper* paper, const ViewRecord* view, int cw, int ch, DocScrollState* out);

// ---- a pair of rulers framing a preview: across (bottom edge), down (left edge), corner ----
struct ScalePairIds {
    int across, down, corner;
};
// Registers two rulers of a class with reg, gives them the ids; the band width (pixels) is kept
// as the decimal text of the ruler across; 1 when all three exist.
int jScalePairCreate(HWND dlg, int band, HWND (*reg)(HINSTANCE, HWND), const ScalePairIds* ids);
int jScalePairPlace(HWND dlg, RECT* area, const ScalePairIds* ids);
int jScalePairSetView(HWND dlg, const ViewRecord* view, const ScalePairIds* ids);
int jScalePairSetCursor(HWND dlg, const float point[2], const ScalePairIds* ids);
int jScalePairRedraw(HWND dlg, const ScalePairIds* ids);
HWND jScalePairGetWnd(HWND dlg, int which, const ScalePairIds* ids);

// ---- rulers of the index-print preview: class 3, ids 411 (across), 412 (down), corner 413 ----
enum { kIdxScaleH = 411, kIdxScaleV = 412, kIdxCorner = 413 };
// The band width (pixels) is kept as the decimal text of ruler 411; 1 when all three exist.
int jIdxScaleCreate(HWND dlg, int band);
// Lays them along the left and bottom edges of *area and takes the band off it; 1 / 0.
int jIdxScalePlace(HWND dlg, RECT* area);
// Scales (pixels per mm) and origins (pixel of the value 0) of a view record.
int jIdxScaleSetView(HWND dlg, const ViewRecord* view);
int jIdxScaleSetCursor(HWND dlg, const float point[2]);
int jIdxScaleRedraw(HWND dlg);
HWND jIdxScaleGetWnd(HWND dlg, int which);
