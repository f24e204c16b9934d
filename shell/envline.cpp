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
    return (unsigned char)p[0] == 0x81 && (unsigned char)p[1] == 0x40;
}

}  // namespace

int envIsLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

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

int envMatchKey(const char* key, const char* line)
{
    if (!key || !line || !key[0] || !line[0])
        return -1;
    const char* eq = NULL;
    // The first "=" outside double-byte characters ('=' is no trail byte, but stay exact).
    for (const char* p = line; *p; ++p) {
        if (envIsLead((unsigned char)*p) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '=') {
            eq = p;
            break;
        }
    }
    if (!eq)
        return -1;
    const char* k = key;
    for (const char* p = line; p < eq;) {
        if (isAsciiSpace((unsigned char)*p)) {
            ++p;
            continue;
        }
        if (p + 1 < eq && isWideBlank(p)) {
            p += 2;
            continue;
        }
        if (*k != *p)
            return -1;
        ++k;
        ++p;
    }
    if (*k)
        return -1;
    return (int)(eq - line) + 1;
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
    if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9')))
        return 0.0f;
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X'))
        return 0.0f;
    double v = strtod(p, NULL);
    if (!isfinite(v) || v > 3.0e38 || v < -3.0e38)
        return 0.0f;
    return (float)v;
}

int envTokens(int max, char** out, char* text, const char* delimiters)
{
    if (!out || !text || max < 1)
        return 0;
    if (!delimiters) {
        out[0] = (char*)envSkipBlanks(text);
        return 0;
    }
    int n = 0;
    char* p = text;
    while (n < max - 1) {
        while (*p && strchr(delimiters, *p))
            ++p;
        if (!*p)
            break;
        out[n++] = p;
        while (*p && !strchr(delimiters, *p)) {
            if (envIsLead((unsigned char)*p) && p[1])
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
        if (envIsLead((unsigned char)*p) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '"')
            *p = ' ';
    }
    const char* s = envSkipBlanks(text);
    if (s != text)
        memmove(text, s, strlen(s) + 1);
    return text;
}
