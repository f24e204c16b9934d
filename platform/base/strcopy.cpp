// Base: the Shift-JIS lead-byte test, the bounded copy that never splits a Shift-JIS character, a path's file title and the case-blind compare.
// Pure text, no windows, so that the parsers built natively for fuzzing use the same ones.
#include <string.h>

#include "jbase.h"

// The fixed Shift-JIS lead ranges, whatever the system's code page: the settings, lists and
// documents are Shift-JIS under the English interface too.
KVAPI int jStrIsLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

KVAPI size_t jStrCopyBounded(char* dst, size_t size, const char* src)
{
    if (!dst || size == 0)
        return 0;
    size_t n = 0;
    if (src) {
        // A lead byte with its trail is one character: both fit or neither is copied.
        while (src[n]) {
            size_t step = (jStrIsLead((unsigned char)src[n]) && src[n + 1]) ? 2 : 1;
            if (n + step > size - 1)
                break;
            n += step;
        }
        memmove(dst, src, n);  // a copy onto itself (a cut in place) is allowed
    }
    dst[n] = 0;
    return n;
}

KVAPI size_t jStrFileTitle(char* dst, size_t size, const char* path)
{
    if (!dst || size == 0)
        return 0;
    dst[0] = 0;
    if (!path)
        return 0;
    // The second byte of a double-byte character may be '\\' (0x5C) or '.': never a separator.
    const char* base = path;
    const char* dot = NULL;
    for (const char* c = path; *c; ++c) {
        if (jStrIsLead((unsigned char)*c) && c[1]) {
            ++c;
            continue;
        }
        if (*c == '\\' || *c == '/') {
            base = c + 1;
            dot = NULL;
        } else if (*c == '.') {
            dot = c;
        }
    }
    const size_t len = dot && dot != base ? (size_t)(dot - base) : strlen(base);
    size_t n = 0;
    while (n < len) {
        size_t step = (jStrIsLead((unsigned char)base[n]) && n + 1 < len) ? 2 : 1;
        if (n + step > size - 1)
            break;
        n += step;
    }
    memmove(dst, base, n);
    dst[n] = 0;
    return n;
}

// ASCII letters compare case-blind (as the C library's compare does in the "C" locale the
// programs run in); every other byte as it is.
KVAPI int jStrCmpNI(const char* a, const char* b, int n)
{
    if (!a || !b)
        return a == b ? 0 : 1;
    for (int i = 0; i < n; ++i) {
        int x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return x - y;
        if (!x)
            return 0;
    }
    return 0;
}

KVAPI int jTextGets(const char* data, size_t size, size_t* pos, char* buffer, int bufferSize)
{
    if (!pos || !buffer || bufferSize < 1)
        return 0;
    buffer[0] = 0;
    if (!data || *pos >= size)
        return 0;
    size_t at = *pos;
    int len = 0;
    while (at < size && data[at] != '\n') {
        if (len < bufferSize - 1)
            buffer[len++] = data[at];  // the rest of an overlong line is dropped
        ++at;
    }
    *pos = at < size ? at + 1 : at;
    if (len > 0 && buffer[len - 1] == '\r')
        --len;
    buffer[len] = 0;
    return 1;
}
