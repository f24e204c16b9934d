// The undo history restores objects, selection and paper exactly, with labels and a bounded depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawtest.h"
#include "jbase.h"

namespace {

// Runs edits on a small drawing and checks that its history brings back earlier and later states.
// The fixture opens a drawing with two rectangles, a text and an image. A test opens a step with
// jUndoBegin, edits, then walks back with jUndoUndo and forward with jUndoRedo, comparing dumps,
// pixels, frames or labels. The step must be opened before its edit, because undoing it returns to
// the state at that moment.
class Undo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the drawing is opened, so the comparison in TearDown also counts the
        // drawing's own memory.
        live = jMemLiveCount();
        gdb = testOpenGdb(2, 10);
        ASSERT_NE(gdb, nullptr);
        a = testRect(gdb, 0, 0, 10, 10, RGB(255, 0, 0));
        b = testRect(gdb, 20, 0, 30, 10, RGB(0, 255, 0));
        t = testText(gdb, "undo", 0, 50, 5, 5, 0);
        img = testImage(gdb, 3, 3, RGB(9, 9, 9), 40, 40, 50, 50);
        jObjDownFlg(gdb, -1, DFLG_NEW);
        // With a selected and b not, the selection step has one flag to lower and one to raise.
        jObjUpFlg(gdb, a, DFLG_SELECTED);
    }
    void TearDown() override
    {
        // The check needs the open drawing; the memory count is comparable only after the close
        // has released the drawing and its history.
        EXPECT_EQ(jDrawCheck(gdb), 1);
        jDrawGDBClose(gdb);
        EXPECT_EQ(jMemLiveCount(), live);
    }
    HGDB gdb = nullptr;
    int live = 0, a = 0, b = 0, t = 0, img = 0;
};

}  // namespace

TEST_F(Undo, EachStepKindIsUndoneAndRedoneExactly)
{
    // The lambdas capture nothing, so they convert to plain function pointers and receive the
    // object ids as arguments.
    struct Step {
        const char* label;
        void (*change)(HGDB, int a, int b, int t, int img);
    } steps[] = {
        {"move", [](HGDB g, int a, int, int, int) { jEditMove(g, a, 3, 4); }},
        {"resize", [](HGDB g, int, int b, int, int) {
             ResizeOptions o = {1, 1, 1};
             jEditResize(g, b, 20, 0, 2, 3, &o);
         }},
        {"delete", [](HGDB g, int, int, int t, int) { jEditDelete(g, t); }},
        {"group", [](HGDB g, int a, int b, int, int img) {
             // Steps build on each other: t is already deleted here, so the group takes the
             // remaining three objects.
             int m[3] = {a, b, img};
             jEditBuiltGroup(g, 3, m);
         }},
        {"selection and paper", [](HGDB g, int a, int b, int, int) {
             jObjDownFlg(g, a, DFLG_SELECTED);
             jObjUpFlg(g, b, DFLG_SELECTED);
             ViewPaper p = *jViewGetPaper(g);
             p.w = 297;
             p.h = 210;
             jViewSetPaper(g, &p);
         }},
        {"image pixels", [](HGDB g, int, int, int, int img) {
             // This writes straight into the bitmap without passing the drawing, so undo depends
             // on pixels kept when the step was opened.
             auto* place = static_cast<BmpPlace*>(jObjGetPos(g, img));
             DbmpDetail d;
             jDbmpGetDetail(place->hBmp, &d);
             jDIBitsSetColor(&d, 1, 1, 200, 100, 50, 255);
         }},
    };
    std::vector<std::string> states{testDump(gdb)};
    // Looks the bitmap up at each call, so no handle is held across an undo or redo.
    auto pixel = [&]() {
        auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, img));
        int r = 0, g = 0, bl = 0;
        jDBmpGetColor(place->hBmp, nullptr, 1, 1, &r, &g, &bl, 0);
        return RGB(r, g, bl);
    };
    std::vector<COLORREF> pixels{pixel()};
    for (const Step& s : steps) {
        ASSERT_EQ(jUndoBegin(gdb, s.label), 1);
        s.change(gdb, a, b, t, img);
        states.push_back(testDump(gdb));
        pixels.push_back(pixel());
        // Guards against an empty comparison: a step that changed neither dump nor pixel would
        // pass the undo checks below for nothing.
        EXPECT_TRUE(states.back() != states[states.size() - 2] || pixels.back() != pixels[pixels.size() - 2])
            << s.label << " changed nothing";
    }
    EXPECT_NE(pixels.back(), pixels.front());
    // states[i] is the dump before step i: undoing the last of six steps, i = 5, must give
    // states[5].
    for (int i = static_cast<int>(std::size(steps)) - 1; i >= 0; --i) {
        SCOPED_TRACE(steps[i].label);
        EXPECT_STREQ(jUndoGetLabel(gdb, 0), steps[i].label);
        ASSERT_EQ(jUndoUndo(gdb), 1);
        EXPECT_EQ(testDump(gdb), states[i]);
        EXPECT_EQ(pixel(), pixels[i]);
        EXPECT_EQ(jDrawCheck(gdb), 1);
    }
    EXPECT_EQ(jUndoCanUndo(gdb), 0);
    EXPECT_EQ(jUndoUndo(gdb), 0);
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].label);
        EXPECT_STREQ(jUndoGetLabel(gdb, 1), steps[i].label);
        ASSERT_EQ(jUndoRedo(gdb), 1);
        EXPECT_EQ(testDump(gdb), states[i + 1]);
        EXPECT_EQ(pixel(), pixels[i + 1]);
    }
    EXPECT_EQ(jUndoCanRedo(gdb), 0);
}

TEST_F(Undo, ANewStepForgetsTheRedoSteps)
{
    jUndoBegin(gdb, "one");
    jEditMove(gdb, a, 1, 0);
    jUndoUndo(gdb);
    EXPECT_EQ(jUndoCanRedo(gdb), 1);
    // Opening the step is enough to drop the redo steps, before any edit is made.
    jUndoBegin(gdb, "two");
    EXPECT_EQ(jUndoCanRedo(gdb), 0);
    int c = testRect(gdb, 0, 0, 1, 1, 0);
    EXPECT_NE(jObjGetType(gdb, c), 0);
    jUndoUndo(gdb);
    EXPECT_EQ(jObjGetType(gdb, c), 0) << "the created object is gone";
    jUndoRedo(gdb);
    EXPECT_EQ(jObjGetType(gdb, c), DOBJ_SHAPE) << "and back with its id";
}

TEST_F(Undo, DepthThreeForgetsTheFourthStepBack)
{
    jUndoSetMax(gdb, 3);
    std::string start = testDump(gdb);
    for (int i = 1; i <= 4; ++i) {
        std::string label = "step " + std::to_string(i);
        jUndoBegin(gdb, label.c_str());
        jEditMove(gdb, a, 1, 0);
    }
    int undone = 0;
    // jUndoUndo returns 0 once nothing is left, which ends the loop.
    while (jUndoUndo(gdb))
        ++undone;
    EXPECT_EQ(undone, 3);
    MinMax f;
    jObjGetFrame(gdb, a, &f);
    // Four moves take x0 from 0 to 4; three undos bring it back to 1.
    EXPECT_FLOAT_EQ(f.x0, 1.0f) << "the first move stays";
    EXPECT_NE(testDump(gdb), start);
    EXPECT_STREQ(jUndoGetLabel(gdb, 1), "step 2");
}

TEST_F(Undo, DepthZeroKeepsNoHistory)
{
    jUndoSetMax(gdb, 0);
    EXPECT_EQ(jUndoBegin(gdb, "off"), 1) << "opening a step is not a failure";
    jEditMove(gdb, a, 1, 0);
    EXPECT_EQ(jUndoCanUndo(gdb), 0);
    EXPECT_EQ(jUndoUndo(gdb), 0);
    EXPECT_EQ(jUndoGetLabel(gdb, 0), nullptr);
}
