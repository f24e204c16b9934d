// The start-up list files' texts over buffers (listparse.h).
#include "listparse.h"

#include <string.h>

#include "csv.h"
#include "envline.h"
#include "jbase.h"

namespace {

// Reads start-up lists line by line and hands on what each line holds. URL lines are unscrambled
// byte by byte, split as CSV and copied into a table slot whose number is the key's position in
// this array, so reordering the keys moves every slot. The folder, printer and sheet parsers hand
// fields to the caller's function as pointers into per-line storage, so a callback must copy what
// it keeps.
const char* const kUrlKeys[] = {"dl_wizard", "dl_palette", "netnews", "netlink", "Patchling"};
constexpr int kUrlKeyCount = (int)(sizeof kUrlKeys / sizeof kUrlKeys[0]);

}  // namespace

// Nibbles swapped, then a fixed mask: plain text does not show in the stored file.
unsigned char jUrlScramble(unsigned char plain)
{
    // The cast drops the bits shifted past the low byte: 0x41 gives 0x414, kept as 0x14, and the
    // mask makes it 0xB3.
    unsigned char s = (unsigned char)((plain << 4) | (plain >> 4));
    return (unsigned char)(s ^ 0xA7);
}

unsigned char jUrlUnscramble(unsigned char stored)
{
    // The mask went on last, so it comes off first: 0xB3 becomes 0x14, then 0x41. Swapping first
    // would give 0x9C.
    unsigned char s = (unsigned char)(stored ^ 0xA7);
    return (unsigned char)((s << 4) | (s >> 4));
}

int jUrlLineGets(UrlByteFn next, void* context, char* buffer, int bufferSize)
{
    if (!next || !buffer || bufferSize < 1)
        return 0;
    int n = 0;
    // One byte stays free for the terminator. The rest of an overlong line stays unread and comes
    // back as the next line.
    while (n < bufferSize - 1) {
        const int stored = next(context);
        if (stored < 0)
            break;
        unsigned char c = jUrlUnscramble((unsigned char)stored);
        // In a CR LF pair the CR ends the line and the LF is skipped by the next call, so blank
        // lines never return the 0 that stops the caller's loop.
        if (c == '\r' || c == '\n' || c == 0) {
            if (n == 0)
                continue;  // line ends before the first character
            break;
        }
        buffer[n++] = (char)c;
    }
    buffer[n] = 0;
    return n;
}

namespace {

struct UrlBytes {
    const unsigned char* bytes;
    size_t size;
    size_t* pos;
};

int nextUrlByte(void* context)
{
    UrlBytes* b = static_cast<UrlBytes*>(context);
    // Bytes come back as 0 to 255, so a stored 0xFF cannot be mistaken for the -1 at the end.
    return b->bytes && *b->pos < b->size ? b->bytes[(*b->pos)++] : -1;
}

}  // namespace

int jUrlTextGets(const unsigned char* bytes, size_t size, size_t* pos, char* buffer, int bufferSize)
{
    if (!pos)
        return 0;
    UrlBytes b = {bytes, size, pos};
    return jUrlLineGets(nextUrlByte, &b, buffer, bufferSize);
}

void listUrlLine(const char* line, char* urls, int count, int urlSize)
{
    CsvGuard c(jCsvSplit(line));
    if (!urls || urlSize < 1 || !c.p || c.p->nCount != 2)
        return;
    int i = jUrlKeyIndex(c.p->pszField[0]);
    // With urlSize 260, netnews (index 2) lands at offset 520. A repeated key overwrites the
    // earlier URL.
    if (i >= 0 && i < count)
        jStrCopyBounded(urls + (size_t)i * (size_t)urlSize, (size_t)urlSize, c.p->pszField[1]);
}

int jUrlKeyIndex(const char* key)
{
    if (!key)
        return -1;
    for (int i = 0; i < kUrlKeyCount; ++i)
        if (!strcmp(key, kUrlKeys[i]))
            return i;
    return -1;
}

int listParseUrls(const unsigned char* bytes, size_t size, char* urls, int count, int urlSize)
{
    if (!urls || urlSize < 1)
        return 0;
    size_t pos = 0;
    char line[kUrlLineMax];
    while (jUrlTextGets(bytes, size, &pos, line, sizeof line) > 0)
        listUrlLine(line, urls, count, urlSize);
    return 1;
}

int listParseFolders(const char* text, size_t size, char* root, size_t rootSize, ListFolderFn add, void* context)
{
    if (!root || rootSize == 0 || !add)
        return 0;
    size_t pos = 0;
    char line[kListLineMax];
    while (jTextGets(text, size, &pos, line, sizeof line)) {
        int at = envMatchKey("[ROOT]", line);
        if (at >= 0) {
            char value[kListLineMax];
            jStrCopyBounded(value, sizeof value, line + at);
            envUnquote(value);
            // Appends after the text already in root, so the caller must terminate root before the
            // call. The cap leaves at least one byte for the copy.
            size_t used = strnlen(root, rootSize - 1);
            jStrCopyBounded(root + used, rootSize - used, value);
            continue;
        }
        at = envMatchKey("[FOLDER]", line);
        if (at < 0)
            continue;
        char value[kListLineMax];
        jStrCopyBounded(value, sizeof value, line + at);
        char* tok[25];
        int n = envTokens(25, tok, value, ",");
        // Only the first n entries of tok are set, hence the test before each use.
        add(context, n > 0 ? envSkipBlanks(tok[0]) : "", n > 1 ? envSkipBlanks(tok[1]) : "",
            n > 2 ? envSkipBlanks(tok[2]) : "");
    }
    return 1;
}

int listParsePrinters(const char* text, size_t size, ListPrinterFn add, void* context)
{
    if (!add)
        return 0;
    size_t pos = 0;
    char line[kListLineMax];
    while (jTextGets(text, size, &pos, line, sizeof line)) {
        CsvGuard c(jCsvSplit(line));
        if (!c.p || c.p->nCount != 2)
            continue;
        int kind = envReadInt(c.p->pszField[0]);
        if (kind >= 0 && kind <= 2)
            add(context, kind, c.p->pszField[1]);
    }
    return 1;
}

int listParseCsvSheet(const char* text, size_t size, ListCellFn cell, void* context)
{
    if (!cell)
        return 0;
    size_t pos = 0;
    char line[kListLineMax];
    int row = 0;
    while (jTextGets(text, size, &pos, line, sizeof line)) {
        CsvGuard c(jCsvSplit(line));
        // A line that gives no split does not use up a row number.
        if (!c.p)
            continue;
        for (int i = 0; i < c.p->nCount; ++i)
            cell(context, row, i, c.p->pszField[i]);
        ++row;
    }
    return 1;
}
