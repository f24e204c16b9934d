// DGX documents: the drawing's chunks (paper, layers, guides, grid, palette, pictures of both
// layouts and their pixels), the objects of both layouts, the LZ unpacker, record differences,
// and the named and strip-run blocks, over any bytes. Oracles: every object the reader hands on
// keeps the promises the drawing relies on; the objects written again by the compact writer
// read back the same; a block put into a document is found again unchanged.
// Seeds: documents of every object type written by the project's own writers, and the files of
// the first layout that the drawing library's tests keep.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "dgx_codec.h"
#include "kvfuzz.h"

namespace {

// Every object as bytes, to compare a read with the read of what was written again.
struct Trace {
    std::vector<std::string> objects;  // all but the place in the tree
    std::vector<int> depths;
    size_t nBitmaps = 0;
    const uint8_t* lo = nullptr;  // the document's bytes: spans point there or into the reader
    const uint8_t* hi = nullptr;
    DgxEnc* enc = nullptr;        // when set, each object is written again
};

void add(std::string& s, const void* p, size_t n)
{
    s.append(static_cast<const char*>(p), n);
}

void addSpan(std::string& s, const DgxSpan& t)
{
    KV_FUZZ_CHECK(t.p != nullptr);
    add(s, &t.n, sizeof t.n);
    add(s, t.p, t.n);
}

int finite(float f)
{
    return isfinite(f) && fabsf(f) <= 1e7f;
}

int takeObject(void* ctx, const DgxObject* o)
{
    auto* T = static_cast<Trace*>(ctx);
    KV_FUZZ_CHECK(o->nDepth >= 1 && o->nDepth <= kDgxMaxDepth);
    KV_FUZZ_CHECK(o->nId > 0 && o->nId <= kDgxMaxId);
    KV_FUZZ_CHECK(o->nLayer >= 0 && uint32_t(o->nLayer) < kDgxMaxLayers);
    KV_FUZZ_CHECK(o->bMask == 0 || o->bMask == 1);
    KV_FUZZ_CHECK(!(o->dwFlg & (DFLG_SELECTED | DFLG_NEW)));
    std::string s;
    add(s, &o->nType, sizeof o->nType);
    add(s, &o->nId, sizeof o->nId);
    add(s, &o->dwFlg, sizeof o->dwFlg);
    add(s, &o->nLayer, sizeof o->nLayer);
    add(s, &o->bMask, sizeof o->bMask);
    switch (o->nType) {
    case DOBJ_SHAPE:
        KV_FUZZ_CHECK(o->pen && o->fill && (o->pts || !o->nPts));
        KV_FUZZ_CHECK(o->fill->nStops >= 0 && o->fill->nStops <= 30);
        KV_FUZZ_CHECK(o->pen->crPen.szName[sizeof o->pen->crPen.szName - 1] == 0);
        for (uint32_t i = 0; i < o->nPts; ++i) {
            VECTPT q;
            memcpy(&q, reinterpret_cast<const uint8_t*>(o->pts) + sizeof(VECTPT) * i, sizeof q);
            KV_FUZZ_CHECK(finite(q.x) && finite(q.y));
        }
        add(s, o->pen, sizeof *o->pen);
        add(s, o->fill, sizeof *o->fill);
        add(s, &o->wSaved, sizeof o->wSaved);
        add(s, &o->dwSavedFill, sizeof o->dwSavedFill);
        add(s, &o->nPts, sizeof o->nPts);
        add(s, o->pts, sizeof(VECTPT) * o->nPts);
        break;
    case DOBJ_TEXT:
    case DOBJ_TEXTFRAME:
        KV_FUZZ_CHECK(o->ti && o->mtx && o->text.n < kDgxMaxTextBytes);
        KV_FUZZ_CHECK(o->ti->szFont[sizeof o->ti->szFont - 1] == 0);
        add(s, reinterpret_cast<const char*>(o->ti) + kDgxTextInfoAt, sizeof(TextInfo) - kDgxTextInfoAt);
        addSpan(s, o->text);
        add(s, o->mtx, sizeof(float) * 4);
        break;
    case DOBJ_IMAGE:
        KV_FUZZ_CHECK(o->place && o->nBitmap < T->nBitmaps);
        add(s, o->place, kDgxPlaceSize);
        add(s, &o->place->reserved, sizeof o->place->reserved);
        add(s, &o->nBitmap, sizeof o->nBitmap);
        break;
    case DOBJ_DTXT:
        KV_FUZZ_CHECK(o->ti && o->mtx && o->front && o->back);
        KV_FUZZ_CHECK(o->nKind == 0 || o->nKind == 1);
        KV_FUZZ_CHECK(o->bLines || !o->nLines);
        KV_FUZZ_CHECK(strlen(o->front) < sizeof(((Dtxt*)nullptr)->szFront));
        KV_FUZZ_CHECK(strlen(o->back) < sizeof(((Dtxt*)nullptr)->szBack));
        KV_FUZZ_CHECK(o->ser.nDigits >= 1 && o->ser.nDigits <= 20 && o->ser.nFormat >= 0 && o->ser.nFormat <= 2);
        add(s, &o->nKind, sizeof o->nKind);
        add(s, &o->bLines, sizeof o->bLines);
        add(s, &o->nLines, sizeof o->nLines);
        for (uint32_t i = 0; i < o->nLines; ++i)
            addSpan(s, o->lines[i]);
        s += o->front;
        s += '|';
        s += o->back;
        add(s, reinterpret_cast<const char*>(o->ti) + kDgxTextInfoAt, sizeof(TextInfo) - kDgxTextInfoAt);
        add(s, &o->bText, sizeof o->bText);
        if (o->bText)
            addSpan(s, o->text);
        add(s, &o->ser, sizeof o->ser);
        add(s, &o->nIndex, sizeof o->nIndex);
        add(s, o->mtx, sizeof(float) * 4);
        break;
    case DOBJ_GROUP:
        break;
    default:
        KV_FUZZ_CHECK(!"an object of an unknown type is never handed on");
    }
    T->objects.push_back(s);
    T->depths.push_back(o->nDepth);
    if (T->enc) {
        // The children of unknown objects are not handed on, so the copy's counts are the
        // objects that were.
        DgxObject copy = *o;
        copy.nChildren = 0;
        dgxEncObject(T->enc, &copy);
    }
    return 1;
}

// The objects of parts, then (when they read) the same objects through the compact writer.
void objectsRoundTrip(const DgxParts& parts)
{
    Trace first;
    first.nBitmaps = parts.bitmaps.size();
    DgxOut o;
    dgxOutBegin(&o);
    std::unique_ptr<DgxEnc> enc(new DgxEnc());
    dgxEncObjectsBegin(enc.get(), &o);
    first.enc = enc.get();
    if (!dgxDecodeObjects(parts, takeObject, &first))
        return;
    dgxEncObjectsEnd(enc.get());
    KV_FUZZ_CHECK(dgxOutEnd(&o));

    DgxDoc doc;
    KV_FUZZ_CHECK(dgxParse(o.buf.data(), o.buf.size(), &doc));
    DgxParts again;
    again.bitmaps = parts.bitmaps;
    again.pObjects = dgxFind(doc, DGX_TAG_OBJECTS_C);
    again.bCompact = 1;
    KV_FUZZ_CHECK(again.pObjects);
    // Flattened: every object at the top level, as the copy was written.
    Trace second;
    second.nBitmaps = parts.bitmaps.size();
    KV_FUZZ_CHECK(dgxDecodeObjects(again, takeObject, &second));
    KV_FUZZ_CHECK(second.objects == first.objects);
    for (int depth : second.depths)
        KV_FUZZ_CHECK(depth == 1);
}

// Every picture's pixels into a block of exactly their size.
void unpackBitmaps(const DgxParts& parts)
{
    size_t total = 0;
    for (const DgxBitmapRef& b : parts.bitmaps) {
        KV_FUZZ_CHECK(b.nBits == 24 || b.nBits == 32);
        KV_FUZZ_CHECK(b.nStride >= size_t(b.nWidth) * b.nBits / 8 && b.nStride % 4 == 0);
        const size_t size = b.nStride * b.nHeight;
        // What the reader lets a document ask for stays in proportion to its bytes.
        KV_FUZZ_CHECK(size <= b.nData * kDgxLzMaxRatio || !b.bPacked);
        total += size;
        if (total > (64u << 20))
            return;
        std::unique_ptr<uint8_t[]> px(new uint8_t[size]);
        dgxBitmapPixels(b, px.get(), size);
    }
}

void blocks(const DgxDoc& doc)
{
    const uint8_t* p = nullptr;
    uint32_t len = 0;
    if (dgxNamedFind(doc, "kv29", &p, &len))
        KV_FUZZ_CHECK(p && len < kDgxMaxFile);
    STRIPRUN srun;
    memset(&srun, 0x5A, sizeof srun);
    STRIPRUN before = srun;
    if (!dgxSrunDecode(doc, &srun)) {
        KV_FUZZ_CHECK(memcmp(&srun, &before, sizeof srun) == 0);
    } else {
        // Written again, read back the same.
        DgxOut o;
        KV_FUZZ_CHECK(dgxSrunPut(doc, &srun, &o));
        DgxDoc again;
        KV_FUZZ_CHECK(dgxParse(o.buf.data(), o.buf.size(), &again));
        STRIPRUN back;
        KV_FUZZ_CHECK(dgxSrunDecode(again, &back) && memcmp(&back, &srun, sizeof back) == 0);
    }
    // A block put in is found again unchanged, and the other chunks stay.
    static const uint8_t data[] = {'k', 'v', 0, 29, 0xFF};
    DgxOut o;
    if (!dgxNamedPut(doc, "kv29", data, sizeof data, &o))
        return;
    DgxDoc again;
    KV_FUZZ_CHECK(dgxParse(o.buf.data(), o.buf.size(), &again));
    KV_FUZZ_CHECK(dgxNamedFind(again, "kv29", &p, &len) && len == sizeof data && memcmp(p, data, len) == 0);
    KV_FUZZ_CHECK(again.chunks.size() <= doc.chunks.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes as a document.
    DgxDoc doc;
    if (dgxParse(data, size, &doc)) {
        DgxParts parts;
        if (dgxDecodeParts(doc, &parts)) {
            KV_FUZZ_CHECK(parts.pObjects);
            KV_FUZZ_CHECK(!parts.bLayers || (parts.layers.size() >= 1 && parts.layers.size() <= kDgxMaxLayers &&
                                             parts.nWrite >= 0 && size_t(parts.nWrite) < parts.layers.size()));
            for (const LayerRow& r : parts.layers)
                KV_FUZZ_CHECK(strnlen(r.szName, sizeof r.szName) < sizeof r.szName);
            unpackBitmaps(parts);
            objectsRoundTrip(parts);
        }
        blocks(doc);
    }
    if (size < 2)
        return 0;

    // The bytes past the checksums, which random bytes seldom get right: as an object chunk of
    // either layout (with a few pictures to point at), as an LZ block, as record differences.
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    {
        DgxChunk c = {{'O', 'B', 'J', 'C'}, rest, static_cast<uint32_t>(n)};
        DgxParts parts;
        parts.bitmaps.resize(data[0] & 7);
        parts.pObjects = &c;
        parts.bCompact = data[0] & 8 ? 0 : 1;
        objectsRoundTrip(parts);
    }
    {
        const size_t out = (size_t(data[0]) << 4) + (n & 15);
        std::unique_ptr<uint8_t[]> buf(new uint8_t[out ? out : 1]);
        if (dgxLzUnpack(rest, n, buf.get(), out)) {
            // What unpacks packs again and unpacks to the same bytes.
            std::vector<uint8_t> packed(out + out / 255 + 16);
            std::unique_ptr<DgxLzTable> table(new DgxLzTable());
            const size_t got = dgxLzPack(buf.get(), out, packed.data(), packed.size(), table.get());
            KV_FUZZ_CHECK(got > 0);
            std::unique_ptr<uint8_t[]> back(new uint8_t[out ? out : 1]);
            KV_FUZZ_CHECK(dgxLzUnpack(packed.data(), got, back.get(), out));
            KV_FUZZ_CHECK(memcmp(back.get(), buf.get(), out) == 0);
        }
    }
    {
        const size_t recSize = 1 + data[0] % 64;
        std::unique_ptr<uint8_t[]> rec(new uint8_t[recSize]);
        memset(rec.get(), 0, recSize);
        DgxIn in = dgxIn(rest, n);
        while (!in.bBad && in.nLeft)
            dgxGetDiff(&in, rec.get(), recSize);
    }
    {
        // Any bytes pack and unpack to themselves.
        std::vector<uint8_t> packed(size + size / 255 + 16);
        std::unique_ptr<DgxLzTable> table(new DgxLzTable());
        const size_t got = dgxLzPack(data, size, packed.data(), packed.size(), table.get());
        KV_FUZZ_CHECK(got > 0);
        std::unique_ptr<uint8_t[]> back(new uint8_t[size]);
        KV_FUZZ_CHECK(dgxLzUnpack(packed.data(), got, back.get(), size));
        KV_FUZZ_CHECK(memcmp(back.get(), data, size) == 0);
    }
    return 0;
}

#ifdef KV_FUZZ_SEEDS
#include <dirent.h>

namespace {

Cref2 colour(uint32_t rgb, const char* name)
{
    Cref2 c;
    memset(&c, 0, sizeof c);
    c.dwRgb = rgb;
    c.bHasGray = 1;
    c.dwGray = rgb & 0xFF;
    snprintf(c.szName, sizeof c.szName, "%s", name);
    return c;
}

// A drawing of every object type, a nested group and a mask, pictures of both depths.
std::vector<uint8_t> drawing(int count, int packed)
{
    DgxOut o;
    dgxOutBegin(&o);
    ViewPaper paper;
    memset(&paper, 0, sizeof paper);
    paper.w = 610.0f;
    paper.h = 1200.5f;
    paper.crPaper = 0xFFFFFF;
    dgxChunkRaw(&o, DGX_TAG_PAPER, &paper, sizeof paper);
    dgxChunkBegin(&o, DGX_TAG_LAYERS);
    dgxPutU32(&o, 2);
    dgxPutI32(&o, 1);
    dgxPutU16(&o, 3);
    dgxPutStr(&o, "Layer 0");
    dgxPutU16(&o, 0x19);
    dgxPutStr(&o, "\x95\xb6\x8e\x9a");  // Shift-JIS
    dgxChunkEnd(&o);
    dgxChunkBegin(&o, DGX_TAG_GUIDES);
    dgxPutU32(&o, 2);
    dgxPutU16(&o, 0);
    dgxPutF32(&o, 12.5f);
    dgxPutU16(&o, 1);
    dgxPutF32(&o, -300.25f);
    dgxChunkEnd(&o);

    std::vector<uint8_t> px24(16 * 48), px32(3 * 3 * 4);
    for (size_t i = 0; i < px24.size(); ++i)
        px24[i] = uint8_t(i % 3 == 0 ? 200 : i / 48);
    for (size_t i = 0; i < px32.size(); ++i)
        px32[i] = uint8_t(i * 37);
    if (packed) {
        std::unique_ptr<DgxPacker> packer(new DgxPacker());
        dgxEncBitmapsBegin(&o, 2);
        dgxEncBitmap(&o, 16, 16, 24, px24.data(), px24.size(), packer.get());
        dgxEncBitmap(&o, 3, 3, 32, px32.data(), px32.size(), packer.get());
        dgxChunkEnd(&o);
    } else {
        dgxChunkBegin(&o, DGX_TAG_BITMAPS);
        dgxPutU32(&o, 2);
        dgxPutU32(&o, 16);
        dgxPutU32(&o, 16);
        dgxPutU8(&o, 24);
        dgxPutBytes(&o, px24.data(), px24.size());
        dgxPutU32(&o, 3);
        dgxPutU32(&o, 3);
        dgxPutU8(&o, 32);
        dgxPutBytes(&o, px32.data(), px32.size());
        dgxChunkEnd(&o);
    }

    std::unique_ptr<DgxEnc> enc(new DgxEnc());
    std::unique_ptr<PENINFO> pen(new PENINFO());
    std::unique_ptr<FILLINFO> fill(new FILLINFO());
    std::unique_ptr<TextInfo> ti(new TextInfo());
    pen->nLineType = 1;
    pen->fWidth = 0.25f;
    pen->crPen = colour(0, "");
    pen->nCap = 1;
    pen->nJoin = 1;
    pen->fMiterLimit = 10.0f;
    fill->dwKind = DFILL_SOLID;
    fill->wRule = 1;
    snprintf(ti->szFont, sizeof ti->szFont, "%s", "MS Gothic");
    ti->fCharW = ti->fCharH = 5.0f;
    ti->paint.pen = *pen;
    ti->paint.fill = *fill;
    float mtx[4] = {1, 0, 0, 1};
    BmpPlace place;
    memset(&place, 0, sizeof place);
    VECTPT pts[5] = {{0, 0, DPT_START}, {10, 0, DPT_LINE}, {10, 10, DPT_LINE}, {0, 10, DPT_LINE},
                     {0, 0, DPT_LINE | DPT_CLOSE}};
    DgxSpan lines[3] = {{"\x88\xea\x94\xd4", 4}, {"beta", 4}, {"", 0}};
    dgxEncObjectsBegin(enc.get(), &o);
    int id = 1;
    auto object = [&](int depth, int type, uint32_t children) {
        DgxObject d;
        memset(&d, 0, sizeof d);
        d.nDepth = depth;
        d.nType = type;
        d.nId = id++;
        d.dwFlg = DFLG_ALIVE | DFLG_VISIBLE;
        d.nLayer = id % 2;
        d.nChildren = children;
        d.text = DgxSpan{"", 0};
        return d;
    };
    for (int i = 0; i < count; ++i) {
        DgxObject d = object(1, DOBJ_SHAPE, 0);
        fill->crFill = colour(0x102030u * uint32_t(i + 1), i % 2 ? "\x93\xc1\x90\x46" : "");
        d.pen = pen.get();
        d.fill = fill.get();
        for (VECTPT& q : pts)
            q.x += 1.5f;
        d.pts = pts;
        d.nPts = 5;
        dgxEncObject(enc.get(), &d);

        d = object(1, i % 2 ? DOBJ_TEXTFRAME : DOBJ_TEXT, 0);
        ti->x = float(i);
        ti->y = -float(i) * 2;
        ti->bVertical = short(i % 2);
        d.ti = ti.get();
        d.text = DgxSpan{"\x8a\xc5\x94\xc2 Kavira", 11};
        d.mtx = mtx;
        dgxEncObject(enc.get(), &d);

        d = object(1, DOBJ_IMAGE, 0);
        for (int k = 0; k < 4; ++k)
            place.pt[k] = DPOINT{float(i + k), float(k * 8)};
        d.place = &place;
        d.nBitmap = uint32_t(i % 2);
        dgxEncObject(enc.get(), &d);
    }
    // A group holding a shape and a series text; a mask of an image by a shape.
    DgxObject g = object(1, DOBJ_GROUP, 2);
    dgxEncObject(enc.get(), &g);
    DgxObject d = object(2, DOBJ_SHAPE, 0);
    d.pen = pen.get();
    d.fill = fill.get();
    d.pts = pts;
    d.nPts = 3;
    dgxEncObject(enc.get(), &d);
    d = object(2, DOBJ_DTXT, 0);
    d.nKind = 1;
    d.bLines = 1;
    d.nLines = 3;
    d.lines = lines;
    // The longest front text a series may have (39 bytes).
    d.front = "No. 0123456789 0123456789 0123456789 ab";
    d.back = "\x8d\x86";
    d.ti = ti.get();
    d.bText = 1;
    d.text = DgxSpan{"beta", 4};
    d.ser = SERINFO{98, 2, 1, 4};
    d.mtx = mtx;
    dgxEncObject(enc.get(), &d);
    g = object(1, DOBJ_GROUP, 2);
    g.bMask = 1;
    dgxEncObject(enc.get(), &g);
    d = object(2, DOBJ_IMAGE, 0);
    d.place = &place;
    dgxEncObject(enc.get(), &d);
    d = object(2, DOBJ_SHAPE, 0);
    d.pen = pen.get();
    d.fill = fill.get();
    d.pts = pts;
    d.nPts = 4;
    dgxEncObject(enc.get(), &d);
    dgxEncObjectsEnd(enc.get());

    DgxDoc doc;
    dgxOutEnd(&o);
    dgxParse(o.buf.data(), o.buf.size(), &doc);
    // With the system's blocks, as a saved document has them.
    DgxOut withSrun, withTag;
    STRIPRUN srun;
    memset(&srun, 0, sizeof srun);
    srun.nCopies = 12;
    srun.fRollWidth = 1370.0f;
    srun.nRows = -1;
    srun.fSpaceX = 2.5f;
    srun.fSpaceY = 5.0f;
    dgxSrunPut(doc, &srun, &withSrun);
    DgxDoc doc2;
    dgxParse(withSrun.buf.data(), withSrun.buf.size(), &doc2);
    std::vector<uint8_t> tag(64);
    for (size_t i = 0; i < tag.size(); ++i)
        tag[i] = uint8_t(i * 7);
    dgxNamedPut(doc2, "kv29", tag.data(), tag.size(), &withTag);
    return withTag.buf;
}

// A document as a seed, and its object chunk alone as the bytes the target reads past the
// checksums (first byte: the pictures it may point at, 8 for the first layout).
int seedDocument(const char* dir, const uint8_t* data, size_t size)
{
    int n = kvFuzzSeed(dir, "document", data, size);
    DgxDoc doc;
    DgxParts parts;
    if (dgxParse(data, size, &doc) && dgxDecodeParts(doc, &parts)) {
        std::vector<uint8_t> raw(1, uint8_t((parts.bitmaps.size() < 7 ? parts.bitmaps.size() : 7) |
                                            (parts.bCompact ? 0 : 8)));
        raw.insert(raw.end(), parts.pObjects->pData, parts.pObjects->pData + parts.pObjects->nLen);
        n += kvFuzzSeed(dir, "objects", raw.data(), raw.size());
    }
    return n;
}

// The first layout's files the drawing library's tests keep (written by its writer of then).
int firstLayoutFiles(const char* dir)
{
    int n = 0;
    // This file is fuzz/targets/ of the tree.
    std::string folder = __FILE__;
    for (int up = 0; up < 3 && folder.rfind('/') != std::string::npos; ++up)
        folder.erase(folder.rfind('/'));
    folder += "/platform/draw/tests/data";
    DIR* d = opendir(folder.c_str());
    if (!d)
        return 0;
    while (dirent* e = readdir(d)) {
        const size_t len = strlen(e->d_name);
        if (len < 4 || strcmp(e->d_name + len - 4, ".dgx") != 0)
            continue;
        FILE* f = fopen((folder + "/" + e->d_name).c_str(), "rb");
        if (!f)
            continue;
        std::string bytes;
        char buf[4096];
        size_t got;
        while ((got = fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, got);
        fclose(f);
        n += seedDocument(dir, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    closedir(d);
    return n;
}

}  // namespace

int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    for (int count : {0, 1, 4}) {
        std::vector<uint8_t> a = drawing(count, 1);
        n += seedDocument(dir, a.data(), a.size());
    }
    std::vector<uint8_t> b = drawing(2, 0);
    n += seedDocument(dir, b.data(), b.size());
    n += firstLayoutFiles(dir);
    return n;
}
#endif
