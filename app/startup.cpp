// Start-up steps of WinMain: language, edition from the mode file, single instance.
#include <string.h>

#include <cstdio>

#include "frame.h"
#include "jbase.h"
#include "kvapp.h"
#include "startup.h"
#include "lists.h"
#include "trans.h"

int appChooseLanguage(void)
{
    return jLangDecideJapanese();
}

int appEditionFromModeText(const char* text)
{
    if (!text)
        return EDITION_PRO;
    if (strstr(text, "00000001"))
        return EDITION_LT;
    if (strstr(text, "00000002"))
        return EDITION_STD;
    if (strstr(text, "00000003"))
        return EDITION_RJ;
    return EDITION_PRO;
}

int appReadModeFileAt(const char* path, int japanese)
{
    jAppSetEdition(EDITION_PRO);
    if (!japanese)
        return 1;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    // One byte more than is read, so that a full read still ends in a terminator.
    char text[kModeFileBytes + 1];
    DWORD got = 0;
    BOOL ok = ReadFile(file, text, kModeFileBytes, &got, NULL);
    CloseHandle(file);
    if (!ok || got == 0)
        return 0;
    text[got] = 0;
    jAppSetEdition(appEditionFromModeText(text));
    return 1;
}

int appReadModeFile(void)
{
    char path[MAX_PATH];
    if (!jmtGetModuleDirectory(jAppGetInstance(), path) || !jmtStrEndYen(path, 1))
        return appReadModeFileAt("", jTransGetLang() == 1);
    if (strlen(path) + sizeof kModeFileName > sizeof path)
        return appReadModeFileAt("", jTransGetLang() == 1);
    strcat(path, kModeFileName);
    return appReadModeFileAt(path, jTransGetLang() == 1);
}

int appPassToRunning(void)
{
    HWND running = FindWindowA(kFrameClass, NULL);
    if (!running)
        return 0;
    if (IsIconic(running))
        ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(GetLastActivePopup(running));
    char* line = GetCommandLineA();
    COPYDATASTRUCT data = {};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(strlen(line) + 1);
    data.lpData = line;
    // The running frame opens the named document before the send returns.
    SendMessageA(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return 1;
}

int appSweepFolders(const char* programDir)
{
    if (!programDir || !programDir[0])
        return 0;
    char base[MAX_PATH];
    const size_t n = strlen(programDir);
    if (n + 2 > sizeof base)
        return 0;
    memcpy(base, programDir, n + 1);
    if (base[n - 1] != '\\')
        strcat(base, "\\");
    int removed = jFilesAtomicSweep(base);
    // The settings, the machine folders below printer\ and the hot folder's marks are all
    // replaced through the atomic helper.
    static const char* const kSub[] = {"ini", "printer", "HotFolder"};
    for (const char* sub : kSub) {
        char dir[MAX_PATH];
        if (std::snprintf(dir, sizeof dir, "%s%s", base, sub) >= static_cast<int>(sizeof dir))
            continue;
        removed += jFilesAtomicSweep(dir);
    }
    // And the hot folder's job temporaries that a killed job write left (their guard is gone).
    char hot[MAX_PATH];
    if (std::snprintf(hot, sizeof hot, "%sHotFolder", base) < static_cast<int>(sizeof hot))
        removed += jFilesJobSweep(hot, "KV3");
    char pattern[MAX_PATH];
    if (std::snprintf(pattern, sizeof pattern, "%sprinter\\*", base) >= static_cast<int>(sizeof pattern))
        return removed;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return removed;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, ".."))
            continue;
        char dir[MAX_PATH];
        if (std::snprintf(dir, sizeof dir, "%sprinter\\%s", base, fd.cFileName) < static_cast<int>(sizeof dir))
            removed += jFilesAtomicSweep(dir);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return removed;
}

int appSweepOwnFolders(void)
{
    char path[MAX_PATH];
    if (!jmtGetModuleDirectory(jAppGetInstance(), path))
        return 0;
    return appSweepFolders(path);
}

int appFirstShowByDescs(HWND frame, HMTBUF descs)
{
    if (!descs)
        return 0;
    int state = 0;
    if (jToolWinDescGet(descs, kToolWinMain, NULL, &state, NULL, NULL, NULL))
        ShowWindow(frame, (state & 0xF) == 4 ? SW_MAXIMIZE : SW_SHOW);
    return 1;
}

int appFirstShow(HWND frame)
{
    // Wine's desktop stacks the frame over its floating windows once more after the start-up's
    // last change of order it reports; the frame's watch over the stacking (toolhost.cpp) puts
    // them back above it.
    return appFirstShowByDescs(frame, frameToolWinDescs(frame));
}

int appExit(int code)
{
    jTransClose();
    return code;
}

int jAppCopyDataText(const COPYDATASTRUCT* data, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    out[0] = 0;
    if (!data || data->cbData == 0 || !data->lpData)
        return 0;
    size_t n = data->cbData;
    if (n > kCopyDataMax)
        n = kCopyDataMax;
    if (n > size - 1)
        n = size - 1;
    const char* text = static_cast<const char*>(data->lpData);
    // Whole characters only: a double-byte character cut by the bound is dropped.
    size_t len = 0;
    while (len < n && text[len]) {
        size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[len])) ? 2 : 1;
        if (len + step > n || (step == 2 && !text[len + 1]))
            break;
        len += step;
    }
    memcpy(out, text, len);
    out[len] = 0;
    return 1;
}
