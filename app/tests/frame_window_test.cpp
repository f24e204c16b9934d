// The frame window under the test display: start-up order, a second start's hand-over, the
// close road with a document that keeps its changes, shut-down writing and the leak check.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <string.h>

#include <string>
#include <vector>

#include <shlobj.h>

#include "frame.h"
#include "frameinfo.h"
#include "framesteps.h"
#include "jbase.h"
#include "jdialkit.h"
#include "jdraw.h"
#include "jknobset.h"
#include "kvids.h"
#include "kvapp.h"
#include "kvtest.h"
#include "winfind.h"

namespace {

constexpr char kDocClass[] = "KV_TEST_DOCUMENT";
// A document whose save question is answered Cancel keeps its window on WM_CLOSE.
bool g_docCancels = true;
int g_docCloses;
int g_docQueries;

LRESULT CALLBACK testDocProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CLOSE) {
        ++g_docCloses;
        if (g_docCancels)
            return 0;
    }
    if (msg == JM_DOC_QUERYSAVE) {
        ++g_docQueries;
        return g_docCancels ? 0 : 1;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT)
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

bool dropQuit()
{
    MSG m;
    bool quit = false;
    while (PeekMessageA(&m, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        quit = true;
    return quit;
}

// Dialogs of this thread as they are destroyed: the boot screen's client size.
std::vector<SIZE> g_dialogSizes;
HHOOK g_hook;

LRESULT CALLBACK cbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_DESTROYWND) {
        HWND w = reinterpret_cast<HWND>(wParam);
        char cls[16];
        GetClassNameA(w, cls, sizeof cls);
        if (strcmp(cls, "#32770") == 0) {
            RECT rc;
            GetClientRect(w, &rc);
            g_dialogSizes.push_back({rc.right, rc.bottom});
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

// Answers every message box of this process with OK and counts them.
volatile LONG g_boxes;
volatile LONG g_stopBoxes;

DWORD WINAPI answerBoxes(LPVOID)
{
    DWORD pid = GetCurrentProcessId();
    while (!g_stopBoxes) {
        Sleep(30);
        HWND dlg = NULL;
        while ((dlg = FindWindowExA(NULL, dlg, "#32770", NULL)) != NULL) {
            DWORD owner = 0;
            GetWindowThreadProcessId(dlg, &owner);
            if (owner == pid && IsWindowVisible(dlg) && GetDlgItem(dlg, IDOK)) {
                InterlockedIncrement(&g_boxes);
                PostMessageA(dlg, WM_COMMAND, IDOK, 0);
                // Until it is gone: a busy machine must not make one box count twice.
                for (int i = 0; i < 250 && IsWindow(dlg) && IsWindowVisible(dlg); ++i)
                    Sleep(20);
            }
        }
    }
    return 0;
}

HDROP makeDrop(const std::vector<std::string>& paths)
{
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& p : paths)
        bytes += p.size() + 1;
    HGLOBAL h = GlobalAlloc(GHND, bytes);
    DROPFILES* df = static_cast<DROPFILES*>(GlobalLock(h));
    df->pFiles = sizeof(DROPFILES);
    df->fWide = FALSE;
    char* at = reinterpret_cast<char*>(df + 1);
    for (const std::string& p : paths) {
        memcpy(at, p.c_str(), p.size() + 1);
        at += p.size() + 1;
    }
    GlobalUnlock(h);
    return static_cast<HDROP>(h);
}

class FrameWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        jAppSetInstance(GetModuleHandleA(NULL));
        jAppSetEdition(EDITION_PRO);
        appSetIconName("IDI_APP");
        frameRegisterClass(GetModuleHandleA(NULL));
        WNDCLASSA wc = {};
        wc.lpfnWndProc = testDocProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = kDocClass;
        RegisterClassA(&wc);
        frameSetBootDelay(50);
    }
    void SetUp() override
    {
        g_docCancels = true;
        g_docCloses = 0;
        g_docQueries = 0;
        live_ = jMemLiveCount();
        g_dialogSizes.clear();
        g_hook = SetWindowsHookExA(WH_CBT, cbtProc, NULL, GetCurrentThreadId());
        frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, jAppGetTitle(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                 CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, NULL, NULL, GetModuleHandleA(NULL), NULL);
        UnhookWindowsHookEx(g_hook);
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override
    {
        if (frame_ && IsWindow(frame_)) {
            g_docCancels = false;
            DestroyWindow(frame_);
        }
        pump();
        dropQuit();
        EXPECT_EQ(jMemLiveCount(), live_) << "the frame's destroy left blocks";
    }
    HWND newDocument(const char* title)
    {
        MDICREATESTRUCTA mcs = {};
        mcs.szClass = kDocClass;
        mcs.szTitle = title;
        mcs.hOwner = GetModuleHandleA(NULL);
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        return reinterpret_cast<HWND>(
            SendMessageA(frameMdiClient(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    HWND frame_ = NULL;
    int live_ = 0;
};

}  // namespace

TEST_F(FrameWindowTest, StartsInOrderWithBootScreenAndMdiClient)
{
    EXPECT_STREQ(frameStartLog(),
                 "info wizards palette urls papers defpaper recent env netenv boot userpapers profiles lists "
                 "bootgone placed drawlib handover fonts mdi menus textinfo toolwins startdoc shown");
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_NE(fi, nullptr);
    EXPECT_EQ(jAppGetFrame(), frame_);
    EXPECT_TRUE(IsWindowVisible(frame_));
    // The boot screen was a real dialog the size of its 273 x 400 picture, and is gone again.
    ASSERT_EQ(g_dialogSizes.size(), 1u);
    EXPECT_EQ(g_dialogSizes[0].cx, 273);
    EXPECT_EQ(g_dialogSizes[0].cy, 400);
    // The MDI client: id 121, subclassed, the client of DefFrameProc.
    HWND client = jFrameGetMdiClient(frame_);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client, frameMdiClient());
    char cls[32];
    GetClassNameA(client, cls, sizeof cls);
    EXPECT_STREQ(cls, "MDIClient");
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(client, GWLP_WNDPROC)), MdiClientProc);
    EXPECT_NE(GetPropA(client, "VELLO_CONTROL"), nullptr);
    // Hand-over of the frame to the outside libraries.
    EXPECT_EQ(jCTL_GetWnd(), frame_);
    EXPECT_EQ(jdcGetWnd(), frame_);
    EXPECT_EQ(jmtGetMainWnd(), frame_);
    // The default profiles were applied at start-up; the drawing library refuses them here
    // (no profile files beside the test program), so both paths are emptied and the intent is 0.
    EXPECT_EQ(fi->pEnv->pf.nPfIntent, 0);
    EXPECT_STREQ(fi->pEnv->pf.szPfRgb, "");
    EXPECT_STREQ(fi->pEnv->pf.szPfCmyk, "");
    // The drawing library was set up for this edition's documents.
    FileFinfo finfo = {};
    ASSERT_TRUE(jFileGetFinfo(jFileGetFinfoNum(static_cast<DWORD>(DFK_DGX), 0), &finfo));
    EXPECT_STREQ(finfo.szFilter, "Kavira Pro (*.DGX)|*.dgx|");
    DGXINFO info = {};
    info.dwSize = sizeof info;
    ASSERT_TRUE(jFileGetDGXInfo(&info));
    EXPECT_STREQ(info.szCreator, "Kavira 3.x");
    EXPECT_STREQ(info.szComment, "");
    // Steps 25 and 26 posted a new document and the printer check, in this order (the tool
    // windows of step 24 may post commands of their own before them, e.g. the palette's refresh).
    MSG m;
    std::vector<UINT> posted;
    while (PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        posted.push_back(LOWORD(m.wParam));
    const auto startDoc = std::find(posted.begin(), posted.end(), static_cast<UINT>(IDM_STARTDOC));
    const auto checkPrinter = std::find(posted.begin(), posted.end(), static_cast<UINT>(IDM_CHECKPRINTER));
    ASSERT_NE(startDoc, posted.end());
    ASSERT_NE(checkPrinter, posted.end());
    EXPECT_LT(startDoc - posted.begin(), checkPrinter - posted.begin());
    EXPECT_EQ(std::count(posted.begin(), posted.end(), static_cast<UINT>(IDM_STARTDOC)), 1);
}

TEST_F(FrameWindowTest, SecondStartHandsOverItsCommandLine)
{
    std::wstring exe = kvDistPath(L"KVFRONT.exe");
    std::wstring cmd = L"\"" + exe + L"\" C:\\signs\\shop front.dgx";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, kvDistDir().c_str(), &si, &pi));
    // The second start's WM_COPYDATA is a send to this thread: keep the messages flowing.
    DWORD code = STILL_ACTIVE;
    for (int i = 0; i < 400 && code == STILL_ACTIVE; ++i) {
        pump();
        MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 50, QS_ALLINPUT);
        GetExitCodeProcess(pi.hProcess, &code);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u) << "the second start ends after the hand-over";
    std::string got = frameLastOpenRequest();
    EXPECT_NE(got.find("KVFRONT.exe"), std::string::npos) << got;
    const std::string doc = " C:\\signs\\shop front.dgx";
    ASSERT_GE(got.size(), doc.size());
    EXPECT_EQ(got.substr(got.size() - doc.size()), doc) << got;
    EXPECT_TRUE(IsWindow(frame_));
}

TEST_F(FrameWindowTest, CopyDataIsBoundedByItsByteCount)
{
    struct Case {
        const char* what;
        std::string data;
        DWORD cb;
        std::string expected;
    } cases[] = {
        {"terminated", std::string("a.dgx\0", 6), 6, "a.dgx"},
        {"no terminator", "b.dgxGARBAGE", 5, "b.dgx"},
        {"longer than the hand-over takes", std::string(3000, 'x'), 3000, std::string(1024, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COPYDATASTRUCT cds = {0, c.cb, const_cast<char*>(c.data.data())};
        EXPECT_EQ(SendMessageA(frame_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 1);
        EXPECT_EQ(std::string(frameLastOpenRequest()), c.expected);
    }
    // No data: nothing is opened.
    COPYDATASTRUCT none = {0, 0, NULL};
    frameDocOpenFile(frame_, 0, "before");
    EXPECT_EQ(SendMessageA(frame_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&none)), 1);
    EXPECT_STREQ(frameLastOpenRequest(), "before");
}

TEST_F(FrameWindowTest, CancelledSaveQuestionKeepsTheProgram)
{
    HWND doc = newDocument("modified.dgx");
    ASSERT_NE(doc, nullptr);
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frame_)) << "one cancel stops the quit";
    EXPECT_TRUE(IsWindow(doc));
    EXPECT_EQ(g_docCloses, 1);
    EXPECT_FALSE(dropQuit());
    // A shutdown asks the same question and is refused; the document is still open.
    EXPECT_EQ(SendMessageA(frame_, WM_QUERYENDSESSION, 0, 0), 0);
    EXPECT_EQ(g_docQueries, 1);
    EXPECT_TRUE(IsWindow(doc));
    // Answered Yes/No this time: the documents go, then the frame.
    g_docCancels = false;
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(doc));
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_TRUE(dropQuit()) << "the destroy ends the message loop";
    frame_ = NULL;
}

TEST_F(FrameWindowTest, CloseWhileTheStripProgramRunsAsksNothingAndLosesNothing)
{
    HWND doc = newDocument("modified.dgx");
    HWND strip = CreateWindowExA(0, "STATIC", "StripRunner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    FrameInfo* fi = jFrameGetInfo(frame_);
    fi->bChildRun = 1;
    fi->hChildWnd = strip;
    g_docCancels = false;  // a document that would close if it were asked
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frame_));
    EXPECT_TRUE(IsWindow(doc)) << "no document is destroyed while the strip program runs";
    EXPECT_EQ(g_docCloses, 0);
    EXPECT_EQ(SendMessageA(frame_, WM_QUERYENDSESSION, 0, 0), 0) << "the shutdown is refused";
    // Activation goes on to the strip program's window.
    SetActiveWindow(frame_);
    SendMessageA(frame_, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetActiveWindow(), strip);
    fi->bChildRun = 0;
    fi->hChildWnd = NULL;
    DestroyWindow(strip);
}

// The shutdown asks first and closes nothing: another program may still refuse it. Only a
// shutdown that goes ahead takes the documents, without asking again.
TEST_F(FrameWindowTest, ShutdownAsksFirstAndClosesOnlyWhenItGoesAhead)
{
    HWND doc = newDocument("answered.dgx");
    ASSERT_NE(doc, nullptr);
    g_docCancels = false;  // the user answers Yes or No
    EXPECT_EQ(SendMessageA(frame_, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(g_docQueries, 1);
    EXPECT_EQ(g_docCloses, 0);
    EXPECT_TRUE(IsWindow(doc)) << "nothing closed before the shutdown is certain";
    SendMessageA(frame_, WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(IsWindow(doc)) << "another program refused the shutdown: the document stays";
    SendMessageA(frame_, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(IsWindow(doc)) << "the shutdown goes ahead";
    EXPECT_EQ(g_docCloses, 0) << "without a second question";
}

// One close road: WM_CLOSE goes through command 105, which answers 1 itself.
TEST_F(FrameWindowTest, CloseAllCommandAsksEveryDocument)
{
    HWND a = newDocument("a.dgx");
    HWND b = newDocument("b.dgx");
    ASSERT_TRUE(a && b);
    g_docCancels = false;
    EXPECT_EQ(SendMessageA(frame_, WM_COMMAND, IDM_CLOSEALL, 0), 0);
    EXPECT_EQ(g_docCloses, 2);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
    EXPECT_TRUE(IsWindow(frame_)) << "closing all documents keeps the program";
}

TEST_F(FrameWindowTest, EndSessionWritesTheSettings)
{
    int before = frameSettingsWriteCount();
    SendMessageA(frame_, WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(frameSettingsWriteCount(), before) << "a vetoed shutdown writes nothing";
    SendMessageA(frame_, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(frameSettingsWriteCount(), before + 2) << "environment file and user paper file";
    DestroyWindow(frame_);
    EXPECT_EQ(frameSettingsWriteCount(), before + 4) << "the destroy writes them too";
    frame_ = NULL;
}

TEST_F(FrameWindowTest, DestroyLeavesNoLeakAndNoRecord)
{
    HWND doc = newDocument("one.dgx");
    ASSERT_NE(doc, nullptr);
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_NE(fi, nullptr);
    DestroyWindow(frame_);  // documents are destroyed without questions
    EXPECT_EQ(g_docCloses, 0);
    EXPECT_FALSE(IsWindow(doc));
    EXPECT_EQ(frameMdiClient(), nullptr);
    EXPECT_EQ(jMemLiveCount(), live_);
    EXPECT_EQ(jMemCheck(), live_) << "the allocator's own leak check";
    EXPECT_TRUE(dropQuit());
    frame_ = NULL;
}

TEST_F(FrameWindowTest, DroppedFilesOfUnknownKindEachGetOneMessage)
{
    g_boxes = 0;
    g_stopBoxes = 0;
    HANDLE t = CreateThread(NULL, 0, answerBoxes, NULL, 0, NULL);
    frameDocOpenFile(frame_, 0, "before");
    std::string tooLong = "C:\\" + std::string(300, 'p') + ".dgx";
    HDROP drop = makeDrop({"C:\\a\\first.zzz", tooLong, "C:\\a\\third.zzz"});
    EXPECT_EQ(SendMessageA(frame_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0), 0);
    g_stopBoxes = 1;
    WaitForSingleObject(t, 5000);
    CloseHandle(t);
    // One message per file the drawing library does not know (a path that does not fit a
    // path buffer counts as such), and the loop goes on to the next file.
    EXPECT_EQ(g_boxes, 3);
    EXPECT_STREQ(frameLastOpenRequest(), "before");
}

TEST_F(FrameWindowTest, RollPrinterEditionRunsTheRollPrinterMode)
{
    DestroyWindow(frame_);
    dropQuit();
    jAppSetEdition(EDITION_RJ);
    frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, jAppGetTitle(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, NULL, NULL, GetModuleHandleA(NULL), NULL);
    jAppSetEdition(EDITION_PRO);
    ASSERT_NE(frame_, nullptr);
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_NE(fi, nullptr);
    EXPECT_EQ(fi->nUiMode, 2) << "whatever the environment file said";
    EXPECT_STREQ(fi->pEnv->pf.szPfRgb, "");
    EXPECT_EQ(fi->pEnv->pf.nPfIntent, 0);
}

TEST_F(FrameWindowTest, DroppedFilesAfterAnUnknownOneStillOpen)
{
    g_boxes = 0;
    g_stopBoxes = 0;
    HANDLE t = CreateThread(NULL, 0, answerBoxes, NULL, 0, NULL);
    frameDocOpenFile(frame_, 0, "before");
    HDROP drop = makeDrop({"C:\\a\\first.zzz", "C:\\a\\second.dgx"});
    EXPECT_EQ(SendMessageA(frame_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0), 0);
    g_stopBoxes = 1;
    WaitForSingleObject(t, 5000);
    CloseHandle(t);
    // One box for the file of no known kind, one for the document that cannot be read.
    EXPECT_EQ(g_boxes, 2);
    EXPECT_STREQ(frameLastOpenRequest(), "C:\\a\\second.dgx");
}
