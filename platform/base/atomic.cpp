// Base: whole-file replacement that never leaves a half-written file behind.
//
// The new contents go into a temporary file beside the target ("~kvXXXX.tmp", so that a
// leftover after a crash is recognisably ours), which is flushed and then moved over the
// target in one rename. Until that rename the old file is untouched; on any failure the
// temporary is deleted and the caller gets 0.
//
// A save that was killed leaves its temporary behind. Every begin therefore sweeps the
// target's folder first (jFilesAtomicSweep): a file of exactly our temporary's name form that
// no one holds open is deleted. A running save, in this process or another, holds its
// temporary open without sharing write or delete access from creation until after the final
// rename, so the sweep can never take a live save's file.
#include <windows.h>

#include <string.h>

#include "jbase.h"

namespace {

// Test hook (jFilesAtomicTestFail): 0 off, 1 begin, 2 write, 3 flush, 4 move.
int g_failStep = 0;
// Test hook (jFilesAtomicTestFailAfter): commits still to succeed before every later one
// fails; -1 off.
int g_commitsLeft = -1;

// ANSI (code page) path to UTF-16; 0 when it does not convert or does not fit.
int widen(const char* path, wchar_t* out, int cap)
{
    if (!path || !path[0])
        return 0;
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, out, cap);
    return n > 0 ? 1 : 0;
}

// A folder is never replaced, nor a read-only file: Windows refuses to rename over a
// read-only target while Wine would do it, so the check is ours and the same everywhere. A
// refusal leaves the error Windows gives for it.
int targetWritable(const wchar_t* path)
{
    DWORD attr = GetFileAttributesW(path);
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return 1;
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
}

int narrow(const wchar_t* path, char* out, int cap)
{
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, path, -1, out, cap, NULL, &lossy);
    return n > 0 && !lossy ? 1 : 0;
}

// "~kv" + four hex digits + ".tmp", any case: the only names a sweep ever deletes.
int isTempName(const wchar_t* name)
{
    auto lower = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? (wchar_t)(c + 32) : c; };
    if (lower(name[0]) != L'~' || lower(name[1]) != L'k' || lower(name[2]) != L'v')
        return 0;
    for (int i = 3; i < 7; ++i) {
        wchar_t c = lower(name[i]);
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f')))
            return 0;
    }
    return name[7] == L'.' && lower(name[8]) == L't' && lower(name[9]) == L'm' && lower(name[10]) == L'p' &&
           name[11] == 0;
}

// folder ends in a backslash. Returns the number of leftovers deleted.
int sweepFolder(const wchar_t* folder)
{
    size_t len = wcslen(folder);
    if (!len || len > MAX_PATH - 16)
        return 0;
    wchar_t pattern[MAX_PATH];
    memcpy(pattern, folder, len * sizeof(wchar_t));
    memcpy(pattern + len, L"~kv*.tmp", 9 * sizeof(wchar_t));
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    do {
        // Not ours: folders, read-only files (ours are never made so), other names.
        if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY) || !isTempName(fd.cFileName))
            continue;
        wchar_t path[MAX_PATH];
        memcpy(path, folder, len * sizeof(wchar_t));
        memcpy(path + len, fd.cFileName, 12 * sizeof(wchar_t));
        // Opening without sharing fails while a live save holds the file; deleting through
        // the handle we then hold cannot hit a file someone opened meanwhile.
        HANDLE h = CreateFileW(path, DELETE, 0, NULL, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
                ++removed;
        }
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return removed;
}

// Creates a fresh temporary in folder (ending in a backslash), held open for writing and
// sharing only the delete access the final rename needs.
HANDLE createTemp(const wchar_t* folder, wchar_t* temp)
{
    size_t len = wcslen(folder);
    if (len > MAX_PATH - 16)
        return INVALID_HANDLE_VALUE;
    unsigned start = (GetTickCount() ^ (GetCurrentProcessId() << 4) ^ GetCurrentThreadId()) & 0xFFFF;
    int refused = 0;
    for (unsigned i = 0; i < 0x10000; ++i) {
        unsigned n = (start + i) & 0xFFFF;
        static const wchar_t hex[] = L"0123456789ABCDEF";
        wchar_t name[] = L"~kv0000.tmp";
        for (int k = 0; k < 4; ++k)
            name[3 + k] = hex[(n >> (12 - 4 * k)) & 15];
        memcpy(temp, folder, len * sizeof(wchar_t));
        memcpy(temp + len, name, sizeof name);
        HANDLE h = CreateFileW(temp, GENERIC_WRITE, FILE_SHARE_DELETE, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        // A name in use: try the next. A file being deleted answers "access denied", but so
        // does a folder we may not write: a few of those and we stop.
        DWORD e = GetLastError();
        if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS)
            continue;
        if ((e != ERROR_SHARING_VIOLATION && e != ERROR_ACCESS_DENIED) || ++refused > 8)
            return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

void reset(AtomicWrite* aw)
{
    aw->hFile = INVALID_HANDLE_VALUE;
    aw->szTemp[0] = 0;
}

}  // namespace

KVAPI void jFilesAtomicTestFail(int step)
{
    g_failStep = step;
}

KVAPI void jFilesAtomicTestFailAfter(int commits)
{
    g_commitsLeft = commits < 0 ? -1 : commits;
}

KVAPI HANDLE jFilesAtomicBegin(AtomicWrite* aw, const char* path)
{
    if (!aw)
        return INVALID_HANDLE_VALUE;
    memset(aw, 0, sizeof *aw);
    reset(aw);
    aw->bFailed = 1;  // a record whose begin fails never commits
    // Every refusal leaves its reason as the last error (GetLastError) for the caller to tell.
    SetLastError(ERROR_INVALID_NAME);
    if (!path || !path[0])
        return INVALID_HANDLE_VALUE;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    if (strlen(path) >= sizeof aw->szPath)
        return INVALID_HANDLE_VALUE;

    wchar_t wide[MAX_PATH];
    wchar_t full[MAX_PATH];
    wchar_t* name = NULL;
    SetLastError(ERROR_INVALID_NAME);
    if (!widen(path, wide, MAX_PATH))
        return INVALID_HANDLE_VALUE;
    DWORD n = GetFullPathNameW(wide, MAX_PATH, full, &name);
    if (!n || n >= MAX_PATH || !name || name == full || !name[0]) {
        SetLastError(n >= MAX_PATH ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // The full path is kept, so a change of the current folder before the commit is harmless.
    if (!targetWritable(full) || !narrow(full, aw->szPath, sizeof aw->szPath))
        return INVALID_HANDLE_VALUE;
    wchar_t folder[MAX_PATH];
    size_t len = (size_t)(name - full);
    memcpy(folder, full, len * sizeof(wchar_t));
    folder[len] = 0;

    // What a killed save left here goes first.
    sweepFolder(folder);

    // The temporary lies in the target's folder so that the final move is a rename.
    wchar_t temp[MAX_PATH];
    if (g_failStep == 1 || len > MAX_PATH - 16) {
        SetLastError(g_failStep == 1 ? ERROR_WRITE_FAULT : ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = createTemp(folder, temp);
    if (h == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    if (!narrow(temp, aw->szTemp, sizeof aw->szTemp)) {
        CloseHandle(h);
        DeleteFileW(temp);
        aw->szTemp[0] = 0;
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    aw->hFile = h;
    aw->bFailed = 0;
    return aw->hFile;
}

KVAPI int jFilesAtomicWrite(AtomicWrite* aw, const void* data, size_t size)
{
    if (!aw || aw->hFile == INVALID_HANDLE_VALUE || aw->bFailed || (size && !data)) {
        if (aw)
            aw->bFailed = 1;
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    if (g_failStep == 2)
        left = size / 2;  // half of it reaches the disk, as when the disk fills up
    while (left) {
        DWORD part = left > (1u << 20) ? (1u << 20) : (DWORD)left;
        DWORD done = 0;
        if (!WriteFile(aw->hFile, p, part, &done, NULL) || done != part) {
            aw->bFailed = 1;
            return 0;
        }
        p += part;
        left -= part;
    }
    if (g_failStep == 2) {
        aw->bFailed = 1;
        SetLastError(ERROR_DISK_FULL);
        return 0;
    }
    return 1;
}

KVAPI void jFilesAtomicAbort(AtomicWrite* aw)
{
    if (!aw)
        return;
    // The reason of the failure that led here outlives the clean-up.
    const DWORD reason = GetLastError();
    if (aw->hFile != INVALID_HANDLE_VALUE && aw->hFile != NULL)
        CloseHandle(aw->hFile);
    if (aw->szTemp[0]) {
        wchar_t temp[MAX_PATH];
        if (widen(aw->szTemp, temp, MAX_PATH))
            DeleteFileW(temp);
    }
    reset(aw);
    aw->bFailed = 1;
    SetLastError(reason);
}

KVAPI int jFilesAtomicCommit(AtomicWrite* aw)
{
    if (!aw)
        return 0;
    if (aw->hFile == INVALID_HANDLE_VALUE || aw->hFile == NULL || !aw->szTemp[0]) {
        jFilesAtomicAbort(aw);
        return 0;
    }
    wchar_t temp[MAX_PATH];
    wchar_t target[MAX_PATH];
    SetLastError(aw->bFailed || g_failStep == 2 ? ERROR_WRITE_FAULT : ERROR_INVALID_NAME);
    int ok = !aw->bFailed && g_failStep != 2 && widen(aw->szTemp, temp, MAX_PATH) &&
             widen(aw->szPath, target, MAX_PATH);
    if (ok && g_failStep == 3) {
        SetLastError(ERROR_WRITE_FAULT);
        ok = 0;
    }
    ok = ok && FlushFileBuffers(aw->hFile);
    // The target may have become read-only while we wrote. The temporary stays open through
    // the rename, so a sweep of another program never sees it unheld.
    if (ok && g_commitsLeft == 0) {
        SetLastError(ERROR_WRITE_FAULT);
        ok = 0;
    } else if (ok && g_commitsLeft > 0) {
        --g_commitsLeft;
    }
    ok = ok && targetWritable(target);
    if (ok && g_failStep == 4) {
        SetLastError(ERROR_WRITE_FAULT);
        ok = 0;
    }
    ok = ok && MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    DWORD reason = GetLastError();
    // A target another program holds open is refused as "access denied"; say that it is in use.
    if (!ok && reason == ERROR_ACCESS_DENIED && targetWritable(target)) {
        HANDLE held = CreateFileW(target, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                  OPEN_EXISTING, 0, NULL);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        else if (GetLastError() == ERROR_SHARING_VIOLATION)
            reason = ERROR_SHARING_VIOLATION;
    }
    // Closed whatever happened; once renamed, the flushed contents are the file whatever
    // the close says.
    CloseHandle(aw->hFile);
    aw->hFile = INVALID_HANDLE_VALUE;
    if (!ok) {
        SetLastError(reason);
        jFilesAtomicAbort(aw);
        return 0;
    }
    reset(aw);
    return 1;
}

KVAPI int jFilesAtomicSweep(const char* folder)
{
    wchar_t wide[MAX_PATH];
    wchar_t full[MAX_PATH];
    if (!widen(folder, wide, MAX_PATH))
        return 0;
    DWORD n = GetFullPathNameW(wide, MAX_PATH - 1, full, NULL);
    if (!n || n >= MAX_PATH - 1)
        return 0;
    DWORD attr = GetFileAttributesW(full);
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    if (full[n - 1] != L'\\') {
        full[n] = L'\\';
        full[n + 1] = 0;
    }
    return sweepFolder(full);
}

KVAPI int jFilesWriteAtomic(const char* path, const void* data, size_t size)
{
    if (size && !data)
        return 0;
    AtomicWrite aw;
    if (jFilesAtomicBegin(&aw, path) == INVALID_HANDLE_VALUE) {
        jFilesAtomicAbort(&aw);
        return 0;
    }
    if (!jFilesAtomicWrite(&aw, data, size)) {
        jFilesAtomicAbort(&aw);
        return 0;
    }
    return jFilesAtomicCommit(&aw);
}
