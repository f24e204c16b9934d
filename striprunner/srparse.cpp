// StripRunner: the command line and the settings values, over buffers (srparse.h).
#include "srparse.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jbase.h"

namespace {

// The span of token n (the program name is token -1); false when there is none.
bool tokenSpan(const char* s, int n, const char** begin, size_t* len)
{
    // Scans from the start of the line on each call. A quote opens a quoted token only as its
    // first character; inside one, blanks belong to the token and the quotes stay out of the span.
    // For prog "a b" c, token 0 is a b and token 1 is c.
    if (!s)
        return false;
    for (int i = -1;; ++i) {
        while (*s == ' ' || *s == '\t')
            ++s;
        if (!*s)
            return false;
        const char* b;
        const char* e;
        if (*s == '"') {
            b = ++s;
            while (*s && *s != '"')
                ++s;
            // A missing closing quote lets the token run to the end of the line. An empty pair of
            // quotes is still a token, of length 0.
            e = s;
            if (*s == '"')
                ++s;
        } else {
            b = s;
            while (*s && *s != ' ' && *s != '\t')
                ++s;
            e = s;
        }
        if (i == n) {
            *begin = b;
            *len = static_cast<size_t>(e - b);
            return true;
        }
    }
}

}  // namespace

int srCmdToken(const char* cmdLine, int n, char* out, int size)
{
    if (n < 0) {
        // Token numbers have no gaps, so the first number without a span is the count.
        int count = 0;
        const char* b;
        size_t len;
        while (tokenSpan(cmdLine, count, &b, &len))
            ++count;
        return count;
    }
    if (out && size > 0)
        out[0] = 0;
    const char* b;
    size_t len;
    if (!tokenSpan(cmdLine, n, &b, &len))
        return 0;
    if (!out || size <= 0 || len >= static_cast<size_t>(size))
        return -1;  // refused whole: a cut path would name another file
    memcpy(out, b, len);
    out[len] = 0;
    return 1;
}

int srCmdLandscape(const char* cmdLine, int keep)
{
    int count = srCmdToken(cmdLine, -1, NULL, 0);
    for (int i = 1; i < count; ++i) {
        const char* b;
        size_t len;
        if (!tokenSpan(cmdLine, i, &b, &len) || len < 2 || b[0] != '-' || b[1] != 'L')
            continue;
        // The digits after "-L"; none count as 0.
        long v = 0;
        // The bound on v stops the loop before a long run of digits can overflow: v ends at 999999
        // at most. "-L2" gives 1, "-L0" and a bare "-L" give 0.
        for (size_t k = 2; k < len && b[k] >= '0' && b[k] <= '9' && v < 100000; ++k)
            v = v * 10 + (b[k] - '0');
        keep = v != 0 ? 1 : 0;
    }
    return keep;
}

int srCmdDocName(const char* cmdLine, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = 0;
    int count = srCmdToken(cmdLine, -1, NULL, 0);
    for (int i = 1; i < count; ++i) {
        const char* b;
        size_t len;
        if (!tokenSpan(cmdLine, i, &b, &len) || len < 2 || b[0] != '-' || b[1] != 'N')
            continue;
        // Whole characters only: a cut name still names the document.
        size_t k = 0;
        // A lead byte and its follower move as one unit of 2. With size 4, two single bytes and
        // then a double-byte character leave just the two single bytes, since 2 + 2 would take the
        // terminator's place.
        for (size_t at = 2; at < len;) {
            const size_t w = jStrIsLead(static_cast<unsigned char>(b[at])) && at + 1 < len ? 2 : 1;
            if (k + w >= static_cast<size_t>(size))
                break;
            memcpy(out + k, b + at, w);
            k += w;
            at += w;
        }
        // Each later "-N" writes from the start of out again, so a last bare "-N" empties an
        // earlier name and the answer is 0.
        out[k] = 0;
    }
    return out[0] ? 1 : 0;
}

float srLeadingFloat(const char* text)
{
    if (!text)
        return 0.0f;
    char* end = NULL;
    // strtod stops at the first character that does not fit, so "12.5mm" gives 12.5; end stays at
    // text when there is no number at all.
    double v = strtod(text, &end);
    // Beyond the float range the conversion is undefined (an infinity here): no number.
    if (end == text || !isfinite(v) || fabs(v) > FLT_MAX)
        return 0.0f;
    return static_cast<float>(v);
}


void srSettingsRead(RegsHandle r, SrSettings* s)
{
    if (!r || !s)
        return;
    jRegsOpenDirectory(r, "\\APP");
    char buf[64];
    if (jRegsGetString(r, "MCNNAME", buf, sizeof buf))
        jStrCopyBounded(s->szMcnName, sizeof s->szMcnName, buf);
    char w[64];
    if (jRegsGetString(r, "PAPERW", w, sizeof w)) {
        // Text without a number reads as 0, which the lower bound drops, so the width held before
        // stays.
        float v = srLeadingFloat(w);
        if (v > 10.0f && v < 3000.0f)
            s->fRollWidth = v;
    }
    int cost = 0;
    if (jRegsGetInt(r, "SHOWCOST", &cost))
        s->bShowCost = cost != 0 ? 1 : 0;
}

int srSettingsWrite(RegsHandle r, const SrSettings* s)
{
    if (!r || !s)
        return 0;
    jRegsOpenDirectory(r, "\\APP");
    int ok = jRegsSetString(r, "MCNNAME", s->szMcnName);
    char w[64];
    snprintf(w, sizeof w, "%.2f", s->fRollWidth);
    // The &= does not short-circuit: a failed key still lets the later ones be written.
    ok &= jRegsSetString(r, "PAPERW", w);
    ok &= jRegsSetInt(r, "SHOWCOST", s->bShowCost);
    return ok ? 1 : 0;
}
