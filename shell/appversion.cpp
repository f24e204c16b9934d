// The program's version texts (shown by the About box and reported to the updater).
#include "kvapp.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr char kVersion[] = "1.03.02J";
constexpr int kBuildDate = 20150109;
// An extra version text, kept for editions that carry one; this build has none.
char g_versionText[64] = "";

int copyBounded(char* out, int size, const char* text)
{
    if (!out || size <= 0)
        return 0;
    snprintf(out, static_cast<size_t>(size), "%s", text);
    return 1;
}

}  // namespace

int jAppGetVersion(char* out, int size)
{
    return copyBounded(out, size, kVersion);
}

int jAppGetBuildCode(char* out, int size)
{
    char code[32];
    snprintf(code, sizeof code, "%d", kBuildDate * 3);
    return copyBounded(out, size, code);
}

int jAppGetVersionText(char* out, int size)
{
    return copyBounded(out, size, g_versionText);
}

int jUpdNormalizeVersion(char* text)
{
    if (!text)
        return 0;
    const size_t len = strlen(text);
    char* dot = strchr(text, '.');
    if (!dot)
        return 1;
    char* w = dot + 1;
    for (const char* r = dot + 1; *r; ++r)
        if (*r != '.' && *r != 'J')
            *w++ = *r;
    memset(w, 0, len - static_cast<size_t>(w - text));
    return 1;
}
