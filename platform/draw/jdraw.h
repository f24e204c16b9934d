// Draw: drawing databases, objects, undo, rendering, texts, fonts, colours and bitmaps.
//
// Lengths are millimetres in floats with y upwards. Functions return 1 / 0, an index or -1,
// or a pointer / NULL; creators return the new id (or box) and flag what they made 0x10.
// Wherever a function takes a DOBJ it accepts an object id or a box handle.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "kvapi.h"

typedef struct DrawGDB DrawGDB;
typedef DrawGDB* HGDB;
typedef struct DrawBox* HBOX;
typedef struct DrawBoxs* HBOXS;
typedef struct DrawBmp* HDBMP;
// A palette: a 16-bit colour count and the array of its colour references.
typedef struct DrawPalette {
    WORD nCount;
    WORD wReserved;
    struct Cref2* pItems;
    int nMax;
    DWORD dwMagic;
} DrawPalette;
typedef DrawPalette* HDPALETTE;
typedef intptr_t DOBJ;  // object id or HBOX

// Object types.
enum {
    DOBJ_SHAPE = 1,
    DOBJ_TEXT = 2,
    DOBJ_IMAGE = 3,
    DOBJ_TEXTFRAME = 11,
    DOBJ_GROUP = 12,
    DOBJ_DTXT = 13,
};

// Object flags. Every object carries 0x01 (alive) and, unless hidden, 0x02.
enum {
    DFLG_ALIVE = 0x01,
    DFLG_VISIBLE = 0x02,
    DFLG_LOCKED = 0x04,
    DFLG_SELECTED = 0x08,
    DFLG_NEW = 0x10,
    DFLG_RIBBON = 0x20,
};

// Layer flags.
enum {
    DLAYER_SHOWN = 0x01,
    DLAYER_PRINT = 0x02,
    DLAYER_LOCKED = 0x04,
    DLAYER_CURRENT = 0x8000,  // in LayerRow only: the write layer
};

// Placement codes of the creators, relative to a reference box (NULL / -1 = the main root).
enum {
    DPLACE_AFTER = 1,   // in front of the reference, same parent
    DPLACE_BEFORE = 2,  // behind the reference, same parent
    DPLACE_FIRST = 3,   // first (backmost) child of the reference
    DPLACE_LAST = 7,    // last (frontmost) child of the reference
};

// Vector point codes (low byte); DPT_CLOSE marks the point that closes its figure.
enum {
    DPT_START = 0x01,
    DPT_LINE = 0x02,
    DPT_ARCMID = 0x15,  // a point the arc passes through
    DPT_ARCEND = 0x16,  // the end of the arc begun at the previous point
    DPT_CLOSE = 0x100,
};

#pragma pack(push, 1)

// Min-max rectangle {min x, min y, max x, max y}.
typedef struct MinMax {
    float x0, y0, x1, y1;
} MinMax;

// Running union of min-max rectangles.
typedef struct MMMUnion {
    int bHas;
    MinMax mm;
} MMMUnion;

typedef struct DPOINT {
    float x, y;
} DPOINT;

// Colour reference; zero-filled it is opaque black RGB.
typedef struct Cref2 {
    BYTE bCmyk;       // 1 = CMYK is the defining value
    BYTE bSpot;       // 1 = spot colour
    BYTE bTransp;     // 255 - alpha
    BYTE bHasGray;    // 1 = nGray is the grey substitute
    DWORD dwRgb;      // PackedRgb
    DWORD dwCmyk;     // PackedCmyk, components 0-255
    DWORD dwGray;     // grey level 0-255 shown in monochrome previews
    char szName[64];  // at most 63 characters
} Cref2;

typedef struct PENINFO {
    short nLineType;  // 0 none, 1 solid, 2 dashed, 3 dash-dot, 4 dash-dot-dot, 10 outline only
    float fWidth;     // mm; 0 = hairline
    float fDash[6];   // dash 1, gap 1, dash 2, gap 2, dash 3, gap 3 (mm)
    Cref2 crPen;      // +0x1E
    short nCap;       // +0x6E: 1 square, 2 round, 3 flat
    short nJoin;      // +0x70: 1 miter, 2 round, 3 bevel
    float fMiterLimit;
} PENINFO;

enum { DFILL_NONE = 0, DFILL_SOLID = 1, DFILL_PATTERN = 2, DFILL_GRAD = 3 };

typedef struct FILLINFO {
    DWORD dwKind;          // low 4 bits: DFILL_*; for DFILL_PATTERN bits 4-7 the hatch (HS_*)
    WORD wRule;            // 1 winding, else alternate
    WORD wGradKind;        // 0 linear, 1 radial
    Cref2 crFill;          // +8
    float fGradAngle;      // degrees, linear gradation
    float fGradCx, fGradCy;  // radial centre, 0..1 of the frame
    short nStops;          // gradation stops after crFill (crFill is the first)
    Cref2 crStops[30];
    float fStopPos[30];    // 0..1
    BYTE reserved[52];
} FILLINFO;

typedef struct PAINTINFO {
    PENINFO pen;
    FILLINFO fill;
} PAINTINFO;

// Text attributes.
typedef struct TextInfo {
    char* pszText;       // lines separated by CR LF; NULL for a label
    int nTextMax;        // bytes of pszText
    char szFont[32];
    float x, y;          // +0x28: top-left of the text block
    float fCharW, fCharH;  // +0x30
    short bAutoWrap;     // +0x38
    float fFrameX0, fFrameY0, fFrameX1, fFrameY1;  // +0x3A
    short bFit;          // +0x4A: squeeze letters into the frame
    float fLetterPitch;  // +0x4C: extra room between letters, % of the running size
    float fPhrasePitch;  // +0x50: blank width, % of the running size
    float fLinePitch;    // +0x54: extra room between lines, % of the cross size
    short bVertical;     // +0x58
    short wReserved;     // +0x5A
    float fItalic;       // +0x5C: slant, degrees
    WORD wLayout;        // +0x60: 0xF0 justification (0x10 frame, 0x20 front, 0x30 middle, 0x40 back, 0x50 even)
    PAINTINFO paint;     // +0x62
} TextInfo;

// Box selection record for jBoxsSelect.
typedef struct BoxSelectInfo {
    DWORD dwSize;      // 72
    DWORD dwMask;      // 0x01 flags, 0x02 absent flags, 0x04 kind, 0x08 layer, 0x10 layer flags, 0x40 scope
    WORD wFlags;       // +8: all of them present
    WORD wNotFlags;    // +10: none of them present
    DWORD dwKind;      // +12: kind bits (1 shape closed, 2 outline / shape, 4 text, 8 image, 0x10 group, 0x20 series)
    int nLayer;        // +16
    WORD wLayerFlags;  // +20: all present on the object's layer
    WORD wPad;
    int nScopeId;      // +24: parent id, -1 = main root
    DOBJ hScopeBox;    // +28: parent box (used when not 0)
    int nScopeMode;    // +32: 2 direct children, 1 every descendant
    BYTE reserved[36];
} BoxSelectInfo;

// Object selection record for jObjSelect (the same tests as BoxSelectInfo, without the size).
typedef struct ObjSelectInfo {
    DWORD dwMask;      // 0x01, 0x02, 0x04, 0x08, 0x10, 0x40 as BoxSelectInfo
    WORD wFlags;       // +4
    WORD wNotFlags;    // +6
    DWORD dwKind;      // +8
    int nLayer;        // +12
    WORD wLayerFlags;  // +16
    WORD wPad;
    int nScopeId;      // +20
    int nScopeMode;    // +24
    BYTE reserved[36];
} ObjSelectInfo;

typedef struct ViewRecord {
    int nWidth, nHeight;   // the target's size in pixels (0 = taken from the DC clip)
    DWORD dwSize;          // 64
    DWORD dwFlags;         // DVIEW_* display switches
    float fScaleX, fScaleY;    // +0x10: pixels per mm
    float fOriginX, fOriginY;  // +0x18: mm at the left and bottom edges
    float fQuality;        // +0x20: 1.0 normal, 2.0 fine
    float fSelMark;        // +0x24: size of the selection marks in pixels (0 = 6)
    DWORD reserved1[2];
    COLORREF crBack;       // +0x30
    COLORREF crSel;        // +0x34: selection mark colour
    DWORD reserved2[2];
} ViewRecord;

enum {
    DVIEW_GRID = 0x01,
    DVIEW_GUIDES = 0x02,
    DVIEW_NOSELMARKS = 0x04,
    DVIEW_NOPAPER = 0x08,
    DVIEW_RIBBON = 0x10,  // objects flagged 0x20 go to the object-draw callback
};

typedef struct ViewPaper {
    float x, y, w, h;
    float ix, iy, iw, ih;
    DWORD dwBorder;
    COLORREF crPaper;
    WORD wFlag;
} ViewPaper;

// Paper record handed to the paint callbacks (x, y, w, h at +16).
typedef struct PaintPaper {
    DWORD dwSize;
    HGDB gdb;
    DWORD reserved[2];
    ViewPaper paper;
} PaintPaper;

typedef struct LayerRow {
    WORD wFlags;
    char szName[64];
} LayerRow;

typedef struct GuideInfo {
    WORD wKind;  // 0 guide at x (vertical line), 1 at y
    float fPos;
} GuideInfo;

#pragma pack(pop)

typedef struct LayerTable {
    int nCurrent;
    int nCount;
    LayerRow* pRows;
} LayerTable;

typedef struct GuideList {
    int nCount;
    int nMax;
    GuideInfo* pItems;
} GuideList;

typedef struct GuideStyle {
    DWORD dwSize;  // 8
    COLORREF cr;
} GuideStyle;

typedef struct GridInfo {
    float fOriginX, fOriginY;
    float fSpaceX, fSpaceY;  // +8
    COLORREF cr;             // +0x10
    int nDivide;             // +0x14
    DWORD dwStyle;           // +0x18: 1 lines, 0 dots
} GridInfo;

typedef struct ResizeOptions {
    DWORD bPenX;  // pen width follows the x scale
    DWORD bPenY;  // ... the y scale
    DWORD bText;  // text character sizes follow the scales
} ResizeOptions;

typedef struct DrawGDBOpenInfo {
    HWND hOwner;
    int nKind;
    int nMaxObjects;  // advisory
    int nUndoMax;     // initial undo depth
    int nLayers;      // 1-64
    int reserved;
    float fScaleX, fScaleY;
} DrawGDBOpenInfo;

typedef struct DrawVect DrawVect;

// Drawing context: an HDC with the view it draws through. The display record of a database and
// the contexts handed to the paint and object-draw callbacks are this record.
typedef struct DrawCtx {
    HDC hdc;
    HGDB gdb;
    int nWidth;
    int nHeight;  // the stored window height: screen y = nHeight - (y - origin y) * scale y
    ViewRecord view;
    HBITMAP hBmp;  // display record: its off-screen image
    HBITMAP hOldBmp;
    void* pBits;
    HRGN hClip;
    RECT rcUpdate;
} DrawCtx;

// Object record handed to the object-draw callback.
#pragma pack(push, 1)
typedef struct DrawObjRec {
    WORD wSize;
    WORD wKind;   // 1 shape vector, 2 text outline vector, 3 four corners
    int nId;
    WORD wType;   // object type
    void* pData;  // +0xA: DrawVect* or the image placement record
} DrawObjRec;

typedef struct SERINFO {
    int nStart, nStep, nFormat, nDigits;
} SERINFO;

// Image placement record of type-3 objects (jObjGetPos); the first 34 bytes are the corner record.
typedef struct BmpPlace {
    WORD wStyle;
    DPOINT pt[4];  // corners: bitmap bottom-left, top-left, top-right, bottom-right
    WORD wPad;
    HDBMP hBmp;
    DWORD reserved;
} BmpPlace;

typedef struct ObmpInfo {
    DWORD dwSize;  // 40
    WORD wKind;    // 2
    DPOINT pt[4];
    WORD wPad;
} ObmpInfo;

typedef struct FontRegistInfo {
    int nKind;  // 1 heading, 11 font file, 12 FNX, 21 TrueType group
    char szName[32];
    char szPath[260];
    int nClass;
    int nStyle;
} FontRegistInfo;

typedef struct FontInfo {
    int nKind;  // 1 heading, else a font
    char szName[64];
    int nClass;
} FontInfo;
#pragma pack(pop)

typedef struct DbmpDetail {
    int w0;       // bytes per line
    int nWidth;
    int nHeight;  // rows bottom-up
    BITMAPINFO* pbi;
    int nBits;    // 24 or 32
    int reserved[3];
    BYTE* pBits;  // +32
} DbmpDetail;

// Vector record (point buffer with pen and fill).
#pragma pack(push, 1)
typedef struct VECTPT {
    float x, y;
    int nCode;
} VECTPT;

struct DrawVect {
    DWORD dwValid;   // non-zero for a valid record
    int nMax;        // capacity in points
    int nCount;      // +8
    WORD wAttr;      // +0xC: 1 = min-max is current
    WORD wSaved;     // pen style kept while the pen is switched off
    PENINFO pen;     // +0x10
    FILLINFO fill;   // +0x86
    VECTPT* pPt;     // +0xAF8
    MinMax mm;
    DWORD dwSavedFill;  // fill kind kept while the fill is switched off
};
#pragma pack(pop)

typedef struct TLine {
    int nCount;
    int nMax;
    char** ppText;
} TLine;

typedef struct Dtxt {
    int nKind;      // 0 serial number, 1 series text
    TLine* pLines;  // series entries
    char szFront[40];
    char szBack[40];
    TextInfo ti;    // its pszText is the record's own buffer
    SERINFO ser;
    int nIndex;     // series index of the last rebuild
    float fMtx[4];  // linear placement of the rendered text around its position
} Dtxt;

// Text record: a TextInfo with its own text buffer (ti.pszText, ti.nTextMax).
typedef struct TextRec {
    TextInfo ti;
    float fMtx[4];  // linear placement around (x, y): identity 1, 0, 0, 1
} TextRec;

typedef int(__cdecl* DrawPaintProc)(HWND hView, DrawCtx* ctx, PaintPaper* paper);
typedef int(__cdecl* DrawObjProc)(DrawCtx* ctx, DrawObjRec* obj, void* user);

// The database record (first field the view's window).
struct DrawGDB {
    HWND hWnd;
    DWORD dwMagic;
    DrawCtx disp;          // display record (off-screen image of the view)
    ViewRecord view;
    ViewPaper paper;
    BYTE pad0[2];
    GridInfo grid;
    GuideStyle guideStyle;
    BYTE pad1[296 - 8 - sizeof(DrawCtx) - sizeof(ViewRecord) - sizeof(ViewPaper) - 2 - sizeof(GridInfo) - sizeof(GuideStyle)];
    float fDataX, fDataY, fDataW, fDataH;  // @296: extent of the objects
    struct DrawDB* db;     // the library's own part
};

// ---- library, databases, view and paper --------------------------------------------------------
KVAPI int jDrawOpen(HWND hFrame, int* pParam);
KVAPI int jDrawClose(void);
KVAPI int jDraw_SetWnd(HWND hFrame);
KVAPI HGDB jDrawGDBOpen(const DrawGDBOpenInfo* info);
KVAPI int jDrawGDBClose(HGDB gdb);
KVAPI int jDrawGDBSetWnd(HGDB gdb, HWND hView);
KVAPI int jDrawCheck(HGDB gdb);
KVAPI ViewRecord* jViewGetView(HGDB gdb);
KVAPI int jViewSetView(HGDB gdb, const ViewRecord* view);
KVAPI ViewRecord* jdxGDB_GetView(HGDB gdb);
KVAPI ViewPaper* jViewGetPaper(HGDB gdb);
KVAPI int jViewSetPaper(HGDB gdb, const ViewPaper* paper);
KVAPI ViewPaper* jdxGDB_GetPaper(HGDB gdb);
KVAPI int jViewGetLayerNum(HGDB gdb);
KVAPI int jViewSetLayerNum(HGDB gdb, int count);
KVAPI int jViewSetWriteLayer(HGDB gdb, int index);
KVAPI int jViewGetWriteLayer(HGDB gdb);
KVAPI int jViewSetLayerName(HGDB gdb, int index, const char* name);
KVAPI const char* jViewGetLayerName(HGDB gdb, int index);
KVAPI int jViewSetLayerFlg(HGDB gdb, int index, int flags);
KVAPI int jViewGetLayerFlg(HGDB gdb, int index);
KVAPI LayerTable* jDrawLayerOpen(int count);
KVAPI int jDrawLayerClose(LayerTable* table);
KVAPI int jDrawLayerGet(HGDB gdb, LayerTable* table);
KVAPI int jDrawLayerSet(HGDB gdb, const LayerTable* table);
KVAPI GridInfo* jGDBGetGrid(HGDB gdb);
KVAPI int jGDBSetGrid(HGDB gdb, const GridInfo* grid);
KVAPI GuideList* jGDBPointXYG(HGDB gdb);
KVAPI int jGDBGuideAdd(HGDB gdb, int kind, float pos);
KVAPI int jGDBGuideDelete(HGDB gdb, int index);
KVAPI int jGDBGuideFind(HGDB gdb, int kind, float pos, float tolerance);
KVAPI int jGDBGetDataArea(HGDB gdb, MinMax* out);

// ---- objects and id lists ---------------------------------------------------------------------
KVAPI int* jObjIDOpen(HGDB gdb, int* count);
KVAPI int jObjIDClose(int* ids);
KVAPI int jObjSelect(HGDB gdb, int count, int* ids, const ObjSelectInfo* sel);
KVAPI int jObjSelectByFlag(HGDB gdb, int count, int* ids, int mode, int flags);
KVAPI int jObjSelectByLayerFlag(HGDB gdb, int count, int* ids, int mode, int flags);
KVAPI int jObjSelectByScope(HGDB gdb, int count, int* ids, int parent, int mode);
KVAPI int jObjGetFlg(HGDB gdb, DOBJ obj);
KVAPI int jObjUpFlg(HGDB gdb, DOBJ obj, int bits);
KVAPI int jObjDownFlg(HGDB gdb, DOBJ obj, int bits);
KVAPI int jObjGetType(HGDB gdb, DOBJ obj);
KVAPI int jObjGetNum(HGDB gdb);
KVAPI int jObjGetChildNum(HGDB gdb, DOBJ group);
KVAPI int jObjGetLastChildType(HGDB gdb, DOBJ group);
KVAPI int jObjIsMaskPict(HGDB gdb, DOBJ obj);
KVAPI int jObjGetFillInfo(HGDB gdb, DOBJ obj, FILLINFO* out);
KVAPI int jObjGetPenInfo(HGDB gdb, DOBJ obj, PENINFO* out);
KVAPI int jObjGetFrame(HGDB gdb, DOBJ obj, MinMax* out);
KVAPI int jObjGetMinMax(HGDB gdb, DOBJ obj, MinMax* out);
KVAPI int jObjGetLayer(HGDB gdb, DOBJ obj);
KVAPI int jObjSetLayer(HGDB gdb, DOBJ obj, int layer);
KVAPI void* jObjGetPos(HGDB gdb, DOBJ obj);
KVAPI HBOX jObjGetBox(HGDB gdb, DOBJ obj);
KVAPI HBOX jObjGetChild(HBOX box, int index);
KVAPI HBOX jObjGetMainRootBox(HGDB gdb);
KVAPI HBOX jObjGetParent(HBOX box);
KVAPI int jObjMinMaxReset(HGDB gdb, DOBJ obj);
KVAPI int jObjTreeGetFrame(HBOX box, MinMax* out);
KVAPI int jObjTreeGetPenInfo(HBOX box, PENINFO* out);
KVAPI int jObjTreeGetFillInfo(HBOX box, FILLINFO* out);
KVAPI int jObjTreeSetPaint(HBOX box, int unused, int pen, int fill);
KVAPI int jObjTreeSetPenInfoEx(HBOX box, const void* penChange);
KVAPI int jObjTreeMove(HBOX box, float dx, float dy);
KVAPI int jObjTreeRotate(HBOX box, float degrees, float cx, float cy);
KVAPI int jObjTreeDtxtRebuild(HBOX box, HGDB gdb, int index, int reserved);
KVAPI int jObjTreeVectCopyObject(HBOX box, DrawVect* vect);
KVAPI int jObjBmpCreate(HGDB gdb, DOBJ ref, int place, HDBMP bmp);

// The uppermost top-level object under (x, y) mm within the tolerance (mm); -1 when none.
KVAPI int jObjHitTest(HGDB gdb, float x, float y, float tolerance, int skipLocked);
// Selects (mode 1) or deselects (mode 2) the top-level objects inside (touch 0) or touching
// (touch 1) the rectangle; the count.
KVAPI int jObjSelectInRect(HGDB gdb, const MinMax* rect, int touch, int mode, int skipLocked);

// ---- box lists and boxes ----------------------------------------------------------------------
KVAPI HBOXS jBoxsOpen(void);
KVAPI HBOXS jBoxsOpenFromGDB(HGDB gdb);
KVAPI int jBoxsSelect(HBOXS list, const BoxSelectInfo* sel);
KVAPI int jBoxsSort(HBOXS list, int(__cdecl* compare)(HBOX a, HBOX b));
KVAPI int jBoxsGetNum(HBOXS list);
KVAPI HBOX jBoxsGetBox(HBOXS list, int index);
KVAPI int jBoxsAddBox(HBOXS list, HBOX box);
KVAPI int jBoxsClose(HBOXS list);
KVAPI HBOX jObjBOXCreate(HGDB gdb, DOBJ ref, int place, void* record, int type);
KVAPI int jObjBOXGetType(HBOX box);
KVAPI int jObjBOXGetId(HBOX box);
KVAPI int jObjBOXGetFlg(HBOX box);
KVAPI int jObjBOXGetFrame(HBOX box, MinMax* out);
KVAPI int jObjBOXGetMinMax(MinMax* out, HBOX box);
KVAPI void* jObjBOXGetPos(HBOX box);
KVAPI HBOX jObjBOXGetChild(HBOX box, int index);
KVAPI int jdxBoxGetChildNum(HBOX box);
KVAPI int jObjBOXMinMaxReset(HBOX box);
KVAPI int jObjBOXRotate(HBOX box, const DPOINT* centre, float degrees);
KVAPI int jObjBOXResize(HBOX box, float sx, float sy, const DPOINT* centre, const ResizeOptions* opt);
KVAPI int jObjBOXMove(HBOX box, float dx, float dy);
KVAPI int jObjBOXFlip(HBOX box, int vertical, const DPOINT* centre);
KVAPI int jObjBOXDetach(HBOX box);
KVAPI int jObjBOXAttach(HBOX box, HBOX sibling, int place);
KVAPI int jObjBOXDelete(HBOX box);
KVAPI int jObjBOXUpFlg(HBOX box, int bits);
KVAPI int jObjBOXDownFlg(HBOX box, int bits);

// ---- editing ----------------------------------------------------------------------------------
KVAPI int jEditMove(HGDB gdb, DOBJ obj, float dx, float dy);
KVAPI int jEditResize(HGDB gdb, DOBJ obj, float ox, float oy, float sx, float sy, const ResizeOptions* opt);
KVAPI int jEditRotate(HGDB gdb, DOBJ obj, float cx, float cy, float degrees);
KVAPI int jEditFlip(HGDB gdb, DOBJ obj, float cx, float cy, int vertical);
KVAPI int jEditDelete(HGDB gdb, DOBJ obj);
KVAPI HBOX jEditCopy(HGDB gdb, DOBJ obj, float dx, float dy);
KVAPI int jEditBuiltGroup(HGDB gdb, int count, const int* ids);
KVAPI int jEditBreakGroup(HGDB gdb, DOBJ group);
KVAPI int jEditSetMask(HGDB gdb, DOBJ group, int mode);
KVAPI int jEditOrder(HGDB gdb, DOBJ obj, int how);  // 1 front, 2 forward, 3 backward, 4 back
KVAPI int jEditSetPaint(HGDB gdb, DOBJ obj, int pen, int fill);
KVAPI int jEditSetColorRGB(HGDB gdb, DOBJ obj, DWORD rgb);
KVAPI int jEditSetColorCref2(HGDB gdb, DOBJ obj, const Cref2* fill, const Cref2* pen);
KVAPI int jEditSetPenInfoEx(HGDB gdb, DOBJ obj, const void* penChange);
KVAPI int jEditSetFillInfo(HGDB gdb, DOBJ obj, const FILLINFO* fill);
KVAPI int jToolShapeEffect(HGDB gdb, DOBJ obj, int pattern, int ratio);
KVAPI int jdxGDB_BoxDelete(HGDB gdb, HBOX box);
KVAPI HBOX jdxGDB_BoxsBuiltGroup(HGDB gdb, HBOXS list);
KVAPI int jdxGDB_SetColorRGB(HGDB gdb, DOBJ obj, DWORD rgb);
KVAPI int jdxGDB_BoxGDBCopy(HGDB dst, int dstRef, HBOX dstBox, int place, HGDB src, int srcRef, HBOX srcBox);

// Pen-change record of jEditSetPenInfoEx / jObjTreeSetPenInfoEx.
#pragma pack(push, 1)
typedef struct PenChange {
    DWORD dwMask;  // DPEN_*: the parts of pen that change; every other part stays the object's
    PENINFO pen;
} PenChange;
#pragma pack(pop)
// 1 line type and dash lengths, 2 width, 4 colour, 8 cap, join and miter limit, 0x10 cap alone,
// 0x20 join and miter limit, 0x40 dash lengths alone, 0x10000000 every field.
enum {
    DPEN_PATTERN = 1, DPEN_WIDTH = 2, DPEN_COLOR = 4, DPEN_CAPJOIN = 8, DPEN_CAP = 0x10, DPEN_JOIN = 0x20,
    DPEN_DASH = 0x40, DPEN_ALL = 0x10000000
};

// ---- undo -------------------------------------------------------------------------------------
KVAPI int jUndoSetMax(HGDB gdb, int depth);
KVAPI int jUndoGetMax(HGDB gdb);
KVAPI int jUndoBegin(HGDB gdb, const char* label);
KVAPI int jUndoUndo(HGDB gdb);
KVAPI int jUndoRedo(HGDB gdb);
KVAPI int jUndoCanUndo(HGDB gdb);
KVAPI int jUndoCanRedo(HGDB gdb);
KVAPI const char* jUndoGetLabel(HGDB gdb, int redo);
KVAPI int jUndoClear(HGDB gdb);

// ---- rendering --------------------------------------------------------------------------------
KVAPI int jViewCtxInit(DrawCtx* ctx, HDC hdc, HGDB gdb, const ViewRecord* view, int width, int height);
KVAPI int jViewDrawGDB(DrawCtx* ctx, const RECT* update);
KVAPI int jViewSetPaintProcs(HGDB gdb, HWND hView, DrawPaintProc pre, DrawPaintProc post, DrawObjProc obj, void* user);
KVAPI int jViewDisplaySize(HGDB gdb, int width, int height);
KVAPI int jViewDisplayDraw(HGDB gdb, const RECT* update);
KVAPI int jViewScroll(DrawCtx* disp, int dx, int dy);
KVAPI int jViewBitBlt(DrawCtx* disp, HDC hdc, int x, int y, int w, int h, int sx, int sy);
KVAPI int jViewConvScrnPointX(DrawCtx* ctx, float mm);
KVAPI int jViewConvScrnPointY(DrawCtx* ctx, float mm);
KVAPI int jViewConvScrnVectX(DrawCtx* ctx, float mm);
KVAPI float jViewConvRealPointX(DrawCtx* ctx, int px);
KVAPI float jViewConvRealPointY(DrawCtx* ctx, int py);
KVAPI int jViewDrawVect(DrawCtx* ctx, DrawVect* vect);
KVAPI int jViewDrawVectPath(DrawCtx* ctx, DrawVect* vect);
KVAPI int jViewClearScreen(DrawCtx* ctx);
KVAPI int jViewDrawPaper(DrawCtx* ctx);
KVAPI int jViewDrawPaperParts(DrawCtx* ctx, PaintPaper* paper, int stage);
KVAPI int jViewDrawXYG(DrawCtx* ctx, const GuideList* guides, const GuideStyle* style);
KVAPI int jViewDrawGrid(DrawCtx* ctx);
KVAPI int jViewInit(DrawCtx* ctx, HDC hdc, COLORREF back, float scale, const DPOINT* origin);
KVAPI int jViewSetRgn(DrawCtx* ctx, int x, int y, int w, int h);
KVAPI int jViewDrawBmp(DrawCtx* ctx, const BmpPlace* place, int flags);
KVAPI DrawCtx* jdxViewOpenCompatible(const void* openRecord);
KVAPI HDC jdxViewGetDC(DrawCtx* view);
KVAPI int jdxViewGetSize(DrawCtx* view, SIZE* size);
KVAPI int jdxViewClose(DrawCtx* view);
KVAPI int jrPolygon(HDC hdc, const POINT* pts, int count, COLORREF outline, COLORREF fill, int mode, int reserved);
KVAPI int jrRectangle(HDC hdc, int l, int t, int r, int b, COLORREF outline, COLORREF fill, int width, int reserved);
KVAPI int jCorrectRect(RECT* rc);

// ---- vectors, geometry, matrices --------------------------------------------------------------
KVAPI DrawVect* jdxVectOpen(int capacity);
KVAPI int jdxVectClose(DrawVect* vect);
KVAPI int jVectVecClear(DrawVect* vect);
KVAPI int jVectAddPoint(DrawVect* vect, float x, float y, int code);
KVAPI int jVectSetLoop(DrawVect* vect);
KVAPI int jVectPolyline(HGDB gdb, const DPOINT* pts, int count, int closed);
KVAPI int jVectCreate(HGDB gdb, DrawVect* vect);
KVAPI int jVectMove(DrawVect* vect, float dx, float dy);
KVAPI int jVectResize(DrawVect* vect, float cx, float cy, float fx, float fy, int reserved);
KVAPI int jVectRotate(DrawVect* vect, float cx, float cy, float radians);
KVAPI int jVectGetMinMax(DrawVect* vect, MinMax* out);
KVAPI int jVectCopyObject(HGDB gdb, DOBJ obj, DrawVect* vect);
KVAPI int jdxVectCopy(DrawVect* dst, const DrawVect* src);
KVAPI int jdxVectDash(DrawVect* vect, int kind, const float* dash);
KVAPI int jdxVectWidenPath(DrawVect* vect, float width, int cap, int join, float miter);
KVAPI int jdxVectSetAttri(DrawVect* vect, const PENINFO* pen, const FILLINFO* fill);
KVAPI PENINFO* jVectRefPeninfo(DrawVect* vect);
// Either order: (gdb, vector, ref id, ref box, place) or (gdb, ref id, ref box, place, vector).
KVAPI HBOX jdxGDB_VectCopyRegist(HGDB gdb, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4);
KVAPI HBOX jdxGDB_VectRegist(HGDB gdb, DrawVect* vect, HBOX ref, int place);
KVAPI int jPointRotate(DPOINT* pt, const DPOINT* centre, float degrees);
KVAPI float jMathLenPt(const DPOINT* a, const DPOINT* b);
KVAPI int jMathMtrxInit(double* m);
KVAPI int jMathMtrxRotate(double* m, double cx, double cy, double radians);
KVAPI int jMathMtrxConvPoint(const double* m, double x, double y, double* ox, double* oy);
KVAPI int jMMMInit(MMMUnion* u);
KVAPI int jMMMSetMM(MMMUnion* u, const MinMax* mm);
KVAPI int jMMMGetUnion(const MMMUnion* u, MinMax* out);
KVAPI int jUnionMinMax(MinMax* a, const MinMax* b);
KVAPI int jSetMinMax(MinMax* mm, float x0, float y0, float x1, float y1);
KVAPI int jMinMaxJudge(MinMax* mm, float x, float y);
KVAPI int jMinMaxInner(const MinMax* mm, float x, float y);
KVAPI int jMinMaxMove(MinMax* mm, float dx, float dy);
KVAPI int jIsMinMaxEmpty(const MinMax* mm);

// ---- text, series records, fonts --------------------------------------------------------------
// The default attributes; the record's text buffer (pszText with its nTextMax) is left as it is.
KVAPI int jTextInfoInitDefault(TextInfo* ti);
KVAPI int jTextCopyInfo(TextInfo* dst, const TextInfo* src);
KVAPI TextRec* jTextOpen(int bufferSize);
KVAPI int jTextClose(TextRec* rec);
KVAPI int jTextCopy(TextRec* dst, const TextRec* src);
KVAPI int jTextSetText(TextRec* rec, const char* text);
KVAPI int jTextCreate(HGDB gdb, const TextRec* rec);
KVAPI int jTextGetNewTextInfo(HGDB gdb, TextInfo* out);
KVAPI int jTextSetNewTextInfo(HGDB gdb, const TextInfo* ti);
KVAPI int jTextBoxTreeCreate(HGDB gdb, DOBJ ref, int place, const TextRec* rec);
KVAPI int jTextRelocate(HGDB gdb, DOBJ obj);
// Extent (mm) of a text record as it would be drawn; 0 when it draws nothing.
KVAPI int jTextGetMinMax(const TextRec* rec, MinMax* out);
// The insertion mark after the record's last character: a segment in mm (left side of the next
// character's cell; its top in vertical text). 1, or 0 for no record.
KVAPI int jTextInsertMark(const TextRec* rec, float seg[4]);
// Draws a text record in the context's view, as its object would be drawn.
KVAPI int jViewDrawText(DrawCtx* ctx, const TextRec* rec);
KVAPI Dtxt* jDtxtOpen(int kind, const int* count);
KVAPI int jDtxtClose(Dtxt* d);
KVAPI Dtxt* jDtxtClone(const Dtxt* d);
KVAPI int jDtxtCopy(Dtxt* dst, const Dtxt* src);
KVAPI int jDtxtSetTextInfo(Dtxt* d, const TextInfo* ti);
KVAPI int jDtxtGetTextInfo(const Dtxt* d, TextInfo* out);
KVAPI int jDtxtSetFBackText(Dtxt* d, int back, const char* text);
KVAPI int jDtxtGetFBackText(const Dtxt* d, char* buffer, int back);
KVAPI int jDtxtSetSER(Dtxt* d, const SERINFO* ser);
KVAPI int jDtxtGetSER(const Dtxt* d, SERINFO* out);
KVAPI int jDtxtMakeText(const Dtxt* d, int index, char* buffer, int size);
KVAPI int jDtxtObjTextCreate(HGDB gdb, HBOX box, int place, Dtxt* d, int reserved);
KVAPI int jDtxtObjReBuild(HBOX box);
KVAPI int jTLineGetText(const TLine* list, int index, char* buffer, int size);
KVAPI int jTLineSetText(TLine* list, int index, const char* text);
KVAPI int jTLineSetMax(TLine* list, int count);
KVAPI int jSprintfInt(char* buffer, int value, int format, int digits);
KVAPI int jFontClear(void);
KVAPI int jFontRegist(int where, FontRegistInfo info);
KVAPI int jFontRegistTTF(FontRegistInfo info);
KVAPI int jFontGetFontNum(const char* name);
KVAPI const char* jFontGetFontName(int number);
KVAPI int jFontSetCurrent(int number);
KVAPI int jFontGetCurrent(void);
KVAPI int jFontGetRegistNum(void);
KVAPI int jFontGetInfo(FontInfo* out, int index);

// Glyph outlines and FNX outline-font files.
typedef struct FnxInfo {
    int nRows;       // double-byte rows of the index (94)
    DWORD nGlyphs;   // glyph records written
    DWORD offEnd;    // end of the last record
    DWORD nVersion;
    DWORD offIndex;  // @16
} FnxInfo;
#pragma pack(push, 1)
typedef struct FnxMetricsHalf {
    DWORD dwZero;
    short nAdvance;  // font units, 10,000 to the em
    short nOffset;   // (10,000 - advance) / 2
} FnxMetricsHalf;
typedef struct FnxMetrics {
    FnxMetricsHalf half[2];
} FnxMetrics;
#pragma pack(pop)
KVAPI void* jFontOpen(HDC dc, const char* name, int reserved);
KVAPI int jFontClose(void* font);
KVAPI int jFontGlyphVect(void* font, HDC dc, int code, int reserved, FnxMetrics* metrics, DrawVect* vect);
KVAPI int jFontSJISToKuTen(int code, int* row, int* cell);
KVAPI int jFontFNXInit(HANDLE file, int rows, FnxInfo* info);
KVAPI int jFontFNXLoadInfo(HANDLE file, FnxInfo* info);
KVAPI int jFontFNXReadGlyf(HANDLE file, DWORD offset, int variant, BYTE* header, FnxMetrics* metrics, DrawVect* vect);
KVAPI int jFontFNXWriteGlyf(HANDLE file, int row, int cell, int bH, int bV, const BYTE* header,
                            const FnxMetrics* metrics, const DrawVect* vect, FnxInfo* info);

// ---- paint, colour references, palettes -------------------------------------------------------
KVAPI int jCref2Init(Cref2* c);
KVAPI int jCref2SetRGB(Cref2* c, DWORD rgb);
KVAPI int jCref2SetCMYK(Cref2* c, DWORD cmyk);
KVAPI int jCref2SetAlpha(Cref2* c, int alpha);
KVAPI int jCref2SetName(Cref2* c, const char* name);
KVAPI int jCref2SetSpFlg(Cref2* c, int spot);
KVAPI int jCref2SetGray(Cref2* c, int level);
KVAPI DWORD jCref2GetRGB(const Cref2* c);
KVAPI DWORD jCref2GetCMYK(const Cref2* c);
KVAPI const char* jCref2GetName(const Cref2* c);
KVAPI int jCref2GetFlg(const Cref2* c);
KVAPI int jCref2GetAlpha(const Cref2* c);
KVAPI int jCref2GetSpFlg(const Cref2* c);
KVAPI COLORREF jCref2GetGrayedCol(const Cref2* c, int reserved);
KVAPI COLORREF jCref2GetDisplayCol(const Cref2* c);
KVAPI int jColPaintInit(PAINTINFO* p);
KVAPI int jPENINFOInit(PENINFO* p);
KVAPI int jFILLINFOInit(FILLINFO* f);
KVAPI Cref2* jFillinfoGetColor(FILLINFO* f);
KVAPI int jFillinfoGetMainStyle(const FILLINFO* f);
KVAPI Cref2* jPeninfoGetColor(PENINFO* p);
KVAPI FILLINFO* jPaintinfoRefFillinfo(PAINTINFO* p);
KVAPI DWORD jDcolGetRGB(const Cref2* c);
KVAPI DWORD jCol2CMYKtoRGB(DWORD cmyk);
KVAPI DWORD jCol2RGBtoCMYK(DWORD rgb);
KVAPI HDPALETTE jPaletteOpen(void);
KVAPI int jPaletteClose(HDPALETTE pal);
KVAPI int jPaletteInit(HDPALETTE pal);
KVAPI int jPaletteGetNum(HDPALETTE pal);
KVAPI Cref2* jPaletteGetItem(HDPALETTE pal, int index);
KVAPI int jPaletteSetItem(HDPALETTE pal, int index, const Cref2* c);
KVAPI Cref2* jPaletteRefArray(HDPALETTE pal);
KVAPI int jColPaletteInit_RGB(HDPALETTE pal);
KVAPI int jColPaletteInit_CMYK(HDPALETTE pal);
KVAPI int jColPaletteSearchRGB(HDPALETTE pal, DWORD rgb);
KVAPI HDPALETTE jGDBGetPalette(HGDB gdb);

// Draw parameters of a database: the colours and switches new objects get.
typedef struct DrawParam {
    Cref2 crPen;
    Cref2 crFill;
    int bPen;
    int bFill;
    float fPenWidth;
    HDPALETTE hPalette;
} DrawParam;
KVAPI DrawParam* jGDBGetDrawParam(HGDB gdb);

// ---- bitmaps ----------------------------------------------------------------------------------
KVAPI HDBMP jDbmpCreate(int width, int height, int bits, int reserved);
KVAPI int jDbmpGetDetail(HDBMP bmp, DbmpDetail* out);
KVAPI int jDBmpDelete(HDBMP bmp);
KVAPI HDBMP jDBmpCopy(HDBMP bmp, int bits);
KVAPI int jDBmpSetColor(HDBMP bmp, int x, int y, DWORD rgb);
KVAPI int jDBmpGetColor(HDBMP bmp, DbmpDetail* detail, int x, int y, int* r, int* g, int* b, int reserved);
KVAPI int jDIBitsGetColor(const DbmpDetail* d, int x, int y, int* r, int* g, int* b, int* a);
KVAPI int jDIBitsSetColor(const DbmpDetail* d, int x, int y, int r, int g, int b, int a);
KVAPI int jBmpGetDetailFromBiInfo(BITMAPINFO* bi, DbmpDetail* out);
typedef int(__cdecl* DibEffectProc)(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int x, int y, void* param);
KVAPI int jDibBitsEffect(BYTE* pixels, int w0, int w, int h, DibEffectProc proc, void* param, int reserved);
KVAPI int jBmpGetMinMax(const BmpPlace* place, MinMax* out);
KVAPI BmpPlace* jdxObmpOpen(void);
KVAPI int jdxObmpClose(BmpPlace* rec);
KVAPI int jdxObmpSetDbmp(BmpPlace* rec, HDBMP bmp);
KVAPI int jdxObmpGetInfo(const BmpPlace* rec, ObmpInfo* out);
KVAPI int jdxObmpSetInfo(BmpPlace* rec, const ObmpInfo* info);
KVAPI int jdxGDB_BmpRegist(HGDB gdb, int ref, HBOX refBox, int place, BmpPlace* rec);

// ---- colour transforms and rasters ----
// Every colour (pens, fills, texts, image pixels) of one object (id / box) or of all (-1):
// grey level L (threshold >= 0 makes it 0 or 255) mapped linearly from c1 (L = 0) to c2 (L = 255).
KVAPI int jdxGDB_BoxRGBtoGray(HGDB gdb, int id, HBOX box, int threshold, COLORREF c1, COLORREF c2);
// The same transform on one colour; result is what jdxGDB_BoxRGBtoGray answered (0 leaves it).
KVAPI COLORREF jColRGBtoGray(int result, COLORREF colour, int threshold, COLORREF c1, COLORREF c2);
// Colour references become CMYK-defined (cmyk 1) or RGB-defined (0); both values stay in step.
KVAPI int jdxGDB_BoxChgColMode(HGDB gdb, int id, HBOX box, int cmyk, int convert);

// Raster request: objects (ids) drawn inside a rectangle; or an output record (first field -1)
// for the whole paper of the database.
typedef struct RastRequest {
    int nCount;   // -1 = output record: the whole paper
    int* pIds;
    int nMode;    // 1
    MinMax rect;  // mm
} RastRequest;
typedef RastRequest DevsOutput;
typedef struct RastInfo {
    float fResX, fResY;  // pixels per inch
    int bOpaque;         // 1: opaque 24-bit on white (or the paper); 0: 32-bit with transparency
    int bPaper;          // 1: the paper is drawn under the objects
    int reserved[4];
} RastInfo;
KVAPI int jRastInfoInit(RastInfo* info);
KVAPI int jDevsOutputInit(DevsOutput* out);
KVAPI HDBMP jDBmpCreateRastEx(HGDB gdb, const void* request, const RastInfo* info, int reserved);
// Image style word: kind (1 raster, 2 picture) in the low byte, opacity in the high byte.
#define jMAKE_BMPINFOSTYLE(kind, alpha) ((WORD)(((kind) & 0xFF) | (((alpha) & 0xFF) << 8)))
// Box blur of the alpha channel of 32-bit pixels over a window of size + 1 pixels.
KVAPI int jDibBitsEffectAlphaBlur(HWND owner, BYTE* pixels, int w0, int w, int h, int size);
// Fills the 4-connected area around (x, y) (y from the top) whose colours lie within the
// tolerance of the seed's; proc is called for each pixel of the area with param.
KVAPI int jDibBitsFloodFill(BYTE* pixels, int w0, int w, int h, int x, int y, int tolerance, int mode,
                            DibEffectProc proc, int param, int reserved);

// ---- dialogs and colour profiles ----
#include "pfsettings.h"
KVAPI int jFontSelectDlg(HWND owner, int number);
KVAPI int jColPaletteDlg(HWND owner, HDPALETTE pal, int index);
KVAPI int jCol2ProfileSelectDlg(HWND owner, PfSettings* pf);
KVAPI int jCol2SetupProfile(const char* rgbPath, const char* cmykPath, int intent);
KVAPI int jCol2GetProfile(PfSettings* out);
// The default pair into a document file (its "kvpdevcol" block), for a program that prints the
// document in a process of its own; 1 / 0.
KVAPI int jCol2SaveProfileDGX(const char* path);
// The pair a document file's block names becomes the default (jCol2SetupProfile): 1 set up,
// -1 the file names no pair (the default stays), 0 the pair could not be set up (then the
// built-in tables; named, when not NULL, receives the pair).
KVAPI int jCol2SetupProfileDGX(const char* path, PfSettings* named);
KVAPI int jColDrawButton(HWND chip, DWORD rgb);

// ---- shapes of the drawing tools and conversions ----
// Each adds one closed figure to the vector; 0 (nothing added) when it does not fit.
KVAPI int jVectRect(DrawVect* vect, float x0, float y0, float x1, float y1);
KVAPI int jVectEllipse(DrawVect* vect, float cx, float cy, float rx, float ry);
KVAPI int jVectRoundRect(DrawVect* vect, float x0, float y0, float x1, float y1, float radius);
// Regular polygon of n corners (first one straight up); inner > 0: a star, inner corners at
// that fraction of the radius.
KVAPI int jVectPolygon(DrawVect* vect, float cx, float cy, float radius, int n, float inner);
// A text (2, 11, 13) replaced by a filled shape of its glyphs; the new id or -1.
KVAPI int jEditTextToOutline(HGDB gdb, DOBJ obj);
// A shape's pen replaced by the filled outline of its stroke; the new id or -1.
KVAPI int jEditPenToOutline(HGDB gdb, DOBJ obj);
// White pixels (each channel >= level) of an image made transparent (on 1) or opaque (on 0).
KVAPI int jEditWhiteTransparent(HGDB gdb, DOBJ obj, int on, int level);

// Aligns objects on their common frame (onPaper 0) or the paper (1): how 1 left, 2 centre,
// 3 right, 4 top, 5 middle, 6 bottom. The number moved.
KVAPI int jEditAlign(HGDB gdb, int count, const int* ids, int how, int onPaper);
// Equal gaps between three or more objects, across (0) or up and down (1).
KVAPI int jEditDistribute(HGDB gdb, int count, const int* ids, int vertical);
// A text broken into one text per character, each where it stood; the number made.
KVAPI int jEditBreakText(HGDB gdb, DOBJ obj);

// ---- automatic image correction of picture files ----
typedef struct LtSetupParam {
    char szParamDir[260];  // the correction's parameter folder
    char szProfile[64];    // colour profile file name ("sRGB10_8.prf")
    RECT rcSource;         // the part of the picture measured (empty = all)
    SIZE size;             // the size wanted (not used by the correction)
} LtSetupParam;
typedef struct LtFlags {
    int nSharpness;  // 0-20, 10 by default
    int reserved[7];
} LtFlags;
typedef struct LtFileInfo {
    int nWidth, nHeight;
    int reserved[6];
} LtFileInfo;
KVAPI void* jFileLT_Create(const char* path);
KVAPI int jFileLT_GetFileInfo(void* handle, LtFileInfo* out);
KVAPI int jFileLT_SetupParamInit(LtSetupParam* param);
KVAPI int jFileLT_SetSetupParam(void* handle, const LtSetupParam* param);
KVAPI int jFileLT_FlagsInit(LtFlags* flags);
KVAPI int jFileLT_SetFlags(void* handle, const LtFlags* flags);
KVAPI int jFileLT_AutoSetup(void* handle);
KVAPI HDBMP jFileLT_RefDbmp(void* handle);
KVAPI int jFileLT_Delete(void* handle);

// ---- tracing, raster dialog, cutting images ----
// Pixels darker than the threshold (0-255, opaque ones) of an image become one filled shape with
// its holes, in front of the image, flagged new; the new id or -1.
KVAPI int jVctrTrace(HGDB gdb, DOBJ image, int threshold);
// The trace dialog (threshold asked) over jVctrTrace; record {20, 1, 0, 0, 0}. 0 = cancelled or failed.
KVAPI int jVctrVectorizeDlg2(HWND view, HGDB gdb, DOBJ image, const void* record);
// The raster dialog (resolution asked): a raster image of the objects; its id or -1.
KVAPI int jRastDlg(HWND owner, HGDB gdb, int count, int* ids);
// A new image (in front of the old one) transparent outside the cutting outline, or NULL.
KVAPI HBOX jdxGDB_TransparentBmp(HWND owner, HGDB gdb, HBOX image, HBOX cut, const void* options);

// ---- recording mode for tests ----
// jDrawTestRecord(1) clears the log and records a line per changing call ("jEditMove 3 5.00 -5.00");
// jDrawTestLog copies it (cut to the buffer) and returns its full length.
KVAPI int jDrawTestRecord(int on);
KVAPI int jDrawTestLog(char* out, int size);
// 1: every object drawn on its own with the plain GDI calls (texts one by one and laid out
// afresh, fill and outline apart), 0 (the default): the quick roads. For tests comparing the two.
KVAPI int jDrawTestPlainRender(int on);

// ---- miscellaneous ----------------------------------------------------------------------------
typedef struct DapRecord {
    void* hPaperList;     // @0
    HGDB gdb;             // @4
    char szMcnDir[324];   // @8
    char szModel[260];    // @332
    char szPaper[260];    // @592
    void* hFolderList;    // @852
    BYTE reserved[12];
} DapRecord;
KVAPI DapRecord* jDAP_Open(void);
KVAPI int jDAP_Close(DapRecord* rec);
KVAPI int jFepControl(HWND hWnd, int on);
#include "jdrawfile.h"
