// FNX font files for the font tools, over buffers: the index checked against the file, entries
// by row and cell or by code, and the adjustment (the files are fnxfileio.cpp's).
#include "fnxfile.h"
#include "jbase.h"

#include <string.h>

namespace {

// Copied bytewise because the offsets sit at bytes 2 and 6 of an entry and need not be aligned.
DWORD getDword(const BYTE* p)
{
    DWORD v;
    memcpy(&v, p, 4);
    return v;
}

}  // namespace

DWORD fnxIndexSize(int rows)
{
    return kFnxRows + static_cast<DWORD>(rows) * kFnxRowSize;
}

// Nothing is read until the row count and the whole index are known to fit. Sizes are compared by
// subtraction after offIndex has been checked against size, so a huge offset cannot wrap round.
// The view borrows data, which must outlive it.
int fnxViewCheck(const BYTE* data, size_t size, const FnxInfo* info, FnxView* out)
{
    if (!data || !info || info->nRows < 1 || info->nRows > kFnxMaxRows || info->offIndex > size ||
        size - info->offIndex < fnxIndexSize(info->nRows))
        return 0;
    const unsigned long long glyphArea = static_cast<unsigned long long>(info->offIndex) + fnxIndexSize(info->nRows);
    const int entries = 256 + info->nRows * 94;
    for (int i = 0; i < entries; ++i) {
        const BYTE* e = data + info->offIndex + kFnxSingles + static_cast<DWORD>(i) * kFnxEntrySize;
        // Offset 0 means no glyph; any other must lie behind the index and leave room for a glyph
        // header.
        for (DWORD off : {getDword(e + 2), getDword(e + 6)})
            if (off && (off < glyphArea || off > size || size - off < kFnxGlyphHeaderAt + sizeof(FnxGlyphHeader)))
                return 0;
    }
    if (out) {
        out->data = data;
        out->size = size;
        out->info = *info;
    }
    return 1;
}

// Row 0 holds the single bytes with cells from 0; other rows and their cells count from 1. Row 3,
// cell 16 is thus 2 rows and 15 entries into the row area. A result of 0 means no such entry.
DWORD fnxEntryOffset(const FnxInfo* info, int row, int cell)
{
    if (!info)
        return 0;
    if (row == 0)
        return cell >= 0 && cell <= 255 ? info->offIndex + kFnxSingles + cell * kFnxEntrySize : 0;
    if (row < 1 || row > info->nRows || cell < 1 || cell > 94)
        return 0;
    return info->offIndex + kFnxRows + (row - 1) * kFnxRowSize + (cell - 1) * kFnxEntrySize;
}

int fnxReadEntry(const FnxView* v, int row, int cell, FnxIndexEntry* out)
{
    DWORD at = v ? fnxEntryOffset(&v->info, row, cell) : 0;
    if (!at || !out)
        return 0;
    memcpy(out, v->data + at, sizeof *out);
    return 1;
}

// The row and cell are handed out only on success.
int fnxCodeEntry(const FnxView* v, int code, FnxIndexEntry* out, int* row, int* cell)
{
    int r = 0, c = 0;
    if (!jFontSJISToKuTen(code, &r, &c) || !fnxReadEntry(v, r, c, out))
        return 0;
    if (row)
        *row = r;
    if (cell)
        *cell = c;
    return 1;
}

std::vector<int> fnxListCodes(const char* list, size_t size)
{
    std::vector<int> codes;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(list);
    size_t n = list ? strnlen(list, size) : 0;
    for (size_t i = 0; i < n; ++i) {
        if (jStrIsLead(p[i]) && i + 1 < n) {
            codes.push_back(p[i] * 256 + p[i + 1]);
            ++i;
        } else {
            codes.push_back(p[i]);
        }
    }
    return codes;
}

// The check of all offsets precedes the first write, so a refused font stays unchanged.
int fnxPatchBuffer(std::vector<BYTE>& bytes, const FnxInfo* info)
{
    FnxView v;
    // Row 3 receives the copies: a font with fewer rows would have glyph data written over.
    if (!info || info->nRows < 3 || !fnxViewCheck(bytes.data(), bytes.size(), info, &v))
        return 0;
    BYTE* base = bytes.data();
    for (int n = 0; n < 256; ++n) {
        const DWORD at = fnxEntryOffset(info, 0, n);
        FnxIndexEntry e;
        memcpy(&e, base + at, sizeof e);
        for (DWORD off : {e.offH, e.offV})
            if (off)
                base[off + kFnxGlyphHeaderAt + 3] = 1;
        // Codes 0x30 to 0x7A land in cells 16 to 90, for example A (0x41) in cell 33. The copied
        // entry keeps its offsets, so both places share one glyph; an empty entry is copied too.
        if (n >= 0x30 && n <= 0x7A) {
            e.row = 3;
            e.cell = static_cast<BYTE>(n - 0x20);
            memcpy(base + fnxEntryOffset(info, 3, n - 0x20), &e, sizeof e);
        }
    }
    return 1;
}
