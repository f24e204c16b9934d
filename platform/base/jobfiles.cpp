// Job files of a watched folder (the hot folder): written under a temporary name, then given
// their final name. The writer of a job closes and reopens its file between write steps, so
// an open handle on the file itself cannot tell a live job from a killed one. Each writer
// therefore holds a guard beside its temporary ("KV3ABCD.tmp" has "KV3ABCD.lck"): created with
// no sharing and deleted on close, so the system removes it when the writer ends in any way,
// killed included. A temporary whose guard can be taken belongs to no running writer.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "jbase.h"

namespace {

// Tests only (jFilesJobTestStart): the first number a claim tries, -1 for one of its own.
int g_testStart = -1;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the stem "prefix + 1 to 4 hex digits" of a name ending in ext (".tmp" or
// ".lck", any case); 0 when the name is not of that form. The system's temporary names had
// 1 to 4 digits, ours always have 4.
size_t stemOf(const char* name, const char* prefix, const char* ext)
{
    const size_t p = strlen(prefix), n = strlen(name);
    if (n < p + 1 + 4 || n > p + 4 + 4 || jStrCmpNI(name, prefix, (int)p) != 0)
        return 0;
    const size_t stem = n - 4;
    if (jStrCmpNI(name + stem, ext, 4) != 0)
        return 0;
    for (size_t i = p; i < stem; ++i)
        if (!isHex(name[i]))
            return 0;
    return stem;
}

// Takes the guard of a stem ("folder\KV3ABCD"): created or opened with no sharing, deleted
// when closed. INVALID_HANDLE_VALUE while another writer holds it.
HANDLE takeGuard(const char* stemPath, DWORD disposition)
{
    char guard[MAX_PATH];
    if (snprintf(guard, sizeof guard, "%s.lck", stemPath) >= (int)sizeof guard)
        return INVALID_HANDLE_VALUE;
    return CreateFileA(guard, DELETE, 0, NULL, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, NULL);
}

// The folder with a trailing backslash into out; 0 when it does not fit or is no folder.
int folderPath(const char* folder, char* out, size_t size)
{
    if (!folder || !folder[0])
        return 0;
    DWORD attr = GetFileAttributesA(folder);
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    size_t len = strlen(folder);
    const bool slash = folder[len - 1] == '\\' || folder[len - 1] == '/';
    return snprintf(out, size, "%s%s", folder, slash ? "" : "\\") < (int)size - 16 ? 1 : 0;
}

// 1 when a file of the stem other than its guard exists (a leftover temporary, a waiting job
// "KV3ABCD.psx", its marks): a claim takes a stem of its own, so its job name is free as well.
int stemInUse(const char* stemPath)
{
    char pattern[MAX_PATH];
    if (snprintf(pattern, sizeof pattern, "%s.*", stemPath) >= (int)sizeof pattern)
        return 1;
    const char* base = strrchr(stemPath, '\\');
    base = base ? base + 1 : stemPath;
    char guard[32];
    snprintf(guard, sizeof guard, "%s.lck", base);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int used = 0;
    do
        used = lstrcmpiA(fd.cFileName, guard) != 0;
    while (!used && FindNextFileA(find, &fd));
    FindClose(find);
    return used;
}

}  // namespace

KVAPI int jFilesJobSweep(const char* folder, const char* prefix)
{
    char dir[MAX_PATH];
    if (!prefix || !prefix[0] || strlen(prefix) > 8 || !folderPath(folder, dir, sizeof dir))
        return 0;
    char pattern[MAX_PATH];
    snprintf(pattern, sizeof pattern, "%s%s*", dir, prefix);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    do {
        // Ours are never folders nor read-only.
        if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            continue;
        size_t stem = stemOf(fd.cFileName, prefix, ".tmp");
        const bool temp = stem != 0;
        if (!temp)
            stem = stemOf(fd.cFileName, prefix, ".lck");
        if (!stem)
            continue;
        char stemPath[MAX_PATH];
        snprintf(stemPath, sizeof stemPath, "%s%.*s", dir, (int)stem, fd.cFileName);
        // Holding the guard keeps a new writer off this stem while its temporary goes; a
        // guard left by itself goes when the handle closes.
        HANDLE guard = takeGuard(stemPath, temp ? OPEN_ALWAYS : OPEN_EXISTING);
        if (guard == INVALID_HANDLE_VALUE)
            continue;  // a live writer's
        if (temp) {
            char path[MAX_PATH];
            snprintf(path, sizeof path, "%s.tmp", stemPath);
            HANDLE h = CreateFileA(path, DELETE, 0, NULL, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, NULL);
            if (h != INVALID_HANDLE_VALUE) {
                CloseHandle(h);
                if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
                    ++removed;
            }
        }
        CloseHandle(guard);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return removed;
}

KVAPI int jFilesJobBegin(JobWrite* jw, const char* folder, const char* prefix)
{
    if (!jw)
        return 0;
    jw->hGuard = INVALID_HANDLE_VALUE;
    jw->szTemp[0] = 0;
    char dir[MAX_PATH];
    if (!prefix || !prefix[0] || strlen(prefix) > 8 || !folderPath(folder, dir, sizeof dir))
        return 0;
    jFilesJobSweep(dir, prefix);
    unsigned start = (GetTickCount() ^ (GetCurrentProcessId() << 4) ^ GetCurrentThreadId()) & 0xFFFF;
    if (g_testStart >= 0)
        start = (unsigned)g_testStart & 0xFFFF;
    int refused = 0;
    for (unsigned i = 0; i < 0x10000; ++i) {
        char stemPath[MAX_PATH];
        snprintf(stemPath, sizeof stemPath, "%s%s%04X", dir, prefix, (start + i) & 0xFFFF);
        HANDLE guard = takeGuard(stemPath, CREATE_NEW);
        if (guard == INVALID_HANDLE_VALUE) {
            DWORD e = GetLastError();
            if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS || e == ERROR_SHARING_VIOLATION)
                continue;
            if (e != ERROR_ACCESS_DENIED || ++refused > 8)
                return 0;
            continue;
        }
        char temp[MAX_PATH];
        snprintf(temp, sizeof temp, "%s.tmp", stemPath);
        HANDLE h = stemInUse(stemPath) ? INVALID_HANDLE_VALUE
                                       : CreateFileA(temp, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) {
            CloseHandle(guard);  // a name in use: the next one
            continue;
        }
        CloseHandle(h);
        jw->hGuard = guard;
        jStrCopyBounded(jw->szTemp, sizeof jw->szTemp, temp);
        return 1;
    }
    return 0;
}

KVAPI void jFilesJobEnd(JobWrite* jw)
{
    if (!jw)
        return;
    if (jw->hGuard && jw->hGuard != INVALID_HANDLE_VALUE)
        CloseHandle(jw->hGuard);
    jw->hGuard = INVALID_HANDLE_VALUE;
    jw->szTemp[0] = 0;
}

KVAPI void jFilesJobTestStart(int number)
{
    g_testStart = number;
}
