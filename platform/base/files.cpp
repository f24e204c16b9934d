// Base: path splitting, line files and the case-insensitive compare the
// colour engine's file readers use.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "jbase.h"

KVAPI void jFilesSplitPath(const char* path, char* folder, char* name)
{
    if (!path)
        path = "";
    const char* last = NULL;  // last backslash or slash outside double-byte characters
    for (const char* p = path; *p; ++p) {
        // A Shift-JIS trail byte can be 0x5C, the code of a backslash, so both bytes are skipped
        // together. Testing p[1] keeps a lone lead byte at the end from carrying the loop past the
        // terminator.
        if (jStrIsLead((unsigned char)*p) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '\\' || *p == '/' || *p == ':')
            last = p;
    }
    if (folder) {
        // The separator itself belongs to neither part: "C:\jobs\a.txt" gives "C:\jobs" and
        // "a.txt", while "C:a.txt" gives "C:" and "a.txt". Without a separator the folder is
        // empty.
        size_t n = last ? (size_t)(last - path) : 0;
        if (last && *last == ':')
            n++;  // "C:" keeps its colon
        if (n >= MAX_PATH)
            n = MAX_PATH - 1;
        memcpy(folder, path, n);
        folder[n] = 0;
    }
    if (name) {
        const char* s = last ? last + 1 : path;
        size_t n = strlen(s);
        if (n >= MAX_PATH)
            n = MAX_PATH - 1;
        memcpy(name, s, n);
        name[n] = 0;
    }
}

KVAPI HANDLE jFilesOpenRead(const char* path)
{
    if (!path || !path[0])
        return NULL;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    // Failure becomes NULL here, the value that jFilesClose, jFilesGets and jFilesPuts test for.
    return h == INVALID_HANDLE_VALUE ? NULL : h;
}

KVAPI HANDLE jFilesCreate(const char* path)
{
    if (!path || !path[0])
        return NULL;
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    return h == INVALID_HANDLE_VALUE ? NULL : h;
}

KVAPI int jFilesClose(HANDLE file)
{
    if (!file)
        return 0;
    return CloseHandle(file) ? 1 : 0;
}

KVAPI int jFilesGets(HANDLE file, char* buffer, int size)
{
    if (!file || !buffer || size < 1)
        return 0;
    int len = 0;
    bool any = false;
    char chunk[256];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, NULL) || got == 0)
            break;
        any = true;
        DWORD i = 0;
        while (i < got && chunk[i] != '\n')
            ++i;
        for (DWORD k = 0; k < i; ++k)
            if (len < size - 1)
                buffer[len++] = chunk[k];  // the rest of an overlong line is dropped
        if (i < got) {
            // Give back what follows the line end.
            LARGE_INTEGER back;
            // With 256 bytes read and the LF at index 9, the pointer goes back 246 bytes, so the
            // next call starts at byte 10. The handle must therefore be seekable.
            back.QuadPart = -(LONGLONG)(got - i - 1);
            SetFilePointerEx(file, back, NULL, FILE_CURRENT);
            break;
        }
    }
    // Removed only once the chunks are joined, so a CR LF split between two reads is handled too.
    if (len > 0 && buffer[len - 1] == '\r')
        --len;
    buffer[len] = 0;
    // An empty line still returns 1, with an empty buffer, and so does a last line without LF.
    return any ? 1 : 0;
}

KVAPI int jFilesPuts(HANDLE file, const char* text)
{
    if (!file || !text)
        return 0;
    size_t n = strlen(text);
    DWORD done = 0;
    // An empty text skips this write and produces just the line end.
    if (n > 0 && (!WriteFile(file, text, (DWORD)n, &done, NULL) || done != n))
        return 0;
    if (!WriteFile(file, "\r\n", 2, &done, NULL) || done != 2)
        return 0;
    return 1;
}


KVAPI char* jFilesReadWhole(const char* path, size_t maxBytes, size_t* size)
{
    if (size)
        *size = 0;
    HANDLE f = jFilesOpenRead(path);
    if (!f)
        return NULL;
    LARGE_INTEGER len;
    // Checked before allocating; the fixed upper limit keeps n + 1 and the DWORD cast below in
    // range, however large maxBytes is.
    if (!GetFileSizeEx(f, &len) || len.QuadPart < 0 || (unsigned long long)len.QuadPart > maxBytes ||
        (unsigned long long)len.QuadPart >= 0x7FFFFFF0ull) {
        jFilesClose(f);
        return NULL;
    }
    size_t n = (size_t)len.QuadPart;
    char* data = static_cast<char*>(jMemAlloc(n + 1));
    if (!data) {
        jFilesClose(f);
        return NULL;
    }
    size_t got = 0;
    while (got < n) {
        DWORD part = 0;
        if (!ReadFile(f, data + got, (DWORD)(n - got), &part, NULL) || part == 0)
            break;
        got += part;
    }
    jFilesClose(f);
    // The extra byte allocated above leaves room for this zero, so an empty file yields a valid
    // empty string.
    data[got] = 0;
    if (size)
        *size = got;
    return data;
}
