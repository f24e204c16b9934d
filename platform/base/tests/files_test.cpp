// Atomic file replacement, the bounded double-byte-safe copy and the language rule.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "jbase.h"
#include "jregs.h"
#include "kvtest.h"

namespace {

std::string ansi(const std::wstring& w)
{
    char buf[MAX_PATH * 2];
    int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return n > 0 ? std::string(buf) : std::string();
}

std::string readAll(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, NULL) && got)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

// Names in the folder other than the ones a test made: a leftover temporary shows here.
int countFiles(const std::string& folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do {
        if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, ".."))
            ++n;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

class AtomicFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int serial = 0;
        dir = ansi(kvTempDir()) + "\\a" + std::to_string(++serial);
        ASSERT_TRUE(CreateDirectoryA(dir.c_str(), NULL));
        target = dir + "\\target.dat";
    }
    void TearDown() override { jFilesAtomicTestFail(0); }
    std::string dir;
    std::string target;
};

}  // namespace

TEST_F(AtomicFiles, WritesNewAndReplacesOld)
{
    ASSERT_EQ(jFilesWriteAtomic(target.c_str(), "first", 5), 1);
    EXPECT_EQ(readAll(target), "first");
    ASSERT_EQ(jFilesWriteAtomic(target.c_str(), "second one", 10), 1);
    EXPECT_EQ(readAll(target), "second one");
    ASSERT_EQ(jFilesWriteAtomic(target.c_str(), "", 0), 1);  // an empty file is a file
    EXPECT_EQ(readAll(target), "");
    EXPECT_EQ(countFiles(dir), 1);
}

// Whatever step fails, the previous file is left byte for byte and no temporary stays.
TEST_F(AtomicFiles, FailureAtEveryStepKeepsThePreviousFile)
{
    std::string old(70000, '\0');
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = char(i * 7 + 3);
    ASSERT_EQ(jFilesWriteAtomic(target.c_str(), old.data(), old.size()), 1);
    const std::string fresh(90000, 'x');
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        jFilesAtomicTestFail(step);
        EXPECT_EQ(jFilesWriteAtomic(target.c_str(), fresh.data(), fresh.size()), 0);
        jFilesAtomicTestFail(0);
        EXPECT_EQ(readAll(target), old);
        EXPECT_EQ(countFiles(dir), 1);
    }
}

TEST_F(AtomicFiles, StreamingCommitAndAbort)
{
    ASSERT_EQ(jFilesWriteAtomic(target.c_str(), "old", 3), 1);
    AtomicWrite aw;
    HANDLE h = jFilesAtomicBegin(&aw, target.c_str());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The temporary is beside the target and recognisably ours.
    char folder[MAX_PATH], name[MAX_PATH];
    jFilesSplitPath(aw.szTemp, folder, name);
    EXPECT_EQ(_stricmp(folder, dir.c_str()), 0) << aw.szTemp;
    EXPECT_EQ(strncmp(name, "~kv", 3), 0) << name;
    EXPECT_EQ(_stricmp(name + strlen(name) - 4, ".tmp"), 0) << name;
    ASSERT_EQ(jFilesPuts(h, "line one"), 1);
    ASSERT_EQ(jFilesAtomicWrite(&aw, "tail", 4), 1);
    EXPECT_EQ(readAll(target), "old");  // nothing shows before the commit
    ASSERT_EQ(jFilesAtomicCommit(&aw), 1);
    EXPECT_EQ(readAll(target), "line one\r\ntail");
    jFilesAtomicAbort(&aw);  // harmless after a commit
    EXPECT_EQ(readAll(target), "line one\r\ntail");

    ASSERT_NE(jFilesAtomicBegin(&aw, target.c_str()), INVALID_HANDLE_VALUE);
    jFilesPuts(aw.hFile, "never seen");
    jFilesAtomicAbort(&aw);
    EXPECT_EQ(readAll(target), "line one\r\ntail");
    EXPECT_EQ(countFiles(dir), 1);
    EXPECT_EQ(jFilesAtomicCommit(&aw), 0);  // nothing left to commit

    // A writer that saw its own write fail marks the record; the commit refuses.
    ASSERT_NE(jFilesAtomicBegin(&aw, target.c_str()), INVALID_HANDLE_VALUE);
    jFilesPuts(aw.hFile, "half");
    aw.bFailed = 1;
    EXPECT_EQ(jFilesAtomicCommit(&aw), 0);
    EXPECT_EQ(readAll(target), "line one\r\ntail");
    EXPECT_EQ(countFiles(dir), 1);
}

// A failed write half way through a stream: the commit refuses and the old file stays.
TEST_F(AtomicFiles, StreamingWriteFailureHalfWay)
{
    ASSERT_EQ(jFilesWriteAtomic(target.c_str(), "keep me", 7), 1);
    AtomicWrite aw;
    ASSERT_NE(jFilesAtomicBegin(&aw, target.c_str()), INVALID_HANDLE_VALUE);
    ASSERT_EQ(jFilesAtomicWrite(&aw, "start ", 6), 1);
    jFilesAtomicTestFail(2);
    EXPECT_EQ(jFilesAtomicWrite(&aw, "the rest of it", 14), 0);
    jFilesAtomicTestFail(0);
    EXPECT_EQ(aw.bFailed, 1);
    EXPECT_EQ(jFilesAtomicWrite(&aw, "more", 4), 0);  // stays failed
    EXPECT_EQ(jFilesAtomicCommit(&aw), 0);
    EXPECT_EQ(readAll(target), "keep me");
    EXPECT_EQ(countFiles(dir), 1);
}

TEST_F(AtomicFiles, RefusedTargets)
{
    // Read-only: Windows refuses to rename over it, so we refuse on Wine too.
    ASSERT_EQ(jFilesWriteAtomic(target.c_str(), "locked", 6), 1);
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(jFilesWriteAtomic(target.c_str(), "new", 3), 0);
    AtomicWrite aw;
    EXPECT_EQ(jFilesAtomicBegin(&aw, target.c_str()), INVALID_HANDLE_VALUE);
    jFilesAtomicAbort(&aw);
    EXPECT_EQ(readAll(target), "locked");
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Read-only set while the stream was open: the commit still refuses.
    ASSERT_NE(jFilesAtomicBegin(&aw, target.c_str()), INVALID_HANDLE_VALUE);
    jFilesAtomicWrite(&aw, "late", 4);
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(jFilesAtomicCommit(&aw), 0);
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readAll(target), "locked");
    EXPECT_EQ(countFiles(dir), 1);

    // A folder is not replaced; a missing folder, an empty or overlong path fail cleanly.
    const std::string sub = dir + "\\folder";
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), NULL));
    EXPECT_EQ(jFilesWriteAtomic(sub.c_str(), "x", 1), 0);
    EXPECT_EQ(jFilesWriteAtomic((dir + "\\missing\\f.dat").c_str(), "x", 1), 0);
    EXPECT_EQ(jFilesWriteAtomic("", "x", 1), 0);
    EXPECT_EQ(jFilesWriteAtomic(NULL, "x", 1), 0);
    EXPECT_EQ(jFilesWriteAtomic(target.c_str(), NULL, 1), 0);
    EXPECT_EQ(jFilesWriteAtomic((dir + "\\" + std::string(300, 'n')).c_str(), "x", 1), 0);
    EXPECT_EQ(jFilesAtomicBegin(NULL, target.c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(jFilesAtomicCommit(NULL), 0);
    jFilesAtomicAbort(NULL);
    EXPECT_EQ(readAll(target), "locked");
    EXPECT_EQ(countFiles(dir), 2);
}

// The replaced file is found again after the current folder changed.
TEST_F(AtomicFiles, RelativePathKeptAcrossFolderChange)
{
    char was[MAX_PATH];
    GetCurrentDirectoryA(sizeof was, was);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    AtomicWrite aw;
    HANDLE h = jFilesAtomicBegin(&aw, "rel.dat");
    SetCurrentDirectoryA(was);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    jFilesAtomicWrite(&aw, "rel", 3);
    ASSERT_EQ(jFilesAtomicCommit(&aw), 1);
    EXPECT_EQ(readAll(dir + "\\rel.dat"), "rel");
}

// ---- leftovers of killed saves ---------------------------------------------------------------
// A second copy of this program holds a save open, as a save that is still writing (or one
// about to be killed): it begins a save of KV_HOLD_TARGET, writes, creates KV_HOLD_READY and
// waits for the event KV_HOLD_EVENT, then commits and exits 0 when the commit succeeded.
TEST(AtomicHolder, DISABLED_HoldSave)
{
    char target[MAX_PATH], ready[MAX_PATH], event[64];
    ASSERT_TRUE(GetEnvironmentVariableA("KV_HOLD_TARGET", target, sizeof target));
    ASSERT_TRUE(GetEnvironmentVariableA("KV_HOLD_READY", ready, sizeof ready));
    ASSERT_TRUE(GetEnvironmentVariableA("KV_HOLD_EVENT", event, sizeof event));
    HANDLE go = CreateEventA(NULL, TRUE, FALSE, event);
    AtomicWrite aw;
    ASSERT_NE(jFilesAtomicBegin(&aw, target), INVALID_HANDLE_VALUE);
    ASSERT_EQ(jFilesAtomicWrite(&aw, "held save", 9), 1);
    ASSERT_TRUE(kvWriteFile(std::wstring(ready, ready + strlen(ready)), aw.szTemp));
    WaitForSingleObject(go, 60000);
    if (!jFilesAtomicCommit(&aw))
        ExitProcess(1);
    ExitProcess(0);
}

namespace {

// Starts the holder on target; the temporary it holds is returned, "" when it did not start.
std::string startHolder(KvProcess& p, const std::string& target, const std::string& eventName)
{
    const std::string ready = ansi(kvTempDir()) + "\\" + eventName + ".ready";
    DeleteFileA(ready.c_str());
    SetEnvironmentVariableA("KV_HOLD_TARGET", target.c_str());
    SetEnvironmentVariableA("KV_HOLD_READY", ready.c_str());
    SetEnvironmentVariableA("KV_HOLD_EVENT", eventName.c_str());
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(NULL, exe, MAX_PATH);
    if (!kvStart(p, exe, L"--gtest_also_run_disabled_tests --gtest_filter=AtomicHolder.DISABLED_HoldSave", L""))
        return "";
    for (int i = 0; i < 400; ++i) {
        std::string temp = readAll(ready);
        if (temp != "<missing>" && !temp.empty())
            return temp;
        if (WaitForSingleObject(p.pi.hProcess, 50) == WAIT_OBJECT_0)
            return "";
    }
    return "";
}

bool exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// A save killed half way leaves its temporary; the next save into that folder removes it and
// nothing else: not a look-alike name, not a folder, not a read-only file.
TEST_F(AtomicFiles, KilledSaveLeftoverGoesWithTheNextSave)
{
    const std::string doc = dir + "\\poster.dgx";
    ASSERT_EQ(jFilesWriteAtomic(doc.c_str(), "old", 3), 1);
    KvProcess holder;
    const std::string left = startHolder(holder, doc, "KvKilledSave" + std::to_string(GetCurrentProcessId()));
    ASSERT_FALSE(left.empty());
    ASSERT_TRUE(TerminateProcess(holder.pi.hProcess, 9));
    WaitForSingleObject(holder.pi.hProcess, 10000);
    ASSERT_TRUE(exists(left)) << left;
    EXPECT_EQ(readAll(doc), "old");

    // Files of the folder that no save made (written directly: a save would sweep already).
    static const char* const kKept[] = {"notes.txt", "~kvnote.tmp", "~kv12345.tmp", "~kv123.tmp",
                                        "~kv1234.tmp.bak", "kv1234.tmp", "~kvG234.tmp", "x~kv1234.tmp"};
    const std::wstring wdir(dir.begin(), dir.end());
    for (const char* name : kKept)
        ASSERT_TRUE(kvWriteFile(wdir + L"\\" + std::wstring(name, name + strlen(name)), name)) << name;
    const std::string roName = dir + "\\~kvBEEF.tmp";
    ASSERT_TRUE(kvWriteFile(wdir + L"\\~kvBEEF.tmp", "ro"));
    ASSERT_TRUE(SetFileAttributesA(roName.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string folderName = dir + "\\~kvABCD.tmp";
    ASSERT_TRUE(CreateDirectoryA(folderName.c_str(), NULL));

    ASSERT_EQ(jFilesWriteAtomic(doc.c_str(), "new", 3), 1);
    EXPECT_FALSE(exists(left)) << left;
    EXPECT_EQ(readAll(doc), "new");
    for (const char* name : kKept)
        EXPECT_EQ(readAll(dir + "\\" + name), name);
    EXPECT_EQ(readAll(roName), "ro");
    EXPECT_TRUE(exists(folderName));
    EXPECT_EQ(countFiles(dir), 1 + 8 + 2);
    SetFileAttributesA(roName.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A save still running in a second program keeps its temporary through another program's
// saves and sweeps into the same folder, and its commit then succeeds.
TEST_F(AtomicFiles, LiveSaveOfAnotherProgramIsKept)
{
    const std::string doc = dir + "\\shared.dgx";
    const std::string eventName = "KvLiveSave" + std::to_string(GetCurrentProcessId());
    HANDLE go = CreateEventA(NULL, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(go, nullptr);
    KvProcess holder;
    const std::string held = startHolder(holder, doc, eventName);
    ASSERT_FALSE(held.empty());
    ASSERT_EQ(jFilesWriteAtomic((dir + "\\other.dgx").c_str(), "other", 5), 1);
    EXPECT_EQ(jFilesAtomicSweep(dir.c_str()), 0);
    EXPECT_TRUE(exists(held)) << held;
    SetEvent(go);
    EXPECT_EQ(kvWaitExit(holder), 0u);
    EXPECT_EQ(readAll(doc), "held save");
    EXPECT_FALSE(exists(held));
    CloseHandle(go);
}

// The same within one program: a save begun, a second save and a sweep meanwhile.
TEST_F(AtomicFiles, SweepSparesTheOpenSaveOfThisProgram)
{
    AtomicWrite aw;
    ASSERT_NE(jFilesAtomicBegin(&aw, target.c_str()), INVALID_HANDLE_VALUE);
    ASSERT_EQ(jFilesAtomicWrite(&aw, "first", 5), 1);
    ASSERT_EQ(jFilesWriteAtomic((dir + "\\second.dat").c_str(), "second", 6), 1);
    EXPECT_EQ(jFilesAtomicSweep(dir.c_str()), 0);
    ASSERT_EQ(jFilesAtomicCommit(&aw), 1);
    EXPECT_EQ(readAll(target), "first");
    EXPECT_EQ(countFiles(dir), 2);
    EXPECT_EQ(jFilesAtomicSweep((dir + "\\missing").c_str()), 0);
    EXPECT_EQ(jFilesAtomicSweep(target.c_str()), 0);  // a file is no folder
    EXPECT_EQ(jFilesAtomicSweep(NULL), 0);
}

// ---- job files of a watched folder ------------------------------------------------------------
// A second copy of this program writes a job as the print command does: it claims a temporary
// in KV_HOLD_TARGET (a folder), writes it by path in two replacing steps, creates KV_HOLD_READY
// holding the temporary's path and waits for KV_HOLD_EVENT; then gives the job its ".psx" name
// and exits 0 when that worked.
TEST(AtomicHolder, DISABLED_HoldJob)
{
    char folder[MAX_PATH], ready[MAX_PATH], event[64];
    ASSERT_TRUE(GetEnvironmentVariableA("KV_HOLD_TARGET", folder, sizeof folder));
    ASSERT_TRUE(GetEnvironmentVariableA("KV_HOLD_READY", ready, sizeof ready));
    ASSERT_TRUE(GetEnvironmentVariableA("KV_HOLD_EVENT", event, sizeof event));
    HANDLE go = CreateEventA(NULL, TRUE, FALSE, event);
    JobWrite jw;
    ASSERT_EQ(jFilesJobBegin(&jw, folder, "KV3"), 1);
    ASSERT_EQ(jFilesWriteAtomic(jw.szTemp, "job", 3), 1);
    ASSERT_EQ(jFilesWriteAtomic(jw.szTemp, "job and blocks", 14), 1);
    ASSERT_TRUE(kvWriteFile(std::wstring(ready, ready + strlen(ready)), jw.szTemp));
    WaitForSingleObject(go, 60000);
    std::string job(jw.szTemp);
    job.replace(job.size() - 4, 4, ".psx");
    const BOOL moved = MoveFileA(jw.szTemp, job.c_str());
    jFilesJobEnd(&jw);
    ExitProcess(moved ? 0 : 1);
}

namespace {

std::string startJobHolder(KvProcess& p, const std::string& folder, const std::string& eventName)
{
    const std::string ready = ansi(kvTempDir()) + "\\" + eventName + ".ready";
    DeleteFileA(ready.c_str());
    SetEnvironmentVariableA("KV_HOLD_TARGET", folder.c_str());
    SetEnvironmentVariableA("KV_HOLD_READY", ready.c_str());
    SetEnvironmentVariableA("KV_HOLD_EVENT", eventName.c_str());
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(NULL, exe, MAX_PATH);
    if (!kvStart(p, exe, L"--gtest_also_run_disabled_tests --gtest_filter=AtomicHolder.DISABLED_HoldJob", L""))
        return "";
    for (int i = 0; i < 400; ++i) {
        std::string temp = readAll(ready);
        if (temp != "<missing>" && !temp.empty())
            return temp;
        if (WaitForSingleObject(p.pi.hProcess, 50) == WAIT_OBJECT_0)
            return "";
    }
    return "";
}

}  // namespace

// A job write killed half way leaves its temporary; the next job claimed in that folder
// removes it and nothing else.
TEST_F(AtomicFiles, KilledJobLeftoverGoesWithTheNextJob)
{
    KvProcess holder;
    const std::string left = startJobHolder(holder, dir, "KvKilledJob" + std::to_string(GetCurrentProcessId()));
    ASSERT_FALSE(left.empty());
    ASSERT_TRUE(TerminateProcess(holder.pi.hProcess, 9));
    WaitForSingleObject(holder.pi.hProcess, 10000);
    ASSERT_EQ(readAll(left), "job and blocks");

    // Files of the folder no job writer made: a waiting job, look-alike names, the temporary
    // of a save, a read-only file and a folder of the temporaries' form.
    static const char* const kKept[] = {"KV3ABCD.psx", "KV3ABCD.tmp.bak", "KV3ABCDE.tmp", "KV3G123.tmp",
                                        "xKV31234.tmp", "KV3.tmp", "KV21234.tmp", "~kv1234.tmp.txt", "notes.txt"};
    const std::wstring wdir(dir.begin(), dir.end());
    for (const char* name : kKept)
        ASSERT_TRUE(kvWriteFile(wdir + L"\\" + std::wstring(name, name + strlen(name)), name)) << name;
    const std::string roName = dir + "\\KV3BEEF.tmp";
    ASSERT_TRUE(kvWriteFile(wdir + L"\\KV3BEEF.tmp", "ro"));
    ASSERT_TRUE(SetFileAttributesA(roName.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string folderName = dir + "\\KV3ABCD.tmp";
    ASSERT_TRUE(CreateDirectoryA(folderName.c_str(), NULL));

    JobWrite jw;
    ASSERT_EQ(jFilesJobBegin(&jw, dir.c_str(), "KV3"), 1);
    EXPECT_EQ(readAll(left), "<missing>") << left;
    EXPECT_EQ(readAll(jw.szTemp), "");
    for (const char* name : kKept)
        EXPECT_EQ(readAll(dir + "\\" + name), name);
    EXPECT_EQ(readAll(roName), "ro");
    EXPECT_TRUE(exists(folderName));
    // The new claim: its temporary and its guard; the guard goes with the end.
    EXPECT_EQ(countFiles(dir), 9 + 2 + 2);
    DeleteFileA(jw.szTemp);
    jFilesJobEnd(&jw);
    EXPECT_EQ(countFiles(dir), 9 + 2);
    SetFileAttributesA(roName.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A job still being written by a second program, between its write steps, is kept through
// another job's claim and a sweep; its writer then gives it its job name.
TEST_F(AtomicFiles, LiveJobOfAnotherProgramIsKept)
{
    const std::string eventName = "KvLiveJob" + std::to_string(GetCurrentProcessId());
    HANDLE go = CreateEventA(NULL, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(go, nullptr);
    KvProcess holder;
    const std::string held = startJobHolder(holder, dir, eventName);
    ASSERT_FALSE(held.empty());
    JobWrite jw;
    ASSERT_EQ(jFilesJobBegin(&jw, dir.c_str(), "KV3"), 1);
    EXPECT_EQ(jFilesJobSweep(dir.c_str(), "KV3"), 0);
    EXPECT_EQ(readAll(held), "job and blocks");
    // A claim of this program is kept by the same rule.
    EXPECT_EQ(readAll(jw.szTemp), "");
    SetEvent(go);
    EXPECT_EQ(kvWaitExit(holder), 0u);
    std::string job = held;
    job.replace(job.size() - 4, 4, ".psx");
    EXPECT_EQ(readAll(job), "job and blocks");
    EXPECT_FALSE(exists(held));
    DeleteFileA(jw.szTemp);
    jFilesJobEnd(&jw);
    EXPECT_EQ(countFiles(dir), 1);
    EXPECT_EQ(jFilesJobSweep((dir + "\\missing").c_str(), "KV3"), 0);
    EXPECT_EQ(jFilesJobBegin(&jw, (dir + "\\missing").c_str(), "KV3"), 0);
    EXPECT_STREQ(jw.szTemp, "");
    CloseHandle(go);
}

// The settings store writes through the same replacement: a failed flush keeps the last good
// store, and the store in memory can still be written once the disk is well again.
TEST_F(AtomicFiles, SettingsStoreFailedFlushKeepsTheFile)
{
    const std::string rgs = dir + "\\Kavira.rgs";
    RegsHandle r = jRegsOpen(rgs.c_str());
    ASSERT_NE(r, nullptr);
    jRegsOpenDirectory(r, "\\DEVICE");
    jRegsSetString(r, "TITLE", "first");
    ASSERT_EQ(jRegsFlash(r), 1);
    const std::string good = readAll(rgs);
    ASSERT_NE(good.find("TITLE=first"), std::string::npos);
    jRegsSetString(r, "TITLE", "second");
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        jFilesAtomicTestFail(step);
        EXPECT_EQ(jRegsFlash(r), 0);
        jFilesAtomicTestFail(0);
        EXPECT_EQ(readAll(rgs), good);
        EXPECT_EQ(countFiles(dir), 1);
    }
    ASSERT_EQ(jRegsFlash(r), 1);
    EXPECT_NE(readAll(rgs).find("TITLE=second"), std::string::npos);
    jRegsClose(r);
}

// Shift-JIS names under code page 932, "表" among them (its trail byte is a backslash).
TEST_F(AtomicFiles, ShiftJisNames)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "needs code page 932";
    const std::string name = dir + "\\\x95\x5C\x8E\xA6.dat";  // 表示.dat
    ASSERT_EQ(jFilesWriteAtomic(name.c_str(), "one", 3), 1);
    ASSERT_EQ(jFilesWriteAtomic(name.c_str(), "two", 3), 1);
    const std::wstring wide = kvTempDir() + L"\\" + std::wstring(dir.begin() + dir.rfind('\\') + 1, dir.end()) +
                              L"\\\u8868\u793A.dat";
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[8] = {};
    DWORD got = 0;
    ReadFile(h, buf, sizeof buf, &got, NULL);
    CloseHandle(h);
    EXPECT_EQ(std::string(buf, got), "two");
    EXPECT_EQ(countFiles(dir), 1);
}

// Values read into a small buffer are cut by the same rule.
TEST_F(AtomicFiles, SettingsValuesCutWholeCharacters)
{
    RegsHandle r = jRegsOpen("");
    ASSERT_NE(r, nullptr);
    jRegsOpenDirectory(r, "\\DEVICE");
    ASSERT_EQ(jRegsSetString(r, "TITLE", "ab\x95\x5C\x8E\xA6"), 1);  // "ab表示"
    char buf[4] = {'#', '#', '#', '#'};
    ASSERT_EQ(jRegsGetString(r, "TITLE", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "ab");
    char full[8];
    ASSERT_EQ(jRegsGetString(r, "TITLE", full, sizeof full), 1);
    EXPECT_STREQ(full, "ab\x95\x5C\x8E\xA6");
    jRegsClose(r);
}

// The buffer reader hands out exactly the lines the file reader does, whatever the bytes.
TEST_F(AtomicFiles, BufferLinesEqualFileLines)
{
    const std::string longLine(700, 'x');
    const std::string cases[] = {
        "",
        "one",
        "one\r\ntwo\r\n",
        "a\n\nb\n\n",
        "cr\ronly\r",
        "\r\n\r\n",
        std::string("nul\0inside\nnext", 15),
        longLine + "\r\nafter",
        std::string(255, 'y') + "\r\n" + std::string(256, 'z') + "\n",
        "\x95\x5C\x8E\xA6\r\n\x83",
    };
    for (int size : {1, 8, 256}) {
        for (const std::string& text : cases) {
            SCOPED_TRACE(testing::Message() << "size " << size << " text " << text.substr(0, 20));
            ASSERT_EQ(jFilesWriteAtomic(target.c_str(), text.data(), text.size()), 1);
            HANDLE f = jFilesOpenRead(target.c_str());
            ASSERT_NE(f, nullptr);
            size_t pos = 0;
            for (int line = 0; line < 64; ++line) {
                char fromFile[300], fromText[300];
                memset(fromFile, '#', sizeof fromFile);
                memset(fromText, '#', sizeof fromText);
                const int a = jFilesGets(f, fromFile, size);
                const int b = jTextGets(text.data(), text.size(), &pos, fromText, size);
                ASSERT_EQ(a, b) << "line " << line;
                if (!a)
                    break;
                EXPECT_STREQ(fromText, fromFile) << "line " << line;
                EXPECT_EQ(fromText[size], '#');
            }
            jFilesClose(f);
        }
    }
    size_t pos = 0;
    char b[4];
    EXPECT_EQ(jTextGets(NULL, 0, &pos, b, sizeof b), 0);
    EXPECT_EQ(jTextGets("x", 1, NULL, b, sizeof b), 0);
    EXPECT_EQ(jTextGets("x", 1, &pos, b, 0), 0);
}

TEST(StrCopyBounded, Cases)
{
    // "\x83\x5C" is a Shift-JIS character whose trail byte is a backslash.
    struct Case {
        const char* src;
        size_t size;
        const char* want;
    } cases[] = {
        {"abc", 4, "abc"},
        {"abcd", 4, "abc"},
        {"abc", 1, ""},
        {NULL, 4, ""},
        {"ab\x83\x5C", 4, "ab"},          // the character would be split: left out whole
        {"ab\x83\x5C", 5, "ab\x83\x5C"},
        {"\x88\xA0\x88\xA1x", 4, "\x88\xA0"},
        {"\x88\xA0\x88\xA1x", 6, "\x88\xA0\x88\xA1x"},
        {"a\xE0\x40z", 3, "a"},           // 0xE0-0xFC leads too
        {"ab\x83", 8, "ab\x83"},          // a lone lead byte at the end is copied as it is
        {"\xA6\xA7\xA8", 3, "\xA6\xA7"},  // half-width katakana are single bytes
    };
    for (const Case& c : cases) {
        char buf[16];
        memset(buf, '#', sizeof buf);
        size_t n = jStrCopyBounded(buf, c.size, c.src);
        EXPECT_STREQ(buf, c.want) << (c.src ? c.src : "(null)") << " size " << c.size;
        EXPECT_EQ(n, strlen(c.want));
        EXPECT_EQ(buf[c.size], '#');  // nothing past the given size
    }
    char untouched = '#';
    EXPECT_EQ(jStrCopyBounded(&untouched, 0, "abc"), 0u);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(jStrCopyBounded(NULL, 4, "abc"), 0u);
}

// A path's file title: after the last separator, without the extension, whole characters;
// the trail byte 0x5C of a character such as 表 is no separator.
TEST(StrFileTitle, TitleOfAPath)
{
    struct Case {
        const char* path;
        size_t size;
        const char* want;
    } cases[] = {
        {"C:\\signs\\shop front.dgx", 32, "shop front"},
        {"C:/signs/poster.final.dgx", 32, "poster.final"},
        {"New document1", 32, "New document1"},
        {"C:\\a.b\\noext", 32, "noext"},        // a dot of a folder is no extension
        {".hidden", 32, ".hidden"},
        {"C:\\docs\\\x95\x5C.dgx", 32, "\x95\x5C"},           // 表.dgx
        {"C:\\\x95\x5C\\\x8a\xc5.dgx", 32, "\x8a\xc5"},       // 表\看.dgx
        {"C:\\x\\ab\x83\x5C.dgx", 4, "ab"},                   // a character the size would split
        {"C:\\x\\abcdef.dgx", 4, "abc"},
        {NULL, 8, ""},
    };
    for (const Case& c : cases) {
        char buf[40];
        memset(buf, '#', sizeof buf);
        const size_t n = jStrFileTitle(buf, c.size, c.path);
        EXPECT_STREQ(buf, c.want) << (c.path ? c.path : "(null)");
        EXPECT_EQ(n, strlen(c.want));
        EXPECT_EQ(buf[c.size], '#');
    }
}

TEST(Language, Rule)
{
    struct Case {
        const char* text;
        unsigned lang;
        int want;
    } cases[] = {
        {"japanese", 0x0409, 1}, {"japanese", 0x0411, 1}, {"Japanese", 0x0411, 0}, {"JAPANESE", 0x0411, 0},
        {"english", 0x0411, 0},  {"", 0x0411, 1},         {"", 0x0409, 0},         {NULL, 0x0411, 1},
        {NULL, 0x0409, 0},       {"japanese ", 0x0411, 0}, {" japanese", 0x0411, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jLangIsJapanese(c.text, c.lang), c.want) << (c.text ? c.text : "(null)") << " " << c.lang;
    // The decision of this process: Base.ini is absent beside the test program.
    EXPECT_EQ(jLangDecideJapanese(), jLangIsJapanese(jOemText(1), GetSystemDefaultLangID()));
}
