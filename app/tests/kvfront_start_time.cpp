// Start-up figure: starts KVFRONT, waits until its frame is shown (with --bars: also its status
// bar, the last bar the start-up shows), prints the milliseconds that took, closes the frame
// and waits for the program to end. With --pair N it does that N times in turn with Wine's
// notepad (to its window) and prints both figures' minimum and median and the median of the
// pairs' ratio (KVFRONT less the boot screen's 1,000 ms pause) / notepad.
// Not a test: scripts time it from outside as well.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

struct Find {
    DWORD pid;
    const char* cls;
    HWND frame;
};

BOOL CALLBACK findFrame(HWND w, LPARAM lp)
{
    Find* f = reinterpret_cast<Find*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (pid == f->pid && strcmp(cls, f->cls) == 0 && IsWindowVisible(w)) {
        f->frame = w;
        return FALSE;
    }
    return TRUE;
}

// A first start asks about the internet functions: answered "off" once (a user's
// answer, kept in the settings), later starts go straight to the frame.
BOOL CALLBACK answerStartQuestion(HWND w, LPARAM)
{
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    HWND off = GetDlgItem(w, 1252);
    if (strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && GetDlgItem(w, 1251) && off) {
        SendMessageA(off, BM_CLICK, 0, 0);
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

DWORD WINAPI startQuestionWatch(LPVOID)
{
    for (;;) {
        Sleep(100);
        EnumWindows(answerStartQuestion, 0);
    }
}

// Milliseconds from CreateProcess to the program's shown window, or -1.
double startOnce(const char* exe, const char* cls, bool kvfront, bool bars)
{
    char dir[MAX_PATH];
    snprintf(dir, sizeof dir, "%s", exe);
    char* slash = strrchr(dir, '\\');
    if (slash)
        *slash = '\0';
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    char cmd[MAX_PATH + 4];
    snprintf(cmd, sizeof cmd, "\"%s\"", exe);
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    if (!CreateProcessA(NULL, cmd, NULL, NULL, FALSE, 0, NULL, slash ? dir : NULL, &si, &pi)) {
        fprintf(stderr, "cannot start %s\n", exe);
        return -1;
    }
    Find found = {pi.dwProcessId, cls, NULL};
    for (int i = 0; i < 6000; ++i) {
        found.frame = NULL;
        EnumWindows(findFrame, reinterpret_cast<LPARAM>(&found));
        if (found.frame) {
            if (!kvfront)
                break;
            HWND mdi = GetDlgItem(found.frame, 121);
            HWND status = GetDlgItem(found.frame, 120);
            if (mdi && IsWindowVisible(mdi) && (!bars || (status && IsWindowVisible(status))))
                break;
        }
        found.frame = NULL;
        Sleep(2);
    }
    QueryPerformanceCounter(&t1);
    double ms = -1;
    if (found.frame) {
        ms = 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart;
        PostMessageA(found.frame, WM_CLOSE, 0, 0);
    } else {
        fprintf(stderr, "no window of %s\n", exe);
    }
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: kvfront_start_time KVFRONT.exe [--bars | --pair N]\n");
        return 2;
    }
    const bool bars = argc > 2 && strcmp(argv[2], "--bars") == 0;
    const int pairs = argc > 3 && strcmp(argv[2], "--pair") == 0 ? atoi(argv[3]) : 0;
    if (pairs <= 0) {
        const double ms = startOnce(argv[1], "KAVIRA30J", true, bars);
        if (ms < 0)
            return 1;
        printf("%.1f ms to the frame%s\n", ms, bars ? " with its bars" : "");
        return 0;
    }
    if (HANDLE t = CreateThread(NULL, 0, startQuestionWatch, NULL, 0, NULL))
        CloseHandle(t);
    char notepad[MAX_PATH];
    GetSystemDirectoryA(notepad, MAX_PATH - 16);
    strcat(notepad, "\\notepad.exe");
    std::vector<double> kv, np, ratio;
    startOnce(notepad, "Notepad", false, false);  // warm-up of both
    startOnce(argv[1], "KAVIRA30J", true, false);
    for (int i = 0; i < pairs && i < 100; ++i) {
        const double a = startOnce(argv[1], "KAVIRA30J", true, false);
        const double b = startOnce(notepad, "Notepad", false, false);
        if (a < 0 || b <= 0)
            return 1;
        kv.push_back(a), np.push_back(b), ratio.push_back((a - 1000.0) / b);
        printf("round %d: KVFRONT %.1f ms, notepad %.1f ms\n", i + 1, a, b);
        fflush(stdout);
    }
    printf("KVFRONT to the frame: min %.1f, median %.1f ms\n", *std::min_element(kv.begin(), kv.end()), median(kv));
    printf("notepad to its window: min %.1f, median %.1f ms\n", *std::min_element(np.begin(), np.end()), median(np));
    printf("(KVFRONT - 1000 ms pause) / notepad: median of pairs %.2f\n", median(ratio));
    return 0;
}
