// Text typed in place: editing an existing text (Object > Edit Object or a double-click) and the
// text tool, driven by the key messages a user's typing sends.
#include "viewtest.h"

#include <string>
#include <vector>

namespace {

// The keys arrive as they do after TranslateMessage: key down, the character, key up.
void dispatchAll()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
}

void key(HWND v, UINT vk, BYTE ch)
{
    PostMessageA(v, WM_KEYDOWN, vk, 1);
    if (ch)
        PostMessageA(v, WM_CHAR, ch, 1);
    PostMessageA(v, WM_KEYUP, vk, 0xC0000001);
    dispatchAll();
}

// Single-byte characters with their keys; a double-byte character as the input method hands
// it to an ANSI window: two WM_CHAR messages after the processed key.
void typeText(HWND v, const char* text)
{
    for (const BYTE* p = reinterpret_cast<const BYTE*>(text); *p; ++p) {
        if (IsDBCSLeadByteEx(932, *p) && p[1]) {
            PostMessageA(v, WM_KEYDOWN, VK_PROCESSKEY, 1);
            PostMessageA(v, WM_CHAR, p[0], 1);
            PostMessageA(v, WM_CHAR, p[1], 1);
            ++p;
            dispatchAll();
            continue;
        }
        SHORT scan = VkKeyScanA(static_cast<char>(*p));
        key(v, scan == -1 ? 0 : LOBYTE(scan), *p);
    }
}

void backspaces(HWND v, int n)
{
    for (int i = 0; i < n; ++i)
        key(v, VK_BACK, '\b');
}

std::string textOf(HGDB gdb, int id)
{
    const TextRec* r = static_cast<const TextRec*>(jObjGetPos(gdb, id));
    return r && r->ti.pszText ? std::string(r->ti.pszText) : std::string("<none>");
}

int undoSteps(HWND v)
{
    int n = 0;
    while (SendMessageA(v, JM_VIEW_CANUNDO, 0, 0) && n < 50) {
        SendMessageA(v, JM_VIEW_UNDO, 0, 0);
        ++n;
    }
    for (int i = 0; i < n; ++i)
        SendMessageA(v, JM_VIEW_REDO, 0, 0);
    return n;
}

// Text-black pixels inside a rectangle of the screen image of the view (the blue selection
// marks do not count).
int inkIn(HWND v, int l, int t, int r, int b)
{
    UpdateWindow(v);
    HDC dc = GetDC(v);
    int n = 0;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100)
                ++n;
        }
    ReleaseDC(v, dc);
    return n;
}

}  // namespace

class TextEditTest : public ViewTest {
protected:
    // A text made with the text tool at (20, 100) mm, ended with Enter; its id.
    int makeText(const char* text)
    {
        send(JM_VIEW_TOOL_NEWTEXT);
        click(px(20), py(100));
        typeText(view(), text);
        key(view(), VK_RETURN, '\r');
        EXPECT_EQ(send(JM_VIEW_ISBUSY), 0) << "Enter ends the input";
        std::vector<int> sel = selected();
        EXPECT_EQ(sel.size(), 1u);
        return sel.empty() ? -1 : sel[0];
    }
    void beginEdit(int id, int road)
    {
        send(JM_VIEW_SELECTNONE);
        MinMax f = frame(id);
        int x = px((f.x0 + f.x1) / 2), y = py((f.y0 + f.y1) / 2);
        if (road == 0) {
            click(x, y);  // selected, then Object > Edit Object
            ASSERT_EQ(selected().size(), 1u);
            ASSERT_EQ(send(JM_VIEW_EDITOBJECT), 1);
        } else {
            click(x, y);
            post(WM_LBUTTONDBLCLK, MK_LBUTTON, x, y);
            post(WM_LBUTTONUP, 0, x, y);
        }
        ASSERT_NE(send(JM_VIEW_ISBUSY), 0) << "typing into the text";
    }
};

TEST_F(TextEditTest, EditedTextIsExactlyWhatWasTyped)
{
    const std::string longer(300, 'x');
    struct Case {
        const char* name;
        const char* start;
        int backs;
        std::string typed;
        std::string expect;
    } cases[] = {
        {"two more characters", "Sale 50% off", 0, "XY", "Sale 50% offXY"},
        {"the end replaced, longer", "Sale 50% off", 3, "OFF!", "Sale 50% OFF!"},
        {"shorter", "Sale 50% off", 9, "", "Sal"},
        {"much longer", "A", 0, longer, "A" + longer},
        // "セール" loses "ル" and gets "半額": double-byte characters go and come whole.
        {"double-byte", "\x83\x5a\x81\x5b\x83\x8b", 1, "\x94\xbc\x8a\x7a", "\x83\x5a\x81\x5b\x94\xbc\x8a\x7a"},
        {"mixed", "50%", 1, "\x81\x93 OFF", "50\x81\x93 OFF"},  // the full-width percent sign
    };
    for (int road = 0; road < 2; ++road)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (road ? ", double-click" : ", Edit Object"));
            TearDown();  // a fresh view and undo history for each case
            SetUp();
            int id = makeText(c.start);
            ASSERT_GE(id, 0);
            ASSERT_EQ(textOf(gdb(), id), c.start);
            int steps = undoSteps(view());
            beginEdit(id, road);
            backspaces(view(), c.backs);
            typeText(view(), c.typed.c_str());
            key(view(), VK_RETURN, '\r');
            EXPECT_EQ(send(JM_VIEW_ISBUSY), 0);
            EXPECT_EQ(objectCount(), 1);
            EXPECT_EQ(textOf(gdb(), id), c.expect);
            EXPECT_EQ(undoSteps(view()), steps + 1) << "one step for the edit";
            send(JM_VIEW_UNDO);
            EXPECT_EQ(textOf(gdb(), id), c.start) << "undo gives the text before the edit";
        }
}

TEST_F(TextEditTest, ClickAwayAndCommandsEndTheEditKeepingIt)
{
    int id = makeText("Sale 50% off");
    beginEdit(id, 0);
    typeText(view(), "XY");
    click(px(300), py(250));  // on the empty paper
    EXPECT_EQ(send(JM_VIEW_ISBUSY), 0);
    EXPECT_EQ(textOf(gdb(), id), "Sale 50% offXY");
    EXPECT_TRUE(selected().empty()) << "the click went on to the paper";

    beginEdit(id, 1);
    backspaces(view(), 2);
    typeText(view(), "\x94\xbc\x8a\x7a");
    send(JM_VIEW_ENDINPUT);  // what the frame sends before any command
    EXPECT_EQ(textOf(gdb(), id), "Sale 50% off\x94\xbc\x8a\x7a");
}

TEST_F(TextEditTest, EscapeCancelsTheEdit)
{
    int id = makeText("Sale 50% off");
    int steps = undoSteps(view());
    beginEdit(id, 0);
    backspaces(view(), 3);
    typeText(view(), "OFF!");
    key(view(), VK_ESCAPE, 0x1B);
    EXPECT_EQ(send(JM_VIEW_ISBUSY), 0);
    EXPECT_EQ(textOf(gdb(), id), "Sale 50% off");
    EXPECT_EQ(undoSteps(view()), steps) << "no step for a cancelled edit";
    EXPECT_NE(send(JM_VIEW_ISMODIFIED), 0) << "the text made before still counts";
}

TEST_F(TextEditTest, TheOldTextIsHiddenWhileItIsEdited)
{
    int id = makeText("MMMMMMMM");
    send(JM_VIEW_SELECTNONE);
    MinMax f = frame(id);
    // Inside the text, right of where the empty input's frame and insertion mark stand.
    int l = px(f.x0) + 40, r = px(f.x1) - 3, t = py(f.y1) + 3, b = py(f.y0) - 3;
    ASSERT_GT(r, l);
    ASSERT_GT(b, t);
    EXPECT_GT(inkIn(view(), l, t, r, b), 50) << "the text is drawn";
    beginEdit(id, 0);
    backspaces(view(), 8);
    EXPECT_EQ(inkIn(view(), l, t, r, b), 0) << "all typed away: neither the old text nor the copy";
    typeText(view(), "MMMMMMMM");
    EXPECT_GT(inkIn(view(), l, t, r, b), 50) << "the copy being typed";
    key(view(), VK_ESCAPE, 0x1B);
    EXPECT_GT(inkIn(view(), l, t, r, b), 50) << "the old text again after Escape";
    EXPECT_EQ(textOf(gdb(), id), "MMMMMMMM");
}

TEST_F(TextEditTest, AllTypedAwayRemovesTheText)
{
    int id = makeText("abc");
    beginEdit(id, 0);
    backspaces(view(), 3);
    key(view(), VK_RETURN, '\r');
    EXPECT_EQ(objectCount(), 0);
    send(JM_VIEW_UNDO);
    EXPECT_EQ(objectCount(), 1);
}

TEST_F(TextEditTest, CtrlEnterStartsANewLine)
{
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(20), py(100));
    typeText(view(), "AB");
    PostMessageA(view(), WM_CHAR, '\n', 1);  // Ctrl+Enter as TranslateMessage gives it
    dispatchAll();
    typeText(view(), "\x92\x86");
    EXPECT_NE(send(JM_VIEW_ISBUSY), 0) << "still typing";
    key(view(), VK_RETURN, '\r');
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_EQ(textOf(gdb(), selected()[0]), "AB\r\n\x92\x86");
}

TEST_F(TextEditTest, TheTextToolGivesOneTextPerClick)
{
    ViewToolRecord t = {};
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(20), py(100));
    EXPECT_NE(send(JM_VIEW_ISBUSY), 0);
    click(px(120), py(100));  // nothing typed: the click ends the empty input
    EXPECT_EQ(send(JM_VIEW_ISBUSY), 0) << "no second text started";
    EXPECT_EQ(objectCount(), 0) << "an empty text is not kept";
    EXPECT_EQ(host().nTextInfoAsks, 1);
    send(JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(t.nTool, 0) << "the selection tool is back";
    click(px(150), py(100));
    EXPECT_EQ(send(JM_VIEW_ISBUSY), 0);
    EXPECT_EQ(objectCount(), 0);

    // Typed, then a click elsewhere: the text stays, and the click is a selection click.
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(20), py(100));
    typeText(view(), "Hi");
    click(px(300), py(250));
    EXPECT_EQ(send(JM_VIEW_ISBUSY), 0);
    EXPECT_EQ(objectCount(), 1);
    EXPECT_TRUE(selected().empty());
    send(JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(t.nTool, 0);
}

TEST_F(TextEditTest, OneEscapeLeavesTheTextTool)
{
    ViewToolRecord t = {};
    addRect(200, 200, 220, 220);
    click(px(210), py(210));
    ASSERT_EQ(selected().size(), 1u);
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(20), py(100));
    typeText(view(), "draft");
    key(view(), VK_ESCAPE, 0x1B);
    EXPECT_EQ(send(JM_VIEW_ISBUSY), 0);
    EXPECT_EQ(objectCount(), 1) << "the cancelled text is not made";
    send(JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(t.nTool, 0) << "the same press left the tool";

    // The tool chosen but no click yet: one Escape too.
    send(JM_VIEW_TOOL_NEWTEXT);
    key(view(), VK_ESCAPE, 0x1B);
    send(JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(t.nTool, 0);
}

TEST_F(TextEditTest, ArrowsHomeEndAndDeleteMoveInsideTheText)
{
    struct Case {
        const char* name;
        const char* start;
        std::vector<UINT> keys;  // before typing
        const char* typed;
        const char* expect;
    } cases[] = {
        {"in the middle", "Sale 50% off", {VK_HOME, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT}, "BIG ",
         "Sale BIG 50% off"},
        {"delete before the end", "Sale 50% off", {VK_LEFT, VK_LEFT, VK_LEFT, VK_DELETE, VK_DELETE, VK_DELETE}, "OFF",
         "Sale 50% OFF"},
        {"right stops at the end", "ab", {VK_RIGHT, VK_RIGHT, VK_DELETE}, "c", "abc"},
        {"left stops at the start", "ab", {VK_HOME, VK_LEFT, VK_BACK}, "c", "cab"},
        // "セール": one step left passes "ル" whole; "中" goes before it; Delete then removes "ル".
        {"double-byte", "\x83\x5a\x81\x5b\x83\x8b", {VK_LEFT}, "\x92\x86", "\x83\x5a\x81\x5b\x92\x86\x83\x8b"},
        {"double-byte delete", "\x83\x5a\x81\x5b\x83\x8b", {VK_HOME, VK_RIGHT, VK_DELETE}, "", "\x83\x5a\x83\x8b"},
        {"backspace in the middle", "\x83\x5a\x81\x5b\x83\x8b", {VK_LEFT, VK_BACK}, "", "\x83\x5a\x83\x8b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        int id = makeText(c.start);
        beginEdit(id, 0);
        for (UINT k : c.keys)
            key(view(), k, k == VK_BACK ? '\b' : 0);
        typeText(view(), c.typed);
        key(view(), VK_RETURN, '\r');
        EXPECT_EQ(textOf(gdb(), id), c.expect);
    }
    // Home and End work on the line of the insertion point.
    TearDown();
    SetUp();
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(20), py(100));
    typeText(view(), "one");
    PostMessageA(view(), WM_CHAR, '\n', 1);
    dispatchAll();
    typeText(view(), "two");
    key(view(), VK_HOME, 0);
    typeText(view(), "2:");
    key(view(), VK_UP, 0);  // not used: nothing moves
    key(view(), VK_LEFT, 0);
    key(view(), VK_LEFT, 0);
    key(view(), VK_LEFT, 0);  // over the line break: the end of "one"
    typeText(view(), "!");
    key(view(), VK_END, 0);
    typeText(view(), "?");
    key(view(), VK_RETURN, '\r');
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_EQ(textOf(gdb(), selected()[0]), "one!?\r\n2:two");
}

TEST_F(TextEditTest, AClickOnTheTextBeingTypedMovesTheInsertionPoint)
{
    int id = makeText("Sale 50% off");
    beginEdit(id, 0);
    // Where the boundary after "Sale" stands, as the layout puts it.
    const TextRec* obj = static_cast<const TextRec*>(jObjGetPos(gdb(), id));
    ASSERT_NE(obj, nullptr);
    TextRec* probe = jTextOpen(64);
    char* own = probe->ti.pszText;
    int max = probe->ti.nTextMax;
    std::memcpy(&probe->ti, &obj->ti, sizeof(TextInfo));
    probe->ti.pszText = own;
    probe->ti.nTextMax = max;
    std::memcpy(probe->fMtx, obj->fMtx, sizeof probe->fMtx);
    jTextSetText(probe, "Sale");
    float seg[4];
    ASSERT_EQ(jTextInsertMark(probe, seg), 1);
    jTextClose(probe);
    click(px(seg[0]) + 1, py((seg[1] + seg[3]) / 2));
    EXPECT_NE(send(JM_VIEW_ISBUSY), 0) << "a click on the text keeps typing";
    typeText(view(), "!");
    key(view(), VK_RETURN, '\r');
    EXPECT_EQ(textOf(gdb(), id), "Sale! 50% off");
}

TEST_F(TextEditTest, TheTextToolOnAnExistingTextEditsIt)
{
    int id = makeText("abc");
    MinMax f = frame(id);
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px((f.x0 + f.x1) / 2), py((f.y0 + f.y1) / 2));
    EXPECT_NE(send(JM_VIEW_ISBUSY), 0);
    typeText(view(), "d");
    key(view(), VK_RETURN, '\r');
    EXPECT_EQ(objectCount(), 1) << "no second text on top";
    EXPECT_EQ(textOf(gdb(), id), "abcd");
    ViewToolRecord t = {};
    send(JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(t.nTool, 0);
}
