// Draw internals shared by the library's source files.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "jbase.h"
#include "jdraw.h"
#include "boxindex.h"
#include "fnxface.h"

constexpr DWORD kGdbMagic = 0x42444744;   // "DGDB"
constexpr DWORD kBoxMagic = 0x584F4244;   // "DBOX"
constexpr DWORD kVectMagic = 0x54434556;  // "VECT"
constexpr DWORD kBmpMagic = 0x504D4244;   // "DBMP"

struct DrawDB;

// One object of the tree. Groups, text frames and series texts hold children.
struct TextMemo;
struct BmpMemo;
struct BoxSlab;

struct DrawBox {
    DrawObjRec hdr;   // what the object-draw callbacks read: kind @2, data @0xA
    WORD wPad;
    DWORD magic;
    int nType;
    int nId;
    DWORD dwFlg;
    int nLayer;
    int bMask;        // type 12: the last child clips the others
    MinMax frame;     // geometric extent
    DrawBox* parent;
    DrawBox* first;
    DrawBox* last;
    DrawBox* next;
    DrawBox* prev;
    int nChild;
    DrawDB* db;
    DrawVect* vect;   // type 1
    TextRec* text;    // types 2 and 11
    BmpPlace* img;    // type 3
    Dtxt* dtxt;       // type 13
    DrawVect* outline;  // glyph outline of a text, built for the object-draw callback
    TextMemo* memo;     // layout of the text as last drawn (types 2 and 11); this box's own
    BmpMemo* bmemo;     // a small picture as last stretched onto the screen (type 3); this box's own
    LONG* pRefs;        // boxes sharing the records above (undo copies); NULL = this box's own
    int nEdgeHeld[4];   // children making each edge of the frame (objects.cpp)
    BYTE bEdgeTied;     // edges a child may match with the other sign of zero
    BoxSlab* slab;      // the block of boxes this one is in; NULL = a block of its own
};

// Pixels shared between a live image and its copies in the undo history (copy on write).
struct PixStore {
    LONG refs;
    int nWidth, nHeight, nBits, w0;
    BITMAPINFO bi;  // header only; 24 and 32 bits need no colour table
    BYTE* pBits;
};

struct DrawBmp {
    DWORD magic;
    PixStore* store;
};

struct UndoStep;

// Everything an undo step restores.
struct DrawSnap {
    DrawBox* root = nullptr;
    ViewPaper paper{};
    std::vector<LayerRow> layers;
    int nWrite = 0;
    std::vector<GuideInfo> guides;
    GridInfo grid{};
    int nNextId = 1;
};

struct UndoStep {
    std::string label;
    DrawSnap state;
};

struct DrawDB {
    HGDB gdb = nullptr;
    DrawBox* root = nullptr;
    FlatTable<int, DrawBox*> byId;
    FlatTable<const DrawBox*, char> live;  // the boxes of byId (the root is not)
    std::vector<LayerRow> layers;
    int nWrite = 0;
    GuideList guides{};
    int nNextId = 1;
    std::vector<UndoStep*> undo;  // oldest first
    std::vector<UndoStep*> redo;  // most recently undone last
    int nUndoMax = 0;
    TextInfo newText{};
    DrawParam param{};
    HDPALETTE hPalette = nullptr;
    DrawPaintProc pre = nullptr, post = nullptr;
    DrawObjProc objProc = nullptr;
    void* user = nullptr;
    HWND hView = nullptr;
};

// ---- database helpers (gdb.cpp) ----
DrawDB* dbOf(HGDB gdb);
int dbLayerFlags(DrawDB* db, int layer);

// ---- object tree (objects.cpp) ----
DrawBox* boxNew(DrawDB* db, int type);
// A box from *slab, a new block of boxes when it is full or NULL; boxSlabDone when no more
// will be taken from it (it goes when its last box is freed).
DrawBox* boxNewIn(BoxSlab** slab, DrawDB* db, int type);
void boxSlabDone(BoxSlab* slab);
void boxFree(DrawBox* b);                 // frees the box and its subtree (not unlinked)
void boxFreeTree(DrawBox* b);
DrawBox* boxResolve(DrawDB* db, DOBJ obj); // id or box handle, NULL when neither
DrawBox* boxCheck(HBOX box);               // a live box, else NULL
void boxLink(DrawBox* parent, DrawBox* before, DrawBox* b);  // before NULL = append
void boxUnlink(DrawBox* b);
int boxPlace(DrawDB* db, DrawBox* b, DrawBox* ref, int place);
void boxRegister(DrawDB* db, DrawBox* b);  // with its subtree
void boxRegisterOne(DrawDB* db, DrawBox* b);  // b alone
void boxUnregister(DrawDB* db, DrawBox* b);
void boxDestroy(DrawDB* db, DrawBox* b);   // unlink, unregister, free
DrawBox* boxClone(DrawDB* db, DrawBox* src, int newIds);  // shares the records (copy on write)
int boxOwn(DrawBox* b);  // makes the records this box's own before they change; 0 when memory is short
void boxComputeFrame(DrawBox* b);          // b's frame from its record and its children's frames
void boxUpdateFrame(DrawBox* b);           // recompute b and its ancestors
void boxRecomputeTree(DrawBox* b);         // recompute b's subtree, then ancestors
// A child whose frame was `gone` has left parent (NULL: none); its ancestors follow.
void boxFrameRemoved(DrawBox* parent, const MinMax& gone);
void dbRebuildIndex(DrawDB* db);
void liveAdd(DrawDB* db, DrawBox* b);
void liveRemove(DrawDB* db, DrawBox* b);
void liveClear(DrawDB* db);
void liveReserve(DrawDB* db, size_t more);  // room for more boxes in the tables
void rootValid(DrawBox* root, int valid);
void dbUpdateDataArea(DrawDB* db);
int boxDepthFirst(DrawBox* root, std::vector<DrawBox*>& out);  // excludes root
int boxIsAncestor(const DrawBox* anc, const DrawBox* b);
int boxKindBits(const DrawBox* b);
int boxFinishCreate(DrawDB* db, DrawBox* b, DrawBox* ref, int place);

// ---- geometry and transforms (edit.cpp) ----
struct Affine {
    double a, b, c, d, e, f;  // x' = a x + c y + e; y' = b x + d y + f
};
void boxTransform(DrawBox* b, const Affine& m, const ResizeOptions* opt, double penScale);
// Min-max rectangles (inline: every frame, layout and outline runs through them).
inline void mmEmpty(MinMax* mm)
{
    mm->x0 = mm->y0 = 1e30f;
    mm->x1 = mm->y1 = -1e30f;
}

inline int mmIsEmpty(const MinMax& mm)
{
    return !(mm.x0 <= mm.x1 && mm.y0 <= mm.y1);
}

// Out of line: its arguments are rounded to float on the way in (the x87 may hold a double
// expression's value wider, and a frame must not depend on what the compiler kept in a register).
void mmAddPoint(MinMax* mm, float x, float y);

// mmAddPoint of (x0, y0), then of (x1, y1); every value read from a float in memory.
inline void mmAddRect(MinMax* mm, const MinMax& r)
{
    if (mmIsEmpty(r))
        return;
    const float* p[2][2] = {{&r.x0, &r.y0}, {&r.x1, &r.y1}};
    for (const auto& pt : p) {
        if (*pt[0] < mm->x0)
            mm->x0 = *pt[0];
        if (*pt[0] > mm->x1)
            mm->x1 = *pt[0];
        if (*pt[1] < mm->y0)
            mm->y0 = *pt[1];
        if (*pt[1] > mm->y1)
            mm->y1 = *pt[1];
    }
}

// ---- vectors (vect.cpp) ----
DrawVect* vectNew(int capacity);
// Without the default pen and fill, for a caller that sets every field itself.
DrawVect* vectAlloc(int capacity);
void vectFree(DrawVect* v);
DrawVect* vectClone(const DrawVect* v);
int vectFlatten(const DrawVect* v, double tolerance, std::vector<DPOINT>& pts, std::vector<int>& counts,
                std::vector<char>& closed);
void vectComputeMinMax(DrawVect* v);
// mayGrow: the buffer may be enlarged (arcs made lines under an uneven scale); the library's own only.
void vectTransform(DrawVect* v, const Affine& m, bool mayGrow);

// ---- texts (text.cpp) ----
TextRec* textRecNew(int bufferSize);
// Without the default attributes and placement, for a caller that sets them all itself.
TextRec* textRecAlloc(int bufferSize);
void textRecFree(TextRec* r);
TextRec* textRecClone(const TextRec* r);
int textComputeFrame(const TextRec* r, MinMax* out);
void textTransform(TextRec* r, const Affine& m, const ResizeOptions* opt);
int textDraw(DrawCtx* ctx, const TextRec* r, int asPath);
// The texts of one drawing pass that are drawn upright at the view's scale in a GDI face go out
// together, one ExtTextOutW for a run of texts of one face, size and colour: under Wine every
// call costs several microseconds before its first glyph. A text joins the run in the order it is
// met; whatever else the pass draws over a waiting text sends the run out first (textBatchHits),
// so every pixel ends up as drawing each object in turn makes it.
struct TextBatch {
    int nSuspend = 0;  // > 0: texts draw at once (a clip of the pass is in force)
    char face[32] = {};
    int h = 0, w = 0;
    COLORREF cr = 0;
    RECT all = {0, 0, 0, 0};  // union of the waiting texts' reach
    std::vector<wchar_t> wcs;
    std::vector<POINT> pos;
    std::vector<RECT> reach;  // each waiting text's cells grown by its em
    std::vector<INT> dx;
};
// Draws the text at once or adds it to the batch (NULL: at once). memo: where the box keeps the
// text's layout between passes (NULL: laid out afresh); checked against the text each time.
int textDrawBatched(DrawCtx* ctx, const TextRec* r, TextMemo** memo, TextBatch* batch);
void textBatchFlush(DrawCtx* ctx, TextBatch* batch);
bool textBatchHits(const TextBatch& batch, const RECT& rc);
void textMemoFree(TextMemo* m);
int textToVect(const TextRec* r, DrawVect* v);
// Where each character of a text stands: its bytes and the top-left of its cell (mm).
struct TextGlyphPos {
    char bytes[2];
    float x, y;
};
int textGlyphPlaces(const TextRec* r, std::vector<TextGlyphPos>& out);
Dtxt* dtxtCloneRec(const Dtxt* d);
void dtxtFree(Dtxt* d);
int dtxtRebuildBox(DrawDB* db, DrawBox* b, int index);
void fontCacheClear();

// ---- stored faces (fonts.cpp) ----
// The system face a stored face name is drawn in, the same whichever interface language runs:
// the name is Shift-JIS text (as documents and the font registry keep it), never the ANSI code
// page's, and a face the system lacks (no TrueType face of that name, substitutes counted) is
// drawn in the Japanese gothic face, which holds both scripts. Fills lf's face name and
// character set; 1 when the stored face itself exists, 0 when the fallback was taken.
int fontSystemFace(const char* face, LOGFONTW* lf);

// ---- FNX faces (fnx.cpp, fonts.cpp) ----
// The font's file checked and loaded; NULL when it cannot be read or is damaged.
std::shared_ptr<const FnxFace> fnxFaceLoad(const char* path);
// The FNX face registered under a name; NULL for any other font.
std::shared_ptr<const FnxFace> fnxFaceByName(const char* name);

// ---- paint (paint.cpp) ----
COLORREF crefDisplay(const Cref2* c);
// What an object is painted with, on screen and on a print: a spot colour's tint is the colour
// thinned towards the paper by its grey level (0 the full colour, 255 none of it, the 100 %
// to 25 % tints 0, 64, 128 and 191); any other colour is its display colour.
COLORREF crefPaint(const Cref2* c);
int crefAlpha(const Cref2* c);

// ---- bitmaps (bitmap.cpp) ----
DrawBmp* bmpCheck(HDBMP h);
HDBMP bmpShare(HDBMP h);  // a new handle on the same pixels
void bmpPlaceFree(BmpPlace* p);
BmpPlace* bmpPlaceClone(const BmpPlace* p);
struct BmpMemo;
// A pass's scratch for stretching small pictures: one memory DC and 64 x 64 DIB, made on first
// use and freed with the pass.
struct BmpScratch {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
    BmpScratch() = default;
    BmpScratch(const BmpScratch&) = delete;
    BmpScratch& operator=(const BmpScratch&) = delete;
    ~BmpScratch();
};
// The pixels of a pass's DC when it is a 32-bit DIB section seen as it is (no mapping, transform
// or mirroring, plain copy mode, a clip of one rectangle): block fills and kept pictures are
// written into its memory, not sent through a GDI call each (under Wine a call costs a
// microsecond or two before its first pixel). GDI's queue is flushed before the first write
// after anything GDI drew.
struct RawTarget {
    BYTE* top = nullptr;    // the first byte of the top row
    ptrdiff_t step = 0;     // bytes from a row to the one below it (negative bottom-up)
    RECT clip = {0, 0, 0, 0};
    bool on = false;
    bool flushed = false;   // nothing drawn through GDI since the last GdiFlush
    unsigned writes = 0;    // counts the writes, so the pass sees which objects made none
};
// Fills rc (its left and top in, its right and bottom out) with the colour, within the clip; 0
// when the colour has no plain pixel value (the caller draws through GDI then).
bool rawFill(RawTarget* t, const RECT& rc, COLORREF cr);
// Copies w x h top-down 32-bit pixels to (x, y); 0 unless wholly within the clip.
bool rawCopy(RawTarget* t, int x, int y, int w, int h, const DWORD* px);
// memo: where the box keeps a small picture as stretched onto the screen (NULL: none); clip: the
// pass's clip box, which a kept picture must lie inside (NULL: not kept); scratch: the pass's;
// raw: the pass's DC's pixels, when a kept picture may be written there (NULL: through GDI).
int bmpDraw(DrawCtx* ctx, const BmpPlace* p, BmpMemo** memo, const RECT* clip, BmpScratch* scratch, RawTarget* raw);
void bmpMemoFree(BmpMemo* m);
// The pixels a picture paints over entirely (upright, not mirrored, no alpha); 0 otherwise.
bool bmpOpaqueRect(const DrawCtx* ctx, const BmpPlace* p, RECT* rc);

// ---- undo (undo.cpp) ----
void undoFreeAll(DrawDB* db);

// ---- rendering (render.cpp) ----
int renderBox(DrawCtx* ctx, DrawBox* b, const MinMax& visible);
void ctxToScreen(const DrawCtx* ctx, double x, double y, double* px, double* py);
int vectBuildGdiPath(DrawCtx* ctx, const DrawVect* v);
// lround for |x| < 2^30 without touching the x87 control word (dear under Wine's GDI and here
// alike); lround itself outside that range.
long roundPx(double x);
// memcmp(a, b, n) == 0, sixteen bytes a step (the kept records are checked on every draw; Wine's
// memcmp goes byte by byte).
bool sameBytes(const void* a, const void* b, size_t n);
// Set by jDrawTestPlainRender: every object drawn on its own by the plain calls.
extern int g_renderPlain;

// Recording mode (record.cpp): a line per changing call while jDrawTestRecord(1) is on.
void drawRecord(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Small helpers (bounded text copies are Base's jStrCopyBounded).
template <class T>
T* memNew()
{
    void* p = jMemAlloc(sizeof(T));
    return p ? new (p) T() : nullptr;
}

template <class T>
void memDelete(T* p)
{
    if (p) {
        p->~T();
        jMemFree(p);
    }
}
