// FNX outline-font files as the font tools see them: the glyph index the drawing library writes
// (single-byte entries, then rows of 94 double-byte entries), the glyph header the tools patch,
// the glyph metrics, and the in-place adjustment of a font. The tools read files whole into
// memory and check every count and offset against the file before they use it; a file that
// does not add up is refused and left as it was.
#pragma once

#include <windows.h>

#include <vector>

#include "jdraw.h"

#pragma pack(push, 1)
// One entry of the index: row and cell, then the file offsets of the horizontal and the
// vertical glyph record (0 = no glyph).
typedef struct FnxIndexEntry {
    BYTE row;
    BYTE cell;
    DWORD offH;
    DWORD offV;
} FnxIndexEntry;

// Header of a glyph record (record + 8); byte 3 is the flag the builder and the adjust set.
typedef struct FnxGlyphHeader {
    BYTE b[14];
} FnxGlyphHeader;
#pragma pack(pop)

// The metrics handed to and from the drawing library with each glyph (two equal halves).
typedef FnxMetrics FnxGlyphMetrics;

static_assert(sizeof(FnxIndexEntry) == 10 && offsetof(FnxIndexEntry, offH) == 2 && offsetof(FnxIndexEntry, offV) == 6,
              "index entry");
static_assert(sizeof(FnxGlyphHeader) == 14, "glyph header");
static_assert(sizeof(FnxGlyphMetrics) == 16 && offsetof(FnxMetricsHalf, nAdvance) == 4 &&
                  offsetof(FnxMetricsHalf, nOffset) == 6,
              "glyph metrics");
static_assert(sizeof(FnxInfo) == 20 && offsetof(FnxInfo, nRows) == 0 && offsetof(FnxInfo, offIndex) == 16, "font information");

constexpr DWORD kFnxEntrySize = 10;
constexpr DWORD kFnxSingles = 8;         // the 256 single-byte entries, from the index block's start
constexpr DWORD kFnxRows = 0xA08;        // row 1, cell 1
constexpr DWORD kFnxRowSize = 0x3AC;     // 94 entries
constexpr DWORD kFnxGlyphHeaderAt = 8;   // in a glyph record, after its tag and word
constexpr int kFnxMaxRows = 94;
constexpr size_t kFnxMaxFile = 64u << 20;

// A font file held in memory with its header as the drawing library read it. Checked by
// fnxViewCheck: the index lies inside the file and every glyph offset of it points into the
// glyph area (after the index) with room for the record's tag, word and header.
struct FnxView {
    const BYTE* data;
    size_t size;
    FnxInfo info;
};

// Size of the index block of a font with `rows` rows.
DWORD fnxIndexSize(int rows);
// 1 when the buffer and its header add up (see FnxView); 0 otherwise.
int fnxViewCheck(const BYTE* data, size_t size, const FnxInfo* info, FnxView* out);
// File offset of the entry of (row, cell): row 0 cells 0-255, rows 1-nRows cells 1-94; 0 when
// the font's index has no such entry.
DWORD fnxEntryOffset(const FnxInfo* info, int row, int cell);
// The entry of (row, cell) of a checked view; 0 when the index has none.
int fnxReadEntry(const FnxView* v, int row, int cell, FnxIndexEntry* out);
// The entry of a Shift-JIS character code (byte, or lead x 256 + trail); row and cell out.
int fnxCodeEntry(const FnxView* v, int code, FnxIndexEntry* out, int* row, int* cell);
// The character codes of a Shift-JIS list, one per character (a double-byte character once).
std::vector<int> fnxListCodes(const char* list, size_t size);

// The adjustment of a font in memory: byte 3 of the header of every single-byte glyph set to 1
// and the entries of the digits, letters and the signs between them (0x30-0x7A) copied to JIS
// row 3. Needs at least 3 rows. 1 when done (running it again changes nothing), 0 when refused.
int fnxPatchBuffer(std::vector<BYTE>& bytes, const FnxInfo* info);
// The same on a file, replaced atomically; 1 when the file is adjusted (or already was),
// 0 when it cannot be read, is damaged or cannot be written (it then stays as it was).
int fnxPatchFile(const char* path);

// A whole file into memory (at most kFnxMaxFile bytes) with the header the drawing library
// reads from it; 0 when it cannot be read or the library refuses it.
int fnxReadFontFile(const char* path, std::vector<BYTE>* bytes, FnxInfo* info);

// A font being written: a scratch file beside nothing else (the temporary folder), opened for
// reading and writing as the drawing library's glyph writer needs. Commit moves its contents
// over the target through the atomic-replace helper; until then the target is untouched.
struct FnxScratch {
    HANDLE hFile;
    char szPath[MAX_PATH];
};
// Opens an empty scratch file, or one holding `initial` (n bytes); 0 on failure.
int fnxScratchOpen(FnxScratch* s, const void* initial, size_t n);
int fnxScratchCommit(FnxScratch* s, const char* target);
void fnxScratchDiscard(FnxScratch* s);
