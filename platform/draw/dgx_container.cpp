// DGX container: header, tagged chunks with length and checksum, bounded readers and writers.
#include "dgx_internal.h"

#include <math.h>

#include <array>
#include <new>

// Turns a byte buffer into a list of checked chunks, and builds such buffers. Reading starts at
// dgxParse, which checks the header and each chunk's length, checksum and tag before it hands out
// chunks that point into the caller's buffer, so that buffer must outlive them. Writing runs from
// dgxOutBegin through chunks to dgxOutEnd, which fills in what is known only at the end. A failure
// sticks in the shared DgxOut or DgxIn state, so callers can chain puts or gets and test once.
const uint8_t kDgxMagic[8] = {'K', 'V', 'D', 'G', 'X', 0x1A, 0x0D, 0x0A};

namespace {

// Four tables: the checksum advances four bytes a step (row k: a byte followed by k zeros).
constexpr std::array<std::array<uint32_t, 256>, 4> makeCrcTables()
{
    std::array<std::array<uint32_t, 256>, 4> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Reflected CRC-32, low bit first. For i = 128, seven shifts leave 1 and the eighth gives
        // 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (int k = 1; k < 4; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr std::array<std::array<uint32_t, 256>, 4> kCrc = makeCrcTables();

uint32_t rdU16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

// Assembled byte by byte because chunk lengths are not padded, so a field may lie at an odd
// address; the host's byte order does not matter either.
uint32_t rdU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void wrU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

int tagIsPrintable(const uint8_t* t)
{
    for (int i = 0; i < 4; ++i)
        if (t[i] < 0x20 || t[i] > 0x7E)
            return 0;
    return 1;
}

}  // namespace

// The inversions at entry and exit cancel between calls, so passing one call's result as crc to
// the next gives the checksum of both ranges joined.
uint32_t dgxCrc32(const void* data, size_t size, uint32_t crc)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    crc = ~crc;
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        crc ^= uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 | uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 3]) << 24;
        // The first of the four bytes sits in the low end of crc and still has three bytes after
        // it, hence row 3; the last has none, hence row 0.
        crc = kCrc[3][crc & 0xFF] ^ kCrc[2][(crc >> 8) & 0xFF] ^ kCrc[1][(crc >> 16) & 0xFF] ^ kCrc[0][crc >> 24];
    }
    for (; i < size; ++i)
        crc = kCrc[0][(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

int dgxParse(const uint8_t* buf, size_t size, DgxDoc* out)
{
    if (!out)
        return 0;
    // Emptied before any check, so a failed parse leaves no chunks of an earlier document; the new
    // ones are swapped in only at the end.
    out->chunks.clear();
    out->nMajor = out->nMinor = 0;
    if (!buf || size < kDgxHeaderSize + kDgxChunkHeadSize || size > kDgxMaxFile)
        return 0;
    if (memcmp(buf, kDgxMagic, sizeof kDgxMagic) != 0)
        return 0;
    // Covers the magic, both version numbers and the chunk count, and is tested before any of
    // these numbers is used.
    if (dgxCrc32(buf, 16) != rdU32(buf + 16))
        return 0;
    uint32_t major = rdU16(buf + 8), minor = rdU16(buf + 10), count = rdU32(buf + 12);
    // Only the major number can refuse a file; any minor number is accepted and passed on.
    if (major == 0 || major > kDgxMajor)
        return 0;
    // Every chunk takes at least its head, so the count is bounded by the file itself.
    if (count == 0 || count > kDgxMaxChunks || count > (size - kDgxHeaderSize) / kDgxChunkHeadSize)
        return 0;

    std::vector<DgxChunk> chunks;
    try {
        // END is counted in the header but not stored in the list, hence one entry less.
        chunks.reserve(count - 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    size_t pos = kDgxHeaderSize;
    int ended = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (size - pos < kDgxChunkHeadSize)
            return 0;
        const uint8_t* head = buf + pos;
        uint32_t len = rdU32(head + 4);
        // Compared by subtraction, since pos + len could wrap where size_t has 32 bits. This also
        // keeps pos at or below size, which the test at the top of the loop relies on.
        if (len > size - pos - kDgxChunkHeadSize)
            return 0;
        // The checksum runs over tag and length, skips its own four bytes, then goes on over the
        // payload.
        uint32_t crc = dgxCrc32(head, 8);
        crc = dgxCrc32(head + kDgxChunkHeadSize, len, crc);
        if (crc != rdU32(head + 8) || !tagIsPrintable(head))
            return 0;
        DgxChunk c;
        memcpy(c.tag, head, 4);
        c.pData = head + kDgxChunkHeadSize;
        c.nLen = len;
        pos += kDgxChunkHeadSize + len;
        if (dgxTagIs(c, DGX_TAG_END)) {
            // END closes the file: it is the last counted chunk, empty, and nothing follows.
            if (i + 1 != count || len != 0 || pos != size)
                return 0;
            ended = 1;
            break;
        }
        chunks.push_back(c);
    }
    if (!ended)
        return 0;
    out->nMajor = uint16_t(major);
    out->nMinor = uint16_t(minor);
    out->chunks.swap(chunks);
    return 1;
}

// Finds where a document at the start of a longer buffer ends, by stepping from length to length
// up to END. No checksum is compared and bytes after END are allowed, so a non-zero result does
// not mean that dgxParse will accept it.
size_t dgxExtent(const uint8_t* buf, size_t size)
{
    if (!buf || size < kDgxHeaderSize || memcmp(buf, kDgxMagic, sizeof kDgxMagic) != 0)
        return 0;
    uint32_t count = rdU32(buf + 12);
    size_t pos = kDgxHeaderSize;
    for (uint32_t i = 0; i < count && i < kDgxMaxChunks; ++i) {
        if (size - pos < kDgxChunkHeadSize)
            return 0;
        const uint8_t* head = buf + pos;
        uint32_t len = rdU32(head + 4);
        if (len > size - pos - kDgxChunkHeadSize)
            return 0;
        pos += kDgxChunkHeadSize + len;
        if (memcmp(head, DGX_TAG_END, 4) == 0)
            return pos;
    }
    return 0;
}

// Returns the first chunk with the tag; the pointer goes stale once doc.chunks changes.
const DgxChunk* dgxFind(const DgxDoc& doc, const char* tag)
{
    for (const DgxChunk& c : doc.chunks)
        if (dgxTagIs(c, tag))
            return &c;
    return nullptr;
}

// The payload is one length byte, the name, then the data. With nLen 10 and a first byte of 3, the
// name is bytes 1 to 3 and the data the 6 bytes from 4. Empty data is valid, an empty name is not.
int dgxNamedSplit(const DgxChunk& c, std::string* name, const uint8_t** data, uint32_t* len)
{
    if (c.nLen < 1)
        return 0;
    uint32_t n = c.pData[0];
    if (n == 0 || n > c.nLen - 1)
        return 0;
    if (name)
        name->assign(reinterpret_cast<const char*>(c.pData + 1), n);
    if (data)
        *data = c.pData + 1 + n;
    if (len)
        *len = c.nLen - 1 - n;
    return 1;
}

// ---- writing ----------------------------------------------------------------------------------

void dgxPutBytes(DgxOut* o, const void* data, size_t len)
{
    // An empty write returns before data is looked at, so a null pointer is fine with length 0, as
    // for END.
    if (o->bFail || !len)
        return;
    // The first test keeps the subtraction in the second from wrapping. The limit is the one
    // dgxParse applies to a whole file.
    if (len > kDgxMaxFile || o->buf.size() > kDgxMaxFile - len) {
        o->bFail = 1;
        return;
    }
    try {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        // data must not point into o->buf itself, because the insert may move that storage.
        o->buf.insert(o->buf.end(), p, p + len);
    } catch (const std::bad_alloc&) {
        o->bFail = 1;
    }
}

void dgxPutU8(DgxOut* o, uint8_t v)
{
    dgxPutBytes(o, &v, 1);
}

void dgxPutU16(DgxOut* o, uint16_t v)
{
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    dgxPutBytes(o, b, 2);
}

void dgxPutU32(DgxOut* o, uint32_t v)
{
    uint8_t b[4];
    wrU32(b, v);
    dgxPutBytes(o, b, 4);
}

void dgxPutI32(DgxOut* o, int32_t v)
{
    dgxPutU32(o, uint32_t(v));
}

void dgxPutF32(DgxOut* o, float v)
{
    uint32_t u;
    memcpy(&u, &v, 4);
    dgxPutU32(o, u);
}

// A null text is written like an empty one, as length 0; no terminator is stored.
void dgxPutStr(DgxOut* o, const char* s)
{
    size_t n = s ? strlen(s) : 0;
    dgxPutU32(o, uint32_t(n));
    dgxPutBytes(o, s, n);
}

void dgxPutStrN(DgxOut* o, const char* s, size_t n)
{
    if (n > 0xFFFFFFFFu) {
        o->bFail = 1;
        return;
    }
    dgxPutU32(o, uint32_t(n));
    dgxPutBytes(o, s, n);
}

// Overwrites bytes already written, such as a count learnt later. For a chunk's payload this must
// happen before dgxChunkEnd, which takes the checksum.
void dgxPatchU32(DgxOut* o, size_t at, uint32_t v)
{
    if (o->bFail || at + 4 > o->buf.size())
        return;
    wrU32(o->buf.data() + at, v);
}

void dgxOutBegin(DgxOut* o)
{
    o->buf.clear();
    o->nChunks = 0;
    // 0 can stand for no open chunk because the header occupies that offset.
    o->nChunkAt = 0;
    o->bFail = 0;
    uint8_t head[kDgxHeaderSize] = {};
    memcpy(head, kDgxMagic, sizeof kDgxMagic);
    head[8] = uint8_t(kDgxMajor);
    head[9] = uint8_t(kDgxMajor >> 8);
    head[10] = uint8_t(kDgxMinor);
    head[11] = uint8_t(kDgxMinor >> 8);
    dgxPutBytes(o, head, sizeof head);
}

void dgxChunkBegin(DgxOut* o, const char* tag)
{
    // Chunks do not nest: one still open is closed first.
    if (o->nChunkAt)
        dgxChunkEnd(o);
    uint8_t head[kDgxChunkHeadSize] = {};
    memcpy(head, tag, 4);
    o->nChunkAt = o->buf.size();
    dgxPutBytes(o, head, sizeof head);
}

void dgxChunkEnd(DgxOut* o)
{
    if (!o->nChunkAt)
        return;
    size_t at = o->nChunkAt;
    o->nChunkAt = 0;
    if (o->bFail || o->buf.size() < at + kDgxChunkHeadSize)
        return;
    size_t len = o->buf.size() - at - kDgxChunkHeadSize;
    if (len > 0xFFFFFFFFu) {
        o->bFail = 1;
        return;
    }
    uint8_t* head = o->buf.data() + at;
    wrU32(head + 4, uint32_t(len));
    // Taken after the length is in place, because the checksum covers it, just as dgxParse
    // computes it.
    uint32_t crc = dgxCrc32(head, 8);
    crc = dgxCrc32(head + kDgxChunkHeadSize, len, crc);
    wrU32(head + 8, crc);
    if (++o->nChunks > kDgxMaxChunks)
        o->bFail = 1;
}

void dgxChunkRaw(DgxOut* o, const char* tag, const void* data, size_t len)
{
    dgxChunkBegin(o, tag);
    dgxPutBytes(o, data, len);
    dgxChunkEnd(o);
}

// Closes the file with END, which is counted too. The count goes in before the header checksum
// that covers it, so nothing may be appended afterwards.
int dgxOutEnd(DgxOut* o)
{
    dgxChunkRaw(o, DGX_TAG_END, nullptr, 0);
    if (o->bFail || o->buf.size() < kDgxHeaderSize)
        return 0;
    uint8_t* head = o->buf.data();
    wrU32(head + 12, o->nChunks);
    wrU32(head + 16, dgxCrc32(head, 16));
    return 1;
}

// ---- bounded reading --------------------------------------------------------------------------

const uint8_t* dgxGetSpan(DgxIn* in, size_t len)
{
    // Once a read overruns, later ones fail too, even if they would fit, so no value is taken from
    // a wrong position.
    if (in->bBad || len > in->nLeft) {
        in->bBad = 1;
        return nullptr;
    }
    const uint8_t* p = in->p;
    in->p += len;
    in->nLeft -= len;
    return p;
}

int dgxGetBytes(DgxIn* in, void* out, size_t len)
{
    const uint8_t* p = dgxGetSpan(in, len);
    if (!p) {
        // Zeroed so that a caller who tests bBad only later does not work on uninitialised memory.
        if (len)
            memset(out, 0, len);
        return 0;
    }
    if (len)
        memcpy(out, p, len);
    return 1;
}

uint8_t dgxGetU8(DgxIn* in)
{
    const uint8_t* p = dgxGetSpan(in, 1);
    return p ? p[0] : 0;
}

uint16_t dgxGetU16(DgxIn* in)
{
    const uint8_t* p = dgxGetSpan(in, 2);
    return p ? uint16_t(rdU16(p)) : 0;
}

uint32_t dgxGetU32(DgxIn* in)
{
    const uint8_t* p = dgxGetSpan(in, 4);
    return p ? rdU32(p) : 0;
}

int32_t dgxGetI32(DgxIn* in)
{
    return int32_t(dgxGetU32(in));
}

float dgxGetF32(DgxIn* in)
{
    uint32_t u = dgxGetU32(in);
    float f;
    memcpy(&f, &u, 4);
    return f;
}

float dgxGetFinite(DgxIn* in)
{
    float f = dgxGetF32(in);
    if (!isfinite(f)) {
        in->bBad = 1;
        return 0.0f;
    }
    return f;
}

// Bounds a stored count by the bytes left, so a caller can allocate for it before reading the
// items. With 100 bytes left and minSize 6, at most 16 passes; minSize 0 leaves only max.
uint32_t dgxGetCount(DgxIn* in, uint32_t max, size_t minSize)
{
    uint32_t n = dgxGetU32(in);
    if (in->bBad)
        return 0;
    if (n > max || (minSize && n > in->nLeft / minSize)) {
        in->bBad = 1;
        return 0;
    }
    return n;
}

int dgxGetStr(DgxIn* in, char* buf, size_t size)
{
    uint32_t n = dgxGetU32(in);
    if (!size) {
        in->bBad = 1;
        return 0;
    }
    buf[0] = 0;
    // One byte is kept for the terminator: a buffer of 8 takes 7 characters. A longer text marks
    // the input bad instead of being cut.
    if (in->bBad || n >= size) {
        in->bBad = 1;
        return 0;
    }
    if (!dgxGetBytes(in, buf, n)) {
        buf[0] = 0;
        return 0;
    }
    buf[n] = 0;
    return 1;
}

// Zero bytes inside the text are kept, and s stays unchanged when the read fails.
int dgxGetString(DgxIn* in, std::string* s, uint32_t max)
{
    uint32_t n = dgxGetU32(in);
    if (in->bBad || n > max) {
        in->bBad = 1;
        return 0;
    }
    const uint8_t* p = dgxGetSpan(in, n);
    if (!p)
        return 0;
    try {
        s->assign(reinterpret_cast<const char*>(p), n);
    } catch (const std::bad_alloc&) {
        in->bBad = 1;
        return 0;
    }
    return 1;
}
