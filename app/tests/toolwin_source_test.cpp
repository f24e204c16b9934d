// Where templates and pictures come from, as a user meets it: the source-direct buttons of a
// folder list, the source selector and its list editor, and the selector, finder and browser
// inside the frame (a click shows a folder in the browser, a double click opens or imports).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "envfile.h"
#include "jbase.h"
#include "frame.h"
#include "frameinfo.h"
#include "jdialkit.h"
#include "jdraw.h"
#include "jknobset.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvids.h"
#include "kvtest.h"
#include "lists.h"
#include "srcbuttons.h"
#include "srcfinder.h"
#include "srcselector.h"
#include "trans.h"
#include "twbase.h"
#include "winfind.h"

namespace {

// Handles the messages queued for this thread in several rounds. Between rounds it sleeps 5 ms, so
// that what a handler posts, or what arrives shortly after, is handled by a later round. With the
// default of 4 rounds a call takes at least about 20 ms. It does not wait for a condition; for
// work that ends at an unknown time the frame tests use waitFor().
void pump(int rounds = 4)
{
    MSG m;
    for (int round = 0; round < rounds; ++round) {
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
            // A quit message is taken off the queue and dropped, not posted again, so that closing
            // a window in one test cannot end a message loop that runs later on the same thread.
            if (m.message == WM_QUIT)
                continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(5);
    }
}

// Goes by the system's ANSI code page. The fixtures use it to choose the interface language, and
// tests use it to choose the expected texts, so both must keep asking the same question.
bool japanese()
{
    return GetACP() == 932;
}

// Decodes with code page 932 by number and not with the system's code page, so an expected text
// comes out the same on any machine. The bytes of the literals passed in must therefore be
// Shift-JIS. The buffer holds 1024 characters, the terminator among them.
std::wstring wide932(const char* sjis)
{
    wchar_t buf[1024] = L"";
    MultiByteToWideChar(932, 0, sjis, -1, buf, 1024);
    return buf;
}

// The way back from wide932(): window texts are read as UTF-16 and compared with narrow paths. A
// character that code page 932 lacks becomes a substitute character, so such a text would not
// compare equal.
std::string sjis(const std::wstring& w)
{
    char buf[2048] = "";
    WideCharToMultiByte(932, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return buf;
}

// Reads the whole file in pieces of 4096 bytes. A file that cannot be opened gives an empty
// string, the same as an empty file, so a caller notices a failed save by the text it then misses.
std::string readText(const std::string& path)
{
    std::string out;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, NULL) && got > 0)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

// One row for makeList(). The tests use nId 0 for an ordinary folder entry and other values for
// special entries, which tell the parent nothing when clicked and cannot be edited.
struct Entry {
    int nId;
    const char* folder;
    const char* name;
};

// Builds a folder list in the order of the braces. The caller has to close the handle; the tests
// pass it to own() for that.
HMTBUF makeList(std::initializer_list<Entry> entries)
{
    HMTBUF list = jFolderListOpen(0);
    for (const Entry& e : entries) {
        FolderItem it = {};
        it.nId = e.nId;
        jStrCopyBounded(it.szFolder, sizeof it.szFolder, e.folder);
        jStrCopyBounded(it.szName, sizeof it.szName, e.name);
        // Index -1 appends, so the first entry of the braces becomes item 0 and, in the control,
        // the button kSrcBtnFirst.
        jFolderListSetItem(list, -1, &it);
    }
    return list;
}

FolderItem itemAt(HMTBUF list, int i)
{
    FolderItem it = {};
    // A value no test expects: if the read leaves the item untouched, a check for nId 0 or 7 fails
    // instead of passing on a zeroed struct.
    it.nId = -99;
    jFolderListGetItem(list, i, &it);
    return it;
}

// ---- a parent that records what its children tell it -----------------------------------------

struct Heard {
    // One TN_SRCBUTTON notification. The folder is copied into a string while the message is being
    // handled, so the record does not depend on the sender's pointer afterwards.
    HWND from;
    UINT_PTR id;
    std::string folder;
};
// These are globals because the window procedure has no way to the fixture object. SetUp() resets
// all three, so nothing heard or answered in one test reaches the next.
std::vector<Heard> g_heard;
COLORREF g_face = 0;  // 0: the parent does not answer TN_GETFACECOLOR
// The list handed to a selector that reports TN_OPENED; NULL leaves that notification unanswered.
// The handle is only lent: own() sees to its closing.
HMTBUF g_parentList = NULL;

// Plays the owner of the controls. The lParam of JM_TOOLNOTIFY points to an NMHDR that starts a
// larger struct, and the code tells which one, so it must be checked before the cast. The result
// is 1 for a notification answered here and 0 for the others.
LRESULT CALLBACK parentProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == JM_TOOLNOTIFY) {
        NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
        if (h->code == TN_SRCBUTTON) {
            g_heard.push_back({h->hwndFrom, h->idFrom, reinterpret_cast<TnFolder*>(h)->pszFolder});
            return 1;
        }
        if (h->code == TN_GETFACECOLOR && g_face) {
            // The answer is written into the sender's own struct, and returning 1 tells the sender
            // that it is there. With g_face 0 the code falls through to return 0, which is why
            // black cannot be given as an answer.
            reinterpret_cast<TnColor*>(h)->cr = g_face;
            return 1;
        }
        if (h->code == TN_OPENED && g_parentList) {
            // The list is sent back to the window that reported, while its notification is still
            // being handled, so the selector gets its entries without the test calling it.
            SendMessageA(h->hwndFrom, JM_SRC_SETLIST, reinterpret_cast<WPARAM>(g_parentList), 0);
            return 1;
        }
        return 0;
    }
    return DefWindowProcA(w, msg, wParam, lParam);
}

// Fixture with a visible parent window that records notifications, and with the lists a test
// makes. SrcEditor derives from it and so gets the same parent and the same clean-up.
class SrcButtons : public ::testing::Test {
protected:
    // Runs once for each test suite, so again for the derived SrcEditor suite. The second
    // RegisterClassA then finds the class name taken and fails; the result is ignored because the
    // first registration still serves.
    static void SetUpTestSuite()
    {
        HINSTANCE inst = GetModuleHandleA(NULL);
        jAppSetInstance(inst);
        jTransOpen();
        jTransLoad(inst, kTransResourceId);
        jTransSetLang(japanese() ? 1 : 0);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = parentProc;
        wc.hInstance = inst;
        wc.lpszClassName = "TwSourceParent";
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        RegisterClassA(&wc);
    }
    void SetUp() override
    {
        g_heard.clear();
        g_face = 0;
        g_parentList = NULL;
        // The parent is created visible because IsWindowVisible on a child needs its ancestors
        // shown, and because some tests read pixels back from the screen.
        parent_ = CreateWindowExA(0, "TwSourceParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 400, NULL,
                                  NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(parent_, nullptr);
    }
    // The order matters: a control keeps using the list handle it was given, so the parent and its
    // child controls are destroyed before the lists are closed.
    void TearDown() override
    {
        DestroyWindow(parent_);
        for (HMTBUF l : lists_)
            jFolderListClose(l);
        pump();
    }
    // Notes the list for closing in TearDown() and returns the same handle, so that a list can be
    // made and registered in one expression. A list passed here must not be closed by the test as
    // well.
    HMTBUF own(HMTBUF list)
    {
        lists_.push_back(list);
        return list;
    }
    // A shown control of the given height with the list, rebuilt as an owner does it.
    HWND control(HMTBUF list, int height = 300)
    {
        HWND c = jSrcDirectBtnsCreate(parent_, GetModuleHandleA(NULL), 355);
        EXPECT_NE(c, nullptr);
        MoveWindow(c, 0, 0, 260, height, TRUE);
        ShowWindow(c, SW_SHOW);
        EXPECT_EQ(1, SendMessageA(c, JM_SRC_SETBUTTONS, reinterpret_cast<WPARAM>(list), 0));
        // The list has to be set before this command, because the rebuild makes the buttons from
        // the list the control holds at that moment. Later edits to the same list need only this
        // command again.
        SendMessageA(c, WM_COMMAND, kSrcBtnRebuild, 0);
        pump();
        return c;
    }
    // Gives the rectangle of b in client coordinates of c. The RECT is passed as two points, its
    // corners, hence the count of 2. After scrolling, a button above the view has a negative top.
    static RECT inParent(HWND c, HWND b)
    {
        RECT r;
        GetWindowRect(b, &r);
        MapWindowPoints(NULL, c, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Walks the direct children in Z order and keeps duplicates, so buttons left over from an
    // earlier build show up in the count even when their ids are the same as those of the new
    // ones.
    static std::vector<int> childIds(HWND c)
    {
        std::vector<int> ids;
        for (HWND k = GetWindow(c, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
            ids.push_back(GetDlgCtrlID(k));
        return ids;
    }
    HWND parent_ = NULL;
    std::vector<HMTBUF> lists_;
};

TEST_F(SrcButtons, ButtonsStackFromTheTopWithTheEntriesNames)
{
    // A Shift-JIS name shows as it is in either interface language.
    HMTBUF list = own(makeList({{0, "C:\\a", "Alpha"}, {0, "C:\\b", "外部メディア"}, {0, "C:\\c", "Gamma"}}));
    HWND c = control(list);
    ASSERT_EQ(3, jSrcDirectBtnsCount(c));
    // The rows are 25 pixels apart and start at 2: 2, 2 + 25 = 27, 2 + 50 = 52.
    const int tops[] = {2, 27, 52};
    for (int i = 0; i < 3; ++i) {
        HWND b = GetDlgItem(c, kSrcBtnFirst + i);
        ASSERT_NE(b, nullptr) << i;
        RECT r = inParent(c, b);
        EXPECT_EQ(2, r.left) << i;
        EXPECT_EQ(tops[i], r.top) << i;
        EXPECT_EQ(kSrcBtnW, r.right - r.left) << i;
        EXPECT_EQ(kSrcBtnH, r.bottom - r.top) << i;
        EXPECT_TRUE(IsWindowVisible(b)) << i;
    }
    EXPECT_EQ(wide932("外部メディア"), kvText(GetDlgItem(c, kSrcBtnFirst + 1)));

    // An empty list leaves no buttons.
    HMTBUF empty = own(makeList({}));
    SendMessageA(c, JM_SRC_SETBUTTONS, reinterpret_cast<WPARAM>(empty), 0);
    SendMessageA(c, WM_COMMAND, kSrcBtnRebuild, 0);
    EXPECT_EQ(0, jSrcDirectBtnsCount(c));
    // The count comes from the control itself, while this looks at the real child windows, so a
    // button that was forgotten but not destroyed would be noticed.
    EXPECT_TRUE(childIds(c).empty());
}

TEST_F(SrcButtons, JapaneseNamesAreDrawnAsTheirCharactersInEitherLanguage)
{
    // Two names of as many characters: drawn with a face that lacks them, both would be the same
    // row of empty boxes.
    HMTBUF list = own(makeList({{0, "C:\\a", "外部メディア"}, {0, "C:\\b", "画像テンプレ"}}));
    HWND c = control(list);
    ASSERT_EQ(2, jSrcDirectBtnsCount(c));
    std::vector<COLORREF> pictures[2];
    for (int i = 0; i < 2; ++i) {
        HWND b = GetDlgItem(c, kSrcBtnFirst + i);
        // UpdateWindow paints at once instead of waiting for the message loop, so the pixels read
        // below are those of a finished drawing.
        InvalidateRect(b, NULL, TRUE);
        UpdateWindow(b);
        HDC dc = GetDC(b);
        // Compares a block of 100 columns that starts at x 30 and leaves out two rows at the top
        // and bottom, so the button's upper and lower edges play no part. The drawing has to
        // differ inside the text. Pixels that are covered by another window read as CLR_INVALID,
        // and two fully covered buttons would look equal and fail the test.
        for (int y = 2; y < kSrcBtnH - 2; ++y)
            for (int x = 30; x < 130; ++x)
                pictures[i].push_back(GetPixel(dc, x, y));
        ReleaseDC(b, dc);
    }
    EXPECT_NE(pictures[0], pictures[1]);
}

TEST_F(SrcButtons, AClickTellsTheParentTheFolderOfAnOrdinaryEntryOnly)
{
    HMTBUF list = own(makeList({{0, "C:\\plain", "Plain"}, {3, "C:\\special", "Special"}}));
    HWND c = control(list);
    struct Case {
        int button;
        const char* folder;  // NULL: nothing is told
    } cases[] = {{0, "C:\\plain"}, {1, NULL}};
    for (const Case& k : cases) {
        // Cleared for each case, since the checks expect exactly one record or none at all.
        g_heard.clear();
        SendMessageA(GetDlgItem(c, kSrcBtnFirst + k.button), BM_CLICK, 0, 0);
        pump();
        if (!k.folder) {
            EXPECT_TRUE(g_heard.empty()) << k.button;
            continue;
        }
        ASSERT_EQ(1u, g_heard.size()) << k.button;
        EXPECT_EQ(k.folder, g_heard[0].folder);
        EXPECT_EQ(c, g_heard[0].from);
        EXPECT_EQ(355u, g_heard[0].id);
    }
}

TEST_F(SrcButtons, EveryEntryOfALongListGetsOneButtonAndCanBeReached)
{
    HMTBUF list = own(jFolderListOpen(0));
    for (int i = 0; i < 25; ++i) {
        FolderItem it = {};
        snprintf(it.szFolder, sizeof it.szFolder, "C:\\f%02d", i);
        snprintf(it.szName, sizeof it.szName, "Folder %02d", i);
        jFolderListSetItem(list, -1, &it);
    }
    // With rows 25 pixels apart the last of the 25 buttons starts at 2 + 24 * 25 = 602, far below
    // a control 200 high, so scrolling is needed.
    HWND c = control(list, 200);
    // Rebuilding again (each edit of the list does) replaces the buttons, never piles them up.
    SendMessageA(c, WM_COMMAND, kSrcBtnRebuild, 0);
    SendMessageA(c, WM_COMMAND, kSrcBtnRebuild, 0);
    std::vector<int> ids = childIds(c);
    EXPECT_EQ(25u, ids.size());
    std::set<int> unique(ids.begin(), ids.end());
    // 25 ids, 25 of them different, with the lowest kSrcBtnFirst and the highest kSrcBtnFirst +
    // 24: together this proves a run of ids without gaps or repeats, so a button's id gives the
    // index of its entry.
    EXPECT_EQ(25u, unique.size());
    EXPECT_EQ(kSrcBtnFirst, *unique.begin());
    EXPECT_EQ(kSrcBtnFirst + 24, *unique.rbegin());

    // The list is taller than the control: it scrolls, and the last button comes into view.
    EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_VSCROLL);
    SendMessageA(c, WM_VSCROLL, SB_BOTTOM, 0);
    RECT client;
    GetClientRect(c, &client);
    // Scrolling moves the button windows themselves, so their position in the client area shows
    // whether the last one has come into view.
    RECT last = inParent(c, GetDlgItem(c, kSrcBtnFirst + 24));
    EXPECT_GE(last.top, 0);
    EXPECT_LE(last.bottom, client.bottom);
    SendMessageA(GetDlgItem(c, kSrcBtnFirst + 24), BM_CLICK, 0, 0);
    pump();
    ASSERT_EQ(1u, g_heard.size());
    EXPECT_EQ("C:\\f24", g_heard[0].folder);
    SendMessageA(c, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(2, inParent(c, GetDlgItem(c, kSrcBtnFirst)).top);

    // A shorter list leaves only its own buttons, and no scroll bar.
    while (jFolderListGetNum(list) > 2)
        jFolderListDeleteItem(list, 2);
    // No new JM_SRC_SETBUTTONS is sent: the control still holds the handle, and the rebuild picks
    // up that the list went from 25 entries to 2.
    SendMessageA(c, WM_COMMAND, kSrcBtnRebuild, 0);
    EXPECT_EQ(2u, childIds(c).size());
    EXPECT_FALSE(GetWindowLongA(c, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(SrcButtons, BackgroundIsTheParentsFaceColourElseTheButtonFace)
{
    struct Case {
        COLORREF answer;
        COLORREF expected;
    } cases[] = {{RGB(215, 224, 255), RGB(215, 224, 255)}, {0, GetSysColor(COLOR_BTNFACE)}};
    // An empty list keeps the control free of buttons, so the pixel at 100, 100 inside its 260 by
    // 300 area belongs to the background.
    HMTBUF empty = own(makeList({}));
    HWND c = control(empty);
    for (const Case& k : cases) {
        // Set before the repaint, because the control is created once and has to ask for the
        // colour again when it paints. The second case answers nothing and so expects the system's
        // button face.
        g_face = k.answer;
        InvalidateRect(c, NULL, TRUE);
        UpdateWindow(c);
        HDC dc = GetDC(c);
        COLORREF seen = GetPixel(dc, 100, 100);
        ReleaseDC(c, dc);
        EXPECT_EQ(k.expected, seen) << std::hex << k.answer;
    }
}

TEST_F(SrcButtons, TheSelectorRelaysClicksWithItsOwnIdDockedOrFloating)
{
    HMTBUF list = own(makeList({{0, "C:\\x", "X"}}));
    // Set before the selector is created, because the request for the list, TN_OPENED, can come
    // during the creation.
    g_parentList = list;
    struct Case {
        int id, mode;
        bool captionShown;
    } cases[] = {{ID_SRCDIRECT, 4, true}, {ID_SRCDIRECT2, 4, false}, {ID_SRCDIRECT2, 1, false}, {ID_SRCDIRECT, 1, false}};
    for (const Case& k : cases) {
        g_heard.clear();
        HWND sel = jSrcSelectorCreate(parent_, GetModuleHandleA(NULL), k.id, k.mode, 0);
        ASSERT_NE(sel, nullptr) << k.id << " mode " << k.mode;
        // In mode 4 the selector is a panel inside the parent, so the test places and shows it as
        // an owner would. In mode 1 it is left as it was created.
        if (k.mode == 4) {
            MoveWindow(sel, 0, 0, 260, 300, TRUE);
            ShowWindow(sel, SW_SHOW);
        }
        pump();
        HWND strip = GetDlgItem(sel, JKS_CAPTION_ID);
        // A missing strip and a hidden one both count as not shown. The style bit is tested
        // instead of IsWindowVisible, so the answer concerns the strip alone and not the windows
        // around it.
        EXPECT_EQ(k.captionShown, strip != NULL && (GetWindowLongA(strip, GWL_STYLE) & WS_VISIBLE) != 0) << k.id;
        HWND buttons = GetDlgItem(sel, 355);
        ASSERT_NE(buttons, nullptr);
        ASSERT_EQ(1, jSrcDirectBtnsCount(buttons)) << "the list the parent gave on TN_OPENED";
        SendMessageA(GetDlgItem(buttons, kSrcBtnFirst), BM_CLICK, 0, 0);
        pump();
        ASSERT_EQ(1u, g_heard.size()) << k.id << " mode " << k.mode;
        // The buttons sit in the inner control with id 355, but the parent must hear the
        // selector's handle and id, so that it can tell ID_SRCDIRECT from ID_SRCDIRECT2.
        EXPECT_EQ(sel, g_heard[0].from);
        EXPECT_EQ(static_cast<UINT_PTR>(k.id), g_heard[0].id);
        EXPECT_EQ("C:\\x", g_heard[0].folder);
        DestroyWindow(sel);
    }
    // Mode 3 is refused: no window is created and the result is NULL.
    EXPECT_EQ(nullptr, jSrcSelectorCreate(parent_, GetModuleHandleA(NULL), ID_SRCDIRECT, 3, 0));
}

// ---- the list editor ---------------------------------------------------------------------------

class SrcEditor : public SrcButtons {
protected:
    // Runs the editor on list; drive() gets the dialog.
    int edit(HMTBUF list, int mode, const std::function<void(HWND)>& drive)
    {
        // jSrcSelectorEdit does not return until the dialog is closed, so the second function
        // finds the dialog and works it meanwhile. Each drive() has to end by closing the dialog,
        // with IDOK or IDCANCEL. The result passed on is the editor's: 1 after IDOK, 0 after
        // IDCANCEL.
        return kvRunModal([&] { return jSrcSelectorEdit(parent_, list, mode); },
                          [&] {
                              HWND dlg = kvWaitDialog(kSrcEdList);
                              if (!dlg) {
                                  ADD_FAILURE() << "no editor";
                                  return;
                              }
                              drive(dlg);
                          });
    }
    // Gives LB_ERR, which is -1, when no row is selected.
    static int selection(HWND dlg) { return static_cast<int>(SendDlgItemMessageW(dlg, kSrcEdList, LB_GETCURSEL, 0, 0)); }
    static int rows(HWND dlg) { return static_cast<int>(SendDlgItemMessageW(dlg, kSrcEdList, LB_GETCOUNT, 0, 0)); }
    // The user picks a row: the fields follow.
    static void pick(HWND dlg, int row)
    {
        // LB_SETCURSEL does not notify the dialog, unlike a click by the user, so LBN_SELCHANGE is
        // sent by hand on the next line. Without it the fields would keep the texts of the row
        // selected before.
        SendDlgItemMessageW(dlg, kSrcEdList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(kSrcEdList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, kSrcEdList)));
        // Waits up to 2 seconds for the name field to show the picked row, so that a Change
        // clicked afterwards does not store the fields of another row.
        kvWaitUntil([&] { return kvItemText(dlg, kSrcEdName) == rowText(dlg, row); }, 2000);
    }
    static std::wstring rowText(HWND dlg, int row)
    {
        wchar_t buf[128] = L"";
        // The length leaves out the terminator, so at most 127 characters fit the buffer of 128; a
        // longer row gives an empty string. For a row that does not exist the length is LB_ERR,
        // which passes this test, but LB_GETTEXT then fails too and the text stays empty.
        if (SendDlgItemMessageW(dlg, kSrcEdList, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) < 128)
            SendDlgItemMessageW(dlg, kSrcEdList, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buf));
        return buf;
    }
    // A control that does not exist counts as disabled, because GetDlgItem gives NULL and
    // IsWindowEnabled is false for it. An EXPECT_FALSE on this therefore does not prove that the
    // control is there.
    static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }
};

TEST_F(SrcEditor, AddThenCloseAppendsANewSelectorEntry)
{
    HMTBUF list = own(makeList({{0, "C:\\a", "A"}}));
    int r = edit(list, 0, [](HWND dlg) {
        kvClick(dlg, kSrcEdAdd);
        EXPECT_EQ(2, rows(dlg));
        EXPECT_EQ(1, selection(dlg)) << "the new last row is selected";
        EXPECT_EQ(L"C:\\", kvItemText(dlg, kSrcEdFolder));
        kvClick(dlg, IDOK);
    });
    EXPECT_EQ(1, r);
    ASSERT_EQ(2, jFolderListGetNum(list));
    FolderItem it = itemAt(list, 1);
    EXPECT_EQ(0, it.nId);
    EXPECT_STREQ("C:\\", it.szFolder);
    EXPECT_STREQ(jTransText("新規セレクタ", NULL), it.szName);
    // The line above compares with the translation table, which would also hold if the table
    // returned a wrong text; this one fixes the actual words for either language.
    EXPECT_STREQ(japanese() ? "新規セレクタ" : "New Selector", it.szName);
}

TEST_F(SrcEditor, ChangeStoresTheFieldsAndKeepsEntriesAtFullLength)
{
    // Names and folders that fill their fields (63 and 511 bytes), in single- and double-byte
    // characters: a Change without edits gives them back unchanged.
    std::string folder = "C:\\" + std::string(508, 'f');
    // 31 characters of two bytes make 62, and the final x brings the name to 63 bytes. A field
    // limit counted in characters, or a cut in the middle of a pair, would change the name on the
    // way through the dialog.
    std::string dbcsName = std::string(31 * 2, '\0');
    for (int i = 0; i < 31; ++i) {
        dbcsName[2 * i] = '\x82';
        dbcsName[2 * i + 1] = '\xa0';  // あ
    }
    dbcsName += "x";
    const std::string names[] = {std::string(63, 'N'), dbcsName};
    for (const std::string& name : names) {
        ASSERT_EQ(63u, name.size());
        HMTBUF list = own(jFolderListOpen(0));
        FolderItem it = {};
        jStrCopyBounded(it.szName, sizeof it.szName, name.c_str());
        jStrCopyBounded(it.szFolder, sizeof it.szFolder, folder.c_str());
        jFolderListSetItem(list, -1, &it);
        edit(list, 0, [](HWND dlg) {
            EXPECT_TRUE(enabled(dlg, 5));
            kvClick(dlg, kSrcEdChange);
            kvClick(dlg, IDOK);
        });
        FolderItem back = itemAt(list, 0);
        EXPECT_EQ(name, back.szName);
        EXPECT_EQ(folder, back.szFolder);
        EXPECT_EQ(0, back.nId);
    }

    // Typed texts replace the entry's name and folder.
    HMTBUF list = own(makeList({{0, "C:\\a", "A"}, {0, "C:\\b", "B"}}));
    edit(list, 0, [](HWND dlg) {
        pick(dlg, 1);
        SetWindowTextW(GetDlgItem(dlg, kSrcEdName), L"Photos");
        SetWindowTextW(GetDlgItem(dlg, kSrcEdFolder), L"D:\\pictures");
        kvClick(dlg, kSrcEdChange);
        EXPECT_EQ(1, selection(dlg));
        EXPECT_EQ(L"Photos", rowText(dlg, 1));
        kvClick(dlg, IDOK);
    });
    EXPECT_STREQ("Photos", itemAt(list, 1).szName);
    EXPECT_STREQ("D:\\pictures", itemAt(list, 1).szFolder);
    EXPECT_STREQ("A", itemAt(list, 0).szName);
}

TEST_F(SrcEditor, ASpecialEntryCannotBeTurnedIntoAFolderEntry)
{
    HMTBUF list = own(makeList({{7, "C:\\s", "Special"}, {0, "C:\\p", "Plain"}}));
    edit(list, 0, [](HWND dlg) {
        // The editor opens with row 0 selected, here the special entry, so the fields and buttons
        // must be disabled before anything is picked.
        for (int id : {kSrcEdName, kSrcEdFolder, kSrcEdBrowse, kSrcEdChange})
            EXPECT_FALSE(enabled(dlg, id)) << id;
        // Even a Change that reaches the dialog leaves the entry as it was.
        SendMessageW(dlg, WM_COMMAND, kSrcEdChange, 0);
        // Moving to the ordinary entry must enable the controls again: their state follows the
        // selected row and is not fixed when the dialog opens.
        pick(dlg, 1);
        for (int id : {kSrcEdName, kSrcEdFolder, kSrcEdBrowse, kSrcEdChange})
            EXPECT_TRUE(enabled(dlg, id)) << id;
        kvClick(dlg, IDOK);
    });
    FolderItem it = itemAt(list, 0);
    EXPECT_EQ(7, it.nId);
    EXPECT_STREQ("Special", it.szName);
    EXPECT_STREQ("C:\\s", it.szFolder);
}

TEST_F(SrcEditor, DeleteUpAndDownMoveTheSelectionSensibly)
{
    // Starting from A, B, C, a moved entry takes the selection along: up on row 2 gives A, C, B
    // with row 1 selected, which is still C. After a delete the selection stays on the same row
    // number, now the next entry, or steps back to the new last row: deleting row 2 leaves row 1.
    // Moves beyond either end change nothing.
    struct Case {
        const char* what;
        int pickRow, button;
        const char* order;  // names after the click
        int selected;       // -1: none
    } cases[] = {
        {"delete the last row", 2, 4, "AB", 1},
        {"delete the first row", 0, 4, "BC", 0},
        {"up on row 0", 0, kSrcEdUp, "ABC", 0},
        {"down on the last row", 2, kSrcEdDown, "ABC", 2},
        {"up on row 2", 2, kSrcEdUp, "ACB", 1},
        {"down on row 0", 0, kSrcEdDown, "BAC", 1},
    };
    for (const Case& k : cases) {
        HMTBUF list = own(makeList({{0, "C:\\a", "A"}, {0, "C:\\b", "B"}, {0, "C:\\c", "C"}}));
        // A value that LB_GETCURSEL never returns, so a case whose dialog did not open fails and
        // is not mistaken for one without a selection, which is -1.
        int selected = -2;
        edit(list, 0, [&](HWND dlg) {
            pick(dlg, k.pickRow);
            kvClick(dlg, k.button);
            // Read before IDOK, since the list box is gone once the dialog has closed.
            selected = selection(dlg);
            kvClick(dlg, IDOK);
        });
        std::string order;
        for (int i = 0; i < jFolderListGetNum(list); ++i)
            order += itemAt(list, i).szName;
        EXPECT_EQ(k.order, order) << k.what;
        EXPECT_EQ(k.selected, selected) << k.what;
    }

    // Deleting the only row leaves no selection and nothing to change.
    HMTBUF one = own(makeList({{0, "C:\\a", "A"}}));
    edit(one, 0, [](HWND dlg) {
        kvClick(dlg, kSrcEdDelete);
        EXPECT_EQ(0, rows(dlg));
        EXPECT_EQ(LB_ERR, selection(dlg));
        EXPECT_EQ(L"", kvItemText(dlg, kSrcEdName));
        EXPECT_FALSE(enabled(dlg, 5));
        // With no row selected a Change has nothing to store into. The count of 1 after the Add
        // below shows that it made no entry of its own.
        kvClick(dlg, kSrcEdChange);
        kvClick(dlg, kSrcEdAdd);  // Add still works
        kvClick(dlg, IDOK);
    });
    ASSERT_EQ(1, jFolderListGetNum(one));
    EXPECT_STREQ("C:\\", itemAt(one, 0).szFolder);
}

TEST_F(SrcEditor, RestoreGivesTheDefaultListOfTheSelectorsMode)
{
    struct Case {
        int mode;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {0, japanese() ? 4 : 1, japanese() ? "カラーイラスト" : "External media", japanese() ? "外部メディア" : "External media"},
        {1, japanese() ? 3 : 1, japanese() ? "画像テンプレート" : "External media",
         japanese() ? "地図テンプレート" : "External media"},
    };
    for (const Case& k : cases) {
        // Two entries that no default list holds, one of them special. The count, the names and
        // nId 0 throughout then show that Restore replaces the list and does not add to it.
        HMTBUF list = own(makeList({{0, "C:\\mine", "Mine"}, {5, "C:\\other", "Other"}}));
        int r = edit(list, k.mode, [](HWND dlg) {
            kvClick(dlg, kSrcEdRestore);
            EXPECT_EQ(0, selection(dlg));
            kvClick(dlg, IDCANCEL);  // Escape keeps what was done
        });
        // The result is 0 after IDCANCEL, yet the checks below find the restored entries: the
        // editor changes the caller's list directly while it is open, so a caller must not take 0
        // to mean that the list is unchanged.
        EXPECT_EQ(0, r);
        ASSERT_EQ(k.count, jFolderListGetNum(list)) << "mode " << k.mode;
        EXPECT_STREQ(k.first, itemAt(list, 0).szName) << "mode " << k.mode;
        EXPECT_STREQ(k.last, itemAt(list, k.count - 1).szName) << "mode " << k.mode;
        for (int i = 0; i < k.count; ++i)
            EXPECT_EQ(0, itemAt(list, i).nId);
    }
}

TEST_F(SrcEditor, TheEditorOpensWhereItWasLastClosed)
{
    HMTBUF list = own(makeList({{0, "C:\\a", "A"}}));
    edit(list, 0, [](HWND dlg) {
        // Moves the dialog without changing its size. The place is kept between two separate calls
        // of the editor, so editors opened later in the same run start there as well.
        SetWindowPos(dlg, NULL, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        kvClick(dlg, IDOK);
    });
    edit(list, 0, [](HWND dlg) {
        RECT r;
        GetWindowRect(dlg, &r);
        EXPECT_EQ(123, r.left);
        EXPECT_EQ(77, r.top);
        kvClick(dlg, IDOK);
    });
}

// ---- the frame with its side panels ------------------------------------------------------------

bool writeDgx(const std::string& path)
{
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 100;
    info.nLayers = 1;
    info.fScaleX = info.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&info);
    if (!gdb)
        return false;
    // The figure is built from the paper's own place and size, so it lies on the page whatever the
    // default paper is. On a paper at 0, 0 that is 200 by 100, the points are 0, 0, then 100, 0,
    // then 100, 50, and closing the loop makes a triangle.
    const ViewPaper* p = jViewGetPaper(gdb);
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, p->x, p->y, DPT_START);
    jVectAddPoint(v, p->x + p->w / 2, p->y, DPT_LINE);
    jVectAddPoint(v, p->x + p->w / 2, p->y + p->h / 2, DPT_LINE);
    jVectSetLoop(v);
    jVectCreate(gdb, v);
    jdxVectClose(v);
    // Only a result of 1 counts as saved. The database is closed in either case before the
    // function returns.
    bool ok = jFileSave(gdb, 0x10, 0, path.c_str(), -1) == 1;
    jDrawGDBClose(gdb);
    return ok;
}

// One frame serves all the tests of this suite, so the open panels, the folder list and the
// documents carry over from one test to the next. A test that needs a certain state has to set it
// up itself, as several do by reopening the browser.
class SrcFrame : public ::testing::Test {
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
        // Set before the frame is created, so that the wait at start does not delay the tests.
        frameSetBootDelay(0);
        frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                 1100, 900, NULL, NULL, inst, NULL);
        ShowWindow(frame_, SW_SHOW);
        pump();
        SendMessageA(frame_, WM_COMMAND, 40303, 0);  // the standard interface: side panels docked
        pump();
        // What the shared settings file holds is put back at the end.
        FrameInfo* fi = jFrameGetInfo(frame_);
        if (fi && fi->pEnv) {
            savedSosDir_ = fi->pEnv->szSosDir;
            for (int i = 0; i < jFolderListGetNum(fi->hSources); ++i)
                savedSources_.push_back(itemAt(fi->hSources, i));
            // The descriptions are saved by value in index order, because TearDownTestSuite()
            // writes each one back to the same index.
            for (int i = 0; i < jToolWinDescGetNum(fi->hToolWins); ++i) {
                ToolWinDesc d = {};
                jToolWinDescGetItem(fi->hToolWins, i, &d);
                savedDescs_.push_back(d);
            }
        }
        dir_ = kvNarrow(kvTempDir()) + "\\srcpics";
        // The result is ignored, since the folder may be left from an earlier run. It must hold no
        // other document than tri.dgx: the tests wait for a thumbnail count of exactly 1.
        CreateDirectoryA(dir_.c_str(), NULL);
        writeDgx(dir_ + "\\tri.dgx");
    }
    static void TearDownTestSuite()
    {
        // The settings are put back while the frame and its FrameInfo still exist; after
        // DestroyWindow there would be nothing to write them into.
        FrameInfo* fi = jFrameGetInfo(frame_);
        if (fi && fi->pEnv) {
            jStrCopyBounded(fi->pEnv->szSosDir, sizeof fi->pEnv->szSosDir, savedSosDir_.c_str());
            jFolderListClear(fi->hSources);
            for (const FolderItem& it : savedSources_)
                jFolderListSetItem(fi->hSources, -1, &it);
            // The places of the windows floated here are not kept for the next program.
            for (size_t i = 0; i < savedDescs_.size(); ++i)
                jToolWinDescSetItem(fi->hToolWins, static_cast<int>(i), &savedDescs_[i]);
        }
        HWND client = jFrameGetMdiClient(frame_);
        if (client)
            jWinDestroyDocuments(client);
        DestroyWindow(frame_);
        pump();
    }
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        fi_ = jFrameGetInfo(frame_);
        ASSERT_NE(fi_, nullptr);
        // A test may run with the last document closed, and the import test needs an active one,
        // so a document is opened when there is none.
        if (!jFrameGetActiveDoc(frame_)) {
            SendMessageA(frame_, WM_COMMAND, IDM_STARTDOC, 0);
            pump();
        }
    }
    // Looks the window up at each call and gives NULL when it is not open. A handle should be
    // fetched anew after a panel was closed or the interface mode changed, because the window may
    // be a different one.
    HWND find(int id) { return jWinFindById(frame_, id); }
    // The folder shown in the browser's folder strip.
    std::string browserFolder()
    {
        HWND brw = find(ID_BROWSER);
        if (!brw)
            return "";
        // GetDlgItem searches direct children only, and the edit field lies one level deeper, in
        // the strip, so each child of the browser is asked in turn. A closed browser and a missing
        // field both give an empty string.
        for (HWND k = GetWindow(brw, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) {
            HWND edit = GetDlgItem(k, 1061);
            if (edit)
                return sjis(kvText(edit));
        }
        return "";
    }
    HWND thumbList()
    {
        // With the browser closed the message goes to a NULL window and returns 0, so the result
        // is NULL as well. That lets callers poll this while the browser is still being built.
        HWND dbw = reinterpret_cast<HWND>(SendMessageA(find(ID_BROWSER), JM_BRW_GETBROWSER, 0, 0));
        return dbw ? FindWindowExA(dbw, NULL, WC_LISTVIEWA, NULL) : NULL;
    }
    bool waitFor(const std::function<bool()>& cond, int ms = 5000)
    {
        // Each round counts as 20 ms: 5 in pump(1) and 15 in the Sleep below. The default of 5000
        // thus means 250 rounds, and longer in real time when handling messages is slow. The
        // condition is tested once more at the end, so it must be safe to call repeatedly.
        for (int t = 0; t < ms; t += 20) {
            pump(1);
            if (cond())
                return true;
            Sleep(15);
        }
        return cond();
    }
    static HWND frame_;
    static std::string dir_;
    static std::string savedSosDir_;
    static std::vector<FolderItem> savedSources_;
    static std::vector<ToolWinDesc> savedDescs_;
    FrameInfo* fi_ = NULL;
};
HWND SrcFrame::frame_;
std::string SrcFrame::dir_;
std::string SrcFrame::savedSosDir_;
std::vector<FolderItem> SrcFrame::savedSources_;
std::vector<ToolWinDesc> SrcFrame::savedDescs_;

TEST_F(SrcFrame, DockedSidePanelsKeepTheirContentBelowTheCaptionStrip)
{
    // The first child under the caption of each: the browser's and selector's tool bars and
    // the finder's frame.
    struct Case {
        int id;
        int child;
    } cases[] = {{ID_BROWSER, 1}, {ID_SRCDIRECT, 357}, {ID_SRCFINDER, 354}};
    for (const Case& k : cases) {
        HWND w = find(k.id);
        ASSERT_NE(w, nullptr) << k.id;
        ASSERT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_CHILD) << k.id << " is docked";
        HWND strip = GetDlgItem(w, JKS_CAPTION_ID);
        ASSERT_NE(strip, nullptr) << k.id;
        HWND c = NULL;
        // Searches by id but skips the strip itself, so the comparison below cannot end up
        // measuring the caption against itself.
        for (HWND x = GetWindow(w, GW_CHILD); x; x = GetWindow(x, GW_HWNDNEXT))
            if (GetDlgCtrlID(x) == k.child && x != strip)
                c = x;
        ASSERT_NE(c, nullptr) << k.id;
        RECT s, r;
        GetWindowRect(strip, &s);
        GetWindowRect(c, &r);
        EXPECT_GE(r.top, s.bottom) << k.id << ": its content starts below the caption";
    }
}

TEST_F(SrcFrame, ASelectorButtonShowsItsFolderInTheBrowserAndTheFinder)
{
    HWND sel = find(ID_SRCDIRECT);
    ASSERT_NE(sel, nullptr);
    jFolderListClear(fi_->hSources);
    FolderItem it = {};
    jStrCopyBounded(it.szFolder, sizeof it.szFolder, dir_.c_str());
    jStrCopyBounded(it.szName, sizeof it.szName, "Pictures");
    jFolderListSetItem(fi_->hSources, -1, &it);
    // The frame's own list was edited directly, which the selector cannot notice, so it is handed
    // the list again to rebuild its buttons. The single entry stays in the frame's list for the
    // tests that follow.
    SendMessageA(sel, JM_SRC_SETLIST, reinterpret_cast<WPARAM>(fi_->hSources), 0);
    pump();
    HWND buttons = GetDlgItem(sel, 355);
    ASSERT_EQ(1, jSrcDirectBtnsCount(buttons));
    // This one click runs the whole chain: the button, the button control, the selector, then the
    // frame, which sets the browser, the stored folder and the finder's tree. The checks below
    // look at each end.
    SendMessageA(GetDlgItem(buttons, kSrcBtnFirst), BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(dir_, browserFolder());
    EXPECT_STREQ(dir_.c_str(), fi_->pEnv->szSosDir);
    HWND tree = jSrcFinderGetTree(find(ID_SRCFINDER));
    ASSERT_NE(tree, nullptr);
    char text[260] = "";
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = TreeView_GetSelection(tree);
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    ASSERT_TRUE(TreeView_GetItem(tree, &tv));
    EXPECT_STREQ("srcpics", text);
    // The thumbnails are not required to be there at once, so the list is polled until it shows
    // the one document.
    EXPECT_TRUE(waitFor([&] { HWND l = thumbList(); return l && ListView_GetItemCount(l) == 1; }));
}

TEST_F(SrcFrame, AFolderPickedInTheFinderOpensTheBrowserThere)
{
    // No browser open: the user closes it first.
    HWND brw = find(ID_BROWSER);
    if (brw) {
        SendMessageA(brw, WM_CLOSE, 0, 0);
        pump();
    }
    ASSERT_EQ(nullptr, find(ID_BROWSER));
    HWND tree = jSrcFinderGetTree(find(ID_SRCFINDER));
    ASSERT_NE(tree, nullptr);
    // The tree goes to the folder's parent on request (nothing is told for that); the user then
    // clicks the folder's row.
    std::string parent = dir_.substr(0, dir_.rfind('\\'));
    // Selecting the parent first makes the click below a real change of selection, even if an
    // earlier test left the finder on this very folder.
    SendMessageA(find(ID_SRCFINDER), JM_SOS_SETFOLDER, 0, reinterpret_cast<LPARAM>(parent.c_str()));
    pump();
    HTREEITEM row = NULL;
    // Looks among the children of the selected row, so the request above must have selected the
    // parent folder and filled in its subfolders.
    for (HTREEITEM k = TreeView_GetChild(tree, TreeView_GetSelection(tree)); k; k = TreeView_GetNextSibling(tree, k)) {
        char text[260] = "";
        TVITEMA tv = {};
        tv.mask = TVIF_TEXT;
        tv.hItem = k;
        tv.pszText = text;
        tv.cchTextMax = sizeof text;
        if (TreeView_GetItem(tree, &tv) && strcmp(text, "srcpics") == 0)
            row = k;
    }
    ASSERT_NE(row, nullptr) << "the folder's row under " << parent;
    // The row has to be scrolled into view first, because TreeView_GetItemRect fails for a row
    // that is not visible and the click needs a point inside the window.
    TreeView_EnsureVisible(tree, row);
    RECT r;
    // TRUE asks for the rectangle of the text alone, so its middle lies on the label and not on
    // the expand button or the empty part of the row.
    ASSERT_TRUE(TreeView_GetItemRect(tree, row, &r, TRUE));
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Both messages are posted before the pump. A tree view waits inside its button-down handling
    // for the release or a drag, so the button-up must already be in the queue by then.
    PostMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(tree, WM_LBUTTONUP, 0, at);
    pump();
    brw = find(ID_BROWSER);
    ASSERT_NE(brw, nullptr) << "the browser was opened";
    EXPECT_TRUE(IsWindowVisible(brw));
    EXPECT_TRUE(GetWindowLongA(brw, GWL_STYLE) & WS_CHILD) << "docked in interface mode 1";
    EXPECT_EQ(dir_, browserFolder());
    EXPECT_STREQ(dir_.c_str(), fi_->pEnv->szSosDir);

    // SOSDIR is what the environment file keeps at exit.
    std::string env = kvNarrow(kvTempDir()) + "\\sources.env";
    // Saves to a file of its own in the temporary folder, so the settings file the program uses is
    // not touched.
    ASSERT_EQ(1, jEnvSaveTo(env.c_str(), fi_));
    std::string text = readText(env);
    EXPECT_NE(std::string::npos, text.find(dir_)) << text;
}

// The folder box takes a typed folder: Enter shows it in the browser as ">>" would; a folder that
// does not exist is refused with a word, and the box shows the folder shown before.
TEST_F(SrcFrame, AFolderTypedIntoTheBrowsersBoxIsShown)
{
    HWND brw = find(ID_BROWSER);
    if (!brw) {
        SendMessageA(frame_, WM_COMMAND, jToolWinIdToCmd(ID_BROWSER), 0);
        pump();
        brw = find(ID_BROWSER);
    }
    ASSERT_NE(brw, nullptr);
    // Starts from another folder, so that the one document seen after Enter comes from the typed
    // path and is not left over from an earlier test.
    SendMessageA(brw, JM_BRW_SETFOLDER, 0, reinterpret_cast<LPARAM>("C:\\"));
    HWND edit = NULL;
    for (HWND k = GetWindow(brw, GW_CHILD); k && !edit; k = GetWindow(k, GW_HWNDNEXT))
        edit = GetDlgItem(k, 1061);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) << "the box can be typed into";
    RECT strip, browse;
    // The client rectangle starts at 0, while the button's is in screen coordinates; the button's
    // is mapped into the strip so that the right edges can be compared.
    GetClientRect(GetParent(edit), &strip);
    GetWindowRect(GetDlgItem(GetParent(edit), 1201), &browse);
    MapWindowPoints(NULL, GetParent(edit), reinterpret_cast<POINT*>(&browse), 2);
    EXPECT_LE(browse.right, strip.right) << "\">>\" lies within the strip";
    SetWindowTextA(edit, dir_.c_str());
    // Sent straight to the edit field, so the test does not depend on which window has the
    // keyboard focus.
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    HWND list = NULL;
    EXPECT_TRUE(waitFor([&] { list = thumbList(); return list && ListView_GetItemCount(list) == 1; }))
        << "Enter shows the typed folder's one document";
    EXPECT_EQ(browserFolder(), dir_);

    std::wstring said;
    // The refusal is a message box, so the SendMessage in the first function does not return until
    // the second has answered it. If no box comes within 3 seconds, the text stays empty and the
    // check below fails.
    kvRunModal(
        [&] {
            SetWindowTextA(edit, (dir_ + "\\no such folder").c_str());
            SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
            return 0;
        },
        [&] {
            if (HWND box = kvWaitDialog(0xFFFF, 3000))
                said = kvAnswerBox(box, IDOK).text;
        });
    EXPECT_NE(said.find(L"no such folder"), std::wstring::npos) << "names the folder it did not find";
    EXPECT_EQ(browserFolder(), dir_) << "the box shows the folder shown before";
}

TEST_F(SrcFrame, ADoubleClickedDocumentOpensOrIsImportedThroughTheFrame)
{
    HWND brw = find(ID_BROWSER);
    if (!brw) {
        SendMessageA(frame_, WM_COMMAND, jToolWinIdToCmd(ID_BROWSER), 0);
        pump();
        brw = find(ID_BROWSER);
    }
    ASSERT_NE(brw, nullptr);
    SendMessageA(brw, JM_BRW_SETFOLDER, 0, reinterpret_cast<LPARAM>(dir_.c_str()));
    HWND list = NULL;
    ASSERT_TRUE(waitFor([&] { list = thumbList(); return list && ListView_GetItemCount(list) == 1; }));
    std::string path = dir_ + "\\tri.dgx";
    // Sends the double click to the middle of the first item's icon, in the list's client
    // coordinates. The rectangle is fetched at each call, since opening a document may have
    // rearranged the panels.
    auto doubleClick = [&] {
        RECT rc;
        ListView_GetItemRect(list, 0, &rc, LVIR_ICON);
        SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
        pump();
    };

    // Import action: the file's one object joins the active document.
    HWND before = jFrameGetActiveChild(frame_);
    ASSERT_NE(before, nullptr);
    HWND view = jFrameGetActiveView(frame_);
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    int objects = jObjGetNum(gdb);
    fi_->pEnv->nBrwDblClick = 0;
    // The action is set both in the frame's settings and in the browser, with the same value: 0
    // imports into the active document, 1 opens a window.
    SendMessageA(brw, JM_BRW_SETDBLCLICK, 0, 0);
    doubleClick();
    EXPECT_EQ(before, jFrameGetActiveChild(frame_)) << "no new window";
    // The object count is compared with the one taken before the click, so the test holds however
    // many objects earlier tests left in the document.
    EXPECT_EQ(objects + 1, jObjGetNum(gdb));

    // Open action: a document window captioned with the file's path.
    fi_->pEnv->nBrwDblClick = 1;
    SendMessageA(brw, JM_BRW_SETDBLCLICK, 0, 1);
    doubleClick();
    HWND opened = jFrameGetActiveChild(frame_);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(before, opened);
    char caption[600] = "";
    GetWindowTextA(opened, caption, sizeof caption);
    EXPECT_NE(std::string::npos, std::string(caption).find(path)) << caption;
    fi_->pEnv->nBrwDblClick = 0;
}

TEST_F(SrcFrame, TheSelectorsEditorAddThenCloseMakesANewButtonAndOneMoreListEntry)
{
    HWND sel = find(ID_SRCDIRECT);
    ASSERT_NE(sel, nullptr);
    HWND buttons = GetDlgItem(sel, 355);
    int entries = jFolderListGetNum(fi_->hSources);
    ASSERT_EQ(entries, jSrcDirectBtnsCount(buttons));
    std::string env = kvNarrow(kvTempDir()) + "\\sources.env";
    // Writes the settings to a scratch file and counts the SOSLIST entries in it. Only the
    // difference between two calls is used, so the number at the start does not matter.
    auto sosLines = [&] {
        jEnvSaveTo(env.c_str(), fi_);
        std::string text = readText(env);
        int n = 0;
        for (size_t at = text.find("SOSLIST "); at != std::string::npos; at = text.find("SOSLIST ", at + 1))
            ++n;
        return n;
    };
    int lines = sosLines();
    // The user clicks the selector's settings button, then Add and Close.
    kvRunModal(
        [&] {
            // The editor opens inside this call, which returns only after the dialog has closed;
            // the clicks therefore come from the second function.
            SendMessageA(sel, WM_COMMAND, 356, 0);
            return 0;
        },
        [] {
            HWND dlg = kvWaitDialog(kSrcEdList);
            if (!dlg)
                return;
            kvClick(dlg, kSrcEdAdd);
            kvClick(dlg, IDOK);
        });
    pump();
    EXPECT_EQ(entries + 1, jFolderListGetNum(fi_->hSources));
    ASSERT_EQ(entries + 1, jSrcDirectBtnsCount(buttons));
    // Buttons count from 0, so the new one has the old number of entries as its index: with one
    // entry before, it is kSrcBtnFirst + 1.
    EXPECT_EQ(wide932(jTransText("新規セレクタ", NULL)), kvText(GetDlgItem(buttons, kSrcBtnFirst + entries)));
    EXPECT_EQ(lines + 1, sosLines());
}

TEST_F(SrcFrame, InInterfaceMode0TheSidePanelsOpenFloatingAndStayShown)
{
    SendMessageA(frame_, WM_COMMAND, 40301, 0);
    pump();
    ASSERT_EQ(0, fi_->nUiMode);
    for (int id : {ID_SRCDIRECT, ID_SRCFINDER, ID_BROWSER}) {
        // The command is sent only for a panel that is missing, so one that the change of mode has
        // already opened is left alone.
        if (!find(id)) {
            SendMessageA(frame_, WM_COMMAND, jToolWinIdToCmd(id), 0);
            pump();
        }
        HWND w = find(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_CHILD) << id << " floats";
        EXPECT_TRUE(IsWindowVisible(w)) << id << ": the frame's layout leaves a floating panel shown";
    }
    // A click on a floating selector's button reaches the browser as from the docked one.
    HWND buttons = GetDlgItem(find(ID_SRCDIRECT), 355);
    // Needs at least one entry in the frame's folder list, because the click below goes to the
    // first button.
    ASSERT_GT(jSrcDirectBtnsCount(buttons), 0);
    FolderItem first = itemAt(fi_->hSources, 0);
    SendMessageA(GetDlgItem(buttons, kSrcBtnFirst), BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(std::string(first.szFolder), browserFolder());
    // Puts the shared frame back into the docked interface that SetUpTestSuite() chose, which
    // other tests of this suite rely on.
    SendMessageA(frame_, WM_COMMAND, 40303, 0);
    pump();
}

}  // namespace
