// Texts, paths, numbers and command lines. Scans step a whole character at a time so that the
// second byte of a double-byte character is never taken for "\" or "." and cuts never leave
// a lone lead byte. Texts of the settings, lists and documents are Shift-JIS in both interface
// languages; paths and the command line come from the system in its ANSI code page (on an
// English system a folder name ending in e-acute before its "\" is 0xE9 0x5C, which Shift-JIS
// would read as one character), so they step by that code page's characters.
#include "util_path.h"
#include "util_text.h"

#include <windows.h>

#include "jbase.h"

#include <string.h>

namespace {

// Length of the character at p (1 or 2; a lead byte before the terminator counts as 1): of a
// Shift-JIS text, and of a path or command line in the ANSI code page.
int charLen(const char* p)
{
    return (jStrIsLead(static_cast<unsigned char>(p[0])) && p[1]) ? 2 : 1;
}

int pathCharLen(const char* p)
{
    return (IsDBCSLeadByte(static_cast<unsigned char>(p[0])) && p[1]) ? 2 : 1;
}

bool isFullBlank(const char* p)
{
    return static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x40;
}

}  // namespace

int jStrTokens(int n, char** out, char* text, const char* delims)
{
    if (!out || !text || n <= 0)
        return 0;
    if (!delims) {
        char* p = text;
        for (;;) {
            if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
                ++p;
            else if (isFullBlank(p))
                p += 2;
            else
                break;
        }
        out[0] = p;
        return 0;
    }
    int count = 0;
    char* save = NULL;
    for (char* t = strtok_r(text, delims, &save); t && count < n - 1; t = strtok_r(NULL, delims, &save))
        out[count++] = t;
    return count;
}

char* jStrTrimLeft(char* text)
{
    if (!text)
        return NULL;
    char* p = text;
    for (;;) {
        if (*p == ' ')
            ++p;
        else if (isFullBlank(p))
            p += 2;
        else
            break;
    }
    if (p != text)
        memmove(text, p, strlen(p) + 1);
    return text;
}

char* jStrUnquote(char* text)
{
    if (!text)
        return NULL;
    for (char* p = text; *p; p += charLen(p))
        if (*p == '"')
            *p = ' ';
    return jStrTrimLeft(text);
}

int jPathGetDir(const char* path, char* dir)
{
    if (!path || !dir)
        return 0;
    int end = 0;
    for (int i = 0; path[i]; i += pathCharLen(path + i))
        if (path[i] == '\\' || path[i] == '/')
            end = i + 1;
    memmove(dir, path, end);
    dir[end] = 0;
    return 1;
}

int jPathCutExt(char* path)
{
    if (!path)
        return 0;
    char* dot = NULL;
    for (char* p = path; *p; p += pathCharLen(p))
        if (*p == '.')
            dot = p;
    if (dot)
        *dot = 0;
    return 1;
}

int jPathEndYen(char* path, int flag)
{
    if (!path)
        return 0;
    if (!*path)
        return 1;
    // The last character, found by walking from the start.
    int last = 0;
    for (int i = 0; path[i]; i += pathCharLen(path + i))
        last = i;
    bool endsYen = path[last] == '\\';
    if (flag && !endsYen)
        strcat(path, "\\");
    else if (!flag && endsYen)
        path[last] = 0;
    return 1;
}

int jStrCopyN(char* dst, const char* src, int n)
{
    if (!dst || !src || n <= 0)
        return 0;
    jStrCopyBounded(dst, static_cast<size_t>(n), src);
    return 1;
}

int jMbsGetChar(const char* p)
{
    if (!p)
        return 0;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    if (jStrIsLead(u[0]) && u[1])
        return (u[0] << 8) + u[1];
    return u[0];
}

int jClampFloat(float* v, int hasMin, float minimum, int hasMax, float maximum)
{
    if (!v)
        return 0;
    if (hasMin && *v < minimum)
        *v = minimum;
    if (hasMax && *v > maximum)
        *v = maximum;
    return 1;
}

int jClampInt(int* v, int hasMin, int minimum, int hasMax, int maximum)
{
    if (!v)
        return 0;
    if (hasMin && *v < minimum)
        *v = minimum;
    if (hasMax && *v > maximum)
        *v = maximum;
    return 1;
}

int jSwapFloat(float* a, float* b)
{
    if (!a || !b)
        return 0;
    float t = *a;
    *a = *b;
    *b = t;
    return 1;
}

int jSwapInt(int* a, int* b)
{
    if (!a || !b)
        return 0;
    int t = *a;
    *a = *b;
    *b = t;
    return 1;
}

int jCmdLineGetArgN(const char* line, int n, char* out, int outSize)
{
    if (out && outSize > 0)
        out[0] = 0;
    if (!line)
        return 0;
    int index = 0;  // token number; 0 is the program path
    const char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        const char* start;
        const char* end;
        if (*p == '"') {
            start = ++p;
            while (*p && *p != '"')
                p += pathCharLen(p);
            end = p;
            if (*p == '"')
                ++p;
        } else {
            start = p;
            while (*p && *p != ' ' && *p != '\t')
                p += pathCharLen(p);
            end = p;
        }
        if (n >= 0 && index == n + 1) {
            int len = static_cast<int>(end - start);
            if (out && outSize > 0) {
                // Cut at a character boundary inside the caller's buffer.
                int keep = 0;
                while (keep < len && keep < outSize - 1) {
                    int l = pathCharLen(start + keep);
                    if (keep + l > outSize - 1 || keep + l > len)
                        break;
                    keep += l;
                }
                memcpy(out, start, keep);
                out[keep] = 0;
                len = keep;
            }
            return len;
        }
        ++index;
    }
    return index > 0 ? index - 1 : 0;
}

int jCmdLineGetArg(const char* line, int n, char* out)
{
    return jCmdLineGetArgN(line, n, out, kCmdArgMax);
}

int jFileCountLines(FILE* file)
{
    if (!file)
        return 0;
    long start = ftell(file);
    int lines = 0;
    bool first = true;
    bool afterCr = false;
    bool lineStart = true;
    unsigned char block[256];
    size_t got;
    while ((got = fread(block, 1, sizeof block, file)) > 0) {
        for (size_t i = 0; i < got; ++i) {
            if (first || lineStart) {
                ++lines;
                first = false;
                lineStart = false;
            }
            if (afterCr && block[i] == '\n')
                lineStart = true;
            afterCr = block[i] == '\r';
        }
    }
    clearerr(file);
    fseek(file, start, SEEK_SET);
    return lines;
}

int jKeyIsDown(int vk)
{
    return GetKeyState(vk) < 0 ? 1 : 0;
}

// The translation table writes a line break as the two characters backslash and n. The text
// is Shift-JIS: a backslash byte that trails a lead byte is part of a character.
void jStrUnescapeLines(char* out, size_t size, const char* text)
{
    if (!out || size == 0)
        return;
    size_t n = 0;
    if (!text)
        text = "";
    for (const char* p = text; *p && n + 1 < size; ++p) {
        if (jStrIsLead(static_cast<BYTE>(*p)) && p[1]) {
            if (n + 2 >= size)
                break;
            out[n++] = *p++;
            out[n++] = *p;
        } else if (p[0] == '\\' && p[1] == 'n') {
            out[n++] = '\n';
            ++p;
        } else {
            out[n++] = *p;
        }
    }
    out[n] = 0;
}
