// Penwork internals shared by the view's source files.
#pragma once

#include "jpenwork.h"
#include "viewmath.h"

#define PENWORK_PROP "VELLO_PROP"

enum PwDrag {
    PD_NONE,
    PD_PENDING,  // button down on the selection, not yet moved past the threshold
    PD_MOVE,
    PD_RESIZE,
    PD_RUBBER,
    PD_CREATE,  // two-corner shapes: rectangle, rounded rectangle, ellipse, circle, line
    PD_FREEHAND,
    PD_HAND,
    PD_ZOOM,
    PD_ROTATE,  // Ctrl on a corner handle: turns the selection about its centre
    PD_TEXTBOX,  // text tool pressed: a click starts a text, a drag its frame
    PD_VPOINTS,  // vector edit: dragging the selected points
    PD_VRUBBER,  // vector edit: a band selecting points
};

constexpr int kPwMaxPoints = 4096;
constexpr int kPwTextMax = 4096;
constexpr int kPwDragThreshold = 3;  // pixels before a press becomes a drag
constexpr int kPwHandleTol = 4;      // pixels around a handle
constexpr int kPwHitTol = 3;         // pixels around an object's frame
constexpr int kPwSnapTol = 6;        // pixels within which a guide attracts

struct PwSpan {
    int y, x, n;
};

// The view's record, hung on its window as the property PENWORK_PROP.
struct PwInfo {
    HWND hWnd;
    HWND hParent;
    HGDB gdb;
    float fQuality;
    DrawPaintProc pfnPre, pfnPost;
    DrawObjProc pfnObj;
    void* pUser;

    int bModified;
    int bStepOpen;  // a caller's undo step is open and nothing has marked the drawing changed yet
    int nPaperMode;
    int nSelectArea;  // 0 band must hold the whole object, 1 touching is enough
    int nUndoMax;
    int nPreviewMode;
    float fPreviewScale;
    int bShowGrid, bSnapGrid, bShowGuide, bSnapGuide;
    GuideStyle guideStyle;
    ResizeOptions resize;
    int nTool;   // 0 selection, else the JM_VIEW_TOOL_* message that chose it
    int nVedit;  // last vector-edit mode code
    int nVeditId;   // the shape whose points are edited, -1 none
    int nVeditSteps;  // undo steps the edit opened (cancel takes them back)
    BYTE bPtSel[kPwMaxPoints];  // selected points of that shape
    int nSeries;
    PwShapeOpts shape;  // settings of the drawing tools
    Cref2 crSel;
    LayerTable* pLayers;

    // gesture in progress
    int nDrag;
    int nHandle;
    int bUndoOpen;
    int nCapture;
    POINT ptDown, ptLast;
    float mxDown, myDown;
    PwRectF rcStart;   // selection at the start of a move or resize
    float fAppliedDx, fAppliedDy;  // offset the objects of a move drag carry already
    float fPendDx, fPendDy;        // offset the pointer gave them
    float fRotCx, fRotCy, fRotStart, fRotApplied;  // centre, start angle and turn of a rotation
    float fAppliedSx, fAppliedSy;
    int nHitId;  // object under the press

    // points of a polyline or freehand line being drawn (mm)
    int nPts;
    DPOINT pts[kPwMaxPoints];

    // text input in place
    int bText;
    int nTextEditId;  // object being edited again, -1 for a new text
    float fTextX, fTextY;  // top-left of the text block, mm
    float fTextMtx[4];     // placement of a text being edited (rotation, mirror); identity for a new one
    int nTextLen;
    int nCaret;  // byte index of the insertion point in szText, on a character boundary
    char szText[kPwTextMax];
    BYTE bLead;  // first byte of a double-byte character typed as two WM_CHAR
    char szComp[256];  // IME composition not yet committed
    TextInfo tiText;

    // selection cached for a drag, and the two images a move drag shows: the drawing without
    // the selection, and the selection alone on a key colour
    int* pDragIds;
    int nDragIds;
    int bLayers;
    HDC hdcBase, hdcSelL;
    HBITMAP hbmBase, hbmSelL, hbmBaseOld, hbmSelLOld;
    DWORD* pBaseBits;
    DWORD* pSelBits;
    int nLayerW, nLayerH;
    struct PwSpan* pSpans;  // runs of selection pixels in the selection layer
    int nSpans;

    // painting
    int bDirty;  // the drawing's image must be rendered again
    RECT rcDirty;
    HDC hdcBack;
    HBITMAP hbmBack, hbmOld;
    DWORD* pBackBits;  // top-down 32-bit pixels of the back buffer
    int nBackW, nBackH;
};

PwInfo* pwGet(HWND hWnd);

// view geometry
void pwXform(PwInfo* pw, PwXform* xf);
void pwSetXform(PwInfo* pw, const PwXform* xf);
void pwSyncSize(PwInfo* pw);
float pwMmX(PwInfo* pw, int px);
float pwMmY(PwInfo* pw, int py);
int pwPxX(PwInfo* pw, float mm);
int pwPxY(PwInfo* pw, float mm);
void pwViewChanged(PwInfo* pw);  // scale or origin changed: rulers follow, all repaints
int pwZoom(PwInfo* pw, float factor, int px, int py);
int pwScroll(PwInfo* pw, int dx, int dy);
int pwFit(PwInfo* pw, const PwRectF* r);
int pwViewAll(PwInfo* pw);

// painting
void pwInvalidate(PwInfo* pw);                // drawing and overlay
void pwInvalidateRect(PwInfo* pw, const RECT* rc);
void pwInvalidateOverlay(PwInfo* pw);         // selection marks, bands, input only
void pwPaint(PwInfo* pw, HDC hdc);
void pwPaintFree(PwInfo* pw);
int pwDragBegin(PwInfo* pw);  // caches the selection and renders the drag layers
void pwDragEnd(PwInfo* pw);

// selection
int pwTopIds(PwInfo* pw, int** ids);  // visible top-level objects on shown layers; close with jObjIDClose
int pwSelIds(PwInfo* pw, int** ids);
int pwSelCount(PwInfo* pw);
int pwSelRect(PwInfo* pw, PwRectF* r);
int pwObjRect(PwInfo* pw, int id, PwRectF* r);
int pwHitTest(PwInfo* pw, float mx, float my, float tol);
void pwSelectNone(PwInfo* pw);
void pwSelectAll(PwInfo* pw);
int pwSelectBand(PwInfo* pw, const PwRectF* band, int add);
void pwSelectOne(PwInfo* pw, int id, int toggle);

// changes
void pwChanged(PwInfo* pw);  // drawing changed: modified, repaint, host told
void pwSelChanged(PwInfo* pw);
void pwBeginStep(PwInfo* pw, const char* label);
int pwCreateShape(PwInfo* pw, int tool, const DPOINT* pts, int count);
int pwMoveSel(PwInfo* pw, float dx, float dy);
int pwResizeSel(PwInfo* pw, float ax, float ay, float sx, float sy);
int pwTransformDialog(PwInfo* pw, UINT msg);
LRESULT pwEditMessage(PwInfo* pw, UINT msg, WPARAM wp, LPARAM lp, int* handled);

// vector edit (points of one shape)
int pwVeditActive(PwInfo* pw);
LRESULT pwVeditMessage(PwInfo* pw, UINT msg, WPARAM wp, LPARAM lp, int* handled);
int pwVeditButtonDown(PwInfo* pw, WPARAM keys, int px, int py);
void pwVeditMove(PwInfo* pw, WPARAM keys, int px, int py);
void pwVeditButtonUp(PwInfo* pw, WPARAM keys, int px, int py);
void pwVeditPaint(PwInfo* pw, HDC hdc);
void pwVeditEnd(PwInfo* pw, int keep);

// input
LRESULT pwInputMessage(PwInfo* pw, UINT msg, WPARAM wp, LPARAM lp, int* handled);
int pwEndInput(PwInfo* pw);
int pwCancelInput(PwInfo* pw);
void pwPaintInput(PwInfo* pw, HDC hdc);
TextRec* pwInputRecord(PwInfo* pw, const char* text);  // the input's attributes and place; close with jTextClose
int pwIsBusy(PwInfo* pw);
void pwFlushDrag(PwInfo* pw);
void pwSetTool(PwInfo* pw, int tool);

// recording mode
const char* pwMessageName(UINT msg);
void pwRecord(UINT msg, WPARAM wp, LPARAM lp);

// notifications to the host
LRESULT pwNotify(PwInfo* pw, UINT msg, WPARAM wp, LPARAM lp);
