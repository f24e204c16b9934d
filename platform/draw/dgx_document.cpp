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
//   BMPC  the pictures, packed (dgx_codec.h)
//   OBJC  the object tree in pre-order, each record against the previous one of its kind
//         (dgx_codec.h)
// Files of the first layout (BMPS, OBJS) are read as well. The bytes are encoded and decoded by
// dgx_codec.cpp; this file walks the drawing's tree for the writer and builds a detached tree
// from what the reader hands on.
//
// A load decodes everything into a detached tree first and only then replaces (plain load) or
// extends (insert) the drawing, so a damaged file changes nothing.
#include <math.h>
#include <string.h>

#include <unordered_map>

#include "dgx_codec.h"
#include "jbase.h"
#include "drawint.h"
#include "file_internal.h"

namespace {

void putText(DgxOut* o, const char* s, int max)
{
    size_t n = s && max > 0 ? strnlen(s, size_t(max)) : 0;
    dgxPutStrN(o, s, n);
}

void putTrimmed(DgxOut* o, const void* rec, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(rec);
    size_t n = size;
    while (n && !p[n - 1])
        --n;
    dgxPutU32(o, uint32_t(n));
    dgxPutBytes(o, p, n);
}

DgxSpan spanOf(const char* s, int max)
{
    if (!s || max <= 0)
        return DgxSpan{"", 0};
    return DgxSpan{s, uint32_t(strnlen(s, size_t(max)))};
}

// ---- saving -----------------------------------------------------------------------------------

struct SaveCtx {
    DgxOut* o;
    std::unordered_map<const BYTE*, uint32_t> bmpIndex;  // by pixels: copies share them
    std::vector<HDBMP> bmps;
    DgxEnc enc;
    std::vector<DgxSpan> lines;  // a series text's entries
};

void addBitmap(SaveCtx* c, const DrawBox* k)
{
    if (k->nType == DOBJ_IMAGE && k->img && bmpCheck(k->img->hBmp)) {
        const BYTE* key = k->img->hBmp->store->pBits;
        if (c->bmpIndex.emplace(key, uint32_t(c->bmps.size())).second)
            c->bmps.push_back(k->img->hBmp);
    }
}

void collectBitmaps(SaveCtx* c, const DrawBox* b)
{
    for (const DrawBox* k = b->first; k; k = k->next) {
        addBitmap(c, k);
        collectBitmaps(c, k);
    }
}

int putBox(SaveCtx* c, const DrawBox* b, int depth)
{
    if (depth > kDgxMaxDepth)
        return 0;
    DgxObject o;
    memset(&o, 0, sizeof o);
    o.nDepth = depth;
    o.nType = b->nType;
    o.nId = b->nId;
    o.dwFlg = b->dwFlg;
    o.nLayer = b->nLayer;
    o.bMask = b->bMask ? 1 : 0;
    for (const DrawBox* k = b->first; k; k = k->next)
        ++o.nChildren;
    o.text = DgxSpan{"", 0};
    switch (b->nType) {
    case DOBJ_SHAPE: {
        const DrawVect* v = b->vect;
        o.pen = &v->pen;
        o.fill = &v->fill;
        o.wSaved = v->wSaved;
        o.dwSavedFill = v->dwSavedFill;
        o.pts = v->pPt;
        o.nPts = uint32_t(v->nCount);
        break;
    }
    case DOBJ_TEXT:
    case DOBJ_TEXTFRAME:
        o.ti = &b->text->ti;
        o.text = spanOf(b->text->ti.pszText, b->text->ti.nTextMax);
        o.mtx = b->text->fMtx;
        break;
    case DOBJ_IMAGE: {
        o.place = b->img;
        o.nBitmap = 0xFFFFFFFFu;
        if (bmpCheck(b->img->hBmp))
            o.nBitmap = c->bmpIndex[b->img->hBmp->store->pBits];
        break;
    }
    case DOBJ_DTXT: {
        const Dtxt* d = b->dtxt;
        o.nKind = d->nKind;
        o.bLines = d->pLines ? 1 : 0;
        o.nLines = d->pLines ? uint32_t(d->pLines->nCount) : 0;
        c->lines.resize(o.nLines);
        for (uint32_t i = 0; i < o.nLines; ++i) {
            const char* s = d->pLines->ppText[i];
            c->lines[i] = DgxSpan{s ? s : "", s ? uint32_t(strlen(s)) : 0};
        }
        o.lines = c->lines.data();
        o.front = d->szFront;
        o.back = d->szBack;
        o.ti = &d->ti;
        o.bText = d->ti.pszText ? 1 : 0;
        if (o.bText)
            o.text = spanOf(d->ti.pszText, d->ti.nTextMax);
        o.ser = d->ser;
        o.nIndex = d->nIndex;
        o.mtx = d->fMtx;
        break;
    }
    default:
        break;
    }
    dgxEncObject(&c->enc, &o);
    for (const DrawBox* k = b->first; k; k = k->next)
        if (!putBox(c, k, depth + 1))
            return 0;
    return !c->o->bFail;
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
    SaveCtx c{o, {}, {}, {}, {}};
    if (tops) {
        for (DrawBox* t : *tops) {
            addBitmap(&c, t);
            collectBitmaps(&c, t);
        }
    } else {
        collectBitmaps(&c, db->root);
    }
    // Room for the whole file at once: a typical object takes well under 64 bytes, the
    // pictures at most their pixels.
    size_t guess = 65536 + 64 * size_t(tops ? tops->size() : size_t(countBoxes(db->root)));
    for (HDBMP h : c.bmps)
        guess += size_t(h->store->w0) * size_t(h->store->nHeight) / 4;
    try {
        o->buf.reserve(guess < kDgxMaxFile ? guess : kDgxMaxFile);
    } catch (const std::bad_alloc&) {
    }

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
        Cref2* cr = jPaletteGetItem(db->hPalette, i);
        Cref2 zero{};
        putTrimmed(o, cr ? cr : &zero, sizeof(Cref2));
    }
    dgxChunkEnd(o);

    {
        std::unique_ptr<DgxPacker> packer(new DgxPacker());
        dgxEncBitmapsBegin(o, uint32_t(c.bmps.size()));
        for (HDBMP h : c.bmps) {
            const PixStore* s = h->store;
            dgxEncBitmap(o, uint32_t(s->nWidth), uint32_t(s->nHeight), uint32_t(s->nBits), s->pBits,
                         size_t(s->w0) * size_t(s->nHeight), packer.get());
        }
        dgxChunkEnd(o);
    }

    dgxEncObjectsBegin(&c.enc, o);
    if (tops) {
        for (DrawBox* t : *tops)
            if (!putBox(&c, t, 1))
                return 0;
    } else {
        for (const DrawBox* k = db->root->first; k; k = k->next)
            if (!putBox(&c, k, 1))
                return 0;
    }
    dgxEncObjectsEnd(&c.enc);
    return dgxOutEnd(o);
}

// ---- loading ----------------------------------------------------------------------------------

// What a document holds, decoded and checked, not yet part of any drawing.
struct Loaded {
    DrawDB* db = nullptr;  // the drawing the boxes are made for
    DrawBox* root = nullptr;
    DgxParts parts;
    std::vector<HDBMP> bmps;   // NULL once handed to an image
    std::vector<HDBMP> given;  // the handle an image took, for the next ones to share
    int nMaxId = 0;
    int nCount = 0;  // objects taken
    DrawBox* open[kDgxMaxDepth + 1] = {};  // the last object taken at each depth
    int nOpen = 0;                         // deepest depth with an object not yet finished
    // What a box gets as it is taken: the layers of the drawing it goes into, its ids kept
    // (plain load) or cleared for new ones (insert).
    int nLayers = 0, nWrite = 0;
    int bKeepIds = 1;
    std::vector<DrawBox*> all;  // every box taken, in pre-order
    BoxSlab* slab = nullptr;    // where the boxes come from
    Loaded() = default;
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    ~Loaded()
    {
        boxSlabDone(slab);
        boxFreeTree(root);
        for (HDBMP h : bmps)
            jDBmpDelete(h);
    }
};

int makeBitmaps(Loaded* L)
{
    L->bmps.reserve(L->parts.bitmaps.size());
    L->given.assign(L->parts.bitmaps.size(), nullptr);
    for (const DgxBitmapRef& r : L->parts.bitmaps) {
        HDBMP bmp = jDbmpCreate(int(r.nWidth), int(r.nHeight), int(r.nBits), 0);
        if (!bmp)
            return 0;
        L->bmps.push_back(bmp);
        DbmpDetail d;
        if (!jDbmpGetDetail(bmp, &d) || size_t(d.w0) != r.nStride ||
            !dgxBitmapPixels(r, d.pBits, r.nStride * r.nHeight))
            return 0;
    }
    return 1;
}

char* textCopy(const DgxSpan& s)
{
    char* p = static_cast<char*>(jMemAlloc(size_t(s.n) + 1));
    if (p) {
        memcpy(p, s.p, s.n);
        p[s.n] = 0;
    }
    return p;
}

int makePayload(Loaded* L, DrawBox* b, const DgxObject* o)
{
    switch (o->nType) {
    case DOBJ_SHAPE: {
        DrawVect* v = vectAlloc(o->nPts > 0 ? int(o->nPts) : 1);
        if (!v)
            return 0;
        b->vect = v;
        v->pen = *o->pen;
        v->fill = *o->fill;
        v->wSaved = o->wSaved;
        v->dwSavedFill = o->dwSavedFill;
        memcpy(v->pPt, o->pts, sizeof(VECTPT) * size_t(o->nPts));
        v->nCount = int(o->nPts);
        v->wAttr = 0;
        return 1;
    }
    case DOBJ_TEXT:
    case DOBJ_TEXTFRAME: {
        TextRec* r = textRecAlloc(int(o->text.n) + 1);
        if (!r)
            return 0;
        b->text = r;
        char* buf = r->ti.pszText;
        memcpy(reinterpret_cast<char*>(&r->ti) + kDgxTextInfoAt, reinterpret_cast<const char*>(o->ti) + kDgxTextInfoAt,
               sizeof(TextInfo) - kDgxTextInfoAt);
        r->ti.pszText = buf;
        r->ti.nTextMax = int(o->text.n) + 1;
        memcpy(buf, o->text.p, o->text.n);
        buf[o->text.n] = 0;
        memcpy(r->fMtx, o->mtx, sizeof r->fMtx);
        return 1;
    }
    case DOBJ_IMAGE: {
        auto* rec = static_cast<BmpPlace*>(jMemAlloc(sizeof(BmpPlace)));
        if (!rec)
            return 0;
        *rec = *o->place;
        // The first image of a picture takes the loaded handle; later ones share its pixels.
        HDBMP& own = L->bmps[o->nBitmap];
        if (own) {
            rec->hBmp = own;
            L->given[o->nBitmap] = own;
            own = nullptr;
        } else {
            rec->hBmp = bmpShare(L->given[o->nBitmap]);
        }
        if (!rec->hBmp) {
            jMemFree(rec);
            return 0;
        }
        b->img = rec;
        return 1;
    }
    case DOBJ_DTXT: {
        // The series list exists exactly when it did in the drawing that was saved.
        int count = int(o->nLines);
        Dtxt* d = jDtxtOpen(o->bLines ? 1 : 0, &count);
        if (!d)
            return 0;
        b->dtxt = d;
        d->nKind = o->nKind;
        std::string s;
        for (uint32_t i = 0; i < o->nLines; ++i) {
            s.assign(o->lines[i].p, o->lines[i].n);
            if (!jTLineSetText(d->pLines, int(i), s.c_str()))
                return 0;
        }
        strncpy(d->szFront, o->front, sizeof d->szFront - 1);
        strncpy(d->szBack, o->back, sizeof d->szBack - 1);
        memcpy(reinterpret_cast<char*>(&d->ti) + kDgxTextInfoAt, reinterpret_cast<const char*>(o->ti) + kDgxTextInfoAt,
               sizeof(TextInfo) - kDgxTextInfoAt);
        d->ti.pszText = nullptr;
        d->ti.nTextMax = 0;
        if (o->bText) {
            d->ti.pszText = textCopy(o->text);
            if (!d->ti.pszText)
                return 0;
            d->ti.nTextMax = int(o->text.n) + 1;
        }
        d->ser = o->ser;
        d->nIndex = o->nIndex;
        memcpy(d->fMtx, o->mtx, sizeof d->fMtx);
        return 1;
    }
    case DOBJ_GROUP:
        return 1;
    default:
        return 0;
    }
}

// A box whose subtree has all been taken: a mask needs the outline that clips it (without
// children it is a plain group), then its frame, its children's being done.
void finishBox(DrawBox* b)
{
    if (b->nType == DOBJ_GROUP && !b->first)
        b->bMask = 0;
    boxComputeFrame(b);
}

// The boxes deeper than depth are complete.
void finishOpen(Loaded* L, int depth)
{
    for (; L->nOpen > depth; --L->nOpen)
        finishBox(L->open[L->nOpen]);
}

// Takes one object from the reader into the detached tree, flagged new and on a layer of the
// drawing. Each box is finished (frame) once its subtree is complete, while it is still near
// in memory: the same work in the same order as a pass over the whole tree afterwards.
int takeObject(void* ctx, const DgxObject* o)
{
    auto* L = static_cast<Loaded*>(ctx);
    finishOpen(L, o->nDepth - 1);
    DrawBox* parent = L->open[o->nDepth - 1];
    if (!parent)
        return 0;
    DrawBox* b = boxNewIn(&L->slab, L->db, o->nType);
    if (!b)
        return 0;
    b->nId = L->bKeepIds ? o->nId : 0;
    b->dwFlg = o->dwFlg | DFLG_ALIVE | DFLG_NEW;
    b->nLayer = o->nLayer < L->nLayers ? o->nLayer : L->nWrite;
    b->bMask = o->bMask;
    if (!makePayload(L, b, o)) {
        boxFreeTree(b);
        return 0;
    }
    boxLink(parent, nullptr, b);
    L->open[o->nDepth] = b;
    L->nOpen = o->nDepth;
    L->all.push_back(b);
    if (o->nId > L->nMaxId)
        L->nMaxId = o->nId;
    ++L->nCount;
    return 1;
}

int decodeDocument(const DgxDoc& doc, Loaded* L, int insert)
{
    if (!dgxDecodeParts(doc, &L->parts) || !makeBitmaps(L))
        return 0;
    L->root = boxNew(L->db, DOBJ_GROUP);
    if (!L->root)
        return 0;
    L->root->nId = 0;
    L->open[0] = L->root;
    const DgxParts& P = L->parts;
    const bool ownLayers = !insert && P.bLayers;
    L->nLayers = int(ownLayers ? P.layers.size() : L->db->layers.size());
    L->nWrite = ownLayers ? P.nWrite : L->db->nWrite;
    L->bKeepIds = !insert;
    if (!dgxDecodeObjects(L->parts, takeObject, L))
        return 0;
    finishOpen(L, 0);
    boxComputeFrame(L->root);
    return 1;
}

// Replaces the drawing by the loaded one (objects, paper, layers, guides, grid, palette).
int installPlain(DrawDB* db, Loaded* L)
{
    GuideInfo* items = nullptr;
    const DgxParts& P = L->parts;
    if (P.bGuides && !P.guides.empty()) {
        items = static_cast<GuideInfo*>(jMemAlloc(sizeof(GuideInfo) * P.guides.size()));
        if (!items)
            return 0;
        memcpy(items, P.guides.data(), sizeof(GuideInfo) * P.guides.size());
    }
    if (P.bLayers) {
        db->layers = P.layers;
        db->nWrite = P.nWrite;
    }
    // The drawing's boxes leave the index before they are freed (the old root too: a handle
    // of it must not pass as valid afterwards).
    db->byId.clear();
    liveClear(db);
    rootValid(db->root, 0);
    DrawBox* old = db->root;
    db->root = L->root;
    L->root = nullptr;
    boxFreeTree(old);
    if (P.bPaper)
        db->gdb->paper = P.paper;
    if (P.bGuides) {
        jMemFree(db->guides.pItems);
        db->guides.pItems = items;
        db->guides.nCount = db->guides.nMax = int(P.guides.size());
    }
    if (P.bGrid)
        db->gdb->grid = P.grid;
    if (P.bPalette && db->hPalette) {
        jPaletteInit(db->hPalette);
        for (const Cref2& c : P.palette)
            jPaletteSetItem(db->hPalette, -1, &c);
    }
    db->nNextId = L->nMaxId + 1;
    // The index is filled in one go, in the order the boxes were taken: room for all first.
    liveReserve(db, L->all.size());
    rootValid(db->root, 1);
    for (DrawBox* b : L->all)
        boxRegisterOne(db, b);
    dbUpdateDataArea(db);
    return 1;
}

// Adds the loaded objects in front of the drawing's own, with new ids; the rest stays.
int installInsert(DrawDB* db, Loaded* L)
{
    // The loaded tree has its frames; the drawing's root is folded once at the end.
    liveReserve(db, L->all.size());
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
        if (!decodeDocument(doc, &L, insert))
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
    fileErrorSet(0);
    try {
        if (!dgxDocumentBytes(gdb, obj, &o)) {
            fileErrorSet(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
    } catch (const std::bad_alloc&) {
        fileErrorSet(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (jFilesWriteAtomic(path, o.buf.data(), o.buf.size()))
        return 1;
    fileErrorSetSystem(ERROR_WRITE_FAULT);
    return 0;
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
    if (dgxDocumentLoadBytes(gdb, bytes.data(), bytes.size(), insert))
        return 1;
    fileErrorSet(DFE_DAMAGED);
    return 0;
}
