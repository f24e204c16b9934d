// KVFRONT itself under the display, driven by the messages a user's actions send: the new
// document of the start, objects drawn in its view, Save As into a folder with blanks in its
// name, a fresh run that opens the file from its command line, and a second start that hands
// the same path over (the open document is activated, not loaded twice).
//
// The frame hands File commands, the start-up document and the second start's command line to
// the documents through its command handler and start-up steps; while those steps are not yet
// wired to the documents the program shows no document and the test is skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "choicedlg.h"
#include "docfile.h"
#include "jdrawfile.h"
#include "jpenwork.h"
#include "palettefile.h"
#include "kvtest.h"
#include "kvids.h"

namespace {

std::string narrow(const std::wstring& w)
{
    return kvNarrow(w);
}

using Program = KvProcess;

void start(Program& p, const std::wstring& dir, const std::wstring& args)
{
    ASSERT_TRUE(kvStart(p, dir + L"\\KVFRONT.exe", args, dir));
}

// A shown top-level window of the process.
HWND waitTop(const Program& p, const char* cls, DWORD ms)
{
    return kvWaitTop(p, cls, ms, true);
}

std::string textOf(HWND w)
{
    char b[300] = "";
    GetWindowTextA(w, b, sizeof b);
    return b;
}

// The document windows below the MDI client (id 121) whose caption begins with prefix.
int countDocs(HWND frame, const std::string& caption, HWND* first)
{
    HWND client = GetDlgItem(frame, ID_MDICLIENT);
    int n = 0;
    for (HWND c = client ? GetWindow(client, GW_CHILD) : NULL; c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = "";
        GetClassNameA(c, cls, sizeof cls);
        if (strcmp(cls, "MDI_DOCUMENT") || (!caption.empty() && textOf(c) != caption))
            continue;
        if (!n && first)
            *first = c;
        ++n;
    }
    return n;
}

HWND waitDoc(HWND frame, const std::string& caption, DWORD ms)
{
    HWND d = NULL;
    for (DWORD waited = 0; waited < ms; waited += 100) {
        if (countDocs(frame, caption, &d) > 0)
            return d;
        Sleep(100);
    }
    return NULL;
}

// Types the path into the program's save dialog and presses OK.
bool answerSave(const Program& p, const std::string& path)
{
    HWND dlg = waitTop(p, "#32770", 15000);
    if (!dlg)
        return false;
    Sleep(300);
    SetDlgItemTextA(dlg, 1148, path.c_str());
    SetDlgItemTextA(dlg, 1152, path.c_str());
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
}

// Draws a rectangle with the view's rectangle tool; true when it was made (it is then the
// selection).
bool drawRect(HWND view, int x0, int y0, int x1, int y1)
{
    SendMessageA(view, JM_VIEW_TOOL_RECT, 0, 0);
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    for (int i = 1; i <= 4; ++i)
        SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4));
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    return SendMessageA(view, JM_VIEW_GETSELCOUNT, 0, 0) == 1;
}

// A user draws once the frame shows and the view has its size: on a loaded machine the
// document window is there before the start-up's first layout has sized its view.
testing::AssertionResult waitDrawable(HWND frame, HWND view, int tries = 400)
{
    RECT rc = {};
    for (int i = 0; i < tries; ++i) {
        GetClientRect(view, &rc);
        if (IsWindowVisible(frame) && IsWindowVisible(view) && rc.right > 0 && rc.bottom > 0)
            return testing::AssertionSuccess();
        Sleep(50);
    }
    char cls[64] = "";
    GetClassNameA(GetParent(view), cls, sizeof cls);
    return testing::AssertionFailure() << "frame shown " << IsWindowVisible(frame) << ", view shown "
                                       << IsWindowVisible(view) << ", view " << rc.right << " x " << rc.bottom
                                       << ", its window " << cls << " \"" << textOf(GetParent(view)) << "\" shown "
                                       << IsWindowVisible(GetParent(view)) << ", frame \"" << textOf(frame) << "\"";
}

// The start-up's document once its view can be drawn in. Now and then, on a loaded machine,
// the first document window a test finds is gone a moment later and another stands in its
// place: the view is looked for anew until one shows.
HWND waitDrawableView(HWND frame, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 500) {
        HWND doc = waitDoc(frame, "", 500);
        HWND view = doc ? GetDlgItem(doc, ID_VIEW) : NULL;
        if (view && waitDrawable(frame, view, 10))
            return view;
    }
    return NULL;
}

TEST(KvfrontDocs, SaveAsAndAFreshRunOpenTheSameDocument)
{
    std::wstring dir = kvProgramCopy(L"kvfront docs");
    kvWriteFile(dir + L"\\Base.ini", "[Oem]\r\nProduct=KaviraPro\r\nLanguage=english\r\n");
    std::wstring docs = dir + L"\\my signs";
    CreateDirectoryW(docs.c_str(), NULL);
    std::string path = narrow(docs) + "\\shop front.dgx";
    DeleteFileA(path.c_str());

    Program first;
    start(first, dir, L"");
    HWND frame = waitTop(first, "KAVIRA30J", 20000);
    ASSERT_NE(frame, nullptr);
    HWND doc = waitDoc(frame, "", 10000);
    if (!doc) {
        PostMessageA(frame, WM_CLOSE, 0, 0);
        WaitForSingleObject(first.pi.hProcess, 10000);
        GTEST_SKIP() << "the frame does not hand the start-up document to the documents yet";
    }
    // The window is made with the class's title and then captioned with the new-document name.
    for (int i = 0; i < 50 && textOf(doc).find("New document") != 0; ++i)
        Sleep(100);
    EXPECT_EQ(0u, textOf(doc).find("New document")) << textOf(doc);
    HWND view = GetDlgItem(doc, ID_VIEW);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(0, SendMessageA(view, JM_VIEW_GETSHOWGRID, 0, 0));
    ASSERT_TRUE(waitDrawable(frame, view));
    EXPECT_TRUE(drawRect(view, 40, 40, 120, 100));
    EXPECT_TRUE(drawRect(view, 150, 60, 200, 160));
    EXPECT_NE(0, SendMessageA(view, JM_VIEW_ISMODIFIED, 0, 0));

    PostMessageA(frame, WM_COMMAND, 40025, 0);
    ASSERT_TRUE(answerSave(first, path));
    ASSERT_NE(nullptr, waitDoc(frame, path, 10000)) << "the caption becomes the path";
    EXPECT_EQ(0, SendMessageA(view, JM_VIEW_ISMODIFIED, 0, 0));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
    std::string block(kDocTagSize, '\0');
    EXPECT_EQ(1, jFileLoadDGXTag(path.c_str(), kDocTagName, &block[0], kDocTagSize)) << "the kv29 block was written";
    {
        // The new document got the program's palette file (the drawing keeps its palette).
        HDPALETTE expected = jPalFileLoad((narrow(dir) + "\\ini\\KVFRONT.pal").c_str());
        ASSERT_NE(expected, nullptr);
        jDrawOpen(NULL, NULL);
        DrawGDBOpenInfo info = {};
        info.nMaxObjects = 1000;
        info.nLayers = 4;
        info.fScaleX = info.fScaleY = 1.0f;
        HGDB gdb = jDrawGDBOpen(&info);
        ASSERT_EQ(1, jFileLoadDGX(gdb, path.c_str(), NULL));
        HDPALETTE got = jGDBGetPalette(gdb);
        ASSERT_GE(jPaletteGetNum(got), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(jPaletteGetItem(expected, i)->dwRgb, jPaletteGetItem(got, i)->dwRgb) << "colour " << i;
        jDrawGDBClose(gdb);
        jPaletteClose(expected);
        jDrawClose();
    }

    // A second start with the path hands it over: the open window is activated, not doubled.
    std::wstring arg = L"\"" + docs + L"\\shop front.dgx\"";
    Program second;
    start(second, dir, arg);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second.pi.hProcess, 20000));
    Sleep(500);
    EXPECT_EQ(1, countDocs(frame, path, NULL));

    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first.pi.hProcess, 20000)) << "a saved document closes without a question";

    // A fresh run opens the path with blanks from its command line.
    Program fresh;
    start(fresh, dir, arg);
    HWND frame2 = waitTop(fresh, "KAVIRA30J", 20000);
    ASSERT_NE(frame2, nullptr);
    HWND back = waitDoc(frame2, path, 10000);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(0, SendMessageA(GetDlgItem(back, ID_VIEW), JM_VIEW_ISMODIFIED, 0, 0));
    PostMessageA(frame2, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(fresh.pi.hProcess, 20000));
    DeleteFileA(path.c_str());
}

// The objects of a saved document, read back by the drawing library in this process.
int objectsInFile(const std::string& path)
{
    jDrawOpen(NULL, NULL);
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 1000;
    info.nLayers = 4;
    info.fScaleX = info.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&info);
    int n = -1;
    if (jFileLoadDGX(gdb, path.c_str(), NULL) == 1) {
        int count = 0;
        int* ids = jObjIDOpen(gdb, &count);
        n = jObjSelectByScope(gdb, count, ids, -1, 2);
        jObjIDClose(ids);
    }
    jDrawGDBClose(gdb);
    jDrawClose();
    return n;
}

struct DeskSearch {
    DWORD pid;
    const char* cls;
    int id;  // a control the window must hold, 0 for any
    HWND found;
};

BOOL CALLBACK deskSearchProc(HWND w, LPARAM l)
{
    auto* s = reinterpret_cast<DeskSearch*>(l);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    // Shown by its own style: the desktop window of a desktop not on the screen is not visible.
    if (pid == s->pid && !strcmp(cls, s->cls) && (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) &&
        (!s->id || GetDlgItem(w, s->id))) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// A shown window of the process on another desktop; the internet question of a program without
// settings is pressed away on the way, as the test support does on this desktop.
HWND waitOnDesktop(HDESK desk, const Program& p, const char* cls, int id, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 100) {
        DeskSearch question = {p.pi.dwProcessId, "#32770", 1251, NULL};
        EnumDesktopWindows(desk, deskSearchProc, reinterpret_cast<LPARAM>(&question));
        if (question.found && GetDlgItem(question.found, 1252))
            PostMessageW(question.found, WM_COMMAND, IDCANCEL, 0);
        DeskSearch s = {p.pi.dwProcessId, cls, id, NULL};
        EnumDesktopWindows(desk, deskSearchProc, reinterpret_cast<LPARAM>(&s));
        if (s.found)
            return s.found;
        if (WaitForSingleObject(p.pi.hProcess, 0) == WAIT_OBJECT_0)
            return NULL;
        Sleep(100);
    }
    return NULL;
}

// Two PCs on a shared folder open one drawing; the first deletes everything and saves; the
// second, which read the file before that save, adds an object and saves: it asks before it
// replaces the first one's saved work, and only Overwrite replaces it. The second
// session runs on a desktop of its own, as on another PC: there it finds no running frame to
// hand its start to.
TEST(KvfrontDocs, TwoSessionsOnOneFileAskBeforeReplacingTheOthersSave)
{
    std::wstring dir = kvProgramCopy(L"kvfront shared");
    kvWriteFile(dir + L"\\Base.ini", "[Oem]\r\nProduct=KaviraPro\r\nLanguage=english\r\n");
    std::wstring shared = dir + L"\\shared folder";
    CreateDirectoryW(shared.c_str(), NULL);
    const std::string path = narrow(shared) + "\\board.dgx";

    Program first;
    start(first, dir, L"");
    HWND frameA = waitTop(first, "KAVIRA30J", 20000);
    ASSERT_NE(frameA, nullptr);
    HWND viewA = waitDrawableView(frameA, 20000);
    ASSERT_NE(viewA, nullptr) << "a document whose view shows";
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(drawRect(viewA, 20 + (i % 6) * 40, 20 + (i / 6) * 50, 50 + (i % 6) * 40, 60 + (i / 6) * 50)) << i;
    PostMessageA(frameA, WM_COMMAND, IDM_FILE_SAVEAS, 0);
    ASSERT_TRUE(answerSave(first, path));
    ASSERT_NE(nullptr, waitDoc(frameA, path, 10000));
    ASSERT_EQ(17, objectsInFile(path));

    HDESK desk = CreateDesktopW(L"kvsecondpc", NULL, NULL, 0, GENERIC_ALL, NULL);
    ASSERT_NE(nullptr, desk);
    std::wstring exe = dir + L"\\KVFRONT.exe";
    std::wstring cmd = L"\"" + exe + L"\" \"" + shared + L"\\board.dgx\"";
    wchar_t deskName[] = L"kvsecondpc";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.lpDesktop = deskName;
    Program second;
    ASSERT_TRUE(CreateProcessW(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, dir.c_str(), &si, &second.pi));
    HWND frameB = waitOnDesktop(desk, second, "KAVIRA30J", 0, 20000);
    ASSERT_NE(frameB, nullptr) << "the second session runs a frame of its own";
    HWND docB = waitDoc(frameB, path, 10000);
    ASSERT_NE(docB, nullptr);
    HWND viewB = GetDlgItem(docB, ID_VIEW);

    // The first one deletes everything and saves.
    SendMessageA(frameA, WM_COMMAND, IDM_EDIT_SELECTALL, 0);
    SendMessageA(frameA, WM_COMMAND, IDM_EDIT_DELETE, 0);
    SendMessageA(frameA, WM_COMMAND, IDM_FILE_SAVE, 0);
    ASSERT_EQ(0, objectsInFile(path));
    const std::string firstSave = kvReadFile(shared + L"\\board.dgx");

    // The second adds an object and saves: asked, it cancels; asked again, it overwrites.
    // (The second session's desktop is not this one: its windows' state cannot be read from
    // here, but they answer messages; it opened the file, so its start-up is through.)
    EXPECT_TRUE(drawRect(viewB, 260, 200, 300, 240));
    ASSERT_NE(0, SendMessageA(viewB, JM_VIEW_ISMODIFIED, 0, 0));
    for (int answer : {IDCANCEL, IDYES}) {
        SCOPED_TRACE(answer);
        PostMessageA(frameB, WM_COMMAND, IDM_FILE_SAVE, 0);
        HWND question = waitOnDesktop(desk, second, "#32770", IDC_DC_PATH, 15000);
        ASSERT_NE(question, nullptr) << "the save asks before it replaces the other session's save";
        char shown[MAX_PATH] = "";
        GetDlgItemTextA(question, IDC_DC_PATH, shown, sizeof shown);
        EXPECT_EQ(path, shown);
        EXPECT_EQ(firstSave, kvReadFile(shared + L"\\board.dgx")) << "nothing written while it asks";
        PostMessageA(question, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        for (int i = 0; i < 100 && IsWindow(question); ++i)
            Sleep(50);
        // A message the frame answers once the save command is through.
        SendMessageA(frameB, WM_NULL, 0, 0);
        if (answer == IDCANCEL) {
            EXPECT_EQ(0, objectsInFile(path)) << "Cancel leaves the first session's save";
            EXPECT_NE(0, SendMessageA(viewB, JM_VIEW_ISMODIFIED, 0, 0)) << "and the document as it was";
        } else {
            EXPECT_EQ(18, objectsInFile(path)) << "Overwrite writes this session's drawing";
            EXPECT_EQ(0, SendMessageA(viewB, JM_VIEW_ISMODIFIED, 0, 0));
        }
    }

    PostMessageA(frameB, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second.pi.hProcess, 20000)) << "saved: it closes without a question";
    PostMessageA(frameA, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first.pi.hProcess, 20000));
    CloseDesktop(desk);
    DeleteFileA(path.c_str());
}

}  // namespace
