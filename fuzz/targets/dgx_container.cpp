// DGX container: the whole-file check and chunk list, named blocks and the bounded payload
// reader, over any bytes. Seeds: documents made by the container's own writer.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dgx_internal.h"
#include "kvfuzz.h"

namespace {

// Reads a payload the way the decoders do: counts bounded by what is left, strings, numbers.
// The payload gets a heap block of its exact size, so a read one byte past it is caught (in
// the file it would only reach the next chunk's head).
void walkPayload(const DgxChunk& chunk)
{
    std::unique_ptr<uint8_t[]> own(new uint8_t[chunk.nLen]);
    if (chunk.nLen)
        memcpy(own.get(), chunk.pData, chunk.nLen);
    DgxChunk c = chunk;
    c.pData = own.get();
    DgxIn in = dgxIn(c);
    uint32_t n = dgxGetCount(&in, 1000, 4);
    for (uint32_t i = 0; i < n && !in.bBad; ++i) {
        switch (dgxGetU8(&in) & 3) {
        case 0: {
            char buf[64];
            dgxGetStr(&in, buf, sizeof buf);
            KV_FUZZ_CHECK(strlen(buf) < sizeof buf);
            break;
        }
        case 1: {
            std::string s;
            dgxGetString(&in, &s, 4096);
            KV_FUZZ_CHECK(s.size() <= 4096);
            break;
        }
        case 2:
            dgxGetFinite(&in);
            dgxGetI32(&in);
            break;
        default: {
            const uint16_t len = dgxGetU16(&in);
            const uint8_t* span = dgxGetSpan(&in, len);
            KV_FUZZ_CHECK(!span || (span >= c.pData && span + len <= c.pData + c.nLen));
            if (span && len)
                KV_FUZZ_CHECK(span[len - 1] == span[len - 1]);  // the span's bytes are readable
            break;
        }
        }
    }
}

void checkNamed(const DgxChunk& c)
{
    std::string name;
    const uint8_t* p = NULL;
    uint32_t len = 0;
    if (dgxNamedSplit(c, &name, &p, &len))
        KV_FUZZ_CHECK(p >= c.pData && p + len <= c.pData + c.nLen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes as a file: header, lengths, checksums, END.
    DgxDoc doc;
    // The document's own length within a larger block (the clipboard's): never past the block,
    // and a whole file ends where its END does.
    size_t extent = dgxExtent(data, size);
    KV_FUZZ_CHECK(extent <= size);
    if (dgxParse(data, size, &doc)) {
        KV_FUZZ_CHECK(extent == size);
        for (const DgxChunk& c : doc.chunks) {
            KV_FUZZ_CHECK(c.pData >= data && c.nLen <= size && c.pData + c.nLen <= data + size);
            if (dgxTagIs(c, DGX_TAG_NAMED))
                checkNamed(c);
            walkPayload(c);
        }
    } else {
        KV_FUZZ_CHECK(doc.chunks.empty());
    }

    // The bytes as a payload (past the checksums, which random bytes seldom get right).
    DgxChunk whole = {{'N', 'T', 'A', 'G'}, data, static_cast<uint32_t>(size)};
    checkNamed(whole);
    walkPayload(whole);

    // The bytes cut into chunks, written and read back: the same chunks in the same order.
    std::vector<DgxChunk> parts;
    for (size_t at = 0; at < size;) {
        const size_t len = std::min<size_t>(data[at] % 64, size - at - 1);
        parts.push_back(DgxChunk{{'X', 'T', static_cast<char>('A' + parts.size() % 26), 'G'}, data + at + 1,
                                 static_cast<uint32_t>(len)});
        at += 1 + len;
    }
    DgxOut o;
    dgxOutBegin(&o);
    for (const DgxChunk& c : parts)
        dgxChunkRaw(&o, std::string(c.tag, 4).c_str(), c.pData, c.nLen);
    KV_FUZZ_CHECK(dgxOutEnd(&o));
    DgxDoc again;
    KV_FUZZ_CHECK(dgxParse(o.buf.data(), o.buf.size(), &again));
    KV_FUZZ_CHECK(again.chunks.size() == parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        KV_FUZZ_CHECK(again.chunks[i].nLen == parts[i].nLen && memcmp(again.chunks[i].tag, parts[i].tag, 4) == 0 &&
                      (!parts[i].nLen || memcmp(again.chunks[i].pData, parts[i].pData, parts[i].nLen) == 0));
    return 0;
}

#ifdef KV_FUZZ_SEEDS
// Documents as the writer makes them: empty, typical chunks, named blocks, many chunks.
int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    {
        DgxOut o;
        dgxOutBegin(&o);
        dgxOutEnd(&o);
        n += kvFuzzSeed(dir, "empty", o.buf.data(), o.buf.size());
    }
    {
        DgxOut o;
        dgxOutBegin(&o);
        dgxChunkBegin(&o, DGX_TAG_INFO);
        dgxPutStr(&o, "Kavira KVFRONT");
        dgxChunkEnd(&o);
        dgxChunkBegin(&o, DGX_TAG_PAPER);
        dgxPutU32(&o, 3);
        for (int i = 0; i < 3; ++i) {
            dgxPutU8(&o, static_cast<uint8_t>(i));
            dgxPutF32(&o, 210.0f + i);
            dgxPutI32(&o, -i);
        }
        dgxChunkEnd(&o);
        dgxChunkBegin(&o, DGX_TAG_NAMED);
        dgxPutU8(&o, 4);
        dgxPutBytes(&o, "kv29", 4);
        dgxPutU32(&o, 0x12345678);
        dgxPutStr(&o, "paper A4");
        dgxChunkEnd(&o);
        dgxChunkBegin(&o, DGX_TAG_SRUN);
        dgxPutU32(&o, 2);
        dgxPutU8(&o, 1);
        dgxPutStr(&o, "strip");
        dgxPutU8(&o, 3);
        dgxPutU16(&o, 4);
        dgxPutBytes(&o, "abcd", 4);
        dgxChunkEnd(&o);
        dgxOutEnd(&o);
        n += kvFuzzSeed(dir, "typical", o.buf.data(), o.buf.size());
    }
    {
        DgxOut o;
        dgxOutBegin(&o);
        for (int i = 0; i < 40; ++i) {
            char payload[32];
            snprintf(payload, sizeof payload, "chunk %d", i);
            dgxChunkRaw(&o, i % 2 ? DGX_TAG_OBJECTS : "XTRA", payload, strlen(payload));
        }
        dgxOutEnd(&o);
        n += kvFuzzSeed(dir, "many", o.buf.data(), o.buf.size());
    }
    return n;
}
#endif
