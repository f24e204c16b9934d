// DGX documents: the drawing (objects of every type, images, layers, paper, guides, grid and
// palette) written into and read back from the chunked container.
//
// Chunks of a document, in the order written:
//   INFO  u16 major, u16 minor, library, creator and comment texts
//   PAPR  ViewPaper
//   LAYR  u32 count, i32 write layer, count x {u16 flags, text name}
//   GUID  u32 count, count x {u16 kind, f32 position}
//   GRID  GridInfo
//   PALT  u32 count, count x colour reference
//   BMPS  u32 count, count x {u32 width, u32 height, u8 bits, rows bottom-up with DIB stride}
//   OBJS  u32 object count, then the tree in pre-order: each object
//         {u8 type, i32 id, u32 flags, i32 layer, u8 mask, u32 children, u32 payload length,
//          payload} followed by its children.
// Records inside payloads are written as their bytes up to the last non-zero one (u32 length,
// bytes); a reader lays them over a zero-filled record. An object of a type the reader does
// not know is skipped with its children.
//
// A load decodes everything into a detached tree first and only then replaces (plain load) or
// extends (insert) the drawing, so a damaged file changes nothing.
#include <math.h>
#include <string.h>

#include <unordered_map>
#include <unordered_set>

#include "dgx_internal.h"
#include "jbase.h"
#include "drawint.h"
#include "file_internal.h"

namespace {

constexpr uint32_t kMaxObjects = 4000000;
constexpr int kMaxDepth = 200;
constexpr uint32_t kMaxPoints = 10000000;
constexpr uint32_t kMaxTextBytes = 1u << 24;
constexpr uint32_t kMaxLines = 1000000;
constexpr uint32_t kMaxGuides = 100000;
constexpr uint32_t kMaxBitmaps = 1000000;
constexpr uint32_t kMaxPalette = 65535;
constexpr uint32_t kMaxLayers = 64;
constexpr int kMaxBmpSide = 32767;
constexpr uint32_t kMinObjectBytes = 1 + 4 + 4 + 4 + 1 + 4 + 4;
// Flags that describe the moment, not the drawing: never stored.
constexpr DWORD kTransientFlags = DFLG_SELECTED | DFLG_NEW;

// ---- record helpers ---------------------------------------------------------------------------

void putTrimmed(DgxOut* o, const void* rec, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(rec);
    size_t n = size;
    while (n && !p[n - 1])
        --n;
    dgxPutU32(o, uint32_t(n));
    dgxPutBytes(o, p, n);
}

// A longer record (from a newer writer) gives its prefix; the rest is skipped.
void getTrimmed(DgxIn* in, void* rec, size_t size)
{
    memset(rec, 0, size);
    uint32_t n = dgxGetU32(in);
    const uint8_t* p = dgxGetSpan(in, n);
    if (p)
        memcpy(rec, p, n < size ? n : size);
}

int fin(float f, float limit = 1e7f)
{
    return isfinite(f) && f >= -limit && f <= limit;
}

void crefFix(Cref2* c)
{
    c->szName[sizeof c->szName - 1] = 0;
}

int penOk(PENINFO* p)
{
    crefFix(&p->crPen);
    if (!fin(p->fWidth, 1e4f) || p->fWidth < 0 || !fin(p->fMiterLimit, 1e4f))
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
    for (int i = 0; i < 30; ++i) {
        crefFix(&f->crStops[i]);
        if (!fin(f->fStopPos[i]))
            return 0;
    }
    return 1;
}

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

// The text attributes without their text pointer and buffer size (the first 8 bytes).
void putTextInfo(DgxOut* o, const TextInfo& t)
{
    putTrimmed(o, reinterpret_cast<const char*>(&t) + 8, sizeof(TextInfo) - 8);
}

void getTextInfo(DgxIn* in, TextInfo* t)
{
    getTrimmed(in, reinterpret_cast<char*>(t) + 8, sizeof(TextInfo) - 8);
    t->pszText = nullptr;
    t->nTextMax = 0;
}

void putText(DgxOut* o, const char* s, int max)
{
    size_t n = s && max > 0 ? strnlen(s, size_t(max)) : 0;
    dgxPutStrN(o, s, n);
}

// ---- saving -----------------------------------------------------------------------------------

struct SaveCtx {
    DgxOut* o;
    std::unordered_map<const BYTE*, uint32_t> bmpIndex;  // by pixels: copies share them
    std::vector<HDBMP> bmps;
};

int collectBitmaps(SaveCtx* c, DrawBox* b)
{
    for (DrawBox* k = b->first; k; k = k->next) {
        if (k->nType == DOBJ_IMAGE && k->img && bmpCheck(k->img->hBmp)) {
            const BYTE* key = k->img->hBmp->store->pBits;
            if (!c->bmpIndex.count(key)) {
                c->bmpIndex[key] = uint32_t(c->bmps.size());
                c->bmps.push_back(k->img->hBmp);
            }
        }
        collectBitmaps(c, k);
    }
    return 1;
}

void putPayload(SaveCtx* c, const DrawBox* b)
{
    DgxOut* o = c->o;
    switch (b->nType) {
    case DOBJ_SHAPE: {
        const DrawVect* v = b->vect;
        putTrimmed(o, &v->pen, sizeof v->pen);
        putTrimmed(o, &v->fill, sizeof v->fill);
        dgxPutU16(o, v->wSaved);
        dgxPutU32(o, v->dwSavedFill);
        dgxPutU32(o, uint32_t(v->nCount));
        dgxPutBytes(o, v->pPt, sizeof(VECTPT) * size_t(v->nCount));
        break;
    }
    case DOBJ_TEXT:
    case DOBJ_TEXTFRAME: {
        const TextRec* t = b->text;
        putTextInfo(o, t->ti);
        putText(o, t->ti.pszText, t->ti.nTextMax);
        dgxPutBytes(o, t->fMtx, sizeof t->fMtx);
        break;
    }
    case DOBJ_IMAGE: {
        BmpPlace p = *b->img;
        uint32_t index = 0xFFFFFFFFu;
        if (bmpCheck(p.hBmp))
            index = c->bmpIndex[p.hBmp->store->pBits];
        p.hBmp = nullptr;
        putTrimmed(o, &p, sizeof p);
        dgxPutU32(o, index);
        break;
    }
    case DOBJ_DTXT: {
        const Dtxt* d = b->dtxt;
        dgxPutI32(o, d->nKind);
        uint32_t lines = d->pLines ? uint32_t(d->pLines->nCount) : 0;
        dgxPutU8(o, d->pLines ? 1 : 0);
        dgxPutU32(o, lines);
        for (uint32_t i = 0; i < lines; ++i) {
            const char* s = d->pLines->ppText[i];
            dgxPutStr(o, s ? s : "");
        }
        putText(o, d->szFront, sizeof d->szFront);
        putText(o, d->szBack, sizeof d->szBack);
        putTextInfo(o, d->ti);
        dgxPutU8(o, d->ti.pszText ? 1 : 0);
        if (d->ti.pszText)
            putText(o, d->ti.pszText, d->ti.nTextMax);
        dgxPutBytes(o, &d->ser, sizeof d->ser);
        dgxPutI32(o, d->nIndex);
        dgxPutBytes(o, d->fMtx, sizeof d->fMtx);
        break;
    }
    default:
        break;
    }
}

int putBox(SaveCtx* c, const DrawBox* b, int depth)
{
    if (depth > kMaxDepth)
        return 0;
    DgxOut* o = c->o;
    uint32_t children = 0;
    for (const DrawBox* k = b->first; k; k = k->next)
        ++children;
    dgxPutU8(o, uint8_t(b->nType));
    dgxPutI32(o, b->nId);
    dgxPutU32(o, b->dwFlg & ~kTransientFlags);
    dgxPutI32(o, b->nLayer);
    dgxPutU8(o, b->bMask ? 1 : 0);
    dgxPutU32(o, children);
    size_t at = o->buf.size();
    dgxPutU32(o, 0);
    putPayload(c, b);
    dgxPatchU32(o, at, uint32_t(o->buf.size() - at - 4));
    for (const DrawBox* k = b->first; k; k = k->next)
        if (!putBox(c, k, depth + 1))
            return 0;
    return !o->bFail;
}

int countBoxes(const DrawBox* b)
{
    int n = 0;
    for (const DrawBox* k = b->first; k; k = k->next)
        n += 1 + countBoxes(k);
    return n;
}

// Every object of the drawing, or the trees of the listed objects (in that order).
int buildDocument(DrawDB* db, const std::vector<DrawBox*>* tops, DgxOut* o)
{
    HGDB g = db->gdb;
    dgxOutBegin(o);

    const DGXINFO* info = fileDgxInfo();
    dgxChunkBegin(o, DGX_TAG_INFO);
    dgxPutU16(o, kDgxMajor);
    dgxPutU16(o, kDgxMinor);
    putText(o, info->szLibrary, sizeof info->szLibrary);
    putText(o, info->szCreator, sizeof info->szCreator);
    putText(o, info->szComment, sizeof info->szComment);
    dgxChunkEnd(o);

    dgxChunkRaw(o, DGX_TAG_PAPER, &g->paper, sizeof g->paper);

    dgxChunkBegin(o, DGX_TAG_LAYERS);
    dgxPutU32(o, uint32_t(db->layers.size()));
    dgxPutI32(o, db->nWrite);
    for (const LayerRow& r : db->layers) {
        dgxPutU16(o, r.wFlags);
        putText(o, r.szName, sizeof r.szName);
    }
    dgxChunkEnd(o);

    dgxChunkBegin(o, DGX_TAG_GUIDES);
    dgxPutU32(o, uint32_t(db->guides.nCount));
    for (int i = 0; i < db->guides.nCount; ++i) {
        dgxPutU16(o, db->guides.pItems[i].wKind);
        dgxPutF32(o, db->guides.pItems[i].fPos);
    }
    dgxChunkEnd(o);

    dgxChunkRaw(o, DGX_TAG_GRID, &g->grid, sizeof g->grid);

    dgxChunkBegin(o, DGX_TAG_PALETTE);
    int nPal = db->hPalette ? jPaletteGetNum(db->hPalette) : 0;
    dgxPutU32(o, uint32_t(nPal > 0 ? nPal : 0));
    for (int i = 0; i < nPal; ++i) {
        Cref2* c = jPaletteGetItem(db->hPalette, i);
        Cref2 zero{};
        putTrimmed(o, c ? c : &zero, sizeof(Cref2));
    }
    dgxChunkEnd(o);

    SaveCtx c{o, {}, {}};
    if (tops) {
        for (DrawBox* t : *tops) {
            if (t->nType == DOBJ_IMAGE && t->img && bmpCheck(t->img->hBmp) &&
                !c.bmpIndex.count(t->img->hBmp->store->pBits)) {
                c.bmpIndex[t->img->hBmp->store->pBits] = uint32_t(c.bmps.size());
                c.bmps.push_back(t->img->hBmp);
            }
            collectBitmaps(&c, t);
        }
    } else {
        collectBitmaps(&c, db->root);
    }
    dgxChunkBegin(o, DGX_TAG_BITMAPS);
    dgxPutU32(o, uint32_t(c.bmps.size()));
    for (HDBMP h : c.bmps) {
        const PixStore* s = h->store;
        dgxPutU32(o, uint32_t(s->nWidth));
        dgxPutU32(o, uint32_t(s->nHeight));
        dgxPutU8(o, uint8_t(s->nBits));
        dgxPutBytes(o, s->pBits, size_t(s->w0) * size_t(s->nHeight));
    }
    dgxChunkEnd(o);

    dgxChunkBegin(o, DGX_TAG_OBJECTS);
    if (tops) {
        uint32_t n = 0;
        for (DrawBox* t : *tops)
            n += 1 + uint32_t(countBoxes(t));
        dgxPutU32(o, n);
        for (DrawBox* t : *tops)
            if (!putBox(&c, t, 1))
                return 0;
    } else {
        dgxPutU32(o, uint32_t(countBoxes(db->root)));
        for (const DrawBox* k = db->root->first; k; k = k->next)
            if (!putBox(&c, k, 1))
                return 0;
    }
    dgxChunkEnd(o);
    return dgxOutEnd(o);
}

// ---- loading ----------------------------------------------------------------------------------

// What a document holds, decoded and checked, not yet part of any drawing.
struct Loaded {
    DrawDB* db = nullptr;  // the drawing the boxes are made for
    DrawBox* root = nullptr;
    int bPaper = 0;
    ViewPaper paper{};
    int bLayers = 0;
    std::vector<LayerRow> layers;
    int nWrite = 0;
    int bGuides = 0;
    std::vector<GuideRecord> guides;
    int bGrid = 0;
    GridInfo grid{};
    int bPalette = 0;
    std::vector<Cref2> palette;
    std::vector<HDBMP> bmps;
    int nMaxId = 0;
    Loaded() = default;
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    ~Loaded()
    {
        boxFreeTree(root);
        for (HDBMP h : bmps)
            jDBmpDelete(h);
    }
};

int decodePaper(const DgxChunk& c, Loaded* L)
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
    if (!(p.w > 0 && p.h > 0))
        return 0;
    L->paper = p;
    L->bPaper = 1;
    return 1;
}

int decodeLayers(const DgxChunk& c, Loaded* L)
{
    DgxIn in = dgxIn(c);
    uint32_t n = dgxGetCount(&in, kMaxLayers, 2 + 4);
    int32_t write = dgxGetI32(&in);
    if (in.bBad || n < 1 || write < 0 || uint32_t(write) >= n)
        return 0;
    L->layers.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        L->layers[i].wFlags = dgxGetU16(&in);
        if (!dgxGetStr(&in, L->layers[i].szName, sizeof L->layers[i].szName))
            return 0;
    }
    if (in.bBad)
        return 0;
    L->nWrite = write;
    L->bLayers = 1;
    return 1;
}

int decodeGuides(const DgxChunk& c, Loaded* L)
{
    DgxIn in = dgxIn(c);
    uint32_t n = dgxGetCount(&in, kMaxGuides, 6);
    if (in.bBad)
        return 0;
    L->guides.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        L->guides[i].wKind = dgxGetU16(&in);
        L->guides[i].fPos = dgxGetFinite(&in);
        if (L->guides[i].wKind > 1)
            return 0;
    }
    if (in.bBad)
        return 0;
    L->bGuides = 1;
    return 1;
}

int decodeGrid(const DgxChunk& c, Loaded* L)
{
    if (c.nLen < sizeof(GridInfo))
        return 0;
    GridInfo g;
    memcpy(&g, c.pData, sizeof g);
    if (!fin(g.fOriginX) || !fin(g.fOriginY) || !fin(g.fSpaceX) || !fin(g.fSpaceY) || g.fSpaceX < 0 || g.fSpaceY < 0 ||
        g.nDivide < 0 || g.nDivide > 1000)
        return 0;
    L->grid = g;
    L->bGrid = 1;
    return 1;
}

int decodePalette(const DgxChunk& c, Loaded* L)
{
    DgxIn in = dgxIn(c);
    uint32_t n = dgxGetCount(&in, kMaxPalette, 4);
    if (in.bBad)
        return 0;
    L->palette.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        getTrimmed(&in, &L->palette[i], sizeof(Cref2));
        crefFix(&L->palette[i]);
    }
    if (in.bBad)
        return 0;
    L->bPalette = 1;
    return 1;
}

int decodeBitmaps(const DgxChunk& c, Loaded* L)
{
    DgxIn in = dgxIn(c);
    uint32_t n = dgxGetCount(&in, kMaxBitmaps, 4 + 4 + 1 + 4);
    if (in.bBad)
        return 0;
    L->bmps.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t w = dgxGetU32(&in), h = dgxGetU32(&in);
        uint8_t bits = dgxGetU8(&in);
        if (in.bBad || w < 1 || h < 1 || w > uint32_t(kMaxBmpSide) || h > uint32_t(kMaxBmpSide) ||
            (bits != 24 && bits != 32))
            return 0;
        size_t w0 = ((size_t(w) * bits / 8) + 3) & ~size_t(3);
        // The pixels must be in the file before anything is allocated for them.
        if (w0 > in.nLeft / h)
            return 0;
        const uint8_t* px = dgxGetSpan(&in, w0 * h);
        HDBMP bmp = px ? jDbmpCreate(int(w), int(h), bits, 0) : nullptr;
        if (!bmp)
            return 0;
        L->bmps.push_back(bmp);
        DbmpDetail d;
        if (!jDbmpGetDetail(bmp, &d) || size_t(d.w0) != w0)
            return 0;
        memcpy(d.pBits, px, w0 * h);
    }
    return !in.bBad;
}

struct LoadCtx {
    Loaded* L;
    DgxIn in;
    uint32_t nLeft;  // objects still to come
    std::unordered_set<int> ids;
};

int decodePayload(LoadCtx* c, DrawBox* b, DgxIn* in)
{
    switch (b->nType) {
    case DOBJ_SHAPE: {
        PENINFO pen;
        FILLINFO fill;
        getTrimmed(in, &pen, sizeof pen);
        getTrimmed(in, &fill, sizeof fill);
        WORD saved = dgxGetU16(in);
        DWORD savedFill = dgxGetU32(in);
        uint32_t n = dgxGetCount(in, kMaxPoints, sizeof(VECTPT));
        if (in->bBad || !penOk(&pen) || !fillOk(&fill))
            return 0;
        DrawVect* v = vectNew(n > 0 ? int(n) : 1);
        if (!v)
            return 0;
        b->vect = v;
        v->pen = pen;
        v->fill = fill;
        v->wSaved = saved;
        v->dwSavedFill = savedFill;
        if (!dgxGetBytes(in, v->pPt, sizeof(VECTPT) * n))
            return 0;
        v->nCount = int(n);
        for (uint32_t i = 0; i < n; ++i)
            if (!fin(v->pPt[i].x) || !fin(v->pPt[i].y))
                return 0;
        v->wAttr = 0;
        return 1;
    }
    case DOBJ_TEXT:
    case DOBJ_TEXTFRAME: {
        TextInfo ti;
        getTextInfo(in, &ti);
        uint32_t len = dgxGetCount(in, kMaxTextBytes - 1, 1);
        const uint8_t* text = dgxGetSpan(in, len);
        float mtx[4];
        dgxGetBytes(in, mtx, sizeof mtx);
        if (in->bBad || !textInfoOk(&ti) || !mtxOk(mtx))
            return 0;
        TextRec* r = textRecNew(int(len) + 1);
        if (!r)
            return 0;
        b->text = r;
        char* buf = r->ti.pszText;
        r->ti = ti;
        r->ti.pszText = buf;
        r->ti.nTextMax = int(len) + 1;
        memcpy(buf, text, len);
        buf[len] = 0;
        memcpy(r->fMtx, mtx, sizeof mtx);
        return 1;
    }
    case DOBJ_IMAGE: {
        BmpPlace p;
        getTrimmed(in, &p, sizeof p);
        uint32_t index = dgxGetU32(in);
        if (in->bBad || index >= c->L->bmps.size())
            return 0;
        for (const DPOINT& q : p.pt)
            if (!fin(q.x) || !fin(q.y))
                return 0;
        auto* rec = static_cast<BmpPlace*>(jMemAlloc(sizeof(BmpPlace)));
        if (!rec)
            return 0;
        *rec = p;
        rec->hBmp = bmpShare(c->L->bmps[index]);
        if (!rec->hBmp) {
            jMemFree(rec);
            return 0;
        }
        b->img = rec;
        return 1;
    }
    case DOBJ_DTXT: {
        int32_t kind = dgxGetI32(in);
        uint8_t hasLines = dgxGetU8(in);
        uint32_t lines = dgxGetCount(in, kMaxLines, 4);
        if (in->bBad || (kind != 0 && kind != 1) || (!hasLines && lines))
            return 0;
        // The series list exists exactly when it did in the drawing that was saved.
        int count = int(lines);
        Dtxt* d = jDtxtOpen(hasLines ? 1 : 0, &count);
        if (!d)
            return 0;
        b->dtxt = d;
        d->nKind = kind;
        std::string s;
        for (uint32_t i = 0; i < lines; ++i)
            if (!dgxGetString(in, &s, kMaxTextBytes) || !jTLineSetText(d->pLines, int(i), s.c_str()))
                return 0;
        if (!dgxGetStr(in, d->szFront, sizeof d->szFront) || !dgxGetStr(in, d->szBack, sizeof d->szBack))
            return 0;
        TextInfo ti;
        getTextInfo(in, &ti);
        uint8_t hasText = dgxGetU8(in);
        std::string text;
        if (hasText && !dgxGetString(in, &text, kMaxTextBytes - 1))
            return 0;
        SERINFO ser;
        dgxGetBytes(in, &ser, sizeof ser);
        int32_t index = dgxGetI32(in);
        float mtx[4];
        dgxGetBytes(in, mtx, sizeof mtx);
        if (in->bBad || !textInfoOk(&ti) || !mtxOk(mtx) || ser.nFormat < 0 || ser.nFormat > 2 || ser.nDigits < 1 ||
            ser.nDigits > 20)
            return 0;
        d->ti = ti;
        if (hasText) {
            d->ti.pszText = static_cast<char*>(jMemAlloc(text.size() + 1));
            if (!d->ti.pszText)
                return 0;
            memcpy(d->ti.pszText, text.data(), text.size());
            d->ti.pszText[text.size()] = 0;
            d->ti.nTextMax = int(text.size()) + 1;
        }
        d->ser = ser;
        d->nIndex = index;
        memcpy(d->fMtx, mtx, sizeof mtx);
        return 1;
    }
    case DOBJ_GROUP:
        return 1;
    default:
        return 0;
    }
}

int knownType(int t)
{
    return t == DOBJ_SHAPE || t == DOBJ_TEXT || t == DOBJ_IMAGE || t == DOBJ_TEXTFRAME || t == DOBJ_GROUP ||
           t == DOBJ_DTXT;
}

// One object and its children; *out is NULL for an object of an unknown type (skipped).
int readBox(LoadCtx* c, int depth, DrawBox** out)
{
    *out = nullptr;
    if (depth > kMaxDepth || c->nLeft == 0)
        return 0;
    --c->nLeft;
    DgxIn* in = &c->in;
    int type = dgxGetU8(in);
    int32_t id = dgxGetI32(in);
    uint32_t flags = dgxGetU32(in);
    int32_t layer = dgxGetI32(in);
    uint8_t mask = dgxGetU8(in);
    uint32_t children = dgxGetU32(in);
    uint32_t len = dgxGetU32(in);
    const uint8_t* payload = dgxGetSpan(in, len);
    if (in->bBad || children > c->nLeft || mask > 1)
        return 0;
    DrawBox* b = nullptr;
    if (knownType(type)) {
        if (id <= 0 || id >= (1 << 30) || !c->ids.insert(id).second || layer < 0 || uint32_t(layer) >= kMaxLayers)
            return 0;
        b = boxNew(c->L->db, type);
        if (!b)
            return 0;
        b->nId = id;
        b->dwFlg = (flags & ~kTransientFlags) | DFLG_ALIVE;
        b->nLayer = layer;
        b->bMask = mask;
        DgxIn sub = dgxIn(payload, len);
        if (!decodePayload(c, b, &sub) || sub.bBad) {
            boxFreeTree(b);
            return 0;
        }
        if (id > c->L->nMaxId)
            c->L->nMaxId = id;
    }
    for (uint32_t i = 0; i < children; ++i) {
        DrawBox* k = nullptr;
        if (!readBox(c, depth + 1, &k)) {
            boxFreeTree(b);
            return 0;
        }
        if (k && b)
            boxLink(b, nullptr, k);
        else
            boxFreeTree(k);
    }
    // A mask needs the outline that clips it; without children it is a plain group.
    if (b && b->nType == DOBJ_GROUP && !b->first)
        b->bMask = 0;
    *out = b;
    return 1;
}

int decodeObjects(const DgxChunk& ch, Loaded* L)
{
    LoadCtx c{L, dgxIn(ch), 0, {}};
    uint32_t n = dgxGetCount(&c.in, kMaxObjects, kMinObjectBytes);
    if (c.in.bBad)
        return 0;
    c.nLeft = n;
    L->root = boxNew(L->db, DOBJ_GROUP);
    if (!L->root)
        return 0;
    L->root->nId = 0;
    while (c.nLeft) {
        DrawBox* k = nullptr;
        if (!readBox(&c, 1, &k))
            return 0;
        if (k)
            boxLink(L->root, nullptr, k);
    }
    return !c.in.bBad && c.in.nLeft == 0;
}

int decodeDocument(const DgxDoc& doc, Loaded* L)
{
    const DgxChunk* objs = dgxFind(doc, DGX_TAG_OBJECTS);
    if (!objs)
        return 0;
    struct Part {
        const char* tag;
        int (*fn)(const DgxChunk&, Loaded*);
    } parts[] = {{DGX_TAG_PAPER, decodePaper},   {DGX_TAG_LAYERS, decodeLayers}, {DGX_TAG_GUIDES, decodeGuides},
                 {DGX_TAG_GRID, decodeGrid},     {DGX_TAG_PALETTE, decodePalette},
                 {DGX_TAG_BITMAPS, decodeBitmaps}};
    for (const Part& p : parts) {
        const DgxChunk* c = dgxFind(doc, p.tag);
        if (c && !p.fn(*c, L))
            return 0;
    }
    return decodeObjects(*objs, L);
}

void setFlagTree(DrawBox* b, DWORD bits)
{
    for (DrawBox* k = b->first; k; k = k->next) {
        k->dwFlg |= bits;
        setFlagTree(k, bits);
    }
}

void clearIds(DrawBox* b)
{
    for (DrawBox* k = b->first; k; k = k->next) {
        k->nId = 0;
        clearIds(k);
    }
}

void fixLayers(DrawBox* b, int count, int write)
{
    for (DrawBox* k = b->first; k; k = k->next) {
        if (k->nLayer >= count)
            k->nLayer = write;
        fixLayers(k, count, write);
    }
}

// Replaces the drawing by the loaded one (objects, paper, layers, guides, grid, palette).
int installPlain(DrawDB* db, Loaded* L)
{
    GuideRecord* items = nullptr;
    if (L->bGuides && !L->guides.empty()) {
        items = static_cast<GuideRecord*>(jMemAlloc(sizeof(GuideRecord) * L->guides.size()));
        if (!items)
            return 0;
        memcpy(items, L->guides.data(), sizeof(GuideRecord) * L->guides.size());
    }
    if (L->bLayers) {
        db->layers = L->layers;
        db->nWrite = L->nWrite;
    }
    fixLayers(L->root, int(db->layers.size()), db->nWrite);
    setFlagTree(L->root, DFLG_NEW);
    boxRecomputeTree(L->root);

    DrawBox* old = db->root;
    db->root = L->root;
    L->root = nullptr;
    boxFreeTree(old);
    if (L->bPaper)
        db->gdb->paper = L->paper;
    if (L->bGuides) {
        jMemFree(db->guides.pItems);
        db->guides.pItems = items;
        db->guides.nCount = db->guides.nMax = int(L->guides.size());
    }
    if (L->bGrid)
        db->gdb->grid = L->grid;
    if (L->bPalette && db->hPalette) {
        jPaletteInit(db->hPalette);
        for (const Cref2& c : L->palette)
            jPaletteSetItem(db->hPalette, -1, &c);
    }
    db->nNextId = L->nMaxId + 1;
    dbRebuildIndex(db);
    dbUpdateDataArea(db);
    return 1;
}

// Adds the loaded objects in front of the drawing's own, with new ids; the rest stays.
int installInsert(DrawDB* db, Loaded* L)
{
    fixLayers(L->root, int(db->layers.size()), db->nWrite);
    setFlagTree(L->root, DFLG_NEW);
    clearIds(L->root);
    // Frames once for the whole loaded tree, then the drawing's root once: per-object
    // updates would walk the root's children for every object.
    boxRecomputeTree(L->root);
    while (DrawBox* k = L->root->first) {
        boxUnlink(k);
        boxLink(db->root, nullptr, k);
        boxRegister(db, k);
    }
    boxUpdateFrame(db->root);
    dbUpdateDataArea(db);
    return 1;
}

}  // namespace

int dgxDocumentBytes(HGDB gdb, DOBJ obj, DgxOut* out)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !out)
        return 0;
    if (obj == -1)
        return buildDocument(db, nullptr, out);
    DrawBox* only = boxResolve(db, obj);
    if (!only || only == db->root)
        return 0;
    std::vector<DrawBox*> tops(1, only);
    return buildDocument(db, &tops, out);
}

// The selected objects (flag 0x08) that have no selected ancestor, in drawing order.
static void collectSelected(DrawBox* b, std::vector<DrawBox*>& out)
{
    for (DrawBox* k = b->first; k; k = k->next) {
        if (k->dwFlg & DFLG_SELECTED)
            out.push_back(k);
        else
            collectSelected(k, out);
    }
}

int dgxSelectionBytes(HGDB gdb, DgxOut* out, int* count)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !out)
        return 0;
    std::vector<DrawBox*> tops;
    collectSelected(db->root, tops);
    if (count)
        *count = int(tops.size());
    if (tops.empty())
        return 0;
    return buildDocument(db, &tops, out);
}

int dgxDeleteSelection(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    std::vector<DrawBox*> tops;
    collectSelected(db->root, tops);
    int n = 0;
    for (DrawBox* b : tops)
        n += jEditDelete(gdb, reinterpret_cast<DOBJ>(b)) ? 1 : 0;
    return n;
}

int dgxDocumentLoadBytes(HGDB gdb, const uint8_t* bytes, size_t size, int insert)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    DgxDoc doc;
    if (!dgxParse(bytes, size, &doc))
        return 0;
    Loaded L;
    L.db = db;
    try {
        if (!decodeDocument(doc, &L))
            return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return insert ? installInsert(db, &L) : installPlain(db, &L);
}

KVAPI int jFileSave(HGDB gdb, DWORD kind, int reserved, const char* path, DOBJ obj)
{
    drawRecord("jFileSave %#lx %d %s %d", static_cast<unsigned long>(kind), reserved, path ? path : "(null)",
               static_cast<int>(obj));
    (void)reserved;
    if (!dbOf(gdb) || !path || !*path)
        return 0;
    // Kind 0 is the developer's EPS export of the whole drawing.
    if (kind == 0)
        return epsWriteFile(gdb, path);
    if (kind != DWORD(DFK_DGX))
        return 0;
    DgxOut o;
    try {
        if (!dgxDocumentBytes(gdb, obj, &o))
            return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return jFilesWriteAtomic(path, o.buf.data(), o.buf.size());
}

KVAPI int jFileLoadDGX(HGDB gdb, const char* path, const int* rec)
{
    if (!dbOf(gdb) || !path)
        return 0;
    // {0, 0, 2, 0, 0} (or none) replaces the drawing and its paper; {0, 0, 0, -1, 0} inserts.
    int insert = rec && rec[3] == -1;
    drawRecord("jFileLoadDGX %s %s", path, insert ? "insert" : "plain");
    std::vector<uint8_t> bytes;
    if (!dgxReadFile(path, &bytes))
        return 0;
    return dgxDocumentLoadBytes(gdb, bytes.data(), bytes.size(), insert);
}
