// Mouse and keyboard editing, driven by the messages a user's hand sends; each gesture is one
// undo step and undo restores the drawing.
#include "viewtest.h"

#include <cmath>

namespace {

// Checks the view's editing gestures by sending its window a user's mouse, key and command
// messages, then reading the object database, the undo history and the events the host received. A
// test usually sets up a rectangle or picks a tool, makes a gesture with click, drag or post, and
// compares the resulting frame or record. Positions go through px and py, at two pixels to the
// millimetre, with y growing upwards while pixel rows grow downwards. canUndoSteps counts the
// history by undoing to its start and redoing as many steps, so the drawing ends as it was.
int canUndoSteps(HWND view)
{
    int n = 0;
    // The bound of 100 ends the loop even if undo keeps being offered.
    while (SendMessageA(view, JM_VIEW_CANUNDO, 0, 0) && n < 100) {
        SendMessageA(view, JM_VIEW_UNDO, 0, 0);
        ++n;
    }
    for (int i = 0; i < n; ++i)
        SendMessageA(view, JM_VIEW_REDO, 0, 0);
    return n;
}

}  // namespace

TEST_F(ViewTest, ShapeToolsDrawTheDraggedSize)
{
    struct Case {
        UINT tool;
        int closed;
    } cases[] = {
        {JM_VIEW_TOOL_RECT, 1}, {JM_VIEW_TOOL_ROUNDRECT, 1}, {JM_VIEW_TOOL_ELLIPSE, 1}, {JM_VIEW_TOOL_LINE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Emptied for every tool, so that a count of one and sel[0] refer to the shape just drawn.
        send(JM_VIEW_DELETEALL);
        send(c.tool);
        // 50, 50 mm to 110, 80 mm
        drag(px(50), py(50), px(110), py(80));
        ASSERT_EQ(objectCount(), 1);
        std::vector<int> sel = selected();
        ASSERT_EQ(sel.size(), 1u) << "the new object is selected";
        EXPECT_EQ(jObjGetType(gdb(), sel[0]), DOBJ_SHAPE);
        EXPECT_FALSE(jObjGetFlg(gdb(), sel[0]) & DFLG_NEW);
        MinMax f = frame(sel[0]);
        // The tolerance of half a millimetre is one pixel, the finest step the mouse can give.
        EXPECT_NEAR(f.x0, 50.0f, 0.5f);
        EXPECT_NEAR(f.y0, 50.0f, 0.5f);
        EXPECT_NEAR(f.x1 - f.x0, 60.0f, 0.5f);
        EXPECT_NEAR(f.y1 - f.y0, 30.0f, 0.5f);
    }
}

TEST_F(ViewTest, RectangleIsOneUndoStep)
{
    send(JM_VIEW_TOOL_RECT);
    drag(px(10), py(10), px(40), py(30));
    // The tool is not sent again, so this also shows that it stays chosen after a shape is drawn.
    drag(px(60), py(10), px(90), py(30));
    ASSERT_EQ(objectCount(), 2);
    EXPECT_NE(send(JM_VIEW_ISMODIFIED), 0);
    send(JM_VIEW_UNDO);
    EXPECT_EQ(objectCount(), 1);
    send(JM_VIEW_UNDO);
    EXPECT_EQ(objectCount(), 0);
    EXPECT_EQ(send(JM_VIEW_CANUNDO), 0);
    // A click without a drag draws nothing and opens no step.
    click(px(10), py(10));
    EXPECT_EQ(objectCount(), 0);
    EXPECT_EQ(send(JM_VIEW_CANUNDO), 0);
}

TEST_F(ViewTest, ClickAndShiftClickSelect)
{
    int a = addRect(10, 10, 30, 30);
    int b = addRect(50, 10, 70, 30);
    click(px(20), py(20));
    EXPECT_EQ(selected(), std::vector<int>{a});
    click(px(60), py(20), MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{a, b}));
    click(px(20), py(20), MK_SHIFT);
    EXPECT_EQ(selected(), std::vector<int>{b}) << "shift-click takes it out again";
    click(px(150), py(150));
    EXPECT_TRUE(selected().empty()) << "a click on nothing clears the selection";
    // Holds only if addRect leaves no undo step behind; the next line needs the same of the
    // modified mark.
    EXPECT_EQ(send(JM_VIEW_CANUNDO), 0) << "selecting is no change";
    EXPECT_EQ(send(JM_VIEW_ISMODIFIED), 0);
}

TEST_F(ViewTest, RubberBandSelectsExactlyTheObjectsInside)
{
    int a = addRect(10, 10, 20, 20);
    int b = addRect(30, 10, 40, 20);
    int c = addRect(35, 30, 60, 50);  // only partly inside the band below
    // The band covers (5, 5) to (45, 40): a and b lie wholly within it, while c reaches on to x 60
    // and y 50.
    drag(px(5), py(5), px(45), py(40));
    EXPECT_EQ(selected(), (std::vector<int>{a, b}));
    send(JM_VIEW_SETSELECTAREA, 1);  // touching is enough
    drag(px(5), py(5), px(45), py(40));
    EXPECT_EQ(selected(), (std::vector<int>{a, b, c}));
    // Shift adds to what is selected.
    send(JM_VIEW_SETSELECTAREA, 0);
    click(px(55), py(45));
    // This band holds a alone, since b starts at x 30. The expected list names a first although c
    // was selected first, so it does not follow the order of picking.
    drag(px(5), py(5), px(25), py(25), MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{a, c}));
}

TEST_F(ViewTest, DragMovesTheSelectionByTheDraggedMillimetres)
{
    int a = addRect(10, 10, 30, 30);
    int b = addRect(50, 10, 70, 30);
    click(px(20), py(20));
    click(px(60), py(20), MK_SHIFT);
    drag(px(20), py(20), px(20) + 30, py(20) - 20);  // +15 mm right, +10 mm up
    EXPECT_FLOAT_EQ(frame(a).x0, 25.0f);
    EXPECT_FLOAT_EQ(frame(a).y0, 20.0f);
    EXPECT_FLOAT_EQ(frame(b).x0, 65.0f);
    EXPECT_EQ(selected().size(), 2u);
    // The host is told the lower left corner of the selection, here that of a after the move: 10 +
    // 15 and 10 + 10.
    const HostEvent* pos = lastEvent(JM_DOC_SHOWCURSORPOS);
    ASSERT_NE(pos, nullptr);
    EXPECT_FLOAT_EQ(pos->f[0], 25.0f);
    EXPECT_FLOAT_EQ(pos->f[1], 20.0f);
    EXPECT_EQ(canUndoSteps(view()), 1) << "the whole drag is one step";
    // One undo has to bring both rectangles back, not just the one under the pointer.
    send(JM_VIEW_UNDO);
    EXPECT_FLOAT_EQ(frame(a).x0, 10.0f);
    EXPECT_FLOAT_EQ(frame(b).x0, 50.0f);
}

TEST_F(ViewTest, DragSnapsToGridAndGuides)
{
    GridInfo g = {};
    send(JM_VIEW_GETGRID, 0, reinterpret_cast<LPARAM>(&g));
    g.fOriginX = g.fOriginY = 0.0f;
    g.fSpaceX = g.fSpaceY = 10.0f;
    send(JM_VIEW_SETGRID, 0, reinterpret_cast<LPARAM>(&g));
    send(JM_VIEW_SETSNAPGRID, 1);
    int a = addRect(12, 12, 22, 22);
    click(px(15), py(15));
    // 12 + 13 = 25 and 12 + 3 = 15 each lie halfway between two grid lines, and the higher line is
    // expected both times.
    drag(px(15), py(15), px(15) + 26, py(15) - 6);  // 13 mm, 3 mm: corner 25, 15 -> grid 30, 20
    EXPECT_FLOAT_EQ(frame(a).x0, 30.0f);
    EXPECT_FLOAT_EQ(frame(a).y0, 20.0f);

    // Grid snap goes off first, or the corner could be drawn to the 10 mm lines and the guide
    // would not be tested alone.
    send(JM_VIEW_SETSNAPGRID, 0);
    send(JM_VIEW_SETSNAPGUIDE, 1);
    GuideInfo gx = {0, 61.0f};
    send(JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&gx));
    // Right edge 40 moved by 20 mm to 60: within reach of the guide at 61.
    drag(px(35), py(25), px(35) + 40, py(25));
    // The whole rectangle follows its snapped edge: it moves 21 mm instead of 20, which puts x0 at
    // 51.
    EXPECT_FLOAT_EQ(frame(a).x1, 61.0f);
    EXPECT_FLOAT_EQ(frame(a).y0, 20.0f);
    // Far from any guide: no snap.
    drag(px(55), py(25), px(55) - 60, py(25));
    // 60 pixels back are 30 mm, from 51 to 21. The right edge comes to 31, which is 30 mm away
    // from the guide.
    EXPECT_FLOAT_EQ(frame(a).x0, 21.0f);
}

TEST_F(ViewTest, EscapePutsADragBack)
{
    int a = addRect(10, 10, 30, 30);
    click(px(20), py(20));
    // Sent message by message instead of with drag, so that the state can be read while the button
    // is still down.
    post(WM_LBUTTONDOWN, MK_LBUTTON, px(20), py(20));
    post(WM_MOUSEMOVE, MK_LBUTTON, px(40), py(40));
    MinMax during = {};
    ASSERT_EQ(send(JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(&during)), 1);
    EXPECT_FLOAT_EQ(during.x0, 30.0f) << "asked during the drag, the selection is where it is shown";
    EXPECT_FLOAT_EQ(frame(a).x0, 30.0f);
    EXPECT_NE(send(JM_VIEW_ISBUSY), 0);
    post(WM_KEYDOWN, VK_ESCAPE, 0, 0);
    EXPECT_FLOAT_EQ(frame(a).x0, 10.0f);
    // The release arrives after Escape has ended the drag and must not apply the move again.
    post(WM_LBUTTONUP, 0, px(40), py(40));
    EXPECT_FLOAT_EQ(frame(a).x0, 10.0f);
    EXPECT_EQ(send(JM_VIEW_ISBUSY), 0);
}

TEST_F(ViewTest, ResizeHandlesScaleAboutTheOppositeCorner)
{
    int a = addRect(10, 10, 30, 20);  // 20 x 10 mm
    click(px(20), py(15));
    // Bottom-right handle sits at pixel (px(30), py(10)); drag it to 50, 0 mm: 40 x 20 mm.
    drag(px(30), py(10), px(50), py(0));
    // The bottom-right corner goes from (30, 10) to (50, 0), so (10, 20) has to hold still while
    // both sides double.
    MinMax f = frame(a);
    EXPECT_NEAR(f.x0, 10.0f, 1e-3);
    EXPECT_NEAR(f.y1, 20.0f, 1e-3) << "the top-left corner stays";
    EXPECT_NEAR(f.x1, 50.0f, 1e-3);
    EXPECT_NEAR(f.y0, 0.0f, 1e-3);
    const HostEvent* ps = lastEvent(JM_DOC_SHOWPOSSIZE);
    ASSERT_NE(ps, nullptr);
    EXPECT_NEAR(ps->f[2], 40.0f, 1e-3);
    EXPECT_NEAR(ps->f[3], 20.0f, 1e-3);
    // The right-edge handle changes the width only.
    drag(px(50), py(10), px(60), py(30));
    f = frame(a);
    EXPECT_NEAR(f.x1, 60.0f, 1e-3);
    EXPECT_NEAR(f.y1 - f.y0, 20.0f, 1e-3);
    EXPECT_EQ(canUndoSteps(view()), 2);
    // Two undos, one for each handle, lead back to the 20 x 10 mm rectangle.
    send(JM_VIEW_UNDO);
    send(JM_VIEW_UNDO);
    f = frame(a);
    EXPECT_NEAR(f.x1, 30.0f, 1e-3);
    EXPECT_NEAR(f.y0, 10.0f, 1e-3);
}

TEST_F(ViewTest, PolylineAndFreehand)
{
    send(JM_VIEW_TOOL_POLYLINE);
    click(px(10), py(10));
    post(WM_MOUSEMOVE, 0, px(50), py(10));
    click(px(50), py(10));
    post(WM_MOUSEMOVE, 0, px(50), py(40));
    click(px(50), py(40));
    EXPECT_EQ(objectCount(), 0) << "still being drawn";
    EXPECT_NE(send(JM_VIEW_ISBUSY), 0);
    post(WM_KEYDOWN, VK_ESCAPE, 0, 0);  // ends the input, keeping the line
    ASSERT_EQ(objectCount(), 1);
    MinMax f = frame(selected()[0]);
    // The points are (10, 10), (50, 10) and (50, 40), hence 40 mm by 30 mm.
    EXPECT_NEAR(f.x1 - f.x0, 40.0f, 1e-3);
    EXPECT_NEAR(f.y1 - f.y0, 30.0f, 1e-3);

    send(JM_VIEW_TOOL_FREEHAND);
    drag(px(100), py(100), px(140), py(120), 0, 10);
    EXPECT_EQ(objectCount(), 2);
    // The three clicks of the polyline make one step, the freehand stroke the other.
    EXPECT_EQ(canUndoSteps(view()), 2);
}

TEST_F(ViewTest, TypedTextBecomesATextObject)
{
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(20), py(100));
    EXPECT_EQ(host().nTextInfoAsks, 1) << "the host gives the current text attributes";
    EXPECT_NE(send(JM_VIEW_ISBUSY), 0);
    // The backspace takes the X away and the carriage return is stored as two bytes, so the
    // expected text begins with AB\r\n.
    typeBytes("ABX");
    typeBytes("\b");
    typeBytes("\r");
    // "日本" in code page 932, typed as byte pairs of WM_CHAR.
    typeBytes("\x93\xfa\x96\x7b");
    // Both bytes come in one wParam here and have to be stored lead byte first, 82 then A0.
    send(WM_IME_CHAR, 0x82A0, 1);  // "あ" as the input method hands it
    ASSERT_EQ(objectCount(), 0);
    send(JM_VIEW_ENDINPUT);
    ASSERT_EQ(objectCount(), 1);
    int id = selected()[0];
    EXPECT_EQ(jObjGetType(gdb(), id), DOBJ_TEXT);
    const TextRec* rec = static_cast<const TextRec*>(jObjGetPos(gdb(), id));
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(rec->ti.pszText, "AB\r\n\x93\xfa\x96\x7b\x82\xa0");
    EXPECT_FLOAT_EQ(rec->ti.fCharH, 12.0f);
    EXPECT_FLOAT_EQ(rec->ti.x, 20.0f);
    EXPECT_FLOAT_EQ(rec->ti.y, 100.0f);
    EXPECT_EQ(canUndoSteps(view()), 1);
    send(JM_VIEW_UNDO);
    EXPECT_EQ(objectCount(), 0);
}

TEST_F(ViewTest, BackspaceRemovesDoubleByteCharactersWhole)
{
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(20), py(100));
    typeBytes("A\x82\xa0\x82\xa2");  // A, "あ", "い"
    // One backspace has to take two bytes; taking one would leave the lead byte 0x82 alone at the
    // end.
    typeBytes("\b");
    // As a key message Enter ends the input, whereas the \r character typed in the test before
    // adds a line break.
    post(WM_KEYDOWN, VK_RETURN, 0, 0);  // Enter ends the input
    ASSERT_EQ(objectCount(), 1);
    const TextRec* rec = static_cast<const TextRec*>(jObjGetPos(gdb(), selected()[0]));
    EXPECT_STREQ(rec->ti.pszText, "A\x82\xa0");
}

TEST_F(ViewTest, TextEditInPlaceChangesTheText)
{
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(20), py(100));
    typeBytes("old");
    send(JM_VIEW_ENDINPUT);
    ViewToolRecord t = {};
    send(JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(t.nTool, 0) << "the text tool gives one text";
    ASSERT_EQ(send(JM_VIEW_TEXTEDIT), 1);
    EXPECT_GE(eventCount(JM_DOC_SETTEXTINFO), 1) << "the text window shows its attributes";
    // The three backspaces empty the old text, which works only if the caret starts at its end.
    typeBytes("\b\b\bnew");
    send(JM_VIEW_ENDINPUT);
    ASSERT_EQ(objectCount(), 1);
    const TextRec* rec = static_cast<const TextRec*>(jObjGetPos(gdb(), selected()[0]));
    EXPECT_STREQ(rec->ti.pszText, "new");
    send(JM_VIEW_UNDO);
    rec = static_cast<const TextRec*>(jObjGetPos(gdb(), selected().empty() ? -1 : selected()[0]));
    int n = 0;
    // The undo may leave nothing selected, so the object is looked up in the list of all ids.
    // Finding one id also shows that the undo took back the edit and not the creation of the text.
    int* ids = jObjIDOpen(gdb(), &n);
    ASSERT_EQ(n, 1);
    rec = static_cast<const TextRec*>(jObjGetPos(gdb(), ids[0]));
    jObjIDClose(ids);
    EXPECT_STREQ(rec->ti.pszText, "old");
}

TEST_F(ViewTest, EscapeLeavesAToolThenTheSelection)
{
    addRect(10, 10, 30, 30);
    click(px(20), py(20));
    send(JM_VIEW_TOOL_RECT);
    EXPECT_EQ(send(JM_VIEW_CROSSCURSOR), 8);
    ViewToolRecord t = {};
    send(JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(t.nTool, JM_VIEW_TOOL_RECT);
    // The first Escape just puts the tool away; the rectangle selected before it stays selected
    // until the second.
    post(WM_KEYDOWN, VK_ESCAPE, 0, 0);
    send(JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(t.nTool, 0);
    EXPECT_EQ(selected().size(), 1u);
    post(WM_KEYDOWN, VK_ESCAPE, 0, 0);
    EXPECT_TRUE(selected().empty());
    send(JM_VIEW_TOOL_HANDSCROLL);
    send(JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(t.nState, JM_VIEW_ENDINPUT);
    EXPECT_EQ(t.nTool, JM_VIEW_TOOL_HANDSCROLL);
}

TEST_F(ViewTest, HandScrollToolDragsTheView)
{
    send(JM_VIEW_TOOL_HANDSCROLL);
    // 40 pixels to the left move the origin 20 mm right, and 40 pixels down raise it by 20 mm
    // because y grows upwards.
    drag(400, 300, 360, 340);  // the drawing follows the hand: 20 mm right, 20 mm down
    const ViewRecord* v = jViewGetView(gdb());
    EXPECT_FLOAT_EQ(v->fOriginX, 20.0f);
    EXPECT_FLOAT_EQ(v->fOriginY, 20.0f);
    EXPECT_EQ(objectCount(), 0);
}

TEST_F(ViewTest, ClicksHitWhatIsDrawnNotTheFrame)
{
    send(JM_VIEW_SETFILLUSE, 0);
    send(JM_VIEW_TOOL_RECT);
    drag(px(10), py(10), px(60), py(60));  // an outline only
    send(JM_VIEW_SETFILLUSE, 1);
    drag(px(100), py(10), px(150), py(60));  // filled
    post(WM_KEYDOWN, VK_ESCAPE, 0, 0);
    // A selected object is grabbed anywhere inside, so the selection has to be empty before the
    // hollow middle is tried.
    send(JM_VIEW_SELECTNONE);
    click(px(35), py(35));
    EXPECT_TRUE(selected().empty()) << "the hollow middle of an outline";
    click(px(10), py(35));
    ASSERT_EQ(selected().size(), 1u) << "its edge";
    int hollow = selected()[0];
    drag(px(35), py(35), px(45), py(35));
    EXPECT_FLOAT_EQ(frame(hollow).x0, 20.0f) << "once selected, it is grabbed anywhere inside";
    click(px(125), py(35));
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_FLOAT_EQ(frame(selected()[0]).x0, 100.0f) << "the inside of a filled one";
}

TEST_F(ViewTest, CtrlOnACornerHandleRotatesAboutTheCentre)
{
    int a = addRect(40, 40, 80, 60);  // 40 x 20 mm, centre 60, 50
    click(px(60), py(50));
    // From the top-right corner (80, 60) a quarter turn counter-clockwise, to (50, 70) around.
    post(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, px(80), py(60));
    // No Shift yet, so this move turns freely; the next one adds Shift. Seen from the centre (60,
    // 50) the corner starts at (20, 10), and a quarter turn takes it to (-10, 20), which is the
    // point (50, 70).
    post(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, px(70), py(70));
    post(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL | MK_SHIFT, px(50), py(70));
    const HostEvent* e = lastEvent(JM_DOC_SHOWVALUE);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->f[0], 90.0f) << "Shift holds it to 15-degree steps";
    post(WM_LBUTTONUP, MK_CONTROL | MK_SHIFT, px(50), py(70));
    MinMax f = frame(a);
    // After the quarter turn width and height have changed places, while the centre stays at x 60.
    EXPECT_NEAR(f.x1 - f.x0, 20.0f, 1e-3);
    EXPECT_NEAR(f.y1 - f.y0, 40.0f, 1e-3);
    EXPECT_NEAR((f.x0 + f.x1) / 2, 60.0f, 1e-3);
    EXPECT_EQ(canUndoSteps(view()), 1);
    send(JM_VIEW_UNDO);
    EXPECT_NEAR(frame(a).x1 - frame(a).x0, 40.0f, 1e-3);
}

TEST_F(ViewTest, ACommandDuringAGestureFinishesIt)
{
    send(JM_VIEW_TOOL_RECT);
    post(WM_LBUTTONDOWN, MK_LBUTTON, px(10), py(10));
    post(WM_MOUSEMOVE, MK_LBUTTON, px(30), py(40));
    send(JM_VIEW_ENDINPUT);  // sent before every command of the frame
    ASSERT_EQ(objectCount(), 1);
    // The shape has the size of the last move, (10, 10) to (30, 40), although the button was never
    // released.
    MinMax f = frame(selected()[0]);
    EXPECT_NEAR(f.x1 - f.x0, 20.0f, 1e-3);
    EXPECT_NEAR(f.y1 - f.y0, 30.0f, 1e-3);
    EXPECT_EQ(send(JM_VIEW_ISBUSY), 0);
    post(WM_LBUTTONUP, 0, px(30), py(40));  // the late release changes nothing
    EXPECT_EQ(objectCount(), 1);
    EXPECT_EQ(canUndoSteps(view()), 1);
}

TEST_F(ViewTest, DraggingWithTheTextToolMakesAWrappingFrame)
{
    send(JM_VIEW_TOOL_NEWTEXT);
    // The press gives the top left corner of the frame, (10, 100), and the distance across gives
    // its width, 40 - 10 = 30.
    drag(px(10), py(100), px(40), py(60));  // 30 mm wide, 40 mm high
    ASSERT_NE(send(JM_VIEW_ISBUSY), 0) << "typing now";
    typeBytes("ABCDEFGHIJ");  // 12 mm characters: more than fit in 30 mm
    send(JM_VIEW_ENDINPUT);
    ASSERT_EQ(objectCount(), 1);
    int id = selected()[0];
    const TextRec* r = static_cast<const TextRec*>(jObjGetPos(gdb(), id));
    EXPECT_NE(r->ti.bAutoWrap, 0);
    EXPECT_FLOAT_EQ(r->ti.x, 10.0f);
    EXPECT_FLOAT_EQ(r->ti.y, 100.0f);
    EXPECT_FLOAT_EQ(r->ti.fFrameX1 - r->ti.fFrameX0, 30.0f);
    MinMax f = frame(id);
    EXPECT_LE(f.x1, 40.0f + 1e-3f) << "wrapped inside the frame";
    // One line of 12 mm characters should stay below this limit of 18 mm, so passing it means the
    // text has wrapped.
    EXPECT_GT(100.0f - f.y0, 12.0f * 1.5f) << "on more than one line";
}

namespace {

// jObjGetPos returns the address of the pen record inside the DrawVect, so the start of the record
// is found by stepping back by that offset. The tests fetch the pointer again after a change
// instead of holding on to it, since a step may replace the record.
const DrawVect* vectOf(HGDB gdb, int id)
{
    const BYTE* pen = static_cast<const BYTE*>(jObjGetPos(gdb, id));
    return pen ? reinterpret_cast<const DrawVect*>(pen - offsetof(DrawVect, pen)) : nullptr;
}

}  // namespace

TEST_F(ViewTest, VectorEditMovesDeletesAndAddsPoints)
{
    int a = addRect(10, 10, 30, 30);
    click(px(20), py(20));
    send(JM_VIEW_VEDIT_POINTSELECT);
    // Drag the bottom-right point (30, 10) to (40, 0).
    drag(px(30), py(10), px(40), py(0));
    const DrawVect* v = vectOf(gdb(), a);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->nCount, 4);
    // The corners run (10, 10), (30, 10), (30, 30), (10, 30), which makes index 1 the bottom right
    // one.
    EXPECT_FLOAT_EQ(v->pPt[1].x, 40.0f);
    EXPECT_FLOAT_EQ(v->pPt[1].y, 0.0f);
    EXPECT_FLOAT_EQ(frame(a).x1, 40.0f);
    EXPECT_FLOAT_EQ(v->pPt[0].x, 10.0f) << "only the picked point moved";
    // Only across: the up-and-down part of the drag is dropped.
    send(JM_VIEW_VEDIT_MOVEH);
    // The press must fall on the point's new place, (40, 0). Of the drag by (5, 20) just the 5 mm
    // across are applied.
    drag(px(40), py(0), px(45), py(20));
    v = vectOf(gdb(), a);
    EXPECT_FLOAT_EQ(v->pPt[1].x, 45.0f);
    EXPECT_FLOAT_EQ(v->pPt[1].y, 0.0f);
    // Delete it: a triangle remains, closed.
    send(JM_VIEW_VEDIT_DELETEPOINTS);
    v = vectOf(gdb(), a);
    ASSERT_EQ(v->nCount, 3);
    EXPECT_FLOAT_EQ(frame(a).x1, 30.0f);
    EXPECT_NE(v->pPt[2].nCode & DPT_CLOSE, 0);
    // A band picks two points; a point is added between them.
    send(JM_VIEW_VEDIT_POINTSELECT);
    drag(px(5), py(5), px(12), py(35));  // (10, 10) and (10, 30)... only the first two in order
    // Inverting twice has to give back the same pick, or the count after the insertion would
    // differ.
    send(JM_VIEW_VEDIT_INVERTSEL);
    send(JM_VIEW_VEDIT_INVERTSEL);
    // Indexes 0 and 2 are picked. Index 2 is the last point and has no next one, so a single
    // midpoint is added, (20, 20) between (10, 10) and (30, 30).
    EXPECT_EQ(send(JM_VIEW_VEDIT_ADDPOINT), 1);
    v = vectOf(gdb(), a);
    EXPECT_EQ(v->nCount, 4);
    // Cancel takes the whole edit back.
    send(JM_VIEW_VEDIT_CANCEL);
    v = vectOf(gdb(), a);
    ASSERT_EQ(v->nCount, 4);
    EXPECT_FLOAT_EQ(v->pPt[1].x, 30.0f);
    EXPECT_FLOAT_EQ(v->pPt[1].y, 10.0f);
    // OK keeps it.
    send(JM_VIEW_VEDIT_POINTSELECT);
    // The rectangle is still selected after the Cancel, so the new edit finds it again. This drag
    // takes its top right corner 5 mm to the right.
    drag(px(30), py(30), px(35), py(30));
    send(JM_VIEW_VEDIT_OK);
    EXPECT_FLOAT_EQ(frame(a).x1, 35.0f);
    EXPECT_NE(send(JM_VIEW_CANUNDO), 0);
}

TEST_F(ViewTest, VectorEditClosesAnOpenLine)
{
    send(JM_VIEW_TOOL_POLYLINE);
    click(px(10), py(10));
    post(WM_MOUSEMOVE, 0, px(50), py(10));
    click(px(50), py(10));
    post(WM_MOUSEMOVE, 0, px(50), py(40));
    click(px(50), py(40));
    send(JM_VIEW_ENDINPUT);
    post(WM_KEYDOWN, VK_ESCAPE, 0, 0);  // back to selection, the line stays selected
    ASSERT_EQ(selected().size(), 1u);
    int id = selected()[0];
    send(JM_VIEW_VEDIT_POINTSELECT);
    // The line's last point carries no closing flag yet, so there is one open figure to close and
    // the command reports 1.
    EXPECT_EQ(send(JM_VIEW_VEDIT_CLOSEJOIN), 1);
    const DrawVect* v = vectOf(gdb(), id);
    EXPECT_NE(v->pPt[v->nCount - 1].nCode & DPT_CLOSE, 0);
    EXPECT_EQ(send(JM_VIEW_VEDIT_CLOSEJOIN), 0) << "nothing open any more";
    send(JM_VIEW_VEDIT_OK);
}
