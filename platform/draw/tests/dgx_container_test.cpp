// The DGX container over buffers: layout, unknown chunks, and damaged files failing cleanly.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "dgx_internal.h"

namespace {

struct Built {
    std::vector<uint8_t> bytes;
    // For the sample the entries are INFO, ZZZZ, OBJECTS, SRUN, END and the file size, in that
    // order. The damage cases pick their chunk by these indices, so adding or moving a chunk in
    // buildSample means renumbering them.
    std::vector<size_t> bounds;  // offset of every chunk head, then the end of the file
};

Built buildSample()
{
    DgxOut o;
    dgxOutBegin(&o);
    Built b;
    b.bounds.push_back(o.buf.size());
    dgxChunkBegin(&o, DGX_TAG_INFO);
    dgxPutStr(&o, "Kavira 3.x");
    dgxChunkEnd(&o);
    b.bounds.push_back(o.buf.size());
    dgxChunkBegin(&o, "ZZZZ");  // a chunk some later writer added
    for (int i = 0; i < 40; ++i)
        dgxPutU32(&o, 0xA5A5A5A5u ^ uint32_t(i));
    dgxChunkEnd(&o);
    b.bounds.push_back(o.buf.size());
    dgxChunkBegin(&o, DGX_TAG_OBJECTS);
    dgxPutU32(&o, 3);
    for (int i = 0; i < 3; ++i)
        dgxPutF32(&o, 1.5f * float(i));
    dgxChunkEnd(&o);
    b.bounds.push_back(o.buf.size());
    dgxChunkRaw(&o, DGX_TAG_SRUN, "\x01\x02\x03", 3);
    b.bounds.push_back(o.buf.size());
    EXPECT_EQ(1, dgxOutEnd(&o));
    b.bounds.push_back(o.buf.size());
    // Copied after dgxOutEnd, because that call appends the END chunk and the parser accepts
    // nothing without it.
    b.bytes = o.buf;
    return b;
}

uint32_t le32(const std::vector<uint8_t>& v, size_t at)
{
    // Each byte is widened before the shift; as a plain int, a byte of 0x80 or more shifted by 24
    // would overflow. The caller must make sure that four bytes exist at this offset.
    return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}

void put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = uint8_t(x >> (8 * i));
}

// Rewrites the checksums after a deliberate change so that only the change itself is tested.
void resealChunk(std::vector<uint8_t>& v, size_t head)
{
    // A length past the end is sealed over what is there (the reader must not get that far).
    size_t len = le32(v, head + 4);
    if (len > v.size() - head - 12)
        len = v.size() - head - 12;
    // The checksum covers tag, length and payload but not its own field, so it is computed in two
    // steps, the first result being carried into the second.
    uint32_t crc = dgxCrc32(v.data() + head, 8);
    crc = dgxCrc32(v.data() + head + 12, len, crc);
    put32(v, head + 8, crc);
}

void resealHeader(std::vector<uint8_t>& v)
{
    // The header's checksum sits at offset 16 and covers the 16 bytes before it: magic, the
    // versions at 8 and 10, and the chunk count at 12.
    put32(v, 16, dgxCrc32(v.data(), 16));
}

}  // namespace

TEST(DgxContainer, WritesHeaderAndChunksAndReadsThemBack)
{
    Built b = buildSample();
    ASSERT_GE(b.bytes.size(), kDgxHeaderSize);
    EXPECT_EQ(0, memcmp(b.bytes.data(), "KVDGX\x1A\r\n", 8));
    EXPECT_EQ(5u, le32(b.bytes, 12));  // four chunks and END

    DgxDoc doc;
    ASSERT_EQ(1, dgxParse(b.bytes.data(), b.bytes.size(), &doc));
    EXPECT_EQ(kDgxMajor, doc.nMajor);
    // END is included in the header's count but not listed among the parsed chunks, hence five
    // there and four here.
    ASSERT_EQ(4u, doc.chunks.size());
    const DgxChunk* info = dgxFind(doc, DGX_TAG_INFO);
    ASSERT_NE(nullptr, info);
    DgxIn in = dgxIn(*info);
    char text[32];
    EXPECT_EQ(1, dgxGetStr(&in, text, sizeof text));
    EXPECT_STREQ("Kavira 3.x", text);
    EXPECT_EQ(0u, in.nLeft);

    const DgxChunk* objs = dgxFind(doc, DGX_TAG_OBJECTS);
    ASSERT_NE(nullptr, objs);
    in = dgxIn(*objs);
    // Allows at most 100 items of at least 4 bytes each. The payload has 12 bytes left after the
    // count, just enough for the three floats.
    uint32_t n = dgxGetCount(&in, 100, 4);
    ASSERT_EQ(3u, n);
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(1.5f * float(i), dgxGetFinite(&in));
    EXPECT_FALSE(in.bBad);

    const DgxChunk* srun = dgxFind(doc, DGX_TAG_SRUN);
    ASSERT_NE(nullptr, srun);
    EXPECT_EQ(3u, srun->nLen);
    // The sample has no such chunk, and a tag that is absent gives a null pointer.
    EXPECT_EQ(nullptr, dgxFind(doc, DGX_TAG_GRID));
}

TEST(DgxContainer, UnknownChunksAreListedForSkippingAndNewerMinorVersionsRead)
{
    Built b = buildSample();
    // The version lies under the header checksum, so without the reseal below the file would be
    // refused for that and the version rule would go untested.
    b.bytes[10] = 7;  // minor version 7: additions only
    resealHeader(b.bytes);
    DgxDoc doc;
    ASSERT_EQ(1, dgxParse(b.bytes.data(), b.bytes.size(), &doc));
    EXPECT_EQ(7, doc.nMinor);
    EXPECT_TRUE(dgxTagIs(doc.chunks[1], "ZZZZ"));
    // Forty values of four bytes. The length must be right even for an unknown tag, as it is what
    // leads to the next chunk.
    EXPECT_EQ(160u, doc.chunks[1].nLen);
    EXPECT_NE(nullptr, dgxFind(doc, DGX_TAG_OBJECTS));  // what follows the unknown one is found
}

TEST(DgxContainer, DamagedFilesFailCleanly)
{
    const Built good = buildSample();
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"magic only", std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + 8)});
    for (size_t i = 0; i + 1 < good.bounds.size(); ++i) {
        // Cut at the chunk boundary, and inside the head and the payload of the chunk there.
        for (size_t extra : {size_t(0), size_t(5), size_t(13)}) {
            // With a 12-byte head, 5 falls inside it and 13 is one byte into the payload. A cut at
            // or beyond the file size would leave the good file whole, so it is skipped; this
            // happens for END, which has no payload.
            size_t at = good.bounds[i] + extra;
            if (at >= good.bytes.size())
                continue;
            cases.push_back({"truncated at " + std::to_string(at),
                             std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + at)});
        }
    }
    {
        Case c{"chunk length past the end", good.bytes};
        // The length is close to 2^31, so adding it to an offset in signed 32-bit arithmetic would
        // overflow.
        put32(c.bytes, good.bounds[2] + 4, 0x7FFFFFF0u);
        resealChunk(c.bytes, good.bounds[2]);
        cases.push_back(c);
    }
    {
        Case c{"chunk length one past the end", good.bytes};
        // The last entry of bounds is the end of the file, so the one before it is the head of
        // END. END is empty, and a length of 1 therefore reaches exactly one byte too far.
        size_t last = good.bounds[good.bounds.size() - 2];  // END
        put32(c.bytes, last + 4, 1);
        resealChunk(c.bytes, last);
        cases.push_back(c);
    }
    {
        Case c{"huge chunk count", good.bytes};
        // A parser that reserved room from this number before checking it against the file would
        // ask for billions of entries.
        put32(c.bytes, 12, 0xFFFFFFFFu);
        resealHeader(c.bytes);
        cases.push_back(c);
    }
    {
        Case c{"count one short (END not counted)", good.bytes};
        put32(c.bytes, 12, le32(good.bytes, 12) - 1);
        resealHeader(c.bytes);
        cases.push_back(c);
    }
    {
        Case c{"count zero", good.bytes};
        put32(c.bytes, 12, 0);
        resealHeader(c.bytes);
        cases.push_back(c);
    }
    {
        Case c{"wrong chunk checksum", good.bytes};
        // Offset 8 is the checksum field itself; no reseal follows, so the payload is intact and
        // only the stored value disagrees.
        c.bytes[good.bounds[1] + 8] ^= 0x01;
        cases.push_back(c);
    }
    {
        Case c{"wrong header checksum", good.bytes};
        c.bytes[16] ^= 0x80;
        cases.push_back(c);
    }
    {
        Case c{"newer major version", good.bytes};
        c.bytes[8] = uint8_t(kDgxMajor + 1);
        resealHeader(c.bytes);
        cases.push_back(c);
    }
    {
        Case c{"bytes after END", good.bytes};
        c.bytes.push_back(0);
        cases.push_back(c);
    }
    {
        Case c{"no END", std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + good.bounds[4])};
        // The count is lowered to the four chunks that remain, which leaves the missing END as the
        // one fault.
        put32(c.bytes, 12, 4);
        resealHeader(c.bytes);
        cases.push_back(c);
    }
    // Every single byte flipped, one at a time: the checksums cover every byte of the file.
    for (size_t i = 0; i < good.bytes.size(); ++i) {
        Case c{"byte " + std::to_string(i) + " flipped", good.bytes};
        // No reseal here either. The change stays within one byte, and a CRC-32 detects any error
        // confined to 32 consecutive bits, so the outcome does not depend on luck.
        c.bytes[i] ^= 0x5A;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DgxDoc doc;
        // The document starts with a leftover chunk, so the empty list checked below shows that a
        // failed parse clears it and does not merely add nothing.
        doc.chunks.push_back(DgxChunk{});
        EXPECT_EQ(0, dgxParse(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(), &doc));
        EXPECT_TRUE(doc.chunks.empty());
    }
}

TEST(DgxContainer, BoundedReaderRefusesCountsAndStringsBeyondThePayload)
{
    DgxOut o;
    dgxPutU32(&o, 0x40000000u);  // a count no payload can hold
    dgxPutU32(&o, 7);
    {
        DgxIn in = dgxIn(o.buf.data(), o.buf.size());
        EXPECT_EQ(0u, dgxGetCount(&in, 0xFFFFFFFFu, 1));
        EXPECT_TRUE(in.bBad);
        // The next four bytes hold a readable 7. Getting 0 shows that once a reader is marked bad
        // it stays so, which lets callers read several fields and check bBad once at the end.
        EXPECT_EQ(0u, dgxGetU32(&in));  // stays bad
    }
    {
        DgxIn in = dgxIn(o.buf.data() + 4, 4);
        // With an item size of 0 the payload length cannot be the reason for refusal, so it is the
        // limit of 6 that rejects the count of 7.
        EXPECT_EQ(0u, dgxGetCount(&in, 6, 0));  // above the caller's limit
        EXPECT_TRUE(in.bBad);
    }

    DgxOut s;
    dgxPutStr(&s, "0123456789");
    // Filled beforehand so that the empty string expected below must come from the call. Ten
    // characters and a terminator do not fit in 8 bytes, and the text is refused outright, not
    // shortened.
    char small[8] = "xxxxxxx";
    DgxIn in = dgxIn(s.buf.data(), s.buf.size());
    EXPECT_EQ(0, dgxGetStr(&in, small, sizeof small));
    EXPECT_TRUE(in.bBad);
    EXPECT_STREQ("", small);

    DgxOut f;
    dgxPutU32(&f, 0x7FC00000u);  // NaN
    in = dgxIn(f.buf.data(), f.buf.size());
    // A value that is not finite reads as 0 and marks the reader bad, so it cannot slip into later
    // arithmetic.
    EXPECT_EQ(0.0f, dgxGetFinite(&in));
    EXPECT_TRUE(in.bBad);
}

TEST(DgxContainer, NamedBlockPayloadSplits)
{
    DgxOut o;
    dgxOutBegin(&o);
    dgxChunkBegin(&o, DGX_TAG_NAMED);
    // The payload is a length byte, the name without a terminator, then the data. Here 1 + 4 + 4 =
    // 9 bytes leave 4 for the data.
    dgxPutU8(&o, 4);
    dgxPutBytes(&o, "kv29", 4);
    dgxPutBytes(&o, "DATA", 4);
    dgxChunkEnd(&o);
    dgxChunkRaw(&o, DGX_TAG_NAMED, "\x09kv", 3);  // name longer than the payload
    ASSERT_EQ(1, dgxOutEnd(&o));
    DgxDoc doc;
    // The file still parses with the bad name in it: the container checks lengths and checksums,
    // and what a payload means is left to dgxNamedSplit, which refuses a name of 9 bytes where two
    // follow.
    ASSERT_EQ(1, dgxParse(o.buf.data(), o.buf.size(), &doc));
    ASSERT_EQ(2u, doc.chunks.size());
    std::string name;
    const uint8_t* data = nullptr;
    uint32_t len = 0;
    ASSERT_EQ(1, dgxNamedSplit(doc.chunks[0], &name, &data, &len));
    EXPECT_EQ("kv29", name);
    EXPECT_EQ(4u, len);
    EXPECT_EQ(0, memcmp(data, "DATA", 4));
    EXPECT_EQ(0, dgxNamedSplit(doc.chunks[1], &name, &data, &len));
}
