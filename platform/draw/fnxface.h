// Draw: the bytes of FNX outline-font files, read and written over buffers (no file or GDI
// calls, so the reader can be exercised on its own).
//   "KFNX", FnxInfo (20 bytes), then at offIndex "FIDX", the row count and 256 + rows x 94
//   entries of 10 bytes (row, cell, offset of the horizontal and of the vertical glyph record);
//   glyph records: "GLYF", payload size, 14-byte header, the first metrics half, point count,
//   points of {int16 x, int16 y, u8 code} (0x80 = the point closes its figure).
#pragma once

#include <stddef.h>

#include <vector>

#include "jdraw.h"

constexpr DWORD kFnxHeaderSize = 4 + sizeof(FnxInfo);
constexpr DWORD kFnxGlyphFixed = 4 + 4 + 14 + 8 + 4;  // tag, size, header, metrics half, count

// A registered FNX font read whole into memory and checked once: every count and offset of its
// header, index and glyph records lies inside the file, so the drawing code reads it unguarded.
struct FnxFace {
    std::vector<BYTE> data;
    FnxInfo info;
};

// Checks a whole file held in memory: the header, the index and every glyph record an entry
// names. 1 and the header in info (may be NULL) when the font is sound.
int fnxFaceCheck(const BYTE* data, size_t size, FnxInfo* info);
// Outline of a Shift-JIS code (variant 0 horizontal, 1 vertical) in font units (10,000 to the
// em, y up from the baseline) and its advance; 0 when the font has no such glyph. The face must
// have passed fnxFaceCheck.
int fnxFaceGlyph(const FnxFace& face, int code, int variant, std::vector<VECTPT>& pts, int* advance);

// The header of a font file of fileSize bytes: rows 1-94, the index after the header and
// inside the file. 1 / 0.
int fnxFaceHeaderOk(const FnxInfo& info, unsigned long long fileSize);
// Size of the index of a font of the rows.
DWORD fnxFaceIndexSize(int rows);
// Where the entry of (row, cell) lies in the file: row 0 cells 0-255, rows 1-nRows cells 1-94.
DWORD fnxFaceEntryOffset(const FnxInfo& info, int row, int cell);
// The index of a font without glyphs (entries named, no records).
std::vector<BYTE> fnxFormatIndex(int rows);
// A glyph record of the outline; 0 when a point lies outside the int16 range of the file.
int fnxFormatGlyph(const BYTE* header, const FnxMetrics* metrics, const DrawVect* v, std::vector<BYTE>* out);
