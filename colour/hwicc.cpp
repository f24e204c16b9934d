// ICC profile object: creation, tag binding, parsing of header and tags from memory,
// lookup-table expansion and evaluation, tone curves and the PCS maths. No file or window
// call here (the reader's file side is hwiccfile.cpp), so the parsers can be fed any bytes.
// Nothing read from a file is trusted: counts, offsets, sizes and table
// dimensions are checked against the file before they size or index anything.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <emmintrin.h>

#include "jbase.h"
#include "hwfail.h"
#include "hwicc.h"
#include "hwinterp.h"

// ---- byte order ----------------------------------------------------------------

KVAPI uint32_t jPFCmykIccRevLong(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

KVAPI uint16_t jPFCmykIccRevShort(uint16_t v)
{
    return (uint16_t)((v >> 8) | (v << 8));
}

void hwRevCopy(void* dst, const void* src, size_t n, size_t w)
{
    if (w == 0 || w > 64) return;
    uint8_t tmp[64];
    const uint8_t* s = (const uint8_t*)src;
    uint8_t* d = (uint8_t*)dst;
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < w; ++k) tmp[k] = s[i * w + w - 1 - k];
        memcpy(d + i * w, tmp, w);
    }
}

void hwSwapHeader(IccHeader* h)
{
    hwRevCopy(&h->dwSize, &h->dwSize, 6, 4);  // size .. connection space
    hwRevCopy(h->wDate, h->wDate, 6, 2);
    hwRevCopy(&h->dwMagic, &h->dwMagic, 5, 4);  // signature .. model
    hwRevCopy(h->dwAttributes, h->dwAttributes, 2, 4);
    hwRevCopy(&h->dwIntent, &h->dwIntent, 1, 4);
    hwRevCopy(h->illuminant, h->illuminant, 3, 4);
    hwRevCopy(&h->dwCreator, &h->dwCreator, 1, 4);
}

int hwIsLutSig(uint32_t sig)
{
    switch (sig) {
    case HW_SIG('A', '2', 'B', '0'):
    case HW_SIG('A', '2', 'B', '1'):
    case HW_SIG('A', '2', 'B', '2'):
    case HW_SIG('B', '2', 'A', '0'):
    case HW_SIG('B', '2', 'A', '1'):
    case HW_SIG('B', '2', 'A', '2'):
    case HW_SIG('g', 'a', 'm', 't'):
        return 1;
    default:
        return 0;
    }
}

// Bytes of the three tables of a lut behind its head, or 0 when the
// dimensions cannot be expanded or evaluated (or the size would overflow).
uint64_t hwLutTableBytes(int prec, int nIn, int nOut, int nGrid, int nInEntries, int nOutEntries)
{
    if (prec != 1 && prec != 2) return 0;
    if (nIn < 1 || nIn > 4 || nOut < 1 || nOut > 4 || nGrid < 2 || nGrid > 255) return 0;
    if (nInEntries < 2 || nOutEntries < 2 || nInEntries > 4096 || nOutEntries > 4096) return 0;
    uint64_t points = 1;
    for (int i = 0; i < nIn; ++i) points *= (uint64_t)nGrid;  // at most 255^4
    uint64_t values = (uint64_t)nOut * (points + (uint64_t)nOutEntries) + (uint64_t)nIn * (uint64_t)nInEntries;
    uint64_t bytes = values * (uint64_t)prec;
    if (bytes > (uint64_t)256 * 1024 * 1024) return 0;
    return bytes;
}

IccLut* hwLutAlloc(int prec, int nIn, int nOut, int nGrid, int nInEntries, int nOutEntries)
{
    uint64_t bytes = hwLutTableBytes(prec, nIn, nOut, nGrid, nInEntries, nOutEntries);
    if (bytes == 0) return NULL;
    IccLut* lut = (IccLut*)jMemAlloc(sizeof(IccLut) + (size_t)bytes);
    if (!lut) return NULL;
    memset(lut, 0, sizeof *lut);
    lut->nIn = nIn;
    lut->nOut = nOut;
    lut->nGrid = nGrid;
    lut->nPrecision = (uint8_t)prec;
    lut->nInEntries = nInEntries;
    lut->nOutEntries = nOutEntries;
    uint64_t points = 1;
    for (int i = 0; i < nIn; ++i) points *= (uint64_t)nGrid;
    uint8_t* p = (uint8_t*)(lut + 1);
    lut->pInTables = p;
    p += (size_t)nIn * nInEntries * prec;
    lut->pClut = p;
    p += (size_t)(points * nOut * prec);
    lut->pOutTables = p;
    for (int i = 0; i < 9; ++i) lut->matrix[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    return lut;
}

// ---- expanded tables ----------------------------------------------------------------
//
// jIccLutSetup's block: the record of the 16-bit evaluation's table road (see
// lutTablesBuild), then the expanded positions pExpanded points to, then (16-bit tables)
// the compact copy of the curves. The table road's tables are a block of their own, made
// when a lut has been evaluated kTableWarm times: set-up stays cheap for the callers that
// evaluate a lut a few times or only in its own precision.

struct LutTables;
typedef int (*LutEval)(const IccLut* lut, const LutTables* t, int* v);
struct LutTables {
    LutEval eval;  // NULL: this table takes the formula's road
    void* block;   // the tables, once made
    int uses;      // evaluations before the tables are made (up to kTableWarm)
    int exact;     // every partial sum of the formula is a whole number below 2^53
    int identity;  // the matrix of a 3-input table changes nothing
    int pair[8];   // the pairs' lower corners (inputs 0 .. N - 2 upper or not), in points
    int stride[4];
    const int* nodes;
    const uint32_t* in[4];   // per input value: cell << 16 | offset in the cell
    const uint16_t* out[4];  // per output value: its curve's result
    const int16_t* grid;     // per point: its four outputs less 32,768
    // Tables whose every output follows one input (see lutFollowsOneInput): per output, its
    // result for every 16-bit value of that input.
    const uint16_t* follow[4];
    int followed[4];  // the input each output follows
    int width[256];
    double recip[256];
    // The last pixel evaluated (photographs repeat colours from pixel to pixel): the lut
    // belongs to one caller at a time, and set-up empties it.
    int lastIn[4];
    int lastOut[4];
    int hasLast;
};

static size_t alignUp16(size_t n)
{
    return (n + 15) & ~(size_t)15;
}

constexpr size_t kLutHead = (sizeof(LutTables) + 15) & ~(size_t)15;

static inline LutTables* lutTables(const IccLutEntry* ex)
{
    return (LutTables*)((char*)ex - kLutHead);
}

static void lutFreeExpanded(IccLutEntry* ex)
{
    if (!ex) return;
    jMemFree(lutTables(ex)->block);
    jMemFree((char*)ex - kLutHead);
}

constexpr int kTableWarm = 64;

// ---- profile object ----------------------------------------------------------------

static void freeTagData(uint32_t sig, void* data)
{
    if (!data) return;
    if (hwIsLutSig(sig)) {
        // A caller that forgot jIccLutClose does not leak the expansion.
        IccLut* lut = (IccLut*)data;
        lutFreeExpanded(lut->pExpanded);
    }
    jMemFree(data);
}

KVAPI int jIccRelease(IccProfile* icc)
{
    if (!icc) return 0;
    if (icc->pTags) {
        for (int i = 0; i < icc->nTagCount; ++i) freeTagData(icc->pTags[i].sig, icc->pTags[i].pData);
        jMemFree(icc->pTags);
    }
    jMemFree(icc);
    return 1;
}

KVAPI int jIccBindTag(IccProfile* icc, uint32_t sig, void* data)
{
    if (!icc) return 0;
    for (int i = 0; i < icc->nTagCount; ++i) {
        if (icc->pTags[i].sig == sig) {
            if (icc->pTags[i].pData != data) freeTagData(sig, icc->pTags[i].pData);
            icc->pTags[i].pData = data;
            return 1;
        }
    }
    IccTagEntry* t = (IccTagEntry*)jMemAlloc(sizeof(IccTagEntry) * (size_t)(icc->nTagCount + 1));
    if (!t) return 0;
    if (icc->nTagCount > 0) memcpy(t, icc->pTags, sizeof(IccTagEntry) * (size_t)icc->nTagCount);
    t[icc->nTagCount].sig = sig;
    t[icc->nTagCount].offset = 0;
    t[icc->nTagCount].size = 0;
    t[icc->nTagCount].pData = data;
    if (icc->pTags) jMemFree(icc->pTags);
    icc->pTags = t;
    icc->nTagCount++;
    return 1;
}

KVAPI int jIccUnbindTag(IccProfile* icc, uint32_t sig)
{
    if (!icc) return 0;
    int at = -1;
    for (int i = 0; i < icc->nTagCount; ++i) {
        if (icc->pTags[i].sig == sig) {
            at = i;
            break;
        }
    }
    if (at < 0) return 1;
    IccTagEntry* t = NULL;
    const int n = icc->nTagCount - 1;
    if (n > 0) {
        t = (IccTagEntry*)jMemAlloc(sizeof(IccTagEntry) * (size_t)n);
        if (!t) return 0;
        memcpy(t, icc->pTags, sizeof(IccTagEntry) * (size_t)at);
        memcpy(t + at, icc->pTags + at + 1, sizeof(IccTagEntry) * (size_t)(n - at));
    }
    freeTagData(sig, icc->pTags[at].pData);
    jMemFree(icc->pTags);
    icc->pTags = t;
    icc->nTagCount = n;
    return 1;
}

// ---- parsing ---------------------------------------------------------------------------
//
// The reader (hwiccfile.cpp) takes the profile's bytes from the file in one piece; these parse
// them from memory and know nothing of files.

namespace {

uint32_t u32(const uint8_t* p, int swapped)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return swapped ? jPFCmykIccRevLong(v) : v;
}

uint16_t u16(const uint8_t* p, int swapped)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return swapped ? jPFCmykIccRevShort(v) : v;
}

int typeIs(const uint8_t* head, const char* type)
{
    return memcmp(head, type, 4) == 0;
}

// The tag table is sound when no signature appears twice and no two tags' data overlap, nor
// lie in the header or the table. Two tags with the very same offset and size share their
// data, which profiles do (A2B0 and A2B1 often); empty tags occupy nothing. 0 when sound, else
// the reason of the refusal.
int tagTableFault(const IccTagEntry* tags, uint32_t count)
{
    if (count == 0) return 0;
    const uint64_t tableEnd = 132 + 12 * (uint64_t)count;
    uint32_t* order = (uint32_t*)jMemAlloc(sizeof(uint32_t) * count);
    if (!order) return HWF_MEMORY;
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    std::sort(order, order + count, [tags](uint32_t a, uint32_t b) { return tags[a].sig < tags[b].sig; });
    int fault = 0;
    for (uint32_t i = 1; i < count && !fault; ++i)
        if (tags[order[i]].sig == tags[order[i - 1]].sig) fault = HWF_ICC_TAG_TWICE;
    std::sort(order, order + count, [tags](uint32_t a, uint32_t b) {
        return tags[a].offset != tags[b].offset ? tags[a].offset < tags[b].offset : tags[a].size < tags[b].size;
    });
    uint64_t end = tableEnd;  // end of the data so far
    const IccTagEntry* last = NULL;
    for (uint32_t i = 0; i < count && !fault; ++i) {
        const IccTagEntry* t = &tags[order[i]];
        if (t->size == 0) continue;
        if (last && t->offset == last->offset && t->size == last->size) continue;  // shared
        if (t->offset < end) fault = HWF_ICC_TAG_OVERLAP;
        const uint64_t tagEnd = (uint64_t)t->offset + t->size;
        if (tagEnd > end) end = tagEnd;
        last = t;
    }
    jMemFree(order);
    return fault;
}

// Header and tag table from the profile's bytes into a zeroed object; 1 / 0.
int parseHeaderImpl(const uint8_t* b, uint64_t size, IccProfile* icc)
{
    if (size < 132) return hwFailWith(HWF_ICC_SHORT, 0);
    icc->bSwapped = hwIccHeaderFrom(b, &icc->header);
    // The checks of the tag table keep a header read as it lies within the file's bounds.
    const int sw = icc->bSwapped;
    const uint32_t count = u32(b + 128, sw);
    // The table has to fit into the file behind the header.
    if ((uint64_t)count > (size - 132) / 12 || count > 0x7FFFFFFFu / sizeof(IccTagEntry))
        return hwFailWith(HWF_ICC_TAG_COUNT, 0);
    if (count == 0) return 1;
    IccTagEntry* tags = (IccTagEntry*)jMemAlloc(sizeof(IccTagEntry) * count);
    if (!tags) return hwFailWith(HWF_MEMORY, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = b + 132 + 12 * (size_t)i;
        tags[i].sig = u32(e, sw);
        tags[i].offset = u32(e + 4, sw);
        tags[i].size = u32(e + 8, sw);
        tags[i].pData = NULL;
        if ((uint64_t)tags[i].offset + tags[i].size > size) {
            jMemFree(tags);
            return hwFailWith(HWF_ICC_TAG_BOUNDS, 0);
        }
    }
    if (const int fault = tagTableFault(tags, count)) {
        jMemFree(tags);
        return hwFailWith(fault, 0);
    }
    icc->pTags = tags;
    icc->nTagCount = (int)count;
    return 1;
}

// A lut8/lut16 body: `p` points behind the type header, `avail` bytes.
IccLut* parseLut(const uint8_t* p, uint32_t avail, int mft2, int swapped)
{
    const uint32_t headBytes = mft2 ? 44 : 40;
    if (avail < headBytes) return hwFailWith(HWF_ICC_TAG_BODY, (IccLut*)NULL);
    const int nIn = p[0], nOut = p[1], nGrid = p[2];
    int nInEntries = 256, nOutEntries = 256;
    if (mft2) {
        nInEntries = u16(p + 40, swapped);
        nOutEntries = u16(p + 42, swapped);
    }
    const int prec = mft2 ? 2 : 1;
    const uint64_t bytes = hwLutTableBytes(prec, nIn, nOut, nGrid, nInEntries, nOutEntries);
    if (bytes == 0) return hwFailWith(HWF_ICC_LUT_SHAPE, (IccLut*)NULL);
    if (bytes > (uint64_t)(avail - headBytes)) return hwFailWith(HWF_ICC_TAG_BODY, (IccLut*)NULL);
    IccLut* lut = hwLutAlloc(prec, nIn, nOut, nGrid, nInEntries, nOutEntries);
    if (!lut) return hwFailWith(HWF_MEMORY, (IccLut*)NULL);
    for (int i = 0; i < 9; ++i) lut->matrix[i] = (float)((int32_t)u32(p + 4 + 4 * i, swapped) / 65536.0);
    memcpy(lut->pInTables, p + headBytes, (size_t)bytes);
    if (swapped && prec == 2) hwRevCopy(lut->pInTables, lut->pInTables, (size_t)bytes / 2, 2);
    return lut;
}

// The in-memory form of one tag from its bytes (type header included); NULL when the type is
// not the one the signature needs or the body does not hold what it claims.
void* parseTagImpl(uint32_t sig, const uint8_t* tag, uint32_t tagSize, int sw)
{
    void* const none = NULL;
    if (tagSize < 8) return hwFailWith(HWF_ICC_TAG_BODY, none);
    const uint8_t* p = tag + 8;
    const uint32_t avail = tagSize - 8;
    if (hwIsLutSig(sig)) {
        if (typeIs(tag, "mft1")) return parseLut(p, avail, 0, sw);
        if (typeIs(tag, "mft2")) return parseLut(p, avail, 1, sw);
        return hwFailWith(HWF_ICC_TAG_TYPE, none);
    }
    if (sig == HW_SIG('r', 'T', 'R', 'C') || sig == HW_SIG('g', 'T', 'R', 'C') || sig == HW_SIG('b', 'T', 'R', 'C')) {
        if (!typeIs(tag, "curv")) return hwFailWith(HWF_ICC_TAG_TYPE, none);
        if (avail < 4) return hwFailWith(HWF_ICC_TAG_BODY, none);
        const uint32_t count = u32(p, sw);
        if ((uint64_t)count * 2 > (uint64_t)(avail - 4)) return hwFailWith(HWF_ICC_TAG_BODY, none);
        IccCurve* c = (IccCurve*)jMemAlloc(offsetof(IccCurve, entries) + 2 * (size_t)(count ? count : 1));
        if (!c) return hwFailWith(HWF_MEMORY, none);
        c->count = (int)count;
        memcpy(c->entries, p + 4, 2 * (size_t)count);
        if (sw) hwRevCopy(c->entries, c->entries, count, 2);
        return c;
    }
    if (sig == HW_SIG('c', 'p', 'r', 't')) {
        if (!typeIs(tag, "text")) return hwFailWith(HWF_ICC_TAG_TYPE, none);
        char* t = (char*)jMemAlloc((size_t)avail + 1);
        if (!t) return hwFailWith(HWF_MEMORY, none);
        memcpy(t, p, avail);
        t[avail] = 0;  // the file need not terminate it
        return t;
    }
    if (sig == HW_SIG('d', 'e', 's', 'c')) {
        if (!typeIs(tag, "desc")) return hwFailWith(HWF_ICC_TAG_TYPE, none);
        if (avail < 4) return hwFailWith(HWF_ICC_TAG_BODY, none);
        uint32_t count = u32(p, sw);
        if (count > avail - 4) count = avail - 4;  // bounded by the tag
        if (count == 0) return hwFailWith(HWF_ICC_TAG_BODY, none);  // no description
        char* t = (char*)jMemAlloc((size_t)count + 1);
        if (!t) return hwFailWith(HWF_MEMORY, none);
        memcpy(t, p + 4, count);
        t[count] = 0;
        return t;
    }
    // XYZ tags
    if (!typeIs(tag, "XYZ ")) return hwFailWith(HWF_ICC_TAG_TYPE, none);
    if (avail < 12) return hwFailWith(HWF_ICC_TAG_BODY, none);
    IccXYZ* x = (IccXYZ*)jMemAlloc(sizeof(IccXYZ));
    if (!x) return hwFailWith(HWF_MEMORY, none);
    x->X = (float)((int32_t)u32(p, sw) / 65536.0);
    x->Y = (float)((int32_t)u32(p + 4, sw) / 65536.0);
    x->Z = (float)((int32_t)u32(p + 8, sw) / 65536.0);
    return x;
}

}  // namespace

int hwIccHeaderFrom(const uint8_t* bytes, IccHeader* h)
{
    memcpy(h, bytes, 128);
    // "acsp" in the file's order is the standard, big-endian profile. Any other header is read
    // as it lies, in the host's order (profiles written that way have "acsp" in the host's
    // order there); the signature is not otherwise tested.
    if (memcmp(bytes + 36, "acsp", 4) != 0) return 0;
    hwSwapHeader(h);
    return 1;
}

int hwIccParseHeader(const uint8_t* bytes, uint64_t size, IccProfile* icc)
{
    return bytes && icc ? parseHeaderImpl(bytes, size, icc) : 0;
}

void* hwIccParseTag(uint32_t sig, const uint8_t* tag, uint32_t tagSize, int swapped)
{
    return tag ? parseTagImpl(sig, tag, tagSize, swapped) : NULL;
}

// ---- expansion and evaluation ---------------------------------------------------

static inline int lutEntries(const IccLut* lut)
{
    return lut->nPrecision == 1 ? 256 : 16384;
}

static int lutValid(const IccLut* lut)
{
    return lut &&
        hwLutTableBytes(lut->nPrecision, lut->nIn, lut->nOut, lut->nGrid, lut->nInEntries, lut->nOutEntries) != 0;
}

// Spreads n 16-bit table entries over E positions and fills the gaps linearly.
static void expand16(const uint16_t* table, int n, int E, IccLutEntry* ex, int channel, int output, char* filled)
{
    memset(filled, 0, (size_t)E);
    auto slot = [&](int pos) -> int& { return output ? ex[pos].out[channel] : ex[pos].in[channel]; };
    for (int j = 0; j < n; ++j) {
        unsigned pos = (unsigned)j * (unsigned)(E - 1) / (unsigned)(n - 1);
        slot((int)pos) = table[j];
        filled[pos] = 1;
    }
    // One sweep: each gap between filled positions m and d gets its linear values.
    int m = 0;
    for (int d = 1; d < E; ++d) {
        if (!filled[d]) continue;
        for (int l = m + 1; l < d; ++l) slot(l) = slot(m) + (slot(d) - slot(m)) * (l - m) / (d - m);
        m = d;
    }
}

// Behind the expanded positions of a 16-bit table: each curve again as 16-bit
// values, channel by channel, so that the per-pixel lookups touch a quarter of
// the memory (the expanded records hold all eight channels of a position).
static size_t lutCompactBytes(const IccLut* lut)
{
    return lut->nPrecision == 2 ? (size_t)(lut->nIn + lut->nOut) * 16384 * sizeof(uint16_t) : 0;
}


KVAPI int jIccLutSetup(IccLut* lut)
{
    if (!lut) return 0;
    if (!lutValid(lut)) return hwFailWith(HWF_ICC_LUT_SHAPE, 0);
    const int E = lutEntries(lut);
    const size_t head = kLutHead + sizeof(IccLutEntry) * (size_t)E + lutCompactBytes(lut);
    char* block = (char*)jMemAlloc(head);
    if (!block) return hwFailWith(HWF_MEMORY, 0);
    memset(block, 0, head);
    IccLutEntry* ex = (IccLutEntry*)(block + kLutHead);
    if (lut->nPrecision == 1) {
        const uint8_t* in = (const uint8_t*)lut->pInTables;
        const uint8_t* out = (const uint8_t*)lut->pOutTables;
        for (int j = 0; j < 256; ++j) {
            for (int i = 0; i < lut->nIn; ++i) ex[j].in[i] = in[i * 256 + j];
            for (int i = 0; i < lut->nOut; ++i) ex[j].out[i] = out[i * 256 + j];
        }
    } else {
        char* filled = (char*)jMemAlloc((size_t)E);
        if (!filled) {
            jMemFree(block);
            return hwFailWith(HWF_MEMORY, 0);
        }
        const uint16_t* in = (const uint16_t*)lut->pInTables;
        const uint16_t* out = (const uint16_t*)lut->pOutTables;
        for (int i = 0; i < lut->nIn; ++i) expand16(in + i * lut->nInEntries, lut->nInEntries, E, ex, i, 0, filled);
        for (int i = 0; i < lut->nOut; ++i) expand16(out + i * lut->nOutEntries, lut->nOutEntries, E, ex, i, 1, filled);
        jMemFree(filled);
    }
    if (lut->nPrecision == 2) {
        // The evaluation's copy of the expanded curves, one channel after another.
        uint16_t* c = (uint16_t*)(ex + E);
        for (int i = 0; i < lut->nIn; ++i)
            for (int j = 0; j < E; ++j) *c++ = (uint16_t)ex[j].in[i];
        for (int i = 0; i < lut->nOut; ++i)
            for (int j = 0; j < E; ++j) *c++ = (uint16_t)ex[j].out[i];
    }
    lutFreeExpanded(lut->pExpanded);
    lut->pExpanded = ex;
    return 1;
}

KVAPI int jIccLutClose(IccLut* lut)
{
    if (!lut || !lut->pExpanded) return 0;
    lutFreeExpanded(lut->pExpanded);
    lut->pExpanded = NULL;
    return 1;
}

static inline int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// 3x3 matrix of a 3-input table, truncated, then kept inside the tables' range.
static void applyMatrix(const IccLut* lut, int* v, int max)
{
    const float* m = lut->matrix;
    int r[3];
    for (int k = 0; k < 3; ++k) {
        double x = (double)m[3 * k] * v[0] + (double)m[3 * k + 1] * v[1] + (double)m[3 * k + 2] * v[2];
        if (!(x >= 0)) x = 0;
        if (x > max) x = max;
        r[k] = (int)x;
    }
    v[0] = r[0], v[1] = r[1], v[2] = r[2];
}

// Table lookup on the 16-bit scale with interpolation between positions; the
// last position holds its value.
static inline int curve16(const IccLutEntry* ex, int prec, int c, int channel, int output)
{
    auto at = [&](int p) { return output ? ex[p].out[channel] : ex[p].in[channel]; };
    if (prec == 1) {
        int p = c / 256, f = c % 256;
        if (p >= 255) return at(255) * 256;
        return at(p) * 256 + f * (at(p + 1) - at(p));
    }
    int p = c / 4, f = c % 4;
    if (p >= 16383) return at(16383);
    return (int)(at(p) + f * (at(p + 1) - at(p)) * 0.25);
}

static inline const void* gridPoint(const IccLut* lut, int index)
{
    return (const uint8_t*)lut->pClut + (size_t)index * lut->nOut * lut->nPrecision;
}

// Places each input of 0..max in the lut's grid: cell, width and offset, and the index of the
// cell's lower corner with the index step of each input (the last input varies fastest).
static void lutCells(const IccLut* lut, const int* x, unsigned max, int* w, int* d, int* base, int* stride)
{
    const int nIn = lut->nIn, G = lut->nGrid;
    stride[nIn - 1] = 1;
    for (int i = nIn - 2; i >= 0; --i) stride[i] = stride[i + 1] * G;
    *base = 0;
    for (int i = 0; i < nIn; ++i) {
        unsigned g = (unsigned)(G - 1) * (unsigned)x[i] / max;
        if ((int)g >= G - 1) g = (unsigned)(G - 2);
        const int p0 = (int)(g * max / (unsigned)(G - 1));
        const int p1 = (int)((g + 1) * max / (unsigned)(G - 1));
        w[i] = p1 - p0;
        d[i] = x[i] - p0;
        *base += (int)g * stride[i];
    }
}

// ---- the 16-bit evaluation's fast road ------------------------------------------

// curve16 in whole numbers: at(p) + f x (at(p+1) - at(p)) / 4 is never negative
// (both ends are), so truncating it is the floor of the integer quotient.
static inline int curve16Int(const IccLutEntry* ex, int prec, int c, int channel, int output)
{
    auto at = [&](int p) { return output ? ex[p].out[channel] : ex[p].in[channel]; };
    if (prec == 1) {
        const int p = c >> 8, f = c & 255;
        if (p >= 255) return at(255) * 256;
        return at(p) * 256 + f * (at(p + 1) - at(p));
    }
    const int p = c >> 2, f = c & 3;
    if (p >= 16383) return at(16383);
    return (4 * at(p) + f * (at(p + 1) - at(p))) >> 2;
}

// Node positions g x 65535 / (G - 1) of a grid size, made once per size.
static const int* lutNodes(int G)
{
    static std::atomic<int*> tables[256];
    if (G < 2 || G > 255) return NULL;
    int* t = tables[G].load(std::memory_order_acquire);
    if (t) return t;
    // Not the counted allocator: these live as long as the engine.
    t = new (std::nothrow) int[256];
    if (!t) return NULL;
    for (int g = 0; g < G; ++g) t[g] = (int)((unsigned)g * 65535u / (unsigned)(G - 1));
    int* expected = NULL;
    if (!tables[G].compare_exchange_strong(expected, t, std::memory_order_acq_rel)) {
        delete[] t;
        return expected;
    }
    return t;
}

static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Three or four inputs, three or four outputs, either precision: the formula of
// hwInterpMultilinear with the same corner weights summed in the same order,
// the outputs side by side in SSE2 lanes (each lane's arithmetic is the scalar
// one's, so the results are the same bit for bit even where the sums round).
template <int N, int NOUT>
static int lutColor16Fast(const IccLut* lut, const int* nodes, int* v)
{
    const int prec = lut->nPrecision, G = lut->nGrid;
    const IccLutEntry* ex = lut->pExpanded;
    int x[4] = {0, 0, 0, 0};
    for (int i = 0; i < N; ++i) x[i] = clampInt(v[i], 0, 65535);
    if (N == 3 && memcmp(lut->matrix, kIdentity, sizeof kIdentity) != 0) applyMatrix(lut, x, 65535);
    const uint16_t* compact = prec == 2 ? (const uint16_t*)(ex + 16384) : NULL;
    // The expanded values are 16-bit, so their interpolation needs no clamp.
    auto curve = [&](int c, int table) {
        if (!compact) return clampInt(curve16Int(ex, prec, c, table < N ? table : table - N, table >= N), 0, 65535);
        const uint16_t* t = compact + (size_t)table * 16384;
        const int p = c >> 2, f = c & 3;
        if (p >= 16383) return (int)t[16383];
        return (4 * t[p] + f * (t[p + 1] - t[p])) >> 2;
    };
    for (int i = 0; i < N; ++i) x[i] = curve(x[i], i);

    int w[4], d[4], stride[4], base = 0;
    stride[N - 1] = 1;
    for (int i = N - 2; i >= 0; --i) stride[i] = stride[i + 1] * G;
    for (int i = 0; i < N; ++i) {
        unsigned g = (unsigned)(G - 1) * (unsigned)x[i] / 65535u;
        if ((int)g >= G - 1) g = (unsigned)(G - 2);
        w[i] = nodes[g + 1] - nodes[g];
        d[i] = x[i] - nodes[g];
        base += (int)g * stride[i];
    }
    constexpr int kA = N / 2, kB = N - kA;
    double wA[1 << kA], pA[1 << kA][kA], wB[1 << kB], pB[1 << kB][kB];
    int oA[1 << kA], oB[1 << kB];
    hwInterpCorners<kA>(0, d, w, stride, wA, pA, oA);
    hwInterpCorners<kB>(kA, d, w, stride, wB, pB, oB);
    double div = 1;
    for (int i = 0; i < N; ++i) div *= (double)w[i];
    const bool exact = div < hwExactLimit<double>();

    // The corner weights first (as the formula forms them), then one pass over
    // the corners in their order.
    constexpr int kCorners = 1 << N;
    double weight[kCorners];
    int offset[kCorners];
    for (int a = 0; a < (1 << kA); ++a) {
        for (int b = 0; b < (1 << kB); ++b) {
            double wt = wA[a];
            if (exact) {
                wt *= wB[b];
            } else {
                for (int j = 0; j < kB; ++j) wt *= pB[b][j];
            }
            weight[a << kB | b] = wt;
            offset[a << kB | b] = base + oA[a] + oB[b];
        }
    }
    size_t points = 1;
    for (int i = 0; i < N; ++i) points *= (size_t)G;
    const uint8_t* clut = (const uint8_t*)lut->pClut;
    const __m128i zero = _mm_setzero_si128();
    // A corner's outputs as 32-bit lanes (8-bit values on the 16-bit scale, x 256).
    // Three 16-bit outputs are read as four where a next point follows (its first
    // value lands in the unused lane); the table's last point is read as three.
    auto values = [&](int index) -> __m128i {
        if (prec == 1) {
            const uint8_t* q = clut + (size_t)index * NOUT;
            return _mm_set_epi32(NOUT == 4 ? q[3] << 8 : 0, q[2] << 8, q[1] << 8, q[0] << 8);
        }
        const uint16_t* q = (const uint16_t*)clut + (size_t)index * NOUT;
        if (NOUT == 4 || (size_t)index + 1 < points)
            return _mm_unpacklo_epi16(_mm_loadl_epi64((const __m128i*)q), zero);
        return _mm_set_epi32(0, q[2], q[1], q[0]);
    };
    __m128d sLo = _mm_setzero_pd(), sHi = _mm_setzero_pd();
#pragma GCC unroll 16
    for (int c = 0; c < kCorners; ++c) {
        const __m128i iv = values(offset[c]);
        const __m128d wv = _mm_set1_pd(weight[c]);
        sLo = _mm_add_pd(sLo, _mm_mul_pd(wv, _mm_cvtepi32_pd(iv)));
        sHi = _mm_add_pd(sHi, _mm_mul_pd(wv, _mm_cvtepi32_pd(_mm_unpackhi_epi64(iv, iv))));
    }
    const __m128d dv = _mm_set1_pd(div);
    double r[4];
    _mm_storeu_pd(r, _mm_div_pd(sLo, dv));
    _mm_storeu_pd(r + 2, _mm_div_pd(sHi, dv));
    for (int o = 0; o < NOUT; ++o) {
        v[o] = curve(clampInt((int)r[o], 0, 65535), N + o);
    }
    return NOUT;
}

// ---- the 16-bit evaluation's table road -------------------------------------------
//
// Made once a lut has been evaluated kTableWarm times, for tables of three or four inputs
// and outputs and at least four grid points (whose cells are at most 21,845 wide): for every 16-bit value of each input its
// curve's result already placed in the grid (cell and offset), for every value of each
// output its curve, and a copy of the grid whose points hold their four outputs as signed
// 16-bit numbers (less 32,768): a point and its neighbour along the last input are read
// together, so that one SSE2 multiply-add weighs the pair for four outputs.
//
// The sum is formed input by input from the last (the corners regrouped into nested
// weighted pairs, as the colour links do), less B = 32,768 x the width product P:
//   - the last input's pairs in 32-bit integers, exact (|a x v| <= 21,845 x 32,768);
//   - the next input in double, exact (every term a whole number below 2^46);
//   - the others in double.
// Then q' = sum x (1 / P) + 32,768 estimates the formula's quotient q = S / P (no division:
// 1 / P is the product of the widths' reciprocals, made with the tables), where S is
// the formula's sum taken exactly (0 <= q <= 65,535). With u = 2^-53 (round to nearest,
// the default):
//
// Exact tables (three inputs and at least 14 grid points: widths w with w^3 <= 2^37, so
// every partial sum of the formula and of ours is a whole number below 2^53, and the
// formula's result is floor(q), since q lies at least 1 / P >= 2^-37 below the next whole
// number and its double quotient moves at most 2^-38): q' + 1/2 truncated is floor(q) or
// one more, and the exact comparison of the sum with (that - 32,768) x P says which.
//
// Other tables, whose sums round in double both in the formula and here:
//   - the formula's result r (corner weights of up to N - 1 products, the corner products,
//     2^N - 1 additions of terms that are never negative, a divisor of up to N - 1
//     products, one division) holds |r - q| <= 22 u q / (1 - 22 u) < 2^-32.5;
//   - ours: each inexact level adds at most 2.0001 u x 32,768 to the error of the
//     quotient (its two products and their sum round, its weights add up to the width),
//     two levels at most; 1 / P from the widths' reciprocals (at most seven roundings)
//     and the product with it (one) add 8.0001 u x 32,768, adding the 32,768 back half a
//     unit of 2^-37: our q' holds |q' - q| < 13 x 2^-38 < 2^-34.3.
// So |r - q'| < 2^-32. Where q' lies at least kTableMargin = 2^-30 from every whole
// number, r lies strictly between the same two whole numbers as q', and truncating r
// (what the formula does) gives floor(q'). Elsewhere (a quotient on or very near a whole
// number: corners of one value, inputs on grid nodes) the formula itself is evaluated
// (lutColor16Fast). The tests hold both roads to the formula next to whole numbers.
constexpr double kTableMargin = 1.0 / 1073741824.0;
// The grid copy's limit (8 bytes a point): 101^3 or 31^4 points.
constexpr size_t kTableGridBytes = 8u << 20;


static size_t lutTablesGridBytes(const IccLut* lut)
{
    if (lut->nIn < 3 || lut->nIn > 4 || lut->nOut < 3 || lut->nOut > 4 || lut->nGrid < 4) return 0;
    uint64_t points = 1;
    for (int i = 0; i < lut->nIn; ++i) points *= (uint64_t)lut->nGrid;
    // Eight bytes a point, and one more point: the last point's pair read runs into it.
    return (points + 1) * 8 <= kTableGridBytes ? alignUp16((size_t)(points + 1) * 8) : 0;
}

static size_t lutTablesBytes(const IccLut* lut)
{
    size_t n = 0;
    if (const size_t grid = lutTablesGridBytes(lut))
        n += 15 + grid + (size_t)lut->nIn * 65536 * sizeof(uint32_t) + (size_t)lut->nOut * 65536 * sizeof(uint16_t);
    return n;
}


// A curve of the evaluation on the 16-bit scale, exactly as lutColor16Fast takes it:
// channel `table` counts the inputs first, then the outputs.
static inline int lutCurve(const IccLut* lut, const IccLutEntry* ex, int c, int table)
{
    const int N = lut->nIn;
    if (lut->nPrecision == 1)
        return clampInt(curve16Int(ex, 1, c, table < N ? table : table - N, table >= N), 0, 65535);
    const uint16_t* t = (const uint16_t*)(ex + 16384) + (size_t)table * 16384;
    const int p = c >> 2, f = c & 3;
    if (p >= 16383) return (int)t[16383];
    return (4 * t[p] + f * (t[p + 1] - t[p])) >> 2;
}

// (The compiler's vectorising of the few scalar steps there costs more than it saves.)
template <int N, int NOUT>
__attribute__((optimize("no-tree-vectorize"))) static int lutColor16Tables(const IccLut* lut, const LutTables* t,
                                                                           int* v);

// ---- tables whose outputs each follow one input ---------------------------------------
//
// Some tables are diagonal: each output's grid values change along one input only (Lab to Lab
// and other per-channel tables). For an exact table (above: every partial sum a whole number
// below 2^53, the formula's result floor(S / P)) output o following input a has at every
// corner the value f of its node along a, so the formula's sum factors into the other inputs'
// weights, which add up to their widths, and the one-input sum:
//   S = (product of the other widths) x ((w_a - d_a) f(g_a) + d_a f(g_a + 1)),   P = that x w_a,
// and floor(S / P) = floor(((w_a - d_a) f(g_a) + d_a f(g_a + 1)) / w_a), a function of input
// a's value alone: with the input curve before it and the output curve after it, one table
// over the 65,536 values of the input, read once a pixel. An output that follows no input
// (one value over the grid) follows input 0.

// Whether each output's values change along one input at most; the input each one follows.
static int lutFollowsOneInput(const IccLut* lut, const int* stride, int* followed)
{
    const int N = lut->nIn, nOut = lut->nOut, G = lut->nGrid, prec = lut->nPrecision;
    size_t points = 1;
    for (int i = 0; i < N; ++i) points *= (size_t)G;
    auto value = [&](size_t point, int o) -> unsigned {
        const size_t at = point * (size_t)nOut + (size_t)o;
        return prec == 1 ? ((const uint8_t*)lut->pClut)[at] : ((const uint16_t*)lut->pClut)[at];
    };
    unsigned changes[4] = {0, 0, 0, 0};  // per output, a bit for each input its values change along
    for (size_t q = 0; q < points; ++q) {
        size_t rest = q;
        for (int i = N - 1; i >= 0; --i, rest /= (size_t)G) {
            if ((int)(rest % (size_t)G) == G - 1) continue;  // the last node along input i
            for (int o = 0; o < nOut; ++o) {
                if (value(q, o) == value(q + (size_t)stride[i], o)) continue;
                changes[o] |= 1u << i;
                if (changes[o] & (changes[o] - 1)) return 0;  // a second input: a table of its own
            }
        }
    }
    for (int o = 0; o < nOut; ++o) followed[o] = changes[o] ? __builtin_ctz(changes[o]) : 0;
    return 1;
}

// kInOrder: three outputs following inputs 0, 1 and 2 (Lab to Lab), an identity matrix.
template <int NOUT, bool kInOrder>
static int lutColor16Follow(const IccLut* lut, const LutTables* t, int* v)
{
    int x[3] = {v[0], v[1], v[2]};
    if (__builtin_expect((unsigned)(x[0] | x[1] | x[2]) > 65535u, 0))
        x[0] = clampInt(x[0], 0, 65535), x[1] = clampInt(x[1], 0, 65535), x[2] = clampInt(x[2], 0, 65535);
    if (kInOrder) {
        const uint16_t *f0 = t->follow[0], *f1 = t->follow[1], *f2 = t->follow[2];
        v[0] = f0[x[0]], v[1] = f1[x[1]], v[2] = f2[x[2]];
        return 3;
    }
    if (!t->identity) applyMatrix(lut, x, 65535);
    v[0] = t->follow[0][x[t->followed[0]]];
    v[1] = t->follow[1][x[t->followed[1]]];
    v[2] = t->follow[2][x[t->followed[2]]];
    if (NOUT == 4) v[3] = t->follow[3][x[t->followed[3]]];
    return NOUT;
}

// The per-output tables of an exact table whose outputs each follow one input; 1 / 0.
static int lutFollowBuild(const IccLut* lut, const IccLutEntry* ex, LutTables* t, const int* followed)
{
    const int N = lut->nIn, nOut = lut->nOut, G = lut->nGrid;
    t->block = jMemAlloc((size_t)nOut * 65536 * sizeof(uint16_t));
    if (!t->block) return 0;
    auto value = [&](size_t point, int o) -> uint64_t {
        const size_t at = point * (size_t)nOut + (size_t)o;
        return lut->nPrecision == 1 ? ((const uint8_t*)lut->pClut)[at] << 8 : ((const uint16_t*)lut->pClut)[at];
    };
    uint16_t* p = (uint16_t*)t->block;
    for (int o = 0; o < nOut; ++o, p += 65536) {
        const int a = followed[o];
        for (int c = 0; c < 65536; ++c) {
            // The cell as the formula finds it.
            const int x = lutCurve(lut, ex, c, a);
            unsigned g = (unsigned)(G - 1) * (unsigned)x / 65535u;
            if ((int)g >= G - 1) g = (unsigned)(G - 2);
            const uint64_t d = (uint64_t)(x - t->nodes[g]), w = (uint64_t)t->width[g];
            const uint64_t f0 = value((size_t)g * (size_t)t->stride[a], o);
            const uint64_t f1 = value((size_t)(g + 1) * (size_t)t->stride[a], o);
            p[c] = (uint16_t)lutCurve(lut, ex, (int)(((w - d) * f0 + d * f1) / w), N + o);
        }
        t->follow[o] = p;
        t->followed[o] = a;
    }
    const bool inOrder = nOut == 3 && t->identity && followed[0] == 0 && followed[1] == 1 && followed[2] == 2;
    t->eval = inOrder ? lutColor16Follow<3, true> : (nOut == 3 ? lutColor16Follow<3, false> : lutColor16Follow<4, false>);
    return 1;
}

static void lutTablesBuild(const IccLut* lut, IccLutEntry* ex)
{
    LutTables* t = lutTables(ex);
    const size_t gridBytes = lutTablesGridBytes(lut);
    const int* nodes = gridBytes ? lutNodes(lut->nGrid) : NULL;
    if (!nodes) return;
    const int N = lut->nIn, nOut = lut->nOut, G = lut->nGrid;
    t->nodes = nodes;
    t->identity = memcmp(lut->matrix, kIdentity, sizeof kIdentity) == 0;
    double widest = 0;
    for (int g = 0; g + 1 < G; ++g) {
        t->width[g] = nodes[g + 1] - nodes[g];
        t->recip[g] = 1.0 / t->width[g];
        widest = std::max(widest, (double)t->width[g]);
    }
    t->exact = N == 3 && widest * widest * widest * 65536.0 <= 9007199254740992.0;
    t->stride[N - 1] = 1;
    for (int i = N - 2; i >= 0; --i) t->stride[i] = t->stride[i + 1] * G;
    for (int k = 0; k < (1 << (N - 1)); ++k) {
        int at = 0;
        for (int j = 0; j <= N - 2; ++j)
            if ((k >> (N - 2 - j)) & 1) at += t->stride[j];
        t->pair[k] = at;
    }
    int followed[4];
    if (t->exact && lutFollowsOneInput(lut, t->stride, followed) && lutFollowBuild(lut, ex, t, followed)) return;
    t->block = jMemAlloc(lutTablesBytes(lut));
    if (!t->block) return;  // the formula's road then
    // The grid copy (16-aligned), the input and output tables.
    char* p = (char*)(((uintptr_t)t->block + 15) & ~(uintptr_t)15);
    int16_t* grid = (int16_t*)p;
    p += gridBytes;
    size_t points = 1;
    for (int i = 0; i < N; ++i) points *= (size_t)G;
    auto value = [&](size_t point, int o) -> int {
        const size_t at = point * (size_t)nOut + (size_t)o;
        return lut->nPrecision == 1 ? ((const uint8_t*)lut->pClut)[at] << 8 : ((const uint16_t*)lut->pClut)[at];
    };
    memset(grid, 0, gridBytes);
    for (size_t q = 0; q < points; ++q)
        for (int o = 0; o < nOut; ++o) grid[q * 4 + o] = (int16_t)(value(q, o) - 32768);
    t->grid = grid;
    for (int i = 0; i < N; ++i) {
        uint32_t* in = (uint32_t*)p;
        p += 65536 * sizeof(uint32_t);
        for (int c = 0; c < 65536; ++c) {
            const int x = lutCurve(lut, ex, c, i);
            const unsigned n = (unsigned)(G - 1) * (unsigned)x;
            unsigned g = (n + (n >> 16) + 1) >> 16;  // n / 65535 for every n below 255 x 65,536
            if ((int)g >= G - 1) g = (unsigned)(G - 2);
            in[c] = g << 16 | (uint32_t)(x - nodes[g]);
        }
        t->in[i] = in;
    }
    for (int o = 0; o < nOut; ++o) {
        uint16_t* out = (uint16_t*)p;
        p += 65536 * sizeof(uint16_t);
        for (int y = 0; y < 65536; ++y) out[y] = (uint16_t)lutCurve(lut, ex, y, N + o);
        t->out[o] = out;
    }
    t->eval = N == 3 ? (nOut == 3 ? lutColor16Tables<3, 3> : lutColor16Tables<3, 4>)
                     : (nOut == 3 ? lutColor16Tables<4, 3> : lutColor16Tables<4, 4>);
}

template <int N, int NOUT>
static int lutColor16Tables(const IccLut* lut, const LutTables* t, int* v)
{
    LutTables* last = const_cast<LutTables*>(t);
    for (int i = 0; i < N; ++i) last->lastIn[i] = v[i];
    int x0 = v[0], x1 = v[1], x2 = v[2], x3 = N == 4 ? v[3] : 0;
    if ((unsigned)(x0 | x1 | x2 | x3) > 65535u)
        x0 = clampInt(x0, 0, 65535), x1 = clampInt(x1, 0, 65535), x2 = clampInt(x2, 0, 65535),
        x3 = clampInt(x3, 0, 65535);
    if (N == 3 && !t->identity) {
        int m[3] = {x0, x1, x2};
        applyMatrix(lut, m, 65535);
        x0 = m[0], x1 = m[1], x2 = m[2];
    }
    const uint32_t e0 = t->in[0][x0], e1 = t->in[1][x1], e2 = t->in[2][x2], e3 = N == 4 ? t->in[3][x3] : 0;
    const int c0 = (int)(e0 >> 16), c1 = (int)(e1 >> 16), c2 = (int)(e2 >> 16), c3 = (int)(e3 >> 16);
    const int d0 = (int)(e0 & 0xFFFF), d1 = (int)(e1 & 0xFFFF), d2 = (int)(e2 & 0xFFFF), d3 = (int)(e3 & 0xFFFF);
    const int w0 = t->width[c0], w1 = t->width[c1], w2 = t->width[c2], w3 = N == 4 ? t->width[c3] : 1;
    const int base = c0 * t->stride[0] + c1 * t->stride[1] + c2 * t->stride[2] + (N == 4 ? c3 : 0);
    const double P = N == 4 ? (double)(w0 * w1) * (double)(w2 * w3) : (double)(w0 * w1) * (double)w2;
    // The last input: a x (value - 32,768) + b x (next - 32,768) for four outputs at once;
    // the next input in double at once (two outputs a lane), depth first.
    const int dz = N == 4 ? d3 : d2, az = (N == 4 ? w3 : w2) - dz;
    const __m128i wz = _mm_set1_epi32((int)((unsigned)dz << 16 | (unsigned)az));
    const int16_t* p = t->grid + (size_t)base * 4;
    const int dy = N == 4 ? d2 : d1, ay = (N == 4 ? w2 : w1) - dy;
    const __m128d ayv = _mm_set1_pd((double)ay), byv = _mm_set1_pd((double)dy);
    auto lower = [&](int k, __m128d* lo, __m128d* hi) {
        // A point and the next one along the last input, output by output.
        auto pairOf = [&](int at) {
            const __m128i x = _mm_loadu_si128((const __m128i*)(p + (size_t)at * 4));
            return _mm_unpacklo_epi16(x, _mm_srli_si128(x, 8));
        };
        const __m128i s0 = _mm_madd_epi16(pairOf(t->pair[2 * k]), wz);
        const __m128i s1 = _mm_madd_epi16(pairOf(t->pair[2 * k + 1]), wz);
        *lo = _mm_add_pd(_mm_mul_pd(ayv, _mm_cvtepi32_pd(s0)), _mm_mul_pd(byv, _mm_cvtepi32_pd(s1)));
        *hi = _mm_add_pd(_mm_mul_pd(ayv, _mm_cvtepi32_pd(_mm_shuffle_epi32(s0, 0xEE))),
                         _mm_mul_pd(byv, _mm_cvtepi32_pd(_mm_shuffle_epi32(s1, 0xEE))));
    };
    auto join = [](int a, int b, __m128d lo0, __m128d hi0, __m128d lo1, __m128d hi1, __m128d* lo, __m128d* hi) {
        const __m128d av = _mm_set1_pd((double)a), bv = _mm_set1_pd((double)b);
        *lo = _mm_add_pd(_mm_mul_pd(av, lo0), _mm_mul_pd(bv, lo1));
        *hi = _mm_add_pd(_mm_mul_pd(av, hi0), _mm_mul_pd(bv, hi1));
    };
    __m128d lo, hi;
    if (N == 3) {
        __m128d l0, h0, l1, h1;
        lower(0, &l0, &h0);
        lower(1, &l1, &h1);
        join(w0 - d0, d0, l0, h0, l1, h1, &lo, &hi);
    } else {
        __m128d l0, h0, l1, h1, m0, n0, m1, n1;
        lower(0, &l0, &h0);
        lower(1, &l1, &h1);
        join(w1 - d1, d1, l0, h0, l1, h1, &m0, &n0);
        lower(2, &l0, &h0);
        lower(3, &l1, &h1);
        join(w1 - d1, d1, l0, h0, l1, h1, &m1, &n1);
        join(w0 - d0, d0, m0, n0, m1, n1, &lo, &hi);
    }
    // 1 / P from the widths' reciprocals: no division here.
    double R = t->recip[c0] * t->recip[c1] * t->recip[c2];
    if (N == 4) R *= t->recip[c3];
    const __m128d rv = _mm_set1_pd(R), bias = _mm_set1_pd(32768.0);
    __m128i rLo, rHi;
    if (t->exact) {
        // The sum (less 32,768 P) is exact: q' + 1/2 truncated is floor(q) or one more,
        // and the exact comparison of the sum with (that - 32,768) x P says which.
        const __m128d pv = _mm_set1_pd(P), half = _mm_set1_pd(32768.5);
        const __m128i nLo = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(lo, rv), half));
        const __m128i nHi = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(hi, rv), half));
        const __m128d mLo = _mm_mul_pd(_mm_sub_pd(_mm_cvtepi32_pd(nLo), bias), pv);
        const __m128d mHi = _mm_mul_pd(_mm_sub_pd(_mm_cvtepi32_pd(nHi), bias), pv);
        rLo = _mm_add_epi32(nLo, _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(lo, mLo)), 0x08));
        rHi = _mm_add_epi32(nHi, _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(hi, mHi)), 0x08));
    } else {
        // q' and its distance to the whole numbers around it.
        const __m128d qLo = _mm_add_pd(_mm_mul_pd(lo, rv), bias), qHi = _mm_add_pd(_mm_mul_pd(hi, rv), bias);
        rLo = _mm_cvttpd_epi32(qLo), rHi = _mm_cvttpd_epi32(qHi);
        const __m128d fLo = _mm_sub_pd(qLo, _mm_cvtepi32_pd(rLo)), fHi = _mm_sub_pd(qHi, _mm_cvtepi32_pd(rHi));
        const __m128d near0 = _mm_set1_pd(kTableMargin), near1 = _mm_set1_pd(1.0 - kTableMargin);
        const int bad = _mm_movemask_pd(_mm_or_pd(_mm_cmplt_pd(fLo, near0), _mm_cmpgt_pd(fLo, near1))) |
            _mm_movemask_pd(_mm_or_pd(_mm_cmplt_pd(fHi, near0), _mm_cmpgt_pd(fHi, near1))) << 2;
        if (__builtin_expect(bad & ((1 << NOUT) - 1), 0)) {
            lutColor16Fast<N, NOUT>(lut, t->nodes, v);
            for (int o = 0; o < NOUT; ++o) last->lastOut[o] = v[o];
            last->hasLast = 1;
            return NOUT;
        }
    }
    // Whole numbers of 0 .. 65,535: the low word of each lane.
    v[0] = last->lastOut[0] = t->out[0][_mm_cvtsi128_si32(rLo)];
    v[1] = last->lastOut[1] = t->out[1][_mm_extract_epi16(rLo, 2)];
    v[2] = last->lastOut[2] = t->out[2][_mm_cvtsi128_si32(rHi)];
    if (NOUT == 4) v[3] = last->lastOut[3] = t->out[3][_mm_extract_epi16(rHi, 2)];
    last->hasLast = 1;
    return NOUT;
}

// The tables without the table road (fewer than four grid points, other numbers of inputs
// or outputs, grids too large to copy).
static int __attribute__((noinline)) lutColor16Other(IccLut* lut, int* v)
{
    const int nIn = lut->nIn, nOut = lut->nOut, prec = lut->nPrecision;
    if ((nIn == 3 || nIn == 4) && (nOut == 3 || nOut == 4) && (prec == 1 || prec == 2)) {
        if (const int* nodes = lutNodes(lut->nGrid)) {
            if (nIn == 3) return nOut == 3 ? lutColor16Fast<3, 3>(lut, nodes, v) : lutColor16Fast<3, 4>(lut, nodes, v);
            return nOut == 3 ? lutColor16Fast<4, 3>(lut, nodes, v) : lutColor16Fast<4, 4>(lut, nodes, v);
        }
    }
    const IccLutEntry* ex = lut->pExpanded;
    int x[4] = {0, 0, 0, 0};
    for (int i = 0; i < nIn; ++i) x[i] = clampInt(v[i], 0, 65535);
    if (nIn == 3) applyMatrix(lut, x, 65535);
    for (int i = 0; i < nIn; ++i) x[i] = clampInt(curve16(ex, prec, x[i], i, 0), 0, 65535);

    int w[4], d[4], stride[4], base;
    lutCells(lut, x, 65535u, w, d, &base, stride);
    // 8-bit grid values are taken on the 16-bit scale.
    auto value = [lut, prec](int index, int o) -> double {
        const void* p = gridPoint(lut, index);
        return prec == 1 ? ((const uint8_t*)p)[o] * 256.0 : ((const uint16_t*)p)[o];
    };
    double r[4];
    hwInterpMultilinear<double>(nIn, d, w, base, stride, nOut, value, r);
    for (int o = 0; o < nOut; ++o) {
        int y = (int)r[o];
        y = clampInt(y, 0, 65535);
        v[o] = clampInt(curve16(ex, prec, y, o, 1), 0, 65535);
    }
    return nOut;
}

// A lut without its tables yet (or without a table road): counts the evaluation, makes the
// tables at the kTableWarm-th, and evaluates on whichever road the lut then has. Kept out of
// jIccLutColor16 so that the common call stays short.
static int __attribute__((noinline)) lutColor16Warm(IccLut* lut, int* v)
{
    LutTables* t = lutTables(lut->pExpanded);
    if (t->uses < kTableWarm && ++t->uses == kTableWarm) lutTablesBuild(lut, lut->pExpanded);
    if (!t->eval) return lutColor16Other(lut, v);
    return t->eval(lut, t, v);
}

KVAPI int jIccLutColor16(IccLut* lut, int* v)
{
    if (!lut || !lut->pExpanded) return 0;
    const LutTables* t = lutTables(lut->pExpanded);
    if (__builtin_expect(!t->eval, 0)) return lutColor16Warm(lut, v);
    // The pixel before again (the table road keeps it).
    const int n = lut->nIn;
    if (t->hasLast && v[0] == t->lastIn[0] && v[1] == t->lastIn[1] && v[2] == t->lastIn[2] &&
        (n == 3 || v[3] == t->lastIn[3])) {
        v[0] = t->lastOut[0], v[1] = t->lastOut[1], v[2] = t->lastOut[2];
        if (lut->nOut == 4) v[3] = t->lastOut[3];
        return lut->nOut;
    }
    return t->eval(lut, t, v);
}

KVAPI int jIccLutColor(IccLut* lut, int* v)
{
    if (!lut || !lut->pExpanded) return 0;
    const int nIn = lut->nIn, nOut = lut->nOut, prec = lut->nPrecision;
    const int M = prec == 1 ? 255 : 65535;
    const IccLutEntry* ex = lut->pExpanded;
    auto lookIn = [&](int c, int ch) { return prec == 1 ? ex[c].in[ch] : ex[c / 4].in[ch]; };
    auto lookOut = [&](int c, int ch) { return prec == 1 ? ex[c].out[ch] : ex[c / 4].out[ch]; };
    auto value = [lut, prec](int index, int o) -> long double {
        const void* p = gridPoint(lut, index);
        return prec == 1 ? ((const uint8_t*)p)[o] : ((const uint16_t*)p)[o];
    };
    int x[4] = {0, 0, 0, 0};
    for (int i = 0; i < nIn; ++i) x[i] = clampInt(v[i], 0, M);
    if (nIn == 3) applyMatrix(lut, x, M);
    for (int i = 0; i < nIn; ++i) x[i] = clampInt(lookIn(x[i], i), 0, M);

    int w[4], d[4], stride[4], base;
    lutCells(lut, x, (unsigned)M, w, d, &base, stride);
    long double out[4] = {0, 0, 0, 0};
    if (nIn == 3)
        hwInterpTetra<long double>(d, w, base, stride, nOut, value, out);
    else
        hwInterpMultilinear<long double>(nIn, d, w, base, stride, nOut, value, out);
    for (int o = 0; o < nOut; ++o) {
        int y = clampInt((int)out[o], 0, M);
        v[o] = clampInt(lookOut(y, o), 0, M);
    }
    return nOut;
}

KVAPI void jIccTrcColor(IccCurve* curve, int* v)
{
    if (!curve || !v || curve->count <= 0) return;
    const int count = curve->count;
    const int in = clampInt(*v, 0, 255);
    const float x = (float)((count - 1) * in) * 0.003921569f;
    const int p = (int)x;
    int r;
    if (p < count - 1)
        r = (int)((float)curve->entries[p + 1] * (x - (float)p) + (float)curve->entries[p] * ((float)(p + 1) - x)) /
            256;
    else
        r = curve->entries[count - 1] / 256;
    *v = clampInt(r, 0, 255);
}

// ---- connection-space maths (double precision) ------------------------------------

static double labF(double t)
{
    return t > 0.008856 ? cbrt(t) : 7.787 * t + 16.0 / 116.0;
}
static double labG(double s)
{
    return s > 0.2069 ? s * s * s : (s - 16.0 / 116.0) / 7.787;
}

KVAPI void jIccXYZtoLab(double* v, const double* white)
{
    const double fx = labF(v[0] / white[0]);
    const double fy = labF(v[1] / white[1]);
    const double fz = labF(v[2] / white[2]);
    v[0] = 116.0 * fy - 16.0;
    v[1] = 500.0 * (fx - fy);
    v[2] = 200.0 * (fy - fz);
}

KVAPI void jIccLabtoXYZ(double* v, const double* white)
{
    const double fy = (v[0] + 16.0) / 116.0;
    const double fx = fy + v[1] * 0.002;
    const double fz = fy - v[2] * 0.005;
    v[0] = labG(fx) * white[0];
    v[1] = labG(fy) * white[1];
    v[2] = labG(fz) * white[2];
}

static double clamp16(double x)
{
    if (!(x >= 0)) return 0;  // NaN included
    return x > 65535.0 ? 65535.0 : x;
}

KVAPI void jIccLabEncode(double* v, int type)
{
    // L* x 652.8 formed as x 65280 / 100, so that L* 100 gives 65280 exactly
    // (652.8 has no exact double; the plain product would be 65279.99999999999).
    v[0] = clamp16(v[0] * 65280.0 / 100.0);
    v[1] = clamp16((v[1] + 128.0) * 256.0);
    v[2] = clamp16((v[2] + 128.0) * 256.0);
    if (type == 1 || type == 8)
        for (int i = 0; i < 3; ++i) v[i] /= 256.0;
}

KVAPI void jIccLabDecode(double* v, int type)
{
    if (type == 1 || type == 8)
        for (int i = 0; i < 3; ++i) v[i] *= 256.0;
    v[0] = v[0] * 100.0 / 65280.0;
    v[1] = v[1] / 256.0 - 128.0;
    v[2] = v[2] / 256.0 - 128.0;
}

KVAPI void jIccXYZEncode(double* v, int type)
{
    for (int i = 0; i < 3; ++i) {
        v[i] = clamp16(v[i] * 32768.0);
        if (type == 1 || type == 8) v[i] /= 256.0;
    }
}

KVAPI void jIccXYZDecode(double* v, int type)
{
    for (int i = 0; i < 3; ++i) {
        if (type == 1 || type == 8) v[i] *= 256.0;
        v[i] /= 32768.0;
    }
}
