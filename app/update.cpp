// Program update: the updater (Patchling) runs from a private copy in the temporary folder.
// The check waits for it in a worker thread, which reports with command 40407; the frame asks
// the user, and the download form starts once the frame has closed through its normal road.
// The program's own current folder is never changed: the updater gets its folder at start.
#include "update.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "cmd_int.h"
#include "frameinfo.h"
#include "jbase.h"
#include "kvapp.h"
#include "kvids.h"
#include "sysutil.h"
#include "trans.h"
#include "util.h"

namespace {

const char* const kFiles[kUpdFileCount] = {"Patchling.exe", "base.dll", "net.dll", "unlha32.dll", "net.bmp", "Tessel.dll"};

// The thread's own record: the result waits here until the frame takes it (a frame closed
// meanwhile frees nothing the thread still writes to).
struct UpdThreadRec {
    HWND hFrame;
    char szCmd[2048];
    char szDir[MAX_PATH];
    int nExitCode;
};

// The download that waits for the frame's close road.
struct PendingDownload {
    bool bPending;
    char szCmd[2 * MAX_PATH + kFrameUrlSize + 64];
    char szDir[MAX_PATH];
};
PendingDownload g_download;
// The record of the check thread last started: 40407 takes only that one.
UpdThreadRec* g_issued;

// A text of the table in the interface language with its line breaks (the table keeps "\\n").
std::string shownLines(const char* escaped)
{
    char out[1024];
    jStrUnescapeLines(out, sizeof out, jTransShown(escaped));
    return out;
}

int box(HWND frame, const char* text, UINT flags)
{
    return MessageBoxA(frame, text, jAppGetTitle(), flags);
}

void failed(HWND frame)
{
    char text[1024];
    snprintf(text, sizeof text, "%s\n\n%s", jTransText("ｱｯﾌﾟﾃﾞｰﾄ情報の取得に失敗しました", NULL),
             jTransText("このｼｽﾃﾑはﾈｯﾄﾜｰｸに接続できないため、更新情報は更新先に指定されたﾛｰｶﾙのﾌｧｲﾙからだけ読みます。", NULL));
    box(frame, text, MB_OK | MB_ICONEXCLAMATION);
}

int startProcess(char* cmd, const char* dir, PROCESS_INFORMATION* pi)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    return CreateProcessA(NULL, cmd, NULL, NULL, FALSE, 0, NULL, dir, &si, pi) ? 1 : 0;
}

}  // namespace

const char* jUpdFileName(int index)
{
    return index >= 0 && index < kUpdFileCount ? kFiles[index] : NULL;
}

int jUpdWorkFolder(char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    if (n == 0 || n >= MAX_PATH)
        return 0;
    bool slash = temp[n - 1] == '\\';
    int w = snprintf(out, size, "%s%skv3vu\\", temp, slash ? "" : "\\");
    return w > 0 && static_cast<size_t>(w) < size ? 1 : 0;
}

int jUpdPrepareFolder(const char* programDir, const char* workDir, char* updater, size_t size)
{
    if (!programDir || !workDir || !updater || size == 0)
        return 0;
    updater[0] = 0;
    // An empty folder every time: a file left there (an old or planted updater) never runs.
    char dir[MAX_PATH];
    if (jStrCopyBounded(dir, sizeof dir, workDir) + 1 >= sizeof dir)
        return 0;
    size_t len = strlen(dir);
    if (len > 0 && dir[len - 1] == '\\')
        dir[len - 1] = 0;
    if (GetFileAttributesA(dir) != INVALID_FILE_ATTRIBUTES && !jDirDeleteTree(dir))
        return 0;
    if (!CreateDirectoryA(dir, NULL) && GetLastError() != ERROR_ALREADY_EXISTS)
        return 0;
    for (int i = 0; i < kUpdFileCount; ++i) {
        char from[MAX_PATH], to[MAX_PATH];
        int a = snprintf(from, sizeof from, "%s\\%s", programDir, kFiles[i]);
        int b = snprintf(to, sizeof to, "%s\\%s", dir, kFiles[i]);
        if (a <= 0 || b <= 0 || a >= MAX_PATH || b >= MAX_PATH || !CopyFileA(from, to, FALSE))
            return 0;
        if (i == 0 && jStrCopyBounded(updater, size, to) != strlen(to))
            return 0;
    }
    return 1;
}

int jUpdAddressIsSafe(const char* address)
{
    if (!address)
        return 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(address); *p; ++p)
        if (*p == '"' || *p < 0x20 || *p == 0x7F)
            return 0;
    return 1;
}

int jUpdFormatCheck(char* out, size_t size, const char* updater, const char* address, const char* version)
{
    if (!out || size == 0 || !updater || !version || !jUpdAddressIsSafe(address))
        return 0;
    int n = snprintf(out, size, "\"%s\" *check \"%s\" %s \"\"", updater, address, version);
    return n > 0 && static_cast<size_t>(n) < size ? 1 : 0;
}

int jUpdFormatDownload(char* out, size_t size, const char* updater, const char* address, const char* program)
{
    if (!out || size == 0 || !updater || !program || !jUpdAddressIsSafe(address))
        return 0;
    int n = snprintf(out, size, "\"%s\" *download \"%s\" 1.0000 \"%s\"", updater, address, program);
    return n > 0 && static_cast<size_t>(n) < size ? 1 : 0;
}

DWORD WINAPI UpdCheckThreadProc(LPVOID param)
{
    auto* rec = static_cast<UpdThreadRec*>(param);
    if (!rec)
        return 0;
    rec->nExitCode = 0;
    PROCESS_INFORMATION pi = {};
    if (startProcess(rec->szCmd, rec->szDir, &pi)) {
        // Until the process has ended; its exit code may be any number, 259 too.
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(pi.hProcess, &code))
            rec->nExitCode = static_cast<int>(code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    HWND frame = rec->hFrame;
    if (!PostMessageA(frame, WM_COMMAND, IDM_UPD_DESTROYTHREAD, reinterpret_cast<LPARAM>(rec)))
        jMemFree(rec);  // no frame to take the result
    return 0;
}

int jUpdStartCheckThread(HWND frame, UpdCmd* cmd)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi || !cmd)
        return 0;
    // One check at a time: a second one would share the command line and the result.
    if (fi->hUpdThread)
        return 0;
    auto* rec = static_cast<UpdThreadRec*>(jMemAlloc(sizeof(UpdThreadRec)));
    if (!rec)
        return 0;
    rec->hFrame = frame;
    fi->nUpdExitCode = 0;
    if (!jUpdWorkFolder(rec->szDir, sizeof rec->szDir) ||
        !jUpdPrepareFolder(fi->szDir, rec->szDir, cmd->pszUpdater, MAX_PATH) ||
        !jUpdFormatCheck(fi->szUpdCmd, sizeof fi->szUpdCmd, cmd->pszUpdater, cmd->pszUrl, cmd->pszVersion)) {
        jMemFree(rec);
        return 0;
    }
    memcpy(rec->szCmd, fi->szUpdCmd, sizeof rec->szCmd);
    HANDLE thread = CreateThread(NULL, 0, UpdCheckThreadProc, rec, 0, NULL);
    if (!thread) {
        jMemFree(rec);
        return 0;
    }
    fi->hUpdThread = thread;
    g_issued = rec;
    return 1;
}

int jUpdCheckStart(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return -1;
    if (fi->hUpdThread)
        return 0;  // the running check answers
    char version[32] = "";
    jAppGetVersion(version, sizeof version);
    jUpdNormalizeVersion(version);
    char program[MAX_PATH] = "";
    GetModuleFileNameA(NULL, program, MAX_PATH);
    char updater[MAX_PATH] = "";
    UpdCmd cmd = {fi->szUrl[4], version, program, updater};
    int started = jUpdStartCheckThread(frame, &cmd);
    if (!started)
        failed(frame);
    return started;
}

int jUpdCheckEnded(HWND frame, LPARAM result)
{
    // Only the record the last check's thread posted (a stray 40407 carries none of ours).
    UpdThreadRec* rec = result && reinterpret_cast<UpdThreadRec*>(result) == g_issued
                            ? reinterpret_cast<UpdThreadRec*>(result)
                            : NULL;
    if (!rec)
        return 0;  // read once per thread end
    g_issued = NULL;
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi) {
        jMemFree(rec);
        return 0;
    }
    if (fi->hUpdThread) {
        CloseHandle(fi->hUpdThread);
        fi->hUpdThread = NULL;
    }
    fi->nUpdExitCode = rec->nExitCode;
    jMemFree(rec);
    int answer;
    if (fi->nUpdExitCode == 1)
        answer = box(frame, jTransText("更新ﾌﾟﾛｸﾞﾗﾑがあります。更新を行いますか？", NULL), MB_YESNO | MB_ICONQUESTION);
    else if (fi->nUpdExitCode == -1)
        answer = box(frame,
                     shownLines("お使いのﾌﾟﾛｸﾞﾗﾑは最新のﾌﾟﾛｸﾞﾗﾑです。更新の必要はありません。\\n更新を行いますか？").c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    else {
        failed(frame);
        return 0;
    }
    if (answer != IDYES)
        return 0;
    char title[256];
    snprintf(title, sizeof title, shownLines("【はい】を押すと%sが終了し更新ﾌﾟﾛｸﾞﾗﾑが実行されます。\\n").c_str(), jAppGetTitle());
    char text[1024];
    snprintf(text, sizeof text, "%s%s%s%s%s",
             shownLines("ﾌﾟﾛｸﾞﾗﾑの更新を行いますと、以下の項目の再設定が必要になります。\\n\\n").c_str(),
             shownLines("・ﾌﾟﾘﾝﾀの仮想デバイスと出力ﾎﾟｰﾄの設定\\n\\n").c_str(), shownLines("更新を行いますか？\\n\\n").c_str(), title,
             jTransText("作業中のﾌｧｲﾙなどがある場合は【いいえ】を押して保存して下さい。", NULL));
    if (box(frame, text, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    return jUpdDownloadStart(frame);
}

int jUpdDownloadStart(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    char program[MAX_PATH] = "";
    GetModuleFileNameA(NULL, program, MAX_PATH);
    char updater[MAX_PATH] = "";
    PendingDownload d = {};
    if (!jUpdWorkFolder(d.szDir, sizeof d.szDir) || !jUpdPrepareFolder(fi->szDir, d.szDir, updater, sizeof updater) ||
        !jUpdFormatDownload(d.szCmd, sizeof d.szCmd, updater, fi->szUrl[4], program)) {
        box(frame, jTransText("更新ﾌﾟﾛｸﾞﾗﾑを準備できませんでした。", NULL), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    d.bPending = true;
    g_download = d;
    // The normal close road: every document asks its question; the updater starts when the
    // frame is gone (jUpdRunDownload from its WM_DESTROY), never over unsaved work.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    return 1;
}

void jUpdDownloadCancel(void)
{
    g_download.bPending = false;
}

int jUpdDownloadPending(void)
{
    return g_download.bPending ? 1 : 0;
}

int jUpdRunDownload(void)
{
    if (!g_download.bPending)
        return 0;
    g_download.bPending = false;
    PROCESS_INFORMATION pi = {};
    if (!startProcess(g_download.szCmd, g_download.szDir, &pi)) {
        MessageBoxA(NULL, jTransText("更新ﾌﾟﾛｸﾞﾗﾑを起動できませんでした。", NULL), jAppGetTitle(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return 1;
}

// ---- the frame's two commands -------------------------------------------------------------------

// 40404: only with the Japanese interface, as its menu offers it.
int cmdHelpUpdate(HWND frame, UINT, WPARAM, LPARAM)
{
    if (jTransGetLang() != 1)
        return 0;
    jUpdCheckStart(frame);
    return 0;
}

int cmdUpdThreadEnded(HWND frame, UINT, WPARAM, LPARAM lParam)
{
    jUpdCheckEnded(frame, lParam);
    return 0;
}
