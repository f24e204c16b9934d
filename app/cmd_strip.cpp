// File > Strip print: the active drawing goes to the strip-printing program StripRunner as a
// temporary copy; the frame stays disabled but answers while it runs, and cleans up after.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "kvapp.h"
#include "cmd_int.h"
#include "docwin.h"
#include "framerec.h"
#include "jdraw.h"
#include "jdrawfile.h"
#include "jviewmsg.h"
#include "printcmd.h"
#include "sysutil.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"

namespace {

constexpr DWORD kIdleWaitMs = 30000;  // StripRunner's start-up; after it the wait loop pumps

void message(HWND frame, const char* japanese)
{
    MessageBoxA(frame, jTransText(japanese, NULL), jAppGetTitle(), MB_OK | MB_ICONSTOP);
}

// The program folder of the frame's module, without a trailing backslash.
bool frameFolder(HWND frame, char* dir, size_t size)
{
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(frame, GWLP_HINSTANCE));
    char path[MAX_PATH] = {0};
    const DWORD n = GetModuleFileNameA(inst, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return false;
    char* slash = std::strrchr(path, '\\');
    if (slash)
        *slash = 0;
    return std::snprintf(dir, size, "%s", path) < static_cast<int>(size);
}

// The hand-over copy: a temporary name in "kv3" moved to "<name>.dgx", the drawing and the
// colour profiles saved into it. Whatever was made is removed again when a step fails.
bool writeHandOver(HGDB gdb, char* dgx, size_t size)
{
    char tmp[MAX_PATH] = {0};
    if (!jFileMakeTempName("kv3", tmp, "PRN"))
        return false;
    if (std::snprintf(dgx, size, "%s.dgx", tmp) >= static_cast<int>(size)) {
        DeleteFileA(tmp);
        return false;
    }
    if (!MoveFileA(tmp, dgx)) {
        DeleteFileA(tmp);
        return false;
    }
    // The colour profiles chosen here go with the copy: StripRunner prints in a process of its
    // own, which has set up none.
    if (jFileSave(gdb, 0x10, 0, dgx, -1) != 1 || !jCol2SaveProfileDGX(dgx)) {
        DeleteFileA(dgx);
        return false;
    }
    return true;
}

}  // namespace

int jSrunLaunch(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    HWND doc = jFrameGetActiveChild(frame);
    HWND view = doc ? jDocGetView(doc) : NULL;
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    DocInfo* di = doc ? jDocGetInfo(doc) : NULL;
    if (!gdb || !di)
        return 0;
    SendMessageA(view, JM_VIEW_ENDINPUT, 0, 0);

    char dgx[MAX_PATH + 8];
    if (!writeHandOver(gdb, dgx, sizeof dgx)) {
        message(frame, "ﾌｧｲﾙ保存に失敗しました");
        return 0;
    }
    // The program of this installation, by its full path (the search order could find another).
    // The copy has a temporary name: the document's own goes along ("-N", which an older
    // StripRunner passes over), so the strip's print is named after it as a print from here is.
    char dir[MAX_PATH], exe[MAX_PATH + 20], cmd[1024], caption[MAX_PATH] = "", job[32] = "";
    GetWindowTextA(doc, caption, sizeof caption);
    jPrintJobName(caption, job);
    bool named = frameFolder(frame, dir, sizeof dir) &&
                 std::snprintf(exe, sizeof exe, "%s\\StripRunner.exe", dir) < static_cast<int>(sizeof exe) &&
                 std::snprintf(cmd, sizeof cmd, "\"%s\" \"%s\" -L%d \"-N%s\"", exe, dgx, di->paper.bLandPaper ? 1 : 0, job) <
                     static_cast<int>(sizeof cmd);

    // The hand-over counts as running from here on: the close road and a shutdown are refused
    // until the program has ended.
    fi->bChildRun = 1;
    fi->hChildWnd = NULL;
    EnableWindow(frame, FALSE);
    jWinEnableOwned(frame, FALSE);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi = {};
    bool started = named && CreateProcessA(exe, cmd, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    if (started) {
        WaitForInputIdle(pi.hProcess, kIdleWaitMs);
        HWND child = jWinFindByProcess(pi.dwProcessId);
        if (child)
            fi->hChildWnd = child;
        for (;;) {
            DWORD r = WaitForSingleObject(pi.hProcess, 500);
            if (r != WAIT_TIMEOUT)
                break;
            // Found late (a slow start): activation is handed on from then on.
            if (!fi->hChildWnd)
                fi->hChildWnd = jWinFindByProcess(pi.dwProcessId);
            MSG m;
            while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    jWinEnableOwned(frame, TRUE);
    EnableWindow(frame, TRUE);
    fi->bChildRun = 0;
    fi->hChildWnd = NULL;
    DeleteFileA(dgx);
    if (!started)
        message(frame, "短冊ﾌﾟﾘﾝﾄの起動に失敗しました");
    else
        SetForegroundWindow(frame);
    return 0;
}

int cmdFileStripRun(HWND frame, UINT, WPARAM, LPARAM)
{
    return jSrunLaunch(frame);
}
