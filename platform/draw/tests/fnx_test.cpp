// Shift-JIS to JIS rows and cells, GDI glyph outlines and FNX font files.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "jdraw.h"
#include "kvtest.h"

TEST(Fnx, ShiftJisToRowAndCell)
{
    struct Case {
        int code, ok, row, cell;
    } cases[] = {
        {0x41, 1, 0, 0x41},    {0xB1, 1, 0, 0xB1},    {0x824F, 1, 3, 16},   {0x8260, 1, 3, 33},
        {0x829A, 1, 3, 90},    {0x82A0, 1, 4, 2},     {0x889F, 1, 16, 1},   {0x8180, 1, 1, 64},
        {0xEAA4, 1, 84, 6},    {0x817F, 0, 0, 0},     {0xA040, 0, 0, 0},    {0x8130, 0, 0, 0},
    };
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
    EXPECT_EQ(m.half[0].nOffset, (10000 - m.half[0].nAdvance) / 2);
    MinMax mm;
    jVectGetMinMax(v, &mm);
    EXPECT_GT(mm.y1, 5000) << "a capital reaches well above the baseline in 10,000 units";
    EXPECT_GT(mm.y0, -1000);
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
    ASSERT_EQ(jFontFNXInit(f, 94, &info), 1);
    EXPECT_EQ(info.nRows, 94);
    DrawVect* v = jdxVectOpen(16);
    jVectAddPoint(v, 0, 0, DPT_START);
    jVectAddPoint(v, 5000, 0, DPT_LINE);
    jVectAddPoint(v, 5000, 8000, DPT_LINE);
    jVectSetLoop(v);
    BYTE header[14] = {0, 0, 0, 1};
    FnxMetrics m = {};
    m.half[0].nAdvance = m.half[1].nAdvance = 6000;
    m.half[0].nOffset = m.half[1].nOffset = 2000;
    EXPECT_EQ(jFontFNXWriteGlyf(f, 95, 1, 1, 0, header, &m, v, &info), 0) << "rows beyond nRows are refused";
    ASSERT_EQ(jFontFNXWriteGlyf(f, 3, 16, 1, 0, header, &m, v, &info), 1);
    ASSERT_EQ(jFontFNXWriteGlyf(f, 0, 'A', 0, 1, header, &m, v, &info), 1);
    FnxInfo back;
    ASSERT_EQ(jFontFNXLoadInfo(f, &back), 1);
    EXPECT_EQ(back.offIndex, info.offIndex);
    // The index as the font tools read it.
    BYTE e[10];
    DWORD got;
    SetFilePointer(f, back.offIndex + 2568 + 2 * 940 + 15 * 10, NULL, FILE_BEGIN);
    ReadFile(f, e, 10, &got, NULL);
    EXPECT_EQ(e[0], 3);
    EXPECT_EQ(e[1], 16);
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
    SetEndOfFile(f);
    EXPECT_EQ(jFontFNXLoadInfo(f, &back), 0);
    CloseHandle(f);
    jdxVectClose(v);
    jdxVectClose(r);
}
