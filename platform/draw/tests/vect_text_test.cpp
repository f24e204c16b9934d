// Vectors, colours, palettes, bitmaps, number texts and the font registry.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>

#include "drawtest.h"
#include "jbase.h"
#include "kvtest.h"

// Checks the drawing library's basic parts against results worked out by hand. Tests of bare
// vectors, colours, palettes, bitmaps and text records call the functions directly and close what
// they opened. Where an object is needed, the test opens a drawing, creates the object from a
// vector or text record, and reads back its frame, hit tests or outline. Lengths are in
// millimetres with y upwards, and double-byte characters are written as their two bytes.
TEST(Vectors, CapacityIsRespectedByEveryOperationThatAddsPoints)
{
    DrawVect* v = jdxVectOpen(3);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(jVectAddPoint(v, 0, 0, DPT_START), 1);
    EXPECT_EQ(jVectAddPoint(v, 100, 0, DPT_LINE), 1);
    EXPECT_EQ(jVectAddPoint(v, 100, 100, DPT_LINE), 1);
    EXPECT_EQ(jVectAddPoint(v, 0, 100, DPT_LINE), 0) << "full";
    EXPECT_EQ(v->nCount, 3);
    // Dashes of 1 with gaps of 1 along the 200 mm path need 100 starts, far beyond the capacity of
    // three.
    float dash[6] = {1, 1, 0, 0, 0, 0};
    EXPECT_EQ(jdxVectDash(v, 2, dash), 0) << "a hundred dashes do not fit in three points";
    EXPECT_EQ(v->nCount, 3) << "a failed dash leaves the vector as it was";
    EXPECT_EQ(v->pPt[1].x, 100.0f);
    EXPECT_EQ(jdxVectWidenPath(v, 1.0f, 2, 2, 10), 0) << "the widened outline does not fit";
    EXPECT_EQ(v->nCount, 3);
    jdxVectClose(v);

    DrawVect* big = jdxVectOpen(100000);
    jVectAddPoint(big, 0, 0, DPT_START);
    jVectAddPoint(big, 10, 0, DPT_LINE);
    float d2[6] = {2, 1, 0, 0, 0, 0};
    ASSERT_EQ(jdxVectDash(big, 2, d2), 1);
    int starts = 0;
    // The point kind is in the low byte of nCode, so other bits are masked off before comparing.
    // The dashes run 0-2, 3-5, 6-8 and 9-10, the last one cut short by the end of the line, which
    // makes four starts.
    for (int i = 0; i < big->nCount; ++i)
        starts += (big->pPt[i].nCode & 0xFF) == DPT_START;
    EXPECT_EQ(starts, 4) << "dashes of 2 with gaps of 1 over 10 mm";
    // The dashes have replaced the line, so the path is built again before it is widened.
    jVectVecClear(big);
    jVectAddPoint(big, 0, 0, DPT_START);
    jVectAddPoint(big, 10, 0, DPT_LINE);
    // A width of 2 puts 1 mm on either side of the line, hence y from -1 to 1, while x keeps its 0
    // to 10.
    ASSERT_EQ(jdxVectWidenPath(big, 2.0f, 3, 1, 10), 1);
    MinMax mm;
    jVectGetMinMax(big, &mm);
    EXPECT_NEAR(mm.y0, -1, 0.02);
    EXPECT_NEAR(mm.y1, 1, 0.02);
    EXPECT_NEAR(mm.x0, 0, 0.02) << "flat caps end at the ends";
    EXPECT_NEAR(mm.x1, 10, 0.02);
    jdxVectClose(big);
}

TEST(Vectors, ArcPointsBoundTheirBulge)
{
    HGDB gdb = testOpenGdb();
    // The three points lie on a half circle about (10, 0) with radius 10, so the frame must reach
    // y = 10 and span x from 0 to 20.
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, 0, 0, DPT_START);
    jVectAddPoint(v, 10, 10, DPT_ARCMID);
    jVectAddPoint(v, 20, 0, DPT_ARCEND);
    int id = jVectCreate(gdb, v);
    ASSERT_NE(id, -1);
    EXPECT_EQ(jObjGetFlg(gdb, id) & DFLG_NEW, DFLG_NEW);
    MinMax f;
    jObjGetFrame(gdb, id, &f);
    EXPECT_NEAR(f.y1, 10, 0.02);
    EXPECT_NEAR(f.x0, 0, 0.02);
    EXPECT_NEAR(f.x1, 20, 0.02);
    // Both argument orders of the copy registration.
    HBOX b1 = jdxGDB_VectCopyRegist(gdb, reinterpret_cast<intptr_t>(v), -1, 0, 7);
    HBOX b2 = jdxGDB_VectCopyRegist(gdb, -1, 0, 7, reinterpret_cast<intptr_t>(v));
    ASSERT_NE(b1, nullptr);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(jObjBOXGetType(b2), DOBJ_SHAPE);
    // Closed after both registrations, since they read the vector through the pointer passed as an
    // integer.
    jdxVectClose(v);
    jDrawGDBClose(gdb);
}

// Follows one point through the vector calls: (1, 0) turns to (0, 1), is scaled to (0, 3) and
// moves to (1, 4). The angle unit differs between functions: jVectRotate and jMathMtrxRotate take
// radians, jPointRotate takes degrees.
TEST(Vectors, TransformsAndMatrices)
{
    DrawVect* v = jdxVectOpen(4);
    jVectAddPoint(v, 1, 0, DPT_START);
    jVectRotate(v, 0, 0, 1.5707963267948966f);
    EXPECT_NEAR(v->pPt[0].x, 0, 1e-6);
    EXPECT_NEAR(v->pPt[0].y, 1, 1e-6);
    jVectResize(v, 0, 0, 2, 3, 0);
    EXPECT_NEAR(v->pPt[0].y, 3, 1e-6);
    jVectMove(v, 1, 1);
    EXPECT_NEAR(v->pPt[0].x, 1, 1e-6);
    jdxVectClose(v);
    double m[9], x, y;
    jMathMtrxInit(m);
    // Half a turn about (1, 1) carries (2, 1) to the opposite side, (0, 1).
    jMathMtrxRotate(m, 1, 1, 3.14159265358979323846);
    jMathMtrxConvPoint(m, 2, 1, &x, &y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 1, 1e-9);
    DPOINT p = {2, 0}, c = {0, 0};
    jPointRotate(&p, &c, 90);
    EXPECT_NEAR(p.y, 2, 1e-6);
    DPOINT q = {3, 4};
    EXPECT_FLOAT_EQ(jMathLenPt(&c, &q), 5.0f);
}

TEST(Colours, ReferencesConvertAndKeepTheirFields)
{
    Cref2 c;
    jCref2Init(&c);
    EXPECT_EQ(jCref2GetRGB(&c), 0u) << "a fresh reference is black";
    EXPECT_EQ(jCref2GetAlpha(&c), 255);
    struct Case {
        // The CMYK value holds cyan in its top byte, then magenta, yellow and black in the lowest.
        // The other value is a COLORREF with red in the lowest byte, so full cyan, 0xFF000000,
        // becomes 0xFFFF00: blue and green full, red zero.
        DWORD cmyk, rgb;
    } cases[] = {{0x00000000, 0xFFFFFF}, {0x000000FF, 0x000000}, {0xFF000000, 0xFFFF00},
                 {0x00FF0000, 0xFF00FF}, {0x0000FF00, 0x00FFFF}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.cmyk);
        jCref2SetCMYK(&c, t.cmyk);
        // The flag tells which form was set last, 1 for CMYK and 0 for RGB. The CMYK value must
        // come back unchanged, not recomputed from RGB.
        EXPECT_EQ(jCref2GetFlg(&c), 1);
        EXPECT_EQ(jCref2GetRGB(&c), t.rgb);
        EXPECT_EQ(jCref2GetCMYK(&c), t.cmyk);
    }
    jCref2SetRGB(&c, RGB(10, 20, 30));
    EXPECT_EQ(jCref2GetFlg(&c), 0);
    EXPECT_EQ(jCref2GetGrayedCol(&c, 0), static_cast<COLORREF>(RGB(10, 20, 30)));
    // Without the spot flag a grey level replaces the colour with that grey; with the flag, below,
    // it thins the colour instead.
    jCref2SetGray(&c, 128);
    EXPECT_EQ(jCref2GetGrayedCol(&c, 0), static_cast<COLORREF>(RGB(128, 128, 128)));
    // A spot colour's tint shows the colour thinned towards white by its grey level.
    Cref2 spot;
    jCref2Init(&spot);
    jCref2SetRGB(&spot, RGB(230, 3, 5));
    jCref2SetSpFlg(&spot, 1);
    for (auto t : {std::make_pair(0, RGB(230, 3, 5)), std::make_pair(255, RGB(255, 255, 255)),
                   std::make_pair(128, RGB(242, 129, 130))}) {
        // A channel moves towards 255 by level/255 and the fraction is dropped: at 128, red 230 +
        // 25 * 128 / 255 = 242.5 gives 242, green 3 + 252 * 128 / 255 gives 129. Level 0 leaves
        // the full colour and 255 gives white.
        jCref2SetGray(&spot, t.first);
        EXPECT_EQ(jCref2GetGrayedCol(&spot, 0), static_cast<COLORREF>(t.second)) << t.first;
    }
    jCref2SetAlpha(&c, 40);
    EXPECT_EQ(jCref2GetAlpha(&c), 40);
    // Names keep at most 63 bytes and never end in half a double-byte character.
    std::string longName(62, 'a');
    // The name is now 64 bytes. A plain cut at 63 would keep the lead byte without its second
    // byte, so the name has to stop at 62.
    longName += "\x82\xA0";  // a double-byte character across the cut
    jCref2SetName(&c, longName.c_str());
    EXPECT_EQ(strlen(jCref2GetName(&c)), 62u);
    // Black alone at 0x80 = 128 leaves 255 - 128 = 127 in the three channels.
    EXPECT_EQ(jCol2CMYKtoRGB(0x00000080), static_cast<DWORD>(RGB(127, 127, 127)));
}

TEST(Colours, Palettes)
{
    HDPALETTE p = jPaletteOpen();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(jPaletteGetNum(p), 0);
    Cref2 c;
    jCref2Init(&c);
    jCref2SetRGB(&c, RGB(1, 2, 3));
    // Index -1 appends, and the return value is the index given to the new item.
    EXPECT_EQ(jPaletteSetItem(p, -1, &c), 0);
    jCref2SetRGB(&c, RGB(4, 5, 6));
    EXPECT_EQ(jPaletteSetItem(p, -1, &c), 1);
    // With two items the next free index is 2, so index 5 is refused and the count stays as it
    // was.
    EXPECT_EQ(jPaletteSetItem(p, 5, &c), -1) << "no gaps";
    EXPECT_EQ(jColPaletteSearchRGB(p, RGB(4, 5, 6)), 1);
    EXPECT_EQ(jCref2GetRGB(jPaletteGetItem(p, 0)), static_cast<DWORD>(RGB(1, 2, 3)));
    EXPECT_EQ(jPaletteRefArray(p), jPaletteGetItem(p, 0));
    EXPECT_EQ(p->nCount, 2) << "the record's 16-bit count";
    EXPECT_EQ(p->pItems + 1, jPaletteGetItem(p, 1));
    // Ends with 300 items, more than a single byte could count. Item 0 is then fetched again by
    // index, not through a pointer taken before the growth.
    for (int i = 2; i < 300; ++i)
        ASSERT_EQ(jPaletteSetItem(p, -1, &c), i) << "grows";
    EXPECT_EQ(jCref2GetRGB(jPaletteGetItem(p, 0)), static_cast<DWORD>(RGB(1, 2, 3))) << "kept while growing";
    jColPaletteInit_CMYK(p);
    EXPECT_GT(jPaletteGetNum(p), 5);
    // Item 0 was set as RGB, so a flag of 1 shows that the preset replaced it instead of being
    // appended after it.
    EXPECT_EQ(jCref2GetFlg(jPaletteGetItem(p, 0)), 1);
    // Emptying the palette leaves the handle usable; closing it is a separate step.
    jPaletteInit(p);
    EXPECT_EQ(jPaletteGetNum(p), 0);
    jPaletteClose(p);
}

TEST(Bitmaps, StrideDetailPixelsAndEffects)
{
    HDBMP b = jDbmpCreate(5, 3, 24, 0);
    ASSERT_NE(b, nullptr);
    DbmpDetail d;
    ASSERT_EQ(jDbmpGetDetail(b, &d), 1);
    // Five pixels of three bytes take 15 bytes, rounded up to a multiple of four: 16.
    EXPECT_EQ(d.w0, (5 * 3 + 3) & ~3) << "the DIB stride";
    EXPECT_EQ(d.nWidth, 5);
    EXPECT_EQ(d.nHeight, 3);
    EXPECT_EQ(d.pbi->bmiHeader.biHeight, 3) << "rows bottom-up";
    EXPECT_EQ(jDBmpSetColor(b, 4, 0, RGB(10, 20, 30)), 1);
    EXPECT_EQ(jDBmpSetColor(b, 5, 0, 0), 0) << "outside";
    int r, g, bl, a;
    // The detail was taken before the pixel was set, yet it sees the new colour: it points at the
    // bitmap's own bits, so it must not be used after the bitmap is deleted.
    ASSERT_EQ(jDIBitsGetColor(&d, 4, 0, &r, &g, &bl, &a), 1);
    EXPECT_EQ(RGB(r, g, bl), static_cast<COLORREF>(RGB(10, 20, 30)));
    // The offset is 2 * 16 + 4 * 3 + 2 = 46: the last row in memory, the fifth pixel, and its
    // third byte, which is red because a DIB stores blue, green, red.
    EXPECT_EQ(d.pBits[(3 - 1) * d.w0 + 4 * 3 + 2], 10) << "top row is the last in memory";
    EXPECT_EQ(jDIBitsGetColor(&d, -1, 0, &r, &g, &bl, &a), 0);
    // Effects read an unchanged copy: shifting every pixel right by one moves the colour once.
    auto shift = [](BYTE* r, BYTE* g, BYTE* b, BYTE*, int x, int y, void* param) -> int {
        auto* src = static_cast<DbmpDetail*>(param);
        int rr = 0, gg = 0, bb = 0;
        // At x = 0 the left neighbour lies outside and the read returns 0, so the first column is
        // filled with black.
        if (!jDIBitsGetColor(src, x - 1, y, &rr, &gg, &bb, nullptr))
            rr = gg = bb = 0;
        *r = static_cast<BYTE>(rr);
        *g = static_cast<BYTE>(gg);
        *b = static_cast<BYTE>(bb);
        return 1;
    };
    HDBMP copy = jDBmpCopy(b, 0);
    jDBmpSetColor(copy, 0, 1, RGB(200, 0, 0));
    DbmpDetail cd;
    jDbmpGetDetail(copy, &cd);
    // The effect writes into copy while reading from this second bitmap. Reading from copy itself
    // could pass the freshly written 200 on from pixel to pixel along the row.
    HDBMP ref = jDBmpCopy(copy, 0);
    DbmpDetail rd;
    jDbmpGetDetail(ref, &rd);
    ASSERT_EQ(jDibBitsEffect(cd.pBits, cd.w0, cd.nWidth, cd.nHeight, shift, &rd, 0), 1);
    jDIBitsGetColor(&cd, 1, 1, &r, &g, &bl, &a);
    EXPECT_EQ(r, 200);
    // Pixel 2 takes the old value of pixel 1, which was black. A 200 here would mean that the
    // effect had read its own output.
    jDIBitsGetColor(&cd, 2, 1, &r, &g, &bl, &a);
    EXPECT_EQ(r, 0);
    HDBMP c32 = jDBmpCopy(b, 32);
    DbmpDetail d32;
    jDbmpGetDetail(c32, &d32);
    jDIBitsGetColor(&d32, 4, 0, &r, &g, &bl, &a);
    // The 24-bit source has no alpha, so the 32-bit copy has to be filled in as fully opaque.
    EXPECT_EQ(a, 255);
    EXPECT_EQ(RGB(r, g, bl), static_cast<COLORREF>(RGB(10, 20, 30)));
    for (HDBMP x : {b, copy, ref, c32})
        jDBmpDelete(x);
    // A zero width and a depth of 16 bits are refused with a null handle, so callers must test the
    // result.
    EXPECT_EQ(jDbmpCreate(0, 3, 24, 0), nullptr);
    EXPECT_EQ(jDbmpCreate(3, 3, 16, 0), nullptr);
}

// Format 0 writes the plain number, 1 pads with zeros and 2 with spaces. The minus sign counts
// towards the width, so -5 in four places is "-005". A number longer than the width is written in
// full.
TEST(Texts, NumberFormats)
{
    struct Case {
        int value, format, digits;
        const char* expect;
    } cases[] = {
        {7, 0, 6, "7"},        {7, 1, 6, "000007"},   {7, 2, 6, "     7"}, {1234567, 1, 3, "1234567"},
        {-5, 1, 4, "-005"},    {-5, 2, 4, "  -5"},    {5, 1, 0, "5"},      {5, 1, 99, "00000000000000000005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        char buf[32];
        // A width of 99 is held to 20 characters, which with the terminator fits the 32-byte
        // buffer.
        jSprintfInt(buf, c.value, c.format, c.digits);
        EXPECT_STREQ(buf, c.expect);
    }
}

TEST(Texts, CopyInfoKeepsEachSidesBuffer)
{
    TextRec* a = jTextOpen(8);
    TextRec* b = jTextOpen(4);
    jTextSetText(a, "abcdefg");
    a->ti.fCharW = 7;
    // Attributes such as fCharW are copied, but the text goes into the destination's own buffer.
    // Its size of 4 includes the terminator, so "abcdefg" is cut to "abc". Sharing the pointer
    // would make the two closes below release one buffer twice.
    ASSERT_EQ(jTextCopyInfo(&b->ti, &a->ti), 1);
    EXPECT_NE(b->ti.pszText, a->ti.pszText);
    EXPECT_EQ(b->ti.nTextMax, 4);
    EXPECT_STREQ(b->ti.pszText, "abc") << "bounded by the destination";
    EXPECT_EQ(b->ti.fCharW, 7.0f);
    TextInfo bare = {};
    jTextCopyInfo(&bare, &a->ti);
    EXPECT_EQ(bare.pszText, nullptr) << "a record without a buffer gets none";
    jTextClose(a);
    jTextClose(b);
}

// The defaults are attributes: a record's text buffer (its pointer and its size) stays the
// record's, so a record jTextOpen made still takes its text (its size was zeroed and every text
// set afterwards was refused).
TEST(Texts, DefaultsLeaveTheRecordsBuffer)
{
    TextRec* r = jTextOpen(16);
    ASSERT_NE(r, nullptr);
    char* const buffer = r->ti.pszText;
    // A value other than the default, so the 10 read below proves that the call really reset the
    // attributes.
    r->ti.fCharW = 3.0f;
    ASSERT_EQ(jTextInfoInitDefault(&r->ti), 1);
    EXPECT_EQ(r->ti.fCharW, 10.0f);
    EXPECT_EQ(r->ti.pszText, buffer);
    EXPECT_EQ(r->ti.nTextMax, 16);
    ASSERT_EQ(jTextSetText(r, "SALE 50"), 1);
    EXPECT_STREQ(r->ti.pszText, "SALE 50");
    jTextClose(r);
    // A zeroed record has no buffer, and setting defaults must not invent one: pointer and size
    // stay empty.
    TextInfo bare = {};
    ASSERT_EQ(jTextInfoInitDefault(&bare), 1);
    EXPECT_EQ(bare.pszText, nullptr);
    EXPECT_EQ(bare.nTextMax, 0);
}

TEST(Texts, SetTextGrowsTheRecordsBuffer)
{
    TextRec* r = jTextOpen(4);
    // Unlike jTextCopyInfo, which cuts the text to the buffer, this call enlarges the buffer:
    // eight characters and the terminator need at least 9 bytes. The pointer in pszText may
    // change, so it is read again from the record afterwards.
    ASSERT_EQ(jTextSetText(r, "abcdefgh"), 1);
    EXPECT_STREQ(r->ti.pszText, "abcdefgh") << "an edited text keeps every character";
    EXPECT_GE(r->ti.nTextMax, 9);
    ASSERT_EQ(jTextSetText(r, "x"), 1);
    EXPECT_STREQ(r->ti.pszText, "x");
    jTextClose(r);
}

// The mark is a segment stored as x0, y0, x1, y1. In horizontal text it stands upright and runs
// down from the top of the line; in vertical text it lies flat below the last character.
TEST(Texts, InsertMarkStandsAfterTheLastCharacter)
{
    TextRec* r = jTextOpen(16);
    r->ti.x = 0.0f;
    r->ti.y = 100.0f;
    r->ti.fCharW = r->ti.fCharH = 10.0f;
    // Pitches are in tenths of a millimetre: 10 adds 1 mm to the 10 mm character height.
    r->ti.fLinePitch = 10.0f;  // lines 11 mm apart
    float seg[4];
    jTextSetText(r, "");
    ASSERT_EQ(jTextInsertMark(r, seg), 1);
    EXPECT_FLOAT_EQ(seg[0], 0.0f) << "an empty text: at its start";
    EXPECT_FLOAT_EQ(seg[1], 100.0f);
    EXPECT_FLOAT_EQ(seg[3], 90.0f) << "as tall as a character";
    jTextSetText(r, "\x82\xa0\x82\xa0");  // two full-width characters, 10 mm each
    ASSERT_EQ(jTextInsertMark(r, seg), 1);
    // Two characters of 10 mm, with a letter pitch after both of them, the last included.
    EXPECT_NEAR(seg[0], 20.0f + 2 * r->ti.fLetterPitch / 10.0f, 1e-3);
    MinMax mm;
    ASSERT_EQ(jTextGetMinMax(r, &mm), 1);
    EXPECT_LE(mm.x1, seg[0] + 1e-3f) << "the mark is right of what is drawn";
    jTextSetText(r, "\x82\xa0\r\n");
    ASSERT_EQ(jTextInsertMark(r, seg), 1);
    EXPECT_FLOAT_EQ(seg[0], 0.0f) << "after a line break: the next line's start";
    // One line down from 100 is 100 - 11 = 89, although the new line has no character yet.
    EXPECT_FLOAT_EQ(seg[1], 89.0f);
    r->ti.bVertical = 1;
    jTextSetText(r, "\x82\xa0");
    ASSERT_EQ(jTextInsertMark(r, seg), 1);
    EXPECT_FLOAT_EQ(seg[1], seg[3]) << "vertical text: the mark lies across the column";
    // One character of 10 mm below the start at 100 gives 90, less the letter pitch.
    EXPECT_NEAR(seg[1], 90.0f - r->ti.fLetterPitch / 10.0f, 1e-3);
    EXPECT_EQ(jTextGetMinMax(nullptr, &mm), 0);
    EXPECT_EQ(jTextInsertMark(nullptr, seg), 0);
    jTextClose(r);
}

TEST(Fonts, RegistryOfHeadingsFilesAndTrueTypeFaces)
{
    // The registry is shared by the whole process, so the test empties it first to get known
    // indexes and again at the end.
    jFontClear();
    EXPECT_EQ(jFontGetRegistNum(), 0);
    FontRegistInfo head = {};
    head.nKind = 1;
    strcpy(head.szName, "Western TrueType");
    head.nStyle = 1;
    // Index -2 appends. The heading takes index 0, so a font's number counts the headings before
    // it.
    EXPECT_EQ(jFontRegist(-2, head), 0);
    FontRegistInfo ttf = {21, "", "", 3, 1};
    // The result is the number of faces added. They follow the heading as 1 to added, so the file
    // font registered later gets added + 1.
    int added = jFontRegistTTF(ttf);
    EXPECT_GT(added, 0) << "the GDI offers TrueType faces";
    EXPECT_EQ(jFontRegistTTF(ttf), 0) << "no face twice";
    // An FNX font registers only when its file can be read: an empty font of 94 rows.
    std::wstring fnxPath = kvTempDir() + L"\\a.fnx";
    HANDLE fh = CreateFileW(fnxPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    FnxInfo fi;
    ASSERT_EQ(jFontFNXInit(fh, 94, &fi), 1);
    // The file was opened without sharing, so the handle has to be closed before jFontRegist can
    // read the file.
    CloseHandle(fh);
    FontRegistInfo file = {};
    file.nKind = 12;
    strcpy(file.szName, "FnxFace");
    strcpy(file.szPath, kvNarrow(fnxPath).c_str());
    file.nClass = 13;
    file.nStyle = 2;
    int n = jFontRegist(-2, file);
    EXPECT_EQ(n, added + 1);
    EXPECT_EQ(jFontGetFontNum("FnxFace"), n);
    EXPECT_EQ(jFontGetFontNum("Western TrueType"), -1) << "a heading is no font";
    EXPECT_EQ(jFontGetFontNum("No such face"), -1);
    // A heading returns an empty name but an index out of range returns null, so callers must
    // check the pointer before using the text.
    EXPECT_STREQ(jFontGetFontName(0), "");
    EXPECT_EQ(jFontGetFontName(999), nullptr);
    EXPECT_STREQ(jFontGetFontName(n), "FnxFace");
    EXPECT_EQ(jFontSetCurrent(0), 0) << "a heading cannot be current";
    EXPECT_EQ(jFontSetCurrent(n), 1);
    EXPECT_EQ(jFontGetCurrent(), n);
    FontInfo info;
    // Reading the record by index still works for a heading, though it has no font number and
    // cannot be made current.
    ASSERT_EQ(jFontGetInfo(&info, 0), 1);
    EXPECT_EQ(info.nKind, 1);
    jFontClear();
    EXPECT_EQ(jFontGetCurrent(), -1);
}

TEST(Texts, OutlinesOfTextsAreClosedFigures)
{
    HGDB gdb = testOpenGdb();
    int id = testText(gdb, "AB", 0, 20, 10, 10, 0);
    DrawVect* v = jdxVectOpen(100000);
    ASSERT_EQ(jVectCopyObject(gdb, id, v), 1);
    EXPECT_GT(v->nCount, 8);
    // The closing flag sits on the last point of a figure, so the end of the vector must carry it.
    EXPECT_NE(v->pPt[v->nCount - 1].nCode & DPT_CLOSE, 0);
    MinMax mm, f;
    jVectGetMinMax(v, &mm);
    jObjGetFrame(gdb, id, &f);
    // The outline may differ from the frame by half a millimetre, since the glyph shapes come from
    // the font.
    EXPECT_GE(mm.x0, f.x0 - 0.5f);
    EXPECT_LE(mm.y1, f.y1 + 0.5f);
    // Four points cannot hold the outline. The copy must fail and leave the count at 0, or a
    // caller could draw a fragment.
    DrawVect* small = jdxVectOpen(4);
    EXPECT_EQ(jVectCopyObject(gdb, id, small), 0);
    EXPECT_EQ(small->nCount, 0) << "nothing is half copied";
    jdxVectClose(small);
    jdxVectClose(v);
    jDrawGDBClose(gdb);
}

TEST(Texts, JustificationWithinTheFrame)
{
    struct Case {
        WORD layout;
        float left;  // expected left edge of a 2-character line (10 mm each) in a 100 mm frame
    } cases[] = {{0x20, 0}, {0x30, 40}, {0x40, 80}};
    // The line is 20 mm wide, so 80 mm of the frame is free: none of it goes to the left for 0x20,
    // half for 0x30 and the whole for 0x40.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        HGDB gdb = testOpenGdb();
        TextRec* r = jTextOpen(8);
        jTextSetText(r, "\x82\x60\x82\x61");  // two full-width letters
        r->ti.x = 0;
        r->ti.y = 50;
        r->ti.fFrameX0 = 0;
        r->ti.fFrameX1 = 100;
        r->ti.wLayout = c.layout;
        int id = jTextCreate(gdb, r);
        // The record is closed before the frame is read, so the object must hold its own copy of
        // the text.
        jTextClose(r);
        MinMax f;
        jObjGetFrame(gdb, id, &f);
        EXPECT_NEAR(f.x0, c.left, 1e-3);
        EXPECT_NEAR(f.x1 - f.x0, 20, 1e-3);
        jDrawGDBClose(gdb);
    }
}

TEST(Texts, VerticalColumnsRunRightToLeftAndWrapAtTheFrame)
{
    HGDB gdb = testOpenGdb();
    TextRec* r = jTextOpen(32);
    jTextSetText(r, "\x82\x60\x82\x61\r\n\x82\x62");  // two lines
    r->ti.x = 0;
    r->ti.y = 100;
    r->ti.fCharW = r->ti.fCharH = 10;
    r->ti.bVertical = 1;
    // Without line pitch the columns touch, so two columns of 10 mm measure exactly 20.
    r->ti.fLinePitch = 0;
    int id = jTextCreate(gdb, r);
    MinMax f;
    jObjGetFrame(gdb, id, &f);
    EXPECT_NEAR(f.x1 - f.x0, 20, 1e-3) << "two columns";
    EXPECT_NEAR(f.y1 - f.y0, 20, 1e-3) << "the longer column is two characters";
    // Wrapping at a 25 mm frame breaks a 4-character horizontal line into two.
    jTextSetText(r, "\x82\x60\x82\x61\x82\x62\x82\x63");
    r->ti.bVertical = 0;
    r->ti.bAutoWrap = 1;
    // Four characters need 40 mm. Two fill 20 of the 25 mm and a third would reach 30, so the line
    // breaks after the second.
    r->ti.fFrameX1 = 25;
    r->ti.bFit = 0;
    int w = jTextCreate(gdb, r);
    jObjGetFrame(gdb, w, &f);
    EXPECT_NEAR(f.y1 - f.y0, 20, 1e-3) << "two lines";
    EXPECT_NEAR(f.x1 - f.x0, 20, 1e-3);
    // Fitting squeezes the unwrapped line into the frame instead.
    r->ti.bAutoWrap = 0;
    r->ti.bFit = 1;
    int fit = jTextCreate(gdb, r);
    jObjGetFrame(gdb, fit, &f);
    // Fitting narrows the line from 40 to 25 mm and leaves its height at 10.
    EXPECT_NEAR(f.x1 - f.x0, 25, 1e-3);
    EXPECT_NEAR(f.y1 - f.y0, 10, 1e-3);
    jTextClose(r);
    jDrawGDBClose(gdb);
}

TEST(Shapes, RoundedCornersEffect)
{
    HGDB gdb = testOpenGdb();
    int id = testRect(gdb, 0, 0, 20, 10, 0);
    ASSERT_EQ(jToolShapeEffect(gdb, id, 1, 100), 1);
    MinMax f;
    jObjGetFrame(gdb, id, &f);
    EXPECT_NEAR(f.x0, 0, 0.5);
    EXPECT_NEAR(f.x1, 20, 0.5);
    // A hit test returns the object's id, or -1 when nothing is hit. The point was inside the
    // square corner and has to be outside the rounded one.
    EXPECT_EQ(jObjHitTest(gdb, 0.2f, 0.2f, 0.05f, 1), -1) << "the corner is cut away";
    EXPECT_EQ(jObjHitTest(gdb, 10, 5, 0.05f, 1), id);
    // Valid patterns run from 1 to 32, so 0 and 33 are the first values outside at either end.
    EXPECT_EQ(jToolShapeEffect(gdb, id, 33, 50), 0) << "patterns the library does not offer";
    EXPECT_EQ(jToolShapeEffect(gdb, id, 0, 50), 0);
    jDrawGDBClose(gdb);
}

// Every pattern changes a rectangle's outline: corner patterns and the inward edge patterns keep
// its frame (the sides' ends stay), the outward ones widen it; the middle stays inside, and the
// outline is the same drawn either way round (the outward side follows the figure's direction).
TEST(Shapes, EveryPatternChangesTheOutlineOnItsSide)
{
    HGDB gdb = testOpenGdb();
    for (int pattern = 1; pattern <= 32; ++pattern) {
        SCOPED_TRACE(pattern);
        const bool keepsFrame = pattern <= 4 || pattern == 6 || pattern == 7;
        const bool cutsCorner = pattern <= 4;
        const bool cutsEdgeMiddle = pattern == 6 || pattern == 7;
        for (int reversed = 0; reversed < 2; ++reversed) {
            // Swapping the x values draws the same rectangle in the opposite direction. An effect
            // that took its outward side from a fixed turn would cut inwards here.
            int id = reversed ? testRect(gdb, 20, 0, 0, 10, 0) : testRect(gdb, 0, 0, 20, 10, 0);
            ASSERT_EQ(jToolShapeEffect(gdb, id, pattern, 50), 1);
            MinMax f;
            jObjGetFrame(gdb, id, &f);
            if (keepsFrame) {
                EXPECT_NEAR(f.x0, 0, 0.05);
                EXPECT_NEAR(f.y0, 0, 0.05);
                EXPECT_NEAR(f.x1, 20, 0.05);
                EXPECT_NEAR(f.y1, 10, 0.05);
            } else {
                // The plain rectangle covers 200, so an outward pattern must give a frame of more
                // than 201.
                EXPECT_GT((f.x1 - f.x0) * (f.y1 - f.y0), 20 * 10 + 1) << "reaches out of the rectangle";
            }
            EXPECT_EQ(jObjHitTest(gdb, 10, 5, 0.05f, 1), id) << "the middle stays inside";
            if (cutsCorner)
                EXPECT_EQ(jObjHitTest(gdb, 0.3f, 0.3f, 0.05f, 1), -1) << "the corner is cut away";
            if (cutsEdgeMiddle)
                EXPECT_EQ(jObjHitTest(gdb, 10, 0.3f, 0.05f, 1), -1) << "the edge's middle moves in";
            // Removed before the next round, as a leftover shape could answer that round's hit
            // tests.
            jEditDelete(gdb, id);
        }
    }
    // A curved outline gets teeth along its length, not one per flattened chord.
    DrawVect* circle = jdxVectOpen(16);
    jVectEllipse(circle, 0, 0, 10, 10);
    int cid = jVectCreate(gdb, circle);
    jdxVectClose(circle);
    ASSERT_EQ(jToolShapeEffect(gdb, cid, 9, 100), 1);
    // Room for 512 points, well above the limit of 98 checked below, so a passing count is not
    // just the vector running full.
    DrawVect* v = jdxVectOpen(512);
    ASSERT_EQ(jObjTreeVectCopyObject(jObjGetBox(gdb, cid), v), 1);
    EXPECT_LE(v->nCount, 24 * 2 * 2 + 2);
    jdxVectClose(v);
    MinMax cf;
    jObjGetFrame(gdb, cid, &cf);
    EXPECT_GT(cf.x1, 10.5f) << "the teeth stand out of the circle";
    jDrawGDBClose(gdb);
}

TEST(Shapes, ToolShapesAndConversions)
{
    HGDB gdb = testOpenGdb();
    struct Case {
        const char* what;
        int (*add)(DrawVect*);
        // Given as x0, y0, x1, y1. The star's tips lie on a circle of radius 10 with one at the
        // top: the side tips reach 10 * cos 18° = 9.511 and the lower ones -10 * cos 36° = -8.090.
        MinMax frame;
    } cases[] = {
        {"rectangle", [](DrawVect* v) { return jVectRect(v, 0, 0, 20, 10); }, {0, 0, 20, 10}},
        {"ellipse", [](DrawVect* v) { return jVectEllipse(v, 10, 10, 10, 5); }, {0, 5, 20, 15}},
        {"rounded", [](DrawVect* v) { return jVectRoundRect(v, 0, 0, 20, 10, 3); }, {0, 0, 20, 10}},
        {"star", [](DrawVect* v) { return jVectPolygon(v, 0, 0, 10, 5, 0.5f); }, {-9.511f, -8.090f, 9.511f, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawVect* v = jdxVectOpen(200);
        ASSERT_EQ(c.add(v), 1);
        EXPECT_NE(v->pPt[v->nCount - 1].nCode & DPT_CLOSE, 0);
        MinMax mm;
        jVectGetMinMax(v, &mm);
        EXPECT_NEAR(mm.x0, c.frame.x0, 0.02);
        EXPECT_NEAR(mm.y0, c.frame.y0, 0.02);
        EXPECT_NEAR(mm.x1, c.frame.x1, 0.02);
        EXPECT_NEAR(mm.y1, c.frame.y1, 0.02);
        jdxVectClose(v);
    }
    // A circle resized unevenly becomes a true ellipse, not a bulging arc.
    DrawVect* circle = jdxVectOpen(16);
    jVectEllipse(circle, 0, 0, 10, 10);
    int cid = jVectCreate(gdb, circle);
    jdxVectClose(circle);
    ResizeOptions opt = {0, 0, 0};
    // Scales x by 2 and y by 1 about the centre, so the half axes become 20 and 10.
    jEditResize(gdb, cid, 0, 0, 2, 1, &opt);
    MinMax cf;
    jObjGetFrame(gdb, cid, &cf);
    EXPECT_NEAR(cf.x1, 20, 0.02);
    EXPECT_NEAR(cf.y1, 10, 0.02);
    // At x = 17.3 the first term is 0.748. With y = 4.9 the sum is 0.988, inside; with y = 5.3 it
    // is 1.029, outside.
    EXPECT_EQ(jObjHitTest(gdb, 17.3f, 4.9f, 0.05f, 1), cid) << "inside (x/20)^2 + (y/10)^2 < 1";
    EXPECT_EQ(jObjHitTest(gdb, 17.3f, 5.3f, 0.05f, 1), -1) << "just outside";
    jEditDelete(gdb, cid);
    DrawVect* tiny = jdxVectOpen(3);
    // A rectangle does not fit in three points, and a shape that fails must leave no points
    // behind.
    EXPECT_EQ(jVectRect(tiny, 0, 0, 1, 1), 0);
    EXPECT_EQ(tiny->nCount, 0);
    jdxVectClose(tiny);

    int t = testText(gdb, "A", 0, 20, 10, 10, 0);
    jObjUpFlg(gdb, t, DFLG_SELECTED);
    // The outline is a new object with its own id. It takes over the selection, so callers must
    // drop the old id.
    int o = jEditTextToOutline(gdb, t);
    ASSERT_NE(o, -1);
    EXPECT_EQ(jObjGetType(gdb, t), 0) << "the text is gone";
    EXPECT_EQ(jObjGetType(gdb, o), DOBJ_SHAPE);
    EXPECT_EQ(jObjGetFlg(gdb, o) & (DFLG_SELECTED | DFLG_NEW), DFLG_SELECTED | DFLG_NEW);

    DrawVect* line = jdxVectOpen(4);
    jVectAddPoint(line, 0, 50, DPT_START);
    jVectAddPoint(line, 40, 50, DPT_LINE);
    line->pen.fWidth = 2;
    line->pen.nCap = 3;
    int l = jVectCreate(gdb, line);
    jdxVectClose(line);
    // The pen's width turns into a filled shape: a 2 mm pen along y = 50 covers 49 to 51, and the
    // new object is solid.
    int w = jEditPenToOutline(gdb, l);
    ASSERT_NE(w, -1);
    EXPECT_EQ(jObjGetType(gdb, l), 0) << "an unfilled line becomes its outline alone";
    MinMax f;
    jObjGetFrame(gdb, w, &f);
    EXPECT_NEAR(f.y1 - f.y0, 2, 0.05);
    FILLINFO fill;
    jObjGetFillInfo(gdb, w, &fill);
    EXPECT_EQ(jFillinfoGetMainStyle(&fill), DFILL_SOLID);

    int img = testImage(gdb, 2, 2, RGB(255, 255, 255), 0, 0, 10, 10);
    // One dark pixel in a white image gives the limit of 250 something on both sides: 255 counts
    // as white, 10 does not.
    jDBmpSetColor(static_cast<BmpPlace*>(jObjGetPos(gdb, img))->hBmp, 0, 0, RGB(10, 10, 10));
    ASSERT_EQ(jEditWhiteTransparent(gdb, img, 1, 250), 1);
    DbmpDetail d;
    // The bitmap is looked up again after the edit, so the check does not rely on a handle from
    // before it.
    jDbmpGetDetail(static_cast<BmpPlace*>(jObjGetPos(gdb, img))->hBmp, &d);
    int r, g, b, a;
    jDIBitsGetColor(&d, 1, 1, &r, &g, &b, &a);
    EXPECT_EQ(a, 0);
    jDIBitsGetColor(&d, 0, 0, &r, &g, &b, &a);
    EXPECT_EQ(a, 255) << "dark pixels stay";
    jDrawGDBClose(gdb);
}
