// Text files through the library: the line reader the settings files use, whole-file line
// lists, CSV files into text sheets, the text-line lists (shared with Tessel, so a list made
// on one side reads on the other) and the thin Win32 file wrappers the font tools use.
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "jbase.h"
#include "jdraw.h"
#include "jtessel.h"

namespace {

constexpr int kChunk = 512;
constexpr int kMaxCsvLine = 1 << 16;

// Cuts a truncated line so that it never ends in the lead byte of a double-byte character.
// Texts are Shift-JIS whatever the process's code page is.
size_t dbcsCut(const char* s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        if (jStrIsLead(BYTE(s[i]))) {
            if (i + 1 >= n)
                return i;
            i += 2;
        } else {
            ++i;
        }
    }
    return n;
}

}  // namespace

KVAPI int jFileGets(HANDLE file, char* buffer, int size, int mode)
{
    (void)mode;
    if (!file || file == INVALID_HANDLE_VALUE || !buffer || size < 3)
        return 0;
    LARGE_INTEGER zero, start;
    zero.QuadPart = 0;
    int seekable = SetFilePointerEx(file, zero, &start, FILE_CURRENT) != 0;
    long long pos = seekable ? start.QuadPart : 0;
    size_t got = 0, keep = size_t(size) - 1;
    int any = 0, truncated = 0, done = 0;
    char chunk[kChunk];
    while (!done) {
        DWORD n = 0;
        // Without a seek the reader cannot give bytes back, so it takes one at a time.
        if (!ReadFile(file, chunk, seekable ? DWORD(kChunk) : 1, &n, nullptr) || n == 0)
            break;
        any = 1;
        for (DWORD i = 0; i < n; ++i) {
            char c = chunk[i];
            ++pos;
            if (c == '\n') {
                done = 1;
                break;
            }
            if (c == '\r') {
                // CR LF, or a CR alone.
                if (i + 1 < n) {
                    if (chunk[i + 1] == '\n')
                        ++pos;
                } else if (seekable) {
                    char next = 0;
                    DWORD m = 0;
                    if (ReadFile(file, &next, 1, &m, nullptr) && m == 1 && next == '\n')
                        ++pos;
                }
                done = 1;
                break;
            }
            // A longer line is consumed whole; only its beginning is returned.
            if (got < keep)
                buffer[got++] = c;
            else
                truncated = 1;
        }
    }
    if (seekable) {
        LARGE_INTEGER to;
        to.QuadPart = pos;
        SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
    }
    if (!any) {
        buffer[0] = 0;
        return 0;
    }
    if (truncated)
        got = dbcsCut(buffer, got);
    buffer[got] = 0;
    return 1;
}

// Line list of jFileGetA: {count; the longest line kept; the texts}.
typedef struct FileLines {
    int nCount;
    int nMaxBytes;
    char** ppText;
} FileLines;

KVAPI void* jFileGetA(HANDLE file, int mode, int maxLines, int maxBytes)
{
    if (!file || file == INVALID_HANDLE_VALUE || maxLines < 1 || maxBytes < 2 || maxBytes > (1 << 24))
        return nullptr;
    std::vector<char*> lines;
    std::vector<char> buf(size_t(maxBytes) + 1);
    while (int(lines.size()) < maxLines && jFileGets(file, buf.data(), maxBytes + 1, mode)) {
        size_t n = strlen(buf.data());
        char* s = static_cast<char*>(jMemAlloc(n + 1));
        if (!s)
            break;
        memcpy(s, buf.data(), n + 1);
        lines.push_back(s);
    }
    FileLines* list = nullptr;
    if (!lines.empty()) {
        list = static_cast<FileLines*>(jMemAlloc(sizeof(FileLines)));
        char** texts = list ? static_cast<char**>(jMemAlloc(sizeof(char*) * lines.size())) : nullptr;
        if (texts) {
            memcpy(texts, lines.data(), sizeof(char*) * lines.size());
            list->nCount = int(lines.size());
            list->nMaxBytes = maxBytes;
            list->ppText = texts;
            return list;
        }
        jMemFree(list);
    }
    for (char* s : lines)
        jMemFree(s);
    return nullptr;
}

KVAPI int jFileFreeA(void* list)
{
    FileLines* l = static_cast<FileLines*>(list);
    if (!l)
        return 0;
    for (int i = 0; i < l->nCount; ++i)
        jMemFree(l->ppText[i]);
    jMemFree(l->ppText);
    jMemFree(l);
    return 1;
}

KVAPI int jTSH_LoadCSV(HTSH sheet, const char* path, int reserved)
{
    (void)reserved;
    if (!sheet || !path)
        return 0;
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    jmtTSH_Clear(sheet);
    std::vector<char> line(kMaxCsvLine);
    int row = 0, ok = 1;
    while (ok && jFileGets(f, line.data(), kMaxCsvLine, 1)) {
        HTLN fields = jmtTLN_FromCSV2(line.data(), ',');
        if (!fields) {
            ok = 0;
            break;
        }
        int n = jmtTLN_GetNum(fields);
        for (int c = 0; c < n && ok; ++c)
            ok = jmtTSH_SetText(sheet, row, c, jmtTLN_PointText(fields, c));
        if (n == 0)
            ok = jmtTSH_SetText(sheet, row, 0, "");
        jmtTLN_Close(fields);
        ++row;
    }
    CloseHandle(f);
    return ok;
}

KVAPI HTLN jTLN_Open(void)
{
    return jmtTLN_Open();
}

KVAPI int jTLN_Close(HTLN list)
{
    if (!list)
        return 0;
    jmtTLN_Close(list);
    return 1;
}

KVAPI int jTLN_SetText(HTLN list, int index, const char* text)
{
    return jmtTLN_SetText(list, index, text ? text : "");
}

KVAPI int jTLN_GetText(HTLN list, int index, char* buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    if (!list || !jmtTLN_GetText(list, index, buffer, size)) {
        buffer[0] = 0;  // a missing line reads as an empty text
        return 0;
    }
    return 1;
}

KVAPI int jTLN_GetNum(HTLN list)
{
    return list ? jmtTLN_GetNum(list) : 0;
}

KVAPI const char* jTLN_PointText(HTLN list, int index)
{
    return list ? jmtTLN_PointText(list, index) : "";
}

KVAPI HANDLE jFileCreateFile(const char* path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                             DWORD flags, HANDLE tmpl)
{
    return CreateFileA(path, access, share, sa, disposition, flags, tmpl);
}

KVAPI BOOL jFileReadFile(HANDLE file, void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov)
{
    return ReadFile(file, buffer, size, done, ov);
}

KVAPI BOOL jFileWriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov)
{
    return WriteFile(file, buffer, size, done, ov);
}

KVAPI DWORD jFileSetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method)
{
    return SetFilePointer(file, distance, high, method);
}

KVAPI BOOL jFileCloseHandle(HANDLE file)
{
    return CloseHandle(file);
}
