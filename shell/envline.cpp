// Key = value lines of the settings and list files.
#include "envline.h"
#include "jbase.h"

#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

inline bool isAsciiSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline bool isWideBlank(const char* p)
{
    // The second byte is read only after 0x81 matched, so a terminator at p[0] is never passed.
    return (unsigned char)p[0] == 0x81 && (unsigned char)p[1] == 0x40;
}

// Bytes of the character at p: 2 for a lead byte with its trail, else 1.
inline int charLen(const char* p)
{
    return (jStrIsLead((unsigned char)p[0]) && p[1]) ? 2 : 1;
}

}  // namespace

const char* envSkipBlanks(const char* text)
{
    if (!text)
        return NULL;
    for (;;) {
        if (isAsciiSpace((unsigned char)*text))
            ++text;
        else if (isWideBlank(text))
            text += 2;
        else
            return text;
    }
}

// Works in two passes: find the separator, then compare the text before it with key, character by
// character. For key "PAPERW" and "PAPERW      = 210" the separator stands at 12 and the result is
// 13.
int jStrMatchKey(const char* key, const char* line, const char* sep, int* pos)
{
    int result = -1;
    if (key && line && sep && *key && *line && *sep) {
        // The first separator outside double-byte characters: a trail byte may equal it.
        const size_t sepLen = strlen(sep);
        const char* s = NULL;
        for (const char* p = line; *p; p += charLen(p)) {
            if (strncmp(p, sep, sepLen) == 0) {
                s = p;
                break;
            }
        }
        if (s) {
            const char* k = key;
            bool same = true;
            for (const char* p = line; p < s;) {
                if (isAsciiSpace((unsigned char)*p)) {
                    ++p;
                } else if (isWideBlank(p)) {
                    p += 2;
                } else {
                    const int l = charLen(p);
                    if (strncmp(p, k, l) != 0 || (int)strnlen(k, l) < l) {
                        same = false;
                        break;
                    }
                    p += l;
                    k += l;
                }
            }
            // The key must be used up as well: a line starting "PAPER =" would otherwise match the
            // key "PAPERW".
            if (same && !*k)
                result = (int)(s - line) + (int)sepLen;
        }
    }
    if (pos)
        *pos = result;
    return result;
}

int envMatchKey(const char* key, const char* line)
{
    return jStrMatchKey(key, line, "=", NULL);
}

int envReadInt(const char* text)
{
    if (!text)
        return 0;
    errno = 0;
    char* end = NULL;
    long v = strtol(text, &end, 10);
    if (end == text)
        return 0;
    // Matters where long is wider than int; where both have 32 bits, strtol has already stopped at
    // the same limits.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return (int)v;
}

float envReadFloat(const char* text)
{
    if (!text)
        return 0.0f;
    // Decimal only: no hexadecimal floats, no "inf"/"nan" words.
    const char* p = text;
    while (isAsciiSpace((unsigned char)*p))
        ++p;
    const char* q = p;
    if (*q == '+' || *q == '-')
        ++q;
    // A digit, or a point followed by a digit, must come first, which keeps words such as "inf"
    // away from strtod.
    if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9')))
        return 0.0f;
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X'))
        return 0.0f;
    double v = strtod(p, NULL);
    // The bound lies just below the largest float, so the cast cannot overflow; 1e39 reads as 0.
    if (!isfinite(v) || v > 3.0e38 || v < -3.0e38)
        return 0.0f;
    return (float)v;
}

int envTokens(int max, char** out, char* text, const char* delimiters)
{
    if (!out || !text || max < 1)
        return 0;
    // Without delimiters nothing is cut: out[0] gets the text after its blanks, yet the count
    // returned is 0.
    if (!delimiters) {
        out[0] = (char*)envSkipBlanks(text);
        return 0;
    }
    int n = 0;
    char* p = text;
    // Stops after max - 1 pointers and ignores the rest of the text. Since runs count as one,
    // "1,,2" cut at commas gives two tokens, not three.
    while (n < max - 1) {
        while (*p && strchr(delimiters, *p))
            ++p;
        if (!*p)
            break;
        out[n++] = p;
        while (*p && !strchr(delimiters, *p)) {
            // A trail byte can equal a delimiter such as '|', so both bytes of a character are
            // stepped over together.
            if (jStrIsLead((unsigned char)*p) && p[1])
                ++p;
            ++p;
        }
        if (!*p)
            break;
        *p++ = 0;
    }
    return n;
}

char* envUnquote(char* text)
{
    if (!text)
        return NULL;
    for (char* p = text; *p; ++p) {
        if (jStrIsLead((unsigned char)*p) && p[1]) {
            ++p;
            continue;
        }
        // A blank in place of the quote keeps the length unchanged, so a closing quote leaves a
        // trailing blank behind.
        if (*p == '"')
            *p = ' ';
    }
    const char* s = envSkipBlanks(text);
    // Source and target overlap, hence memmove; the + 1 takes the terminator along.
    if (s != text)
        memmove(text, s, strlen(s) + 1);
    return text;
}
