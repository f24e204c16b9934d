// Start-up figure: starts KVFRONT, waits until its frame is shown (with --bars: also its status
// bar, the last bar the start-up shows), prints the milliseconds that took, closes the frame
// and waits for the program to end. Not a test: scripts time it from outside as well.
#include <windows.h>

#include <stdio.h>
#include <string.h>

namespace {

struct Find {
    DWORD pid;
    HWND frame;
};

BOOL CALLBACK findFrame(HWND w, LPARAM lp)
{
    Find* f = reinterpret_cast<Find*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (pid == f->pid && strcmp(cls, "KAVIRA30J") == 0 && IsWindowVisible(w)) {
        f->frame = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: kvfront_start_time KVFRONT.exe [--bars]\n");
        return 2;
    }
    bool bars = argc > 2 && strcmp(argv[2], "--bars") == 0;
    char dir[MAX_PATH];
    snprintf(dir, sizeof dir, "%s", argv[1]);
    char* slash = strrchr(dir, '\\');
    if (slash)
        *slash = '\0';
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    char cmd[MAX_PATH + 4];
    snprintf(cmd, sizeof cmd, "\"%s\"", argv[1]);
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    if (!CreateProcessA(argv[1], cmd, NULL, NULL, FALSE, 0, NULL, slash ? dir : NULL, &si, &pi)) {
        fprintf(stderr, "cannot start %s\n", argv[1]);
        return 2;
    }
    Find found = {pi.dwProcessId, NULL};
    for (int i = 0; i < 6000; ++i) {
        found.frame = NULL;
        EnumWindows(findFrame, reinterpret_cast<LPARAM>(&found));
        if (found.frame) {
            HWND mdi = GetDlgItem(found.frame, 121);
            HWND status = GetDlgItem(found.frame, 120);
            if (mdi && IsWindowVisible(mdi) && (!bars || (status && IsWindowVisible(status))))
                break;
        }
        found.frame = NULL;
        Sleep(2);
    }
    QueryPerformanceCounter(&t1);
    if (!found.frame) {
        fprintf(stderr, "no frame\n");
        TerminateProcess(pi.hProcess, 1);
        return 1;
    }
    printf("%.1f ms to the frame%s\n", 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart, bars ? " with its bars" : "");
    fflush(stdout);
    PostMessageA(found.frame, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}
