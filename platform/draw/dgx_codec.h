// The drawing's chunks of a DGX document decoded into plain records and encoded from them,
// apart from Draw's object tree: this code parses buffers and needs windows.h only for the
// record types of jdraw.h (a type-name stand-in is enough), so it can be fed any bytes.
//
// Two layouts of the objects and pictures are read:
//   OBJS / BMPS  the first layout: fixed-width numbers, records as their bytes up to the last
//                non-zero one (u32 length, bytes), pixels as they lie in memory;
//   OBJC / BMPC  the compact layout written now: numbers as variable-length integers, each
//                record as its differences from the previous record of its kind (see
//                dgxPutDiff), pixels packed with the LZ of dgx_lz.cpp.
// A document holding both takes the compact chunks.
#pragma once

#include <memory>

#include "dgx_internal.h"
#include "jdraw.h"

// ---- variable-length integers and record differences ------------------------------------------

// Unsigned LEB128: 7 bits a byte, low first, at most 5 bytes; signed values zigzagged.
void dgxPutVar(DgxOut* o, uint32_t v);
void dgxPutSVar(DgxOut* o, int32_t v);
uint32_t dgxGetVar(DgxIn* in);
int32_t dgxGetSVar(DgxIn* in);

// A record as its changes against the previous one of its kind: u-var count of runs, then per
// run {u-var bytes kept since the end of the last run, u-var length (1 or more), the bytes}.
// The same record again costs one byte.
void dgxPutDiff(DgxOut* o, const void* prev, const void* cur, size_t size);
// Applies such changes to rec (size bytes); a run past the record marks the input bad.
int dgxGetDiff(DgxIn* in, void* rec, size_t size);

// ---- the document's parts -----------------------------------------------------------------------

struct DgxBitmapRef {
    uint32_t nWidth, nHeight, nBits;  // 24 or 32 bits
    size_t nStride;                   // bytes per row (DIB rows, bottom-up)
    int bPacked;                      // pData is an LZ block, else the rows themselves
    const uint8_t* pData;             // inside the document's buffer
    size_t nData;
};

struct DgxParts {
    int bPaper = 0;
    ViewPaper paper{};
    int bLayers = 0;
    std::vector<LayerRow> layers;
    int nWrite = 0;
    int bGuides = 0;
    std::vector<GuideInfo> guides;
    int bGrid = 0;
    GridInfo grid{};
    int bPalette = 0;
    std::vector<Cref2> palette;
    std::vector<DgxBitmapRef> bitmaps;
    const DgxChunk* pObjects = nullptr;  // OBJC or OBJS
    int bCompact = 0;                    // pObjects is OBJC
};

// Checks and decodes everything but the objects (and the pixels, see dgxBitmapPixels). A
// document needs an object chunk; 1 / 0.
int dgxDecodeParts(const DgxDoc& doc, DgxParts* parts);
// A picture's rows into out, exactly nStride * nHeight bytes; 1 / 0.
int dgxBitmapPixels(const DgxBitmapRef& b, uint8_t* out, size_t size);

// ---- objects ------------------------------------------------------------------------------------

struct DgxSpan {
    const char* p;
    uint32_t n;
};

// One object as the reader hands it on (and as the writer takes it). Pointers stay valid until
// the callback returns. Texts are not terminated; the fields a type does not use are zero.
struct DgxObject {
    int nDepth;  // 1 = top level; an object follows its parent in pre-order
    int nType;
    int32_t nId;
    uint32_t dwFlg;  // 0x08 and 0x10 never stored
    int32_t nLayer;
    int bMask;
    uint32_t nChildren;  // as stored (children of unknown types are not handed on)
    // shape
    const PENINFO* pen;
    const FILLINFO* fill;
    WORD wSaved;
    DWORD dwSavedFill;
    const VECTPT* pts;
    uint32_t nPts;
    // text, text frame, series: the attributes (pszText and nTextMax unused), the placement
    const TextInfo* ti;
    const float* mtx;
    DgxSpan text;  // text and text frame; series: its own text when bText
    // image: the placement (hBmp unused) and the picture's index
    const BmpPlace* place;
    uint32_t nBitmap;
    // series and serial number
    int32_t nKind;
    int bLines;
    uint32_t nLines;
    const DgxSpan* lines;
    const char* front;  // terminated, shorter than Dtxt's fields
    const char* back;
    int bText;
    SERINFO ser;
    int32_t nIndex;
};

constexpr int kDgxMaxDepth = 200;
constexpr int32_t kDgxMaxId = (1 << 30) - 1;
constexpr uint32_t kDgxMaxLayers = 64;
constexpr uint32_t kDgxMaxTextBytes = 1u << 24;  // a text's bytes and its terminator

// Called for each object in pre-order; 0 stops the read (which then fails).
typedef int (*DgxObjectProc)(void* ctx, const DgxObject* obj);

// Reads the object chunk of parts, checking every value the drawing relies on (ids unique and
// in range, layers, nesting, counts, finite numbers, picture indexes, text lengths). 1 when
// the chunk was read whole and every object was taken; the callback may have seen objects of
// a chunk that then fails.
int dgxDecodeObjects(const DgxParts& parts, DgxObjectProc proc, void* ctx);

// The compact writer: the document's header chunks are the caller's; objects go one by one
// in pre-order between begin and end. The previous record of each kind is kept here.
struct DgxEnc {
    DgxOut* o = nullptr;
    DgxOut scratch;          // the open object's payload
    uint32_t nCount = 0;     // objects written
    size_t nCountAt = 0;     // where the count goes
    int32_t nPrevId = 0;
    uint32_t dwPrevFlg = 0;
    PENINFO pen{};
    FILLINFO fill{};
    TextInfo ti{};
    float mtx[4] = {};
    BmpPlace place{};
};

void dgxEncObjectsBegin(DgxEnc* e, DgxOut* o);
void dgxEncObject(DgxEnc* e, const DgxObject* obj);
void dgxEncObjectsEnd(DgxEnc* e);

// The pictures chunk (BMPC): count, then each picture {u-var width, u-var height, u8 bits,
// u8 1 packed / 0 stored, u-var length, the bytes}, packed where that saves something.
struct DgxPacker {
    DgxLzTable table;
};
void dgxEncBitmapsBegin(DgxOut* o, uint32_t count);
void dgxEncBitmap(DgxOut* o, uint32_t width, uint32_t height, uint32_t bits, const uint8_t* rows, size_t size,
                  DgxPacker* packer);

// The text attributes that are stored: TextInfo from its font name on.
constexpr size_t kDgxTextInfoAt = offsetof(TextInfo, szFont);
// The stored part of an image placement: its corners (the picture handle is not).
constexpr size_t kDgxPlaceSize = offsetof(BmpPlace, hBmp);

// Chunk tags of the compact layout.
#define DGX_TAG_OBJECTS_C "OBJC"
#define DGX_TAG_BITMAPS_C "BMPC"

// ---- named and strip-run blocks (dgx_blocks.cpp) ---------------------------------------------

// The data of the named block called name; 1 / 0 when there is none.
int dgxNamedFind(const DgxDoc& doc, const char* name, const uint8_t** data, uint32_t* len);
// The document's bytes with the named block replaced or added (in the place of the first of
// that name; a malformed named block is dropped); 1 / 0.
int dgxNamedPut(const DgxDoc& doc, const char* name, const void* data, size_t size, DgxOut* o);
// The strip-run record, checked; 1 / 0 leaving srun as it was.
int dgxSrunDecode(const DgxDoc& doc, STRIPRUN* srun);
int dgxSrunPut(const DgxDoc& doc, const STRIPRUN* srun, DgxOut* o);
