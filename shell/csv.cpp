// CSV fields. Commas and double quotes are ASCII and never a Shift-JIS trail byte (trail
// bytes are 0x40 and above), so the byte scans below pass Japanese text through unchanged.
#include "csv.h"

#include <stddef.h>
#include <string.h>

#include "jbase.h"

namespace {

char* csvStrDup(const char* text)
{
    size_t n = strlen(text);
    char* copy = static_cast<char*>(jMemAlloc(n + 1));
    if (copy)
        memcpy(copy, text, n + 1);
    return copy;
}

int csvSplitFields(const char* line, char* copy, char** fields)
{
    int count = 0;
    int start = 0;
    for (;;) {
        int comma = csvNextComma(line, start);
        if (comma >= 0)
            copy[comma] = 0;
        fields[count] = csvUnquote(copy + start);
        if (!fields[count])
            return -1;
        ++count;
        if (comma < 0)
            return count;
        start = comma + 1;
    }
}

}  // namespace

int csvCountFields(const char* line)
{
    if (!line)
        return 0;
    int commas = 0;
    bool quoted = false;
    for (const char* p = line; *p; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else if (*p == ',' && !quoted)
            ++commas;
    }
    return commas + 1;
}

int csvNextComma(const char* line, int start)
{
    bool quoted = false;
    for (int i = start; line[i]; ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ',' && !quoted)
            return i;
    }
    return -1;
}

// A double quote opens a quoted stretch wherever it stands; inside one, a doubled quote is
// one quote character and a single quote closes it. So "" is an empty field and """" one
// quote, and every text survives jCsvQuote followed by jCsvSplit.
char* csvUnquote(const char* field)
{
    char* out = static_cast<char*>(jMemAlloc(strlen(field) + 1));
    if (!out)
        return NULL;
    char* o = out;
    bool quoted = false;
    for (const char* p = field; *p; ++p) {
        if (*p != '"') {
            *o++ = *p;
        } else if (!quoted) {
            quoted = true;
        } else if (p[1] == '"') {
            *o++ = '"';
            ++p;
        } else {
            quoted = false;
        }
    }
    *o = 0;
    return out;
}

CsvFields* jCsvSplit(const char* line)
{
    if (!line)
        return NULL;
    int count = csvCountFields(line);
    auto* fields = static_cast<CsvFields*>(jMemAlloc(offsetof(CsvFields, pszField) + sizeof(char*) * count));
    if (!fields)
        return NULL;
    fields->nCount = count;
    char* copy = csvStrDup(line);
    if (!copy) {
        jMemFree(fields);
        return NULL;
    }
    int got = csvSplitFields(line, copy, fields->pszField);
    jMemFree(copy);
    if (got != count) {
        // Memory ran out part way: the fields made so far go with the block.
        jCsvFree(fields);
        return NULL;
    }
    return fields;
}

void jCsvFree(CsvFields* fields)
{
    if (!fields)
        return;
    for (int i = 0; i < fields->nCount; ++i)
        jMemFree(fields->pszField[i]);
    jMemFree(fields);
}

int jCsvQuote(char* text)
{
    if (!text)
        return 0;
    if (!strchr(text, ',') && !strchr(text, '"'))
        return 1;
    size_t n = strlen(text);
    char* scratch = static_cast<char*>(jMemAlloc(2 * n + 3));
    if (!scratch)
        return 1;
    char* o = scratch;
    *o++ = '"';
    for (const char* p = text; *p; ++p) {
        if (*p == '"')
            *o++ = '"';
        *o++ = *p;
    }
    *o++ = '"';
    *o = 0;
    memcpy(text, scratch, static_cast<size_t>(o - scratch) + 1);
    jMemFree(scratch);
    return 1;
}

int csvMatch(const CsvFields* key, const CsvFields* data)
{
    if (!key || !data)
        return 0;
    int n = key->nCount < data->nCount ? key->nCount : data->nCount;
    for (int i = 0; i < n; ++i) {
        const char* k = key->pszField[i];
        if (!k || !k[0])
            continue;
        if (!data->pszField[i] || strcmp(k, data->pszField[i]) != 0)
            return 0;
    }
    return 1;
}
