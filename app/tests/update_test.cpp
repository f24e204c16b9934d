// The update check through the updater: its command lines (address quoted, unsafe addresses
// refused), the work folder emptied and filled file by file, the worker thread's answers from a
// local answer file with the frame's questions, one check at a time, and the download, which
// starts only after the frame closed through its normal road.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "frame.h"
#include "frameinfo.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvids.h"
#include "kvtest.h"
#include "trans.h"
#include "update.h"
#include "winfind.h"

namespace {

bool japanese()
{
    // 932 is the Japanese ANSI code page, so the interface language under test follows the
    // system's ANSI code page and each run covers one language only.
    return GetACP() == 932;
}

// Handles what is queued now and returns without waiting, so a caller that needs another thread's
// result must call it repeatedly with a Sleep in between.
void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has already taken the WM_QUIT off the queue; skipping it here means it cannot
        // end a later message loop on this thread.
        if (m.message == WM_QUIT)
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Turns each byte into one wchar_t with no code page conversion, which is right for ASCII only.
// Text with double-byte characters would not come out as the same name.
std::wstring widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// Both formatters return 1 with the whole line in the buffer, or 0. Program, address and last
// field are in quotes and the version stands bare; the check leaves its last field empty, while
// the download puts the fixed version 1.0000 and the program's path there.
TEST(UpdateCommandLine, TheAddressIsQuotedAndUnsafeOnesAreRefused)
{
    char out[512];
    ASSERT_EQ(jUpdFormatCheck(out, sizeof out, "C:\\tmp\\kv3vu\\Patchling.exe", "https://upd.invalid/a b", "1.0302"), 1);
    EXPECT_STREQ(out, "\"C:\\tmp\\kv3vu\\Patchling.exe\" *check \"https://upd.invalid/a b\" 1.0302 \"\"");
    ASSERT_EQ(jUpdFormatCheck(out, sizeof out, "P.exe", "", "1.0302"), 1);
    EXPECT_STREQ(out, "\"P.exe\" *check \"\" 1.0302 \"\"") << "no address: an empty field, still one argument";
    ASSERT_EQ(jUpdFormatDownload(out, sizeof out, "P.exe", "x", "C:\\K\\KVFRONT.exe"), 1);
    EXPECT_STREQ(out, "\"P.exe\" *download \"x\" 1.0000 \"C:\\K\\KVFRONT.exe\"");

    // A quote would close the address field early and let the rest pass as further arguments.
    // Control characters, DEL (0x7f) and a null pointer are refused too, by the address test and
    // by both formatters.
    const char* const kUnsafe[] = {"a\" -evil \"b", "line\nbreak", "tab\there", "\x7f", NULL};
    for (const char* a : kUnsafe) {
        EXPECT_EQ(jUpdAddressIsSafe(a), 0) << (a ? a : "(null)");
        EXPECT_EQ(jUpdFormatCheck(out, sizeof out, "P.exe", a, "1.0302"), 0);
        EXPECT_EQ(jUpdFormatDownload(out, sizeof out, "P.exe", a, "K.exe"), 0);
    }
    // The trail byte 0x5c has the value of a backslash and the lead byte is above 0x7f; neither
    // may count as an unsafe character, or Japanese addresses would be refused.
    EXPECT_EQ(jUpdAddressIsSafe("https://upd.example.com/\x95\x5c"), 1) << "double-byte text is fine";
    // The full line needs 47 characters and the terminator, so 20 bytes cannot hold it. The
    // formatter must return 0 rather than hand over a shortened command line.
    char small[20];
    EXPECT_EQ(jUpdFormatCheck(small, sizeof small, "P.exe", "https://upd.invalid/", "1.0302"), 0) << "no cut line";
}

// A program folder with the updater's six files, and a temporary folder of its own.
class Update : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share the program folder and the temporary
    // folder. A test that changes either must put it back or expect what an earlier test left.
    static void SetUpTestSuite()
    {
        root_ = kvTempDir();
        program_ = root_ + L"\\program";
        CreateDirectoryW(program_.c_str(), NULL);
        // The order must match jUpdFileName: entry i is copied under the name jUpdFileName(i)
        // returns, which need not be spelled like the name in this list.
        const wchar_t* const kDist[kUpdFileCount] = {L"Patchling.exe", L"Base.dll", L"Net.dll", L"unlha32.dll", L"net.bmp",
                                                     L"Tessel.dll"};
        for (int i = 0; i < kUpdFileCount; ++i) {
            std::string name = jUpdFileName(i);
            CopyFileW(kvDistPath(kDist[i]).c_str(), (program_ + L"\\" + widen(name)).c_str(), FALSE);
        }
        std::wstring temp = root_ + L"\\temp";
        CreateDirectoryW(temp.c_str(), NULL);
        // Windows looks at TMP before TEMP when asked for the temporary path, so both are set.
        // This has to happen before SetUp asks for the work folder.
        SetEnvironmentVariableW(L"TMP", temp.c_str());
        SetEnvironmentVariableW(L"TEMP", temp.c_str());
        HINSTANCE inst = GetModuleHandleA(NULL);
        jAppSetInstance(inst);
        jTransOpen();
        jTransLoad(inst, kTransResourceId);
        jTransSetLang(japanese() ? 1 : 0);
        frameRegisterClass(inst);
        frameSetBootDelay(0);
    }
    void SetUp() override
    {
        frame_ = CreateWindowExA(0, kFrameClass, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
        ASSERT_NE(frame_, nullptr);
        pump();
        fi_ = jFrameGetInfo(frame_);
        ASSERT_NE(fi_, nullptr);
        // Points the frame at the suite's program folder, the source from which the updater's
        // files are copied.
        lstrcpynA(fi_->szDir, kvNarrow(program_).c_str(), sizeof fi_->szDir);
        char work[MAX_PATH];
        // The path comes back with its closing backslash; the tests append file names to work_
        // directly and rely on that.
        ASSERT_EQ(jUpdWorkFolder(work, sizeof work), 1);
        work_ = work;
    }
    void TearDown() override
    {
        // The download test closes the frame itself, so the window may already be gone here.
        // Otherwise the documents are destroyed before the frame that holds them.
        if (IsWindow(frame_)) {
            HWND client = jFrameGetMdiClient(frame_);
            if (client)
                jWinDestroyDocuments(client);
            DestroyWindow(frame_);
        }
        pump();
    }
    // Writes an answer file under the suite's root and returns its narrow path, ready to be put in
    // szUrl[4] where a web address would otherwise stand.
    std::string answerFile(const char* name, const char* content)
    {
        std::wstring path = root_ + L"\\" + widen(name);
        kvWriteFile(path, content);
        return kvNarrow(path);
    }
    // Starts the check as the menu command does (the Japanese interface offers it; the English
    // run starts the same check directly) and answers each question with `button`; returns the
    // question's text (L"" when none came).
    std::wstring check(int button)
    {
        std::wstring seen;
        kvRunModal(
            [&] {
                if (japanese())
                    SendMessageA(frame_, WM_COMMAND, IDM_HELP_UPDATE, 0);
                else
                    jUpdCheckStart(frame_);
                // The frame clears hUpdThread when it handles the thread's report, and that report
                // is only dispatched by pump, so the loop has to pump and not just sleep. The
                // sleeps add up to 10 seconds at most, so a lost report cannot hang the test.
                for (int i = 0; i < 1000 && fi_->hUpdThread; ++i) {
                    pump();
                    Sleep(10);
                }
                pump();
                return 0;
            },
            [&] {
                HWND box = kvWaitDialog(0xFFFF, 15000);
                if (box)
                    seen = kvAnswerBox(box, button).text;
            });
        return seen;
    }
    static std::wstring root_, program_;
    std::string work_;
    HWND frame_ = NULL;
    // Belongs to the current frame_ and is fetched anew in SetUp; the tests use it only while that
    // window exists.
    FrameInfo* fi_ = NULL;
};
std::wstring Update::root_;
std::wstring Update::program_;

TEST_F(Update, TheWorkFolderIsEmptiedAndEveryFileCopied)
{
    // The folder may be there already from an earlier test; the call then fails without harm, as
    // only its existence matters.
    CreateDirectoryA(work_.c_str(), NULL);
    // This file bears the updater's own name, so finding the name afterwards would prove nothing.
    // The content has to be compared as well.
    ASSERT_TRUE(kvWriteFile(widen(work_) + L"Patchling.exe", "planted"));
    ASSERT_TRUE(kvWriteFile(widen(work_) + L"other.exe", "left over"));
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    char updater[MAX_PATH];
    ASSERT_EQ(jUpdPrepareFolder(fi_->szDir, work_.c_str(), updater, sizeof updater), 1);
    EXPECT_EQ(std::string(updater), work_ + "Patchling.exe");
    EXPECT_NE(kvReadFile(widen(updater)), "planted") << "the program's own updater, not what was left there";
    EXPECT_EQ(GetFileAttributesA((work_ + "other.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    for (int i = 0; i < kUpdFileCount; ++i)
        EXPECT_NE(GetFileAttributesA((work_ + jUpdFileName(i)).c_str()), INVALID_FILE_ATTRIBUTES) << jUpdFileName(i);
    char after[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(after, before) << "the program's current folder stays where it was";

    // One file missing from the program folder: the preparation fails, nothing runs.
    std::wstring lha = program_ + L"\\unlha32.dll", aside = program_ + L"\\unlha32.away";
    // Moved aside, not deleted, because later tests need the complete folder. The checks up to the
    // move back are EXPECTs: an ASSERT would return early and leave the file missing for them.
    ASSERT_TRUE(MoveFileW(lha.c_str(), aside.c_str()));
    EXPECT_EQ(jUpdPrepareFolder(fi_->szDir, work_.c_str(), updater, sizeof updater), 0);
    // An empty address is acceptable to the formatter, so the refusal below comes from the missing
    // file and not from the address.
    fi_->szUrl[4][0] = 0;
    char version[] = "1.0302";
    char program[] = "K.exe";
    char out[MAX_PATH];
    UpdCmd cmd = {fi_->szUrl[4], version, program, out};
    EXPECT_EQ(jUpdStartCheckThread(frame_, &cmd), 0);
    EXPECT_EQ(fi_->hUpdThread, nullptr);
    MoveFileW(aside.c_str(), lha.c_str());
}

TEST_F(Update, TheThreadAnswersFromTheAnswerFileAndTheFrameAsks)
{
    const bool ja = japanese();
    const wchar_t* const newer = ja ? L"更新ﾌﾟﾛｸﾞﾗﾑがあります" : L"An update program is available";
    const wchar_t* const current = ja ? L"最新のﾌﾟﾛｸﾞﾗﾑです" : L"Your program is the latest one";
    const wchar_t* const failure = ja ? L"ｱｯﾌﾟﾃﾞｰﾄ情報の取得に失敗しました" : L"Failed to get the update information";
    // The exit code decides the question. Against the program's 1.0302, an answer of 1.0400 gives
    // 1 (newer), while 1.0302 and 1.0100 both give -1 (current). A file without a version, or no
    // file at all, gives 2 (failure).
    struct Case {
        const char* name;
        const char* content;  // NULL: no such file
        int exitCode;
        const wchar_t* question;
    } const kCases[] = {
        {"newer.txt", "version=1.0400\r\n", 1, newer},
        {"same.txt", "version=1.0302\r\n", -1, current},
        {"older.txt", "version=1.0100\n", -1, current},
        {"garbled.txt", "nothing here\r\n", 2, failure},
        {"missing.txt", NULL, 2, failure},
        // An updater ending with 259 (the "still active" code) is waited for, not polled for ever.
        {"still.txt", "exit=259\r\n", 259, failure},
    };
    for (const Case& c : kCases) {
        // With no content the path is only composed and nothing is written, so the updater is
        // given a file that does not exist.
        std::string path = c.content ? answerFile(c.name, c.content) : kvNarrow(root_) + "\\" + c.name;
        lstrcpynA(fi_->szUrl[4], path.c_str(), kFrameUrlSize);
        // IDNO turns down the offer in the first row, so no download closes the frame that the
        // remaining rows still need.
        std::wstring seen = check(IDNO);
        EXPECT_EQ(fi_->nUpdExitCode, c.exitCode) << c.name;
        EXPECT_NE(seen.find(c.question), std::wstring::npos) << c.name << ": " << kvNarrow(seen);
        EXPECT_EQ(fi_->hUpdThread, nullptr) << "the thread's handle is closed when it reports";
        EXPECT_TRUE(IsWindow(frame_));
    }
    // A web address: nothing is fetched here; the message says why.
    lstrcpynA(fi_->szUrl[4], "https://upd.example.com/kavira", kFrameUrlSize);
    std::wstring seen = check(IDOK);
    EXPECT_EQ(fi_->nUpdExitCode, 2);
    // The exit code 2 is the same as for a garbled or missing answer file; only the message and
    // the updater's log tell this cause apart.
    EXPECT_NE(seen.find(ja ? L"ﾈｯﾄﾜｰｸに接続できない" : L"no network connection"), std::wstring::npos);
    EXPECT_NE(kvReadFile(widen(work_) + L"Patchling.log").find("no network"), std::string::npos);
}

TEST_F(Update, YesToTheOfferAsksTheSecondQuestionAndNoKeepsEverything)
{
    std::string path = answerFile("offer.txt", "version=1.0400\r\n");
    lstrcpynA(fi_->szUrl[4], path.c_str(), kFrameUrlSize);
    std::wstring second;
    kvRunModal(
        [&] {
            jUpdCheckStart(frame_);
            for (int i = 0; i < 1000 && fi_->hUpdThread; ++i) {
                pump();
                Sleep(10);
            }
            pump();
            return 0;
        },
        [&] {
            HWND first = kvWaitDialog(0xFFFF, 15000);
            if (!first)
                return;
            kvClick(first, IDYES);
            // The first box must be gone before the next wait, or that wait could find it again
            // and take it for the second question.
            kvWaitGone(first);
            HWND box = kvWaitDialog(0xFFFF, 5000);
            if (box)
                second = kvAnswerBox(box, IDNO).text;
        });
    // The five pieces, each with its own line breaks, and the program's title.
    const wchar_t* const pieces[] = {
        japanese() ? L"再設定が必要になります。\n\n" : L"must be set again.\n\n",
        japanese() ? L"出力ﾎﾟｰﾄの設定\n\n" : L"output port of the printers\n\n",
        japanese() ? L"保存して下さい。" : L"save them first."};
    for (const wchar_t* piece : pieces)
        EXPECT_NE(second.find(piece), std::wstring::npos) << kvNarrow(second);
    // The search text is a backslash followed by the letter n, as opposed to the real line breaks
    // looked for above.
    EXPECT_EQ(second.find(L"\\n"), std::wstring::npos) << "no escaped line break is shown";
    EXPECT_TRUE(IsWindow(frame_));
    EXPECT_EQ(jUpdDownloadPending(), 0);
}

TEST_F(Update, TheEnglishInterfaceOffersNoCheck)
{
    if (japanese())
        GTEST_SKIP() << "the Japanese interface offers the command";
    std::string path = answerFile("en.txt", "version=1.0400\r\n");
    lstrcpynA(fi_->szUrl[4], path.c_str(), kFrameUrlSize);
    int asked = 0;
    kvRunModal(
        [&] {
            // SendMessage returns only after the frame has handled the command, so a check started
            // by it would already show in hUpdThread.
            SendMessageA(frame_, WM_COMMAND, IDM_HELP_UPDATE, 0);
            // Nothing signals that a box will not come, so the absence is concluded from a wait of
            // half a second.
            return 0;
        },
        [&] { asked = kvWaitDialog(0xFFFF, 500) != NULL; });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(fi_->hUpdThread, nullptr) << "no updater started";
}

TEST_F(Update, OneCheckAtATimeAndAnUnsafeAddressStartsNone)
{
    std::string path = answerFile("slow.txt", "version=1.0400\r\n");
    lstrcpynA(fi_->szUrl[4], path.c_str(), kFrameUrlSize);
    char version[] = "1.0302";
    char program[] = "K.exe";
    char out[MAX_PATH];
    UpdCmd cmd = {fi_->szUrl[4], version, program, out};
    // Started directly and without pumping, so the thread's report stays in the queue until the
    // test takes it out. That makes the state between the thread's end and the frame's handling
    // visible.
    ASSERT_EQ(jUpdStartCheckThread(frame_, &cmd), 1);
    HANDLE first = fi_->hUpdThread;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(jUpdStartCheckThread(frame_, &cmd), 0) << "refused while one runs";
    EXPECT_EQ(fi_->hUpdThread, first);
    ASSERT_EQ(WaitForSingleObject(first, 20000), WAIT_OBJECT_0);
    // The frame takes the result from its queue.
    MSG m;
    bool posted = false;
    for (int i = 0; i < 100 && !posted; ++i) {
        // The filter lets through WM_COMMAND only. Another command found first is removed and
        // dropped, and the loop goes on until the thread's own one turns up.
        posted = PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE) && LOWORD(m.wParam) == IDM_UPD_DESTROYTHREAD;
        if (!posted)
            Sleep(10);
    }
    ASSERT_TRUE(posted);
    EXPECT_EQ(fi_->nUpdExitCode, 0) << "written by the frame when the command arrives, not by the thread";
    kvRunModal(
        [&] {
            // Runs the frame's handler for the report, which stores the exit code, clears the
            // handle and puts up the question. The call does not return until the box is answered,
            // hence the second function.
            DispatchMessageA(&m);
            return 0;
        },
        [&] {
            HWND box = kvWaitDialog(0xFFFF);
            if (box)
                kvAnswerBox(box, IDNO);
        });
    EXPECT_EQ(fi_->nUpdExitCode, 1);
    EXPECT_EQ(fi_->hUpdThread, nullptr);
    // A stray 40407 (no record of ours) asks nothing and changes nothing.
    int asked = 0;
    kvRunModal(
        [&] {
            SendMessageA(frame_, WM_COMMAND, IDM_UPD_DESTROYTHREAD, 12345);
            return 0;
        },
        [&] { asked = kvWaitDialog(0xFFFF, 500) != NULL; });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(fi_->nUpdExitCode, 1);

    // cmd was set up with this same buffer as its address, so the new text is what the next start
    // gets to see.
    lstrcpynA(fi_->szUrl[4], "x\" *download \"y", kFrameUrlSize);
    EXPECT_EQ(jUpdStartCheckThread(frame_, &cmd), 0) << "an address with quotes never reaches a command line";
    EXPECT_EQ(fi_->hUpdThread, nullptr);
}

TEST_F(Update, TheDownloadStartsOnlyAfterTheFrameClosedThroughItsRoad)
{
    std::string path = answerFile("dl.txt", "version=1.0400\r\n");
    lstrcpynA(fi_->szUrl[4], path.c_str(), kFrameUrlSize);
    // A close the frame refuses (here: the strip program still runs) drops the download.
    fi_->bChildRun = 1;
    // Starting only marks the download as pending and leaves the close in the queue: the frame is
    // still there right after the call, and the refusal takes effect in pump.
    ASSERT_EQ(jUpdDownloadStart(frame_), 1);
    EXPECT_EQ(jUpdDownloadPending(), 1);
    EXPECT_TRUE(IsWindow(frame_)) << "nothing destroyed the frame directly";
    pump();
    EXPECT_TRUE(IsWindow(frame_));
    EXPECT_EQ(jUpdDownloadPending(), 0) << "the refused close cancelled it";
    // Gives an updater started by mistake time to write its log, so that the check for an absent
    // log means something.
    Sleep(300);
    EXPECT_EQ(kvReadFile(widen(work_) + L"Patchling.log"), "<none>");

    // The close goes ahead: the updater runs once the frame is gone.
    fi_->bChildRun = 0;
    // This second start also shows that the refused close left nothing behind that would block a
    // new download.
    ASSERT_EQ(jUpdDownloadStart(frame_), 1);
    for (int i = 0; i < 200 && IsWindow(frame_); ++i) {
        pump();
        Sleep(10);
    }
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_EQ(jUpdDownloadPending(), 0);
    std::string log;
    // The updater outlives the frame and runs on its own, so its log is the only evidence of what
    // it was told to do. It is polled for up to 10 seconds.
    kvWaitUntil([&] {
        // The updater may still be writing its log: wait for its last line, not for the file.
        log = kvReadFile(widen(work_) + L"Patchling.log");
        return log.find("nothing was fetched") != std::string::npos;
    }, 10000);
    EXPECT_NE(log.find("download " + path + " for "), std::string::npos) << log;
    EXPECT_NE(log.find("nothing was fetched"), std::string::npos);
}

}  // namespace
