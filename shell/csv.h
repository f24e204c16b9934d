// CSV fields of the list files: splitting a line at commas outside double quotes, quoting a
// field for writing. Pure text functions, no windows.
#pragma once

#include <stddef.h>

#include "kvguard.h"

// One split: a single heap block {count, count field pointers}; each field its own heap
// string. Released together by jCsvFree.
struct CsvFields {
    int nCount;
    char* pszField[1];  // nCount entries
};
#ifdef _WIN32
static_assert(sizeof(char*) == 4, "32-bit field pointers");
#endif

// NULL for a NULL line or when memory runs out; an empty line gives one empty field.
CsvFields* jCsvSplit(const char* line);
void jCsvFree(CsvFields* fields);
// Owns the fields of one split line: CsvGuard c(jCsvSplit(line)); c.p is NULL when it failed.
using CsvGuard = KvOwner<CsvFields*, jCsvFree>;
// Rewrites text in place in its quoted form when it holds a comma or a double quote (the
// buffer holds 2n + 3 bytes for an n-byte text). 0 for NULL, else 1.
int jCsvQuote(char* text);
// 1 when every key field below the smaller count is NULL, empty or equal to the data field.
int csvMatch(const CsvFields* key, const CsvFields* data);

// Steps of the split, for tests.
int csvCountFields(const char* line);
int csvNextComma(const char* line, int start);
// A new unquoted copy of the field (jMemAlloc), NULL when memory runs out.
char* csvUnquote(const char* field);
