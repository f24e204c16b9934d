// Whole-file replacement for the engine's text writers: the new contents go to a temporary
// beside the target, which replaces it in one rename only when every byte was written.
#include <windows.h>

#include <string.h>

#include "hwint.h"

int hwWriteFileWhole(const char* path, const void* data, size_t size)
{
    if (!path || !path[0] || (size && !data))
        return 0;
    char full[MAX_PATH];
    char* name = NULL;
    DWORD n = GetFullPathNameA(path, sizeof full, full, &name);
    if (!n || n >= sizeof full || !name || name == full || !name[0])
        return 0;
    char folder[MAX_PATH];
    size_t len = (size_t)(name - full);
    memcpy(folder, full, len);
    folder[len] = 0;
    char temp[MAX_PATH];
    if (len > MAX_PATH - 14 || !GetTempFileNameA(folder, "~hw", 0, temp))
        return 0;
    HANDLE h = CreateFileA(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        DeleteFileA(temp);
        return 0;
    }
    DWORD done = 0;
    BOOL ok = size == 0 || (WriteFile(h, data, (DWORD)size, &done, NULL) && done == size);
    ok = ok && FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
    DWORD attr = GetFileAttributesA(full);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        ok = FALSE;
    ok = ok && MoveFileExA(temp, full, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        DeleteFileA(temp);
        return 0;
    }
    return 1;
}
