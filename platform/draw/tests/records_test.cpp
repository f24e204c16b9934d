// Records that cross the library boundary keep the sizes and offsets their callers rely on.
#include <gtest/gtest.h>

#include <stddef.h>

#include "jdraw.h"

namespace {

// Compares the compiled layout of the library's records with fixed numbers, because callers reach
// into them by byte position. One table pairs each measured size or offset with the expected one,
// and one test walks it. A second test repeats the check on a live vector record, where the nested
// pen and fill add their own offsets to those of the outer record.
struct Field {
    const char* name;
    size_t actual;
    size_t expected;
};

// Builds one row. The stringised record and field make the name that a failure reports, such as
// "ViewPaper.h".
#define F(rec, field, off) {#rec "." #field, offsetof(rec, field), off}
// Same row shape as F, with the size of the whole record in place of an offset.
#define S(rec, size) {"sizeof " #rec, sizeof(rec), size}

// The numbers hold for 4-byte pointers and tight packing: pszText is followed by nTextMax at 4,
// and ViewPaper is 42 bytes where 4-byte alignment would pad it to 44. Nested records must add up
// too. PAINTINFO.fill sits at 0x76 = 118, the size of PENINFO, and TextInfo.paint at 0x62 plus
// 2792 bytes gives 2890. Changing one inner record therefore moves several rows.
const Field kFields[] = {
    S(ViewRecord, 64), F(ViewRecord, fScaleX, 0x10), F(ViewRecord, fScaleY, 0x14), F(ViewRecord, fOriginX, 0x18),
    F(ViewRecord, fOriginY, 0x1C), F(ViewRecord, crBack, 0x30),
    S(ViewPaper, 42), F(ViewPaper, x, 0), F(ViewPaper, h, 12), F(ViewPaper, ix, 16), F(ViewPaper, ih, 28),
    F(ViewPaper, dwBorder, 32), F(ViewPaper, crPaper, 36), F(ViewPaper, wFlag, 40),
    S(Cref2, 80),
    S(PENINFO, 118), F(PENINFO, nLineType, 0), F(PENINFO, fWidth, 2), F(PENINFO, fDash, 6), F(PENINFO, crPen, 0x1E),
    F(PENINFO, nCap, 0x6E), F(PENINFO, nJoin, 0x70), F(PENINFO, fMiterLimit, 0x72),
    S(FILLINFO, 2674), F(FILLINFO, dwKind, 0), F(FILLINFO, crFill, 8),
    S(PAINTINFO, 2792), F(PAINTINFO, fill, 0x76),
    S(TextInfo, 2890), F(TextInfo, pszText, 0), F(TextInfo, nTextMax, 4), F(TextInfo, szFont, 8),
    F(TextInfo, x, 0x28), F(TextInfo, y, 0x2C), F(TextInfo, fCharW, 0x30), F(TextInfo, fCharH, 0x34),
    F(TextInfo, bAutoWrap, 0x38), F(TextInfo, fFrameX0, 0x3A), F(TextInfo, fFrameY0, 0x3E),
    F(TextInfo, fFrameX1, 0x42), F(TextInfo, fFrameY1, 0x46), F(TextInfo, bFit, 0x4A),
    F(TextInfo, fLetterPitch, 0x4C), F(TextInfo, fPhrasePitch, 0x50), F(TextInfo, fLinePitch, 0x54),
    F(TextInfo, bVertical, 0x58), F(TextInfo, wReserved, 0x5A), F(TextInfo, fItalic, 0x5C),
    F(TextInfo, wLayout, 0x60), F(TextInfo, paint, 0x62),
    S(BoxSelectInfo, 72), F(BoxSelectInfo, dwMask, 4), F(BoxSelectInfo, wFlags, 8), F(BoxSelectInfo, nScopeId, 0x18),
    F(BoxSelectInfo, hScopeBox, 0x1C), F(BoxSelectInfo, nScopeMode, 0x20),
    S(ObjSelectInfo, 64), F(ObjSelectInfo, dwMask, 0), F(ObjSelectInfo, wFlags, 4), F(ObjSelectInfo, nScopeId, 20),
    F(ObjSelectInfo, nScopeMode, 24),
    S(PenChange, 122), F(PenChange, pen, 4),
    S(LayerRow, 66), S(GuideInfo, 6), S(GuideStyle, 8), S(GridInfo, 28), F(GridInfo, fSpaceX, 8),
    F(GridInfo, fSpaceY, 0xC), F(GridInfo, cr, 0x10), F(GridInfo, dwStyle, 0x18), S(ResizeOptions, 12),
    S(DrawGDBOpenInfo, 32), F(DrawGDB, hWnd, 0), F(DrawGDB, fDataX, 296), F(DrawGDB, fDataY, 300),
    F(DrawGDB, fDataW, 304), F(DrawGDB, fDataH, 308), F(DrawCtx, hdc, 0), F(DrawCtx, nHeight, 12),
    F(PaintPaper, paper, 16),
    S(DrawObjRec, 14), F(DrawObjRec, wKind, 2), F(DrawObjRec, pData, 0xA),
    F(DrawVect, dwValid, 0), F(DrawVect, nCount, 8), F(DrawVect, wAttr, 0xC), F(DrawVect, pen, 0x10),
    F(DrawVect, fill, 0x86),
    S(BmpPlace, 44), F(BmpPlace, pt, 2), S(ObmpInfo, 40), F(ObmpInfo, wKind, 4), F(ObmpInfo, pt, 6),
    S(DbmpDetail, 36), F(DbmpDetail, pBits, 32),
    S(FontRegistInfo, 304), F(FontRegistInfo, szName, 4), F(FontRegistInfo, szPath, 36),
    F(FontRegistInfo, nClass, 296), F(FontRegistInfo, nStyle, 300),
    S(SERINFO, 16), F(Dtxt, nKind, 0), F(Dtxt, pLines, 4), F(TLine, nCount, 0),
    F(DapRecord, gdb, 4), F(DapRecord, szMcnDir, 8), F(DapRecord, szModel, 332), F(DapRecord, szPaper, 592),
    F(DapRecord, hFolderList, 852),
};

}  // namespace

TEST(Records, SizesAndOffsets)
{
    for (const Field& f : kFields) {
        SCOPED_TRACE(f.name);
        // EXPECT rather than ASSERT lets one run list every row that differs.
        EXPECT_EQ(f.actual, f.expected);
    }
}

TEST(Records, VectorRecordCarriesThePenAndFillWhereTheCallbacksReadThem)
{
    DrawVect* v = jdxVectOpen(4);
    ASSERT_NE(v, nullptr);
    const char* base = reinterpret_cast<const char*>(v);
    // Offsets add up through the nesting: pen starts at 0x10 and fWidth lies 2 bytes into it,
    // which gives 0x12. In the same way nCap is 0x10 + 0x6E = 0x7E.
    EXPECT_EQ(reinterpret_cast<const char*>(&v->pen.fWidth) - base, 0x12);
    EXPECT_EQ(reinterpret_cast<const char*>(&v->pen.nCap) - base, 0x7E);
    EXPECT_EQ(reinterpret_cast<const char*>(&v->pen.nJoin) - base, 0x80);
    EXPECT_EQ(reinterpret_cast<const char*>(&v->pen.fMiterLimit) - base, 0x82);
    // The fill starts at 0x86 and wRule lies 4 bytes in. The table has no row for wRule, so its
    // place is checked only here.
    EXPECT_EQ(reinterpret_cast<const char*>(&v->fill.wRule) - base, 0x8A);
    // A newly opened vector already has validity bits set, before a caller fills in anything.
    EXPECT_NE(v->dwValid, 0u);
    // The call must return the pen inside the record, not a copy, so that changes made through it
    // reach the vector.
    EXPECT_EQ(jVectRefPeninfo(v), &v->pen);
    jdxVectClose(v);
}
