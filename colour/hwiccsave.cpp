// ICC profile writers: the general writer, the output-device writer (several
// intents share one table) and the device-link writer. The file is assembled
// in memory here (no files, no windows) and written in one go by hwiccfile.cpp,
// so that a failed write is seen, the partial file removed and 0 returned.
#include <string.h>

#include "jbase.h"
#include "hwicc.h"

namespace {

struct OutBuf {
    uint8_t* p = nullptr;
    size_t n = 0, cap = 0;
    int bad = 0;
    ~OutBuf()
    {
        if (p) jMemFree(p);
    }
    void reserve(size_t want)
    {
        if (bad || want <= cap) return;
        size_t c = cap ? cap : 4096;
        while (c < want) c *= 2;
        uint8_t* q = (uint8_t*)jMemAlloc(c);
        if (!q) {
            bad = 1;
            return;
        }
        if (n) memcpy(q, p, n);
        if (p) jMemFree(p);
        p = q;
        cap = c;
    }
    void put(const void* d, size_t len)
    {
        reserve(n + len);
        if (bad) return;
        memcpy(p + n, d, len);
        n += len;
    }
    void zeros(size_t len)
    {
        reserve(n + len);
        if (bad) return;
        memset(p + n, 0, len);
        n += len;
    }
    void be32(uint32_t v)
    {
        uint8_t b[4] = {(uint8_t)(v >> 24), (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
        put(b, 4);
    }
    void be16(uint16_t v)
    {
        uint8_t b[2] = {(uint8_t)(v >> 8), (uint8_t)v};
        put(b, 2);
    }
    void setBe32(size_t at, uint32_t v)
    {
        if (bad) return;
        p[at] = (uint8_t)(v >> 24), p[at + 1] = (uint8_t)(v >> 16), p[at + 2] = (uint8_t)(v >> 8),
        p[at + 3] = (uint8_t)v;
    }
};

// Nearest integer, halves away from zero. The field holds -32768 to 32767.99998: a value past
// either end (the largest one read back rounds up to 32768 in single precision) is written as
// that end rather than wrapping round to the other sign; a value that is no number as 0.
int32_t toS15Fixed16(float f)
{
    double x = (double)f * 65536.0;
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return x >= 0 ? (int32_t)(x + 0.5) : (int32_t)(x - 0.5);
}

enum Writer { W_PROFILE, W_DEVICE, W_LINK };

int writes(Writer w, uint32_t sig)
{
    if (w == W_LINK)
        return sig == HW_SIG('A', '2', 'B', '0') || sig == HW_SIG('c', 'p', 'r', 't') ||
            sig == HW_SIG('d', 'e', 's', 'c') || sig == HW_SIG('p', 's', 'e', 'q');
    return hwIsLutSig(sig) || sig == HW_SIG('w', 't', 'p', 't') || sig == HW_SIG('b', 'k', 'p', 't') ||
        sig == HW_SIG('c', 'p', 'r', 't') || sig == HW_SIG('d', 'e', 's', 'c');
}

int bound(const IccProfile* icc, uint32_t sig)
{
    for (int i = 0; i < icc->nTagCount; ++i)
        if (icc->pTags[i].sig == sig && icc->pTags[i].pData) return 1;
    return 0;
}

// The table signatures one bound tag produces (the device writer lets the
// intents share A2B0's and B2A1's tables).
int entriesFor(Writer w, const IccProfile* icc, uint32_t sig, uint32_t out[3])
{
    if (w == W_DEVICE) {
        if (sig == HW_SIG('A', '2', 'B', '0')) {
            out[0] = sig, out[1] = HW_SIG('A', '2', 'B', '1'), out[2] = HW_SIG('A', '2', 'B', '2');
            return 3;
        }
        if (sig == HW_SIG('B', '2', 'A', '1')) {
            out[0] = sig, out[1] = HW_SIG('B', '2', 'A', '2');
            return 2;
        }
        // Already produced by the shared tables: a second entry would duplicate it.
        if ((sig == HW_SIG('A', '2', 'B', '1') || sig == HW_SIG('A', '2', 'B', '2')) &&
            bound(icc, HW_SIG('A', '2', 'B', '0')))
            return 0;
        if (sig == HW_SIG('B', '2', 'A', '2') && bound(icc, HW_SIG('B', '2', 'A', '1'))) return 0;
    }
    out[0] = sig;
    return 1;
}

int putLut(OutBuf& b, const IccLut* lut)
{
    const uint64_t bytes =
        hwLutTableBytes(lut->nPrecision, lut->nIn, lut->nOut, lut->nGrid, lut->nInEntries, lut->nOutEntries);
    if (bytes == 0) return 0;
    const int mft2 = lut->nPrecision == 2;
    b.put(mft2 ? "mft2" : "mft1", 4);
    b.zeros(4);
    uint8_t dims[4] = {(uint8_t)lut->nIn, (uint8_t)lut->nOut, (uint8_t)lut->nGrid, 0};
    b.put(dims, 4);
    for (int i = 0; i < 9; ++i) b.be32((uint32_t)toS15Fixed16(lut->matrix[i]));
    if (mft2) {
        b.be16((uint16_t)lut->nInEntries);
        b.be16((uint16_t)lut->nOutEntries);
        // In-memory values are host order; the file holds every number big-endian.
        const uint16_t* v = (const uint16_t*)lut->pInTables;
        const size_t n = (size_t)bytes / 2;
        b.reserve(b.n + (size_t)bytes);
        for (size_t i = 0; i < n && !b.bad; ++i) b.be16(v[i]);
    } else {
        b.put(lut->pInTables, (size_t)bytes);
    }
    return 1;
}

int putTag(OutBuf& b, uint32_t sig, const void* data)
{
    if (hwIsLutSig(sig)) return putLut(b, (const IccLut*)data);
    switch (sig) {
    case HW_SIG('w', 't', 'p', 't'):
    case HW_SIG('b', 'k', 'p', 't'): {
        const IccXYZ* x = (const IccXYZ*)data;
        b.put("XYZ ", 4);
        b.zeros(4);
        b.be32((uint32_t)toS15Fixed16(x->X));
        b.be32((uint32_t)toS15Fixed16(x->Y));
        b.be32((uint32_t)toS15Fixed16(x->Z));
        return 1;
    }
    case HW_SIG('c', 'p', 'r', 't'): {
        const char* t = (const char*)data;
        b.put("text", 4);
        b.zeros(4);
        b.put(t, strlen(t) + 1);
        return 1;
    }
    case HW_SIG('d', 'e', 's', 'c'): {
        const char* t = (const char*)data;
        const size_t len = strlen(t);
        b.put("desc", 4);
        b.zeros(4);
        b.be32((uint32_t)(len + 1));
        b.put(t, len + 1);
        b.zeros(78);  // empty Unicode and ScriptCode parts
        return 1;
    }
    case HW_SIG('p', 's', 'e', 'q'):
        b.put("pseq", 4);
        b.zeros(8);
        return 1;
    default:
        return 0;
    }
}

uint8_t* buildWith(Writer w, const IccProfile* icc, size_t* size)
{
    if (!icc || icc->nTagCount <= 0 || !icc->pTags) return 0;
    int anyBound = 0;
    int count = 0;
    uint32_t sigs[3];
    for (int i = 0; i < icc->nTagCount; ++i) {
        const IccTagEntry* t = &icc->pTags[i];
        if (!t->pData) continue;
        anyBound = 1;
        if (writes(w, t->sig)) count += entriesFor(w, icc, t->sig, sigs);
    }
    if (!anyBound) return NULL;

    OutBuf b;
    IccHeader h = icc->header;
    // A header read as it lay may carry any signature; what we write is always a standard
    // profile, so it reads back (here and elsewhere) the way it was meant.
    h.dwMagic = HW_SIG('a', 'c', 's', 'p');
    hwSwapHeader(&h);  // every number of the file is big-endian
    b.put(&h, 128);
    b.be32((uint32_t)count);
    b.zeros(12 * (size_t)count);
    size_t slot = 132;
    for (int i = 0; i < icc->nTagCount && !b.bad; ++i) {
        const IccTagEntry* t = &icc->pTags[i];
        if (!t->pData || !writes(w, t->sig)) continue;
        const int produced = entriesFor(w, icc, t->sig, sigs);
        if (produced == 0) continue;
        const size_t offset = b.n;
        if (!putTag(b, t->sig, t->pData)) return NULL;
        const size_t size = b.n - offset;
        for (int k = 0; k < produced; ++k) {
            b.setBe32(slot, sigs[k]);
            b.setBe32(slot + 4, (uint32_t)offset);
            b.setBe32(slot + 8, (uint32_t)size);
            slot += 12;
        }
        b.zeros((4 - b.n % 4) % 4);
    }
    if (b.bad) return NULL;
    b.setBe32(0, (uint32_t)b.n);
    uint8_t* bytes = b.p;
    *size = b.n;
    b.p = nullptr;
    return bytes;
}

}  // namespace

uint8_t* hwIccFormat(int writer, const IccProfile* icc, size_t* size)
{
    if (!size || writer < W_PROFILE || writer > W_LINK) return NULL;
    *size = 0;
    return buildWith(static_cast<Writer>(writer), icc, size);
}
