// Jobdock: the printer station. It prints the jobs waiting in the hot folder beside it, one
// after the other, through the drawing library's print device to the machine each job names:
//   - printed: the job moves into HotFolder\Done;
//   - not printed (no machine, a failed output, cancelled by the user): the job stays where it
//     is, marked by "<job>.failed" holding the reason, and is not tried again until the mark is
//     deleted.
// Every outcome is a line in HotFolder\Jobdock.log. Jobs are complete when they appear: the
// program writing them gives them the .psx name only once they are whole.
//
// Started with no arguments by KVFRONT after each job. A second start while one runs waits for
// it and then looks at the folder again, so no job is left waiting.
// Started while no other station runs and with nothing to print (File > Printer Window), the
// station stays open: it says that no job waits, shows the last outcome of the log, prints the
// jobs that arrive meanwhile, and ends when the user closes it.
#include <windows.h>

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

// Moves the printed job into Done without replacing an older job of the same name.
bool moveDone(const std::string& hot, const std::string& name)
{
    std::string done = hot + "\\Done";
    CreateDirectoryA(done.c_str(), NULL);
    std::string from = hot + "\\" + name;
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

// 1 printed, 0 failed, 2 cancelled; reason filled when not printed.
int printJob(const std::string& path, std::string* reason)
{
    const bool ja = japanese();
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
        *reason = ja ? "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1" : "Not enough memory.";
    } else if (!jFileLoadDGX(gdb, path.c_str(), NULL)) {
        *reason = ja ? "\x83\x57\x83\x87\x83\x75\x82\xf0\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1" : "The job cannot be read.";
    } else if (!jFileLoadDGXDev(path.c_str(), dev) || !jFileLoadDGXDevSetting(path.c_str(), dev)) {
        *reason = ja ? "\x83\x57\x83\x87\x83\x75\x82\xcc\x8b\x40\x8a\x42\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1"
                     : "The machine the job names is not in the machine folder.";
    } else if ((run = jFileLoadDGXJobSrun(path.c_str(), &sr)) < 0) {
        *reason = ja ? "\x83\x57\x83\x87\x83\x75\x82\xf0\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1" : "The job cannot be read.";
    } else {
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
    g_main = CreateWindowExA(0, "KvJobdock", ja ? "\x83\x76\x83\x8a\x83\x93\x83\x5e\x83\x58\x83\x65\x81\x5b\x83\x56\x83\x87\x83\x93"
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
            snprintf(line, sizeof line, ja ? "\x88\xf3\x8d\xfc\x92\x86: %s" : "Printing %s", name.c_str());
            status(line);
            std::string reason;
            int r = printJob(path, &reason);
            if (r == 1 && moveDone(hot, name)) {
                logLine(hot, name.c_str(), "printed", "");
                ++*printed;
                continue;
            }
            if (r == 1)
                reason = ja ? "\x88\xf3\x8d\xfc\x8d\xcf\x82\xdd\x82\xcc\x83\x57\x83\x87\x83\x75\x82\xf0\x88\xda\x82\xb9\x82\xdc\x82\xb9\x82\xf1"
                            : "Printed, but the job could not be moved to Done.";
            const char* outcome = r == 2 ? "cancelled" : "failed";
            markFailed(path, reason.c_str());
            logLine(hot, name.c_str(), outcome, reason.c_str());
            ++*failed;
        }
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int)
{
    g_dir = moduleFolder();
    const std::string hot = g_dir + "\\HotFolder";
    CreateDirectoryA(hot.c_str(), NULL);
    // One station at a time; a later start waits, then sees what arrived meanwhile.
    HANDLE once = CreateMutexA(NULL, FALSE, "KaviraJobdockStation");
    bool alone = true;  // no other station was at work when this one started
    if (once && WaitForSingleObject(once, 0) == WAIT_TIMEOUT) {
        alone = false;
        WaitForSingleObject(once, INFINITE);
    }
    // Job files a killed writer left (their guard is gone) are no jobs: removed at the start.
    jFilesJobSweep(hot.c_str(), "KV3");
    jDrawOpen(NULL, NULL);
    jPdevSetMcnFolder((g_dir + "\\Printer").c_str());
    createWindow(inst);
    int printed = 0, failed = 0;
    printWaiting(hot, &printed, &failed);
    if (alone && printed == 0 && failed == 0 && g_main) {
        // Opened by the user with nothing to print: wait for jobs until closed.
        const bool ja = japanese();
        const char* none = ja ? "\x91\xd2\x8b\x40\x92\x86\x82\xcc\x83\x57\x83\x87\x83\x75\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42"
                              : "No jobs waiting.";
        // The log's last outcome first, then the first line: a reader seeing the line sees both.
        auto showIdle = [&] {
            const std::string last = lastLogLine(hot);
            const std::string text = last.empty() ? "" : (ja ? "\x8d\xc5\x8c\xe3: " : "Last: ") + last;
            if (g_last)
                SetWindowTextA(g_last, text.c_str());
            status(none);
            setIdle(true);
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
