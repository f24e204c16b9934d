// Jobdock: the printer station. It prints the jobs waiting in the hot folder beside it, one
// after the other, through the drawing library's print device to the machine each job names:
//   - printed: the job moves into HotFolder\Done;
//   - not printed (no machine, a failed output, cancelled by the user): the job stays where it
//     is, marked by "<job>.failed" holding the reason, and is not tried again until the mark is
//     deleted.
// Every outcome is a line in HotFolder\Jobdock.log. Jobs are complete when they appear: the
// program writing them gives them the .psx name only once they are whole.
//
// A job is never printed twice: right before its stream begins it is renamed
// "<job>.psx.printing", and only a finished print moves it on (into Done) or back (failed or
// cancelled). A station that stops in between (killed, crashed, logged off, power lost) leaves
// that name behind; the next start moves such a job into Done as printed but unconfirmed and
// says so, since its stream may have reached the printer whole, in part or not at all, and a
// second print would waste media. A job whose print never began keeps its name and waits.
//
// Started with no arguments by KVFRONT after each job. A second start while one runs waits for
// it and then looks at the folder again, so no job is left waiting.
// Started while no other station runs and with nothing to print (File > Printer Window), the
// station stays open: it says that no job waits, shows the last outcome of the log, prints the
// jobs that arrive meanwhile, and ends when the user closes it.
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jbase.h"
#include "jdraw.h"
#include "jdrawpdev.h"

namespace {

std::string g_dir;  // the program folder
HWND g_main;
HWND g_status;
HWND g_last;          // the log's last outcome, while the station waits
bool g_idle = false;  // waiting for jobs: the user may close the station

std::string moduleFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return ".";
    char folder[MAX_PATH];
    jFilesSplitPath(path, folder, NULL);
    size_t len = strlen(folder);
    if (len && folder[len - 1] == '\\')
        folder[len - 1] = 0;
    return folder;
}

bool japanese()
{
    return jLangDecideJapanese() != 0;
}

void logLine(const std::string& hot, const char* job, const char* outcome, const char* reason)
{
    HANDLE f = CreateFileA((hot + "\\Jobdock.log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return;
    SYSTEMTIME t;
    GetLocalTime(&t);
    char line[1024];
    int n = snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d\t%s\t%s\t%s\r\n", t.wYear, t.wMonth, t.wDay, t.wHour,
                     t.wMinute, t.wSecond, job, outcome, reason ? reason : "");
    if (n > 0) {
        DWORD len = static_cast<DWORD>(std::min<int>(n, sizeof line - 1)), put = 0;
        WriteFile(f, line, len, &put, NULL);
    }
    CloseHandle(f);
}

void markFailed(const std::string& path, const char* reason)
{
    std::string mark = path + ".failed";
    jFilesWriteAtomic(mark.c_str(), reason, strlen(reason));
}

bool exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Moves a printed job (the file `from`, job name `name`) into Done without replacing an older
// job of the same name.
bool moveDone(const std::string& hot, const std::string& from, const std::string& name)
{
    std::string done = hot + "\\Done";
    CreateDirectoryA(done.c_str(), NULL);
    std::string stem = name.substr(0, name.size() - 4);
    for (int k = 0; k < 1000; ++k) {
        std::string to = done + "\\" + (k ? stem + "-" + std::to_string(k) + ".psx" : name);
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
            return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

void status(const char* text)
{
    if (g_status)
        SetWindowTextA(g_status, text);
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The name a job has while its stream may be under way.
std::string printingPath(const std::string& path)
{
    return path + ".printing";
}

// 1 printed, 0 failed, 2 cancelled; reason filled when not printed. The job is read whole
// first; *begun turns true once it was renamed for its print (it then lies at printingPath).
int printJob(const std::string& path, std::string* reason, bool* begun)
{
    const bool ja = japanese();
    *begun = false;
    DrawGDBOpenInfo info = {};
    info.hOwner = g_main;
    info.nMaxObjects = 10000;
    info.nUndoMax = 0;
    info.nLayers = 64;
    info.fScaleX = info.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&info);
    HPDEV dev = gdb ? jPdevOpen() : NULL;
    int result = 0;
    STRIPRUN sr;
    int run = 0;
    if (!dev) {
        *reason = ja ? "メモリが足りません" : "Not enough memory.";
    } else if (!jFileLoadDGX(gdb, path.c_str(), NULL)) {
        *reason = ja ? "ジョブを読めません" : "The job cannot be read.";
    } else if (!jFileLoadDGXDev(path.c_str(), dev) || !jFileLoadDGXDevSetting(path.c_str(), dev)) {
        *reason = ja ? "ジョブの機械がありません" : "The machine the job names is not in the machine folder.";
    } else if ((run = jFileLoadDGXJobSrun(path.c_str(), &sr)) < 0) {
        *reason = ja ? "ジョブを読めません" : "The job cannot be read.";
    } else if (!MoveFileExA(path.c_str(), printingPath(path).c_str(), MOVEFILE_WRITE_THROUGH)) {
        // Without its mark a job is not printed: a stop during the print would print it again.
        *reason = ja ? "ジョブに印刷中の印を付けられません" : "The job could not be marked as being printed.";
    } else {
        *begun = true;
        jPdevSetQuiet(dev, 1);
        int ok = run == 1 ? jPdevPrintTile(g_main, gdb, dev, &sr, 0, 0) : jPdevPrint(g_main, gdb, dev, 0, 0);
        result = ok ? 1 : jPdevGetLastStatus(dev) == PDEV_CANCELLED ? 2 : 0;
        if (result != 1)
            *reason = jPdevGetLastError(dev);
    }
    if (dev)
        jPdevClose(dev);
    if (gdb)
        jDrawGDBClose(gdb);
    return result;
}

// The waiting jobs, oldest first; jobs marked failed are left alone.
std::vector<std::string> waitingJobs(const std::string& hot)
{
    struct Job {
        FILETIME t;
        std::string name;
    };
    std::vector<Job> jobs;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((hot + "\\*.psx").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            std::string name = fd.cFileName;
            if (name.size() < 5 || _stricmp(name.c_str() + name.size() - 4, ".psx") != 0)
                continue;  // the short-name match finds longer extensions too
            if (exists(hot + "\\" + name + ".failed"))
                continue;
            jobs.push_back({fd.ftLastWriteTime, name});
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return CompareFileTime(&a.t, &b.t) < 0 || (CompareFileTime(&a.t, &b.t) == 0 && a.name < b.name);
    });
    std::vector<std::string> out;
    for (const Job& j : jobs)
        out.push_back(j.name);
    return out;
}

LRESULT CALLBACK mainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_CLOSE) {
        // While printing the station ends when its jobs are done; waiting, when the user says.
        if (g_idle)
            DestroyWindow(hwnd);
        return 0;
    }
    if (msg == WM_DESTROY && hwnd == g_main) {
        g_main = g_status = g_last = NULL;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void setIdle(bool idle)
{
    g_idle = idle;
    if (g_main)
        EnableMenuItem(GetSystemMenu(g_main, FALSE), SC_CLOSE, MF_BYCOMMAND | (idle ? MF_ENABLED : MF_GRAYED));
    if (g_last)
        ShowWindow(g_last, idle ? SW_SHOWNA : SW_HIDE);
}

// The last line of the log with its tabs as spaces; empty when there is none.
std::string lastLogLine(const std::string& hot)
{
    HANDLE f = CreateFileA((hot + "\\Jobdock.log").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return "";
    // Only the tail is read: a long log is never loaded whole.
    char buf[1024];
    LARGE_INTEGER size = {};
    GetFileSizeEx(f, &size);
    LARGE_INTEGER at = {};
    at.QuadPart = size.QuadPart > static_cast<LONGLONG>(sizeof buf - 1) ? size.QuadPart - (sizeof buf - 1) : 0;
    SetFilePointerEx(f, at, NULL, FILE_BEGIN);
    DWORD got = 0;
    if (!ReadFile(f, buf, sizeof buf - 1, &got, NULL))
        got = 0;
    CloseHandle(f);
    std::string tail(buf, got);
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == '\t'))
        tail.pop_back();
    size_t nl = tail.find_last_of("\r\n");
    std::string line = nl == std::string::npos ? (at.QuadPart ? "" : tail) : tail.substr(nl + 1);
    std::replace(line.begin(), line.end(), '\t', ' ');
    return line;
}

void createWindow(HINSTANCE inst)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = mainProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "KvJobdock";
    RegisterClassA(&wc);
    const bool ja = japanese();
    g_main = CreateWindowExA(0, "KvJobdock", ja ? "プリンタステーション"
                                                : "Printer Station",
                             WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, GetSystemMetrics(SM_CXSCREEN) / 2 - 210,
                             GetSystemMetrics(SM_CYSCREEN) / 3, 420, 110, NULL, NULL,
                             inst, NULL);
    g_status = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 12, 20, 390, 20, g_main, NULL,
                               inst, NULL);
    SendMessageA(g_status, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    g_last = CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_LEFTNOWORDWRAP, 12, 44, 390, 20, g_main, NULL, inst, NULL);
    SendMessageA(g_last, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    setIdle(false);
    ShowWindow(g_main, SW_SHOWNOACTIVATE);
    UpdateWindow(g_main);
}

// Prints the waiting jobs one after the other, looking again when they are done, and counts
// what came of them.
void printWaiting(const std::string& hot, int* printed, int* failed)
{
    const bool ja = japanese();
    for (;;) {
        std::vector<std::string> jobs = waitingJobs(hot);
        if (jobs.empty())
            break;
        for (const std::string& name : jobs) {
            std::string path = hot + "\\" + name;
            char line[400];
            snprintf(line, sizeof line, ja ? "印刷中: %s" : "Printing %s", name.c_str());
            status(line);
            std::string reason;
            bool begun = false;
            int r = printJob(path, &reason, &begun);
            // The outcome is logged before the job moves: a stop in between leaves it to the next
            // start, which adds that it was not confirmed.
            if (r == 1)
                logLine(hot, name.c_str(), "printed", "");
            if (r == 1 && moveDone(hot, printingPath(path), name)) {
                ++*printed;
                continue;
            }
            if (r == 1)
                reason = ja ? "印刷済みのジョブを移せません" : "Printed, but the job could not be moved to Done.";
            // Back under its own name and marked: it waits for the user and is never printed
            // again by itself.
            if (begun && !MoveFileExA(printingPath(path).c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
                path = printingPath(path);
            const char* outcome = r == 2 ? "cancelled" : "failed";
            markFailed(path, reason.c_str());
            logLine(hot, name.c_str(), outcome, reason.c_str());
            ++*failed;
        }
    }
}

// Jobs a stopped station left in the middle of their print go into Done as printed but
// unconfirmed; the station never prints them again. Their count.
int settleUnconfirmed(const std::string& hot)
{
    const bool ja = japanese();
    const char* reason = ja ? "印刷中にプリンタステーションが止まりました。再印刷していません。出力を確かめてください。"
                            : "The printer station stopped while printing this job; it was not printed again. Check the output.";
    const char kTail[] = ".psx.printing";
    int n = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((hot + "\\*.psx.printing").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::string file = fd.cFileName;
        const size_t tail = sizeof kTail - 1;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || file.size() <= tail ||
            _stricmp(file.c_str() + file.size() - tail, kTail) != 0)
            continue;
        const std::string name = file.substr(0, file.size() - (tail - 4));
        logLine(hot, name.c_str(), "unconfirmed", reason);
        n += moveDone(hot, hot + "\\" + file, name);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

// The station lock's name for a hot folder: the folder's full path, case folded, hashed
// (a mutex name cannot hold the path's backslashes).
std::string stationMutexName(const std::string& hot)
{
    char full[MAX_PATH * 2] = "";
    DWORD n = GetFullPathNameA(hot.c_str(), sizeof full, full, NULL);
    const std::string path = n > 0 && n < sizeof full ? std::string(full, n) : hot;
    uint32_t h = 2166136261u;
    for (unsigned char c : path) {
        h ^= static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        h *= 16777619u;
    }
    char name[64];
    snprintf(name, sizeof name, "KaviraJobdockStation-%08X", static_cast<unsigned>(h));
    return name;
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int)
{
    g_dir = moduleFolder();
    const std::string hot = g_dir + "\\HotFolder";
    CreateDirectoryA(hot.c_str(), NULL);
    // One station at a time for a hot folder; a later start waits, then sees what arrived
    // meanwhile. Stations of other installations (other folders) do not wait for this one: a
    // station left open with nothing to print would otherwise hold up every other folder's jobs.
    HANDLE once = CreateMutexA(NULL, FALSE, stationMutexName(hot).c_str());
    bool alone = true;  // no other station was at work when this one started
    if (once && WaitForSingleObject(once, 0) == WAIT_TIMEOUT) {
        alone = false;
        WaitForSingleObject(once, INFINITE);
    }
    // Job files a killed writer left (their guard is gone) are no jobs: removed at the start.
    jFilesJobSweep(hot.c_str(), "KV3");
    settleUnconfirmed(hot);
    jDrawOpen(NULL, NULL);
    jPdevSetMcnFolder((g_dir + "\\Printer").c_str());
    createWindow(inst);
    int printed = 0, failed = 0;
    printWaiting(hot, &printed, &failed);
    if (alone && printed == 0 && failed == 0 && g_main) {
        // Opened by the user with nothing to print: wait for jobs until closed.
        const bool ja = japanese();
        const char* none = ja ? "待機中のジョブはありません。"
                              : "No jobs waiting.";
        // The log's last outcome first, then the first line: a reader seeing the line sees both.
        auto showIdle = [&] {
            const std::string last = lastLogLine(hot);
            const std::string text = last.empty() ? "" : (ja ? "最後: " : "Last: ") + last;
            if (g_last)
                SetWindowTextA(g_last, text.c_str());
            // Closable before the line shows: a close that comes as soon as it reads is taken.
            setIdle(true);
            status(none);
        };
        showIdle();
        SetTimer(g_main, 1, 1000, NULL);
        MSG msg;
        while (g_main && GetMessageA(&msg, NULL, 0, 0) > 0) {
            if (msg.message == WM_TIMER && msg.hwnd == g_main) {
                if (!waitingJobs(hot).empty()) {
                    setIdle(false);
                    printWaiting(hot, &printed, &failed);
                    showIdle();
                }
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    jDrawClose();
    if (g_main)
        DestroyWindow(g_main);
    if (once) {
        ReleaseMutex(once);
        CloseHandle(once);
    }
    // The exit code tells a caller that waits how it went: jobs printed, or -1 when one failed.
    return failed ? -1 : printed;
}
