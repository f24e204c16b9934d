// Paper files.
#include "paperfile.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "csv.h"
#include "envfile.h"
#include "frameinfo.h"
#include "jbase.h"
#include "kvguard.h"
#include "jtessel.h"
#include "trans.h"

// Moves paper sizes between comma-separated text files and paper lists. Both readers split each
// line, skip lines with too few fields and pass the rest through fillItem, which clamps the sizes.
// The writer builds the whole text in memory and only then replaces the file. The load and save
// functions at the end take their list from the frame's FrameInfo and return 0 while that list is
// not open.
float jPaperClampMm(float mm)
{
    // The comparison is negated because a comparison with NaN is false, which sends NaN to the
    // minimum. A size of 3 becomes 5.
    if (!(mm >= kPaperMinMm))  // also NaN
        return kPaperMinMm;
    return mm > kPaperMaxMm ? kPaperMaxMm : mm;
}

namespace {

void fillItem(PaperListItem* item, int group, const char* name, const char* w, const char* h)
{
    // The callers pass an uninitialised item, so a field not set below would otherwise hold stack
    // garbage.
    memset(item, 0, sizeof *item);
    item->nGroup = group;
    jStrCopyBounded(item->szName, sizeof item->szName, name);
    item->fWidth = jPaperClampMm(envReadFloat(w));
    item->fHeight = jPaperClampMm(envReadFloat(h));
}

}  // namespace

int jPaperIniRead(HPAPERLIST catalogue, const char* path)
{
    KvLineFile f(jFilesOpenRead(path));
    if (!f.p || !catalogue)
        return 0;
    char previous[64] = "";
    // Starting at -1 makes the first accepted line open group 0 even when its machine field is
    // empty and so equals previous. Machines A, A, B, A get groups 0, 0, 1, 2.
    int group = -1;
    char line[kListLineMax];
    while (jFilesGets(f.p, line, sizeof line)) {
        CsvGuard c(jCsvSplit(line));
        if (!c.p || c.p->nCount < 4)
            continue;
        char machine[64];
        jStrCopyBounded(machine, sizeof machine, c.p->pszField[0]);
        // Consecutive lines of one machine form one group; a machine that comes back after
        // another starts a new group of the same name.
        if (group < 0 || strcmp(machine, previous) != 0) {
            ++group;
            jPaperList_SetGroupName(catalogue, group, machine);
        }
        PaperListItem item;
        fillItem(&item, group, c.p->pszField[1], c.p->pszField[2], c.p->pszField[3]);
        jPaperList_SetItem(catalogue, -1, &item);
        // Fits because machine and previous have the same size; keep the two equal.
        strcpy(previous, machine);
    }
    return 1;
}

int jPaperEnvRead(HPAPERLIST users, const char* path)
{
    KvLineFile f(jFilesOpenRead(path));
    if (!f.p || !users)
        return 0;
    char line[kListLineMax];
    while (jFilesGets(f.p, line, sizeof line)) {
        CsvGuard c(jCsvSplit(line));
        if (!c.p || c.p->nCount < 3)
            continue;
        PaperListItem item;
        fillItem(&item, 0, c.p->pszField[0], c.p->pszField[1], c.p->pszField[2]);
        jPaperList_SetItem(users, -1, &item);
    }
    return 1;
}

int jPaperEnvWrite(HPAPERLIST users, const char* path)
{
    if (!users || !path)
        return 0;
    EnvText t;
    envTextInit(&t);
    int n = jPaperList_GetNum(users);
    for (int i = 0; i < n; ++i) {
        PaperListItem item;
        // nGroup carries the structure's size into the call, so it must be set again for each
        // item.
        item.nGroup = (int)sizeof item;
        if (!jPaperList_GetItem(users, i, &item))
            continue;
        char name[68];
        jStrCopyBounded(name, 32, item.szName);
        jCsvQuote(name);  // 31 characters quote into at most 2 * 31 + 3 bytes
        // Room for the longest line: 64 characters of quoted name, two commas and two numbers of
        // at most 43 characters each, the length of the largest negative float with two decimals.
        char line[160];
        snprintf(line, sizeof line, "%s,%.2f,%.2f", name, (double)item.fWidth, (double)item.fHeight);
        envTextLine(&t, line);
    }
    // A text that failed to build is never written, so the old file survives. With no text at all,
    // pData may be null and the empty string takes its place.
    int ok = !t.bFailed && jFilesWriteAtomic(path, t.pData ? t.pData : "", t.nSize);
    envTextFree(&t);
    return ok ? 1 : 0;
}

int jFrameFilePath(HINSTANCE instance, const char* key, const char* fallback, char* path, size_t size)
{
    if (!path || size < MAX_PATH)
        return 0;
    char dir[MAX_PATH];
    if (!jmtGetModuleDirectory(instance, dir))
        return 0;
    const char* name = key ? jTransText(NULL, key) : "";
    // The fallback serves a null key as well as a missing or empty translation.
    if (!name || !name[0])
        name = fallback;
    // snprintf returns the length it needed, so a cut path is refused: a 250-character folder with
    // KVFRONTPaper.env needs 267 characters and fails in a MAX_PATH buffer.
    int n = snprintf(path, size, "%s\\%s", dir, name);
    return n > 0 && (size_t)n < size ? 1 : 0;
}

int jPaperIniLoad(HINSTANCE instance, HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    char path[MAX_PATH];
    if (!fi || !jFrameFilePath(instance, "IDS_FILE_PAPERINI", "ini\\KVFRONTPaper.ini", path, sizeof path))
        return 0;
    return jPaperIniRead(static_cast<HPAPERLIST>(fi->hPaperCatalogue), path);
}

int jPaperEnvLoad(HINSTANCE instance, HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    char path[MAX_PATH];
    if (!fi || !jFrameFilePath(instance, "IDS_FILE_PAPERENV", "KVFRONTPaper.env", path, sizeof path))
        return 0;
    return jPaperEnvRead(static_cast<HPAPERLIST>(fi->hUserPapers), path);
}

// Key and fallback must match those of jPaperEnvLoad, or the next start would read a different
// file.
int jPaperEnvSave(HINSTANCE instance, HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    char path[MAX_PATH];
    if (!fi || !jFrameFilePath(instance, "IDS_FILE_PAPERENV", "KVFRONTPaper.env", path, sizeof path))
        return 0;
    return jPaperEnvWrite(static_cast<HPAPERLIST>(fi->hUserPapers), path);
}
