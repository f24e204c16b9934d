/*
 * Checks the language rule against a table, then that file operations wait for a mutex held in
 * another process. For each operation the mutex test starts a helper process, runs the operation
 * on a thread of its own, sees it blocked, signals release and expects success. Two named events
 * link the processes: one reports the mutex taken, the other lets the helper go.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string.h>

#include "hueway.h"
#include "hwint.h"
#include "hwtest.h"
#include "jbase.h"

TEST(Language, JapaneseFlagRule)
{
    // A non-empty text decides alone and must match exactly, so "Japanese" with 0x0411 gives 0.
    // Only an empty or NULL text falls back to the language id.
    struct Case {
        const char* text;
        unsigned lang;
        int flag;
    } cases[] = {
        {"", 0x0411, 1},
        {"", 0x0409, 0},
        {NULL, 0x0411, 1},
        {"japanese", 0x0409, 1},
        {"Japanese", 0x0411, 0},
        {"english", 0x0411, 0},
        {"japanese ", 0x0411, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.text ? c.text : "(null)") << " " << c.lang);
        EXPECT_EQ(jLangIsJapanese(c.text, c.lang), c.flag);
    }
}

namespace {

struct Holder {
    HANDLE ready = NULL, release = NULL;
    PROCESS_INFORMATION pi = {};
    // Signals release first, or the wait would last until the helper's own timeout. The helper
    // must be gone before the next start: its open handles would keep the named events alive,
    // still signalled.
    ~Holder()
    {
        if (release) SetEvent(release);
        if (pi.hProcess) {
            WaitForSingleObject(pi.hProcess, 10000);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        if (ready) CloseHandle(ready);
        if (release) CloseHandle(release);
    }
};

struct Job {
    std::function<int()> run;
    // Stays -1 until run returns, which tells a blocked job from one that returned 0 or 1.
    int result = -1;
};

DWORD WINAPI jobThread(void* p)
{
    Job* j = static_cast<Job*>(p);
    j->result = j->run();
    return 0;
}

// Starts the holder process and waits until it owns the library's mutex.
bool startHolder(Holder& h)
{
    char readyName[64], releaseName[64];
    wsprintfA(readyName, "HwTestReady-%lu", GetCurrentProcessId());
    wsprintfA(releaseName, "HwTestRelease-%lu", GetCurrentProcessId());
    h.ready = CreateEventA(NULL, TRUE, FALSE, readyName);
    h.release = CreateEventA(NULL, TRUE, FALSE, releaseName);
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, MAX_PATH);
    strcpy(strrchr(exe, '\\') + 1, "HuewayMutexHolder.exe");
    char cmd[400];
    wsprintfA(cmd, "\"%s\" %s %s", exe, readyName, releaseName);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (!CreateProcessA(exe, cmd, NULL, NULL, FALSE, 0, NULL, NULL, &si, &h.pi)) return false;
    // Waiting on the process too ends the wait early if the helper exits without signalling; that
    // gives WAIT_OBJECT_0 + 1, hence false.
    HANDLE both[2] = {h.ready, h.pi.hProcess};
    return WaitForMultipleObjects(2, both, FALSE, 20000) == WAIT_OBJECT_0;
}

}  // namespace

// A second process holding the mutex keeps this one's file operations
// waiting until it lets go.
TEST(Mutex, SecondProcessHoldsFileOperations)
{
    std::string path = hwTempPath("held.bkc");
    ToneCurve* tc = jPFToneCreateToneCurve(1);
    ASSERT_NE(tc, nullptr);
    // Written before any helper runs, so the load below has a file to read.
    ASSERT_EQ(jPFToneSaveBkcCurve(tc, path.c_str()), 1);

    // Order matters: the third operation writes the held.icc that the fourth loads.
    const std::function<int()> ops[] = {
        [&] { return jPFToneLoadBkcCurve(tc, path.c_str()); },
        [&] { return jPFToneSaveBkcCurve(tc, path.c_str()); },
        [&] {
            IccProfile* p = jIccCreate(0);
            jIccBindTag(p, HW_SIG('d', 'e', 's', 'c'), strcpy((char*)jMemAlloc(4), "abc"));
            int ok = jIccSaveProfile(p, hwTempPath("held.icc").c_str());
            jIccRelease(p);
            return ok;
        },
        [&] {
            IccProfile* p = jIccLoadHeader(hwTempPath("held.icc").c_str());
            int ok = p != NULL;
            jIccRelease(p);
            return ok;
        },
    };
    int index = 0;
    for (const auto& op : ops) {
        SCOPED_TRACE(index++);
        Holder h;
        ASSERT_TRUE(startHolder(h)) << "holder process did not take the mutex";
        Job job {op};
        HANDLE t = CreateThread(NULL, 0, jobThread, &job, 0, NULL);
        ASSERT_NE(t, nullptr);
        // Still waiting for the other process (a generous look, not a speed figure).
        EXPECT_EQ(WaitForSingleObject(t, 500), (DWORD)WAIT_TIMEOUT);
        EXPECT_EQ(job.result, -1);
        SetEvent(h.release);
        EXPECT_EQ(WaitForSingleObject(t, 20000), (DWORD)WAIT_OBJECT_0);
        CloseHandle(t);
        EXPECT_EQ(job.result, 1);
    }
    jPFToneReleaseToneCurve(tc);
}
