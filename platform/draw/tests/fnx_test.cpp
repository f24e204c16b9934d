// Shift-JIS to JIS rows and cells, GDI glyph outlines, FNX font files and FNX fonts registered,
// checked and drawn.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "drawtest.h"
#include "jdraw.h"
#include "kvtest.h"

// Single-byte codes come back as row 0 with the code itself as the cell. For two bytes, each lead
// byte covers two rows and the trail byte picks one: 0x82A0 has lead 0x82 for rows 3 and 4, and
// trail 0xA0, the second from 0x9F, gives row 4, cell 2. Trail 0x7F is unused, so 0x8180 is cell
// 64, not 65.
TEST(Fnx, ShiftJisToRowAndCell)
{
    struct Case {
        int code, ok, row, cell;
    } cases[] = {
        {0x41, 1, 0, 0x41},    {0xB1, 1, 0, 0xB1},    {0x824F, 1, 3, 16},   {0x8260, 1, 3, 33},
        {0x829A, 1, 3, 90},    {0x82A0, 1, 4, 2},     {0x889F, 1, 16, 1},   {0x8180, 1, 1, 64},
        {0xEAA4, 1, 84, 6},    {0x817F, 0, 0, 0},     {0xA040, 0, 0, 0},    {0x8130, 0, 0, 0},
    };
    // The last three codes are refused for different reasons: trail byte 0x7F, a first byte 0xA0
    // that leads no pair, and trail byte 0x30, below 0x40. Row and cell are compared only after
    // success, so their values after a refusal are left open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int row = -1, cell = -1;
        EXPECT_EQ(jFontSJISToKuTen(c.code, &row, &cell), c.ok);
        if (c.ok) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(cell, c.cell);
        }
    }
}

TEST(Fnx, GlyphOutlinesOfATrueTypeFace)
{
    jFontClear();
    FontRegistInfo ttf = {21, "", "", 3, 1};
    ASSERT_GT(jFontRegistTTF(ttf), 0);
    void* font = nullptr;
    // Takes the first registered face that opens, so the test depends on no particular font being
    // installed.
    for (int i = 0; i < jFontGetRegistNum() && !font; ++i)
        font = jFontOpen(NULL, jFontGetFontName(i), 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(jFontOpen(NULL, "No Such Face At All", 0), nullptr) << "no substitute face";
    DrawVect* v = jdxVectOpen(100000);
    FnxMetrics m;
    ASSERT_EQ(jFontGlyphVect(font, NULL, 'A', 0, &m, v), 1);
    EXPECT_GT(v->nCount, 3);
    EXPECT_GT(m.half[0].nAdvance, 2000);
    EXPECT_LT(m.half[0].nAdvance, 10000);
    // The glyph is centred in a 10,000-unit square: an advance of 6000 would give an offset of
    // 2000.
    EXPECT_EQ(m.half[0].nOffset, (10000 - m.half[0].nAdvance) / 2);
    MinMax mm;
    jVectGetMinMax(v, &mm);
    EXPECT_GT(mm.y1, 5000) << "a capital reaches well above the baseline in 10,000 units";
    EXPECT_GT(mm.y0, -1000);
    // Room for two points, while the outline of 'A' was just seen to need more than three.
    DrawVect* small = jdxVectOpen(2);
    EXPECT_EQ(jFontGlyphVect(font, NULL, 'A', 0, &m, small), 0) << "capacity respected";
    jdxVectClose(small);
    jdxVectClose(v);
    jFontClose(font);
    jFontClear();
}

TEST(Fnx, FileRoundTrip)
{
    std::wstring path = kvTempDir() + L"\\t.fnx";
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    FnxInfo info;
    // Lays out an index for 94 rows and fills info, which the later write calls use and which is
    // compared with what the file holds.
    ASSERT_EQ(jFontFNXInit(f, 94, &info), 1);
    EXPECT_EQ(info.nRows, 94);
    DrawVect* v = jdxVectOpen(16);
    jVectAddPoint(v, 0, 0, DPT_START);
    jVectAddPoint(v, 5000, 0, DPT_LINE);
    jVectAddPoint(v, 5000, 8000, DPT_LINE);
    // Closes the triangle. The mark ends up on its last point, where the read-back looks for
    // DPT_CLOSE.
    jVectSetLoop(v);
    BYTE header[14] = {0, 0, 0, 1};
    FnxMetrics m = {};
    m.half[0].nAdvance = m.half[1].nAdvance = 6000;
    m.half[0].nOffset = m.half[1].nOffset = 2000;
    EXPECT_EQ(jFontFNXWriteGlyf(f, 95, 1, 1, 0, header, &m, v, &info), 0) << "rows beyond nRows are refused";
    // This glyph goes to row 3, cell 16, and the next one to the single-byte 'A'. The first fills
    // the offset at byte 2 of its index entry, the second the one at byte 6, as the raw reads
    // below confirm.
    ASSERT_EQ(jFontFNXWriteGlyf(f, 3, 16, 1, 0, header, &m, v, &info), 1);
    ASSERT_EQ(jFontFNXWriteGlyf(f, 0, 'A', 0, 1, header, &m, v, &info), 1);
    FnxInfo back;
    ASSERT_EQ(jFontFNXLoadInfo(f, &back), 1);
    EXPECT_EQ(back.offIndex, info.offIndex);
    // The index as the font tools read it.
    BYTE e[10];
    DWORD got;
    // The index has 8 bytes, then 256 single-byte entries of 10 bytes, which makes 2568, then rows
    // of 94 entries or 940 bytes. Row 3 skips two rows and cell 16 skips 15 entries, so the entry
    // lies 2568 + 1880 + 150 = 4598 bytes into the index.
    SetFilePointer(f, back.offIndex + 2568 + 2 * 940 + 15 * 10, NULL, FILE_BEGIN);
    ReadFile(f, e, 10, &got, NULL);
    EXPECT_EQ(e[0], 3);
    EXPECT_EQ(e[1], 16);
    // An entry is a row byte, a cell byte and two 4-byte offsets. The offsets are not aligned,
    // hence memcpy. An offset of 0 means that the glyph is not there.
    DWORD offH, offV;
    memcpy(&offH, e + 2, 4);
    memcpy(&offV, e + 6, 4);
    EXPECT_NE(offH, 0u);
    EXPECT_EQ(offV, 0u);
    SetFilePointer(f, back.offIndex + 8 + 'A' * 10, NULL, FILE_BEGIN);
    ReadFile(f, e, 10, &got, NULL);
    DWORD sH, sV;
    memcpy(&sH, e + 2, 4);
    memcpy(&sV, e + 6, 4);
    EXPECT_EQ(sH, 0u);
    EXPECT_NE(sV, 0u);
    DrawVect* r = jdxVectOpen(100000);
    BYTE hd[14] = {};
    FnxMetrics rm = {};
    // Reads through the offset found in the raw index, so the written index and the record have to
    // agree. Header byte 3, the advance and the three points must return as they were written.
    ASSERT_EQ(jFontFNXReadGlyf(f, offH, 0, hd, &rm, r), 1);
    EXPECT_EQ(hd[3], 1);
    EXPECT_EQ(rm.half[0].nAdvance, 6000);
    ASSERT_EQ(r->nCount, 3);
    EXPECT_EQ(r->pPt[2].y, 8000.0f);
    EXPECT_NE(r->pPt[2].nCode & DPT_CLOSE, 0);
    // The glyph header sits at record + 8, where the adjust tool patches byte 3.
    BYTE tag[4];
    SetFilePointer(f, offH, NULL, FILE_BEGIN);
    ReadFile(f, tag, 4, &got, NULL);
    SetFilePointer(f, offH + 8, NULL, FILE_BEGIN);
    ReadFile(f, hd, 14, &got, NULL);
    EXPECT_EQ(hd[3], 1);
    // A truncated file is not accepted.
    SetFilePointer(f, back.offIndex + 100, NULL, FILE_BEGIN);
    // Cuts the file at the current position, 100 bytes into the index. This destroys the font, so
    // it has to be the last step.
    SetEndOfFile(f);
    EXPECT_EQ(jFontFNXLoadInfo(f, &back), 0);
    CloseHandle(f);
    jdxVectClose(v);
    jdxVectClose(r);
}

namespace {

// The bytes of a font of one glyph (testWriteSquareFnx).
std::string oneGlyphFont()
{
    std::wstring path = kvTempDir() + L"\\one.fnx";
    testWriteSquareFnx(path.c_str());
    return kvReadFile(path);
}

// Offsets into a font file need not be aligned, so values are copied out byte by byte. putDword
// does the same in the other direction.
DWORD dwordAt(const std::string& s, size_t at)
{
    DWORD v;
    memcpy(&v, s.data() + at, 4);
    return v;
}

void putDword(std::string& s, size_t at, DWORD v)
{
    memcpy(&s[at], &v, 4);
}

// Builds the record for registering an FNX file. Everything not set here is zero, and the wide
// path is narrowed because the record holds char strings.
FontRegistInfo fnxRecord(const char* name, const std::wstring& path)
{
    FontRegistInfo r = {};
    r.nKind = 12;
    strcpy(r.szName, name);
    strcpy(r.szPath, kvNarrow(path).c_str());
    r.nClass = 13;
    r.nStyle = 2;
    return r;
}

}  // namespace

// A damaged file must never reach the drawing code: it is refused when it is registered.
TEST(FnxFace, DamagedFilesAreNotRegistered)
{
    const std::string good = oneGlyphFont();
    // The file header holds the index offset at byte 20. From there the entry of 'A' and its glyph
    // record are found, so the cases below can damage exact fields of a good font.
    const DWORD offIndex = dwordAt(good, 4 + 16);
    const size_t entryA = offIndex + 8 + 'A' * 10;
    const DWORD glyph = dwordAt(good, entryA + 2);
    ASSERT_GT(glyph, offIndex);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case changes its own copy of the good bytes, so no damage carries over to the next one.
    auto with = [&](auto change) {
        std::string s = good;
        change(s);
        return s;
    };
    // The row count is at byte 4, and the two glyph offsets of 'A' are at entryA + 2 and + 6. The
    // offset 0xFFFFFFF0 would wrap around in a 32-bit sum of offset and size and so look small.
    // The last case changes the very last entry, row 94, cell 94, so a check that stops early
    // would miss it.
    const Case cases[] = {
        {"empty file", ""},
        {"header only", good.substr(0, 24)},
        {"cut inside the index", good.substr(0, offIndex + 1000)},
        {"cut inside the glyph record", good.substr(0, good.size() - 3)},
        {"wrong file tag", with([](std::string& s) { s[0] = 'X'; })},
        {"index offset past the end", with([&](std::string& s) { putDword(s, 20, static_cast<DWORD>(s.size() + 10)); })},
        {"huge row count", with([](std::string& s) { putDword(s, 4, 0x7FFFFFFF); })},
        {"negative row count", with([](std::string& s) { putDword(s, 4, 0xFFFFFFF0u); })},
        {"no rows", with([](std::string& s) { putDword(s, 4, 0); })},
        {"glyph offset past the end", with([&](std::string& s) { putDword(s, entryA + 2, static_cast<DWORD>(s.size() + 100)); })},
        {"glyph offset into the index", with([&](std::string& s) { putDword(s, entryA + 6, offIndex + 20); })},
        {"glyph offset near 4 GB", with([&](std::string& s) { putDword(s, entryA + 2, 0xFFFFFFF0u); })},
        {"huge point count", with([&](std::string& s) { putDword(s, glyph + 30, 0x40000000); })},
        {"one point more than the file holds, the record size agreeing", with([&](std::string& s) {
             // One more point takes five more bytes, so the record size is raised to match. Count
             // and size then agree with each other, and only a comparison with the real length of
             // the file shows the damage.
             putDword(s, glyph + 30, dwordAt(s, glyph + 30) + 1);
             putDword(s, glyph + 4, dwordAt(s, glyph + 4) + 5);
         })},
        {"row entry past the end", with([&](std::string& s) { putDword(s, offIndex + 2568 + 93 * 940 + 93 * 10 + 2, 0x7FFFFFFF); })},
    };
    std::wstring path = kvTempDir() + L"\\damaged.fnx";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        jFontClear();
        ASSERT_TRUE(kvWriteFile(path, c.bytes));
        // A refusal has to show in three ways: registering returns -1, the name is not found, and
        // no font opens under it.
        EXPECT_EQ(jFontRegist(-2, fnxRecord("Damaged", path)), -1);
        EXPECT_EQ(jFontGetFontNum("Damaged"), -1);
        EXPECT_EQ(jFontOpen(NULL, "Damaged", 0), nullptr);
    }
    jFontClear();
    EXPECT_EQ(jFontRegist(-2, fnxRecord("Missing", kvTempDir() + L"\\no such.fnx")), -1);
    // The same path and the same kind of record as the damaged cases, so their refusals came from
    // the bytes alone.
    ASSERT_TRUE(kvWriteFile(path, good));
    EXPECT_EQ(jFontRegist(-2, fnxRecord("Sound", path)), 0) << "the undamaged font registers";
    jFontClear();
}

// Outlines of a registered FNX font through the glyph calls the font sheet uses.
TEST(FnxFace, GlyphOutlinesOfARegisteredFont)
{
    std::wstring path = kvTempDir() + L"\\glyphs.fnx";
    ASSERT_TRUE(kvWriteFile(path, oneGlyphFont()));
    jFontClear();
    ASSERT_GE(jFontRegist(-2, fnxRecord("KvOne", path)), 0);
    void* font = jFontOpen(NULL, "KvOne", 0);
    ASSERT_NE(font, nullptr);
    DrawVect* v = jdxVectOpen(1000);
    FnxMetrics m = {};
    ASSERT_EQ(jFontGlyphVect(font, NULL, 'A', 0, &m, v), 1);
    // The glyph is a square of four points. Point 2 is the corner opposite the origin, 8000 wide
    // and 10,000 high, and the advance is the full 10,000 for both sets of metrics.
    EXPECT_EQ(v->nCount, 4);
    EXPECT_EQ(v->pPt[2].x, 8000.0f);
    EXPECT_EQ(v->pPt[2].y, 10000.0f);
    EXPECT_EQ(m.half[0].nAdvance, 10000);
    EXPECT_EQ(m.half[1].nAdvance, 10000);
    jVectVecClear(v);
    EXPECT_EQ(jFontGlyphVect(font, NULL, 'B', 0, &m, v), 0) << "a character the font lacks";
    jdxVectClose(v);
    jFontClose(font);
    jFontClear();
}

// A text set in an FNX font draws its glyphs' outlines; a character the font lacks draws nothing
// and advances by half the character width.
TEST(FnxFace, TextsInAnFnxFontDrawTheirOutlines)
{
    std::wstring path = kvTempDir() + L"\\draw.fnx";
    ASSERT_TRUE(kvWriteFile(path, oneGlyphFont()));
    jFontClear();
    ASSERT_GE(jFontRegist(-2, fnxRecord("KvOne", path)), 0);
    HGDB gdb = testOpenGdb(1);
    ASSERT_NE(gdb, nullptr);
    TextRec* r = jTextOpen(16);
    jTextSetText(r, "ABA");
    strcpy(r->ti.szFont, "KvOne");
    r->ti.x = 10;
    r->ti.y = 60;  // top-left of the block, mm (y upwards)
    // 10,000 font units map to 20 mm, so the square is 16 mm wide and 20 mm high, and one full
    // advance is 20 mm.
    r->ti.fCharW = r->ti.fCharH = 20;
    r->ti.fLinePitch = 0;
    r->ti.fLetterPitch = 0;
    ASSERT_GE(jTextCreate(gdb, r), 0);
    jTextClose(r);
    constexpr int W = 200, H = 200;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = W;
    // A negative height makes the rows run top-down, so bits[y * W + x] counts from the top.
    bi.bmiHeader.biHeight = -H;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(NULL);
    DWORD* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), NULL, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    ViewRecord v = *jViewGetView(gdb);
    // Two pixels per millimetre with the origin at the lower left: 200 pixels show 100 mm, and the
    // text's top at y = 60 lands on pixel row (100 - 60) * 2 = 80.
    v.fScaleX = v.fScaleY = 2.0f;
    v.fOriginX = v.fOriginY = 0;
    // Selection marks would be counted as ink.
    v.dwFlags = DVIEW_NOSELMARKS;
    jViewSetView(gdb, &v);
    DrawCtx ctx;
    ASSERT_EQ(jViewCtxInit(&ctx, dc, gdb, NULL, W, H), 1);
    ASSERT_EQ(jViewDrawGDB(&ctx, NULL), 1);
    // GDI may still hold drawing calls in a batch, which has to be finished before the pixels are
    // read directly.
    GdiFlush();
    // Counts pixels that are not white. The right and bottom bounds are excluded, so the square's
    // area is (50 - 22) * (118 - 82) = 28 * 36. The bounds stay 2 pixels inside the glyph, away
    // from any rounding at its edge.
    auto inked = [&](int l, int t, int rr, int b) {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < rr; ++x)
                n += (bits[y * W + x] & 0xFFFFFF) != 0xFFFFFF;
        return n;
    };
    // First "A": x 10-26 mm, y 40-60 mm -> pixels x 20-52, y 80-120 (all ink inside).
    EXPECT_EQ(inked(22, 82, 50, 118), 28 * 36) << "the square glyph is filled";
    // The first advance ends at 30 mm. The missing B adds half a character, 10 mm, so the second A
    // starts at 40 mm, which is pixel 80.
    EXPECT_EQ(inked(54, 60, 78, 140), 0) << "nothing between: the missing B draws nothing";
    EXPECT_EQ(inked(0, 0, 200, 78), 0) << "nothing above the cell";
    // The last "A" after one whole and one half advance: x 40-56 mm -> pixels 80-112.
    EXPECT_EQ(inked(82, 82, 110, 118), 28 * 36);
    EXPECT_EQ(inked(114, 0, 200, 200), 0);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    jDrawGDBClose(gdb);
    jFontClear();
}
