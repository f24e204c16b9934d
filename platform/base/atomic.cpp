// Base: whole-file replacement that never leaves a half-written file behind.
//
// The new contents go into a temporary file beside the target ("~kvXXXX.tmp", so that a
// leftover after a crash is recognisably ours), which is flushed, closed and then moved over
// the target in one rename. Until that rename the old file is untouched; on any failure the
// temporary is deleted and the caller gets 0.
#include <windows.h>

#include <string.h>

#include "jbase.h"

namespace {

// Test hook (jFilesAtomicTestFail): 0 off, 1 begin, 2 write, 3 flush, 4 move.
int g_failStep = 0;

// ANSI (code page) path to UTF-16; 0 when it does not convert or does not fit.
int widen(const char* path, wchar_t* out, int cap)
{
    if (!path || !path[0])
        return 0;
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, out, cap);
    return n > 0 ? 1 : 0;
}

// A folder is never replaced, nor a read-only file: Windows refuses to rename over a
// read-only target while Wine would do it, so the check is ours and the same everywhere.
int targetWritable(const wchar_t* path)
{
    DWORD attr = GetFileAttributesW(path);
    return attr == INVALID_FILE_ATTRIBUTES || !(attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

int narrow(const wchar_t* path, char* out, int cap)
{
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, path, -1, out, cap, NULL, &lossy);
    return n > 0 && !lossy ? 1 : 0;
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

KVAPI HANDLE jFilesAtomicBegin(AtomicWrite* aw, const char* path)
{
    if (!aw)
        return INVALID_HANDLE_VALUE;
    memset(aw, 0, sizeof *aw);
    reset(aw);
    aw->bFailed = 1;  // a record whose begin fails never commits
    if (!path || !path[0] || strlen(path) >= sizeof aw->szPath)
        return INVALID_HANDLE_VALUE;

    wchar_t wide[MAX_PATH];
    wchar_t full[MAX_PATH];
    wchar_t* name = NULL;
    if (!widen(path, wide, MAX_PATH))
        return INVALID_HANDLE_VALUE;
    DWORD n = GetFullPathNameW(wide, MAX_PATH, full, &name);
    if (!n || n >= MAX_PATH || !name || name == full || !name[0])
        return INVALID_HANDLE_VALUE;
    // The full path is kept, so a change of the current folder before the commit is harmless.
    if (!targetWritable(full) || !narrow(full, aw->szPath, sizeof aw->szPath))
        return INVALID_HANDLE_VALUE;
    wchar_t folder[MAX_PATH];
    size_t len = (size_t)(name - full);
    memcpy(folder, full, len * sizeof(wchar_t));
    folder[len] = 0;

    // The temporary lies in the target's folder so that the final move is a rename.
    wchar_t temp[MAX_PATH];
    if (g_failStep == 1 || len > MAX_PATH - 14 || !GetTempFileNameW(folder, L"~kv", 0, temp))
        return INVALID_HANDLE_VALUE;
    if (!narrow(temp, aw->szTemp, sizeof aw->szTemp)) {
        DeleteFileW(temp);
        aw->szTemp[0] = 0;
        return INVALID_HANDLE_VALUE;
    }
    aw->hFile = CreateFileW(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (aw->hFile == INVALID_HANDLE_VALUE) {
        DeleteFileW(temp);
        aw->szTemp[0] = 0;
        return INVALID_HANDLE_VALUE;
    }
    aw->bFailed = 0;
    return aw->hFile;
}

KVAPI int jFilesAtomicWrite(AtomicWrite* aw, const void* data, size_t size)
{
    if (!aw || aw->hFile == INVALID_HANDLE_VALUE || aw->bFailed || (size && !data)) {
        if (aw)
            aw->bFailed = 1;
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
        return 0;
    }
    return 1;
}

KVAPI void jFilesAtomicAbort(AtomicWrite* aw)
{
    if (!aw)
        return;
    if (aw->hFile != INVALID_HANDLE_VALUE && aw->hFile != NULL)
        CloseHandle(aw->hFile);
    if (aw->szTemp[0]) {
        wchar_t temp[MAX_PATH];
        if (widen(aw->szTemp, temp, MAX_PATH))
            DeleteFileW(temp);
    }
    reset(aw);
    aw->bFailed = 1;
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
    int ok = !aw->bFailed && g_failStep != 2 && widen(aw->szTemp, temp, MAX_PATH) &&
             widen(aw->szPath, target, MAX_PATH);
    ok = ok && g_failStep != 3 && FlushFileBuffers(aw->hFile);
    // The handle is closed whatever happened; a failed close means lost data too.
    ok = CloseHandle(aw->hFile) && ok;
    aw->hFile = INVALID_HANDLE_VALUE;
    // The target may have become read-only while we wrote.
    ok = ok && targetWritable(target) && g_failStep != 4 &&
         MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        jFilesAtomicAbort(aw);
        return 0;
    }
    reset(aw);
    return 1;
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
