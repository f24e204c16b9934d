// Fit and align: the calculation as a table, then whole selections of a drawing database.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fitalign.h"

namespace {

// Checks the fit arithmetic on plain boxes first, then the same rules on objects in a drawing
// database. selFitCalc turns a target, a box and flags into a scale and an offset, and the table
// lists the expected four numbers for each case. The FitDb tests build rectangles and lines, run
// jSelFitAlign on whatever is selected and read the frames back, which also covers the choice
// between moving the selection as one block and fitting each object alone.
struct CalcCase {
    const char* name;
    MinMax target;
    MinMax box;
    int flags;
    float dx, dy, sx, sy;
};

// As the cases show, 0x100 stretches the width, 0x200 the height and 0x400 scales uniformly by the
// smaller ratio. The low digit places x: 1 outside left, 2 left edges, 3 centres, 4 right edges, 5
// outside right; the next digit does the same for y from top to bottom, with y growing upwards.
// Scaling holds the box's x0, y0 corner and the offset follows: in the first case 10..30 becomes
// 10..50, and 20 more centres it at 30..70.
const CalcCase kCalc[] = {
    // 50 x 20 into 100 x 100, uniform and centred: scale 2, result 100 x 40 centred.
    {"uniform centre", {0, 0, 100, 100}, {10, 10, 60, 30}, 0x400 | 0x3 | 0x30, -10.0f, 20.0f, 2.0f, 2.0f},
    // Stretch both ways: exactly the target size.
    {"stretch both", {0, 0, 100, 100}, {10, 10, 60, 30}, 0x100 | 0x200 | 0x2 | 0x40, -10.0f, -10.0f, 2.0f, 5.0f},
    // Adding uniform to a stretch recomputes from the stretched box: 1.0.
    {"stretch then uniform", {0, 0, 100, 100}, {10, 10, 60, 30}, 0x100 | 0x200 | 0x400, 0, 0, 1.0f, 1.0f},
    // Code 1 with 0x10: just outside the target's top-left corner.
    {"outside top left", {0, 0, 100, 100}, {10, 10, 60, 30}, 0x1 | 0x10, -60.0f, 90.0f, 1, 1},
    {"right edges", {0, 0, 100, 100}, {10, 10, 60, 30}, 0x4, 40.0f, 0, 1, 1},
    {"outside right", {0, 0, 100, 100}, {10, 10, 60, 30}, 0x5, 90.0f, 0, 1, 1},
    {"top edges", {0, 0, 100, 100}, {10, 10, 60, 30}, 0x20, 0, 70.0f, 1, 1},
    {"outside below", {0, 0, 100, 100}, {10, 10, 60, 30}, 0x50, 0, -30.0f, 1, 1},
    {"unknown codes leave the axes", {0, 0, 100, 100}, {10, 10, 60, 30}, 0x6 | 0x60, 0, 0, 1, 1},
    // A target of zero width ignores the width stretch and uniform scaling but still aligns.
    {"zero-width target", {50, 0, 50, 100}, {10, 10, 60, 30}, 0x100 | 0x400 | 0x3, 15.0f, 0, 1, 1},
    // A horizontal line (zero height) is never divided by: y keeps 1.
    {"horizontal line stretch", {0, 0, 100, 100}, {10, 10, 60, 10}, 0x100 | 0x200 | 0x2 | 0x20, -10.0f, 90.0f, 2.0f, 1.0f},
    {"horizontal line uniform", {0, 0, 100, 100}, {10, 10, 60, 10}, 0x400 | 0x2, -10.0f, 0, 2.0f, 2.0f},
    // A vertical line (zero width).
    {"vertical line uniform", {0, 0, 100, 100}, {10, 10, 10, 60}, 0x400 | 0x30, 0, -10.0f, 2.0f, 2.0f},
    {"vertical line stretch width", {0, 0, 100, 100}, {10, 10, 10, 60}, 0x100 | 0x2, -10.0f, 0, 1.0f, 1.0f},
    // A single point: nothing to scale at all.
    {"point", {0, 0, 100, 100}, {10, 10, 10, 10}, 0x100 | 0x200 | 0x400 | 0x3 | 0x30, 40.0f, 40.0f, 1, 1},
};

TEST(FitCalc, Table)
{
    for (const CalcCase& c : kCalc) {
        SCOPED_TRACE(c.name);
        // No case expects 99, so an output that was never written shows up as a mismatch.
        float dx = 99, dy = 99, sx = 99, sy = 99;
        ASSERT_EQ(1, selFitCalc(&c.target, &c.box, &dx, &dy, &sx, &sy, c.flags));
        EXPECT_TRUE(std::isfinite(sx) && std::isfinite(sy) && std::isfinite(dx) && std::isfinite(dy));
        EXPECT_FLOAT_EQ(c.sx, sx);
        EXPECT_FLOAT_EQ(c.sy, sy);
        EXPECT_NEAR(c.dx, dx, 1e-4);
        EXPECT_NEAR(c.dy, dy, 1e-4);
    }
}

TEST(FitCalc, NullArgumentsAndOutputs)
{
    MinMax t = {0, 0, 10, 10}, b = {0, 0, 5, 5};
    EXPECT_EQ(0, selFitCalc(nullptr, &b, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(0, selFitCalc(&t, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    // Null boxes are refused, but each output pointer may be null on its own, so a caller can ask
    // for one number only.
    EXPECT_EQ(1, selFitCalc(&t, &b, nullptr, nullptr, nullptr, nullptr, 0x400 | 0x33));
    float sx = 0;
    EXPECT_EQ(1, selFitCalc(&t, &b, nullptr, nullptr, &sx, nullptr, 0x400));
    EXPECT_FLOAT_EQ(2.0f, sx);
}

class FitDb : public ::testing::Test {
protected:
    HGDB gdb = nullptr;
    void SetUp() override
    {
        DrawGDBOpenInfo info = {};
        info.nMaxObjects = 1000;
        info.nLayers = 1;
        info.fScaleX = info.fScaleY = 1.0f;
        gdb = jDrawGDBOpen(&info);
        ASSERT_NE(nullptr, gdb);
    }
    void TearDown() override { jDrawGDBClose(gdb); }
    // Objects made with select on or off differ only in DFLG_SELECTED, since DFLG_NEW is taken off
    // both.
    int rect(float x0, float y0, float x1, float y1, bool select = true)
    {
        DPOINT pts[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        int id = jVectPolyline(gdb, pts, 4, 1);
        jObjDownFlg(gdb, id, DFLG_NEW);
        if (select)
            jObjUpFlg(gdb, id, DFLG_SELECTED);
        return id;
    }
    int line(float x0, float y0, float x1, float y1)
    {
        DPOINT pts[2] = {{x0, y0}, {x1, y1}};
        int id = jVectPolyline(gdb, pts, 2, 0);
        jObjDownFlg(gdb, id, DFLG_NEW);
        jObjUpFlg(gdb, id, DFLG_SELECTED);
        return id;
    }
    MinMax frame(int id)
    {
        MinMax f = {};
        jObjGetFrame(gdb, id, &f);
        return f;
    }
};

void expectFrame(const MinMax& want, const MinMax& got)
{
    EXPECT_NEAR(want.x0, got.x0, 0.01);
    EXPECT_NEAR(want.y0, got.y0, 0.01);
    EXPECT_NEAR(want.x1, got.x1, 0.01);
    EXPECT_NEAR(want.y1, got.y1, 0.01);
}

TEST_F(FitDb, UniformCentreScalesTheObject)
{
    int id = rect(10, 10, 60, 30);
    MinMax target = {0, 0, 100, 100};
    ASSERT_EQ(1, jSelFitAlign(gdb, &target, 0x400 | 0x3 | 0x30, 0));
    expectFrame({0, 30, 100, 70}, frame(id));
}

TEST_F(FitDb, BlockKeepsRelativePlacesAndEachAlignsEveryObject)
{
    int a = rect(10, 10, 20, 20), b = rect(40, 30, 60, 40);
    MinMax target = {100, 0, 200, 100};
    // A last argument of 0 treats the selection as one box, here x 10..60. Its left edge goes to
    // 100, so both objects move by 90 and keep their distance.
    ASSERT_EQ(1, jSelFitAlign(gdb, &target, 0x2, 0));
    expectFrame({100, 10, 110, 20}, frame(a));
    expectFrame({130, 30, 150, 40}, frame(b));
    int c = rect(70, 50, 75, 60);
    // With 1 each object is aligned by its own frame. As a block, everything would move by 50 and
    // only b, ending at 150, would reach 200.
    ASSERT_EQ(1, jSelFitAlign(gdb, &target, 0x4, 1));
    for (int id : {a, b, c}) {
        SCOPED_TRACE(id);
        EXPECT_NEAR(200.0f, frame(id).x1, 0.01);
    }
}

TEST_F(FitDb, StraightLinesFitWithoutDividingByZero)
{
    int h = line(10, 10, 60, 10);
    MinMax target = {0, 0, 100, 100};
    ASSERT_EQ(1, jSelFitAlign(gdb, &target, 0x100 | 0x200 | 0x2 | 0x40, 1));
    MinMax f = frame(h);
    EXPECT_TRUE(std::isfinite(f.x0) && std::isfinite(f.x1) && std::isfinite(f.y0) && std::isfinite(f.y1));
    expectFrame({0, 0, 100, 0}, f);
    // Without this the horizontal line would still be part of the block and its width would enter
    // the scale of the next fit.
    jObjDownFlg(gdb, h, DFLG_SELECTED);
    int v = line(30, 10, 30, 35);
    // The height of 25 alone sets the scale, 100 / 25 = 4, as the zero width gives no ratio.
    ASSERT_EQ(1, jSelFitAlign(gdb, &target, 0x400 | 0x2 | 0x20, 0));
    f = frame(v);
    EXPECT_TRUE(std::isfinite(f.x0) && std::isfinite(f.x1) && std::isfinite(f.y0) && std::isfinite(f.y1));
    expectFrame({0, 0, 0, 100}, f);
}

TEST_F(FitDb, UnselectedObjectsStayAndNothingSelectedAnswersZero)
{
    int other = rect(10, 10, 20, 20, false);
    MinMax target = {0, 0, 100, 100};
    EXPECT_EQ(0, jSelFitAlign(gdb, &target, 0x3, 0));
    EXPECT_EQ(0, jSelFitAlign(nullptr, &target, 0x3, 0));
    int sel = rect(30, 30, 40, 40);
    // Only the selected object may shape the box: were the other one counted, the box would start
    // at 10 and this one would land at x 20 instead of 0.
    ASSERT_EQ(1, jSelFitAlign(gdb, &target, 0x2, 0));
    expectFrame({10, 10, 20, 20}, frame(other));
    expectFrame({0, 30, 10, 40}, frame(sel));
}

}  // namespace
