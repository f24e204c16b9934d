// Draw: FNX outline-font files over buffers: the check of a whole file, glyph outlines of a
// checked face, Shift-JIS to JIS row and cell, and the bytes of the index and glyph records
// the file writers put down.
#include "fnxface.h"

#include <string.h>

namespace {

// A buffer is checked once and then read freely: fnxFaceCheck walks every index entry and tests
// its records, and fnxFaceGlyph depends on that when it follows an offset. Codes become a row and
// cell through jFontSJISToKuTen, and fnxFaceEntryOffset turns these into a place in the index. The
// two format functions build the same layouts as bytes for the file writers, so a change to a
// layout must be made on both sides.
constexpr char kFileTag[4] = {'K', 'F', 'N', 'X'};
constexpr char kIndexTag[4] = {'F', 'I', 'D', 'X'};
constexpr char kGlyphTag[4] = {'G', 'L', 'Y', 'F'};
// Two key bytes and two 4-byte offsets, one for each variant; an offset of 0 means no glyph.
constexpr DWORD kEntrySize = 10;
constexpr DWORD kSingleOffset = 8;
constexpr DWORD kRowsOffset = 8 + 256 * kEntrySize;  // 0xA08
constexpr DWORD kRowSize = 94 * kEntrySize;          // 0x3AC

// Copied because entries are 10 bytes long and their offsets need not be aligned.
DWORD getDword(const BYTE* p)
{
    DWORD v;
    memcpy(&v, p, 4);
    return v;
}

// A glyph record at `off`: inside the file, clear of the header and the index, whole.
bool glyphRecordOk(const BYTE* data, size_t size, const FnxInfo& info, DWORD off)
{
    const unsigned long long indexEnd = static_cast<unsigned long long>(info.offIndex) + fnxFaceIndexSize(info.nRows);
    if (off < kFnxHeaderSize || off >= size || size - off < kFnxGlyphFixed)
        return false;
    // Records may lie before or after the index but not across it. This tests the fixed part only,
    // as the point count is not yet known to be usable.
    if (off < indexEnd && off + static_cast<unsigned long long>(kFnxGlyphFixed) > info.offIndex)
        return false;
    const BYTE* r = data + off;
    if (memcmp(r, kGlyphTag, 4) != 0)
        return false;
    DWORD count = getDword(r + 30);
    // Dividing the room left, instead of multiplying the count, keeps a huge count from wrapping
    // round to a small size.
    if (count > (size - off - kFnxGlyphFixed) / 5 || getDword(r + 4) != kFnxGlyphFixed - 8 + count * 5)
        return false;
    // The same test with the points included: with the index at 1000, a record at 900 whose fixed
    // part ends at 934 is refused if 20 points take it to 1034.
    unsigned long long end = static_cast<unsigned long long>(off) + kFnxGlyphFixed + count * 5ull;
    return !(off < indexEnd && end > info.offIndex);
}

}  // namespace

int fnxFaceHeaderOk(const FnxInfo& info, unsigned long long fileSize)
{
    // The offset is compared with the file size first, so the subtraction cannot wrap below zero.
    return info.nRows >= 1 && info.nRows <= 94 && info.offIndex >= kFnxHeaderSize && info.offIndex <= fileSize &&
           fileSize - info.offIndex >= fnxFaceIndexSize(info.nRows);
}

DWORD fnxFaceIndexSize(int rows)
{
    return kRowsOffset + static_cast<DWORD>(rows) * kRowSize;
}

// Does no range check; row and cell must already be valid. Row 4, cell 2 gives 2568 + 3 * 940 + 10
// = 5398 from the start of the index.
DWORD fnxFaceEntryOffset(const FnxInfo& info, int row, int cell)
{
    return info.offIndex + (row == 0 ? kSingleOffset + cell * kEntrySize
                                     : kRowsOffset + (row - 1) * kRowSize + (cell - 1) * kEntrySize);
}

KVAPI int jFontSJISToKuTen(int code, int* row, int* cell)
{
    if (!row || !cell || code < 0 || code > 0xFFFF)
        return 0;
    if (code < 0x100) {
        *row = 0;
        *cell = code;
        return 1;
    }
    int s1 = code >> 8, s2 = code & 0xFF;
    if (!((s1 >= 0x81 && s1 <= 0x9F) || (s1 >= 0xE0 && s1 <= 0xEF)) || s2 < 0x40 || s2 > 0xFC || s2 == 0x7F)
        return 0;
    // Each lead byte covers two rows, and trail bytes from 0x9F belong to the second. For 0x82A0
    // this gives row 3, raised to 4, and cell 2. Lead 0xE0 continues at row 63 after 0x9F ends at
    // 62.
    int r = (s1 >= 0xE0 ? s1 - 0xC1 : s1 - 0x81) * 2 + 1;
    int c;
    if (s2 >= 0x9F) {
        ++r;
        c = s2 - 0x9F + 1;
    } else {
        // 0x7F is not a trail byte, so later ones move down by one: 0x7E is cell 63 and 0x80 is
        // cell 64.
        c = s2 - 0x40 + 1 - (s2 > 0x7F ? 1 : 0);
    }
    *row = r;
    *cell = c;
    return 1;
}

int fnxFaceCheck(const BYTE* data, size_t size, FnxInfo* out)
{
    if (!data || size < kFnxHeaderSize || memcmp(data, kFileTag, 4) != 0)
        return 0;
    FnxInfo info;
    memcpy(&info, data + 4, sizeof info);
    if (!fnxFaceHeaderOk(info, size) || memcmp(data + info.offIndex, kIndexTag, 4) != 0)
        return 0;
    // The rows follow the 256 single-byte entries without a gap, so one running index reaches them
    // all.
    const int entries = 256 + info.nRows * 94;
    for (int i = 0; i < entries; ++i) {
        const BYTE* e = data + info.offIndex + kSingleOffset + static_cast<DWORD>(i) * kEntrySize;
        for (int variant = 0; variant < 2; ++variant) {
            DWORD off = getDword(e + 2 + 4 * variant);
            if (off && !glyphRecordOk(data, size, info, off))
                return 0;
        }
    }
    if (out)
        *out = info;
    return 1;
}

// The face must have passed fnxFaceCheck. A missing glyph returns 0 with pts empty, whereas a
// record without points returns 1.
int fnxFaceGlyph(const FnxFace& face, int code, int variant, std::vector<VECTPT>& pts, int* advance)
{
    pts.clear();
    int row = 0, cell = 0;
    if (variant < 0 || variant > 1 || !jFontSJISToKuTen(code, &row, &cell) || row > face.info.nRows)
        return 0;
    const BYTE* e = face.data.data() + fnxFaceEntryOffset(face.info, row, cell);
    DWORD off = getDword(e + 2 + 4 * variant);
    if (!off)
        return 0;
    // Checked when the face was loaded.
    const BYTE* r = face.data.data() + off;
    short adv;
    memcpy(&adv, r + 22 + 4, 2);
    if (advance)
        *advance = adv;
    DWORD count = getDword(r + 30);
    pts.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* p = r + kFnxGlyphFixed + i * 5;
        short x, y;
        memcpy(&x, p, 2);
        memcpy(&y, p + 2, 2);
        pts.push_back({static_cast<float>(x), static_cast<float>(y), (p[4] & 0x7F) | ((p[4] & 0x80) ? DPT_CLOSE : 0)});
    }
    return 1;
}

std::vector<BYTE> fnxFormatIndex(int rows)
{
    std::vector<BYTE> block(fnxFaceIndexSize(rows), 0);
    memcpy(block.data(), kIndexTag, 4);
    DWORD r = static_cast<DWORD>(rows);
    memcpy(block.data() + 4, &r, 4);
    for (int n = 0; n < 256; ++n) {
        block[kSingleOffset + n * kEntrySize] = 0;
        block[kSingleOffset + n * kEntrySize + 1] = static_cast<BYTE>(n);
    }
    for (int row = 1; row <= rows; ++row)
        for (int c = 1; c <= 94; ++c) {
            BYTE* e = block.data() + kRowsOffset + (row - 1) * kRowSize + (c - 1) * kEntrySize;
            e[0] = static_cast<BYTE>(row);
            e[1] = static_cast<BYTE>(c);
        }
    return block;
}

// On failure the output may be half filled and must be dropped. A null header or metrics leaves
// zeros in its place.
int fnxFormatGlyph(const BYTE* header, const FnxMetrics* metrics, const DrawVect* v, std::vector<BYTE>* out)
{
    std::vector<BYTE>& rec = *out;
    rec.assign(kFnxGlyphFixed + static_cast<size_t>(v->nCount) * 5, 0);
    memcpy(rec.data(), kGlyphTag, 4);
    DWORD payload = static_cast<DWORD>(rec.size() - 8);
    memcpy(rec.data() + 4, &payload, 4);
    if (header)
        memcpy(rec.data() + 8, header, 14);
    if (metrics)
        memcpy(rec.data() + 22, &metrics->half[0], 8);
    DWORD count = static_cast<DWORD>(v->nCount);
    memcpy(rec.data() + 30, &count, 4);
    for (int i = 0; i < v->nCount; ++i) {
        float fx = v->pPt[i].x, fy = v->pPt[i].y;
        // Coordinates are stored as 16-bit integers; the negated test also refuses NaN.
        if (!(fx >= -32767 && fx <= 32767 && fy >= -32767 && fy <= 32767))
            return 0;
        // Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
        short x = static_cast<short>(fx < 0 ? fx - 0.5f : fx + 0.5f), y = static_cast<short>(fy < 0 ? fy - 0.5f : fy + 0.5f);
        BYTE c = static_cast<BYTE>((v->pPt[i].nCode & 0x7F) | ((v->pPt[i].nCode & DPT_CLOSE) ? 0x80 : 0));
        BYTE* p = rec.data() + kFnxGlyphFixed + static_cast<size_t>(i) * 5;
        memcpy(p, &x, 2);
        memcpy(p + 2, &y, 2);
        p[4] = c;
    }
    return 1;
}
