// The drawing's chunks between bytes and plain records: both object layouts read, the compact
// one written. See dgx_codec.h.
#include "dgx_codec.h"

#include <math.h>

#include <algorithm>
#include <new>

#include "drawlimits.h"

namespace {

// The counts below are ceilings applied before a vector is sized from the input, so raising one
// also raises the memory a damaged file can ask for.
constexpr uint32_t kMaxObjects = 4000000;
constexpr uint32_t kMaxPoints = 10000000;
constexpr uint32_t kMaxLines = 1000000;
constexpr uint32_t kMaxGuides = 100000;
constexpr uint32_t kMaxBitmaps = 1000000;
constexpr uint32_t kMaxPalette = 65535;
// Keeps stride times height within 32 bits: at 32 bits per pixel the largest picture takes 131068
// * 32767 = 4294705156 bytes, just under 2^32. A side of 32768 would reach 2^32 exactly.
constexpr uint32_t kMaxBmpSide = 32767;
// All pictures of one document together, unpacked (the pixels are allocated before they are
// unpacked, so a small file must not be able to ask for more).
constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 30;
// Type, id, flags, layer, mask, child count and payload length, 22 bytes with an empty payload.
constexpr uint32_t kMinObjectBytes = 1 + 4 + 4 + 4 + 1 + 4 + 4;
// The same seven fields at one byte each, the shortest form of a number in the compact layout.
constexpr uint32_t kMinObjectBytesC = 7;
// Editing state that has no place in a file: stripped when an object is read and again when it is
// written.
constexpr DWORD kTransientFlags = DFLG_SELECTED | DFLG_NEW;
// The first layout's image placement: the corners, a 4-byte picture handle, a reserved word.
constexpr size_t kPlaceSize1 = kDgxPlaceSize + 4 + 4;
// Only the tail of TextInfo, from kDgxTextInfoAt to its end, is stored; the bytes before it are
// not part of either layout.
constexpr size_t kTextInfoSize = sizeof(TextInfo) - kDgxTextInfoAt;
constexpr size_t kFrontMax = sizeof(((Dtxt*)nullptr)->szFront);
constexpr size_t kBackMax = sizeof(((Dtxt*)nullptr)->szBack);

// ---- checks -------------------------------------------------------------------------------------

int fin(float f, float limit = kDrawMaxCoord)
{
    return isfinite(f) && f >= -limit && f <= limit;
}

// The name arrives as raw bytes and may fill its array, so the last byte is forced to zero before
// it is used as a string.
void crefFix(Cref2* c)
{
    c->szName[sizeof c->szName - 1] = 0;
}

// Not a pure test: it also terminates the colour name in the record. A width of 0 passes, and so
// does a negative miter limit down to -1e4; dashes must lie between 0 and 1e4.
int penOk(PENINFO* p)
{
    crefFix(&p->crPen);
    if (!fin(p->fWidth, kDrawMaxPenWidth) || p->fWidth < 0 || !fin(p->fMiterLimit, 1e4f))
        return 0;
    for (int i = 0; i < 6; ++i)
        if (!fin(p->fDash[i], 1e4f) || p->fDash[i] < 0)
            return 0;
    return 1;
}

int fillOk(FILLINFO* f)
{
    crefFix(&f->crFill);
    if (f->nStops < 0 || f->nStops > 30)
        return 0;
    if (!fin(f->fGradAngle) || !fin(f->fGradCx) || !fin(f->fGradCy))
        return 0;
    // Looks at all 30 stops and not just the first nStops, because the record is handed on whole,
    // unused stops included.
    for (int i = 0; i < 30; ++i) {
        crefFix(&f->crStops[i]);
        if (!fin(f->fStopPos[i]))
            return 0;
    }
    return 1;
}

// Terminates the font name and, through penOk and fillOk, the colour names, so it has to run
// before the record is handed on.
int textInfoOk(TextInfo* t)
{
    t->szFont[sizeof t->szFont - 1] = 0;
    const float v[] = {t->x, t->y, t->fCharW, t->fCharH, t->fFrameX0, t->fFrameY0, t->fFrameX1, t->fFrameY1,
                       t->fLetterPitch, t->fPhrasePitch, t->fLinePitch, t->fItalic};
    for (float f : v)
        if (!fin(f))
            return 0;
    return penOk(&t->paint.pen) && fillOk(&t->paint.fill);
}

int mtxOk(const float* m)
{
    for (int i = 0; i < 4; ++i)
        if (!fin(m[i], 1e6f))
            return 0;
    return 1;
}

int placeOk(const BmpPlace& p)
{
    for (const DPOINT& q : p.pt)
        if (!fin(q.x) || !fin(q.y))
            return 0;
    return 1;
}

int pointsOk(const VECTPT* pts, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        // Copied out byte by byte because in the first layout pts points straight into the input,
        // where a float can lie at an unaligned address. This relies on x being at offset 0 of a
        // point and y at offset 4.
        float x, y;
        memcpy(&x, reinterpret_cast<const uint8_t*>(pts + i), 4);
        memcpy(&y, reinterpret_cast<const uint8_t*>(pts + i) + 4, 4);
        if (!fin(x) || !fin(y))
            return 0;
    }
    return 1;
}

// Bounds only the format and the digit count; the start and step may be any 32-bit value.
int serOk(const SERINFO& s)
{
    return s.nFormat >= 0 && s.nFormat <= 2 && s.nDigits >= 1 && s.nDigits <= 20;
}

int knownType(int t)
{
    return t == DOBJ_SHAPE || t == DOBJ_TEXT || t == DOBJ_IMAGE || t == DOBJ_TEXTFRAME || t == DOBJ_GROUP ||
           t == DOBJ_DTXT;
}

// The first layout's records: bytes up to the last non-zero one, over a zero-filled record. A
// longer record (from a newer writer) gives its prefix; the rest is skipped.
void getTrimmed(DgxIn* in, void* rec, size_t size)
{
    // Zeroing comes first so that a short or failed read still leaves a defined record. With a
    // size of 100 and a stored length of 12, 12 bytes are copied and 88 stay zero. Failure is not
    // returned; callers look at bBad afterwards.
    memset(rec, 0, size);
    uint32_t n = dgxGetU32(in);
    const uint8_t* p = dgxGetSpan(in, n);
    if (p)
        memcpy(rec, p, n < size ? n : size);
}

// A text of at most max bytes as a span of the input.
DgxSpan getSpan(DgxIn* in, uint32_t n, uint32_t max)
{
    if (n > max)
        in->bBad = 1;
    const uint8_t* p = dgxGetSpan(in, in->bBad ? 0 : n);
    if (in->bBad || !p)
        return DgxSpan{"", 0};
    return DgxSpan{reinterpret_cast<const char*>(p), n};
}

// A terminated text of fewer than size bytes into buf.
void getShortText(DgxIn* in, uint32_t n, char* buf, size_t size)
{
    buf[0] = 0;
    // A length equal to size is refused too, since the terminator needs the last byte.
    if (n >= size) {
        in->bBad = 1;
        return;
    }
    if (dgxGetBytes(in, buf, n))
        buf[n] = 0;
    else
        buf[0] = 0;
}

// ---- the parts ----------------------------------------------------------------------------------

int decodePaper(const DgxChunk& c, DgxParts* P)
{
    // The paper record as it lies in memory; a longer one from a newer writer gives its prefix.
    ViewPaper p{};
    if (c.nLen < sizeof p)
        return 0;
    memcpy(&p, c.pData, sizeof p);
    const float v[] = {p.x, p.y, p.w, p.h, p.ix, p.iy, p.iw, p.ih};
    for (float f : v)
        if (!fin(f, 1e6f))
            return 0;
    // Written as a negated "greater than zero", so an empty sheet is refused. The ix, iy, iw, ih
    // values need only be in range.
    if (!(p.w > 0 && p.h > 0))
        return 0;
    P->paper = p;
    P->bPaper = 1;
    return 1;
}

int decodeLayers(const DgxChunk& c, DgxParts* P)
{
    DgxIn in = dgxIn(c);
    uint32_t n = dgxGetCount(&in, kDgxMaxLayers, 2 + 4);
    int32_t write = dgxGetI32(&in);
    // There must be at least one layer, and the write layer must be an index into the list: with 3
    // layers, 0 to 2 are accepted.
    if (in.bBad || n < 1 || write < 0 || uint32_t(write) >= n)
        return 0;
    P->layers.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        P->layers[i].wFlags = dgxGetU16(&in);
        if (!dgxGetStr(&in, P->layers[i].szName, sizeof P->layers[i].szName))
            return 0;
    }
    if (in.bBad)
        return 0;
    // The write index and the flag are set only after the whole list has been read, so bLayers is
    // never set by a chunk that failed.
    P->nWrite = write;
    P->bLayers = 1;
    return 1;
}

int decodeGuides(const DgxChunk& c, DgxParts* P)
{
    DgxIn in = dgxIn(c);
    uint32_t n = dgxGetCount(&in, kMaxGuides, 6);
    if (in.bBad)
        return 0;
    P->guides.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        P->guides[i].wKind = dgxGetU16(&in);
        P->guides[i].fPos = dgxGetFinite(&in);
        // Only kinds 0 and 1 exist in the format; another value rejects the chunk.
        if (P->guides[i].wKind > 1)
            return 0;
    }
    if (in.bBad)
        return 0;
    P->bGuides = 1;
    return 1;
}

int decodeGrid(const DgxChunk& c, DgxParts* P)
{
    if (c.nLen < sizeof(GridInfo))
        return 0;
    GridInfo g;
    memcpy(&g, c.pData, sizeof g);
    // A spacing of 0 is accepted, a negative one is not, and the division count runs from 0 to
    // 1000.
    if (!fin(g.fOriginX) || !fin(g.fOriginY) || !fin(g.fSpaceX) || !fin(g.fSpaceY) || g.fSpaceX < 0 || g.fSpaceY < 0 ||
        g.nDivide < 0 || g.nDivide > 1000)
        return 0;
    P->grid = g;
    P->bGrid = 1;
    return 1;
}

int decodePalette(const DgxChunk& c, DgxParts* P)
{
    DgxIn in = dgxIn(c);
    uint32_t n = dgxGetCount(&in, kMaxPalette, 4);
    if (in.bBad)
        return 0;
    P->palette.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        // Each entry has its own length in front, so an all-zero entry takes just the 4 bytes that
        // dgxGetCount is given as the minimum. A failed read leaves zeros, which is why bBad can
        // wait until after the loop.
        getTrimmed(&in, &P->palette[i], sizeof(Cref2));
        crefFix(&P->palette[i]);
    }
    if (in.bBad)
        return 0;
    P->bPalette = 1;
    return 1;
}

// Width, height and depth of a picture; its stride, 0 when they are out of range.
size_t bitmapStride(uint32_t w, uint32_t h, uint32_t bits)
{
    if (w < 1 || h < 1 || w > kMaxBmpSide || h > kMaxBmpSide || (bits != 24 && bits != 32))
        return 0;
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 9 bytes and become 12.
    return ((size_t(w) * bits / 8) + 3) & ~size_t(3);
}

int decodeBitmaps(const DgxChunk& c, DgxParts* P)
{
    DgxIn in = dgxIn(c);
    uint32_t n = dgxGetCount(&in, kMaxBitmaps, 4 + 4 + 1 + 4);
    if (in.bBad)
        return 0;
    P->bitmaps.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        DgxBitmapRef& b = P->bitmaps[i];
        b.nWidth = dgxGetU32(&in);
        b.nHeight = dgxGetU32(&in);
        b.nBits = dgxGetU8(&in);
        b.nStride = bitmapStride(b.nWidth, b.nHeight, b.nBits);
        // The pixels must be in the file.
        if (in.bBad || !b.nStride || b.nStride > in.nLeft / b.nHeight)
            return 0;
        b.nData = b.nStride * b.nHeight;
        // The pixels are not copied; the reference points into the chunk, which must outlive it.
        b.pData = dgxGetSpan(&in, b.nData);
        b.bPacked = 0;
    }
    return !in.bBad;
}

int decodeBitmapsC(const DgxChunk& c, DgxParts* P)
{
    DgxIn in = dgxIn(c);
    // Five bytes is the shortest entry: width, height, depth, method and length at one byte each.
    uint32_t n = dgxGetCount(&in, kMaxBitmaps, 5);
    if (in.bBad)
        return 0;
    P->bitmaps.resize(n);
    uint64_t total = 0;
    for (uint32_t i = 0; i < n; ++i) {
        DgxBitmapRef& b = P->bitmaps[i];
        b.nWidth = dgxGetVar(&in);
        b.nHeight = dgxGetVar(&in);
        b.nBits = dgxGetU8(&in);
        uint8_t method = dgxGetU8(&in);
        uint32_t len = dgxGetVar(&in);
        b.nStride = bitmapStride(b.nWidth, b.nHeight, b.nBits);
        if (in.bBad || !b.nStride || method > 1 || len > in.nLeft)
            return 0;
        const uint64_t raw = uint64_t(b.nStride) * b.nHeight;
        // Summed over the pictures, not checked singly, so many modest pictures cannot add up past
        // the limit.
        total += raw;
        if (total > kMaxPixelBytes)
            return 0;
        b.bPacked = method;
        // Stored rows must have exactly the unpacked size. Packed ones may not claim more than the
        // packer's greatest ratio could yield from len bytes, which stops a tiny entry from
        // causing a huge allocation before unpacking is even tried.
        if (method == 0 ? raw != len : raw > uint64_t(len) * kDgxLzMaxRatio)
            return 0;
        b.nData = len;
        b.pData = dgxGetSpan(&in, len);
    }
    return !in.bBad;
}

// ---- objects ------------------------------------------------------------------------------------

// The reader's state: the records an object is handed over in, and (compact layout) the
// previous record of each kind that the next one is read against.
struct Reader {
    const DgxParts* P;
    DgxObjectProc proc;
    void* ctx;
    DgxIn in;
    uint32_t nLeft;  // objects still to come
    // Ids of the objects of known type, gathered for the uniqueness test at the end.
    std::vector<int32_t> ids;
    // Each record in a block of its own, so that a write past one is caught by the memory
    // checkers of the fuzzing build rather than landing in the next.
    std::unique_ptr<PENINFO> penRec;
    std::unique_ptr<FILLINFO> fillRec;
    std::unique_ptr<TextInfo> tiRec;
    std::unique_ptr<float[]> mtx;
    std::unique_ptr<BmpPlace> placeRec;
    // Decoded points of the compact layout; the first layout hands on its points where they lie
    // and leaves this empty.
    std::vector<VECTPT> pts;
    std::vector<DgxSpan> lines;
    std::unique_ptr<char[]> front;  // kFrontMax bytes
    std::unique_ptr<char[]> back;   // kBackMax bytes
    // Starts at 0 like the writer's counterpart, and both sides must update it after each object
    // or later ids decode wrongly.
    int32_t nPrevId;
    uint32_t dwPrevFlg;
};

// Resets the object and the two short texts but leaves the pen, fill, text, matrix and placement
// records alone: the compact layout reads the next record as changes to them.
void clearPayload(Reader* R, DgxObject* o)
{
    memset(o, 0, sizeof *o);
    o->text = DgxSpan{"", 0};
    R->front[0] = R->back[0] = 0;
}

// Payloads of the first layout.
int payload1(Reader* R, DgxObject* o, DgxIn* in)
{
    switch (o->nType) {
    case DOBJ_SHAPE: {
        getTrimmed(in, R->penRec.get(), sizeof(PENINFO));
        getTrimmed(in, R->fillRec.get(), sizeof(FILLINFO));
        o->wSaved = dgxGetU16(in);
        o->dwSavedFill = dgxGetU32(in);
        uint32_t n = dgxGetCount(in, kMaxPoints, sizeof(VECTPT));
        const uint8_t* p = dgxGetSpan(in, sizeof(VECTPT) * size_t(n));
        if (in->bBad || !penOk(R->penRec.get()) || !fillOk(R->fillRec.get()))
            return 0;
        // The points are packed records: they are handed on where they lie.
        o->pts = reinterpret_cast<const VECTPT*>(p);
        o->nPts = n;
        o->pen = R->penRec.get();
        o->fill = R->fillRec.get();
        return pointsOk(o->pts, n);
    }
    case DOBJ_TEXT:
    case DOBJ_TEXTFRAME: {
        getTrimmed(in, reinterpret_cast<char*>(R->tiRec.get()) + kDgxTextInfoAt, kTextInfoSize);
        uint32_t len = dgxGetCount(in, kDgxMaxTextBytes - 1, 1);
        o->text = getSpan(in, len, kDgxMaxTextBytes - 1);
        dgxGetBytes(in, R->mtx.get(), sizeof(float) * 4);
        if (in->bBad || !textInfoOk(R->tiRec.get()) || !mtxOk(R->mtx.get()))
            return 0;
        o->ti = R->tiRec.get();
        o->mtx = R->mtx.get();
        return 1;
    }
    case DOBJ_IMAGE: {
        uint8_t rec[kPlaceSize1];
        getTrimmed(in, rec, sizeof rec);
        memset(R->placeRec.get(), 0, sizeof(BmpPlace));
        // The corners are copied, the stored 4-byte handle after them is passed over, and the
        // reserved word behind it is picked up. The handle had meaning only in the process that
        // wrote it.
        memcpy(R->placeRec.get(), rec, kDgxPlaceSize);
        memcpy(&R->placeRec->reserved, rec + kDgxPlaceSize + 4, 4);
        o->nBitmap = dgxGetU32(in);
        // The picture is an index into the decoded bitmaps, so dgxDecodeParts must have filled
        // them first; without pictures an image object is refused.
        if (in->bBad || o->nBitmap >= R->P->bitmaps.size() || !placeOk(*R->placeRec))
            return 0;
        o->place = R->placeRec.get();
        return 1;
    }
    case DOBJ_DTXT: {
        o->nKind = dgxGetI32(in);
        o->bLines = dgxGetU8(in);
        uint32_t lines = dgxGetCount(in, kMaxLines, 4);
        // A line count without the bLines flag is contradictory and refused. The flag with zero
        // lines is allowed.
        if (in->bBad || (o->nKind != 0 && o->nKind != 1) || (!o->bLines && lines))
            return 0;
        R->lines.resize(lines);
        for (uint32_t i = 0; i < lines; ++i)
            R->lines[i] = getSpan(in, dgxGetU32(in), kDgxMaxTextBytes);
        // Any non-zero byte counts as set in this layout and is normalised to 1; the compact
        // layout refuses values above 1.
        o->bLines = o->bLines ? 1 : 0;
        o->nLines = lines;
        o->lines = R->lines.data();
        getShortText(in, dgxGetU32(in), R->front.get(), kFrontMax);
        getShortText(in, dgxGetU32(in), R->back.get(), kBackMax);
        getTrimmed(in, reinterpret_cast<char*>(R->tiRec.get()) + kDgxTextInfoAt, kTextInfoSize);
        o->bText = dgxGetU8(in) ? 1 : 0;
        if (o->bText)
            o->text = getSpan(in, dgxGetU32(in), kDgxMaxTextBytes - 1);
        dgxGetBytes(in, &o->ser, sizeof o->ser);
        o->nIndex = dgxGetI32(in);
        dgxGetBytes(in, R->mtx.get(), sizeof(float) * 4);
        if (in->bBad || !textInfoOk(R->tiRec.get()) || !mtxOk(R->mtx.get()) || !serOk(o->ser))
            return 0;
        o->front = R->front.get();
        o->back = R->back.get();
        o->ti = R->tiRec.get();
        o->mtx = R->mtx.get();
        return 1;
    }
    // A group has no payload of its own; its members follow as separate objects through nChildren.
    case DOBJ_GROUP:
        return 1;
    default:
        return 0;
    }
}

void getDiffMtx(DgxIn* in, float* mtx)
{
    dgxGetDiff(in, mtx, sizeof(float) * 4);
}

// Payloads of the compact layout: each record read against the previous one of its kind.
int payloadC(Reader* R, DgxObject* o, DgxIn* in)
{
    switch (o->nType) {
    case DOBJ_SHAPE: {
        dgxGetDiff(in, R->penRec.get(), sizeof(PENINFO));
        dgxGetDiff(in, R->fillRec.get(), sizeof(FILLINFO));
        o->wSaved = WORD(dgxGetVar(in));
        o->dwSavedFill = dgxGetVar(in);
        // Every point takes at least 9 bytes: code, x, y.
        uint32_t n = dgxGetVar(in);
        // The count is tested before the vector is sized: with 20 bytes left, at most 20 / 9 = 2
        // points are accepted.
        if (in->bBad || n > kMaxPoints || n > in->nLeft / 9 || !penOk(R->penRec.get()) || !fillOk(R->fillRec.get()))
            return 0;
        // The code has a variable length here, so the points cannot be used where they lie and are
        // unpacked into the reader's own vector.
        R->pts.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            VECTPT& q = R->pts[i];
            q.nCode = int(dgxGetVar(in));
            q.x = dgxGetF32(in);
            q.y = dgxGetF32(in);
        }
        if (in->bBad)
            return 0;
        o->pts = R->pts.data();
        o->nPts = n;
        o->pen = R->penRec.get();
        o->fill = R->fillRec.get();
        return pointsOk(o->pts, n);
    }
    case DOBJ_TEXT:
    case DOBJ_TEXTFRAME: {
        dgxGetDiff(in, reinterpret_cast<char*>(R->tiRec.get()) + kDgxTextInfoAt, kTextInfoSize);
        o->text = getSpan(in, dgxGetVar(in), kDgxMaxTextBytes - 1);
        getDiffMtx(in, R->mtx.get());
        if (in->bBad || !textInfoOk(R->tiRec.get()) || !mtxOk(R->mtx.get()))
            return 0;
        o->ti = R->tiRec.get();
        o->mtx = R->mtx.get();
        return 1;
    }
    case DOBJ_IMAGE: {
        dgxGetDiff(in, R->placeRec.get(), kDgxPlaceSize);
        // Only the corners are in the difference, so the handle is cleared explicitly and the
        // reserved word comes as a plain number.
        R->placeRec->hBmp = nullptr;
        R->placeRec->reserved = dgxGetVar(in);
        o->nBitmap = dgxGetVar(in);
        if (in->bBad || o->nBitmap >= R->P->bitmaps.size() || !placeOk(*R->placeRec))
            return 0;
        o->place = R->placeRec.get();
        return 1;
    }
    case DOBJ_DTXT: {
        o->nKind = dgxGetSVar(in);
        o->bLines = dgxGetU8(in);
        uint32_t lines = dgxGetVar(in);
        // Every line takes at least its length byte.
        if (in->bBad || (o->nKind != 0 && o->nKind != 1) || o->bLines > 1 || (!o->bLines && lines) ||
            lines > kMaxLines || lines > in->nLeft)
            return 0;
        R->lines.resize(lines);
        for (uint32_t i = 0; i < lines; ++i)
            R->lines[i] = getSpan(in, dgxGetVar(in), kDgxMaxTextBytes);
        o->nLines = lines;
        o->lines = R->lines.data();
        getShortText(in, dgxGetVar(in), R->front.get(), kFrontMax);
        getShortText(in, dgxGetVar(in), R->back.get(), kBackMax);
        dgxGetDiff(in, reinterpret_cast<char*>(R->tiRec.get()) + kDgxTextInfoAt, kTextInfoSize);
        o->bText = dgxGetU8(in);
        if (o->bText > 1)
            return 0;
        if (o->bText)
            o->text = getSpan(in, dgxGetVar(in), kDgxMaxTextBytes - 1);
        o->ser.nStart = dgxGetSVar(in);
        o->ser.nStep = dgxGetSVar(in);
        o->ser.nFormat = dgxGetSVar(in);
        o->ser.nDigits = dgxGetSVar(in);
        o->nIndex = dgxGetSVar(in);
        getDiffMtx(in, R->mtx.get());
        if (in->bBad || !textInfoOk(R->tiRec.get()) || !mtxOk(R->mtx.get()) || !serOk(o->ser))
            return 0;
        o->front = R->front.get();
        o->back = R->back.get();
        o->ti = R->tiRec.get();
        o->mtx = R->mtx.get();
        return 1;
    }
    case DOBJ_GROUP:
        return 1;
    default:
        return 0;
    }
}

// The tree in pre-order, without recursion: the open parents and their children still to come.
struct Level {
    uint32_t nLeft;
    int bEmit;  // the parent was handed on (children of unknown objects are read, not handed on)
};

// One pass of the loop reads one object. The count in nLeft limits the objects overall, while the
// stack of open parents gives the depth and decides whether the object is handed on.
int readObjects(Reader* R, int compact)
{
    DgxIn* in = &R->in;
    std::vector<Level> open;
    open.reserve(16);
    DgxObject o;
    while (R->nLeft || !open.empty()) {
        // A parent still waits for children the count does not have.
        if (!R->nLeft)
            return 0;
        // Top-level objects have depth 1, and the limit bounds the stack of open parents.
        const int depth = int(open.size()) + 1;
        if (depth > kDgxMaxDepth)
            return 0;
        --R->nLeft;
        clearPayload(R, &o);
        uint32_t len;
        if (compact) {
            o.nType = dgxGetU8(in);
            // Ids are stored as the distance from the previous id plus one, so consecutive ids
            // store 0. After 7, id 8 is stored as 0 and id 5 as -3. Unsigned arithmetic lets a
            // wild distance wrap instead of overflowing a signed number.
            o.nId = int32_t(uint32_t(R->nPrevId) + 1u + uint32_t(dgxGetSVar(in)));
            // Flags are stored as the bits that differ from the previous object's, so repeated
            // flags cost one zero byte.
            o.dwFlg = R->dwPrevFlg ^ dgxGetVar(in);
            o.nLayer = int32_t(dgxGetVar(in));
            o.bMask = dgxGetU8(in);
            o.nChildren = dgxGetVar(in);
            len = dgxGetVar(in);
        } else {
            o.nType = dgxGetU8(in);
            o.nId = dgxGetI32(in);
            o.dwFlg = dgxGetU32(in);
            o.nLayer = dgxGetI32(in);
            o.bMask = dgxGetU8(in);
            o.nChildren = dgxGetU32(in);
            len = dgxGetU32(in);
        }
        // The payload is cut out by its length before its type is looked at. That is how an
        // unknown type is stepped over and how extra bytes at the end of a known payload are
        // ignored.
        const uint8_t* payload = dgxGetSpan(in, len);
        if (in->bBad || o.nChildren > R->nLeft || o.bMask > 1)
            return 0;
        o.nDepth = depth;
        // Every object is read against the one before it, whether its type is known or not.
        R->nPrevId = o.nId;
        // Kept as read, before the transient bits are masked off below, because the next
        // difference refers to the stored value.
        R->dwPrevFlg = o.dwFlg;
        const int known = knownType(o.nType);
        // An object is handed on only if its own type is known and its parent was handed on, so an
        // unknown parent hides its whole subtree.
        const int emit = known && (open.empty() || open.back().bEmit);
        if (known) {
            if (o.nId <= 0 || o.nId > kDgxMaxId || o.nLayer < 0 || uint32_t(o.nLayer) >= kDgxMaxLayers)
                return 0;
            R->ids.push_back(o.nId);
            o.dwFlg &= ~kTransientFlags;
            DgxIn sub = dgxIn(payload, len);
            // Decoded even when the object will not be handed on: in the compact layout later
            // records are differences against this one, and skipping it would put them out of
            // step.
            if (!(compact ? payloadC(R, &o, &sub) : payload1(R, &o, &sub)) || sub.bBad)
                return 0;
            // A zero from the callback ends the reading and makes the whole call fail.
            if (emit && !R->proc(R->ctx, &o))
                return 0;
        }
        // The object is counted off its parent before its own children are opened; the other order
        // would count it off itself.
        if (!open.empty())
            --open.back().nLeft;
        if (o.nChildren)
            open.push_back(Level{o.nChildren, emit});
        // One object can close several levels at once, as when the last child of a last child is
        // read.
        while (!open.empty() && !open.back().nLeft)
            open.pop_back();
    }
    // Bytes left over after the announced objects also make the chunk invalid.
    if (in->bBad || in->nLeft)
        return 0;
    // Ids are unique in a drawing.
    std::sort(R->ids.begin(), R->ids.end());
    return std::adjacent_find(R->ids.begin(), R->ids.end()) == R->ids.end();
}

}  // namespace

// ---- numbers and differences --------------------------------------------------------------------

void dgxPutVar(DgxOut* o, uint32_t v)
{
    uint8_t b[5];
    size_t n = 0;
    while (v >= 0x80) {
        b[n++] = uint8_t(v | 0x80);
        v >>= 7;
    }
    b[n++] = uint8_t(v);
    dgxPutBytes(o, b, n);
}

void dgxPutSVar(DgxOut* o, int32_t v)
{
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    dgxPutVar(o, (uint32_t(v) << 1) ^ uint32_t(v >> 31));
}

// Returns 0 on failure, which is also a valid value, so callers have to test bBad before relying
// on it.
uint32_t dgxGetVar(DgxIn* in)
{
    uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (in->bBad || !in->nLeft) {
            in->bBad = 1;
            return 0;
        }
        uint8_t b = *in->p++;
        --in->nLeft;
        // The fifth byte holds the top 4 bits only.
        if (shift == 28 && b > 0x0F) {
            in->bBad = 1;
            return 0;
        }
        v |= uint32_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
    }
    in->bBad = 1;
    return 0;
}

int32_t dgxGetSVar(DgxIn* in)
{
    uint32_t u = dgxGetVar(in);
    // Undoes dgxPutSVar: 5 gives 2 with its bits inverted, which is -3.
    return int32_t((u >> 1) ^ (0u - (u & 1)));
}

namespace {

// First index at or after i where the records differ (size when none).
size_t firstDiff(const uint8_t* a, const uint8_t* b, size_t i, size_t size)
{
    // Compares eight bytes at a time, copying them because the records need not be aligned; the
    // byte loop then finds the exact place inside the differing block.
    while (i + 8 <= size) {
        uint64_t x, y;
        memcpy(&x, a + i, 8);
        memcpy(&y, b + i, 8);
        if (x != y)
            break;
        i += 8;
    }
    while (i < size && a[i] == b[i])
        ++i;
    return i;
}

}  // namespace

// Writes the number of runs, then for each one the equal bytes to skip, the length and the new
// bytes. The comparison is on raw bytes, so both records must have the same layout and size.
void dgxPutDiff(DgxOut* o, const void* prev, const void* cur, size_t size)
{
    const uint8_t* a = static_cast<const uint8_t*>(prev);
    const uint8_t* b = static_cast<const uint8_t*>(cur);
    if (memcmp(a, b, size) == 0) {
        dgxPutVar(o, 0);
        return;
    }
    // Runs of changed bytes; gaps of fewer than 3 equal bytes are carried inside a run, which
    // costs less than a new run's two counts.
    struct Run {
        size_t at, len;
    };
    Run runs[64];
    size_t nRuns = 0;
    size_t i = firstDiff(a, b, 0, size);
    while (i < size) {
        size_t start = i, end = i;
        for (;;) {
            while (end < size && a[end] != b[end])
                ++end;
            size_t next = firstDiff(a, b, end, size);
            // With bytes 4, 5 and 8 changed, the gap of two joins them into one run at 4 of length
            // 5. When no difference is left next equals size, so equal bytes at the end never join
            // a run.
            if (next < size && next - end < 3) {
                end = next;
                continue;
            }
            i = next;
            break;
        }
        if (nRuns == 64) {
            // Changed nearly everywhere: the rest as one run.
            runs[nRuns - 1].len = size - runs[nRuns - 1].at;
            break;
        }
        runs[nRuns++] = Run{start, end - start};
    }
    dgxPutVar(o, uint32_t(nRuns));
    size_t pos = 0;
    for (size_t k = 0; k < nRuns; ++k) {
        // The stored skip counts from the end of the previous run, not from the start of the
        // record.
        dgxPutVar(o, uint32_t(runs[k].at - pos));
        dgxPutVar(o, uint32_t(runs[k].len));
        dgxPutBytes(o, b + runs[k].at, runs[k].len);
        pos = runs[k].at + runs[k].len;
    }
}

// Changes rec in place, and bytes outside the runs keep their previous values. A failure midway
// leaves rec partly updated, so the caller must give up the whole read.
int dgxGetDiff(DgxIn* in, void* rec, size_t size)
{
    uint8_t* r = static_cast<uint8_t*>(rec);
    uint32_t runs = dgxGetVar(in);
    // Every run takes at least three bytes.
    if (in->bBad || runs > in->nLeft / 3) {
        in->bBad = 1;
        return 0;
    }
    size_t pos = 0;
    for (uint32_t k = 0; k < runs; ++k) {
        uint32_t skip = dgxGetVar(in), len = dgxGetVar(in);
        // The tests subtract from what is left instead of adding, so huge counts cannot wrap. For
        // size 100 and pos 90, a skip of 8 leaves room for 2 bytes and a length of 3 is refused.
        if (in->bBad || len == 0 || skip > size - pos || len > size - pos - skip) {
            in->bBad = 1;
            return 0;
        }
        pos += skip;
        if (!dgxGetBytes(in, r + pos, len))
            return 0;
        pos += len;
    }
    return 1;
}

// ---- reading ------------------------------------------------------------------------------------

int dgxDecodeParts(const DgxDoc& doc, DgxParts* P)
{
    const DgxChunk* objsC = dgxFind(doc, DGX_TAG_OBJECTS_C);
    // The compact chunk wins when both are present. Having neither is an error, whereas the other
    // chunks are optional.
    const DgxChunk* objs = objsC ? objsC : dgxFind(doc, DGX_TAG_OBJECTS);
    if (!objs)
        return 0;
    const DgxChunk* bmpsC = dgxFind(doc, DGX_TAG_BITMAPS_C);
    struct Part {
        const char* tag;
        int (*fn)(const DgxChunk&, DgxParts*);
    } parts[] = {{DGX_TAG_PAPER, decodePaper},
                 {DGX_TAG_LAYERS, decodeLayers},
                 {DGX_TAG_GUIDES, decodeGuides},
                 {DGX_TAG_GRID, decodeGrid},
                 {DGX_TAG_PALETTE, decodePalette},
                 {bmpsC ? DGX_TAG_BITMAPS_C : DGX_TAG_BITMAPS, bmpsC ? decodeBitmapsC : decodeBitmaps}};
    try {
        for (const Part& p : parts) {
            const DgxChunk* c = dgxFind(doc, p.tag);
            if (c && !p.fn(*c, P))
                return 0;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    P->pObjects = objs;
    P->bCompact = objsC ? 1 : 0;
    return 1;
}

int dgxBitmapPixels(const DgxBitmapRef& b, uint8_t* out, size_t size)
{
    // The caller allocates the buffer, and its size must match the padded rows exactly; a larger
    // one is refused as well.
    if (!out || size != b.nStride * size_t(b.nHeight))
        return 0;
    if (b.bPacked)
        return dgxLzUnpack(b.pData, b.nData, out, size);
    if (b.nData != size)
        return 0;
    memcpy(out, b.pData, size);
    return 1;
}

int dgxDecodeObjects(const DgxParts& P, DgxObjectProc proc, void* ctx)
{
    if (!P.pObjects || !proc)
        return 0;
    // Held on the heap: the records are large and the caller's stack may not be.
    std::unique_ptr<Reader> R;
    try {
        // The parentheses matter: they zero the plain members, and nPrevId and dwPrevFlg must
        // start at 0 to match the writer.
        R.reset(new Reader());
        R->P = &P;
        R->proc = proc;
        R->ctx = ctx;
        R->in = dgxIn(*P.pObjects);
        // The count is checked against the smallest possible object of the layout in use, which
        // also bounds the reservation for the ids below.
        R->nLeft = dgxGetCount(&R->in, kMaxObjects, P.bCompact ? kMinObjectBytesC : kMinObjectBytes);
        if (R->in.bBad)
            return 0;
        R->ids.reserve(R->nLeft);
        // The records start out zeroed because the first compact record of each kind is a
        // difference against them; dgxEncObjectsBegin clears its copies for the same reason.
        R->penRec.reset(new PENINFO());
        R->fillRec.reset(new FILLINFO());
        R->tiRec.reset(new TextInfo());
        R->mtx.reset(new float[4]());
        R->placeRec.reset(new BmpPlace());
        R->front.reset(new char[kFrontMax]());
        R->back.reset(new char[kBackMax]());
        return readObjects(R.get(), P.bCompact);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// ---- writing ------------------------------------------------------------------------------------

void dgxEncObjectsBegin(DgxEnc* e, DgxOut* o)
{
    e->o = o;
    e->nCount = 0;
    e->nPrevId = 0;
    e->dwPrevFlg = 0;
    memset(&e->pen, 0, sizeof e->pen);
    memset(&e->fill, 0, sizeof e->fill);
    memset(&e->ti, 0, sizeof e->ti);
    memset(e->mtx, 0, sizeof e->mtx);
    memset(&e->place, 0, sizeof e->place);
    dgxChunkBegin(o, DGX_TAG_OBJECTS_C);
    // The number of objects is not known yet, so its position is kept and the zero written there
    // is replaced at the end.
    e->nCountAt = o->buf.size();
    dgxPutU32(o, 0);
}

namespace {

void putSpan(DgxOut* o, const DgxSpan& s)
{
    dgxPutVar(o, s.n);
    dgxPutBytes(o, s.p, s.n);
}

void putShort(DgxOut* o, const char* s, size_t max)
{
    // Null is written as an empty text, and a longer one is cut to max - 1 bytes, the most
    // getShortText accepts.
    size_t n = s ? strnlen(s, max - 1) : 0;
    dgxPutVar(o, uint32_t(n));
    dgxPutBytes(o, s, n);
}

void putTextDiff(DgxEnc* e, DgxOut* o, const TextInfo* ti)
{
    const char* cur = reinterpret_cast<const char*>(ti) + kDgxTextInfoAt;
    char* prev = reinterpret_cast<char*>(&e->ti) + kDgxTextInfoAt;
    dgxPutDiff(o, prev, cur, kTextInfoSize);
    // The copy must follow the difference: done first, the two records would be equal and no
    // change would be written.
    memcpy(prev, cur, kTextInfoSize);
}

void putMtxDiff(DgxEnc* e, DgxOut* o, const float* mtx)
{
    dgxPutDiff(o, e->mtx, mtx, sizeof e->mtx);
    memcpy(e->mtx, mtx, sizeof e->mtx);
}

}  // namespace

// The payload is built in a scratch buffer because its length goes in front of it. Each record
// written also becomes the base for the next of its kind, exactly as in payloadC.
void dgxEncObject(DgxEnc* e, const DgxObject* obj)
{
    DgxOut* s = &e->scratch;
    s->buf.clear();
    s->bFail = 0;
    switch (obj->nType) {
    case DOBJ_SHAPE:
        dgxPutDiff(s, &e->pen, obj->pen, sizeof e->pen);
        e->pen = *obj->pen;
        dgxPutDiff(s, &e->fill, obj->fill, sizeof e->fill);
        e->fill = *obj->fill;
        dgxPutVar(s, obj->wSaved);
        dgxPutVar(s, obj->dwSavedFill);
        dgxPutVar(s, obj->nPts);
        for (uint32_t i = 0; i < obj->nPts; ++i) {
            const VECTPT& q = obj->pts[i];
            dgxPutVar(s, uint32_t(q.nCode));
            dgxPutF32(s, q.x);
            dgxPutF32(s, q.y);
        }
        break;
    case DOBJ_TEXT:
    case DOBJ_TEXTFRAME:
        putTextDiff(e, s, obj->ti);
        putSpan(s, obj->text);
        putMtxDiff(e, s, obj->mtx);
        break;
    case DOBJ_IMAGE:
        // The handle is left out, being meaningless in a file; nBitmap identifies the picture
        // instead.
        dgxPutDiff(s, &e->place, obj->place, kDgxPlaceSize);
        memcpy(&e->place, obj->place, kDgxPlaceSize);
        dgxPutVar(s, obj->place->reserved);
        dgxPutVar(s, obj->nBitmap);
        break;
    case DOBJ_DTXT:
        dgxPutSVar(s, obj->nKind);
        dgxPutU8(s, obj->bLines ? 1 : 0);
        // Without bLines the count is forced to 0, because the reader refuses a count that comes
        // without the flag.
        dgxPutVar(s, obj->bLines ? obj->nLines : 0);
        for (uint32_t i = 0; obj->bLines && i < obj->nLines; ++i)
            putSpan(s, obj->lines[i]);
        putShort(s, obj->front, kFrontMax);
        putShort(s, obj->back, kBackMax);
        putTextDiff(e, s, obj->ti);
        dgxPutU8(s, obj->bText ? 1 : 0);
        if (obj->bText)
            putSpan(s, obj->text);
        dgxPutSVar(s, obj->ser.nStart);
        dgxPutSVar(s, obj->ser.nStep);
        dgxPutSVar(s, obj->ser.nFormat);
        dgxPutSVar(s, obj->ser.nDigits);
        dgxPutSVar(s, obj->nIndex);
        putMtxDiff(e, s, obj->mtx);
        break;
    // Groups come here and get an empty payload.
    default:
        break;
    }
    DgxOut* o = e->o;
    // A failure in the scratch buffer is passed on to the output, and the object is neither
    // written nor counted.
    if (s->bFail) {
        o->bFail = 1;
        return;
    }
    const uint32_t flags = obj->dwFlg & ~kTransientFlags;
    dgxPutU8(o, uint8_t(obj->nType));
    // The inverse of the reader's sum: after id 7, id 8 is written as 0.
    dgxPutSVar(o, int32_t(uint32_t(obj->nId) - uint32_t(e->nPrevId) - 1u));
    dgxPutVar(o, flags ^ e->dwPrevFlg);
    dgxPutVar(o, uint32_t(obj->nLayer));
    dgxPutU8(o, obj->bMask ? 1 : 0);
    dgxPutVar(o, obj->nChildren);
    dgxPutVar(o, uint32_t(s->buf.size()));
    dgxPutBytes(o, s->buf.data(), s->buf.size());
    e->nPrevId = obj->nId;
    // The stripped flags are remembered, not obj->dwFlg, since those are what the reader will have
    // seen.
    e->dwPrevFlg = flags;
    ++e->nCount;
}

void dgxEncObjectsEnd(DgxEnc* e)
{
    dgxPatchU32(e->o, e->nCountAt, e->nCount);
    dgxChunkEnd(e->o);
}

// Unlike the object count, this one is fixed at the start, so the caller must write exactly that
// many pictures and then end the chunk itself.
void dgxEncBitmapsBegin(DgxOut* o, uint32_t count)
{
    dgxChunkBegin(o, DGX_TAG_BITMAPS_C);
    dgxPutU32(o, count);
}

// The rows must include their padding to 4 bytes, because decodeBitmapsC compares the size with
// stride times height.
void dgxEncBitmap(DgxOut* o, uint32_t width, uint32_t height, uint32_t bits, const uint8_t* rows, size_t size,
                  DgxPacker* packer)
{
    dgxPutVar(o, width);
    dgxPutVar(o, height);
    dgxPutU8(o, uint8_t(bits));
    if (o->bFail || size > 0xFFFFFFFFu) {
        o->bFail = 1;
        return;
    }
    if (size > 16) {
        // Packed straight into the output, past room for the flag and the longest length, and
        // moved up to its length once that is known: a picture needs no second buffer of its
        // size. Only a packing that saves something is kept; without room to pack into, the
        // rows are stored as they are.
        const size_t at = o->buf.size();
        // One byte for the method and up to five for the length.
        const size_t data = at + 6;
        bool room = size - 1 <= kDgxMaxFile && at <= kDgxMaxFile - (size - 1) - 6;
        try {
            if (room)
                o->buf.resize(data + size - 1);
        } catch (const std::bad_alloc&) {
            room = false;
        }
        // The packer gets one byte less than the raw size, so a result that is kept is always
        // shorter than the rows.
        const size_t packed = room ? dgxLzPack(rows, size, o->buf.data() + data, size - 1, &packer->table) : 0;
        if (!packed)
            o->buf.resize(at);
        if (packed) {
            uint8_t head[6];
            size_t n = 0;
            head[n++] = 1;
            // The same encoding as dgxPutVar, built by hand because it goes into the reserved
            // space and not at the end of the buffer. A packed size of 300 gives the header 01 AC
            // 02, so the data moves from at + 6 to at + 3.
            for (uint32_t v = uint32_t(packed); ; v >>= 7) {
                head[n++] = uint8_t(v >= 0x80 ? (v | 0x80) : v);
                if (v < 0x80)
                    break;
            }
            uint8_t* b = o->buf.data();
            memcpy(b + at, head, n);
            // The header is at most 6 bytes and cannot reach the packed data before it is moved.
            // The old and new ranges may overlap, hence memmove.
            memmove(b + at + n, b + data, packed);
            o->buf.resize(at + n + packed);
            return;
        }
    }
    // Method 0: the length equals the raw size, as the reader demands for stored rows.
    dgxPutU8(o, 0);
    dgxPutVar(o, uint32_t(size));
    dgxPutBytes(o, rows, size);
}
