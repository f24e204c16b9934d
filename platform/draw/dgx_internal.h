// DGX container internals: the chunked file layout, bounded readers and writers.
//
// A DGX file is a 20-byte header followed by tagged chunks and a closing "END " chunk:
//   header: magic[8] "KVDGX" 1A 0D 0A; u16 major; u16 minor; u32 chunk count (END included);
//           u32 CRC-32 of the 16 bytes before it.
//   chunk:  tag[4]; u32 payload length; u32 CRC-32 of tag, length and payload; payload.
// Everything is little-endian. A reader skips the chunks it does not know; a file whose
// major version is newer than ours is refused. This code parses buffers and stays out of
// windows.h so that tests can feed it bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

constexpr uint16_t kDgxMajor = 1;
constexpr uint16_t kDgxMinor = 1;  // 1: the compact object and picture chunks
constexpr size_t kDgxHeaderSize = 20;
constexpr size_t kDgxChunkHeadSize = 12;
constexpr uint32_t kDgxMaxChunks = 1u << 20;
constexpr size_t kDgxMaxFile = size_t(1) << 29;  // whole files are read into memory (512 MiB)

extern const uint8_t kDgxMagic[8];

// Chunk tags of a document.
#define DGX_TAG_INFO "INFO"  // writer information (creator text)
#define DGX_TAG_PAPER "PAPR" // ViewPaper
#define DGX_TAG_LAYERS "LAYR"
#define DGX_TAG_GUIDES "GUID"
#define DGX_TAG_GRID "GRID"
#define DGX_TAG_PALETTE "PALT"
#define DGX_TAG_BITMAPS "BMPS"
#define DGX_TAG_OBJECTS "OBJS"
#define DGX_TAG_SRUN "SRUN"  // strip-run record
#define DGX_TAG_NAMED "NTAG" // a caller's named block: u8 name length, name, data
#define DGX_TAG_END "END "

struct DgxChunk {
    char tag[4];
    const uint8_t* pData;  // inside the parsed buffer
    uint32_t nLen;
};

struct DgxDoc {
    uint16_t nMajor = 0;
    uint16_t nMinor = 0;
    std::vector<DgxChunk> chunks;  // in file order, END not included
};

uint32_t dgxCrc32(const void* data, size_t size, uint32_t crc = 0);

// Checks the whole buffer (magic, version, count, every length and checksum, END, nothing
// after it) and lists the chunks. 1 / 0; on 0 the document is left empty.
int dgxParse(const uint8_t* buf, size_t size, DgxDoc* out);

// The length of the document at the start of buf: its header and chunks up to and including
// END, by their length fields alone (the checksums are dgxParse's); 0 when no END lies within
// size. For memory handed over with a size of at least the document's (a clipboard block).
size_t dgxExtent(const uint8_t* buf, size_t size);

inline int dgxTagIs(const DgxChunk& c, const char* tag)
{
    return memcmp(c.tag, tag, 4) == 0;
}

// First chunk with the tag, or NULL.
const DgxChunk* dgxFind(const DgxDoc& doc, const char* tag);

// A named block's name and data (NTAG payload), 1 / 0 when the payload is malformed.
int dgxNamedSplit(const DgxChunk& c, std::string* name, const uint8_t** data, uint32_t* len);

// ---- writing ----------------------------------------------------------------------------------

struct DgxOut {
    std::vector<uint8_t> buf;
    uint32_t nChunks = 0;
    size_t nChunkAt = 0;  // offset of the open chunk's head, 0 = none
    int bFail = 0;        // a size limit was crossed or memory ran out
};

void dgxOutBegin(DgxOut* o);                       // the header, to be completed by dgxOutEnd
void dgxChunkBegin(DgxOut* o, const char* tag);    // opens a chunk (closing any open one)
void dgxChunkEnd(DgxOut* o);                       // fills in its length and checksum
void dgxChunkRaw(DgxOut* o, const char* tag, const void* data, size_t len);
int dgxOutEnd(DgxOut* o);                          // END chunk, count and header checksum; 1 / 0

void dgxPutBytes(DgxOut* o, const void* data, size_t len);
void dgxPutU8(DgxOut* o, uint8_t v);
void dgxPutU16(DgxOut* o, uint16_t v);
void dgxPutU32(DgxOut* o, uint32_t v);
void dgxPutI32(DgxOut* o, int32_t v);
void dgxPutF32(DgxOut* o, float v);
void dgxPutStr(DgxOut* o, const char* s);          // u32 length, bytes (no terminator)
void dgxPutStrN(DgxOut* o, const char* s, size_t n);
// Overwrites a u32 written earlier at offset `at` (a length known only afterwards).
void dgxPatchU32(DgxOut* o, size_t at, uint32_t v);

// ---- bounded reading of a payload -------------------------------------------------------------

// Every read past the end, or any failed check, sets bBad; later reads then give zeros, so a
// decoder checks bBad once at its end (and before each allocation it sizes by a count).
struct DgxIn {
    const uint8_t* p;
    size_t nLeft;
    int bBad;
};

inline DgxIn dgxIn(const uint8_t* p, size_t n)
{
    return DgxIn{p, n, 0};
}
inline DgxIn dgxIn(const DgxChunk& c)
{
    return DgxIn{c.pData, c.nLen, 0};
}

int dgxGetBytes(DgxIn* in, void* out, size_t len);
const uint8_t* dgxGetSpan(DgxIn* in, size_t len);  // NULL (and bBad) when short
uint8_t dgxGetU8(DgxIn* in);
uint16_t dgxGetU16(DgxIn* in);
uint32_t dgxGetU32(DgxIn* in);
int32_t dgxGetI32(DgxIn* in);
float dgxGetF32(DgxIn* in);          // any bit pattern
float dgxGetFinite(DgxIn* in);       // a non-finite value marks the input bad
// A count of elements that each take at least minSize bytes of what is left, and at most max.
uint32_t dgxGetCount(DgxIn* in, uint32_t max, size_t minSize);
// A string of at most max bytes into a buffer of size bytes (max < size), terminated.
int dgxGetStr(DgxIn* in, char* buf, size_t size);
int dgxGetString(DgxIn* in, std::string* s, uint32_t max);

// ---- LZ (dgx_lz.cpp) ----------------------------------------------------------------------------

struct DgxLzTable {
    uint32_t slot[1 << 14];
};
// Packs n bytes into dst (cap bytes); the packed size, or 0 when it does not fit in cap.
size_t dgxLzPack(const uint8_t* src, size_t n, uint8_t* dst, size_t cap, DgxLzTable* table);
// Unpacks exactly size bytes; 0 for a damaged block (never reads or writes out of bounds).
int dgxLzUnpack(const uint8_t* src, size_t n, uint8_t* dst, size_t size);
// At most this many unpacked bytes per packed byte (a longer claim is damage).
constexpr size_t kDgxLzMaxRatio = 255;

// ---- files (dgx_file.cpp) ---------------------------------------------------------------------

// The whole file, at most kDgxMaxFile bytes; 1 / 0. Paths are texts of the ANSI code page.
int dgxReadFile(const char* path, std::vector<uint8_t>* out);
// Every write goes through Base's jFilesWriteAtomic: the old file survives any failure.
// Reads and parses a document; 1 / 0.
int dgxLoadDoc(const char* path, std::vector<uint8_t>* bytes, DgxDoc* doc);
