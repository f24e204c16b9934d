// KVFRONT as the user starts it, under the test display: each test runs the real program
// from its own copy of the program folder (Base.ini and the mode file set by the test), so
// no test reads or writes the files of an installation.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "kvids.h"
#include "kvtest.h"

namespace {

bool japaneseLocale()
{
    const char* loc = getenv("KV_LOCALE");
    return loc && strcmp(loc, "ja") == 0;
}

// A copy of the installed layout for one test, with the Base texts and the mode file given.
// modeFile NULL removes the mode file.
std::wstring programFolder(const wchar_t* name, const char* product, const char* language, const char* modeFile)
{
    std::wstring dir = kvProgramCopy(name);
    std::string ini = "[Oem]\r\nProduct=" + std::string(product) + "\r\nLanguage=" + language + "\r\n";
    EXPECT_TRUE(kvWriteFile(dir + L"\\Base.ini", ini));
    std::wstring mode = dir + L"\\ini\\KVFRONTmode.ini";
    if (modeFile)
        EXPECT_TRUE(kvWriteFile(mode, modeFile));
    else
        DeleteFileW(mode.c_str());
    return dir;
}

// KVFRONT started from a program folder, with the command line it was given.
struct Program : KvProcess {
    std::wstring commandLine;
};

void start(Program& p, const std::wstring& dir, const std::wstring& args = L"")
{
    std::wstring exe = dir + L"\\KVFRONT.exe";
    p.commandLine = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
    ASSERT_TRUE(kvStart(p, exe, args, dir));
}

HWND findTop(DWORD pid, const char* cls)
{
    return kvFindTop(pid, cls);
}

HWND waitTop(const Program& p, const char* cls)
{
    return kvWaitTop(p, cls);
}

// Until cond holds or 20 s passed (a loaded machine takes seconds where an idle one takes
// milliseconds); whether it holds.
template <class F>
bool waitUntil(F cond)
{
    for (int i = 0; i < 800 && !cond(); ++i)
        Sleep(25);
    return cond();
}

// The frame of the process once its creation has shown it.
HWND waitShown(const Program& p)
{
    HWND frame = waitTop(p, "KAVIRA30J");
    if (frame)
        waitUntil([&] { return IsWindowVisible(frame) != FALSE; });
    return frame;
}

int countFrames()
{
    int n = 0;
    HWND w = NULL;
    while ((w = FindWindowExA(NULL, w, "KAVIRA30J", NULL)) != NULL)
        ++n;
    return n;
}

DWORD waitExit(const Program& p, DWORD ms = 20000)
{
    return kvWaitExit(p, ms);
}

std::string textOf(HWND w)
{
    char buf[512] = {};
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

// A message box of the process once it is up and has its caption.
HWND waitBox(const Program& p)
{
    HWND box = waitTop(p, "#32770");
    if (box)
        waitUntil([&] { return IsWindowVisible(box) && !textOf(box).empty(); });
    return box;
}

BOOL CALLBACK staticText(HWND w, LPARAM l)
{
    char cls[32];
    GetClassNameA(w, cls, sizeof cls);
    std::string t = textOf(w);
    if (_stricmp(cls, "Static") == 0 && !t.empty())
        *reinterpret_cast<std::string*>(l) = t;
    return TRUE;
}

// The message text of a message box.
std::string boxText(HWND box)
{
    std::string t;
    EnumChildWindows(box, staticText, reinterpret_cast<LPARAM>(&t));
    return t;
}

void closeFrame(Program& p, HWND frame)
{
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(waitExit(p), 0u);
}

struct TitleCase {
    const wchar_t* folder;
    const char* language;
    const char* modeFile;
    const char* japaneseTitle;  // in the Japanese locale
    const char* englishTitle;   // in the English locale
};

}  // namespace

TEST(KvfrontRun, TitleByLanguageAndEdition)
{
    const TitleCase cases[] = {
        // English: the mode file is never read, so none is needed.
        {L"english", "english", NULL, "Kavira Pro", "Kavira Pro"},
        {L"rolljet", "japanese", "00000003\r\n", "Kavira III", "Kavira III"},
        {L"standard", "japanese", "abc00000002xyz", "Kavira", "Kavira"},
        {L"pro", "japanese", "00000004", "Kavira Pro", "Kavira Pro"},
        {L"both", "japanese", "00000003 00000001", "Kavira Lumatune", "Kavira Lumatune"},
        // "Japanese" with a capital J is not the Japanese language.
        {L"capital", "Japanese", "00000003", "Kavira Pro", "Kavira Pro"},
        // No language text: the system's language decides.
        {L"system", "", "00000003", "Kavira III", "Kavira Pro"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " / " + (c.modeFile ? c.modeFile : "(no mode file)"));
        std::wstring dir = programFolder(c.folder, "KaviraPro", c.language, c.modeFile);
        Program p;
        start(p, dir);
        HWND frame = waitShown(p);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(IsWindowVisible(frame));
        EXPECT_EQ(textOf(frame), japaneseLocale() ? c.japaneseTitle : c.englishTitle);
        // The frame is created 800 x 600 and then places itself and loads its menu set,
        // so neither its size nor its menu is checked here.
        // The frame class and window as registered and created (another process sees the
        // class style, not its icons or brush).
        EXPECT_EQ(GetClassLongPtrA(frame, GCL_STYLE), 0u);
        EXPECT_EQ(GetWindowLongA(frame, GWL_STYLE) & 0x02CF0000, 0x02CF0000);
        EXPECT_TRUE(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_APPWINDOW);
        EXPECT_EQ(GetParent(frame), nullptr);
        closeFrame(p, frame);
    }
}

TEST(KvfrontRun, EmptyModeFileEndsStartUp)
{
    std::wstring dir = programFolder(L"emptymode", "KaviraPro", "japanese", "");
    Program p;
    start(p, dir);
    HWND box = waitBox(p);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box), "Error");
    if (japaneseLocale()) {
        EXPECT_EQ(boxText(box), "ｱﾌﾟﾘｹｰｼｮﾝの起動に失敗しました");
    }
    EXPECT_EQ(findTop(p.pi.dwProcessId, "KAVIRA30J"), nullptr);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(waitExit(p), 0u);
}

TEST(KvfrontRun, MissingModeFileEndsJapaneseStartUp)
{
    std::wstring dir = programFolder(L"nomode", "KaviraPro", "japanese", NULL);
    Program p;
    start(p, dir);
    HWND box = waitBox(p);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box), "Error");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(waitExit(p), 0u);
}

TEST(KvfrontRun, ForeignProductWarnsAndStarts)
{
    struct Case {
        const wchar_t* folder;
        const char* language;
        const char* caption;
        const char* text;  // NULL: not compared (Japanese bytes in an English locale)
    };
    const Case cases[] = {
        {L"product-en", "english", "Kavira Pro", "Failed to launch"},
        {L"product-ja", "japanese", "Kavira III", japaneseLocale() ? "起動に失敗しました" : NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::wstring dir = programFolder(c.folder, "OtherPro", c.language, "00000003");
        Program p;
        start(p, dir);
        HWND box = waitBox(p);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(box), c.caption);
        if (c.text) {
            EXPECT_EQ(boxText(box), c.text);
        }
        EXPECT_EQ(findTop(p.pi.dwProcessId, "KAVIRA30J"), nullptr) << "the frame comes after the message";
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        HWND frame = waitTop(p, "KAVIRA30J");
        ASSERT_NE(frame, nullptr);
        closeFrame(p, frame);
    }
}

namespace {

BOOL CALLBACK findStartQuestion(HWND w, LPARAM lp)
{
    auto* found = reinterpret_cast<std::pair<DWORD, HWND>*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (pid == found->first && strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && GetDlgItem(w, 1251)) {
        found->second = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// A close that reaches the frame while its start-up still runs (here while the start-up's
// internet question is up, whose loop hands on the frame's messages) waits until the start-up
// is over: the frame then closes as asked, and the process ends cleanly (it had destroyed the
// frame's record under the start-up and crashed at exit).
TEST(KvfrontRun, CloseDuringStartUpWaitsForTheStartUp)
{
    kvKeepStartQuestion(true);
    std::wstring dir = programFolder(L"earlyclose", "KaviraPro", "english", NULL);
    Program p;
    start(p, dir);
    std::pair<DWORD, HWND> question(p.pi.dwProcessId, nullptr);
    waitUntil([&] {
        EnumWindows(findStartQuestion, reinterpret_cast<LPARAM>(&question));
        return question.second != nullptr;
    });
    HWND frame = findTop(p.pi.dwProcessId, "KAVIRA30J");
    kvKeepStartQuestion(false);
    ASSERT_NE(question.second, nullptr) << "the internet question of a start without settings";
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(IsWindowVisible(frame)) << "still starting";
    PostMessageA(frame, WM_CLOSE, 0, 0);
    Sleep(300);
    EXPECT_TRUE(IsWindow(frame)) << "the frame stays while its start-up runs";
    PostMessageA(question.second, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(waitExit(p), 0u) << "closed once started, without a crash";
}

TEST(KvfrontRun, SecondStartRestoresTheFirst)
{
    std::wstring dir = programFolder(L"twice", "KaviraPro", "english", NULL);
    Program first;
    start(first, dir);
    HWND frame = waitShown(first);
    ASSERT_NE(frame, nullptr);
    ShowWindow(frame, SW_MINIMIZE);
    ASSERT_TRUE(waitUntil([&] { return IsIconic(frame) != FALSE; }));

    Program second;
    start(second, dir, L"\"C:\\signs\\shop front.dgx\"");
    EXPECT_EQ(waitExit(second), 0u);
    EXPECT_FALSE(IsIconic(frame)) << "the running frame was restored";
    EXPECT_EQ(countFrames(), 1);
    EXPECT_EQ(WaitForSingleObject(first.pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // The handed-over path names no file: the running program says it could not read it.
    HWND box = waitBox(first);
    ASSERT_NE(box, nullptr);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    waitUntil([&] { return !IsWindow(box); });
    closeFrame(first, frame);
}

namespace {

std::string g_received;
int g_copies;

LRESULT CALLBACK receiverProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_COPYDATA) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        ++g_copies;
        EXPECT_EQ(wp, 0u);
        EXPECT_EQ(cds->dwData, 0u);
        g_received.assign(static_cast<const char*>(cds->lpData), cds->cbData);
        return 1;
    }
    return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

// This test's own window stands for the running program: it sees exactly what a second
// start hands over.
TEST(KvfrontRun, SecondStartHandsOverItsWholeCommandLine)
{
    ASSERT_EQ(countFrames(), 0);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = receiverProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "KAVIRA30J";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND running = CreateWindowA("KAVIRA30J", "stand-in", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL,
                                 wc.hInstance, NULL);
    ASSERT_NE(running, nullptr);
    ShowWindow(running, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(running));

    std::wstring dir = programFolder(L"handover", "KaviraPro", "english", NULL);
    Program second;
    start(second, dir, L"\"C:\\signs\\menu board.dgx\"");
    // Keep this window answering while the other process sends to it.
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, &second.pi.hProcess, FALSE, 20000, QS_ALLINPUT);
        if (r != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    EXPECT_EQ(waitExit(second, 0), 0u);
    EXPECT_EQ(g_copies, 1);
    char expected[1024];
    WideCharToMultiByte(CP_ACP, 0, second.commandLine.c_str(), -1, expected, sizeof expected, NULL, NULL);
    // The whole command line with its program path, and its terminator counted in cbData.
    EXPECT_EQ(g_received, std::string(expected) + '\0');
    EXPECT_FALSE(IsIconic(running));
    DestroyWindow(running);
    UnregisterClassA("KAVIRA30J", wc.hInstance);
}

namespace {

// A dialog or message box the program shows, once it is up: the button given pressed (0: the
// dialog's default button, as Enter presses it), then until it has gone.
bool answer(const Program& p, WPARAM button)
{
    HWND dlg = kvWaitTop(p, "#32770", 20000, true);
    if (!dlg)
        return false;
    if (!button) {
        const LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
        button = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    }
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, button)));
    return waitUntil([&] { return !IsWindow(dlg); });
}

}  // namespace

// File > Exit ends the program: its windows go and so does its process, also after a session in
// the roll-printer menus that made a series text and a serial number and then left the document
// unsaved.
TEST(KvfrontRun, ExitFromTheFileMenuEndsTheProcess)
{
    struct Case {
        const wchar_t* folder;
        bool work;  // the roll-printer menus, a series text and a serial number, not saved
    } cases[] = {{L"exit-plain", false}, {L"exit-work", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work ? "after work" : "at once");
        std::wstring dir = programFolder(c.folder, "KaviraPro", "english", NULL);
        Program p;
        start(p, dir);
        HWND frame = waitShown(p);
        ASSERT_NE(frame, nullptr);
        if (c.work) {
            PostMessageA(frame, WM_COMMAND, IDM_UI_MODE2, 0);
            PostMessageA(frame, WM_COMMAND, IDM_TEXT_SERIESNEW, 0);
            ASSERT_TRUE(answer(p, 0)) << "the series text dialog";
            PostMessageA(frame, WM_COMMAND, IDM_TEXT_SERIALMAKE, 0);
            ASSERT_TRUE(answer(p, 0)) << "the serial number dialog";
        }
        PostMessageA(frame, WM_COMMAND, IDM_FILE_EXIT, 0);
        if (c.work) {
            ASSERT_TRUE(answer(p, IDNO)) << "the document's save question";
        }
        EXPECT_EQ(waitExit(p), 0u) << "the process ends, with exit code 0";
        if (WaitForSingleObject(p.pi.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(p.pi.hProcess, 99);
    }
}
