// The main environment file: table engine, line reading over a buffer, atomic writing.
#include <windows.h>

#include "envfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jbase.h"

namespace {

long g_failWriteAfter = -1;

unsigned char* fieldAt(void* record, const EnvField* f)
{
    return static_cast<unsigned char*>(record) + f->nOffset;
}

const unsigned char* fieldAt(const void* record, const EnvField* f)
{
    return static_cast<const unsigned char*>(record) + f->nOffset;
}

// Wide form of a path of the program's code page.
int widen(const char* path, wchar_t* out, int size)
{
    int n = MultiByteToWideChar(CP_ACP, 0, path, -1, out, size);
    return n > 0 ? 1 : 0;
}

}  // namespace

int envFindField(const EnvField* table, int count, const char* line, int* valueAt)
{
    if (!table || !line)
        return -1;
    for (int i = 0; i < count; ++i) {
        const EnvField* f = &table[i];
        if (!f->pszKey || f->nKind == ENVK_COMMENT)
            continue;
        int at = envMatchKey(f->pszKey, line);
        if (at >= 0) {
            if (valueAt)
                *valueAt = at;
            return i;
        }
    }
    return -1;
}

int envApplyValue(const EnvField* f, void* record, const char* value)
{
    if (!f || !record || !value)
        return 0;
    const char* v = envSkipBlanks(value);
    switch (f->nKind) {
    case ENVK_TEXT:
        envCopyText(reinterpret_cast<char*>(fieldAt(record, f)), f->nSize, v);
        return 1;
    case ENVK_INT: {
        double n = envReadInt(v);
        int out = (n < f->dMin || n > f->dMax) ? (int)f->dDefault : (int)n;
        memcpy(fieldAt(record, f), &out, sizeof out);
        return 1;
    }
    case ENVK_FLOAT: {
        double n = envReadFloat(v);
        float out = (n < f->dMin || n > f->dMax) ? (float)f->dDefault : (float)n;
        memcpy(fieldAt(record, f), &out, sizeof out);
        return 1;
    }
    default:
        return 0;
    }
}

int envFormatLine(const EnvField* f, const void* record, char* out, size_t size)
{
    if (!f || !out || size == 0)
        return 0;
    const char* lead = f->pszLead ? f->pszLead : "";
    int n = -1;
    switch (f->nKind) {
    case ENVK_COMMENT:
        n = snprintf(out, size, "%s", lead);
        break;
    case ENVK_TEXT: {
        if (!record)
            return 0;
        const char* text = reinterpret_cast<const char*>(fieldAt(record, f));
        // The field may lack its terminator in a damaged record: never read past it.
        n = snprintf(out, size, "%s%.*s", lead, (int)strnlen(text, f->nSize), text);
        break;
    }
    case ENVK_INT: {
        if (!record)
            return 0;
        int v;
        memcpy(&v, fieldAt(record, f), sizeof v);
        n = snprintf(out, size, "%s%d", lead, v);
        break;
    }
    case ENVK_FLOAT: {
        if (!record)
            return 0;
        float v;
        memcpy(&v, fieldAt(record, f), sizeof v);
        n = snprintf(out, size, "%s%.2f", lead, (double)v);
        break;
    }
    default:
        return 0;
    }
    if (n < 0 || (size_t)n >= size) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

// ---- text for writing ------------------------------------------------------------------------

void envTextInit(EnvText* text)
{
    if (text)
        memset(text, 0, sizeof *text);
}

void envTextFree(EnvText* text)
{
    if (!text)
        return;
    free(text->pData);
    memset(text, 0, sizeof *text);
}

int envTextLine(EnvText* text, const char* line)
{
    if (!text || !line || text->bFailed)
        return 0;
    size_t n = strlen(line);
    size_t need = text->nSize + n + 3;
    if (need > text->nCap) {
        size_t cap = text->nCap ? text->nCap : 4096;
        while (cap < need)
            cap *= 2;
        char* grown = static_cast<char*>(realloc(text->pData, cap));
        if (!grown) {
            text->bFailed = 1;
            return 0;
        }
        text->pData = grown;
        text->nCap = cap;
    }
    memcpy(text->pData + text->nSize, line, n);
    text->nSize += n;
    text->pData[text->nSize++] = '\r';
    text->pData[text->nSize++] = '\n';
    text->pData[text->nSize] = 0;
    return 1;
}

// ---- reading lines of a buffer ---------------------------------------------------------------

void envLinesInit(EnvLineReader* reader, const char* data, size_t size)
{
    if (!reader)
        return;
    reader->pData = data;
    reader->nSize = data ? size : 0;
    reader->nPos = 0;
}

int envLinesNext(EnvLineReader* r, char* line, size_t lineSize)
{
    if (!r || !line || lineSize == 0)
        return 0;
    line[0] = 0;
    if (r->nPos >= r->nSize)
        return 0;
    size_t start = r->nPos;
    size_t end = start;
    while (end < r->nSize && r->pData[end] != '\n' && r->pData[end] != '\r' && r->pData[end] != 0)
        ++end;
    // Copy at a character boundary, at most lineSize - 1 bytes.
    size_t n = 0;
    while (start + n < end) {
        size_t step = (envIsLead((unsigned char)r->pData[start + n]) && start + n + 1 < end) ? 2 : 1;
        if (n + step > lineSize - 1)
            break;
        n += step;
    }
    memcpy(line, r->pData + start, n);
    line[n] = 0;
    // Consume the whole line and one line end (CR LF as one).
    size_t p = end;
    if (p < r->nSize) {
        if (r->pData[p] == '\r' && p + 1 < r->nSize && r->pData[p + 1] == '\n')
            p += 2;
        else
            p += 1;
    }
    r->nPos = p;
    return 1;
}

// ---- files -------------------------------------------------------------------------------------

char* envReadWholeFile(const char* path, size_t maxBytes, size_t* size)
{
    if (size)
        *size = 0;
    HANDLE f = jFilesOpenRead(path);
    if (!f)
        return NULL;
    LARGE_INTEGER len;
    if (!GetFileSizeEx(f, &len) || len.QuadPart < 0 || (unsigned long long)len.QuadPart > maxBytes) {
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
    data[got] = 0;
    if (size)
        *size = got;
    return data;
}

void envTestFailWriteAfter(long bytes)
{
    g_failWriteAfter = bytes;
}

int envWriteFileAtomic(const char* path, const void* data, size_t size)
{
    if (!path || !path[0] || (!data && size))
        return 0;
    wchar_t target[MAX_PATH];
    if (!widen(path, target, MAX_PATH))
        return 0;
    // The temporary file lives beside the target, so the final move stays on one volume.
    wchar_t folder[MAX_PATH];
    wcscpy(folder, target);
    wchar_t* slash = wcsrchr(folder, L'\\');
    wchar_t* slash2 = wcsrchr(folder, L'/');
    if (slash2 > slash)
        slash = slash2;
    if (slash)
        *slash = 0;
    else
        wcscpy(folder, L".");
    wchar_t temp[MAX_PATH];
    if (!GetTempFileNameW(folder, L"kve", 0, temp))
        return 0;
    HANDLE f = CreateFileW(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) {
        DeleteFileW(temp);
        return 0;
    }
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    while (ok && done < size) {
        DWORD chunk = (DWORD)((size - done) > 65536 ? 65536 : (size - done));
        if (g_failWriteAfter >= 0) {
            if ((long)done >= g_failWriteAfter) {
                ok = false;  // as a full disk would
                break;
            }
            if ((long)(done + chunk) > g_failWriteAfter)
                chunk = (DWORD)(g_failWriteAfter - (long)done);
        }
        DWORD put = 0;
        if (!WriteFile(f, bytes + done, chunk, &put, NULL) || put != chunk)
            ok = false;
        done += put;
    }
    if (ok && !FlushFileBuffers(f))
        ok = false;
    if (!CloseHandle(f))
        ok = false;
    if (ok && !MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ok = false;
    if (!ok) {
        DeleteFileW(temp);
        return 0;
    }
    return 1;
}
