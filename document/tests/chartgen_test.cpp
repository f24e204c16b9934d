// Crop marks, outline primitives, ruled tables and colour charts on a real drawing, and the
// ruled table dialog driven as a user would.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chartdlg.h"
#include "chartgen.h"
#include "colourmath.h"
#include "dlgtext.h"
#include "jdrawpdev.h"
#include "palsheet.h"
#include "jpenwork.h"
#include "jviewmsg.h"
#include "kvdialog.h"
#include "kvids.h"
#include "kvtest.h"
#include "trans.h"

namespace {

// A shape's position record is the pen record inside its vector record.
DrawVect* vectOfPen(void* pen)
{
    // The offset is subtracted only from a non-null pointer, so a failed lookup stays null and the
    // tests can assert on it. The result is meaningful only for the pen record of a vector shape;
    // a text's position record is a TextRec, so callers sort out type 2 objects before coming
    // here.
    return pen ? reinterpret_cast<DrawVect*>(static_cast<char*>(pen) - offsetof(DrawVect, pen)) : nullptr;
}

// Gives each test a drawing of its own, opened in SetUp and closed in TearDown, so object counts
// start from nothing. The helpers read the drawing back through object numbers: ids() lists them
// and vect() turns one into its vector record.
class ChartDb : public ::testing::Test {
protected:
    HGDB gdb = nullptr;
    void SetUp() override
    {
        DrawGDBOpenInfo info = {};
        info.nMaxObjects = 10000;
        info.nLayers = 1;
        info.fScaleX = info.fScaleY = 1.0f;
        gdb = jDrawGDBOpen(&info);
        ASSERT_NE(nullptr, gdb);
        // SetUp runs before each test, but this static flag lets the font registration happen once
        // in the process. Without it the same fonts would be registered again for every drawing.
        static bool fonts = false;
        if (!fonts) {
            FontRegistInfo ttf = {21, "", "", 3, 1};
            jFontRegistTTF(ttf);
            // Arial is made current when it is registered; a negative number from the lookup falls
            // back to font 0, so the label tests have a current font either way.
            jFontSetCurrent(jFontGetFontNum("Arial") >= 0 ? jFontGetFontNum("Arial") : 0);
            fonts = true;
        }
    }
    void TearDown() override { jDrawGDBClose(gdb); }
    // Lists the top-level objects: a group counts as one and its members do not appear. The scope
    // call filters the number array in place and returns the new count, and the numbers are copied
    // before the array is closed, so the vector stays valid while objects are made or deleted. No
    // array gives an empty vector.
    std::vector<int> ids()
    {
        int n = 0;
        int* p = jObjIDOpen(gdb, &n);
        std::vector<int> v;
        if (p) {
            n = jObjSelectByScope(gdb, n, p, -1, 2);
            v.assign(p, p + n);
            jObjIDClose(p);
        }
        return v;
    }
    DrawVect* vect(DOBJ obj) { return vectOfPen(jObjGetPos(gdb, obj)); }
};

// ---- crop marks -------------------------------------------------------------------------------

TEST_F(ChartDb, CropMarksStandardFormMakesSixteenOpenBlackPolylines)
{
    CropRect rc = {10, 20, 110, 220};
    EXPECT_EQ(1, jCropMarkCreate(gdb, &rc, 0));
    auto all = ids();
    ASSERT_EQ(16u, all.size());
    // The extent starts inside out, with minima at 1e9 and maxima at -1e9, so the first point
    // replaces all four values and no starting value can survive in the result.
    MinMax ext = {1e9f, 1e9f, -1e9f, -1e9f};
    for (int id : all) {
        DrawVect* v = vect(id);
        ASSERT_NE(nullptr, v);
        // The closing flag sits on the last point of a polyline, so that one code tells an open
        // mark from a closed outline.
        EXPECT_EQ(0, v->pPt[v->nCount - 1].nCode & DPT_CLOSE) << "marks are open";
        EXPECT_EQ(1, v->pen.nLineType);
        EXPECT_EQ(DFILL_NONE, v->fill.dwKind & 0xF);
        EXPECT_EQ(0u, v->pen.crPen.dwRgb);
        for (int i = 0; i < v->nCount; ++i) {
            ext.x0 = std::min(ext.x0, v->pPt[i].x);
            ext.y0 = std::min(ext.y0, v->pPt[i].y);
            ext.x1 = std::max(ext.x1, v->pPt[i].x);
            ext.y1 = std::max(ext.y1, v->pPt[i].y);
        }
    }
    // Corner marks reach 12 mm outside each side; centre strokes run 24 mm along it.
    EXPECT_FLOAT_EQ(-2.0f, ext.x0);
    // The rectangle runs from 10 to 110 across and from 20 to 220 up. Grown by 12 on each side
    // this gives -2 and 122 across, 8 and 232 up.
    EXPECT_FLOAT_EQ(8.0f, ext.y0);
    EXPECT_FLOAT_EQ(122.0f, ext.x1);
    EXPECT_FLOAT_EQ(232.0f, ext.y1);
}

TEST_F(ChartDb, CropMarkTemplatesTurnWithTheCorner)
{
    CropRect rc = {0, 0, 50, 40};
    ASSERT_EQ(1, jCropMarkCreate(gdb, &rc, 2));
    auto all = ids();
    ASSERT_EQ(4u, all.size());
    // Bottom-left (0): (-11,0) (0,0) (0,-11); top-left (1): (0,51) (0,40) (-11,40) ...
    const float want[4][3][2] = {{{-11, 0}, {0, 0}, {0, -11}},
                                 {{0, 51}, {0, 40}, {-11, 40}},
                                 {{61, 40}, {50, 40}, {50, 51}},
                                 {{50, -11}, {50, 0}, {61, 0}}};
    // Relies on ids() returning the marks in the order they were made: bottom-left, top-left,
    // top-right, bottom-right. In each mark the middle point is the corner itself and the two ends
    // lie 11 mm outside it, as with (61,40), (50,40), (50,51) at the top right.
    for (int m = 0; m < 4; ++m) {
        DrawVect* v = vect(all[m]);
        ASSERT_EQ(3, v->nCount);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(want[m][i][0], v->pPt[i].x) << m << "," << i;
            EXPECT_FLOAT_EQ(want[m][i][1], v->pPt[i].y) << m << "," << i;
        }
        EXPECT_NE(3, v->pen.nCap) << "form 2 keeps the default pen";
    }
}

TEST_F(ChartDb, CropMarksWithCtrlAreFourThinFlatCappedPolylines)
{
    CropRect rc = {0, 0, 0, 0};  // zero size still gets every mark
    ASSERT_EQ(1, jCropMarkCreate(gdb, &rc, 1));
    auto all = ids();
    ASSERT_EQ(4u, all.size());
    for (int id : all) {
        EXPECT_FLOAT_EQ(0.4f, vect(id)->pen.fWidth);
        EXPECT_EQ(3, vect(id)->pen.nCap);
    }
    // A missing drawing or rectangle answers -1, while success answers 1, so a caller must compare
    // with 1 and not just test for non-zero.
    EXPECT_EQ(-1, jCropMarkCreate(nullptr, &rc, 0));
    EXPECT_EQ(-1, jCropMarkCreate(gdb, nullptr, 0));
}

TEST_F(ChartDb, PolyCreateIsClosedThroughTheFourCornersEvenWhenReversed)
{
    // The corners are passed in descending order on purpose. The points keep that order instead of
    // being sorted: the path starts at x 30, goes to x 10 and then to y 5. The fifth point carries
    // the closing flag.
    int id = jPolyCreate(gdb, 30, 20, 10, 5);
    ASSERT_GE(id, 0);
    DrawVect* v = vect(id);
    ASSERT_EQ(5, v->nCount);
    EXPECT_NE(0, v->pPt[4].nCode & DPT_CLOSE);
    EXPECT_FLOAT_EQ(30, v->pPt[0].x);
    EXPECT_FLOAT_EQ(10, v->pPt[1].x);
    EXPECT_FLOAT_EQ(5, v->pPt[2].y);
    EXPECT_EQ(-1, jPolyCreate(nullptr, 0, 0, 1, 1));
    float m[4];
    // The margins come in the order left, top, right, bottom, with y pointing up: 5 - 0 = 5, 200 -
    // 180 = 20, 100 - 90 = 10 and 10 - 0 = 10. The top margin therefore comes from the larger y
    // values.
    CropRect outer = {0, 0, 100, 200}, inner = {5, 10, 90, 180};
    ASSERT_EQ(1, rectMargins(m, &outer, &inner));
    EXPECT_FLOAT_EQ(5, m[0]);
    EXPECT_FLOAT_EQ(20, m[1]);
    EXPECT_FLOAT_EQ(10, m[2]);
    EXPECT_FLOAT_EQ(10, m[3]);
    EXPECT_EQ(0, rectMargins(m, nullptr, &inner));
}

// ---- default palettes and screen marks ---------------------------------------------------------

DWORD palRgb(HDPALETTE pal, int row, int col)
{
    // Entries are stored row by row, 14 to a row, so row 7, column 3 is entry 101. A missing entry
    // gives 0xFFFFFFFF, which no RGB() value can equal because RGB() leaves the top byte 0; the
    // comparison then fails instead of matching white.
    const Cref2* c = jPaletteGetItem(pal, row * 14 + col);
    return c ? jCref2GetRGB(c) : 0xFFFFFFFFu;
}

TEST(ChartPalettes, DefaultChartsOfFourteenByEighteen)
{
    HDPALETTE pal = jPaletteOpen();
    ASSERT_NE(nullptr, pal);
    ASSERT_EQ(1, palDefaultRgb(pal));
    EXPECT_GE(jPaletteGetNum(pal), 252);
    struct Case {
        int row, col;
        DWORD rgb;
    } rgb[] = {
        {0, 13, RGB(0, 0, 0)},        {17, 13, RGB(255, 255, 255)}, {9, 13, RGB(135, 135, 135)},  // grey ramp
        {4, 0, RGB(255, 0, 0)},       {15, 0, RGB(128, 0, 128)},    {16, 0, RGB(255, 255, 255)},  // basic colours
        {7, 3, RGB(0x66, 0x33, 0x33)},  // first columns, band 1: B 0x33
        {14, 8, RGB(0x33, 0x66, 0xFF)}, // second columns, band 2: B 0xFF
        {5, 12, RGB(0xFF, 0xFF, 0x99)}, {0, 0, RGB(0, 0, 0)},       {0, 1, RGB(0, 0, 0)},
    };
    for (const Case& c : rgb)
        EXPECT_EQ(c.rgb, palRgb(pal, c.row, c.col)) << "RGB row " << c.row << " column " << c.col;
    // The CMYK chart is written into the palette that already holds the RGB one. The count must
    // stay at 14 * 18 = 252, which shows that existing entries are overwritten.
    ASSERT_EQ(1, palDefaultCmyk(pal));
    EXPECT_EQ(252, jPaletteGetNum(pal)) << "the same entries again, none appended";
    auto cmyk = [](int c, int m, int y, int k) {
        // Packs cyan in the top byte, then magenta, yellow and black. Percentages are scaled in
        // whole numbers, so 40 becomes 102 and 20 becomes 51. The cast to DWORD comes before the
        // shift because 255 << 24 does not fit a signed int.
        return jCol2CMYKtoRGB(static_cast<DWORD>(c * 255 / 100) << 24 | static_cast<DWORD>(m * 255 / 100) << 16 |
                              static_cast<DWORD>(y * 255 / 100) << 8 | static_cast<DWORD>(k * 255 / 100));
    };
    Case chart[] = {
        {9, 0, RGB(135, 135, 135)},      {0, 13, cmyk(100, 100, 100, 100)}, {1, 13, cmyk(100, 100, 100, 100)},
        {2, 13, RGB(255, 255, 255)},     {7, 3, cmyk(40, 20, 20, 0)},       {14, 8, cmyk(20, 40, 100, 0)},
        {0, 1, cmyk(0, 0, 0, 0)},
    };
    for (const Case& c : chart)
        EXPECT_EQ(c.rgb, palRgb(pal, c.row, c.col)) << "CMYK row " << c.row << " column " << c.col;
    EXPECT_EQ(0, palDefaultRgb(nullptr));
    EXPECT_EQ(0, palDefaultCmyk(nullptr));
    jPaletteClose(pal);
}

// A 100 x 100 white picture to draw on, read back pixel by pixel.
struct Canvas {
    // Members are initialised in the order they are declared, so the device context exists before
    // the constructor body creates the bitmap and selects it.
    HDC dc = CreateCompatibleDC(NULL);
    void* bits = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    Canvas()
    {
        bmp = kvDib32(dc, 100, 100, &bits);
        old = SelectObject(dc, bmp);
        RECT all = {0, 0, 100, 100};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas()
    {
        // The old bitmap has to go back first: GDI does not delete a bitmap that is still selected
        // into a device context.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // A copy would hold the same handles, and the second destructor would free them again, so
    // copying is switched off.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    COLORREF at(int x, int y) const
    {
        // GDI may hold drawing calls back in a batch. Reading the bitmap's memory directly
        // bypasses that batch, so it is flushed before each read.
        GdiFlush();
        const DWORD p = static_cast<const DWORD*>(bits)[y * 100 + x];
        // A 32-bit pixel holds red in its third byte and blue in the lowest, while a COLORREF has
        // them the other way round. The bytes are swapped here so that the result compares
        // directly with RGB().
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

TEST(ChartMarks, RectangleWithARasterOperationAndTheMarkedQuad)
{
    Canvas c;
    // White on white through XOR: black, and the operation is back to copying afterwards.
    EXPECT_EQ(1, drawRectRop(c.dc, R2_XORPEN, 10, 10, 50, 50, RGB(255, 255, 255), RGB(255, 255, 255), 1, 0));
    EXPECT_EQ(RGB(0, 0, 0), c.at(10, 30)) << "the outline";
    EXPECT_EQ(RGB(0, 0, 0), c.at(30, 30)) << "the fill";
    EXPECT_EQ(RGB(255, 255, 255), c.at(60, 30)) << "outside";
    EXPECT_EQ(R2_COPYPEN, GetROP2(c.dc));
    EXPECT_EQ(0, drawRectRop(NULL, R2_XORPEN, 0, 0, 1, 1, 0, 0, 1, 0));

    Canvas q;
    DrawCtx ctx;
    const DPOINT origin = {0, 0};
    ASSERT_EQ(1, jViewInit(&ctx, q.dc, RGB(255, 255, 255), 1.0f, &origin));
    ASSERT_EQ(1, jViewSetRgn(&ctx, 0, 0, 100, 100));
    BmpPlace place = {};
    // The corners go bottom-left, top-left, top-right, bottom-right in millimetres with y up. At
    // scale 1 on a 100-pixel canvas, y 80 lands on pixel row 20 and y 20 on row 80.
    place.pt[0] = {20, 20};
    place.pt[1] = {20, 80};
    place.pt[2] = {80, 80};
    place.pt[3] = {80, 20};
    // Remembered so that the end of the test can check that the same pen object is selected again;
    // a drawing routine that left its own pen selected could not delete it properly.
    const HGDIOBJ pen = GetCurrentObject(q.dc, OBJ_PEN);
    ASSERT_EQ(1, drawMarkedQuad(&ctx, &place));
    const COLORREF red = RGB(255, 0, 0);
    EXPECT_EQ(red, q.at(20, 50)) << "left side";
    EXPECT_EQ(red, q.at(50, 20)) << "top side (y up: the corner at 80 mm)";
    EXPECT_EQ(red, q.at(50, 50)) << "the diagonals cross in the middle";
    // In pixels the diagonals are x = y and x + y = 100. The point (35,35) lies on the first;
    // (50,35), probed next, lies on neither and also away from the sides, so it must still be
    // white.
    EXPECT_EQ(red, q.at(35, 35));
    EXPECT_EQ(RGB(255, 255, 255), q.at(50, 35)) << "nothing between the lines";
    EXPECT_EQ(pen, GetCurrentObject(q.dc, OBJ_PEN)) << "the previous pen is back";
    EXPECT_EQ(0, drawMarkedQuad(&ctx, nullptr));
}

// ---- ruled tables -----------------------------------------------------------------------------

TEST_F(ChartDb, TableTwoByTwoIsOneGroupOfOutlineAndTwoRulings)
{
    // The record gives position 0,0, size 100 by 100, line width 5, two columns and two rows. Two
    // columns need three lines, so a cell is (100 - 3 * 5) / 2 = 42.5 wide and the lines repeat
    // every 42.5 + 5 = 47.5.
    TableParam p = {0, 0, 100, 100, 5, 2, 2};
    HBOX g = jTableCreate(gdb, &p);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(1u, ids().size());
    EXPECT_EQ(12, jObjBOXGetType(g));
    ASSERT_EQ(3, jdxBoxGetChildNum(g));
    // The members are found by their order in the group: the outline first, then the vertical
    // rulings, then the horizontal ones. Here there is one ruling in each direction.
    auto* outline = vectOfPen(jObjBOXGetPos(jObjBOXGetChild(g, 0)));
    auto* vert = vectOfPen(jObjBOXGetPos(jObjBOXGetChild(g, 1)));
    auto* horz = vectOfPen(jObjBOXGetPos(jObjBOXGetChild(g, 2)));
    ASSERT_TRUE(outline && vert && horz);
    EXPECT_EQ(5, outline->nCount);
    // The path ends one line width short of the full size, 100 - 5 = 95. The single ruling lies
    // halfway along it at 47.5, which is also one cell plus one line.
    EXPECT_FLOAT_EQ(95, outline->pPt[2].x);
    EXPECT_FLOAT_EQ(95, outline->pPt[2].y);
    EXPECT_FLOAT_EQ(47.5f, vert->pPt[0].x);
    EXPECT_FLOAT_EQ(47.5f, vert->pPt[1].x);
    EXPECT_FLOAT_EQ(95, vert->pPt[1].y);
    EXPECT_FLOAT_EQ(47.5f, horz->pPt[0].y);
    for (DrawVect* v : {outline, vert, horz}) {
        EXPECT_FLOAT_EQ(5, v->pen.fWidth);
        EXPECT_EQ(1, v->pen.nLineType);
        EXPECT_EQ(0u, v->pen.crPen.dwRgb);
        EXPECT_EQ(DFILL_NONE, v->fill.dwKind & 0xF);
    }
}

TEST_F(ChartDb, TableRefusesRecordsWithoutRoomForACell)
{
    // The refused rows fail for different reasons: a negative cell, (100 - 3 * 60) / 2 = -40, no
    // columns, no height, or no line width. The last row has three columns and four rows, so its
    // group holds the outline, two vertical and three horizontal rulings.
    struct Case {
        TableParam p;
        bool made;
        int members;
    } cases[] = {
        {{0, 0, 100, 100, 5, 1, 1}, true, 1},    // the outline alone, still a group
        {{0, 0, 100, 100, 60, 2, 2}, false, 0},  // line too wide: the cell would be below 0
        {{0, 0, 100, 100, 5, 0, 2}, false, 0},
        {{0, 0, 100, 0, 5, 2, 2}, false, 0},
        {{0, 0, 100, 100, 0, 2, 2}, false, 0},
        {{0, 0, 100, 100, 5, 3, 4}, true, 1 + 2 + 3},
    };
    for (const Case& c : cases) {
        const size_t before = ids().size();
        HBOX g = jTableCreate(gdb, &c.p);
        EXPECT_EQ(c.made, g != nullptr) << c.p.fLineWidth << " " << c.p.nCols;
        // A table adds one top-level object however many members it has, and a refused one adds
        // none, so no stray outline or ruling may remain in the drawing.
        EXPECT_EQ(before + (c.made ? 1 : 0), ids().size());
        if (g) {
            EXPECT_EQ(c.members, jdxBoxGetChildNum(g));
        }
    }
    EXPECT_EQ(nullptr, jTableCreate(gdb, nullptr));
}

// The cell the sizes give, as typed (lines of 0 mm, a cell below 0); a dash where a count below 1
// leaves no number or a field by itself makes no table.
TEST(ChartText, CellSizeTextShowsTwoDecimalsOrADash)
{
    // The cell is (size - (count + 1) * line) / count. For 100 mm, two cells and lines of 5 that
    // is 42.50; four cells with lines of 0 give 25.00. The text is more tolerant than
    // jTableCreate, which refuses both lines of 0 mm and negative cells that are shown here as
    // numbers.
    struct Case {
        TableParam p;
        int numbers;
        const char* w;
        const char* h;
    } cases[] = {
        {{0, 0, 100, 100, 5, 2, 2}, 1, "42.50", "42.50"},
        {{0, 0, 100, 100, 0, 4, 4}, 1, "25.00", "25.00"},    // lines of 0 mm
        {{0, 0, 100, 100, 60, 2, 2}, 1, "-40.00", "-40.00"}, // the lines take more than the table
        {{0, 0, 100, 100, 5, 0, 2}, 0, "-", "-"},            // would divide by zero
        {{0, 0, 100, 100, 5, 2, -1}, 0, "-", "-"},
        {{0, 0, -100, 100, 5, 2, 2}, 0, "-", "-"},          // a table of no width
        {{0, 0, 100, 0, 5, 2, 2}, 0, "-", "-"},
        {{0, 0, 100, 100, -1, 2, 2}, 0, "-", "-"},          // lines of no width
    };
    for (const Case& c : cases) {
        char w[32], h[32];
        SCOPED_TRACE(c.w);
        // The return value tells numbers from dashes, but both buffers are filled in either case,
        // so the caller can show them without looking at it.
        EXPECT_EQ(c.numbers, keisenCellText(&c.p, w, h, 32));
        EXPECT_STREQ(c.w, w);
        EXPECT_STREQ(c.h, h);
    }
}

// A field whose own value makes no table is refused by OK before the dialog closes: the message
// names the field in the interface's language, and the dialog stays open with the field selected
// for typing over; corrected, OK takes the values.
TEST(ChartDialog, KeisenRefusesAFieldThatMakesNoTableByItsName)
{
    struct Case {
        int id;
        const wchar_t* typed;
        const char* name;
        const char* rule;
    } const cases[] = {
        {IDC_KS_WIDTH, L"-100", "全体ｻｲｽﾞ W", "「%s」は0より大きい値にしてください。"},
        {IDC_KS_HEIGHT, L"0", "全体ｻｲｽﾞ H", "「%s」は0より大きい値にしてください。"},
        {IDC_KS_LINEW, L"-1", "軸線幅 D", "「%s」に負の値は使えません。"},
        {IDC_KS_COLS, L"0", "ﾏｽ目数 横", "「%s」は1以上にしてください。"},
        {IDC_KS_ROWS, L"0", "ﾏｽ目数 縦", "「%s」は1以上にしてください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char expected[256];
        // Rule and name are translated separately and joined afterwards, the name going into the
        // rule's %s. The expected text therefore follows the language in force and not the
        // Japanese source strings.
        snprintf(expected, sizeof expected, jTransShown(c.rule), jTransShown(c.name));
        TableParam p = {0, 0, 100, 100, 5, 2, 2};
        std::wstring said, cell;
        bool selected = false, open = false;
        // The first callback blocks in the modal dialog while the second drives it; the dialog's
        // result comes back in r. An ASSERT inside the second callback leaves only that callback,
        // not the test, so values to be checked are stored in variables outside and compared after
        // the dialog has closed.
        const int r = kvRunModal([&] { return jKeisenDlg(NULL, &p); },
                                 [&] {
                                     HWND dlg = kvWaitDialog(IDC_KS_CELLW);
                                     ASSERT_NE(nullptr, dlg);
                                     HWND e = GetDlgItem(dlg, c.id);
                                     const std::wstring before = kvText(e);
                                     SetWindowTextW(e, c.typed);
                                     // Setting the text from code does not move the focus, so the
                                     // notification that the field was left is sent by hand. It is
                                     // what makes the dialog read the field and refresh the cell
                                     // size.
                                     SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(c.id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(e));
                                     cell = kvItemText(dlg, IDC_KS_CELLW);
                                     kvClickOpen(dlg, IDOK);
                                     HWND box = kvWaitDialog(0xFFFF);
                                     ASSERT_NE(nullptr, box);
                                     said = kvAnswerBox(box, IDOK).text;
                                     // Polls until the field has both the focus and a selection
                                     // from 0 to the length of its text. The focus is asked of the
                                     // dialog's own thread, as GetFocus would report on the
                                     // calling thread only. The start value 1 in from keeps an
                                     // unanswered message from looking like a selection that
                                     // begins at 0.
                                     selected = kvWaitUntil([&] {
                                         GUITHREADINFO gi = {sizeof gi};
                                         DWORD from = 1, to = 0;
                                         SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
                                         return GetGUIThreadInfo(GetWindowThreadProcessId(dlg, NULL), &gi) && gi.hwndFocus == e &&
                                                from == 0 && to == static_cast<DWORD>(GetWindowTextLengthW(e));
                                     });
                                     // Compares the window handle, so a dialog that had closed and
                                     // been opened again would not count as having stayed open.
                                     open = kvFindDialog(IDC_KS_CELLW) == dlg;
                                     // The original text goes back before the second OK. That lets
                                     // the same dialog close normally with 1, and the record must
                                     // then hold the starting values with nothing left of the
                                     // refused one.
                                     SetWindowTextW(e, before.c_str());
                                     kvClick(dlg, IDOK);
                                 });
        EXPECT_EQ(L"-", cell) << "no cell size for a field that makes no table";
        EXPECT_EQ(dlgWide(expected), said);
        EXPECT_TRUE(open) << "the dialog stays";
        EXPECT_TRUE(selected) << "with the field selected";
        EXPECT_EQ(1, r) << "corrected, OK takes the values";
        EXPECT_FLOAT_EQ(100, p.fWidth);
        EXPECT_FLOAT_EQ(5, p.fLineWidth);
        EXPECT_EQ(2, p.nCols);
    }
}

TEST(ChartDialog, KeisenShowsTheCellSizeAndOkTakesTheValues)
{
    TableParam p = {0, 0, 100, 100, 5, 2, 2};
    std::wstring cw, ch, cw60;
    const int r = kvRunModal([&] { return jKeisenDlg(NULL, &p); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_KS_CELLW);
                                 ASSERT_NE(nullptr, dlg);
                                 cw = kvItemText(dlg, IDC_KS_CELLW);
                                 ch = kvItemText(dlg, IDC_KS_CELLH);
                                 HWND lw = GetDlgItem(dlg, IDC_KS_LINEW);
                                 // Lines of 60 mm leave a cell of (100 - 3 * 60) / 2 = -40. The
                                 // dialog shows the number and still accepts OK, because no single
                                 // field is wrong by itself; refusing the combination is left to
                                 // jTableCreate.
                                 SetWindowTextW(lw, L"60");
                                 SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_KS_LINEW, EN_KILLFOCUS),
                                              reinterpret_cast<LPARAM>(lw));
                                 cw60 = kvItemText(dlg, IDC_KS_CELLW);
                                 kvClick(dlg, IDOK);
                             });
    EXPECT_EQ(1, r);
    EXPECT_EQ(L"42.50", cw);
    EXPECT_EQ(L"42.50", ch);
    EXPECT_EQ(L"-40.00", cw60);
    EXPECT_FLOAT_EQ(60, p.fLineWidth);
    // The second run works on a copy with two columns. The 7 is typed and the field left, so the
    // dialog has read it, yet Cancel must keep it out of the caller's record.
    TableParam q = p;
    const int c = kvRunModal([&] { return jKeisenDlg(NULL, &q); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_KS_CELLW);
                                 ASSERT_NE(nullptr, dlg);
                                 HWND e = GetDlgItem(dlg, IDC_KS_COLS);
                                 SetWindowTextW(e, L"7");
                                 SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_KS_COLS, EN_KILLFOCUS),
                                              reinterpret_cast<LPARAM>(e));
                                 kvClick(dlg, IDCANCEL);
                             });
    EXPECT_EQ(0, c);
    EXPECT_EQ(2, q.nCols) << "Cancel leaves the record untouched";
}

// ---- colour charts ----------------------------------------------------------------------------

ColorChartParam chartParam(DWORD base)
{
    // Ranges are reached in four steps from the middle, so a hue range of 16 means 4 degrees a
    // block and 0.16 means 0.04 a row or column. Chips of 6 mm with 0.5 between repeat every 6.5;
    // nine of them make a block of 9 * 6.5 - 0.5 = 58 mm, and with the block gap of 2 the blocks
    // repeat every 60.
    ColorChartParam p = {};
    p.crBase = base;
    p.dHueRange = 16;
    p.dLightRange = 0.16;
    p.dSatRange = 0.16;
    p.fWidth = 200;
    p.fHeight = 287;
    p.fChipW = p.fChipH = 6.0f;
    p.fGap = 0.5f;
    p.fBlockGap = 2.0f;
    return p;
}

TEST_F(ChartDb, GreyReferenceGivesSevenHundredTwentyNineGreyChips)
{
    // Nine blocks of nine rows and nine columns make 9 * 9 * 9 = 729 chips. A grey has no hue of
    // its own, so the saturation steps must not tint it: every chip has to keep red, green and
    // blue equal and differ in lightness alone.
    ColorChartParam p = chartParam(0x808080);
    ASSERT_EQ(1, jChartMakeColorSpan(gdb, &p));
    int chips = 0, grey = 0, texts = 0;
    for (int id : ids()) {
        // Labels are objects of type 2 and have no vector record. They must be counted and skipped
        // before vect() is called on the number.
        if (jObjGetType(gdb, id) == 2) {
            ++texts;
            continue;
        }
        DrawVect* v = vect(id);
        ASSERT_NE(nullptr, v);
        ++chips;
        const DWORD c = v->fill.crFill.dwRgb;
        if ((c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF))
            ++grey;
        EXPECT_EQ(0, v->pen.nLineType);
        EXPECT_EQ(DFILL_SOLID, v->fill.dwKind & 0xF);
    }
    EXPECT_EQ(729, chips);
    EXPECT_EQ(729, grey);
    EXPECT_EQ(6, texts);
    EXPECT_EQ(0, jChartMakeColorSpan(nullptr, &p));
    EXPECT_EQ(0, jChartMakeColorSpan(gdb, nullptr));
}

// A chart that makes no chip (here a chip size that is no number) is still built: its labels
// stand, the count of chips says 0 and the command tells the user.
TEST_F(ChartDb, AChartWithoutChipsIsBuiltAndCountsNone)
{
    ColorChartParam p = chartParam(0x808080);
    p.fChipW = std::nanf("");
    EXPECT_EQ(1, jChartMakeColorSpan(gdb, &p));
    EXPECT_EQ(6u, ids().size()) << "the six labels alone";
    // Starts at -1 so that the 0 checked below must have been written by the call. Success alone
    // does not say whether there are chips, which is why the longer form reports their number.
    int chips = -1;
    EXPECT_EQ(1, chartMakeColorSpanEx(gdb, &p, NULL, &chips));
    EXPECT_EQ(0, chips);
    p = chartParam(0x808080);
    EXPECT_EQ(1, chartMakeColorSpanEx(gdb, &p, NULL, &chips));
    EXPECT_EQ(729, chips);
}

TEST_F(ChartDb, ChipsFollowTheHueLightnessAndSaturationSteps)
{
    ColorChartParam p = chartParam(0x66CCCC);  // R 204, G 204, B 102
    ASSERT_EQ(1, jChartMakeColorSpan(gdb, &p));
    std::vector<int> chips;
    for (int id : ids())
        if (jObjGetType(gdb, id) != 2)
            chips.push_back(id);
    ASSERT_EQ(729u, chips.size());
    std::vector<std::string> labels;
    for (int id : ids())
        if (jObjGetType(gdb, id) == 2) {
            auto* t = static_cast<TextRec*>(jObjGetPos(gdb, id));
            ASSERT_NE(nullptr, t);
            labels.push_back(t->ti.pszText);
            EXPECT_FLOAT_EQ(51.64f, t->ti.x);
        }
    // Six labels in the order red, green, blue, hue, lightness, saturation, each number padded to
    // four characters. The lightness and saturation ranges of 0.16 are shown as per cent, hence
    // 16.
    const std::vector<std::string> want = {" 204", " 204", " 102", "  16", "  16", "  16"};
    EXPECT_EQ(want, labels);
    double h0, l0, s0;
    // This base has hue 60, lightness (0.8 + 0.4) / 2 = 0.6 and saturation 0.5. Chip 0,0,0 is then
    // hue 44, lightness 0.76, saturation 0.34, and chip 8,8,8 is hue 76, lightness 0.44,
    // saturation 0.66.
    jColorRgbToHls(204 / 255.0, 204 / 255.0, 102 / 255.0, &h0, &l0, &s0);
    const int probes[][3] = {{0, 0, 0}, {4, 4, 4}, {8, 8, 8}, {2, 7, 1}, {6, 0, 5}};
    for (const auto& pr : probes) {
        const int b = pr[0], r = pr[1], c = pr[2];
        double h = h0 + (b - 4) * 4.0;
        h = h < 0 ? h + 360 : (h > 360 ? h - 360 : h);
        // The row is subtracted and the column added: rows get darker going down the sheet and
        // columns more saturated going right. Both values stop at 0 and 1, while the hue above
        // goes round the circle.
        const double l = std::min(1.0, std::max(0.0, l0 - (r - 4) * 0.04));
        const double s = std::min(1.0, std::max(0.0, s0 + (c - 4) * 0.04));
        double R, G, B;
        jColorHlsToRgb(&R, &G, &B, h, l, s);
        // Depends on the chips being made block by block, then row by row, then column by column.
        // Probe 2,7,1 is number 2 * 81 + 7 * 9 + 1 = 226.
        DrawVect* v = vect(chips[static_cast<size_t>(b * 81 + r * 9 + c)]);
        const DWORD got = v->fill.crFill.dwRgb;
        EXPECT_NEAR(R * 255, got & 0xFF, 1.0) << b << r << c;
        EXPECT_NEAR(G * 255, (got >> 8) & 0xFF, 1.0) << b << r << c;
        EXPECT_NEAR(B * 255, (got >> 16) & 0xFF, 1.0) << b << r << c;
        // Block b sits at column b mod 3, row b div 3; blocks are 58 mm with 2 mm between.
        const float x = 10.0f + (b % 3) * 60.0f + c * 6.5f, y = 90.0f + (b / 3) * 60.0f + r * 6.5f;
        // The first point lies on the chip's left edge at half its height, 3 mm below its top, and
        // 287 turns distances down the sheet into y up. Chip 8,8,8 starts at 10 + 120 + 52 = 182
        // across and 90 + 120 + 52 = 262 down, so its first point is (182, 22).
        EXPECT_FLOAT_EQ(x, v->pPt[0].x);
        EXPECT_FLOAT_EQ(287.0f - (y + 3.0f), v->pPt[0].y);
    }
}
// The chart as the drawing library paints it: the pixel at each probed chip's centre has the colour
// the chip's hue, lightness and saturation steps give.
TEST_F(ChartDb, RenderedChipsShowTheirStepsColours)
{
    ColorChartParam p = chartParam(RGB(180, 60, 40));
    // The base colour has a hue of about 8.6, so block 0 asks for 8.6 - 180 = -171.4 and must come
    // out as 188.6.
    p.dHueRange = 180;  // 45 degrees a block: wraps below 0 and above 360
    p.dLightRange = 0.4;
    ASSERT_EQ(1, jChartMakeColorSpan(gdb, &p));
    // An A4 sheet of 210 by 297 mm at 4 pixels a millimetre, which gives 840 by 1188 pixels and
    // matches the view scale set below.
    constexpr int kW = 210 * 4, kH = 297 * 4;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kW;
    // A negative height puts the top row first in memory, so a pixel can be read as bits[y * kW +
    // x] without turning y round.
    bi.bmiHeader.biHeight = -kH;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(NULL);
    DWORD* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), NULL, 0);
    ASSERT_NE(nullptr, bmp);
    HGDIOBJ old = SelectObject(dc, bmp);
    // Starts from a copy of the drawing's own view record, so the fields not set here keep valid
    // values when the record is written back.
    ViewRecord v = *jViewGetView(gdb);
    v.fScaleX = v.fScaleY = 4.0f;
    v.fOriginX = v.fOriginY = 0;
    v.crBack = RGB(255, 255, 255);
    // Selection marks are switched off because they would be painted over the objects and could
    // change the pixels that are probed.
    v.dwFlags = DVIEW_NOSELMARKS;
    jViewSetView(gdb, &v);
    DrawCtx ctx;
    ASSERT_EQ(1, jViewCtxInit(&ctx, dc, gdb, NULL, kW, kH));
    ASSERT_EQ(1, jViewDrawGDB(&ctx, NULL));
    GdiFlush();
    // Pixels to millimetres are linear: two samples give the way back.
    const float ax = jViewConvRealPointX(&ctx, 100) - jViewConvRealPointX(&ctx, 0), bx = jViewConvRealPointX(&ctx, 0);
    // The vertical axis gets its own pair of samples, since y runs up in the drawing and down in
    // the bitmap. The slope carries that sign, so the conversion below needs no special case for
    // it.
    const float ay = jViewConvRealPointY(&ctx, 100) - jViewConvRealPointY(&ctx, 0), by = jViewConvRealPointY(&ctx, 0);
    ASSERT_NE(0.0f, ax);
    ASSERT_NE(0.0f, ay);
    const int probes[][3] = {{0, 0, 0}, {0, 4, 8}, {4, 4, 4}, {8, 8, 8}, {8, 0, 3}, {3, 6, 2}, {5, 2, 7}};
    for (const auto& pr : probes) {
        const int b = pr[0], r = pr[1], c = pr[2];
        const float cx = 10.0f + (b % 3) * 60.0f + c * 6.5f + 3.0f;
        const float cy = 287.0f - (90.0f + (b / 3) * 60.0f + r * 6.5f + 3.0f);
        // Turns the conversion round: the distance from the position of pixel 0, divided by the
        // millimetres in 100 pixels, times 100. At 4 pixels a millimetre 100 pixels are 25 mm, so
        // a chip centre 13 mm along is 52 pixels from the start.
        const int x = static_cast<int>(lround((cx - bx) / ax * 100)), y = static_cast<int>(lround((cy - by) / ay * 100));
        // Has to be an ASSERT and not an EXPECT: the next line indexes the bitmap's memory with
        // these values, so the test must stop if they fall outside it.
        ASSERT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH) << x << "," << y;
        const DWORD px = bits[y * kW + x];
        const DWORD want = chartChipColour(&p, b, r, c);
        // The shifts look crossed because the chip colour has red in its lowest byte while the
        // bitmap pixel has red in its third. A difference of 1 is allowed for rounding.
        EXPECT_NEAR(int(want & 0xFF), int((px >> 16) & 0xFF), 1) << b << r << c;
        EXPECT_NEAR(int((want >> 8) & 0xFF), int((px >> 8) & 0xFF), 1) << b << r << c;
        EXPECT_NEAR(int((want >> 16) & 0xFF), int(px & 0xFF), 1) << b << r << c;
        // And the colour the formula gives, independently of the builder's own helper.
        double h0, l0, s0, R, G, B;
        jColorRgbToHls(180 / 255.0, 60 / 255.0, 40 / 255.0, &h0, &l0, &s0);
        double h = h0 + (b - 4) * 45.0;
        h = h < 0 ? h + 360 : (h > 360 ? h - 360 : h);
        // Here a row is worth 0.4 / 4 = 0.1 of lightness, while a column stays at 0.16 / 4 = 0.04
        // of saturation because that range was not changed.
        jColorHlsToRgb(&R, &G, &B, h, std::min(1.0, std::max(0.0, l0 - (r - 4) * 0.1)),
                       std::min(1.0, std::max(0.0, s0 + (c - 4) * 0.04)));
        EXPECT_NEAR(R * 255, (px >> 16) & 0xFF, 1.0) << b << r << c;
        EXPECT_NEAR(G * 255, (px >> 8) & 0xFF, 1.0) << b << r << c;
        EXPECT_NEAR(B * 255, px & 0xFF, 1.0) << b << r << c;
    }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST_F(ChartDb, LabelWithoutAKnownFontTakesTheCurrentFont)
{
    // The font field is a list separated by commas and tried from the left. Neither name is
    // registered, so the label takes the current font and is still made; a missing text, tried
    // further down, is refused with -1.
    ChartLabel lab = {5, 5, 4, 4, "x", "NoSuchFontAtAll,NorThisOne", 0};
    const int id = jChartAddText(gdb, &lab);
    ASSERT_GE(id, 0);
    auto* t = static_cast<TextRec*>(jObjGetPos(gdb, id));
    EXPECT_STREQ(jFontGetFontName(jFontGetCurrent()), t->ti.szFont);
    lab.text = nullptr;
    EXPECT_EQ(-1, jChartAddText(gdb, &lab));
    char name[32];
    EXPECT_EQ(0, jFontPickFirst(nullptr, "Arial"));
    // Picks the first registered name of the list and copies that name alone into the buffer, not
    // the whole list. A null buffer gives 0.
    EXPECT_NE(0, jFontPickFirst(name, "NoSuch,Arial"));
    EXPECT_STREQ("Arial", name);
}

// ---- palette target chart --------------------------------------------------------------------

TEST_F(ChartDb, PaletteTargetOfAHundredColoursRunsDownTheColumnsFirst)
{
    HDPALETTE pal = jPaletteOpen();
    ASSERT_NE(nullptr, pal);
    for (int i = 0; i < 100; ++i) {
        Cref2 c = {};
        // Red rises by 2 and green falls by 1 with each entry, so no two colours are alike and a
        // chip in the wrong place shows. The shift binds tighter than the bar: entry 99 is red 198
        // and green 156.
        jCref2SetRGB(&c, static_cast<DWORD>(i * 2 | (255 - i) << 8));
        // Index -1 appends and returns the number of the new entry, which therefore has to equal
        // the loop counter.
        ASSERT_EQ(i, jPaletteSetItem(pal, -1, &c));
    }
    PalChartParam p = {pal, 20, 280, 0};
    ASSERT_EQ(1, framePaletteTargetChart(gdb, &p));
    int chips = 0, crosses = 0, numbers = 0;
    std::vector<DrawVect*> chipv;
    for (int id : ids()) {
        if (jObjGetType(gdb, id) == 2) {
            ++numbers;
            continue;
        }
        DrawVect* v = vect(id);
        // Chips have no outline, so line type 0 tells them from the crosses, which are drawn with
        // the pen. The chips are gathered in creation order, so the index in chipv is the palette
        // entry.
        if (v->pen.nLineType == 0) {
            ++chips;
            chipv.push_back(v);
        } else {
            ++crosses;
        }
    }
    EXPECT_EQ(100, chips);
    EXPECT_EQ(3, crosses);
    EXPECT_EQ(3, numbers);
    // Entry 34 starts the second column at the top; entry 99 is row 31 of the third column.
    ASSERT_EQ(100u, chipv.size());
    // A column holds 34 chips repeating every 7.225 mm, the first starting 3.5 mm in from the
    // corner at (20, 280). Entry 34 is at 20 + 3.5 + 7.225 = 30.725 across. Entry 99 = 2 * 34 + 31
    // is at 37.95 across and 280 - 227.475 = 52.525 up.
    EXPECT_FLOAT_EQ(20 + 3.5f + 7.225f, chipv[34]->pPt[0].x);
    EXPECT_FLOAT_EQ(280 - 3.5f, chipv[34]->pPt[0].y);
    EXPECT_FLOAT_EQ(20 + 3.5f + 7.225f * 2, chipv[99]->pPt[0].x);
    EXPECT_NEAR(280 - (3.5f + 7.225f * 31), chipv[99]->pPt[0].y, 1e-3);
    EXPECT_EQ(static_cast<DWORD>(99 * 2 | 156 << 8), chipv[99]->fill.crFill.dwRgb);
    // The second range starts at entry 816: nothing but the marks.
    const size_t before = ids().size();
    // With 100 colours in the palette the second range is empty. The call still succeeds and adds
    // the three crosses and three numbers, which is the 6 checked below.
    p.nRange = 1;
    EXPECT_EQ(1, framePaletteTargetChart(gdb, &p));
    EXPECT_EQ(before + 6, ids().size());
    EXPECT_EQ(0, framePaletteTargetChart(nullptr, &p));
    EXPECT_EQ(0, framePaletteTargetChart(gdb, nullptr));
    jPaletteClose(pal);
    // The last chip of a full first range stays inside the marks.
    EXPECT_LT(3.5f + 7.225f * 23 + 6.575f, 180.0f);
    EXPECT_LT(3.5f + 7.225f * 33 + 6.575f, 252.5f);
}

// ---- the commands on a real view -------------------------------------------------------------

void pump()
{
    MSG m;
    // Handles what is already queued and returns as soon as the queue is empty; unlike GetMessage,
    // PeekMessage does not wait for more.
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}


// ---- colour chart range dialog ----------------------------------------------------------------

DWORD hls(double h, double l, double s)
{
    double r = 0, g = 0, b = 0;
    // The converter works with parts from 0 to 1. They are turned into bytes and packed with red
    // lowest, the order of a COLORREF, so results compare directly with RGB().
    jColorHlsToRgb(&r, &g, &b, h, l, s);
    return DWORD(colorUnitToByte(r) | colorUnitToByte(g) << 8 | colorUnitToByte(b) << 16);
}

DWORD fromHls(double h, double l, double s)
{
    return hls(h, l, s);
}

TEST(ColorSpan, ChipsWrapTheHueClampLightnessAndKeepGreyGrey)
{
    struct Case {
        const char* what;
        DWORD base;
        double hue, light, sat;
        int chip;       // index into the ten chips
        DWORD expect;
    };
    // Here the range is applied in full and not in quarter steps as in the chart: 350 - 30 = 320
    // for chip 1 and 350 + 30 - 360 = 20 for chip 3. In these cases chips 4 and 6 carry the
    // lightness, 7 and 9 the saturation, and 5 the reference.
    const DWORD reddish = fromHls(350, 0.5, 0.8);
    const DWORD pale = fromHls(120, 0.9, 0.5);
    const Case cases[] = {
        {"grey: low saturation chip stays grey", 0x808080, 10, 0.2, 0.3, 7, 0x808080},
        {"grey: high saturation chip stays grey", 0x808080, 10, 0.2, 0.3, 9, 0x808080},
        {"hue 350 - 30 wraps to 320", reddish, 30, 0.1, 0.1, 1, fromHls(320, 0.5, 0.8)},
        {"hue 350 + 30 wraps to 20", reddish, 30, 0.1, 0.1, 3, fromHls(20, 0.5, 0.8)},
        {"lightness 0.9 + 0.2 stops at white", pale, 10, 0.2, 0.1, 6, 0xFFFFFF},
        {"lightness 0.9 - 0.2", pale, 10, 0.2, 0.1, 4, fromHls(120, 0.7, 0.5)},
        {"the middle chips show the reference", reddish, 30, 0.1, 0.1, 5, reddish},
    };
    for (const Case& c : cases) {
        ColorSpanParam p = {c.base, c.hue, c.light, c.sat, NULL};
        DWORD chips[10] = {};
        ASSERT_EQ(1, colorSpanChips(c.base, &p, chips)) << c.what;
        const DWORD got = chips[c.chip], want = c.expect;
        // The channels are compared one by one with a tolerance of 1. Comparing the packed values
        // would turn a rounding difference of 1 in blue into one of 65536.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((want >> shift) & 0xFF), int((got >> shift) & 0xFF), 1) << c.what;
    }
}

// Types into a field and tells the dialog that the field was left, since setting the text from
// code moves no focus. SendMessage returns after the dialog has handled the notification, so the
// corrected text can be read straight afterwards.
void killFocus(HWND dlg, int id, const wchar_t* text)
{
    HWND e = GetDlgItem(dlg, id);
    SetWindowTextW(e, text);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(e));
}

TEST(ColorSpan, DialogClampsTheFieldsAndTheBarTakesEffectWhenTheDragEnds)
{
    HDPALETTE pal = jPaletteOpen();
    jColPaletteInit_RGB(pal);
    ColorSpanParam p = {RGB(204, 204, 102), 16.0, 0.16, 0.16, pal};
    std::wstring hue300, r256, dragEdit;
    int barAtEnd = -1;
    double lightWhileDragging = -1;
    const int r = kvRunModal([&] { return jColorSpanDlg(NULL, &p); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_CS_HUEBAR);
                                 ASSERT_NE(nullptr, dlg);
                                 // 300 is above the range's end of 180. Leaving the field rewrites
                                 // its text and moves the bar to the same value, so both are read
                                 // back.
                                 killFocus(dlg, IDC_CS_HUE, L"300");
                                 hue300 = kvItemText(dlg, IDC_CS_HUE);
                                 barAtEnd = int(SendDlgItemMessageW(dlg, IDC_CS_HUEBAR, TBM_GETPOS, 0, 0));
                                 killFocus(dlg, IDC_CS_R, L"256");
                                 r256 = kvItemText(dlg, IDC_CS_R);
                                 HWND bar = GetDlgItem(dlg, IDC_CS_LIGHTBAR);
                                 // Moving a track bar with TBM_SETPOS sends no scroll message to
                                 // its parent. The drag is therefore played by hand: the position
                                 // first, then TB_THUMBTRACK as during a drag, then TB_ENDTRACK
                                 // for its end.
                                 SendMessageW(bar, TBM_SETPOS, TRUE, 40);
                                 SendMessageW(dlg, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 40), reinterpret_cast<LPARAM>(bar));
                                 dragEdit = kvItemText(dlg, IDC_CS_LIGHT);
                                 // The caller's record is read while the dialog is still open. The
                                 // edit already shows 40, but the record must still say 0.16 until
                                 // TB_ENDTRACK arrives.
                                 lightWhileDragging = p.dLightRange;
                                 SendMessageW(dlg, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar));
                                 kvClick(dlg, IDCANCEL);
                             });
    EXPECT_EQ(0, r);
    EXPECT_EQ(L"180", hue300);
    EXPECT_EQ(180, barAtEnd);
    EXPECT_EQ(L"255", r256);
    EXPECT_EQ(L"40", dragEdit) << "the edit follows the drag";
    EXPECT_DOUBLE_EQ(0.16, lightWhileDragging) << "the record waits for the end of the drag";
    // Cancel keeps the committed ranges but not the colour.
    EXPECT_DOUBLE_EQ(180, p.dHueRange);
    EXPECT_DOUBLE_EQ(0.40, p.dLightRange);
    EXPECT_EQ(DWORD(RGB(204, 204, 102)), p.crBase);
    // OK takes the colour typed.
    const int ok = kvRunModal([&] { return jColorSpanDlg(NULL, &p); },
                              [&] {
                                  HWND dlg = kvWaitDialog(IDC_CS_HUEBAR);
                                  ASSERT_NE(nullptr, dlg);
                                  EXPECT_EQ(L"180", kvItemText(dlg, IDC_CS_HUE)) << "reopens with the changed range";
                                  // Only blue is typed, so red and green have to come from the
                                  // record: OK turns 204, 204, 102 into 204, 204, 7. The 255 typed
                                  // for red in the first run was dropped by Cancel.
                                  killFocus(dlg, IDC_CS_B, L"7");
                                  kvClick(dlg, IDOK);
                              });
    EXPECT_EQ(1, ok);
    EXPECT_EQ(DWORD(RGB(204, 204, 7)), p.crBase);
    jPaletteClose(pal);
}

// ---- the chart template and a cancelled chart -------------------------------------------------

TEST_F(ChartDb, InstalledTemplateLoadsAsAnA4SheetWithItsCaptions)
{
    // The environment variable must name the folder that holds the installed template; without it
    // the test fails here rather than loading from a wrong path.
    const char* dist = getenv("KV_DIST");
    ASSERT_NE(nullptr, dist);
    const std::string path = std::string(dist) + "\\chart_tmpl.dat";
    ASSERT_EQ(1, jFileLoadDGX(gdb, path.c_str(), NULL)) << path;
    const ViewPaper* paper = jdxGDB_GetPaper(gdb);
    ASSERT_NE(nullptr, paper);
    EXPECT_FLOAT_EQ(210, paper->w);
    EXPECT_FLOAT_EQ(297, paper->h);
    EXPECT_FLOAT_EQ(287, paper->ih);
    // A set keeps one copy of each text, so the count below is 1 for a caption that occurs, even
    // if the sheet shows it more than once.
    std::set<std::string> texts;
    for (int id : ids()) {
        EXPECT_NE(0, jObjGetFlg(gdb, id) & DFLG_VISIBLE);
        const TextRec* t = reinterpret_cast<const TextRec*>(jObjGetPos(gdb, id));
        if (t && t->ti.pszText)
            texts.insert(t->ti.pszText);
    }
    for (const char* want : {"COLOR CHART", "R", "G", "B", "HUE +/-", "LIGHTNESS +/-", "SATURATION +/-"})
        EXPECT_EQ(1u, texts.count(want)) << want;
}

// Stands in for the progress window. Code 1 counts captions and code 2 counts steps and asks
// whether to go on; the answer is 0, meaning stop, when the step count reaches cancelAt. Other
// codes get 1.
struct CountingProgress {
    int steps = 0, cancelAt = 0, texts = 0;
    static int fn(int code, int, const char*, void* data)
    {
        auto* c = static_cast<CountingProgress*>(data);
        if (code == 1)
            ++c->texts;
        if (code != 2)
            return 1;
        // The count is raised before it is compared, so cancelAt 5 stops at the fifth step, and
        // the default 0 is never reached, which lets the build run to its end.
        return ++c->steps == c->cancelAt ? 0 : 1;
    }
};

TEST_F(ChartDb, CancelledChartLeavesTheDrawingAsItWas)
{
    // An object made before the chart shows that a cancel takes back the chart's own objects and
    // nothing else.
    const int keep = jPolyCreate(gdb, 0, 0, 10, 10);
    ASSERT_GE(keep, 0);
    const size_t before = ids().size();
    CountingProgress prog;
    prog.cancelAt = 5;
    ProgressCallbackRec cb = {CountingProgress::fn, &prog};
    ColorChartParam p = chartParam(RGB(200, 60, 30));
    // A cancelled chart answers -1. The palette sheet builders answer 0 for a cancel and keep -1
    // for a refusal, so the two families must not be checked alike.
    EXPECT_EQ(-1, chartMakeColorSpanEx(gdb, &p, &cb));
    EXPECT_EQ(before, ids().size()) << "labels and chips made before the cancel are gone";
    EXPECT_NE(nullptr, jObjGetBox(gdb, keep));
    // Resets the counters and the cancel point together. The callback record holds the address of
    // prog, so it needs no change for the second run.
    prog = CountingProgress();
    EXPECT_EQ(1, chartMakeColorSpanEx(gdb, &p, &cb));
    EXPECT_EQ(before + 729 + 6, ids().size());
    EXPECT_EQ(9, prog.steps) << "one step a block";
}

// ---- palette sheets ---------------------------------------------------------------------------

HDPALETTE testPalette(int n, bool cmyk = false)
{
    // Fills a palette with n named entries, C1 for index 0 and so on. In RGB, blue is 200 - i %
    // 200 and stays between 1 and 200. In CMYK the index goes into the cyan byte, so entries
    // differ up to 256 of them.
    HDPALETTE pal = jPaletteOpen();
    for (int i = 0; i < n; ++i) {
        Cref2 c = {};
        if (cmyk)
            jCref2SetCMYK(&c, DWORD(i) << 24 | 0x00204060);
        else
            jCref2SetRGB(&c, RGB(i * 5 % 256, 100, 200 - i % 200));
        char name[32];
        snprintf(name, sizeof name, "C%d", i + 1);
        jCref2SetName(&c, name);
        jPaletteSetItem(pal, -1, &c);
    }
    return pal;
}

TEST(PalSheet, CellSizeAddsTheLabels)
{
    struct Case {
        int name, value, pos;
        float w, h;
    } const cases[] = {
        {1, 1, 0, 10, 16},  // below: 1.5 font sizes a label
        {0, 1, 0, 10, 13},
        {0, 0, 0, 10, 10},
        {1, 1, 1, 31, 10},  // right: 10.5 font sizes however many labels
        {0, 1, 1, 31, 10},
        {0, 0, 1, 10, 10},
    };
    for (const Case& c : cases) {
        ColorList2Param p = {};
        p.fChipW = p.fChipH = 10;
        // A label below adds 1.5 * 2 = 3 to the height, so two of them turn a 10 mm chip into a
        // cell of 16. To the right the width grows once by 10.5 * 2 = 21, to 31, and the height
        // stays that of the chip.
        p.fFontSize = 2;
        p.bLabelName = c.name;
        p.bLabelValue = c.value;
        p.nLabelPos = c.pos;
        float w = 0, h = 0;
        ASSERT_EQ(1, jColorListCellSize(&p, &w, &h));
        EXPECT_FLOAT_EQ(c.w, w) << c.name << c.value << c.pos;
        EXPECT_FLOAT_EQ(c.h, h) << c.name << c.value << c.pos;
    }
    EXPECT_EQ(0, jColorListCellSize(NULL, NULL, NULL));
}

TEST(PalSheet, FitToPageFindsTheFirstSizeThatFitsOrChangesNothing)
{
    float h = -1, w = -1;
    ASSERT_EQ(1, colorListFit(40, 100, 100, &h, &w));
    EXPECT_FLOAT_EQ(6 * h, w);
    // Asks how many cells of this width fit in a row of 100 with no gap. The expression below
    // divides the 40 colours by that number and rounds up, which gives the rows needed.
    const int cols = jStripRunChk(100, w, 0);
    ASSERT_GT(cols, 0);
    EXPECT_LE((40 + cols - 1) / cols * h, 100.0f);
    EXPECT_LT(h, 15.0f) << "starts from s = 3 (chip 15 mm) and shrinks";
    // One step larger (5 %) would not have fitted.
    const float bigger = h / 0.95f;
    const int bcols = jStripRunChk(100, 6 * bigger, 0);
    EXPECT_TRUE(bcols == 0 || (40 + bcols - 1) / bcols * bigger > 100.0f);
    for (int n : {0, -3}) {
        // Both results are set to -1 before each call, so the check shows that a failed fit leaves
        // the caller's sizes alone.
        h = w = -1;
        EXPECT_EQ(0, colorListFit(n, 100, 100, &h, &w)) << n;
        EXPECT_EQ(-1, h);
    }
    EXPECT_EQ(0, colorListFit(40, 0, 100, &h, &w)) << "an empty printable area fits nothing";
}

TEST(PalSheet, ValueTextShowsThreeNumbersForRgbAndFourForCmyk)
{
    Cref2 rgb = {}, cmyk = {};
    jCref2SetRGB(&rgb, RGB(1, 2, 3));
    // The packed value holds cyan, magenta, yellow and black from the top byte down: 0x0A, 0x14,
    // 0x1E and 0x28 are 10, 20, 30 and 40. Kind 0 gives the bare numbers and kind 1 puts the
    // colour model's name round them.
    jCref2SetCMYK(&cmyk, 0x0A141E28);
    struct Case {
        const Cref2* c;
        int kind;
        const char* want;
    } const cases[] = {
        {&rgb, 0, "1,2,3"}, {&rgb, 1, "RGB(1,2,3)"}, {&cmyk, 0, "10,20,30,40"}, {&cmyk, 1, "CMYK(10,20,30,40)"}};
    for (const Case& c : cases) {
        char out[64];
        ASSERT_EQ(1, palChartValueText(c.c, c.kind, out, sizeof out));
        EXPECT_STREQ(c.want, out);
    }
}

// Adds a known sheet to the drawing fixture: A4 with a printable area of 190 by 277 starting at
// 10,10. Its left edge is therefore at 10 and its top at 10 + 277 = 287, the numbers from which
// the positions in these tests are counted.
class SheetDb : public ChartDb {
protected:
    HDPALETTE pal = nullptr;
    void SetUp() override
    {
        ChartDb::SetUp();
        ViewPaper* paper = jdxGDB_GetPaper(gdb);
        ASSERT_NE(nullptr, paper);
        paper->x = paper->y = 0;
        paper->w = 210;
        paper->h = 297;
        paper->ix = paper->iy = 10;
        paper->iw = 190;
        paper->ih = 277;
    }
    void TearDown() override
    {
        if (pal)
            jPaletteClose(pal);
        ChartDb::TearDown();
    }
    ColorListParam first(int n)
    {
        // The palette is kept in the fixture because TearDown closes it; a test should call this
        // once, as a second call would replace the handle before it is closed.
        pal = testPalette(n);
        // In order: the palette, no range with both ends at 1, cells 30 wide, chips 5 high, no
        // gaps, a page of 190 by 277, and no pointer in the last field.
        ColorListParam p = {pal, 0, 1, 1, 30, 5, 0, 0, 190, 277, NULL};
        return p;
    }
};

TEST_F(SheetDb, FirstKindFramesEachChipWithItsLabelFromTheTopLeft)
{
    ColorListParam p = first(40);
    ASSERT_EQ(1, palChartBuild(gdb, &p, NULL));
    auto all = ids();
    ASSERT_EQ(120u, all.size()) << "frame, chip and label for each of 40 colours";
    // 190 mm holds 6 cells of 30: the 7th colour starts the second row.
    MinMax box;
    ASSERT_TRUE(jObjGetMinMax(gdb, all[0], &box));
    EXPECT_NEAR(10, box.x0, 0.01);
    EXPECT_NEAR(287, box.y1, 0.01);
    // Each colour makes a frame, a chip and a label in that order, so object 18 is the frame of
    // the seventh colour. The first row takes 190 / 30 = 6 cells, and with chips 5 high and no gap
    // the second row's top is at 287 - 5 = 282.
    ASSERT_TRUE(jObjGetMinMax(gdb, all[18], &box));
    EXPECT_NEAR(10, box.x0, 0.01);
    EXPECT_NEAR(282, box.y1, 0.01);
    const DrawVect* chip = vect(all[1]);
    ASSERT_NE(nullptr, chip);
    EXPECT_EQ(jCref2GetRGB(jPaletteGetItem(pal, 0)), jCref2GetRGB(&chip->fill.crFill));
    EXPECT_EQ(0, jObjGetFlg(gdb, all[0]) & DFLG_NEW) << "the flag is cleared after a whole sheet";
}

TEST_F(SheetDb, FirstKindRefusesWhenNoCellFitsAndMakesNoChipForAnEmptyRange)
{
    ColorListParam p = first(5);
    // A cell of 300 is wider than the 190 mm page, so not even one column fits. This is refused
    // with -1, unlike the reversed range below, which is a valid sheet with nothing on it and
    // answers 1.
    p.fCellW = 300;
    EXPECT_EQ(-1, palChartBuild(gdb, &p, NULL));
    EXPECT_TRUE(ids().empty());
    p.fCellW = 30;
    p.bRange = 1;
    p.nFrom = 4;
    p.nTo = 2;
    EXPECT_EQ(1, palChartBuild(gdb, &p, NULL));
    EXPECT_TRUE(ids().empty());
    p.nFrom = 4;
    p.nTo = 99;  // past the palette's end: only what the palette holds
    EXPECT_EQ(1, palChartBuild(gdb, &p, NULL));
    // Positions count from 1 and the palette holds 5, so 4 to 99 is cut to 4 and 5: two colours
    // with three objects each.
    EXPECT_EQ(6u, ids().size());
    EXPECT_EQ(-1, palChartBuild(NULL, &p, NULL));
    EXPECT_EQ(-1, palChartBuild(gdb, NULL, NULL));
}

TEST_F(SheetDb, CancelHalfWayLeavesTheObjectCountAsItWas)
{
    const int keep = jPolyCreate(gdb, 0, 0, 5, 5);
    ASSERT_GE(keep, 0);
    ColorListParam p = first(40);
    CountingProgress prog;
    prog.cancelAt = 21;
    ProgressCallbackRec cb = {CountingProgress::fn, &prog};
    // The builders have three answers: 1 for a finished sheet, which may be empty, 0 for a cancel
    // and -1 for a refusal. After a cancel the single rectangle made beforehand must be all that
    // is left.
    EXPECT_EQ(0, palChartBuild(gdb, &p, &cb));
    EXPECT_EQ(1u, ids().size());
    EXPECT_NE(nullptr, jObjGetBox(gdb, keep));
    // Takes a copy of the kept settings. Writing through the returned pointer would change them
    // for the tests that follow.
    ColorList2Param q = *palChartKept2();
    q.hPalette = pal;
    q.fPaperW = 190;
    q.fPaperH = 277;
    prog = CountingProgress();
    prog.cancelAt = 21;
    EXPECT_EQ(0, palChartBuild2(gdb, &q, &cb));
    EXPECT_EQ(1u, ids().size());
}

TEST_F(SheetDb, SecondKindPlacesLabelsBelowOrCentredBesideTheChip)
{
    // Entry 0 is the packed value 0x00204060, that is 0, 32, 64 and 96, the text expected from the
    // first label below.
    pal = testPalette(3, true);
    ColorList2Param p = *palChartKept2();
    p.hPalette = pal;
    p.nLabelPos = 1;  // right, value only: the block is one font size high
    ASSERT_EQ(1, palChartBuild2(gdb, &p, NULL));
    auto all = ids();
    ASSERT_EQ(6u, all.size()) << "chip and value label for 3 colours";
    const TextRec* t = reinterpret_cast<const TextRec*>(jObjGetPos(gdb, all[1]));
    ASSERT_NE(nullptr, t);
    EXPECT_STREQ("0,32,64,96", t->ti.pszText) << "a CMYK colour shows four numbers";
    // Chip 10 mm from the top at 287: its middle is 282, the label frame 283 down to 281.
    EXPECT_NEAR(283, t->ti.fFrameY1, 0.01);
    EXPECT_NEAR(281, t->ti.fFrameY0, 0.01);
    EXPECT_NEAR(10 + 10 + 1, t->ti.fFrameX0, 0.01);
    EXPECT_NEAR(10 + 10 + 1, t->ti.x, 0.01) << "the text stands at its frame's top-left corner";
    EXPECT_NEAR(283, t->ti.y, 0.01);
    EXPECT_EQ(0x3020, t->ti.wLayout) << "front-aligned, fitted";
    jdxGDB_BoxDelete(gdb, jObjGetBox(gdb, all[0]));
    // Both labels below: name first, then the value 1.5 font sizes lower.
    for (int id : ids())
        jdxGDB_BoxDelete(gdb, jObjGetBox(gdb, id));
    p.nLabelPos = 0;
    p.bLabelName = 1;
    // With this shape the chip is a sample text and not a filled outline, so the first object is
    // read as a TextRec below. Calling vect() on it would be wrong here.
    p.nShape = 1;
    ASSERT_EQ(1, palChartBuild2(gdb, &p, NULL));
    all = ids();
    ASSERT_EQ(9u, all.size());
    const TextRec* chip = reinterpret_cast<const TextRec*>(jObjGetPos(gdb, all[0]));
    const TextRec* name = reinterpret_cast<const TextRec*>(jObjGetPos(gdb, all[1]));
    const TextRec* value = reinterpret_cast<const TextRec*>(jObjGetPos(gdb, all[2]));
    ASSERT_TRUE(chip && name && value);
    EXPECT_STREQ("美しい文字", chip->ti.pszText);
    EXPECT_EQ(0x3030, chip->ti.wLayout);
    EXPECT_STREQ("C1", name->ti.pszText);
    // The name starts 1 mm below the chip, at 287 - 10 - 1 = 276. The value follows 1.5 * 2 = 3 mm
    // lower, at 273.
    EXPECT_NEAR(287 - 10 - 1, name->ti.fFrameY1, 0.01);
    EXPECT_NEAR(287 - 10 - 1 - 3, value->ti.fFrameY1, 0.01);
}

TEST(PalSheet, ListDialogClampsTheRangeFitsThePageAndReopensWithTheRange)
{
    HDPALETTE pal = testPalette(40);
    ColorListParam p = {pal, 0, 1, 1, 30, 5, 3, 3, 100, 100, NULL};
    std::wstring from0, to99, chip, gap;
    bool rangeOff = false, rangeOn = false, previewShown = false;
    const int r = kvRunModal([&] { return jColorListDlg(NULL, &p); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_CL_CHIPH);
                                 ASSERT_NE(nullptr, dlg);
                                 EXPECT_EQ(L"40", kvItemText(dlg, IDC_CL_COUNT));
                                 EXPECT_EQ(L"100.00", kvItemText(dlg, IDC_CL_PAPERW));
                                 // Waits for the range edits to be switched off, since the dialog
                                 // can be found before its controls have reached their first
                                 // state.
                                 kvWaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dlg, IDC_CL_FROM)); });
                                 rangeOff = !IsWindowEnabled(GetDlgItem(dlg, IDC_CL_FROM));
                                 HWND pv = GetDlgItem(dlg, IDC_CL_PREVIEW);
                                 previewShown = pv && IsWindowVisible(pv) && !IsWindowVisible(GetDlgItem(dlg, IDC_CL_PLACEHOLDER));
                                 kvClick(dlg, IDC_CL_RANGE);
                                 rangeOn = IsWindowEnabled(GetDlgItem(dlg, IDC_CL_FROM)) != 0;
                                 // Positions run from 1 to the number of colours, so 0 is raised
                                 // to 1 and 99 lowered to 40. Both are read back from the edits,
                                 // which shows that the dialog corrects what the user sees.
                                 killFocus(dlg, IDC_CL_FROM, L"0");
                                 from0 = kvItemText(dlg, IDC_CL_FROM);
                                 killFocus(dlg, IDC_CL_TO, L"99");
                                 to99 = kvItemText(dlg, IDC_CL_TO);
                                 // Fitting starts from the whole page, so the gaps of 3 are set to
                                 // 0 and the cell width becomes six times the chip height, the
                                 // same proportion colorListFit uses.
                                 kvClick(dlg, IDC_CL_FIT);
                                 chip = kvItemText(dlg, IDC_CL_CHIPH);
                                 gap = kvItemText(dlg, IDC_CL_GAPX);
                                 kvClick(dlg, IDOK);
                             });
    EXPECT_EQ(1, r);
    EXPECT_TRUE(rangeOff) << "all colours: the range edits are off";
    EXPECT_TRUE(rangeOn);
    EXPECT_TRUE(previewShown) << "the preview replaces its placeholder";
    EXPECT_EQ(L"1", from0);
    EXPECT_EQ(L"40", to99);
    EXPECT_EQ(L"0.00", gap) << "fit to page takes the gaps away";
    EXPECT_NE(L"5.00", chip);
    EXPECT_EQ(1, p.bRange);
    EXPECT_FLOAT_EQ(6 * p.fChipH, p.fCellW);
    // Reopened: the range is still chosen and its edits are on. An empty page draws no preview (and
    // must not divide by its size); fit to page then changes nothing.
    p.fPaperW = p.fPaperH = 0;
    // Kept to show that pressing Fit on a page of no size leaves the chip height alone, apart from
    // the rounding to two decimals when the edit is read back.
    const float chipBefore = p.fChipH;
    bool reopened = false;
    kvRunModal([&] { return jColorListDlg(NULL, &p); },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_CL_CHIPH);
                   ASSERT_NE(nullptr, dlg);
                   kvWaitUntil([&] { return IsWindowEnabled(GetDlgItem(dlg, IDC_CL_FROM)) != 0; });
                   reopened = IsDlgButtonChecked(dlg, IDC_CL_RANGE) == BST_CHECKED &&
                              IsWindowEnabled(GetDlgItem(dlg, IDC_CL_FROM));
                   kvClick(dlg, IDC_CL_FIT);
                   kvClick(dlg, IDCANCEL);
               });
    EXPECT_TRUE(reopened);
    EXPECT_NEAR(chipBefore, p.fChipH, 0.005) << "as shown, two decimals";
    jPaletteClose(pal);
}

TEST(PalSheet, SecondDialogWorksOnACopyThatOkGivesBack)
{
    HDPALETTE pal = testPalette(12);
    ColorList2Param p = *palChartKept2();
    p.hPalette = pal;
    p.fPaperW = p.fPaperH = 200;
    bool sampleOff = false, sampleOn = false, kindOff = false;
    const int c = kvRunModal([&] { return jColorList2Dlg(NULL, &p); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_CL_PERROW);
                                 ASSERT_NE(nullptr, dlg);
                                 sampleOff = !IsWindowEnabled(GetDlgItem(dlg, IDC_CL_SAMPLE));
                                 // Choosing the text shape switches the sample edit on. Clicking
                                 // the value label next switches that label off, and with it the
                                 // choice of how the value is written.
                                 kvClick(dlg, IDC_CL_TEXT);
                                 sampleOn = IsWindowEnabled(GetDlgItem(dlg, IDC_CL_SAMPLE)) != 0;
                                 kvClick(dlg, IDC_CL_VALUE);
                                 kindOff = !IsWindowEnabled(GetDlgItem(dlg, IDC_CL_KIND));
                                 killFocus(dlg, IDC_CL_PERROW, L"0");
                                 kvClick(dlg, IDCANCEL);
                             });
    EXPECT_EQ(0, c);
    EXPECT_TRUE(sampleOff && sampleOn && kindOff);
    // The text shape was chosen in the dialog and 0 typed for the chips per row; both changes must
    // be absent from the caller's record after Cancel.
    EXPECT_EQ(0, p.nShape) << "Cancel drops the copy";
    EXPECT_EQ(12, p.nPerRow);
    const int ok = kvRunModal([&] { return jColorList2Dlg(NULL, &p); },
                              [&] {
                                  HWND dlg = kvWaitDialog(IDC_CL_PERROW);
                                  ASSERT_NE(nullptr, dlg);
                                  kvClick(dlg, IDC_CL_RIGHT);
                                  killFocus(dlg, IDC_CL_PERROW, L"0");
                                  kvClick(dlg, IDOK);
                              });
    EXPECT_EQ(1, ok);
    EXPECT_EQ(1, p.nLabelPos);
    EXPECT_EQ(1, p.nPerRow) << "chips per row held to 1-300";
    jPaletteClose(pal);
}

// Every generator dialog opens where it was last closed, whichever button closed it; the two
// palette-sheet dialogs keep a place each.
TEST(GeneratorDialogs, EachReopensWhereItWasLastClosed)
{
    HDPALETTE pal = testPalette(12);
    TableParam table = {0, 0, 100, 100, 5, 2, 2};
    ColorSpanParam span = {0x336699, 16, 0.16, 0.16, pal};
    ColorListParam list = {pal, 0, 1, 1, 30, 5, 3, 3, 100, 100, NULL};
    ColorList2Param list2 = *palChartKept2();
    list2.hPalette = pal;
    list2.fPaperW = list2.fPaperH = 200;
    // The callbacks hold references to the records above, so those have to outlive the table. The
    // probe must be a control found in one of the dialogs alone, or the wait could pick up another
    // dialog.
    const struct {
        const char* name;
        int probe;  // an item only that dialog has
        std::function<int()> open;
    } cases[] = {
        {"ruled table", IDC_KS_CELLW, [&] { return jKeisenDlg(NULL, &table); }},
        {"colour span", IDC_CS_HUEBAR, [&] { return jColorSpanDlg(NULL, &span); }},
        {"palette sheet", IDC_CL_CHIPH, [&] { return jColorListDlg(NULL, &list); }},
        {"palette sheet 2", IDC_CL_PERROW, [&] { return jColorList2Dlg(NULL, &list2); }},
    };
    auto moveAndClose = [](const std::function<int()>& open, int probe, POINT to, int button) {
        kvRunModal(open, [&] {
            HWND dlg = kvWaitDialog(probe);
            ASSERT_NE(nullptr, dlg);
            // The zero width and height are ignored because of SWP_NOSIZE; the dialog moves and
            // keeps its size.
            SetWindowPos(dlg, NULL, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            kvClick(dlg, button);
        });
    };
    auto placeOnOpening = [](const std::function<int()>& open, int probe) {
        // No place used in the test is negative, so a dialog that never appeared gives a result
        // that fails the comparison. Closing with Cancel afterwards stores the same place again,
        // which changes nothing.
        POINT at = {-1, -1};
        kvRunModal(open, [&] {
            HWND dlg = kvWaitDialog(probe);
            ASSERT_NE(nullptr, dlg);
            RECT r;
            if (GetWindowRect(dlg, &r))
                at = {r.left, r.top};
            kvClick(dlg, IDCANCEL);
        });
        return at;
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int button : {IDCANCEL, IDOK}) {
            // Each round uses a new place, from (40, 30) to (201, 149) over four dialogs and two
            // buttons. A place left over from the round before can therefore not pass as the right
            // one.
            const POINT to = {40 + 23 * k, 30 + 17 * k};
            ++k;
            moveAndClose(c.open, c.probe, to, button);
            const POINT at = placeOnOpening(c.open, c.probe);
            EXPECT_EQ(to.x, at.x) << (button == IDOK ? "closed with OK" : "closed with Cancel");
            EXPECT_EQ(to.y, at.y);
        }
    }
    // The second kind moved last; the first still opens where it was closed.
    const POINT first = {61, 52}, second = {233, 141};
    moveAndClose(cases[2].open, cases[2].probe, first, IDCANCEL);
    moveAndClose(cases[3].open, cases[3].probe, second, IDCANCEL);
    // If the two palette sheet dialogs shared one place, the first would now open at (233, 141),
    // where the second was closed last, instead of at (61, 52).
    const POINT at = placeOnOpening(cases[2].open, cases[2].probe);
    EXPECT_EQ(first.x, at.x);
    EXPECT_EQ(first.y, at.y);
    jPaletteClose(pal);
}

TEST(PalSheet, ProgressCallbackAnswersFromTheRealWindow)
{
    HPROGRESS pr = jdxProgressStart(NULL);
    ASSERT_NE(nullptr, pr);
    EXPECT_EQ(1, jProgressCallback(0, 0, NULL, pr));
    EXPECT_NE(0, jProgressCallback(1, 50, "half", pr));
    EXPECT_EQ(1, jProgressCallback(2, 0, NULL, pr));
    // SendMessage returns after the window has handled the click, so the next callback already
    // sees the cancel. From then on codes 0 and 2 answer 0, while code 3 still answers non-zero.
    SendMessageW(jdxProgressGetWnd(pr), WM_COMMAND, MAKEWPARAM(PROGRESS_IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(0, jProgressCallback(2, 0, NULL, pr)) << "Cancel pressed";
    EXPECT_EQ(0, jProgressCallback(0, 0, NULL, pr));
    EXPECT_EQ(0, jProgressCallback(7, 0, NULL, pr)) << "unknown code";
    EXPECT_NE(0, jProgressCallback(3, 0, NULL, pr));
}

// Sets up a visible host window with a real drawing view in it, so the commands run with their
// dialogs, undo steps and selection. The drawing belongs to the view and is fetched from it by
// message; the tests do not open or close it.
class ChartView : public ::testing::Test {
protected:
    HWND host = NULL, view = NULL;
    HGDB gdb = NULL;
    void SetUp() override
    {
        // A window class stays registered for the life of the process, so it is registered for the
        // first test only, together with the choice of language.
        static bool once = false;
        if (!once) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.hInstance = GetModuleHandleA(NULL);
            wc.lpszClassName = "KV_CHART_HOST";
            RegisterClassA(&wc);
            jTransSetLang(1);
            once = true;
        }
        host = CreateWindowA("KV_CHART_HOST", "chart", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 820, 640, NULL, NULL,
                             GetModuleHandleA(NULL), NULL);
        ASSERT_NE(host, nullptr);
        PenworkCreate pc = {GetModuleHandleA(NULL), host, 1.0f, 0};
        view = jCreatePenwork(&pc);
        ASSERT_NE(view, nullptr);
        SetWindowLongA(view, GWL_ID, ID_VIEW);
        MoveWindow(view, 0, 0, 800, 600, FALSE);
        ShowWindow(view, SW_SHOW);
        gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
        ASSERT_NE(gdb, nullptr);
        pump();
    }
    void TearDown() override
    {
        // Destroying the host also destroys the view, which is its child. The queue is then
        // emptied so that no message is left over for the next test.
        DestroyWindow(host);
        pump();
    }
    std::vector<int> top()
    {
        int n = 0;
        int* p = jObjIDOpen(gdb, &n);
        std::vector<int> v;
        if (p) {
            n = jObjSelectByScope(gdb, n, p, -1, 2);
            v.assign(p, p + n);
            jObjIDClose(p);
        }
        return v;
    }
    std::string undoLabel()
    {
        // Copies the label into a string before the view can change it. With no step to undo the
        // result is a marker text, so the tests can compare labels without handling null.
        auto* s = reinterpret_cast<const char*>(SendMessageA(view, JM_VIEW_GETUNDOLABEL, 0, 0));
        return s ? s : "<none>";
    }
};

TEST_F(ChartView, CropMarksAroundThePaperAreOneGroupAndOneUndoStep)
{
    ASSERT_EQ(1, jCropMarkCommand(view, 0));
    auto t = top();
    ASSERT_EQ(1u, t.size());
    HBOX g = jObjGetBox(gdb, t[0]);
    EXPECT_EQ(12, jObjBOXGetType(g));
    EXPECT_EQ(16, jdxBoxGetChildNum(g));
    const ViewPaper* p = jdxGDB_GetPaper(gdb);
    MinMax f;
    ASSERT_TRUE(jObjBOXGetFrame(g, &f));
    // Centre marks stand 12 mm outside the middle of each side of the printable area.
    EXPECT_NEAR(p->ix - 12, f.x0, 0.5);
    EXPECT_NEAR(p->iy + p->ih + 12, f.y1, 0.5);
    EXPECT_EQ(jTransText("ﾄﾝﾎﾞ作成", NULL), undoLabel());
    // One undo has to empty the drawing, which shows that making the sixteen marks and grouping
    // them were recorded as a single step.
    EXPECT_EQ(1, jUndoUndo(gdb));
    EXPECT_EQ(0u, top().size());
    ASSERT_EQ(1, jCropMarkCommand(view, 1));
    ASSERT_EQ(1u, top().size());
    g = jObjGetBox(gdb, top()[0]);
    ASSERT_EQ(4, jdxBoxGetChildNum(g));
    PENINFO pen;
    ASSERT_TRUE(jObjTreeGetPenInfo(jObjBOXGetChild(g, 0), &pen));
    EXPECT_FLOAT_EQ(0.4f, pen.fWidth);
    EXPECT_EQ(1, jCropMarkCommand(NULL, 0));
}

TEST_F(ChartView, TableCommandPlacesOneSelectedGroupInOneStep)
{
    TableParam kept = {0, 0, 100, 100, 5, 2, 2};
    const int r = kvRunModal([&] { return jTableCommand(host, view, &kept); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_KS_CELLW);
                                 if (dlg)
                                     kvClick(dlg, IDOK);
                             });
    EXPECT_EQ(0, r);
    auto t = top();
    ASSERT_EQ(1u, t.size());
    EXPECT_EQ(3, jdxBoxGetChildNum(jObjGetBox(gdb, t[0])));
    EXPECT_NE(0, jObjGetFlg(gdb, t[0]) & DFLG_SELECTED);
    EXPECT_EQ(jTransText("ﾃｰﾌﾞﾙ作成", NULL), undoLabel());
    // A line so wide that no cell is left, and lines of 0 mm: no table and no new step, and the
    // user is told why.
    for (float line : {60.0f, 0.0f}) {
        SCOPED_TRACE(line);
        // Both widths pass the dialog, which objects to a negative line width but not to 0 or to a
        // wide one. The refusal comes from making the table: 60 leaves a cell of (100 - 180) / 2 =
        // -40, and a width of 0 is not accepted there.
        kept.fLineWidth = line;
        std::wstring said;
        kvRunModal([&] { return jTableCommand(host, view, &kept); },
                   [&] {
                       HWND dlg = kvWaitDialog(IDC_KS_CELLW);
                       if (!dlg)
                           return;
                       kvClickOpen(dlg, IDOK);
                       // Waits for the table dialog to go away first, so that the window found
                       // next is the command's message and not the dialog that is closing.
                       kvWaitGone(dlg);
                       if (HWND box = kvWaitDialog(0xFFFF))
                           said = kvAnswerBox(box, IDOK).text;
                   });
        EXPECT_EQ(1u, top().size());
        EXPECT_EQ(dlgWide(jTransText("この寸法では表の枠が作れません。線幅を細くするか全体を大きくしてください。", NULL)), said);
        EXPECT_EQ(jTransText("ﾃｰﾌﾞﾙ作成", NULL), undoLabel());
    }
}


TEST_F(ChartView, FortyColourSheetIsOneUndoStepAndCancelInTheDialogMakesNothing)
{
    HDPALETTE pal = testPalette(40);
    const int r = kvRunModal([&] { return palSheetCommand(host, view, pal, 0); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_CL_CHIPH);
                                 ASSERT_NE(nullptr, dlg);
                                 EXPECT_EQ(L"40", kvItemText(dlg, IDC_CL_COUNT));
                                 kvClick(dlg, IDOK);
                             });
    EXPECT_EQ(1, r);
    // The dialog reported 40 colours, and the first kind of sheet makes a frame, a chip and a
    // label for each, so 3 * 40 = 120 separate objects stand on the drawing.
    EXPECT_EQ(120u, top().size());
    EXPECT_EQ(jTransText("ﾊﾟﾚｯﾄﾃﾞｰﾀ作成", NULL), undoLabel());
    SendMessageA(view, JM_VIEW_UNDO, 0, 0);
    EXPECT_TRUE(top().empty()) << "one Undo takes the whole sheet";
    const int c = kvRunModal([&] { return palSheetCommand(host, view, pal, 1); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_CL_PERROW);
                                 if (dlg)
                                     kvClick(dlg, IDCANCEL);
                             });
    EXPECT_EQ(0, c);
    EXPECT_TRUE(top().empty());
    jPaletteClose(pal);
}

// Presses the progress window's Cancel from the program's own thread once the build is well under
// way: the timer fires while the build lets the window handle its messages.
struct CancelWhenBusy {
    // A timer procedure receives no pointer of the caller's, so what it needs and what it found
    // are passed through static members. The test must set them before it starts the timer.
    static HGDB gdb;
    static size_t after;
    static bool seen;
    static std::wstring caption;
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND bar = FindWindowW(L"KvProgressWnd", NULL);
        // The timer also fires while the settings dialog is open, before there is a progress
        // window. Those ticks are ignored.
        if (!bar || !IsWindowVisible(bar))
            return;
        seen = true;
        caption = kvText(bar);
        int n = 0;
        if (int* ids = jObjIDOpen(gdb, &n)) {
            // Only the count matters here, so the list is closed at once and the numbers
            // themselves are not used.
            n = jObjSelectByScope(gdb, n, ids, -1, 2);
            jObjIDClose(ids);
        }
        if (size_t(n) > after)
            SendMessageW(bar, WM_COMMAND, MAKEWPARAM(PROGRESS_IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(bar, PROGRESS_IDCANCEL)));
    }
};
HGDB CancelWhenBusy::gdb;
size_t CancelWhenBusy::after;
bool CancelWhenBusy::seen;
std::wstring CancelWhenBusy::caption;

TEST_F(ChartView, ThousandChipSheetShowsProgressAndCancelLeavesTheDrawingAsItWas)
{
    HDPALETTE pal = testPalette(1000);
    const int keep = jPolyCreate(gdb, 0, 0, 5, 5);
    ASSERT_GE(keep, 0);
    const size_t before = top().size();
    CancelWhenBusy::gdb = gdb;
    CancelWhenBusy::after = before + 3 * 100;  // a hundred chips with frames and labels
    CancelWhenBusy::seen = false;
    // Without a window the system chooses the timer's number itself and ignores the 0, so the
    // returned value is the one KillTimer needs. Ticks arrive when the thread dispatches messages,
    // which the modal dialog and the build both do.
    const UINT_PTR timer = SetTimer(NULL, 0, 10, CancelWhenBusy::tick);
    const int r = kvRunModal([&] { return palSheetCommand(host, view, pal, 0); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_CL_CHIPH);
                                 ASSERT_NE(nullptr, dlg);
                                 killFocus(dlg, IDC_CL_CHIPH, L"1");
                                 kvClick(dlg, IDOK);
                             });
    KillTimer(NULL, timer);
    EXPECT_TRUE(CancelWhenBusy::seen);
    EXPECT_EQ(dlgWide(jTransText("ﾊﾟﾚｯﾄﾃﾞｰﾀ作成", NULL)), CancelWhenBusy::caption)
        << "the window names the work, not printing";
    EXPECT_EQ(0, r) << "cancelled";
    // The cancel came after more than 300 new objects had been counted, so an unchanged count
    // shows that they were all removed again.
    EXPECT_EQ(before, top().size());
    EXPECT_NE(nullptr, jObjGetBox(gdb, keep));
    EXPECT_TRUE(IsWindowEnabled(host)) << "the frame is enabled again";
    jPaletteClose(pal);
}

TEST_F(ChartView, SheetThatFitsNothingSaysSoAndOpensNoStep)
{
    HDPALETTE pal = testPalette(3);
    const std::string label = undoLabel();
    KvBoxSeen seen;
    const int r = kvRunModal([&] { return palSheetCommand(host, view, pal, 0); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_CL_CHIPH);
                                 ASSERT_NE(nullptr, dlg);
                                 // A chip 300 mm high is taller than the sheet, so no row fits.
                                 // The command answers 0 here just as it does for a cancel; the
                                 // message box is what tells the user the difference.
                                 killFocus(dlg, IDC_CL_CHIPH, L"300");
                                 kvClick(dlg, IDOK);
                                 HWND box = kvWaitDialog(0xFFFF);
                                 ASSERT_NE(nullptr, box);
                                 seen = kvAnswerBox(box, IDOK);
                             });
    EXPECT_EQ(0, r);
    EXPECT_FALSE(seen.text.empty());
    EXPECT_TRUE(top().empty());
    // The undo label from before the command must still be there: the refusal comes without an
    // empty step that the user would have to undo.
    EXPECT_EQ(label, undoLabel());
    jPaletteClose(pal);
}

}  // namespace
