// Drawings built through the library's calls: objects, flags, id and box lists, groups, masks,
// editing operations and min-max unions.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "drawtest.h"
#include "jbase.h"

namespace {

// Gives each test an empty drawing and counts the library's live blocks around it. The count is
// taken before the drawing is opened and compared after it is closed, so a test that opens a
// second drawing, a list or a bitmap has to release it itself.
class Objects : public ::testing::Test {
protected:
    void SetUp() override
    {
        live = jMemLiveCount();
        gdb = testOpenGdb();
        ASSERT_NE(gdb, nullptr);
    }
    void TearDown() override
    {
        // Checks the structure after whatever the test did, and has to come before the close.
        EXPECT_EQ(jDrawCheck(gdb), 1);
        jDrawGDBClose(gdb);
        EXPECT_EQ(jMemLiveCount(), live) << "every block of the drawing is freed";
    }
    // The result stays all zero if the object has no frame.
    MinMax frame(int id)
    {
        MinMax mm = {};
        jObjGetFrame(gdb, id, &mm);
        return mm;
    }
    // Copies the library's list into a vector and releases it at once, so callers have nothing to
    // free.
    std::vector<int> ids()
    {
        int n = 0;
        int* p = jObjIDOpen(gdb, &n);
        std::vector<int> v(p, p + n);
        jObjIDClose(p);
        return v;
    }
    HGDB gdb = nullptr;
    int live = 0;
};

void expectFrame(const MinMax& mm, float x0, float y0, float x1, float y1, float tol = 1e-3f)
{
    EXPECT_NEAR(mm.x0, x0, tol);
    EXPECT_NEAR(mm.y0, y0, tol);
    EXPECT_NEAR(mm.x1, x1, tol);
    EXPECT_NEAR(mm.y1, y1, tol);
}

}  // namespace

TEST_F(Objects, EveryCreatorFlagsWhatItMadeAsNew)
{
    int shape = testRect(gdb, 10, 20, 30, 40, RGB(255, 0, 0));
    int text = testText(gdb, "ABC", 50, 100, 10, 10, 0);
    int image = testImage(gdb, 4, 2, RGB(0, 0, 255), 0, 0, 40, 20);
    TextRec* rec = jTextOpen(16);
    jTextSetText(rec, "frame");
    int frameText = jTextBoxTreeCreate(gdb, -1, DPLACE_LAST, rec);
    jTextClose(rec);
    int count = 2;
    Dtxt* d = jDtxtOpen(1, &count);
    ASSERT_NE(d, nullptr);
    jTLineSetText(d->pLines, 0, "first");
    // A DOBJ names an object either by its id or, as here, by its box cast to the type. Other
    // tests pass -1 for the top of the drawing.
    HBOX series = jObjBOXCreate(gdb, reinterpret_cast<DOBJ>(jObjGetMainRootBox(gdb)), DPLACE_LAST, d, DOBJ_DTXT);
    ASSERT_NE(series, nullptr);
    EXPECT_NE(jDtxtObjTextCreate(gdb, series, DPLACE_LAST, d, 0), 0);
    // A group of one member. The shape now sits one level down and still has to carry its flags.
    int group = jEditBuiltGroup(gdb, 1, &shape);
    HBOX copy = jEditCopy(gdb, text, 5, -5);
    ASSERT_NE(copy, nullptr);

    struct Case {
        const char* what;
        int id;
        int type;
    } cases[] = {
        {"shape", shape, DOBJ_SHAPE},       {"text", text, DOBJ_TEXT},
        {"image", image, DOBJ_IMAGE},       {"text frame", frameText, DOBJ_TEXTFRAME},
        {"series", jObjBOXGetId(series), DOBJ_DTXT}, {"group", group, DOBJ_GROUP},
        {"copy", jObjBOXGetId(copy), DOBJ_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.id, -1);
        EXPECT_EQ(jObjGetType(gdb, c.id), c.type);
        // The comparison with the whole mask requires all three bits, where a plain non-zero test
        // would accept a single one.
        EXPECT_EQ(jObjGetFlg(gdb, c.id) & (DFLG_NEW | DFLG_ALIVE | DFLG_VISIBLE), DFLG_NEW | DFLG_ALIVE | DFLG_VISIBLE);
        MinMax mm = {};
        EXPECT_EQ(jObjGetMinMax(gdb, c.id, &mm), 1);
    }
    expectFrame(frame(shape), 10, 20, 30, 40);
    expectFrame(frame(image), 0, 0, 40, 20);
    MinMax tf = frame(text);
    EXPECT_NEAR(tf.x0, 50, 1e-3);
    EXPECT_NEAR(tf.y1, 100, 1e-3) << "the text hangs from its position";
    EXPECT_NEAR(tf.y0, 90, 1e-3);
    // Three letters 10 wide must reach beyond the first one, which ends at x = 60.
    EXPECT_GT(tf.x1, 60);
    MinMax cf = frame(jObjBOXGetId(copy));
    EXPECT_NEAR(cf.x0, tf.x0 + 5, 1e-3);
    EXPECT_NEAR(cf.y0, tf.y0 - 5, 1e-3);

    // The id -1 addresses every object, whatever its depth.
    jObjDownFlg(gdb, -1, DFLG_NEW);
    for (int id : ids())
        EXPECT_EQ(jObjGetFlg(gdb, id) & DFLG_NEW, 0);
    EXPECT_EQ(jObjGetFlg(gdb, shape) & DFLG_ALIVE, DFLG_ALIVE) << "the alive bit never goes";
}

TEST_F(Objects, SelectByFlagAndScopeNarrowInPlaceOnAMixedTree)
{
    int a = testRect(gdb, 0, 0, 10, 10, 0);
    int b = testRect(gdb, 20, 0, 30, 10, 0);
    int c = testText(gdb, "x", 40, 10, 5, 5, 0);
    int d = testImage(gdb, 2, 2, 0, 50, 0, 60, 10);
    int members[2] = {a, b};
    int g = jEditBuiltGroup(gdb, 2, members);
    ASSERT_NE(g, -1);
    // Creators leave flags set on what they make, so these are cleared first and only the ones
    // raised below count.
    jObjDownFlg(gdb, -1, DFLG_NEW | DFLG_SELECTED);
    jObjUpFlg(gdb, a, DFLG_SELECTED);
    jObjUpFlg(gdb, g, DFLG_SELECTED);
    jObjUpFlg(gdb, d, DFLG_SELECTED | DFLG_LOCKED);

    auto all = ids();
    // A parent comes directly before its members: g, a, b, c, d. The expected lists rely on this
    // order.
    ASSERT_EQ(all.size(), 5u) << "the id list holds every object at every depth";
    struct Case {
        const char* what;
        int mode, flags, scopeMode;
        std::vector<int> expect;
    } cases[] = {
        {"selected anywhere", 1, DFLG_SELECTED, 0, {g, a, d}},
        {"not selected", 2, DFLG_SELECTED, 0, {b, c}},
        {"selected and locked", 1, DFLG_SELECTED | DFLG_LOCKED, 0, {d}},
        {"selected top level", 1, DFLG_SELECTED, 2, {g, d}},
        {"visible selected (0x0B) top level", 1, 0x0B, 2, {g, d}},
        {"top level only", 0, 0, 2, {g, c, d}},
        {"all descendants", 0, 0, 1, {g, a, b, c, d}},
    };
    // Mode 1 keeps objects that have all the flags, so asking for selected and locked leaves only
    // d. Mode 2 keeps those without the flag. Scope mode 2 keeps direct children and mode 1 all
    // descendants.
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        std::vector<int> v = all;
        int n = static_cast<int>(v.size());
        if (t.mode)
            n = jObjSelectByFlag(gdb, n, v.data(), t.mode, t.flags);
        // Both calls move the survivors to the front of the array and return how many there are.
        // The scope test therefore works on the first n ids only, and what follows them is left
        // over until the resize.
        if (t.scopeMode)
            n = jObjSelectByScope(gdb, n, v.data(), -1, t.scopeMode);
        v.resize(n);
        EXPECT_EQ(v, t.expect);
    }
    // The selection record does both tests at once.
    ObjSelectInfo sel;
    memset(&sel, 0, sizeof sel);
    sel.dwMask = 0x41;
    sel.wFlags = DFLG_SELECTED;
    sel.nScopeId = -1;
    sel.nScopeMode = 2;
    // Gives the same result as the chained "selected top level" case: a is selected too, but lies
    // inside the group.
    std::vector<int> v = all;
    v.resize(jObjSelect(gdb, static_cast<int>(v.size()), v.data(), &sel));
    EXPECT_EQ(v, (std::vector<int>{g, d}));
    // Scope below a group.
    v = all;
    v.resize(jObjSelectByScope(gdb, static_cast<int>(v.size()), v.data(), g, 2));
    EXPECT_EQ(v, (std::vector<int>{a, b}));
    // Layer flags: a hidden layer's objects drop out.
    jObjSetLayer(gdb, c, 2);
    // Clears all flags of layer 2, which holds only c, so c is the one that drops out.
    jViewSetLayerFlg(gdb, 2, 0);
    v = all;
    v.resize(jObjSelectByLayerFlag(gdb, static_cast<int>(v.size()), v.data(), 1, DLAYER_SHOWN));
    EXPECT_EQ(v, (std::vector<int>{g, a, b, d}));
}

TEST_F(Objects, BoxSelectionByFlagKindAndScope)
{
    int a = testRect(gdb, 0, 0, 10, 10, 0);
    int t = testText(gdb, "x", 40, 10, 5, 5, 0);
    int img = testImage(gdb, 2, 2, 0, 50, 0, 60, 10);
    int members[2] = {a, t};
    int g = jEditBuiltGroup(gdb, 2, members);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    jObjUpFlg(gdb, g, DFLG_SELECTED);
    struct Case {
        const char* what;
        DWORD mask;
        WORD flags;
        DWORD kind;
        int scopeMode;
        std::vector<int> expect;
    } cases[] = {
        {"selected top level (0x41)", 0x41, DFLG_SELECTED, 0, 2, {g}},
        {"outline kind anywhere", 0x45, 3, 2, 1, {a}},
        {"image kind anywhere", 0x45, 3, 8, 1, {img}},
        {"top level", 0x40, 0, 0, 2, {g, img}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxSelectInfo sel;
        memset(&sel, 0, sizeof sel);
        // The record states its own size, and the call refuses it otherwise, as the end of this
        // test shows.
        sel.dwSize = sizeof sel;
        sel.dwMask = c.mask;
        sel.wFlags = c.flags;
        sel.dwKind = c.kind;
        sel.nScopeId = -1;
        sel.nScopeMode = c.scopeMode;
        HBOXS list = jBoxsOpenFromGDB(gdb);
        // Narrows the list in place. The first n boxes are the result, in drawing order, and g
        // comes before img because it took the place of its frontmost member t.
        int n = jBoxsSelect(list, &sel);
        std::vector<int> got;
        for (int i = 0; i < n; ++i)
            got.push_back(jObjBOXGetId(jBoxsGetBox(list, i)));
        // Fetched while the list is open and used after it is closed: the handle belongs to the
        // object, not to the list.
        HBOX first = jBoxsGetBox(list, 0);
        jBoxsClose(list);
        EXPECT_EQ(got, c.expect);
        if (first) {
            EXPECT_EQ(jObjBOXGetId(first), c.expect[0]) << "a box outlives its list";
        }
    }
    BoxSelectInfo wrong = {};
    wrong.dwSize = 64;
    HBOXS list = jBoxsOpenFromGDB(gdb);
    EXPECT_EQ(jBoxsSelect(list, &wrong), 0) << "a record of the wrong size is refused";
    jBoxsClose(list);
}

TEST_F(Objects, GroupThenUngroupRestoresIdsFramesAndOrder)
{
    int a = testRect(gdb, 0, 0, 10, 10, 0);
    int b = testRect(gdb, 20, 5, 30, 25, 0);
    int c = testText(gdb, "mid", 0, 50, 5, 5, 0);
    int d = testRect(gdb, -5, -5, 1, 1, 0);
    auto before = ids();
    MinMax fa = frame(a), fb = frame(b), fd = frame(d);
    int members[3] = {d, a, b};  // list order does not matter: drawing order is kept
    int g = jEditBuiltGroup(gdb, 3, members);
    ASSERT_NE(g, -1);
    // Members are kept in drawing order although d was named first, so child 0 is a and child 2 is
    // d.
    EXPECT_EQ(jObjGetChildNum(gdb, g), 3);
    EXPECT_EQ(jObjBOXGetId(jObjBOXGetChild(jObjGetBox(gdb, g), 0)), a);
    EXPECT_EQ(jObjBOXGetId(jObjBOXGetChild(jObjGetBox(gdb, g), 2)), d);
    // The union of the three members: d gives the lower left corner, b the upper right.
    expectFrame(frame(g), -5, -5, 30, 25);
    EXPECT_NE(jObjGetFlg(gdb, g) & DFLG_NEW, 0) << "a new group is flagged new";
    // The group stands where the frontmost member stood: after c.
    std::vector<int> top = ids();
    top.resize(jObjSelectByScope(gdb, static_cast<int>(top.size()), top.data(), -1, 2));
    EXPECT_EQ(top, (std::vector<int>{c, g}));
    ASSERT_EQ(jEditBreakGroup(gdb, g), 1);
    // Type 0 is the answer for an id that no longer exists.
    EXPECT_EQ(jObjGetType(gdb, g), 0) << "the group is gone";
    auto after = ids();
    // Before grouping the order was a, b, c, d. The members come out where the group stood, so a
    // and b now lie in front of c, and only their order among themselves is kept.
    EXPECT_EQ(after, (std::vector<int>{c, a, b, d})) << "the members keep their ids and order";
    expectFrame(frame(a), fa.x0, fa.y0, fa.x1, fa.y1);
    expectFrame(frame(b), fb.x0, fb.y0, fb.x1, fb.y1);
    expectFrame(frame(d), fd.x0, fd.y0, fd.x1, fd.y1);
    EXPECT_EQ(jEditBreakGroup(gdb, a), 0) << "only groups break";
    (void)before;
}

TEST_F(Objects, MaskShowsNoMoreThanItsOutline)
{
    int pic = testImage(gdb, 2, 2, 0, 0, 0, 100, 100);
    // Made after the picture, so it is the group's last child. That is the one whose outline
    // clips.
    int clip = testRect(gdb, 10, 10, 20, 30, 0);
    int members[2] = {pic, clip};
    int g = jEditBuiltGroup(gdb, 2, members);
    EXPECT_EQ(jObjGetLastChildType(gdb, g), DOBJ_SHAPE);
    // Mode 2 turns the group into a mask and mode 1 releases it. As a mask its frame shrinks from
    // the picture's 100 x 100 to the clip's outline, and on release it grows back.
    EXPECT_EQ(jEditSetMask(gdb, g, 2), 1);
    EXPECT_EQ(jObjIsMaskPict(gdb, g), 1);
    expectFrame(frame(g), 10, 10, 20, 30);
    EXPECT_EQ(jEditSetMask(gdb, g, 2), 0) << "already a mask";
    EXPECT_EQ(jEditSetMask(gdb, g, 1), 1);
    EXPECT_EQ(jObjIsMaskPict(gdb, g), 0);
    expectFrame(frame(g), 0, 0, 100, 100);
}

TEST_F(Objects, TransformsMoveResizeRotateFlip)
{
    int a = testRect(gdb, 0, 0, 10, 20, 0);
    // Points into the object's own record, not to a copy, so the width can be set here and read
    // again after the resize.
    PENINFO* pen = static_cast<PENINFO*>(jObjGetPos(gdb, a));
    pen->nLineType = 1;
    pen->fWidth = 1.0f;
    EXPECT_EQ(jEditMove(gdb, a, 5, -5), 1);
    expectFrame(frame(a), 5, -5, 15, 15);
    ResizeOptions opt = {1, 1, 1};
    // Scales about the lower left corner (5, -5), which stays put: 10 x 20 becomes 20 x 10. The
    // pen width is multiplied by sqrt(2 * 0.5) = 1 and so stays the same.
    EXPECT_EQ(jEditResize(gdb, a, 5, -5, 2, 0.5f, &opt), 1);
    expectFrame(frame(a), 5, -5, 25, 5);
    EXPECT_NEAR(pen->fWidth, 1.0f, 1e-5) << "width follows sqrt(sx * sy)";
    EXPECT_EQ(jEditResize(gdb, a, 0, 0, 0, 1, &opt), 0) << "zero scale refused";
    EXPECT_EQ(jEditResize(gdb, a, 0, 0, INFINITY, 1, &opt), 0) << "infinite scale refused";
    EXPECT_EQ(jEditResize(gdb, a, 0, 0, NAN, 1, &opt), 0) << "undefined scale refused";
    // The three refused calls must not have changed the object halfway.
    expectFrame(frame(a), 5, -5, 25, 5);
    // A counter-clockwise quarter turn about the lower left corner: the height of 10 now extends
    // to the left of x = 5, and the width of 20 upwards from y = -5.
    EXPECT_EQ(jEditRotate(gdb, a, 5, -5, 90), 1);
    expectFrame(frame(a), -5, -5, 5, 15);
    // The frame runs from -5 to 5 in x, so mirroring at x = 0 leaves it as it is. Likewise the
    // next call mirrors at y = 5, the middle of -5 to 15. A wrong axis would move the frame.
    EXPECT_EQ(jEditFlip(gdb, a, 0, 0, 0), 1);
    expectFrame(frame(a), -5, -5, 5, 15);
    EXPECT_EQ(jEditFlip(gdb, a, 0, 5, 1), 1);
    expectFrame(frame(a), -5, -5, 5, 15);
    int img = testImage(gdb, 4, 4, 0, 0, 0, 10, 10);
    EXPECT_EQ(jObjBOXRotate(jObjGetBox(gdb, img), nullptr, 45), 1);
    MinMax f = frame(img);
    // A 10 x 10 square turned by 45 degrees is as wide as its diagonal, about 14.14. Only the
    // width is compared, since no centre was given.
    EXPECT_NEAR(f.x1 - f.x0, 10 * sqrt(2.0), 1e-3);
}

TEST_F(Objects, ZOrderAndDelete)
{
    int a = testRect(gdb, 0, 0, 1, 1, 0);
    int b = testRect(gdb, 0, 0, 1, 1, 0);
    int c = testRect(gdb, 0, 0, 1, 1, 0);
    // The list runs from back to front. Mode 1 brings to the front and 4 sends to the back, while
    // 2 and 3 move one place forward and one place back.
    EXPECT_EQ(jEditOrder(gdb, a, 1), 1);
    EXPECT_EQ(ids(), (std::vector<int>{b, c, a}));
    EXPECT_EQ(jEditOrder(gdb, a, 3), 1);
    EXPECT_EQ(ids(), (std::vector<int>{b, a, c}));
    EXPECT_EQ(jEditOrder(gdb, c, 4), 1);
    EXPECT_EQ(ids(), (std::vector<int>{c, b, a}));
    EXPECT_EQ(jEditOrder(gdb, c, 2), 1);
    EXPECT_EQ(ids(), (std::vector<int>{b, c, a}));
    EXPECT_EQ(jEditDelete(gdb, reinterpret_cast<DOBJ>(jObjGetBox(gdb, c))), 1) << "by box";
    EXPECT_EQ(jEditDelete(gdb, b), 1) << "by id";
    EXPECT_EQ(jEditDelete(gdb, b), 0) << "twice";
    EXPECT_EQ(jObjGetNum(gdb), 1);
    // The id -1 deletes all that is left.
    EXPECT_EQ(jEditDelete(gdb, -1), 1);
    EXPECT_EQ(jObjGetNum(gdb), 0);
}

TEST_F(Objects, PaintSwitchesColoursAndPenChanges)
{
    int a = testRect(gdb, 0, 0, 10, 10, RGB(1, 2, 3));
    PENINFO pen;
    FILLINFO fill;
    ASSERT_EQ(jObjGetPenInfo(gdb, a, &pen), 1);
    ASSERT_EQ(jObjGetFillInfo(gdb, a, &fill), 1);
    EXPECT_EQ(pen.nLineType, 0);
    EXPECT_EQ(jFillinfoGetMainStyle(&fill), DFILL_SOLID);
    EXPECT_EQ(jCref2GetRGB(&fill.crFill), static_cast<DWORD>(RGB(1, 2, 3)));
    PenChange pc;
    memset(&pc, 0, sizeof pc);
    // The line type set below is not in the mask, so it has to be ignored and the pen keeps type
    // 0.
    pc.dwMask = DPEN_WIDTH;
    pc.pen.fWidth = 2.5f;
    pc.pen.nLineType = 4;
    EXPECT_EQ(jEditSetPenInfoEx(gdb, a, &pc), 1);
    jObjGetPenInfo(gdb, a, &pen);
    EXPECT_EQ(pen.fWidth, 2.5f);
    EXPECT_EQ(pen.nLineType, 0) << "only the masked part changes";
    // Outline on and fill off, the reverse of how testRect made the shape.
    jEditSetPaint(gdb, a, 1, 0);
    jObjGetPenInfo(gdb, a, &pen);
    jObjGetFillInfo(gdb, a, &fill);
    EXPECT_EQ(pen.nLineType, 1);
    EXPECT_EQ(jFillinfoGetMainStyle(&fill), DFILL_NONE);
    Cref2 spot;
    jCref2Init(&spot);
    // The top byte of the packed value is cyan: full cyan alone comes back as RGB (0, 255, 255).
    jCref2SetCMYK(&spot, 0xFF000000);
    jCref2SetName(&spot, "Cyan ribbon");
    jCref2SetSpFlg(&spot, 1);
    // Only one of the two colours is given, and it arrives in the pen with its name and its flag.
    EXPECT_EQ(jEditSetColorCref2(gdb, a, nullptr, &spot), 1);
    jObjGetPenInfo(gdb, a, &pen);
    EXPECT_STREQ(jCref2GetName(&pen.crPen), "Cyan ribbon");
    EXPECT_EQ(jCref2GetFlg(&pen.crPen), 1);
    EXPECT_EQ(jCref2GetRGB(&pen.crPen), static_cast<DWORD>(RGB(0, 255, 255)));
}

TEST_F(Objects, MinMaxUnions)
{
    MMMUnion u;
    MinMax out = {};
    jMMMInit(&u);
    EXPECT_EQ(jMMMGetUnion(&u, &out), 0) << "empty until a rectangle is added";
    MinMax a, b, inverted = {5, 5, 1, 1};
    // The corners are given the wrong way round and put in order, so a becomes 0, 0, 10, 10. The
    // record called inverted is filled by hand instead and stays inverted, and the union refuses
    // it.
    jSetMinMax(&a, 10, 10, 0, 0);
    jSetMinMax(&b, 5, -5, 20, 3);
    EXPECT_EQ(jMMMSetMM(&u, &inverted), 0);
    EXPECT_EQ(jMMMGetUnion(&u, &out), 0);
    jMMMSetMM(&u, &a);
    jMMMSetMM(&u, &b);
    ASSERT_EQ(jMMMGetUnion(&u, &out), 1);
    // The lowest and highest of each coordinate: a gives the left edge 0 and the top 10, b the
    // bottom -5 and the right edge 20.
    expectFrame(out, 0, -5, 20, 10);
    MinMax c = a;
    jUnionMinMax(&c, &b);
    expectFrame(c, 0, -5, 20, 10);
    MinMax line;
    jSetMinMax(&line, 0, 5, 10, 5);
    // Zero height alone does not make a frame empty. It is empty when both sides are zero, as for
    // the point below.
    EXPECT_EQ(jIsMinMaxEmpty(&line), 0) << "a straight line has a frame";
    MinMax pt;
    jSetMinMax(&pt, 3, 3, 3, 3);
    EXPECT_EQ(jIsMinMaxEmpty(&pt), 1);
    EXPECT_EQ(jMinMaxInner(&a, 5, 5), 1);
    EXPECT_EQ(jMinMaxInner(&a, 11, 5), 0);
}

TEST_F(Objects, LayersPaperAndCrossDatabaseCopy)
{
    EXPECT_EQ(jViewGetLayerNum(gdb), 4);
    EXPECT_EQ(jViewSetWriteLayer(gdb, 2), 1);
    // The four layers are numbered 0 to 3, so 4 is refused and layer 2 stays the write layer, as
    // the next object shows.
    EXPECT_EQ(jViewSetWriteLayer(gdb, 4), 0);
    int a = testRect(gdb, 0, 0, 1, 1, 0);
    EXPECT_EQ(jObjGetLayer(gdb, a), 2) << "new objects go to the write layer";
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, the 1 would become part of \x5B.
    jViewSetLayerName(gdb, 1, "\x83\x8C\x83\x43\x83\x84\x81\x5B" "1");
    EXPECT_STREQ(jViewGetLayerName(gdb, 1), "\x83\x8C\x83\x43\x83\x84\x81\x5B" "1");
    // A table of three rows. Reading four layers into it gives three, and writing it back leaves
    // the drawing with only three layers.
    LayerTable* t = jDrawLayerOpen(3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(jDrawLayerGet(gdb, t), 3);
    EXPECT_EQ(t->pRows[2].wFlags & DLAYER_CURRENT, DLAYER_CURRENT);
    t->pRows[0].wFlags = 0x19;
    // The current layer is held twice, as this index and as a flag in the rows, so row 2 gives up
    // its flag when the index changes to 0.
    t->nCurrent = 0;
    t->pRows[2].wFlags &= ~DLAYER_CURRENT;
    EXPECT_EQ(jDrawLayerSet(gdb, t), 1);
    jDrawLayerClose(t);
    EXPECT_EQ(jViewGetLayerNum(gdb), 3);
    EXPECT_EQ(jViewGetWriteLayer(gdb), 0);
    EXPECT_EQ(jViewGetLayerFlg(gdb, 0), 0x19);

    // A pointer to the drawing's own paper record. A change through it is seen by jViewGetPaper
    // without any set call.
    ViewPaper* live = jdxGDB_GetPaper(gdb);
    EXPECT_EQ(live->w, 210.0f);
    live->crPaper = RGB(1, 2, 3);
    EXPECT_EQ(jViewGetPaper(gdb)->crPaper, static_cast<COLORREF>(RGB(1, 2, 3))) << "the live paper is writable";

    HGDB other = testOpenGdb(1);
    testRect(other, 0, 0, 5, 5, 0);
    testText(other, "t", 0, 10, 2, 2, 0);
    // The flag is cleared in both drawings, so that after the copy only the objects that arrived
    // carry it.
    jObjDownFlg(other, -1, DFLG_NEW);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    EXPECT_EQ(jdxGDB_BoxGDBCopy(gdb, -1, nullptr, DPLACE_LAST, other, -1, nullptr), 1);
    std::vector<int> v = ids();
    v.resize(jObjSelectByFlag(gdb, static_cast<int>(v.size()), v.data(), 1, DFLG_NEW | DFLG_SELECTED));
    ASSERT_EQ(v.size(), 2u);
    // The copied objects keep their order: the shape lies behind the text as in the source.
    EXPECT_EQ(jObjGetType(gdb, v[0]), DOBJ_SHAPE);
    EXPECT_EQ(jObjGetType(gdb, v[1]), DOBJ_TEXT);
    jDrawGDBClose(other);
}

TEST_F(Objects, SeriesTextsRebuildForTheSeriesIndex)
{
    int n = 3;
    Dtxt* d = jDtxtOpen(1, &n);
    jTLineSetText(d->pLines, 0, "alpha");
    jTLineSetText(d->pLines, 1, "beta");
    jTLineSetText(d->pLines, 2, "gamma");
    jDtxtSetFBackText(d, 0, "<");
    jDtxtSetFBackText(d, 1, ">");
    HBOX box = jObjBOXCreate(gdb, -1, DPLACE_LAST, d, DOBJ_DTXT);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(jDtxtObjTextCreate(gdb, box, DPLACE_LAST, d, 0), 0);
    // Looks up the child each time it is called, because a rebuild replaces the rendered text and
    // an older handle or record would no longer be the one shown.
    auto shown = [&]() {
        HBOX c = jObjGetChild(box, 0);
        auto* r = static_cast<TextRec*>(jObjBOXGetPos(c));
        return std::string(r && r->ti.pszText ? r->ti.pszText : "");
    };
    EXPECT_EQ(shown(), "<alpha>");
    ASSERT_EQ(jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, 2, 0), 1);
    EXPECT_EQ(shown(), "<gamma>");
    jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, 7, 0);
    EXPECT_EQ(shown(), "<>") << "an index past the entries shows the front and back texts";
    EXPECT_EQ(jdxBoxGetChildNum(box), 1) << "a rebuild replaces the rendered text";

    Dtxt* s = jDtxtOpen(0, nullptr);
    // Start 98, step 2, padded with zeros to 4 digits. Index 3 gives 98 + 3 * 2 = 104, shown as
    // 0104.
    SERINFO ser = {98, 2, 1, 4};
    jDtxtSetSER(s, &ser);
    HBOX serial = jObjBOXCreate(gdb, -1, DPLACE_LAST, s, DOBJ_DTXT);
    ASSERT_NE(jDtxtObjTextCreate(gdb, serial, DPLACE_LAST, s, 0), 0);
    jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, 3, 0);
    auto* r = static_cast<TextRec*>(jObjBOXGetPos(jObjGetChild(serial, 0)));
    EXPECT_STREQ(r->ti.pszText, "0104");
    EXPECT_EQ(*static_cast<int*>(jObjBOXGetPos(serial)), 0) << "the record's first word is its kind";
    EXPECT_EQ(jDtxtObjTextCreate(gdb, jObjGetBox(gdb, testRect(gdb, 0, 0, 1, 1, 0)), 7, s, 0), 0)
        << "failure is 0 (not -1)";
}

// A sheet whose number lies past what the number range holds shows a mark, never the last
// number of the range again: tickets printed for such sheets carry no repeated number.
TEST_F(Objects, SerialNumbersPastTheRangeShowAMarkNotTheLastNumber)
{
    // The number is start + sheet * step and has to be tested against the 32-bit range. 2147483646
    // + 1 is the largest that fits, and one sheet more gives the mark, one # for each digit of the
    // width. In the fifth and sixth cases, 2147 steps of a million still fit and 2148 do not. The
    // text in front of the number is kept in either case.
    struct Case {
        SERINFO ser;
        int sheet;  // index from 0
        const char* shown;
    } const cases[] = {
        {{2147483646, 1, 0, 6}, 0, "No.2147483646"},
        {{2147483646, 1, 0, 6}, 1, "No.2147483647"},
        {{2147483646, 1, 0, 6}, 2, "No.######"},
        {{2147483646, 1, 0, 6}, 1999, "No.######"},
        {{1, 1000000, 1, 12}, 2147, "No.002147000001"},
        {{1, 1000000, 1, 12}, 2148, "No.############"},
        {{-2147483647, -1, 0, 4}, 1, "No.-2147483648"},
        {{-2147483647, -1, 0, 4}, 2, "No.####"},
        {{5, 0, 0, 3}, 9999, "No.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // This record is never closed here. It goes to the box created below, and the block count
        // in TearDown shows that the drawing frees it.
        Dtxt* d = jDtxtOpen(0, nullptr);
        ASSERT_NE(d, nullptr);
        jDtxtSetSER(d, &c.ser);
        jDtxtSetFBackText(d, 0, "No.");
        char text[64] = "";
        EXPECT_EQ(jDtxtMakeText(d, c.sheet, text, sizeof text), 1);
        EXPECT_STREQ(text, c.shown);
        // The same through a rebuild for the sheet, as the view, a print and the strip copies show it.
        HBOX box = jObjBOXCreate(gdb, -1, DPLACE_LAST, d, DOBJ_DTXT);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(jDtxtObjTextCreate(gdb, box, DPLACE_LAST, d, 0), 0);
        jObjTreeDtxtRebuild(box, gdb, c.sheet, 0);
        auto* r = static_cast<TextRec*>(jObjBOXGetPos(jObjGetChild(box, 0)));
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->ti.pszText, c.shown);
        // Removes the series before the next case, together with the text rendered under it.
        jEditDelete(gdb, reinterpret_cast<DOBJ>(box));
    }
}

TEST_F(Objects, HitTestFindsTheUppermostObjectUnderAPoint)
{
    int back = testRect(gdb, 0, 0, 100, 100, 0);
    int ring = testRect(gdb, 20, 20, 40, 40, 0);
    jEditSetPaint(gdb, ring, 1, 0);  // outline only: its inside is not part of it
    int img = testImage(gdb, 2, 2, 0, 60, 60, 80, 80);
    struct Case {
        const char* what;
        float x, y;
        int expect;
    } cases[] = {
        {"inside the filled back", 10, 10, back},
        {"on the outline", 20.05f, 30, ring},
        {"inside the outline-only shape", 30, 30, back},
        {"on the image", 70, 70, img},
        {"nowhere", 150, 150, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Objects are tried from the front: the image covers the back rectangle at (70, 70). The
        // point (20.05, 30) lies within the tolerance of 0.5 from the ring's left edge, while (30,
        // 30) is 10 away from each edge and falls through to the back.
        EXPECT_EQ(jObjHitTest(gdb, c.x, c.y, 0.5f, 1), c.expect);
    }
    jObjUpFlg(gdb, img, DFLG_LOCKED);
    EXPECT_EQ(jObjHitTest(gdb, 70, 70, 0.5f, 1), back) << "locked objects are passed over";
    EXPECT_EQ(jObjHitTest(gdb, 70, 70, 0.5f, 0), img);
    // Holds the ring and the image completely but only part of the back rectangle. The first call
    // therefore selects two, and the locked image is one of them. The second call also takes
    // objects that are only partly inside.
    MinMax r = {15, 15, 85, 85};
    EXPECT_EQ(jObjSelectInRect(gdb, &r, 0, 1, 0), 2);
    EXPECT_EQ(jObjGetFlg(gdb, ring) & DFLG_SELECTED, DFLG_SELECTED);
    EXPECT_EQ(jObjGetFlg(gdb, back) & DFLG_SELECTED, 0);
    EXPECT_EQ(jObjSelectInRect(gdb, &r, 1, 1, 0), 3) << "touching counts too";
}

TEST_F(Objects, StaleAndForeignHandlesAreRefused)
{
    int a = testRect(gdb, 0, 0, 1, 1, 0);
    HBOX box = jObjGetBox(gdb, a);
    ASSERT_NE(box, nullptr);
    jEditDelete(gdb, a);
    // The handle is kept past the deletion on purpose. Asking for its type gives 0, and moving it
    // is refused.
    EXPECT_EQ(jObjBOXGetType(box), 0) << "a deleted object's box";
    EXPECT_EQ(jObjBOXMove(box, 1, 1), 0);
    int local = 0;
    EXPECT_EQ(jObjBOXGetType(reinterpret_cast<HBOX>(&local)), 0) << "not a box at all";
    HGDB other = testOpenGdb(1);
    int b = testRect(other, 0, 0, 1, 1, 0);
    HBOX ob = jObjGetBox(other, b);
    // The box is valid, but the drawing named with it is not the one that holds it.
    EXPECT_EQ(jdxGDB_BoxDelete(gdb, ob), 0) << "a box of another database";
    jDrawGDBClose(other);
    EXPECT_EQ(jObjBOXGetType(ob), 0) << "a box of a closed database";
    // Undo swaps the whole tree: boxes of the state left behind are no handles any more.
    jUndoSetMax(gdb, 5);
    int c = testRect(gdb, 0, 0, 2, 2, 0);
    HBOX before = jObjGetBox(gdb, c);
    // Marks the state to which jUndoUndo returns, so it has to come before the edit.
    jUndoBegin(gdb, "move");
    jEditMove(gdb, c, 1, 1);
    jUndoUndo(gdb);
    EXPECT_EQ(jObjBOXGetType(before), 0);
    // Ids survive an undo and boxes do not, so code that works across an undo has to keep ids and
    // look the box up again.
    EXPECT_EQ(jObjBOXGetType(jObjGetBox(gdb, c)), DOBJ_SHAPE) << "the id finds the restored object";
}

TEST_F(Objects, RecordingModeLogsChangingCalls)
{
    int a = testRect(gdb, 0, 0, 1, 1, 0);
    // Recording starts after the rectangle was made, so its creation is not in the log. The id 1
    // in the log is that of the first object of a new drawing.
    jDrawTestRecord(1);
    jEditMove(gdb, a, 5, -5);
    jObjUpFlg(gdb, -1, 8);
    jUndoBegin(gdb, "label");
    jDrawTestRecord(0);
    jEditDelete(gdb, a);  // not recorded any more
    char log[256];
    int n = jDrawTestLog(log, sizeof log);
    EXPECT_STREQ(log, "jEditMove 1 5.00 -5.00\njObjUpFlg -1 8\njUndoBegin label\n");
    EXPECT_EQ(n, static_cast<int>(strlen(log)));
    char small[8];
    // The result does not depend on the buffer, so a caller can tell that text was cut. Seven
    // characters and the terminator fill the 8 bytes.
    EXPECT_EQ(jDrawTestLog(small, sizeof small), n) << "the full length, the text cut";
    EXPECT_EQ(strlen(small), 7u);
}

namespace {

// Every frame of the drawing bit for bit (a zero's sign included), the root's and the data area.
std::string allFrames(HGDB g)
{
    std::string s;
    char line[96];
    // Prints the bits of the floats, because +0 and -0 compare equal as numbers but read 00000000
    // and 80000000 here. The result of the frame call is printed too, so an object without a frame
    // differs from one with a frame of zeros.
    auto put = [&](const char* who, int id, int has, const MinMax& mm) {
        unsigned u[4];
        memcpy(u, &mm, sizeof u);
        snprintf(line, sizeof line, "%s%d:%d %08x %08x %08x %08x\n", who, id, has, u[0], u[1], u[2], u[3]);
        s += line;
    };
    HBOXS list = jBoxsOpenFromGDB(g);
    for (int i = 0; i < jBoxsGetNum(list); ++i) {
        HBOX b = jBoxsGetBox(list, i);
        MinMax mm = {};
        int has = jObjBOXGetFrame(b, &mm);
        put("", jObjBOXGetId(b), has, mm);
    }
    jBoxsClose(list);
    MinMax root = {};
    put("root", 0, jObjTreeGetFrame(jObjGetMainRootBox(g), &root), root);
    // Only a carrier for put: its four fields hold x, y, width and height here, not two corners.
    MinMax area = {g->fDataX, g->fDataY, g->fDataW, g->fDataH};
    put("area", 0, 1, area);
    return s;
}

// Gives the id of a member by its place in the group, counted from the back.
int boxId(HGDB g, int group, int index)
{
    return jObjBOXGetId(jObjBOXGetChild(jObjGetBox(g, group), index));
}

}  // namespace

// A parent's frame follows each change of one child from what the child brought before and
// brings now. After every kind of change, each frame must be exactly what folding all
// children again gives: with rectangles whose edges are +0 and -0 (equal, so the one met first
// in drawing order makes the edge), objects that hold an edge moving in and out, going first
// and last, nesting, masks and the undo history.
TEST_F(Objects, KeptFramesEqualAFullRecomputeAfterEveryChange)
{
    // Its own drawing, apart from the fixture's. Both drawings opened here have to be closed at
    // the end, or the block count in TearDown fails.
    HGDB g = testOpenGdb(4, 16);
    ASSERT_NE(g, nullptr);
    HGDB other = testOpenGdb(4, 0);
    ASSERT_NE(other, nullptr);
    testRect(other, -0.0f, -9, 4, -3, 0);
    testText(other, "\x8A\xC5\x94\xC2 B", 2, -20, 3, 3, 1);
    std::string path = testing::TempDir() + "kv-frames.dgx";
    // The drawing keeps to x >= 0 and y <= 0, so that zeros of either sign make its edges.
    int a = 0, b = 0, c = 0, t = 0, v = 0, im = 0, pic = 0, g1 = 0, g2 = 0, cp = 0;
    HBOX loose = nullptr;
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // The steps form one chain: each works on the ids and the tree that earlier ones left behind,
    // through variables captured by reference. They cannot be reordered, skipped or run alone.
    const Step steps[] = {
        {"a rectangle with edges at +0", [&] { a = testRect(g, 0, -10, 10, 0, 0); }},
        {"one with edges at -0 after it", [&] { b = testRect(g, -0.0f, -5, 5, -0.0f, 0); }},
        {"one inside", [&] { c = testRect(g, 20, -6, 30, -2, 0); }},
        {"the -0 one taken out and put back first", [&] {
             // Attaching it first puts the -0 edges before the equal +0 edges of a. The edges of
             // the root's frame then have to change sign, although no number changes.
             HBOX k = jObjGetBox(g, b);
             jObjBOXDetach(k);
             jObjBOXAttach(k, jObjGetMainRootBox(g), DPLACE_FIRST);
         }},
        {"texts both ways and a picture", [&] {
             t = testText(g, "\x8A\xC5\x94\xC2 Kavira", 20, -30, 3, 3, 0);
             v = testText(g, "\x8A\xC5\x94\xC2", 50, -40, 4, 4, 1);
             im = testImage(g, 4, 4, RGB(1, 2, 3), 30, -10, 40, -1);
         }},
        {"a picture made backmost", [&] {
             HDBMP bmp = jDbmpCreate(2, 2, 24, 0);
             pic = jObjBmpCreate(g, -1, DPLACE_FIRST, bmp);
             // The object takes over the bitmap when it is created. After a failure it still
             // belongs to the caller and has to be deleted.
             if (pic == -1)
                 jDBmpDelete(bmp);
             jEditMove(g, pic, 50, -50);
         }},
        {"its corners set to end at -0", [&] {
             // Writes the corners straight into the record, which no frame follows by itself, so
             // jObjMinMaxReset has to come after it.
             auto* place = static_cast<BmpPlace*>(jObjGetPos(g, pic));
             place->pt[0] = {-0.0f, -70};
             place->pt[1] = {-0.0f, -60};
             place->pt[2] = {5, -60};
             place->pt[3] = {5, -70};
             jObjMinMaxReset(g, pic);
         }},
        {"the +0 rectangle goes to the back", [&] { jEditOrder(g, a, 4); }},
        {"and to the front", [&] {
             jUndoBegin(g, "order");
             jEditOrder(g, a, 1);
         }},
        {"the rectangle making the left edge is deleted", [&] {
             jUndoBegin(g, "delete");
             jEditDelete(g, a);
         }},
        {"an inner object moves", [&] { jEditMove(g, t, 1, 1); }},
        {"an edge object moves out", [&] {
             // The left edge goes from -0 to -20, and the next step adds 20 again. -20 + 20 gives
             // +0, so the rectangle returns to its place with the other zero.
             jUndoBegin(g, "move");
             jEditMove(g, b, -20, 0);
         }},
        {"and back in, now at +0", [&] { jEditMove(g, b, 20, 0); }},
        {"flipped", [&] { jEditFlip(g, c, 25, 0, 0); }},
        {"rotated", [&] { jEditRotate(g, im, 35, -5, 90); }},
        {"members of one level grouped", [&] {
             // The group swallows two top-level objects. The next step groups this group with v,
             // so later changes have to pass through two levels of frames.
             jUndoBegin(g, "group");
             int m[2] = {t, im};
             g1 = jEditBuiltGroup(g, 2, m);
         }},
        {"a group and an object grouped again", [&] {
             int m[2] = {g1, v};
             g2 = jEditBuiltGroup(g, 2, m);
         }},
        {"the nested group moves", [&] { jEditMove(g, g1, 0, -40); }},
        {"a member of the nested group moves", [&] { jEditMove(g, t, 0, -90); }},
        {"a rectangle joins the inner group at its back", [&] {
             // Made at the top level and then moved into the group. DPLACE_BEFORE takes a sibling
             // as its reference, not a parent, so the group's first child is given.
             int r = testRect(g, -0.0f, -2, 3, -1, 0);
             loose = jObjGetBox(g, r);
             jObjBOXDetach(loose);
             jObjBOXAttach(loose, jObjGetBox(g, boxId(g, g1, 0)), DPLACE_BEFORE);
         }},
        {"the inner group becomes a mask and stops being one", [&] {
             // The rectangle was just put at the back and is brought to the front here, since the
             // last member is the one that clips. It is then member 2 of three, which the next
             // step moves.
             jEditOrder(g, boxId(g, g1, 0), 1);  // the rectangle clips
             jEditSetMask(g, g1, 2);
         }},
        {"the mask's outline moves", [&] { jEditMove(g, boxId(g, g1, 2), 3, 3); }},
        {"the mask is released", [&] { jEditSetMask(g, g1, 1); }},
        {"a group copied", [&] { cp = jObjBOXGetId(jEditCopy(g, g2, 5, -5)); }},
        {"an object of the copy detached and put first into the drawing", [&] {
             HBOX k = jObjBOXGetChild(jObjGetBox(g, cp), 1);
             jObjBOXDetach(k);
             jObjBOXAttach(k, jObjGetMainRootBox(g), DPLACE_FIRST);
         }},
        {"another drawing copied into a group", [&] {
             jdxGDB_BoxGDBCopy(g, -1, jObjGetBox(g, g2), DPLACE_FIRST, other, -1, nullptr);
         }},
        {"the outer group broken", [&] {
             jUndoBegin(g, "break");
             jEditBreakGroup(g, g2);
         }},
        {"undone three steps", [&] {
             // Undo points were set for the order, delete, move, group and break steps. Going back
             // three takes away the break, both groupings and the move.
             jUndoUndo(g);
             jUndoUndo(g);
             jUndoUndo(g);
         }},
        {"redone one", [&] { jUndoRedo(g); }},
        {"its own file inserted", [&] {
             // Saves the drawing and inserts the file into the same drawing, so the loaded objects
             // join ones with equal frames.
             jFileSave(g, 0x10, 0, path.c_str(), -1);
             const int insert[5] = {0, 0, 0, -1, 0};
             jFileLoadDGX(g, path.c_str(), insert);
         }},
        {"objects deleted from the back one by one", [&] {
             // The child at index 0 is fetched anew each time, because each deletion makes the
             // next object the backmost.
             for (int i = 0; i < 6; ++i)
                 jEditDelete(g, reinterpret_cast<DOBJ>(jObjBOXGetChild(jObjGetMainRootBox(g), 0)));
         }},
        {"a box deleted through its handle", [&] {
             jObjBOXDelete(jObjBOXGetChild(jObjGetMainRootBox(g), 2));
         }},
        {"undone once more", [&] { jUndoUndo(g); }},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.run();
        // The frames are recorded as the step left them, then all are folded again from the
        // objects and compared. The reset also gives the next step exact frames to start from, so
        // a failure belongs to the step named in the trace.
        std::string kept = allFrames(g);
        ASSERT_EQ(jObjBOXMinMaxReset(jObjGetMainRootBox(g)), 1);
        EXPECT_EQ(kept, allFrames(g));
        EXPECT_EQ(jDrawCheck(g), 1);
    }
    DeleteFileA(path.c_str());
    jDrawGDBClose(other);
    jDrawGDBClose(g);
}

TEST_F(Objects, TheDatabaseRecordShowsTheDataArea)
{
    testRect(gdb, 10, 20, 30, 60, 0);
    int b = testRect(gdb, -5, 0, 0, 5, 0);
    // The area is stored as a corner and a size: x runs from -5 to 30 and y from 0 to 60 over both
    // rectangles.
    EXPECT_FLOAT_EQ(gdb->fDataX, -5);
    EXPECT_FLOAT_EQ(gdb->fDataY, 0);
    EXPECT_FLOAT_EQ(gdb->fDataW, 35);
    EXPECT_FLOAT_EQ(gdb->fDataH, 60);
    // Deleting the rectangle that made the left and lower edges has to shrink the area: only x
    // from 10 to 30 is left.
    jEditDelete(gdb, b);
    EXPECT_FLOAT_EQ(gdb->fDataX, 10) << "kept up to date by every change";
    EXPECT_FLOAT_EQ(gdb->fDataW, 20);
}

TEST_F(Objects, AlignDistributeAndBreakText)
{
    // The common frame is 0 to 60 in both directions. Alignment at the right puts each 10-wide
    // frame at 60 - 10 = 50. At the top, b is 20 high and starts at 60 - 20 = 40. Centred
    // vertically, it starts at 30 - 10 = 20 and the others at 25.
    struct Case {
        int how;
        float a0, b0, c0;  // the moved coordinate (x0 for 1-3, y0 for 4-6) of each frame after
    } cases[] = {{1, 0, 0, 0}, {3, 50, 50, 50}, {2, 25, 25, 25}, {6, 0, 0, 0}, {4, 50, 40, 50}, {5, 25, 20, 25}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.how);
        int a = testRect(gdb, 0, 0, 10, 10, 0);
        int b = testRect(gdb, 30, 5, 40, 25, 0);
        int c = testRect(gdb, 50, 50, 60, 60, 0);
        int list[3] = {a, b, c};
        ASSERT_EQ(jEditAlign(gdb, 3, list, t.how, 0), 3);
        MinMax fa = frame(a), fb = frame(b), fc = frame(c);
        if (t.how <= 3) {
            EXPECT_NEAR(fa.x0, t.a0, 1e-3);
            EXPECT_NEAR(fb.x0, t.b0, 1e-3);
            EXPECT_NEAR(fc.x0, t.c0, 1e-3);
        } else {
            EXPECT_NEAR(fa.y0, t.a0, 1e-3);
            EXPECT_NEAR(fb.y0, t.b0, 1e-3);
            EXPECT_NEAR(fc.y0, t.c0, 1e-3);
        }
        // Empties the drawing, so each case starts with just its own three rectangles.
        jEditDelete(gdb, -1);
    }
    int a = testRect(gdb, 25, 0, 35, 10, 0);
    int b = testRect(gdb, 32, 0, 42, 10, 0);
    int c = testRect(gdb, 85, 0, 95, 10, 0);
    int list[3] = {a, b, c};
    // The span from 25 to 95 is 70 and the widths take 30, so each of the two gaps is 20.
    // Rectangle b overlapped a at first and moves from x = 32 to 55.
    ASSERT_EQ(jEditDistribute(gdb, 3, list, 0), 3);
    MinMax fa = frame(a), fb = frame(b), fc = frame(c);
    EXPECT_NEAR(fb.x0 - fa.x1, fc.x0 - fb.x1, 1e-3) << "equal gaps";
    EXPECT_NEAR(fa.x0, 25, 1e-3) << "the outermost stay";
    EXPECT_NEAR(fc.x1, 95, 1e-3);
    // The last argument of 1 aligns to the sheet instead of the objects' common frame. With a
    // width of 210 the centre is 105, and a single object can be aligned too.
    EXPECT_EQ(jEditAlign(gdb, 1, &a, 2, 1), 1);
    EXPECT_NEAR((frame(a).x0 + frame(a).x1) / 2, 105, 1e-3) << "centred on the A4 sheet";

    int t = testText(gdb, "AB", 0, 100, 10, 10, 0);
    // One text object for each character replaces the original, whose id is gone afterwards.
    EXPECT_EQ(jEditBreakText(gdb, t), 2);
    EXPECT_EQ(jObjGetType(gdb, t), 0);
    auto all = ids();
    std::vector<int> texts;
    // The three rectangles are still in the drawing, so the texts are picked out by type. They
    // come in drawing order, the first letter first.
    for (int id : all)
        if (jObjGetType(gdb, id) == DOBJ_TEXT)
            texts.push_back(id);
    ASSERT_EQ(texts.size(), 2u);
    auto* r1 = static_cast<TextRec*>(jObjGetPos(gdb, texts[0]));
    auto* r2 = static_cast<TextRec*>(jObjGetPos(gdb, texts[1]));
    EXPECT_STREQ(r1->ti.pszText, "A");
    EXPECT_STREQ(r2->ti.pszText, "B");
    EXPECT_NEAR(r1->ti.x, 0, 1e-3);
    EXPECT_GT(r2->ti.x, r1->ti.x);
    EXPECT_NE(jObjGetFlg(gdb, texts[0]) & DFLG_NEW, 0);
}
