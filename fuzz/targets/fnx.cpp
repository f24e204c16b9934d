// FNX outline fonts: any bytes checked as a whole font file (held in a block of exactly their
// size, so a read one byte past the end is caught); a font that passes gives every glyph of
// every entry, reached through its Shift-JIS code, and each glyph written again by the record
// writer has the file's point bytes. The font tools' view of the same bytes: every entry by
// code, and the adjustment, which a second run leaves as it is and after which a sound font is
// still sound. Seeds: fonts put together by the index and glyph writers.
#include <stdint.h>
#include <string.h>

#include <vector>

#include "fnxface.h"
#include "fnxfile.h"
#include "kvfuzz.h"

namespace {

// The Shift-JIS code of a JIS row and cell (row 0: the single byte).
int sjisOf(int row, int cell)
{
    if (row == 0)
        return cell;
    int s1 = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
    int s2 = row % 2 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
    return s1 << 8 | s2;
}

DWORD dword(const BYTE* p)
{
    DWORD v;
    memcpy(&v, p, 4);
    return v;
}

}  // namespace

namespace {

// Every glyph of a checked face, reached through its Shift-JIS code.
void readFace(const FnxFace& face)
{
    const size_t size = face.data.size();
    KV_FUZZ_CHECK(face.info.nRows >= 1 && face.info.nRows <= 94);
    std::vector<VECTPT> pts;
    std::vector<BYTE> again;
    for (int row = 0; row <= face.info.nRows; ++row) {
        const int first = row ? 1 : 0, last = row ? 94 : 255;
        for (int cell = first; cell <= last; ++cell) {
            const int code = sjisOf(row, cell);
            int r = -1, c = -1;
            KV_FUZZ_CHECK(jFontSJISToKuTen(code, &r, &c) && r == row && c == cell);
            const DWORD entry = fnxFaceEntryOffset(face.info, row, cell);
            for (int variant = 0; variant < 2; ++variant) {
                int advance = 0;
                const DWORD off = dword(face.data.data() + entry + 2 + 4 * variant);
                const int got = fnxFaceGlyph(face, code, variant, pts, &advance);
                KV_FUZZ_CHECK(got == (off != 0));
                if (!got)
                    continue;
                KV_FUZZ_CHECK(pts.size() <= size / 5);
                // Written again by the record writer: the file's bytes.
                DrawVect v = {};
                v.nMax = v.nCount = static_cast<int>(pts.size());
                v.pPt = pts.data();
                if (fnxFormatGlyph(NULL, NULL, &v, &again)) {
                    const BYTE* rec = face.data.data() + off;
                    KV_FUZZ_CHECK(again.size() == kFnxGlyphFixed + pts.size() * 5);
                    KV_FUZZ_CHECK(memcmp(again.data() + kFnxGlyphFixed, rec + kFnxGlyphFixed, pts.size() * 5) == 0);
                    KV_FUZZ_CHECK(memcmp(again.data(), rec, 8) == 0);
                }
            }
        }
    }
    // Codes that name no entry of the font, and no third variant.
    int advance = 0;
    for (int code : {-1, 0x10000, 0x8140 - 1, 0xF040, 0x817F})
        KV_FUZZ_CHECK(!fnxFaceGlyph(face, code, 0, pts, &advance));
    KV_FUZZ_CHECK(!fnxFaceGlyph(face, 'A', 2, pts, &advance));
}

// The bytes checked as a font (in a block of exactly their size); 1 when they passed.
int checkAndRead(const uint8_t* data, size_t size)
{
    FnxFace face;
    face.data.assign(data, data + size);
    if (!fnxFaceCheck(face.data.data(), face.data.size(), &face.info))
        return 0;
    readFace(face);
    return 1;
}

// The font tools' view: the header as the library's header reader takes it, then the view's
// own check, the entries by code and the adjustment.
void toolsView(const uint8_t* data, size_t size, bool faceSound)
{
    if (size < kFnxHeaderSize || memcmp(data, "KFNX", 4) != 0)
        return;
    FnxInfo info;
    memcpy(&info, data + 4, sizeof info);
    if (!fnxFaceHeaderOk(info, size))
        return;
    std::vector<BYTE> bytes(data, data + size);
    FnxView v;
    if (!fnxViewCheck(bytes.data(), bytes.size(), &info, &v))
        return;
    for (int row = 0; row <= info.nRows; ++row)
        for (int cell = row ? 1 : 0; cell <= (row ? 94 : 255); ++cell) {
            FnxIndexEntry e;
            int r = -1, c = -1;
            KV_FUZZ_CHECK(fnxCodeEntry(&v, sjisOf(row, cell), &e, &r, &c) && r == row && c == cell);
            KV_FUZZ_CHECK(e.offH <= size && e.offV <= size);
        }
    FnxIndexEntry e;
    KV_FUZZ_CHECK(!fnxReadEntry(&v, info.nRows + 1, 1, &e) && !fnxReadEntry(&v, 1, 95, &e) && !fnxReadEntry(&v, 0, 256, &e));
    std::vector<BYTE> patched = bytes;
    const int ok = fnxPatchBuffer(patched, &info);
    KV_FUZZ_CHECK(ok == (info.nRows >= 3));
    if (!ok) {
        KV_FUZZ_CHECK(patched == bytes);
        return;
    }
    std::vector<BYTE> twice = patched;
    KV_FUZZ_CHECK(fnxPatchBuffer(twice, &info) && twice == patched);
    KV_FUZZ_CHECK(fnxViewCheck(patched.data(), patched.size(), &info, &v));
    if (faceSound)
        KV_FUZZ_CHECK(fnxFaceCheck(patched.data(), patched.size(), NULL));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int sound = checkAndRead(data, size);
    toolsView(data, size, sound != 0);
    // Characters of a list as the tools take them: one code a character.
    const std::vector<int> codes = fnxListCodes(reinterpret_cast<const char*>(data), size);
    KV_FUZZ_CHECK(codes.size() <= size);
    for (int code : codes)
        KV_FUZZ_CHECK(code >= 0 && code <= 0xFFFF);
    // Again with each record's payload size made to agree with its point count, so that a
    // changed count meets the count's own bound instead of stopping at the size field.
    if (size < kFnxHeaderSize || memcmp(data, "KFNX", 4) != 0)
        return 0;
    std::vector<uint8_t> fixed(data, data + size);
    FnxInfo info;
    memcpy(&info, data + 4, sizeof info);
    if (info.nRows < 1 || info.nRows > 94 || info.offIndex > size || size - info.offIndex < fnxFaceIndexSize(info.nRows))
        return 0;
    bool changed = false;
    for (int i = 0; i < 256 + info.nRows * 94; ++i)
        for (int variant = 0; variant < 2; ++variant) {
            const DWORD off = dword(fixed.data() + info.offIndex + 8 + i * 10 + 2 + 4 * variant);
            if (off && off <= size && size - off >= kFnxGlyphFixed && memcmp(fixed.data() + off, "GLYF", 4) == 0) {
                const DWORD want = kFnxGlyphFixed - 8 + dword(fixed.data() + off + 30) * 5;
                changed |= dword(fixed.data() + off + 4) != want;
                memcpy(fixed.data() + off + 4, &want, 4);
            }
        }
    if (changed)
        toolsView(fixed.data(), fixed.size(), checkAndRead(fixed.data(), fixed.size()) != 0);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
namespace {

// A font of the rows holding the glyphs as the file writers lay it down: header, index, then
// each record appended and named by its entry.
std::vector<BYTE> font(int rows, const std::vector<std::pair<int, int>>& glyphs, int points)
{
    FnxInfo info = {};
    info.nRows = rows;
    info.nVersion = 1;
    info.offIndex = kFnxHeaderSize;
    std::vector<BYTE> file(kFnxHeaderSize);
    memcpy(file.data(), "KFNX", 4);
    std::vector<BYTE> index = fnxFormatIndex(rows);
    file.insert(file.end(), index.begin(), index.end());
    int n = 0;
    for (const auto& g : glyphs) {
        std::vector<VECTPT> pts;
        for (int i = 0; i < points; ++i)
            pts.push_back({static_cast<float>(100 * i - 3000), static_cast<float>(8000 - 37 * i * n),
                           i == 0 ? DPT_START : DPT_LINE | (i + 1 == points ? DPT_CLOSE : 0)});
        DrawVect v = {};
        v.nMax = v.nCount = points;
        v.pPt = pts.data();
        FnxMetrics m = {};
        m.half[0].nAdvance = static_cast<short>(5000 + 100 * n);
        m.half[0].nOffset = static_cast<short>((10000 - m.half[0].nAdvance) / 2);
        BYTE header[14] = {1, 2, 3};
        std::vector<BYTE> rec;
        if (!fnxFormatGlyph(header, &m, &v, &rec))
            return {};
        const DWORD at = static_cast<DWORD>(file.size());
        file.insert(file.end(), rec.begin(), rec.end());
        const DWORD entry = fnxFaceEntryOffset(info, g.first, g.second);
        memcpy(file.data() + entry + 2, &at, 4);
        if (n % 2)
            memcpy(file.data() + entry + 6, &at, 4);  // also the vertical form
        ++n;
        ++info.nGlyphs;
    }
    info.offEnd = static_cast<DWORD>(file.size());
    memcpy(file.data() + 4, &info, sizeof info);
    return file;
}

}  // namespace

int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    const std::vector<BYTE> fonts[] = {
        font(1, {}, 0),
        font(1, {{0, 'A'}, {0, 'g'}, {1, 1}}, 5),
        font(2, {{0, 0xB1}, {2, 94}, {1, 47}}, 12),
        font(3, {{3, 1}, {0, 255}}, 1),
        font(94, {{94, 94}, {63, 1}, {62, 94}}, 4),
    };
    for (const auto& f : fonts)
        if (!f.empty())
            n += kvFuzzSeed(dir, "fnx", f.data(), f.size());
    return n;
}
#endif
