// Crop marks, outline primitives, ruled tables and colour charts on a real drawing, and the
// ruled table dialog driven as a user would.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "chartdlg.h"
#include "chartgen.h"
#include "colourmath.h"
#include "jpenwork.h"
#include "jviewmsg.h"
#include "kvdialog.h"
#include "kvids.h"
#include "trans.h"

namespace {

// A shape's position record is the pen record inside its vector record.
DrawVect* vectOfPen(void* pen)
{
    return pen ? reinterpret_cast<DrawVect*>(static_cast<char*>(pen) - offsetof(DrawVect, pen)) : nullptr;
}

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
        static bool fonts = false;
        if (!fonts) {
            FontRegistInfo ttf = {21, "", "", 3, 1};
            jFontRegistTTF(ttf);
            jFontSetCurrent(jFontGetFontNum("Arial") >= 0 ? jFontGetFontNum("Arial") : 0);
            fonts = true;
        }
    }
    void TearDown() override { jDrawGDBClose(gdb); }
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
    MinMax ext = {1e9f, 1e9f, -1e9f, -1e9f};
    for (int id : all) {
        DrawVect* v = vect(id);
        ASSERT_NE(nullptr, v);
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
    EXPECT_EQ(-1, jCropMarkCreate(nullptr, &rc, 0));
    EXPECT_EQ(-1, jCropMarkCreate(gdb, nullptr, 0));
}

TEST_F(ChartDb, PolyCreateIsClosedThroughTheFourCornersEvenWhenReversed)
{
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
    CropRect outer = {0, 0, 100, 200}, inner = {5, 10, 90, 180};
    ASSERT_EQ(1, rectMargins(m, &outer, &inner));
    EXPECT_FLOAT_EQ(5, m[0]);
    EXPECT_FLOAT_EQ(20, m[1]);
    EXPECT_FLOAT_EQ(10, m[2]);
    EXPECT_FLOAT_EQ(10, m[3]);
    EXPECT_EQ(0, rectMargins(m, nullptr, &inner));
}

// ---- ruled tables -----------------------------------------------------------------------------

TEST_F(ChartDb, TableTwoByTwoIsOneGroupOfOutlineAndTwoRulings)
{
    TableParam p = {0, 0, 100, 100, 5, 2, 2};
    HBOX g = jTableCreate(gdb, &p);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(1u, ids().size());
    EXPECT_EQ(12, jObjBOXGetType(g));
    ASSERT_EQ(3, jdxBoxGetChildNum(g));
    auto* outline = vectOfPen(jObjBOXGetPos(jObjBOXGetChild(g, 0)));
    auto* vert = vectOfPen(jObjBOXGetPos(jObjBOXGetChild(g, 1)));
    auto* horz = vectOfPen(jObjBOXGetPos(jObjBOXGetChild(g, 2)));
    ASSERT_TRUE(outline && vert && horz);
    EXPECT_EQ(5, outline->nCount);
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
        EXPECT_EQ(before + (c.made ? 1 : 0), ids().size());
        if (g)
            EXPECT_EQ(c.members, jdxBoxGetChildNum(g));
    }
    EXPECT_EQ(nullptr, jTableCreate(gdb, nullptr));
}

TEST(ChartText, CellSizeTextShowsTwoDecimalsOrADash)
{
    char w[32], h[32];
    TableParam p = {0, 0, 100, 100, 5, 2, 2};
    EXPECT_EQ(1, keisenCellText(&p, w, h, 32));
    EXPECT_STREQ("42.50", w);
    EXPECT_STREQ("42.50", h);
    p.nCols = 0;  // would divide by zero
    EXPECT_EQ(0, keisenCellText(&p, w, h, 32));
    EXPECT_STREQ("-", w);
    p = {0, 0, 100, 100, 60, 2, 2};
    EXPECT_EQ(0, keisenCellText(&p, w, h, 32));
    EXPECT_STREQ("-", h);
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
                                 SetWindowTextW(lw, L"60");
                                 SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_KS_LINEW, EN_KILLFOCUS),
                                              reinterpret_cast<LPARAM>(lw));
                                 cw60 = kvItemText(dlg, IDC_KS_CELLW);
                                 kvClick(dlg, IDOK);
                             });
    EXPECT_EQ(1, r);
    EXPECT_EQ(L"42.50", cw);
    EXPECT_EQ(L"42.50", ch);
    EXPECT_EQ(L"-", cw60);
    EXPECT_FLOAT_EQ(60, p.fLineWidth);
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
    ColorChartParam p = chartParam(0x808080);
    ASSERT_EQ(1, jChartMakeColorSpan(gdb, &p));
    int chips = 0, grey = 0, texts = 0;
    for (int id : ids()) {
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
    const std::vector<std::string> want = {" 204", " 204", " 102", "  16", "  16", "  16"};
    EXPECT_EQ(want, labels);
    double h0, l0, s0;
    jColorRgbToHls(204 / 255.0, 204 / 255.0, 102 / 255.0, &h0, &l0, &s0);
    const int probes[][3] = {{0, 0, 0}, {4, 4, 4}, {8, 8, 8}, {2, 7, 1}, {6, 0, 5}};
    for (const auto& pr : probes) {
        const int b = pr[0], r = pr[1], c = pr[2];
        double h = h0 + (b - 4) * 4.0;
        h = h < 0 ? h + 360 : (h > 360 ? h - 360 : h);
        const double l = std::min(1.0, std::max(0.0, l0 - (r - 4) * 0.04));
        const double s = std::min(1.0, std::max(0.0, s0 + (c - 4) * 0.04));
        double R, G, B;
        jColorHlsToRgb(&R, &G, &B, h, l, s);
        DrawVect* v = vect(chips[static_cast<size_t>(b * 81 + r * 9 + c)]);
        const DWORD got = v->fill.crFill.dwRgb;
        EXPECT_NEAR(R * 255, got & 0xFF, 1.0) << b << r << c;
        EXPECT_NEAR(G * 255, (got >> 8) & 0xFF, 1.0) << b << r << c;
        EXPECT_NEAR(B * 255, (got >> 16) & 0xFF, 1.0) << b << r << c;
        // Block b sits at column b mod 3, row b div 3; blocks are 58 mm with 2 mm between.
        const float x = 10.0f + (b % 3) * 60.0f + c * 6.5f, y = 90.0f + (b / 3) * 60.0f + r * 6.5f;
        EXPECT_FLOAT_EQ(x, v->pPt[0].x);
        EXPECT_FLOAT_EQ(287.0f - (y + 3.0f), v->pPt[0].y);
    }
}
TEST_F(ChartDb, LabelWithoutAKnownFontTakesTheCurrentFont)
{
    ChartLabel lab = {5, 5, 4, 4, "x", "NoSuchFontAtAll,NorThisOne", 0};
    const int id = jChartAddText(gdb, &lab);
    ASSERT_GE(id, 0);
    auto* t = static_cast<TextRec*>(jObjGetPos(gdb, id));
    EXPECT_STREQ(jFontGetFontName(jFontGetCurrent()), t->ti.szFont);
    lab.text = nullptr;
    EXPECT_EQ(-1, jChartAddText(gdb, &lab));
    char name[32];
    EXPECT_EQ(0, jFontPickFirst(nullptr, "Arial"));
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
        jCref2SetRGB(&c, static_cast<DWORD>(i * 2 | (255 - i) << 8));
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
    EXPECT_FLOAT_EQ(20 + 3.5f + 7.225f, chipv[34]->pPt[0].x);
    EXPECT_FLOAT_EQ(280 - 3.5f, chipv[34]->pPt[0].y);
    EXPECT_FLOAT_EQ(20 + 3.5f + 7.225f * 2, chipv[99]->pPt[0].x);
    EXPECT_NEAR(280 - (3.5f + 7.225f * 31), chipv[99]->pPt[0].y, 1e-3);
    EXPECT_EQ(static_cast<DWORD>(99 * 2 | 156 << 8), chipv[99]->fill.crFill.dwRgb);
    // The second range starts at entry 816: nothing but the marks.
    const size_t before = ids().size();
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
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

class ChartView : public ::testing::Test {
protected:
    HWND host = NULL, view = NULL;
    HGDB gdb = NULL;
    void SetUp() override
    {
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
    // A line so wide that no cell is left: no table and no new step.
    kept.fLineWidth = 60;
    kvRunModal([&] { return jTableCommand(host, view, &kept); },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_KS_CELLW);
                   if (dlg)
                       kvClick(dlg, IDOK);
               });
    EXPECT_EQ(1u, top().size());
}

}  // namespace
