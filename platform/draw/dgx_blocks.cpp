// Named blocks and the strip-run block of DGX documents.
#include <math.h>
#include <string.h>

#include "dgx_internal.h"
#include "jdraw.h"
#include "drawint.h"

namespace {

constexpr size_t kMaxNameLen = 255;
constexpr int kMaxBlockSize = 64 << 20;

int nameOk(const char* name)
{
    if (!name)
        return 0;
    size_t n = strlen(name);
    return n >= 1 && n <= kMaxNameLen;
}

int dropNamed(const DgxChunk& c, const void* param)
{
    if (!dgxTagIs(c, DGX_TAG_NAMED))
        return 0;
    std::string name;
    // A malformed named block is dropped too: it can never be read back.
    if (!dgxNamedSplit(c, &name, nullptr, nullptr))
        return 1;
    return name == static_cast<const char*>(param);
}

int dropSrun(const DgxChunk& c, const void*)
{
    return dgxTagIs(c, DGX_TAG_SRUN);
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

}  // namespace

KVAPI int jFileSaveDGXTag(const char* path, const char* name, const void* data, int size)
{
    drawRecord("jFileSaveDGXTag %s %s %d", path ? path : "(null)", name ? name : "(null)", size);
    if (!nameOk(name) || size < 0 || size > kMaxBlockSize || (size && !data))
        return 0;
    std::vector<uint8_t> bytes;
    DgxDoc doc;
    if (!dgxLoadDoc(path, &bytes, &doc))
        return 0;
    uint8_t head[1 + kMaxNameLen];
    size_t n = strlen(name);
    head[0] = uint8_t(n);
    memcpy(head + 1, name, n);
    return dgxRewriteDoc(path, doc, dropNamed, name, DGX_TAG_NAMED, head, 1 + n, data, size_t(size));
}

KVAPI int jFileLoadDGXTag(const char* path, const char* name, void* data, int size)
{
    drawRecord("jFileLoadDGXTag %s %s %d", path ? path : "(null)", name ? name : "(null)", size);
    if (!nameOk(name) || size < 0 || (size && !data))
        return 0;
    std::vector<uint8_t> bytes;
    DgxDoc doc;
    if (!dgxLoadDoc(path, &bytes, &doc))
        return 0;
    for (const DgxChunk& c : doc.chunks) {
        if (!dgxTagIs(c, DGX_TAG_NAMED))
            continue;
        std::string got;
        const uint8_t* p = nullptr;
        uint32_t len = 0;
        if (!dgxNamedSplit(c, &got, &p, &len) || got != name)
            continue;
        // A block of another size is not the one asked for.
        if (len != uint32_t(size))
            return 0;
        if (size)
            memcpy(data, p, size_t(size));
        return 1;
    }
    return 0;
}

KVAPI int jFileSaveDGXSrun(const char* path, const STRIPRUN* srun)
{
    drawRecord("jFileSaveDGXSrun %s", path ? path : "(null)");
    if (!srun)
        return 0;
    std::vector<uint8_t> bytes;
    DgxDoc doc;
    if (!dgxLoadDoc(path, &bytes, &doc))
        return 0;
    uint8_t head[4] = {uint8_t(sizeof(STRIPRUN)), 0, 0, 0};
    static_assert(sizeof(STRIPRUN) < 256, "size fits the first byte");
    return dgxRewriteDoc(path, doc, dropSrun, nullptr, DGX_TAG_SRUN, head, sizeof head, srun, sizeof(STRIPRUN));
}

KVAPI int jFileLoadDGXSrun(const char* path, STRIPRUN* srun)
{
    drawRecord("jFileLoadDGXSrun %s", path ? path : "(null)");
    if (!srun)
        return 0;
    std::vector<uint8_t> bytes;
    DgxDoc doc;
    if (!dgxLoadDoc(path, &bytes, &doc))
        return 0;
    const DgxChunk* c = dgxFind(doc, DGX_TAG_SRUN);
    if (!c)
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
