// The translation table: a text sheet of rows {key, Japanese, English} loaded from the
// program's resource 314 (Shift-JIS, CR LF, TAB-separated, row 0 a header).
#include "trans.h"

#include <string.h>

#include "jtessel.h"

namespace {

HTSH g_table;
int g_lang;

constexpr int kColKey = 0;
constexpr int kColJapanese = 1;
constexpr int kColEnglish = 2;

}  // namespace

int jTransOpen(void)
{
    jTransClose();
    g_table = jmtTSH_Open();
    return g_table ? 1 : 0;
}

void jTransClose(void)
{
    if (!g_table)
        return;
    jmtTSH_Close(g_table);
    g_table = NULL;
}

void jTransSetLang(int lang)
{
    g_lang = lang;
}

int jTransGetLang(void)
{
    return g_lang;
}

size_t transReadLine(const unsigned char* bytes, size_t size, size_t position, char* buffer, size_t bufferSize)
{
    if (!buffer || bufferSize == 0)
        return 0;
    size_t n = 0;
    if (bytes) {
        // Only CR directly followed by LF ends a line; a lone CR or LF runs on.
        while (n + 1 < bufferSize && position + n < size) {
            unsigned char c = bytes[position + n];
            buffer[n++] = static_cast<char>(c);
            if (c == '\n' && n >= 2 && buffer[n - 2] == '\r')
                break;
        }
    }
    buffer[n] = 0;
    return n;
}

char* transTrimEol(char* line)
{
    if (!line)
        return NULL;
    char* end = line + strlen(line);
    while (end > line && (end[-1] == '\r' || end[-1] == '\n'))
        --end;
    *end = 0;
    return end;
}

int jTransLoad(HINSTANCE module, int resourceId)
{
    if (!g_table)
        return 0;
    jmtTSH_Clear(g_table);
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(23));
    if (!res)
        return 0;
    HGLOBAL mem = LoadResource(module, res);
    const unsigned char* bytes = mem ? static_cast<const unsigned char*>(LockResource(mem)) : NULL;
    size_t size = SizeofResource(module, res);
    if (!bytes)
        return 0;
    char line[kTransLineMax + 1];
    size_t position = 0;
    for (int row = 0;; ++row) {
        size_t used = transReadLine(bytes, size, position, line, sizeof line);
        if (used == 0)
            break;
        transTrimEol(line);
        if (HTLN fields = jmtTLN_FromCSV2(line, 9)) {
            int n = jmtTLN_GetNum(fields);
            for (int c = 0; c < n; ++c)
                jmtTSH_SetText(g_table, row, c, jmtTLN_PointText(fields, c));
            jmtTLN_Close(fields);
        }
        position += used;
    }
    return 0;
}

// Row 0 is the header and never matches. A NULL argument matches anything; the empty key ""
// matches only unkeyed rows. First match wins. No match: the caller's own Japanese pointer,
// or "" for a key-only lookup - also while no table is open, so texts shown before the
// table exists or after it closed still read.
const char* jTransText(const char* japanese, const char* key)
{
    int rows = jmtTSH_GetRowNum(g_table);
    for (int r = 1; r < rows; ++r) {
        if (japanese && strcmp(japanese, jmtTSH_GetText(g_table, r, kColJapanese)) != 0)
            continue;
        if (key && strcmp(key, jmtTSH_GetText(g_table, r, kColKey)) != 0)
            continue;
        return jmtTSH_GetText(g_table, r, g_lang == 1 ? kColJapanese : kColEnglish);
    }
    return japanese ? japanese : "";
}

const char* jTransShown(const char* japanese)
{
    if (!japanese)
        return "";  // not a lookup of any row
    const char* text = jTransText(japanese, NULL);
    return text[0] ? text : japanese;
}
