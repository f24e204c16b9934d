// The main environment file's text: table engine, line reading over a buffer, the file's own
// lines read into and formatted from EnvFileData (envparse.h).
#include "envparse.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "csv.h"
#include "jbase.h"

namespace {

// nOffset counts bytes from the start of the record, so the record must be of the struct the table
// was written for; nothing here can check that.
unsigned char* fieldAt(void* record, const EnvField* f)
{
    return static_cast<unsigned char*>(record) + f->nOffset;
}

const unsigned char* fieldAt(const void* record, const EnvField* f)
{
    return static_cast<const unsigned char*>(record) + f->nOffset;
}

}  // namespace

// Returns the row of the first key that matches, and through valueAt the index just after the "=".
// Rows are compared on the whole key, so PRNNAME and PRNNAMERJ cannot be confused whatever their
// order. Special rows are found too; the caller has to branch on their kind.
int envFindField(const EnvField* table, int count, const char* line, int* valueAt)
{
    if (!table || !line)
        return -1;
    for (int i = 0; i < count; ++i) {
        const EnvField* f = &table[i];
        if (!f->pszKey || f->nKind == ENVK_COMMENT)
            continue;
        int at = envMatchKey(f->pszKey, line);
        if (at >= 0) {
            if (valueAt)
                *valueAt = at;
            return i;
        }
    }
    return -1;
}

// Stores one value in its field. The result 1 means that the kind was handled, not that the field
// changed: an out-of-range number with bKeep set also returns 1. Comment and special rows give 0.
int envApplyValue(const EnvField* f, void* record, const char* value)
{
    if (!f || !record || !value)
        return 0;
    const char* v = envSkipBlanks(value);
    switch (f->nKind) {
    case ENVK_TEXT:
        jStrCopyBounded(reinterpret_cast<char*>(fieldAt(record, f)), f->nSize, v);
        return 1;
    case ENVK_INT: {
        // Held as a double to compare with the table's limits, which is exact for a 32-bit int.
        // UNDOMAX allows 0 to 100, so a value of 250 leaves the field as it was.
        double n = envReadInt(v);
        if ((n < f->dMin || n > f->dMax) && f->bKeep)
            return 1;
        int out = (n < f->dMin || n > f->dMax) ? (int)f->dDefault : (int)n;
        // Copied as bytes because the address is computed from an offset and has no type of its
        // own.
        memcpy(fieldAt(record, f), &out, sizeof out);
        return 1;
    }
    case ENVK_FLOAT: {
        // Text without a number reads as 0. For PAPERW, whose lower limit is 5, "abc" is therefore
        // out of range and the earlier width stays.
        double n = envReadFloat(v);
        if ((n < f->dMin || n > f->dMax) && f->bKeep)
            return 1;
        float out = (n < f->dMin || n > f->dMax) ? (float)f->dDefault : (float)n;
        memcpy(fieldAt(record, f), &out, sizeof out);
        return 1;
    }
    default:
        return 0;
    }
}

// The reverse of envApplyValue: the row's lead followed by the field's value, without a line end,
// which envTextLine adds. Special rows return 0 because their text is made in jEnvFormat.
int envFormatLine(const EnvField* f, const void* record, char* out, size_t size)
{
    if (!f || !out || size == 0)
        return 0;
    const char* lead = f->pszLead ? f->pszLead : "";
    int n = -1;
    switch (f->nKind) {
    case ENVK_COMMENT:
        n = snprintf(out, size, "%s", lead);
        break;
    case ENVK_TEXT: {
        if (!record)
            return 0;
        const char* text = reinterpret_cast<const char*>(fieldAt(record, f));
        // The field may lack its terminator in a damaged record: never read past it.
        n = snprintf(out, size, "%s%.*s", lead, (int)strnlen(text, f->nSize), text);
        break;
    }
    case ENVK_INT: {
        if (!record)
            return 0;
        int v;
        memcpy(&v, fieldAt(record, f), sizeof v);
        n = snprintf(out, size, "%s%d", lead, v);
        break;
    }
    case ENVK_FLOAT: {
        if (!record)
            return 0;
        float v;
        memcpy(&v, fieldAt(record, f), sizeof v);
        // Two decimals are kept, so a width of 89.456 comes back as 89.46 after writing and
        // reading.
        n = snprintf(out, size, "%s%.2f", lead, (double)v);
        break;
    }
    default:
        return 0;
    }
    // snprintf returns the length it wanted, so n >= size means the line was cut. The buffer is
    // emptied so that half a line cannot be written by a caller.
    if (n < 0 || (size_t)n >= size) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

// ---- text for writing ------------------------------------------------------------------------

void envTextInit(EnvText* text)
{
    // All zero is the valid empty state: the first envTextLine call then passes a NULL block to
    // realloc, which allocates a new one.
    if (text)
        memset(text, 0, sizeof *text);
}

void envTextFree(EnvText* text)
{
    if (!text)
        return;
    free(text->pData);
    // Clearing the struct leaves it empty and ready for use; a second call then frees NULL, which
    // does nothing.
    memset(text, 0, sizeof *text);
}

// Appends one line with CR LF. A failed allocation sets bFailed, and from then on each call
// returns 0, so a text with a line missing from its middle cannot pass as complete.
int envTextLine(EnvText* text, const char* line)
{
    if (!text || !line || text->bFailed)
        return 0;
    size_t n = strlen(line);
    // The 3 extra bytes are CR, LF and the terminator.
    size_t need = text->nSize + n + 3;
    if (need > text->nCap) {
        size_t cap = text->nCap ? text->nCap : 4096;
        // Doubling keeps the number of reallocations low. With 4090 bytes stored, a line of 10
        // needs 4103, so 4096 grows to 8192.
        while (cap < need)
            cap *= 2;
        char* grown = static_cast<char*>(realloc(text->pData, cap));
        // On failure realloc leaves the old block alive. The result goes to a separate variable so
        // that pData still points to it and envTextFree can release it.
        if (!grown) {
            text->bFailed = 1;
            return 0;
        }
        text->pData = grown;
        text->nCap = cap;
    }
    memcpy(text->pData + text->nSize, line, n);
    text->nSize += n;
    text->pData[text->nSize++] = '\r';
    text->pData[text->nSize++] = '\n';
    // The terminator is not counted in nSize, so the next line overwrites it.
    text->pData[text->nSize] = 0;
    return 1;
}

// ---- reading lines of a buffer ---------------------------------------------------------------

void envLinesInit(EnvLineReader* reader, const char* data, size_t size)
{
    if (!reader)
        return;
    // The reader only borrows the buffer, which must stay valid and unchanged while lines are
    // read. NULL data counts as size 0, so the first read reports the end.
    reader->pData = data;
    reader->nSize = data ? size : 0;
    reader->nPos = 0;
}

// Hands out the next line without its line end. Blank lines return 1 with an empty text; 0 means
// the data is used up or an argument cannot be used. The buffer needs no terminator since each
// read is checked against nSize.
int envLinesNext(EnvLineReader* r, char* line, size_t lineSize)
{
    if (!r || !line || lineSize == 0)
        return 0;
    line[0] = 0;
    if (r->nPos >= r->nSize)
        return 0;
    size_t start = r->nPos;
    size_t end = start;
    // A zero byte ends a line as well, so the C string handed out is never shorter than the bytes
    // copied into it.
    while (end < r->nSize && r->pData[end] != '\n' && r->pData[end] != '\r' && r->pData[end] != 0)
        ++end;
    // Copy at a character boundary, at most lineSize - 1 bytes.
    size_t n = 0;
    while (start + n < end) {
        size_t step = (jStrIsLead((unsigned char)r->pData[start + n]) && start + n + 1 < end) ? 2 : 1;
        // With lineSize 4, one ASCII character and one double-byte character fill the 3 usable
        // bytes; a second double-byte character is left out whole instead of being split.
        if (n + step > lineSize - 1)
            break;
        n += step;
    }
    memcpy(line, r->pData + start, n);
    line[n] = 0;
    // Consume the whole line and one line end (CR LF as one).
    size_t p = end;
    if (p < r->nSize) {
        if (r->pData[p] == '\r' && p + 1 < r->nSize && r->pData[p + 1] == '\n')
            p += 2;
        else
            p += 1;
    }
    // The position moves on from the true end of the line, not from the last byte copied, so the
    // tail of an overlong line is dropped and not taken for a line of its own.
    r->nPos = p;
    return 1;
}

// ---- the environment file of the frame ------------------------------------------------------
namespace {

#define ENV_OFF(member) (unsigned)offsetof(EnvFileData, member)
// The size comes from the member itself, so the copying limit follows when the array in
// EnvFileData changes its length.
#define ENV_TXT(key, lead, member) \
    {key, lead, ENVK_TEXT, ENV_OFF(member), (unsigned)sizeof(((EnvFileData*)0)->member), 0, 0, 0, 0}
#define ENV_INT(key, lead, member, lo, hi, def, keep) \
    {key, lead, ENVK_INT, ENV_OFF(member), 0, lo, hi, def, keep}
// Float rows have bKeep fixed at 1, so their default of 0 is never stored.
#define ENV_FLT(key, lead, member, lo, hi) \
    {key, lead, ENVK_FLOAT, ENV_OFF(member), 0, lo, hi, 0, 1}
// Special rows carry no offset or limits. Their keys are handled by name in readSpecial and
// jEnvFormat, so a new one needs a branch in each if it is to be both read and written.
#define ENV_SPC(key, lead) {key, lead, ENVK_SPECIAL, 0, 0, 0, 0, 0, 0}
// The NULL key makes envFindField pass over the row; it exists for writing only.
#define ENV_REM(text) {NULL, text, ENVK_COMMENT, 0, 0, 0, 0, 0, 0}

constexpr double kIntMin = -2147483648.0;
constexpr double kIntMax = 2147483647.0;

// Lines 1 to 47 of the file, in the writer's order; the blanks of each lead are part of the
// format. Numbers outside their documented values keep what the field held (the default).
const EnvField kEnvTable[] = {
    ENV_REM(";"),
    ENV_REM(";     Kavira Ver3.x Environmet Define File"),
    ENV_REM(";"),
    ENV_TXT("PRNNAME", "PRNNAME     = ", env.szPrnName),
    ENV_TXT("PRNNAMERJ", "PRNNAMERJ   = ", env.szPrnNameRJ),
    ENV_REM(";"),
    ENV_TXT("PAPERMCN", "PAPERMCN    = ", env.paper.szMcn),
    ENV_TXT("PAPERNAME", "PAPERNAME   = ", env.paper.szName),
    ENV_FLT("PAPERW", "PAPERW      = ", env.paper.fWidth, 5.0, 30000.0),
    ENV_FLT("PAPERH", "PAPERH      = ", env.paper.fHeight, 5.0, 30000.0),
    ENV_INT("PAPERLAND", "PAPERLAND     = ", env.paper.bLandPaper, 0, 1, 0, 1),
    ENV_REM(";"),
    ENV_SPC("APPMODE", "APPMODE     = "),
    ENV_REM(";"),
    ENV_TXT("FONTFOLDER", "FONTFOLDER  = ", env.szFontFolder),
    ENV_REM(";"),
    ENV_TXT("OPENPATH", "OPENPATH    = ", env.szOpenPath),
    ENV_INT("OPENLOCK", "OPENLOCK    = ", env.bOpenLock, 0, 1, 0, 1),
    ENV_TXT("IMPORTPATH", "IMPORTPATH  = ", env.szImportPath),
    ENV_INT("IMPORTLOCK", "IMPORTLOCK  = ", env.bImportLock, 0, 1, 0, 1),
    ENV_TXT("SOSDIR", "SOSDIR      = ", env.szSosDir),
    ENV_REM(";"),
    ENV_INT("SELECTAREA", "SELECTAREA  = ", env.nSelectArea, 0, 1, 0, 1),
    ENV_INT("UNDOUSE", "UNDOUSE     = ", env.bUndoUse, 0, 1, 0, 1),
    ENV_INT("UNDOMAX", "UNDOMAX     = ", env.nUndoMax, 0, 100, 0, 1),
    ENV_SPC("VQUALITY", "VQUALITY    = "),
    ENV_REM(";"),
    ENV_INT("PENRESIZE", "PENRESIZE   = ", env.bPenResize, 0, 1, 0, 1),
    ENV_INT("IMPORTSIZE", "IMPORTSIZE  = ", env.nImportSize, 0, 2, 0, 1),
    ENV_INT("NETENV", "NETENV      = ", env.nNetEnv, -1, 1, 0, 1),
    ENV_INT("SPC01", "SPC01       = ", nRibbonA, 0, kIntMax, 0, 1),
    ENV_INT("SPC02", "SPC02       = ", nRibbonB, 0, kIntMax, 0, 1),
    ENV_REM(";"),
    ENV_SPC("SOSLIST", "SOSLIST     = "),
    ENV_SPC("SOSLIST_IIL", "SOSLIST_IIL     = "),
    ENV_REM(";"),
    ENV_SPC("OPENFILELISTCNT", "OPENFILELISTCNT= "),
    ENV_SPC("OPENFILELIST", "OPENFILELIST   = "),
    ENV_REM(";"),
    ENV_SPC("SWPINFO", "SWPINFO     = "),
    ENV_SPC("FACECOLOR", "FACECOLOR= "),
    ENV_INT("MDISTYLE", "MDISTYLE = ", nMdiStyle, kIntMin, kIntMax, 0, 1),
    ENV_REM(";"),
    ENV_TXT("PF_RGB", "PF_RGB      = ", env.pf.szPfRgb),
    ENV_TXT("PF_CMYK", "PF_CMYK     = ", env.pf.szPfCmyk),
    ENV_INT("PF_INTENT", "PF_INTENT   = ", env.pf.nPfIntent, -1, 3, 0, 1),
    ENV_REM(";"),
};
constexpr int kEnvCount = (int)(sizeof kEnvTable / sizeof kEnvTable[0]);
// Counts table rows, not lines of a finished file: the list rows SOSLIST, SOSLIST_IIL,
// OPENFILELIST and SWPINFO each write as many lines as they have entries. Adding or removing a row
// stops the build until the number is changed too.
static_assert(kEnvCount == 47, "the file has 47 lines");

// Source-list line: "id,name,folder" (CSV) into the list; the first line of a read empties it.
void readSource(HMTBUF list, int* seen, const char* value)
{
    if (!list)
        return;
    // Clearing waits for the first source line, so a file without such lines leaves the list as it
    // was. The flag keeps later lines from wiping the items just read.
    if (!*seen) {
        jFolderListClear(list);
        *seen = 1;
    }
    CsvFields* f = jCsvSplit(value);
    if (!f)
        return;
    // Exactly three fields are needed: an unquoted comma inside the folder makes four and the line
    // is ignored.
    if (f->nCount == 3) {
        FolderItem item = {};
        item.nId = envReadInt(f->pszField[0]);
        jStrCopyBounded(item.szName, sizeof item.szName, f->pszField[1]);
        jStrCopyBounded(item.szFolder, sizeof item.szFolder, f->pszField[2]);
        jFolderListSetItem(list, -1, &item);
    }
    jCsvFree(f);
}

// Recent-file line: "slot,path" (CSV, so a quoted path may hold commas); empty paths skipped.
void readRecent(EnvFileData* d, const char* value)
{
    CsvFields* f = jCsvSplit(value);
    if (!f)
        return;
    // The slot number is not used; paths are packed in file order. If slot 0 has a path, slot 1 is
    // empty and slot 2 has a path, the last one lands at index 1. Paths beyond kEnvRecentMax are
    // dropped.
    if (f->nCount == 2 && f->pszField[1][0] && d->nRecent < kEnvRecentMax) {
        jStrCopyBounded(d->szRecent[d->nRecent], kEnvRecentPath, f->pszField[1]);
        d->nRecent++;
    }
    jCsvFree(f);
}

// Reads "red,green,blue,flag". A flag above 0 stands for the value -1 and the three colours are
// then ignored; "192,192,192,0" gives 0xC0C0C0. With any other number of parts both crFace and
// bFaceRead stay unchanged.
void readFace(EnvFileData* d, const char* value)
{
    char buf[kEnvLineMax];
    // envTokens writes zeros into its text, so it works on a copy.
    jStrCopyBounded(buf, sizeof buf, value);
    char* tok[25];
    // The array has room for more than four tokens so that a line with extra parts is recognised
    // and refused, not cut down to four.
    if (envTokens(25, tok, buf, ",") != 4)
        return;
    int r = envReadInt(tok[0]) & 0xFF, g = envReadInt(tok[1]) & 0xFF, b = envReadInt(tok[2]) & 0xFF;
    d->crFace = envReadInt(tok[3]) <= 0 ? (COLORREF)(r | g << 8 | b << 16) : (COLORREF)-1;
    d->bFaceRead = 1;
}

// Handles the rows that do not map to one plain field, chosen by key. A key without a branch is
// ignored.
void readSpecial(const EnvField* f, EnvFileData* d, const char* value)
{
    const char* v = envSkipBlanks(value);
    if (!strcmp(f->pszKey, "APPMODE")) {
        int mode = envReadInt(v);
        if (mode < 0 || mode > 2)
            mode = 1;  // a mode without a menu set: the beginner set
        d->nUiMode = mode;
        // The side mode follows from the corrected mode: 0 for mode 0, otherwise 2. An APPMODE
        // line without a number reads as 0 and so selects mode 0.
        d->nSideMode = mode == 0 ? 0 : 2;
    } else if (!strcmp(f->pszKey, "VQUALITY")) {
        // Read on every system (the saved quality is the user's choice); 0 unless 0 or 1.
        int q = envReadInt(v);
        if (q != 0 && q != 1)
            q = 0;
        d->env.nVQuality = q;
        d->env.nVQualityNow = q;
    } else if (!strcmp(f->pszKey, "SOSLIST")) {
        // Each list has its own flag, so the first line of one kind does not empty the list of the
        // other.
        readSource(d->hSources, &d->bSourcesRead, value);
    } else if (!strcmp(f->pszKey, "SOSLIST_IIL")) {
        readSource(d->hSourcesInlay, &d->bSourcesInlayRead, value);
    } else if (!strcmp(f->pszKey, "OPENFILELIST")) {
        readRecent(d, value);
    } else if (!strcmp(f->pszKey, "FACECOLOR")) {
        readFace(d, value);
    }
    // OPENFILELISTCNT and the SWPINFO placement lines are written for the record but not read
    // back: the frame's place and its tool windows start from the built-in descriptor table.
}

// Appends "lead" + a quoted copy of text (jCsvQuote needs 2n + 3 bytes).
bool quoted(const char* text, size_t limit, char* out, size_t size)
{
    // Room for the worst case: 1024 quote characters double to 2048, plus the two outer quotes and
    // the terminator. The length check below keeps jCsvQuote within it.
    char scratch[2 * 1024 + 3];
    size_t n = strnlen(text, limit);
    if (n > 1024)
        return false;
    memcpy(scratch, text, n);
    scratch[n] = 0;
    jCsvQuote(scratch);
    int w = snprintf(out, size, "%s", scratch);
    // False when the quoted text did not fit into out; out then holds a cut text that the caller
    // must not use.
    return w >= 0 && (size_t)w < size;
}

// Writes one line for each item of the list. Items that cannot be fetched or quoted are left out
// without an error; 0 is returned only when envTextLine fails.
int writeSources(EnvText* out, const char* lead, HMTBUF list)
{
    int n = jFolderListGetNum(list);
    for (int i = 0; i < n; ++i) {
        FolderItem item;
        if (!jFolderListGetItem(list, i, &item))
            continue;
        // The name and folder buffers follow the 2n + 3 rule for texts of 64 and 512 bytes; both
        // together with lead and id stay well below the size of line.
        char name[2 * 64 + 3], folder[2 * 512 + 3], line[2 * kEnvLineMax];
        // The folder is quoted as well: an unquoted comma would lose the item on reading.
        if (!quoted(item.szName, sizeof item.szName, name, sizeof name) ||
            !quoted(item.szFolder, sizeof item.szFolder, folder, sizeof folder))
            continue;
        snprintf(line, sizeof line, "%s%d,%s,%s", lead, item.nId, name, folder);
        if (!envTextLine(out, line))
            return 0;
    }
    return 1;
}

}  // namespace

// The table is a constant owned by this module; callers read it and must not free it.
const EnvField* jEnvTable(int* count)
{
    if (count)
        *count = kEnvCount;
    return kEnvTable;
}

// Overlays the file's values on what d already holds. Fields without a line, or with a refused
// number, keep their contents, so d has to be filled with defaults first. nRecent is not reset
// either: paths are added after those already counted. Unknown lines are skipped, a repeated plain
// key ends with its last accepted value, and empty text still returns 1.
int jEnvParse(const char* text, size_t size, EnvFileData* d)
{
    if (!d)
        return 0;
    // Reset for each parse, so that every run empties a source list once, at its first line.
    d->bSourcesRead = 0;
    d->bSourcesInlayRead = 0;
    EnvLineReader r;
    envLinesInit(&r, text, size);
    char line[kEnvLineMax];
    while (envLinesNext(&r, line, sizeof line)) {
        int at = -1;
        // The index in at stays valid for line only until the next envLinesNext call overwrites
        // the buffer.
        int i = envFindField(kEnvTable, kEnvCount, line, &at);
        if (i < 0)
            continue;
        const EnvField* f = &kEnvTable[i];
        if (f->nKind == ENVK_SPECIAL)
            readSpecial(f, d, line + at);
        else
            envApplyValue(f, d, line + at);
    }
    return 1;
}

// Writes the table from top to bottom, so row order is file order. Lines are appended to out,
// which must have been set up with envTextInit. When 0 is returned, out may already hold the first
// part of the file and still has to be released by its owner.
int jEnvFormat(const EnvFileData* d, EnvText* out)
{
    if (!d || !out)
        return 0;
    char line[2 * kEnvLineMax];
    for (int i = 0; i < kEnvCount; ++i) {
        const EnvField* f = &kEnvTable[i];
        if (f->nKind != ENVK_SPECIAL) {
            if (!envFormatLine(f, d, line, sizeof line) || !envTextLine(out, line))
                return 0;
            continue;
        }
        const char* key = f->pszKey;
        if (!strcmp(key, "APPMODE")) {
            snprintf(line, sizeof line, "%s%d", f->pszLead, d->nUiMode);
        } else if (!strcmp(key, "VQUALITY")) {
            snprintf(line, sizeof line, "%s%d", f->pszLead, d->env.nVQuality);
        } else if (!strcmp(key, "SOSLIST") || !strcmp(key, "SOSLIST_IIL")) {
            // "SOSLIST" has 7 characters, so key[7] is its terminator; in "SOSLIST_IIL" it is the
            // underscore, which selects the inlay list.
            if (!writeSources(out, f->pszLead, key[7] ? d->hSourcesInlay : d->hSources))
                return 0;
            // The list rows have already appended their own lines; going on would add the stale
            // contents of line once more.
            continue;
        } else if (!strcmp(key, "OPENFILELISTCNT")) {
            snprintf(line, sizeof line, "%s%d", f->pszLead, d->nRecent);
        } else if (!strcmp(key, "OPENFILELIST")) {
            // Every slot gets a line, used or not. An unused one is written as its number and a
            // comma, such as "3,", and readRecent skips it because of the empty path.
            for (int s = 0; s < kEnvRecentMax; ++s) {
                char path[2 * kEnvRecentPath + 3] = "";
                if (s < d->nRecent)
                    quoted(d->szRecent[s], kEnvRecentPath, path, sizeof path);
                snprintf(line, sizeof line, "%s%d,%s", f->pszLead, s, path);
                if (!envTextLine(out, line))
                    return 0;
            }
            continue;
        } else if (!strcmp(key, "SWPINFO")) {
            int n = jToolWinDescGetNum(d->hToolWins);
            for (int k = 0; k < n; ++k) {
                ToolWinDesc t;
                if (!jToolWinDescGetItem(d->hToolWins, k, &t))
                    continue;
                // The rectangle's members as int: LONG is no long everywhere the text is made.
                snprintf(line, sizeof line, "%s%.*s,%d,%d,%d,%d,%d,%d,%d,%d,%d", f->pszLead,
                    (int)strnlen(t.szName, sizeof t.szName), t.szName, t.nState, (int)t.rcFloat.left,
                    (int)t.rcFloat.top, (int)t.rcFloat.right, (int)t.rcFloat.bottom, (int)t.rcAlt.left,
                    (int)t.rcAlt.top, (int)t.rcAlt.right, (int)t.rcAlt.bottom);
                if (!envTextLine(out, line))
                    return 0;
            }
            continue;
        } else if (!strcmp(key, "FACECOLOR")) {
            COLORREF c = d->crFace;
            // The top byte is the flag that readFace tests. 0x00C0C0C0 gives "192,192,192,0",
            // while -1 gives "255,255,255,255" and is read back as -1.
            snprintf(line, sizeof line, "%s%d,%d,%d,%d", f->pszLead, (int)(c & 0xFF), (int)((c >> 8) & 0xFF),
                (int)((c >> 16) & 0xFF), (int)((c >> 24) & 0xFF));
        } else {
            // A special key without a branch above writes no line at all.
            continue;
        }
        if (!envTextLine(out, line))
            return 0;
    }
    return out->bFailed ? 0 : 1;
}

