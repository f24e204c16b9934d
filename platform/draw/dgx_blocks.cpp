// Named blocks and the strip-run block of DGX documents, over buffers: finding and checking
// them in a parsed document, and the document's bytes with one of them replaced or added (the
// files themselves are dgx_file.cpp's).
#include <math.h>

#include "dgx_codec.h"

namespace {

constexpr size_t kMaxNameLen = 255;
constexpr size_t kMaxBlockSize = 64 << 20;

int nameOk(const char* name)
{
    if (!name)
        return 0;
    size_t n = strlen(name);
    return n >= 1 && n <= kMaxNameLen;
}

// The strip-run block is a u32 record size followed by the record; a later, longer record
// keeps ours as its prefix.
int srunValuesOk(const STRIPRUN& s)
{
    // Every float field by its offset (the record is packed).
    static const size_t floats[] = {4, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 68, 72, 76, 80, 84, 88, 98, 102};
    for (size_t off : floats) {
        float v;
        memcpy(&v, reinterpret_cast<const char*>(&s) + off, sizeof v);
        if (!isfinite(v))
            return 0;
    }
    if (s.nCopies < 1 || s.nCopies > 100)
        return 0;
    if (!(s.fSpaceX >= 0.0f && s.fSpaceX <= 500.0f && s.fSpaceY >= 0.0f && s.fSpaceY <= 500.0f))
        return 0;
    if (!(s.fRollWidth >= 0.0f && s.fRollWidth <= 100000.0f))
        return 0;
    return s.nRows == -1 || (s.nRows >= 0 && s.nRows <= 100000);
}

// The document's chunks in order with those that drop() picks left out; the new chunk (tag,
// head, data) takes the place of the first of them, or goes last.
template <typename Drop>
int rewrite(const DgxDoc& doc, Drop drop, const char* tag, const void* head, size_t headLen, const void* data,
            size_t len, DgxOut* o)
{
    dgxOutBegin(o);
    size_t total = kDgxHeaderSize + kDgxChunkHeadSize * (doc.chunks.size() + 2) + headLen + len;
    for (const DgxChunk& c : doc.chunks)
        total += c.nLen;
    try {
        o->buf.reserve(total < kDgxMaxFile ? total : kDgxMaxFile);
    } catch (const std::bad_alloc&) {
    }
    int placed = 0;
    auto putNew = [&]() {
        dgxChunkBegin(o, tag);
        dgxPutBytes(o, head, headLen);
        dgxPutBytes(o, data, len);
        dgxChunkEnd(o);
        placed = 1;
    };
    for (const DgxChunk& c : doc.chunks) {
        if (drop(c)) {
            if (!placed)
                putNew();
            continue;
        }
        dgxChunkRaw(o, c.tag, c.pData, c.nLen);
    }
    if (!placed)
        putNew();
    return dgxOutEnd(o);
}

}  // namespace

int dgxNamedFind(const DgxDoc& doc, const char* name, const uint8_t** data, uint32_t* len)
{
    if (!nameOk(name))
        return 0;
    const size_t n = strlen(name);
    for (const DgxChunk& c : doc.chunks) {
        std::string got;
        const uint8_t* p = nullptr;
        uint32_t size = 0;
        if (dgxTagIs(c, DGX_TAG_NAMED) && dgxNamedSplit(c, &got, &p, &size) && got.size() == n &&
            memcmp(got.data(), name, n) == 0) {
            *data = p;
            *len = size;
            return 1;
        }
    }
    return 0;
}

int dgxNamedPut(const DgxDoc& doc, const char* name, const void* data, size_t size, DgxOut* o)
{
    if (!nameOk(name) || size > kMaxBlockSize || (size && !data))
        return 0;
    const size_t n = strlen(name);
    uint8_t head[1 + kMaxNameLen];
    head[0] = uint8_t(n);
    memcpy(head + 1, name, n);
    auto drop = [&](const DgxChunk& c) {
        if (!dgxTagIs(c, DGX_TAG_NAMED))
            return 0;
        std::string got;
        // A malformed named block is dropped too: it can never be read back.
        if (!dgxNamedSplit(c, &got, nullptr, nullptr))
            return 1;
        return got.size() == n && memcmp(got.data(), name, n) == 0 ? 1 : 0;
    };
    return rewrite(doc, drop, DGX_TAG_NAMED, head, 1 + n, data, size, o);
}

int dgxSrunDecode(const DgxDoc& doc, STRIPRUN* srun)
{
    const DgxChunk* c = dgxFind(doc, DGX_TAG_SRUN);
    if (!c || !srun)
        return 0;
    DgxIn in = dgxIn(*c);
    uint32_t recSize = dgxGetU32(&in);
    if (in.bBad || recSize < sizeof(STRIPRUN) || recSize != in.nLeft)
        return 0;
    STRIPRUN tmp;
    dgxGetBytes(&in, &tmp, sizeof tmp);
    if (in.bBad || !srunValuesOk(tmp))
        return 0;
    memcpy(srun, &tmp, sizeof tmp);
    return 1;
}

int dgxSrunPut(const DgxDoc& doc, const STRIPRUN* srun, DgxOut* o)
{
    if (!srun)
        return 0;
    uint8_t head[4] = {uint8_t(sizeof(STRIPRUN)), 0, 0, 0};
    static_assert(sizeof(STRIPRUN) < 256, "size fits the first byte");
    auto drop = [](const DgxChunk& c) { return dgxTagIs(c, DGX_TAG_SRUN); };
    return rewrite(doc, drop, DGX_TAG_SRUN, head, sizeof head, srun, sizeof(STRIPRUN), o);
}
