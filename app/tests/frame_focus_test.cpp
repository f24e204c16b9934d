// Where the keyboard focus goes on the frame and what the screen shows meanwhile, as a user
// drives it: the floating tool windows stay on the screen over the frame after the commands that
// give the frame the focus and under a message box that follows one; the frame's shortcuts reach
// it from a tool window's text box, which keeps its own editing keys; the interface starts in a
// mode it has a tab for, and one click on another tab switches.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "command.h"
#include "docfile.h"
#include "docwin.h"
#include "envfile.h"
#include "frame.h"
#include "frameinfo.h"
#include "jdrawfile.h"
#include "jknobset.h"
#include "jviewmsg.h"
#include "keys.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvids.h"
#include "kvtest.h"
#include "penshape.h"
#include "textwin.h"
#include "toolhost.h"
#include "trans.h"
#include "twbase.h"
#include "winfind.h"

namespace {

// Messages through the program's own loop, as the mouse and keys reach the program.
void loopPump(HWND frame)
{
    MSG m;
    for (int round = 0; round < 3; ++round)
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
            if (m.message != WM_QUIT)
                frameLoopMessage(frame, &m);
}

// The program runs on for a while with nothing more from the user, so that what the display
// does some time after a change (it stacks the frame anew late) has been done when the screen
// is looked at.
void idle(HWND frame, DWORD ms)
{
    const DWORD start = GetTickCount();
    do {
        loopPump(frame);
        Sleep(20);
    } while (GetTickCount() - start < ms);
    loopPump(frame);
}

// The share of a window's client pixels that the screen shows as the window paints them: 1 when
// nothing covers it on the screen, near 0 when the frame lies over it there.
double shownShare(HWND w)
{
    RECT c;
    GetClientRect(w, &c);
    const int cw = c.right, ch = c.bottom;
    if (!IsWindowVisible(w) || cw <= 0 || ch <= 0)
        return 0.0;
    POINT at = {0, 0};
    ClientToScreen(w, &at);
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    void* ownBits = nullptr;
    void* shownBits = nullptr;
    HBITMAP own = kvDib32(mem, cw, ch, &ownBits);
    HBITMAP shown = kvDib32(mem, cw, ch, &shownBits);
    HGDIOBJ old = SelectObject(mem, own);
    HDC wdc = GetDC(w);
    BitBlt(mem, 0, 0, cw, ch, wdc, 0, 0, SRCCOPY);
    ReleaseDC(w, wdc);
    SelectObject(mem, shown);
    BitBlt(mem, 0, 0, cw, ch, screen, at.x, at.y, SRCCOPY);
    GdiFlush();
    SelectObject(mem, old);
    const DWORD* a = static_cast<const DWORD*>(ownBits);
    const DWORD* b = static_cast<const DWORD*>(shownBits);
    long same = 0;
    for (long i = 0; i < long(cw) * ch; ++i)
        same += (a[i] & 0xFFFFFF) == (b[i] & 0xFFFFFF);
    DeleteObject(own);
    DeleteObject(shown);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
    return double(same) / (double(cw) * ch);
}

bool onScreen(HWND w)
{
    return shownShare(w) > 0.98;
}

bool japanese()
{
    return GetACP() == 932;
}

std::string textOf(HWND w)
{
    char buf[MAX_PATH] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

// Holds the modifier keys down while a key goes to a window through the program's loop.
class Held {
public:
    explicit Held(unsigned mods)
    {
        GetKeyboardState(saved_);
        BYTE keys[256];
        memcpy(keys, saved_, sizeof keys);
        keys[VK_CONTROL] = (mods & kKeyCtrl) ? 0x80 : 0;
        keys[VK_SHIFT] = (mods & kKeyShift) ? 0x80 : 0;
        keys[VK_MENU] = (mods & kKeyAlt) ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    ~Held() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

// A key pressed and released while the focus is on `to`, as the keyboard sends it.
void press(HWND frame, HWND to, UINT vk, unsigned mods = 0)
{
    Held held(mods);
    const UINT down = (mods & kKeyAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = (mods & kKeyAlt) ? WM_SYSKEYUP : WM_KEYUP;
    PostMessageA(to, down, vk, 1);
    PostMessageA(to, up, vk, 0xC0000001);
    loopPump(frame);
}

class FrameFocus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HINSTANCE inst = GetModuleHandleA(NULL);
        jAppSetInstance(inst);
        jAppSetEdition(EDITION_PRO);
        jTransOpen();
        jTransLoad(inst, kTransResourceId);
        jTransSetLang(japanese() ? 1 : 0);
        frameRegisterClass(inst);
        frameSetBootDelay(0);
        frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                 1100, 800, NULL, NULL, inst, NULL);
        ShowWindow(frame_, SW_SHOW);
        loopPump(frame_);
        SendMessageA(frame_, WM_COMMAND, IDM_UI_MODE1, 0);
        loopPump(frame_);
    }
    static void TearDownTestSuite()
    {
        HWND client = jFrameGetMdiClient(frame_);
        if (client)
            jWinDestroyDocuments(client);
        DestroyWindow(frame_);
        loopPump(frame_);
    }
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        if (!jFrameGetActiveDoc(frame_)) {
            SendMessageA(frame_, WM_COMMAND, IDM_STARTDOC, 0);
            loopPump(frame_);
        }
        ASSERT_NE(view(), nullptr);
    }
    HWND find(int id) { return jWinFindById(frame_, id); }
    HWND view() { return jFrameGetActiveView(frame_); }
    HGDB gdb() { return reinterpret_cast<HGDB>(SendMessageA(view(), JM_VIEW_GETGDB, 0, 0)); }
    // The floating tool window of id, opened when it is not, moved to x, y on the screen.
    HWND floatingAt(int id, int x, int y)
    {
        if (!find(id)) {
            SendMessageA(frame_, WM_COMMAND, static_cast<WPARAM>(jToolWinIdToCmd(id)), 0);
            loopPump(frame_);
        }
        HWND w = find(id);
        if (w)
            SetWindowPos(w, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return w;
    }
    // A rectangle drawn with the drawing tool, dragged across the view.
    void drawRect(int x0, int y0, int x1, int y1)
    {
        SendMessageA(frame_, WM_COMMAND, IDM_DRAW_RECT, 0);
        HWND v = view();
        PostMessageA(v, WM_MOUSEMOVE, 0, MAKELPARAM(x0, y0));
        PostMessageA(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        for (int i = 1; i <= 4; ++i)
            PostMessageA(v, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4));
        PostMessageA(v, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
        loopPump(frame_);
    }
    // A document saved under name in the test's folder and open in its own window (active).
    HWND openSaved(const wchar_t* name, std::string* path)
    {
        *path = kvNarrow(kvTempDir() + L"\\" + name);
        DeleteFileA(path->c_str());
        SendMessageA(view(), JM_VIEW_DELETEALL, 0, 0);
        if (jFileSave(gdb(), 0x10, 0, path->c_str(), -1) != 1)
            return NULL;
        HWND doc = jDocOpenFile(frame_, 0x10, 0, path->c_str());
        loopPump(frame_);
        return doc;
    }
    void closeDoc(HWND doc)
    {
        SendMessageA(jFrameGetMdiClient(frame_), WM_MDIDESTROY, reinterpret_cast<WPARAM>(doc), 0);
        loopPump(frame_);
    }
    static HWND frame_;
};
HWND FrameFocus::frame_;

}  // namespace

// Every command that gives the frame the keyboard focus back (arrange, align, distribute, flip)
// leaves the floating tool windows over the document area on the screen: the frame is active
// already, and its focus is no reason to cover them.
TEST_F(FrameFocus, FloatingWindowsStayOnScreenAfterEveryCommandThatFocusesTheFrame)
{
    std::vector<HWND> floating = {floatingAt(ID_TBTOOL, 420, 260), floatingAt(ID_PEN, 420, 420)};
    for (HWND w : floating)
        ASSERT_TRUE(w && IsWindowVisible(w));
    SendMessageA(view(), JM_VIEW_DELETEALL, 0, 0);
    drawRect(650, 250, 720, 320);
    drawRect(760, 400, 850, 520);
    ASSERT_EQ(jObjGetNum(gdb()), 2);
    std::vector<UINT> focusing;
    for (int i = 0; i < cmdRowCount(); ++i)
        if (cmdRowAt(i)->flags & kCmfFocus)
            focusing.push_back(cmdRowAt(i)->id);
    ASSERT_EQ(focusing.size(), 14u) << "arrange (4), align (6), distribute (2), flip (2)";
    for (UINT id : focusing) {
        SCOPED_TRACE(id);
        // Both objects selected and a click in the document: the view has the keys.
        SendMessageA(view(), JM_VIEW_SELECTALL, 0, 0);
        SetActiveWindow(frame_);
        SetFocus(view());
        idle(frame_, 600);
        for (size_t i = 0; i < floating.size(); ++i)
            ASSERT_TRUE(kvWaitUntil([&] { loopPump(frame_); return onScreen(floating[i]); }, 4000))
                << "window " << i << " on the screen before the command";
        // The command as the menu sends it, then the program left alone.
        PostMessageA(frame_, WM_COMMAND, id, 0);
        idle(frame_, 800);
        for (size_t i = 0; i < floating.size(); ++i)
            EXPECT_TRUE(kvWaitUntil([&] { loopPump(frame_); return onScreen(floating[i]); }, 4000))
                << "window " << i << " covered on the screen after command " << id;
        EXPECT_FALSE(GetWindowLongA(floating[0], GWL_EXSTYLE) & WS_EX_TOPMOST) << "left out of other programs' way";
    }
    SendMessageA(view(), JM_VIEW_DELETEALL, 0, 0);
}

// A message box that comes up right after such a command (Align, then a save that fails): while
// the box is up the floating windows beside it stay on the screen, under the box, which shows
// whole, also when the frame is put over them meanwhile (as a display may stack it); afterwards
// they are still there.
TEST_F(FrameFocus, AMessageBoxAfterSuchACommandShowsOverTheFloatingWindows)
{
    // The document's file lies in a folder that is gone by the time it is saved.
    const std::wstring folder = kvTempDir() + L"\\gone";
    CreateDirectoryW(folder.c_str(), NULL);
    std::string path;
    HWND doc = openSaved(L"gone\\align then save.dgx", &path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(jFrameGetActiveChild(frame_), doc);
    DeleteFileA(path.c_str());
    ASSERT_TRUE(RemoveDirectoryW(folder.c_str()));
    // Away from the middle of the frame, where the box comes.
    std::vector<HWND> floating = {floatingAt(ID_TBTOOL, 350, 150), floatingAt(ID_PEN, 820, 620)};
    SetFocus(view());
    idle(frame_, 600);
    for (size_t i = 0; i < floating.size(); ++i)
        ASSERT_TRUE(kvWaitUntil([&] { loopPump(frame_); return onScreen(floating[i]); }, 4000)) << i;
    std::wstring text;
    bool boxWhole = false, boxWholeAgain = false;
    std::vector<bool> beside(floating.size(), false), besideAgain(floating.size(), false);
    kvRunModal(
        [&] {
            PostMessageA(frame_, WM_COMMAND, IDM_LAY_ALIGNLEFT, 0);
            PostMessageA(frame_, WM_COMMAND, IDM_FILE_SAVE, 0);
            idle(frame_, 200);  // the box's own loop runs the program meanwhile
            return 0;
        },
        [&] {
            HWND box = kvWaitDialog(0xFFFF);
            if (!box)
                return;
            Sleep(800);  // the display has had its time
            for (size_t i = 0; i < floating.size(); ++i)
                beside[i] = kvWaitUntil([&] { return onScreen(floating[i]); }, 4000);
            boxWhole = kvWaitUntil([&] { return onScreen(box); }, 2000);
            SetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            Sleep(800);
            for (size_t i = 0; i < floating.size(); ++i)
                besideAgain[i] = kvWaitUntil([&] { return onScreen(floating[i]); }, 4000);
            boxWholeAgain = kvWaitUntil([&] { return onScreen(box); }, 2000);
            text = kvAnswerBox(box, IDOK).text;
        });
    // The sentence; the file and the reason follow on lines of their own.
    EXPECT_EQ(text.substr(0, text.find(L'\n')), japanese() ? L"\uff8c\uff67\uff72\uff99\u4fdd\u5b58\u306b\u5931\u6557\u3057\u307e\u3057\u305f"
                               : L"Failed to save File.");
    for (size_t i = 0; i < floating.size(); ++i) {
        EXPECT_TRUE(beside[i]) << "window " << i << " on the screen while the box is up";
        EXPECT_TRUE(besideAgain[i]) << "window " << i << " back on the screen after the frame went over it";
    }
    EXPECT_TRUE(boxWhole) << "the box over everything of the program";
    EXPECT_TRUE(boxWholeAgain) << "and again after the frame went over it";
    idle(frame_, 800);
    for (size_t i = 0; i < floating.size(); ++i)
        EXPECT_TRUE(kvWaitUntil([&] { loopPump(frame_); return onScreen(floating[i]); }, 4000))
            << "window " << i << " on the screen after the box";
    closeDoc(doc);
}

// The frame's shortcuts that a text box does not use itself reach the frame from a tool window's
// text box; the box keeps the keys it edits with.
TEST_F(FrameFocus, ATextBoxPassesOnTheShortcutsItDoesNotUse)
{
    HWND pen = floatingAt(ID_PEN, 820, 500);
    HWND text = floatingAt(ID_TEXT, 820, 150);
    ASSERT_TRUE(pen && text);
    HWND penWidth = GetDlgItem(jPenWinGetDialog(pen), kPenDlgWidth);
    HWND textWidth = GetDlgItem(textWinGetPage(-1), kTxtWidth);
    ASSERT_TRUE(penWidth && textWidth);
    const unsigned C = kKeyCtrl, S = kKeyShift, A = kKeyAlt;
    struct Case {
        UINT vk;
        unsigned mods;
        UINT posted;  // 0: the text box keeps the key
    } cases[] = {
        {'S', C, IDM_FILE_SAVE},      {'N', C, IDM_FILE_NEW},     {'O', C, IDM_FILE_OPEN},
        {'0', C, IDM_VIEW_WHOLE},     {VK_ADD, C, IDM_VIEW_ZOOMIN}, {'G', C, IDM_OBJ_GROUP},
        {'F', C | S, IDM_OBJ_TOFRONT}, {'Z', C, 0},                {'Y', C, 0},
        {'X', C, 0},                  {'C', C, 0},                {'V', C, 0},
        {'A', C, 0},                  {'A', C | S, 0},            {'H', C, 0},
        {VK_DELETE, 0, 0},            {VK_DELETE, C, 0},          {'5', C | A, 0},
        {'P', C, 0},  // printing has no shortcut at all
    };
    for (HWND edit : {penWidth, textWidth}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (edit == penWidth ? "pen" : "text") << " key " << c.vk << " mods " << c.mods);
            loopPump(frame_);
            int routed = 0;
            {
                Held held(c.mods);
                MSG m = {edit, static_cast<UINT>((c.mods & A) ? WM_SYSKEYDOWN : WM_KEYDOWN), c.vk, 1, GetTickCount(), {0, 0}};
                routed = frameRouteKey(frame_, &m);
            }
            std::vector<UINT> posted;
            MSG m;
            while (PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
                posted.push_back(LOWORD(m.wParam));
            EXPECT_EQ(routed, c.posted ? 1 : 0);
            EXPECT_EQ(posted, c.posted ? std::vector<UINT>{c.posted} : std::vector<UINT>{});
        }
    }
}

// The road of the report: a pen width typed and Enter, which leaves the focus in the field,
// then Ctrl+S there saves the document; Ctrl+C and Ctrl+V in the field copy and paste its text,
// not the drawing's objects.
TEST_F(FrameFocus, CtrlSFromThePenWidthSavesAndCopyPasteStayInTheField)
{
    std::string path;
    HWND doc = openSaved(L"pen width then save.dgx", &path);
    ASSERT_NE(doc, nullptr);
    const std::string before = kvReadFile(std::wstring(path.begin(), path.end()));
    drawRect(300, 200, 420, 300);
    ASSERT_EQ(jObjGetNum(gdb()), 1);
    ASSERT_NE(SendMessageA(view(), JM_VIEW_ISMODIFIED, 0, 0), 0);
    HWND pen = floatingAt(ID_PEN, 820, 500);
    ASSERT_NE(pen, nullptr);
    HWND width = GetDlgItem(jPenWinGetDialog(pen), kPenDlgWidth);
    ASSERT_NE(width, nullptr);
    SetActiveWindow(pen);
    SetFocus(width);
    loopPump(frame_);
    SendMessageA(width, EM_SETSEL, 0, -1);
    for (char ch : std::string("0.35"))
        PostMessageA(width, WM_CHAR, static_cast<unsigned char>(ch), 1);
    loopPump(frame_);
    press(frame_, width, VK_RETURN);
    ASSERT_EQ(GetFocus(), width) << "Enter leaves the focus in the field";

    press(frame_, width, 'S', kKeyCtrl);
    EXPECT_NE(kvReadFile(std::wstring(path.begin(), path.end())), before) << "the file on disk holds the drawing now";
    EXPECT_EQ(SendMessageA(view(), JM_VIEW_ISMODIFIED, 0, 0), 0) << "the document counts as saved";
    EXPECT_EQ(textOf(doc).find('*'), std::string::npos) << "the caption marks nothing unsaved: " << textOf(doc);
    EXPECT_EQ(GetFocus(), width) << "the field keeps the focus";

    // Copy and paste in the field: its text, the drawing as it was.
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    CloseClipboard();
    SetWindowTextA(width, "0.35");
    SendMessageA(width, EM_SETSEL, 0, -1);
    press(frame_, width, 'C', kKeyCtrl);
    std::string copied;
    if (OpenClipboard(NULL)) {
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(h))) {
                copied = p;
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
    }
    EXPECT_EQ(copied, "0.35") << "Ctrl+C copies the field's text";
    SetWindowTextA(width, "");
    press(frame_, width, 'V', kKeyCtrl);
    EXPECT_EQ(textOf(width), "0.35") << "Ctrl+V pastes it into the field";
    EXPECT_EQ(jObjGetNum(gdb()), 1) << "no object pasted";
    SetFocus(view());
    loopPump(frame_);
    closeDoc(doc);
    DeleteFileA(path.c_str());
}

namespace {

// The first object's pen width in a saved file, read back by the drawing library; -1 when the
// file holds none.
float savedPenWidth(const std::string& path)
{
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 1000;
    info.nLayers = 4;
    info.fScaleX = info.fScaleY = 1.0f;
    HGDB g = jDrawGDBOpen(&info);
    float width = -1.0f;
    if (g && jFileLoadDGX(g, path.c_str(), NULL) == 1) {
        int count = 0;
        int* ids = jObjIDOpen(g, &count);
        PENINFO pen;
        if (ids && count > 0 && jObjGetPenInfo(g, ids[0], &pen))
            width = pen.fWidth;
        if (ids)
            jObjIDClose(ids);
    }
    if (g)
        jDrawGDBClose(g);
    return width;
}

}  // namespace

// A value typed into a tool window's field without Enter, then a shortcut from the field: the
// command sees the value the field shows, as if the user had left the field first. The pen
// width is applied to the selection and saved with it; a text size becomes the current size.
TEST_F(FrameFocus, AShortcutFromAFieldTakesTheValueTypedThere)
{
    std::string path;
    HWND doc = openSaved(L"typed width then save.dgx", &path);
    ASSERT_NE(doc, nullptr);
    drawRect(300, 200, 420, 300);
    ASSERT_EQ(jObjGetNum(gdb()), 1);
    ASSERT_EQ(SendMessageA(view(), JM_VIEW_GETSELCOUNT, 0, 0), 1) << "the new object is selected";
    HWND pen = floatingAt(ID_PEN, 820, 500);
    HWND text = floatingAt(ID_TEXT, 820, 150);
    ASSERT_TRUE(pen && text);
    HWND penWidth = GetDlgItem(jPenWinGetDialog(pen), kPenDlgWidth);
    HWND textWidth = GetDlgItem(textWinGetPage(-1), kTxtWidth);
    ASSERT_TRUE(penWidth && textWidth);
    auto typeInto = [&](HWND tool, HWND field, const char* value) {
        SetActiveWindow(tool);
        SetFocus(field);
        loopPump(frame_);
        SendMessageA(field, EM_SETSEL, 0, -1);
        for (const char* c = value; *c; ++c)
            PostMessageA(field, WM_CHAR, static_cast<unsigned char>(*c), 1);
        loopPump(frame_);
        ASSERT_EQ(GetFocus(), field);
    };

    typeInto(pen, penWidth, "2.5");
    press(frame_, penWidth, 'S', kKeyCtrl);
    EXPECT_FLOAT_EQ(savedPenWidth(path), 2.5f) << "the saved object has the width the field shows";
    EXPECT_EQ(SendMessageA(view(), JM_VIEW_ISMODIFIED, 0, 0), 0) << "saved after the width was applied";
    EXPECT_EQ(GetFocus(), penWidth) << "the field keeps the focus";
    EXPECT_EQ(textOf(penWidth), "2.50");

    typeInto(text, textWidth, "20");
    press(frame_, textWidth, 'N', kKeyCtrl);
    TextInfo ti;
    ASSERT_EQ(jTextWinGetInfo(&ti), 1);
    EXPECT_FLOAT_EQ(ti.fCharW, 20.0f) << "the current text width is the one the field shows";
    EXPECT_EQ(textOf(textWidth), "20.00");
    SetFocus(view());
    loopPump(frame_);
    // The document Ctrl+N made, then the saved one.
    for (HWND d = jFrameGetActiveDoc(frame_); d && d != doc; d = jFrameGetActiveDoc(frame_))
        closeDoc(d);
    closeDoc(doc);
    DeleteFileA(path.c_str());
}

// ---- the interface mode of a start-up ---------------------------------------------------------

TEST(FrameStartMode, EachInterfaceStartsInAModeItHasATabFor)
{
    struct Case {
        int mode, edition, language, started;
    } cases[] = {
        {2, EDITION_PRO, 0, 1},  // the English interface has no roll-printer tab
        {2, EDITION_PRO, 1, 2},  {0, EDITION_PRO, 0, 0}, {1, EDITION_PRO, 0, 1}, {0, EDITION_PRO, 1, 0},
        {0, EDITION_RJ, 0, 2},   // the roll-printer edition runs its menus whatever the file said
        {1, EDITION_RJ, 1, 2},   {2, EDITION_RJ, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolWinStartUiMode(c.mode, c.edition, c.language), c.started)
            << c.mode << " " << c.edition << " " << c.language;
}

namespace {

// A click on a mode tab, as the mouse sends it.
void clickTab(HWND frame, HWND tabs, int index)
{
    HWND tc = GetWindow(tabs, GW_CHILD);
    RECT item;
    TabCtrl_GetItemRect(tc, index, &item);
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    PostMessageA(tc, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(tc, WM_LBUTTONUP, 0, at);
    loopPump(frame);
}

// The settings file as a session leaves it; false when it cannot be written.
bool writeSettings(const char* text)
{
    char env[MAX_PATH];
    if (jEnvFilePath(GetModuleHandleA(NULL), env, sizeof env) != 1)
        return false;
    return kvWriteFile(std::wstring(env, env + strlen(env)), text);
}

// The mode the settings file holds ("APPMODE = n"); -1 when it names none.
int settingsMode()
{
    char env[MAX_PATH];
    if (jEnvFilePath(GetModuleHandleA(NULL), env, sizeof env) != 1)
        return -1;
    const std::string text = kvReadFile(std::wstring(env, env + strlen(env)));
    const size_t at = text.find("APPMODE");
    const size_t eq = at == std::string::npos ? at : text.find('=', at);
    return eq == std::string::npos ? -1 : atoi(text.c_str() + eq + 1);
}

// A start of the program's frame in an interface language (1 Japanese, 0 English), as WinMain
// makes it, reading the settings file.
HWND startFrame(int language)
{
    HINSTANCE inst = GetModuleHandleA(NULL);
    jAppSetInstance(inst);
    jAppSetEdition(EDITION_PRO);
    jTransOpen();
    jTransLoad(inst, kTransResourceId);
    jTransSetLang(language);
    frameRegisterClass(inst);
    frameSetBootDelay(0);
    HWND frame = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                 1100, 800, NULL, NULL, inst, NULL);
    if (frame) {
        ShowWindow(frame, SW_SHOW);
        loopPump(frame);
    }
    return frame;
}

// The end of a session: its documents go, the frame writes its settings as it is destroyed.
void endFrame(HWND frame)
{
    HWND client = jFrameGetMdiClient(frame);
    if (client)
        jWinDestroyDocuments(client);
    DestroyWindow(frame);
    loopPump(frame);
}

}  // namespace

// A Japanese session left the roll-printer mode in the settings. The Japanese interface starts
// in it, on its tab; the English interface, which has no tab for it, starts in the standard mode
// on the standard tab. In both one click on another tab switches.
TEST(FrameStartMode, TheSettingsOfARollPrinterSessionStartTheFrameOnATab)
{
    ASSERT_TRUE(writeSettings("APPMODE     = 2\r\nNETENV      = 0\r\n"));
    HWND frame = startFrame(japanese() ? 1 : 0);
    ASSERT_NE(frame, nullptr);
    FrameInfo* fi = jFrameGetInfo(frame);
    HWND tabs = jWinFindChild(frame, ID_MODETAB);
    ASSERT_TRUE(fi && tabs);
    const int started = japanese() ? 2 : 1;
    EXPECT_EQ(fi->nUiMode, started);
    EXPECT_EQ(SendMessageA(tabs, JKS_TABGETSEL, 0, 0), started) << "the tab of the mode it runs in";
    EXPECT_EQ(TabCtrl_GetCurSel(GetWindow(tabs, GW_CHILD)), started) << "as the row shows it";
    EXPECT_EQ(jWinFindById(frame, ID_TANZAKU) != NULL, japanese()) << "the strip panel of the roll-printer mode";
    EXPECT_EQ(GetMenuState(GetMenu(frame), IDM_WIN_RIBBON, MF_BYCOMMAND) != UINT(-1), japanese())
        << "the roll-printer menus";
    // One click each: to the advanced mode, then to the standard one.
    for (int tab : {0, 1}) {
        clickTab(frame, tabs, tab);
        EXPECT_EQ(fi->nUiMode, tab) << "one click on tab " << tab;
        EXPECT_EQ(SendMessageA(tabs, JKS_TABGETSEL, 0, 0), tab);
    }
    endFrame(frame);
}

// The roll-printer mode a Japanese session left survives an English session that ran the
// standard mode only for want of its tab: the next Japanese start is in it again. A mode the
// English user chose on a tab is the one kept, as any choice is.
TEST(FrameStartMode, AnEnglishSessionKeepsTheModeItHadNoTabFor)
{
    struct Case {
        std::vector<int> clicks;  // tabs the English user clicks
        int kept;                 // the mode the settings then hold, and the Japanese start's
    } cases[] = {
        {{}, 2},
        {{0}, 0},
        {{0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clicks.size() << " clicks");
        ASSERT_TRUE(writeSettings("APPMODE     = 2\r\nNETENV      = 0\r\n"));
        HWND english = startFrame(0);
        ASSERT_NE(english, nullptr);
        EXPECT_EQ(jFrameGetInfo(english)->nUiMode, 1) << "the English interface runs the standard mode";
        HWND tabs = jWinFindChild(english, ID_MODETAB);
        ASSERT_NE(tabs, nullptr);
        for (int tab : c.clicks)
            clickTab(english, tabs, tab);
        endFrame(english);
        EXPECT_EQ(settingsMode(), c.kept) << "the mode the English session left in the settings";

        HWND japaneseFrame = startFrame(1);
        ASSERT_NE(japaneseFrame, nullptr);
        EXPECT_EQ(jFrameGetInfo(japaneseFrame)->nUiMode, c.kept) << "the next Japanese start";
        HWND jaTabs = jWinFindChild(japaneseFrame, ID_MODETAB);
        EXPECT_EQ(SendMessageA(jaTabs, JKS_TABGETSEL, 0, 0), c.kept) << "on its tab";
        endFrame(japaneseFrame);
        EXPECT_EQ(settingsMode(), c.kept) << "and the Japanese session keeps it";
    }
    jTransSetLang(japanese() ? 1 : 0);
}

namespace {

BOOL CALLBACK collectFloating(HWND w, LPARAM lp)
{
    auto* found = reinterpret_cast<std::pair<HWND, std::vector<HWND>>*>(lp);
    if (IsWindowVisible(w) && GetWindow(w, GW_OWNER) == found->first && jTW_GetID(w) != 0)
        found->second.push_back(w);
    return TRUE;
}

// The frame's floating tool windows that show.
std::vector<HWND> floatingWindows(HWND frame)
{
    std::pair<HWND, std::vector<HWND>> found(frame, {});
    EnumWindows(collectFloating, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

}  // namespace

// The floating tool windows a start opens lie whole in the work area and none over another,
// in either interface language, whose dialog fonts size them (the Japanese layout box is wider
// and taller than the English one); the column along the right edge (palette, layout box, pen)
// lies beside the frame, not over it. Also with the spot-colour window a WX36 roll printer
// opens in the roll-printer mode.
TEST(FrameStartMode, TheStartUpToolWindowsLieSideBySideInTheWorkArea)
{
    struct Case {
        int language;
        const char* settings;
        size_t windows;  // tool bar, palette, text, layout box, pen (and spot colour)
    } cases[] = {
        {0, "APPMODE     = 1\r\nNETENV      = 0\r\n", 5},
        {1, "APPMODE     = 1\r\nNETENV      = 0\r\n", 5},
        {1, "APPMODE     = 2\r\nPRNNAMERJ   = Rolljet WX36\r\nNETENV      = 0\r\n", 6},
    };
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", " << c.windows << " windows");
        ASSERT_TRUE(writeSettings(c.settings));
        HWND frame = startFrame(c.language);
        ASSERT_NE(frame, nullptr);
        const std::vector<HWND> floating = floatingWindows(frame);
        EXPECT_EQ(floating.size(), c.windows);
        RECT fr;
        GetWindowRect(frame, &fr);
        for (size_t i = 0; i < floating.size(); ++i) {
            RECT r;
            GetWindowRect(floating[i], &r);
            SCOPED_TRACE(testing::Message() << "window " << jTW_GetID(floating[i]) << " at " << r.left << "," << r.top
                                            << " " << r.right << "," << r.bottom);
            EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
                << "whole in the work area";
            if (r.right == work.right)
                EXPECT_GE(r.left, fr.right) << "the right column beside the frame, which ends at " << fr.right;
            for (size_t k = i + 1; k < floating.size(); ++k) {
                RECT other, common;
                GetWindowRect(floating[k], &other);
                EXPECT_FALSE(IntersectRect(&common, &r, &other))
                    << "over window " << jTW_GetID(floating[k]) << " at " << other.left << "," << other.top << " "
                    << other.right << "," << other.bottom;
            }
        }
        endFrame(frame);
    }
    jTransSetLang(japanese() ? 1 : 0);
}
