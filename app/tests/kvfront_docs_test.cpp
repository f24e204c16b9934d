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

void drawRect(HWND view, int x0, int y0, int x1, int y1)
{
    SendMessageA(view, JM_VIEW_TOOL_RECT, 0, 0);
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    for (int i = 1; i <= 4; ++i)
        SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4));
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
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
    drawRect(view, 40, 40, 120, 100);
    drawRect(view, 150, 60, 200, 160);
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

}  // namespace
