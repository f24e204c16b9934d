// The printer stream of a job: the stages of a printer job unwind as far as they were begun,
// every failure keeps its reason, a folder port takes each job as a file of its own, and a
// machine set up for the first time prints into the installation's Output folder.
//
// The printer calls are the spooler's own, each replaced in the library's import table by one
// of this test that records it and fails where a case says.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jspool.h"
#include "kvtest.h"

namespace {

std::string g_calls;         // one word a call: "open doc page write endpage enddoc close"
std::string g_failAt;        // the call that fails
const HANDLE kPrinter = reinterpret_cast<HANDLE>(0x5150);

void call(const char* name) { g_calls += (g_calls.empty() ? "" : " ") + std::string(name); }
BOOL failing(const char* name)
{
    call(name);
    if (g_failAt == name) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI fakeOpen(LPSTR, LPHANDLE h, LPPRINTER_DEFAULTSA)
{
    *h = failing("open") ? kPrinter : NULL;
    return *h != NULL;
}
DWORD WINAPI fakeStartDoc(HANDLE, DWORD, LPBYTE) { return failing("doc") ? 7 : 0; }
BOOL WINAPI fakeStartPage(HANDLE) { return failing("page"); }
BOOL WINAPI fakeWrite(HANDLE, LPVOID, DWORD n, LPDWORD put)
{
    BOOL ok = failing("write");
    *put = ok ? n : 0;
    return ok;
}
BOOL WINAPI fakeEndPage(HANDLE) { return failing("endpage"); }
BOOL WINAPI fakeEndDoc(HANDLE) { return failing("enddoc"); }
BOOL WINAPI fakeClose(HANDLE) { return failing("close"); }

// Points one import of a loaded module at another function.
bool patchImport(HMODULE module, const char* dll, const char* name, void* with)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
        if (_stricmp(reinterpret_cast<char*>(base + imp->Name), dll) != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<char*>(byName->Name), name) != 0)
                continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(with);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return true;
        }
    }
    return false;
}

class SpoolPrinter : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HMODULE spool = GetModuleHandleW(L"Spool.dll");
        ASSERT_TRUE(spool);
        const struct {
            const char* name;
            void* with;
        } fakes[] = {
            {"OpenPrinterA", reinterpret_cast<void*>(fakeOpen)},
            {"StartDocPrinterA", reinterpret_cast<void*>(fakeStartDoc)},
            {"StartPagePrinter", reinterpret_cast<void*>(fakeStartPage)},
            {"WritePrinter", reinterpret_cast<void*>(fakeWrite)},
            {"EndPagePrinter", reinterpret_cast<void*>(fakeEndPage)},
            {"EndDocPrinter", reinterpret_cast<void*>(fakeEndDoc)},
            {"ClosePrinter", reinterpret_cast<void*>(fakeClose)},
        };
        for (const auto& f : fakes)
            ASSERT_TRUE(patchImport(spool, "WINSPOOL.DRV", f.name, f.with)) << f.name;
    }
};

SpoolOpenInfo printerJob()
{
    SpoolOpenInfo info = {};
    strcpy(info.szDocName, "poster");
    strcpy(info.szDevice, "Rolljet queue");
    info.nOne = 1;
    return info;
}

std::string lastError()
{
    char text[1024] = "";
    jSplGetLastError(text, sizeof text);
    return text;
}

}  // namespace

// A stage that fails ends the job at once: what was begun is undone, in reverse, and nothing
// after it is called (a failed page start used to go unnoticed, the bytes were written into a
// job without a page and its close ended a page that had never begun). Its reason names the
// printer and the stage.
TEST_F(SpoolPrinter, AFailedStageUndoesOnlyWhatWasBegun)
{
    const struct {
        const char* failAt;
        const char* calls;
        const char* reason;
    } cases[] = {
        {"open", "open", "cannot be opened"},
        {"doc", "open doc close", "did not start the job"},
        {"page", "open doc page enddoc close", "did not start the page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        g_calls.clear();
        g_failAt = c.failAt;
        const SpoolOpenInfo info = printerJob();
        SplJob job = jSplOpen(&info);
        EXPECT_EQ(job, nullptr) << "a job opened on a failed stage";
        if (job) {
            jSplWrite_s(job, "\x1bR");
            jSplWritePrinter(job);
            jSplEnd(job);
            jSplClose(job);
        }
        EXPECT_EQ(g_calls, c.calls);
        const std::string why = lastError();
        EXPECT_NE(why.find("\"Rolljet queue\""), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// A job that went through begins and ends each stage once; a refused write stops the job, and
// its end still undoes the page and the job it had begun.
TEST_F(SpoolPrinter, AJobEndsEachStageItBeganOnce)
{
    const struct {
        const char* failAt;
        int end;
        const char* calls;
    } cases[] = {
        {"", 1, "open doc page write endpage enddoc close"},
        {"write", 0, "open doc page write endpage enddoc close"},
        {"endpage", 0, "open doc page write endpage enddoc close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        g_calls.clear();
        g_failAt = c.failAt;
        const SpoolOpenInfo info = printerJob();
        SplJob job = jSplOpen(&info);
        ASSERT_NE(job, nullptr);
        jSplWrite_s(job, "\x1bR\x1bP010");
        jSplWritePrinter(job);
        EXPECT_EQ(jSplGetStatus(job), g_failAt == "write" ? 0 : 1);
        EXPECT_EQ(jSplEnd(job), c.end);
        jSplClose(job);
        EXPECT_EQ(g_calls, c.calls);
        char out[MAX_PATH] = "", made[MAX_PATH] = "x";
        jSplGetLastOutput(out, sizeof out);
        EXPECT_STREQ(out, c.end ? "Rolljet queue" : "");
        jSplGetLastMade(made, sizeof made);
        EXPECT_STREQ(made, "") << "a printer's job is no file";
        EXPECT_EQ(lastError().empty(), c.end == 1) << lastError();
    }
}

// A folder port makes a new file for each job, named after the job's document, which appears
// only once the job ended well: while it is written it is a ".part". A document name that
// cannot be a file name is made into one.
TEST(SpoolFolder, EachJobIsAFileOfItsOwnThatAppearsWhole)
{
    const std::string folder = kvNarrow(kvTempDir()) + "\\out";  // made by the first job
    SpoolOpenInfo info = {};
    strcpy(info.szDocName, "sale: 50%");
    strcpy(info.szPort, (folder + "\\").c_str());
    info.nOne = 1;
    std::vector<std::string> made;
    for (int k = 0; k < 2; ++k) {
        SplJob job = jSplOpen(&info);
        ASSERT_NE(job, nullptr) << lastError();
        jSplWrite_s(job, k ? "\x1bR second" : "\x1bR first");
        jSplWritePrinter(job);
        const std::vector<std::string> during = kvFileNames(folder);
        EXPECT_EQ(during.size(), made.size() + 1);
        for (const std::string& f : during) {
            if (std::find(made.begin(), made.end(), f) == made.end()) {
                EXPECT_EQ(f.substr(f.size() - 9), ".prn.part") << f;
            }
        }
        EXPECT_EQ(jSplEnd(job), 1);
        jSplClose(job);
        EXPECT_EQ(jSplGetLastSent(), 1);
        char out[MAX_PATH] = "", byPort[MAX_PATH] = "";
        jSplGetLastOutput(out, sizeof out);
        jSplGetLastMade(byPort, sizeof byPort);
        EXPECT_STREQ(byPort, out) << "the file the folder port made";
        const std::string file = out;
        ASSERT_EQ(file.compare(0, folder.size() + 1, folder + "\\"), 0) << file;
        const std::string name = file.substr(folder.size() + 1);
        EXPECT_EQ(name.compare(0, 10, "sale_ 50% "), 0) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".prn") << name;
        EXPECT_EQ(kvReadFile(std::wstring(file.begin(), file.end())), k ? "\x1bR second" : "\x1bR first");
        made.push_back(name);
    }
    EXPECT_NE(made[0], made[1]) << "the second job replaced the first";
    EXPECT_EQ(kvFileNames(folder).size(), 2u);
}

// A job that fails on a folder port leaves nothing behind: its part goes, whether the output
// stopped it after some bytes or the disk took none (it used to stay, 0 bytes when the disk was
// full), and the reason says what failed, once. Nothing of it was sent.
TEST(SpoolFolder, AFailedJobLeavesNoPartBehind)
{
    const std::string folder = kvNarrow(kvTempDir()) + "\\failing out";
    SpoolOpenInfo info = {};
    strcpy(info.szDocName, "poster");
    strcpy(info.szPort, (folder + "\\").c_str());
    info.nOne = 1;
    const struct {
        const char* name;
        int failStatus, failSend;
        const char* reason;
    } cases[] = {
        {"stopped by the output", 1, -1, "stopped the job"},
        {"a full disk", -1, 0, "Writing the output file"},
        {"a disk full half way", -1, 5, "Writing the output file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jSplTestFailStatusAfter(c.failStatus);
        jSplTestFailSendAfter(c.failSend);
        SplJob job = jSplOpen(&info);
        jSplTestFailStatusAfter(-1);
        jSplTestFailSendAfter(-1);
        ASSERT_NE(job, nullptr) << lastError();
        jSplWrite_s(job, "\x1bR poster");
        jSplWritePrinter(job);
        EXPECT_EQ(jSplGetStatus(job), 0);
        EXPECT_EQ(jSplEnd(job), 0);
        jSplClose(job);
        EXPECT_EQ(kvFileNames(folder), std::vector<std::string>{}) << "the failed job left its file";
        const std::string why = lastError();
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(why.find(c.reason), why.rfind(c.reason)) << "said twice: " << why;
        EXPECT_EQ(why.find(".part\" ("), why.rfind(".part\" (")) << why;
        EXPECT_EQ(why.find("What was written"), std::string::npos) << why;
        EXPECT_EQ(jSplGetLastSent(), 0) << "nothing of the job stayed";
        char out[MAX_PATH] = "x";
        jSplGetLastOutput(out, sizeof out);
        EXPECT_STREQ(out, "");
        jSplGetLastMade(out, sizeof out);
        EXPECT_STREQ(out, "");
    }
}

// A job the user cancels on a folder port leaves nothing either: its file would end in the abort
// trailer and look printable, yet it is not the job asked for. Nothing claims a file then; only a
// part the system would not let go stays, and the reason names it as no whole print.
TEST(SpoolFolder, ACancelledJobLeavesNoFileBehind)
{
    const std::string folder = kvNarrow(kvTempDir()) + "\\cancelled out";
    SpoolOpenInfo info = {};
    strcpy(info.szDocName, "poster");
    strcpy(info.szPort, (folder + "\\").c_str());
    info.nOne = 1;
    const struct {
        const char* name;
        bool held;  // another program reads the part while the job ends
    } cases[] = {{"cancelled", false}, {"cancelled, its part held open", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SplJob job = jSplOpen(&info);
        ASSERT_NE(job, nullptr) << lastError();
        jSplWrite_s(job, "\x1bR first lines");
        jSplWritePrinter(job);
        const std::vector<std::string> during = kvFileNames(folder);
        ASSERT_EQ(during.size(), 1u);
        const std::string part = folder + "\\" + during[0];
        HANDLE reader = c.held ? CreateFileA(part.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                             OPEN_EXISTING, 0, NULL)
                               : INVALID_HANDLE_VALUE;
        ASSERT_EQ(c.held, reader != INVALID_HANDLE_VALUE);
        jSplSetAbortPoint(job);
        EXPECT_EQ(jSplAbort(job), 1);
        jSplWrite_s(job, "\x1bW\x1bR");  // the closing feed and cut still go out
        jSplWritePrinter(job);
        EXPECT_EQ(jSplEnd(job), 0) << "a cancelled job is no whole print";
        jSplClose(job);
        if (reader != INVALID_HANDLE_VALUE)
            CloseHandle(reader);
        char out[MAX_PATH] = "x", made[MAX_PATH] = "x";
        jSplGetLastOutput(out, sizeof out);
        jSplGetLastMade(made, sizeof made);
        EXPECT_STREQ(out, "");
        EXPECT_STREQ(made, "") << "no file to name";
        const std::string why = lastError();
        if (!c.held) {
            EXPECT_EQ(kvFileNames(folder), std::vector<std::string>{}) << "the cancelled job left its file";
            EXPECT_EQ(why, "") << "a cancel is no failure of the output";
            EXPECT_EQ(jSplGetLastSent(), 0);
        } else {
            EXPECT_EQ(kvFileNames(folder), std::vector<std::string>{during[0]});
            EXPECT_NE(why.find("\"" + part + "\""), std::string::npos) << why;
            EXPECT_NE(why.find("no whole print"), std::string::npos) << why;
            EXPECT_EQ(jSplGetLastSent(), 1) << "its bytes stayed";
            DeleteFileA(part.c_str());
        }
    }
}

// A printer queue took what went out before the cancel, and the abort trailer after it: the job
// ends there as one whole job.
TEST_F(SpoolPrinter, ACancelledJobStillEndsAtThePrinter)
{
    g_calls.clear();
    g_failAt.clear();
    const SpoolOpenInfo info = printerJob();
    SplJob job = jSplOpen(&info);
    ASSERT_NE(job, nullptr);
    jSplWrite_s(job, "\x1bR first lines");
    jSplWritePrinter(job);
    jSplSetAbortPoint(job);
    jSplAbort(job);
    jSplWrite_s(job, "\x1bW\x1bR");
    jSplWritePrinter(job);
    EXPECT_EQ(jSplEnd(job), 1);
    jSplClose(job);
    EXPECT_EQ(g_calls, "open doc page write write endpage enddoc close");
    char out[MAX_PATH] = "";
    jSplGetLastOutput(out, sizeof out);
    EXPECT_STREQ(out, "Rolljet queue");
}

// A machine set up for the first time writes into the folder Output beside the program, never
// to the system's default printer (which took a roll printer's stream as a document).
TEST(SpoolFolder, ANewMachinePrintsIntoTheOutputFolderBesideTheProgram)
{
    char device[260] = "x", port[260] = "";
    ASSERT_EQ(jSplGetPort(device, port), 1);
    EXPECT_STREQ(device, "");
    EXPECT_EQ(std::string(port), kvNarrow(kvDistDir()) + "\\Output\\");
}

// A port file that cannot be made fails with its path and the system's reason.
TEST(SpoolFolder, APortThatCannotBeWrittenSaysWhichAndWhy)
{
    SpoolOpenInfo info = {};
    strcpy(info.szPort, (kvNarrow(kvTempDir()) + "\\no such folder\\out.prn").c_str());
    info.nOne = 1;
    EXPECT_EQ(jSplOpen(&info), nullptr);
    const std::string why = lastError();
    EXPECT_NE(why.find("no such folder\\out.prn\""), std::string::npos) << why;
    EXPECT_NE(why.find("(error 3"), std::string::npos) << why;
    info.szPort[0] = 0;
    EXPECT_EQ(jSplOpen(&info), nullptr);
    EXPECT_EQ(lastError(), "No output printer or port is set.");
}

namespace {

struct HookSeen {
    std::string port;
    int calls = 0;
    std::string atCall;  // what the port held when the hook came
    int answer = 1;
};

int seeSend(void* context)
{
    auto* h = static_cast<HookSeen*>(context);
    ++h->calls;
    h->atCall = kvReadFile(std::wstring(h->port.begin(), h->port.end()));
    return h->answer;
}

}  // namespace

// The send hook comes once a job, right before its first bytes reach the destination (with a
// spool file: when the gathered job goes out at its end), never after; a hook that refuses stops
// the job with nothing sent. A caller marks there that a job's output may have begun.
TEST(SpoolFolder, TheSendHookComesOnceRightBeforeTheFirstBytes)
{
    const struct {
        const char* name;
        int mode;
        int answer;
    } cases[] = {{"straight", 0, 1}, {"through a spool file", 1, 1}, {"refused", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HookSeen seen;
        seen.port = kvNarrow(kvTempDir()) + "\\hook " + c.name + ".prn";
        seen.answer = c.answer;
        SpoolOpenInfo info = {};
        strcpy(info.szDocName, "poster");
        strcpy(info.szPort, seen.port.c_str());
        strcpy(info.szSpoolFile, (seen.port + ".spl").c_str());
        info.nMode = c.mode;
        info.nOne = 1;
        jSplSetSendHook(seeSend, &seen);
        SplJob job = jSplOpen(&info);
        ASSERT_NE(job, nullptr) << lastError();
        EXPECT_EQ(seen.calls, 0) << "before any byte";
        jSplWrite_s(job, "\x1bR first");
        jSplWritePrinter(job);
        EXPECT_EQ(seen.calls, c.mode == 0 ? 1 : 0);
        jSplWrite_s(job, " second");
        jSplWritePrinter(job);
        EXPECT_EQ(jSplEnd(job), c.answer);
        jSplClose(job);
        jSplSetSendHook(NULL, NULL);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.atCall, "") << "bytes went out before the hook";
        EXPECT_EQ(kvReadFile(std::wstring(seen.port.begin(), seen.port.end())), c.answer ? "\x1bR first second" : "");
        EXPECT_EQ(jSplGetLastSent(), c.answer);
        EXPECT_EQ(lastError().empty(), c.answer == 1) << lastError();
    }
}
