// Start-up list files.
#include "listfiles.h"

#include <stdio.h>
#include <string.h>

#include "csv.h"
#include "envline.h"
#include "jbase.h"
#include "jdraw.h"
#include "jtessel.h"
#include "kvapp.h"
#include "lists.h"
#include "palettefile.h"
#include "paperfile.h"
#include "trans.h"

namespace {

struct FileGuard {
    HANDLE h;
    explicit FileGuard(HANDLE file) : h(file) {}
    ~FileGuard()
    {
        if (h)
            jFilesClose(h);
    }
};

struct CsvGuard {
    CsvFields* f;
    explicit CsvGuard(CsvFields* fields) : f(fields) {}
    ~CsvGuard() { jCsvFree(f); }
};

const char* const kUrlKeys[kFrameUrlCount] = {"dl_wizard", "dl_palette", "netnews", "netlink", "Patchling"};

bool moduleDir(char* dir)
{
    return jmtGetModuleDirectory(jAppGetInstance(), dir) != 0;
}

}  // namespace

// ---- URL list --------------------------------------------------------------------------------

// Nibbles swapped, then a fixed mask: plain text does not show in the stored file.
unsigned char jUrlScramble(unsigned char plain)
{
    unsigned char s = (unsigned char)((plain << 4) | (plain >> 4));
    return (unsigned char)(s ^ 0xA7);
}

unsigned char jUrlUnscramble(unsigned char stored)
{
    unsigned char s = (unsigned char)(stored ^ 0xA7);
    return (unsigned char)((s << 4) | (s >> 4));
}

int jUrlFileGets(HANDLE file, char* buffer, int size)
{
    if (!file || !buffer || size < 1)
        return 0;
    int n = 0;
    for (;;) {
        if (n >= size - 1)
            break;
        unsigned char b;
        DWORD got = 0;
        if (!ReadFile(file, &b, 1, &got, NULL) || got == 0)
            break;
        unsigned char c = jUrlUnscramble(b);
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

int jUrlKeyIndex(const char* key)
{
    if (!key)
        return -1;
    for (int i = 0; i < kFrameUrlCount; ++i)
        if (!strcmp(key, kUrlKeys[i]))
            return i;
    return -1;
}

int jUrlListRead(const char* path, char (*urls)[kFrameUrlSize])
{
    FileGuard f(jFilesOpenRead(path));
    if (!f.h || !urls)
        return 0;
    char line[520];
    while (jUrlFileGets(f.h, line, sizeof line) > 0) {
        CsvGuard c(jCsvSplit(line));
        if (!c.f || c.f->nCount != 2)
            continue;
        int i = jUrlKeyIndex(c.f->pszField[0]);
        if (i >= 0)
            jStrCopyBounded(urls[i], kFrameUrlSize, c.f->pszField[1]);
    }
    return 1;
}

const char* jUrlListKey(int edition)
{
    switch (edition) {
    case EDITION_LT: return "IDS_FILE_URL_LT";
    case EDITION_RJ: return "IDS_FILE_URL_RJ";
    default: return "IDS_FILE_URL";
    }
}

const char* jPrinterListKey(int edition)
{
    switch (edition) {
    case EDITION_LT:
    case EDITION_STD: return "IDS_FILE_PRNINI_LT";
    case EDITION_RJ: return "IDS_FILE_PRNINI_RJ";
    default: return "IDS_FILE_PRNINI";
    }
}

int frameLoadUrlList(HWND frame, FrameInfo* fi)
{
    if (!frame || !fi)
        return 0;
    const char* key = jUrlListKey(jAppGetEdition());
    const char* fallback = !strcmp(key, "IDS_FILE_URL_LT") ? "ini\\KVFRONT_LT.nac"
                         : !strcmp(key, "IDS_FILE_URL_RJ") ? "ini\\KVFRONT_RJ.nac" : "ini\\KVFRONT.nac";
    char path[MAX_PATH];
    if (!jFrameFilePath(jAppGetInstance(), key, fallback, path, sizeof path))
        return 0;
    return jUrlListRead(path, fi->szUrl);
}

// ---- folder list -----------------------------------------------------------------------------

int frameReadFolderList(FrameInfo* fi, const char* path)
{
    if (!fi)
        return 0;
    FileGuard f(jFilesOpenRead(path));
    if (!f.h)
        return 0;
    char root[MAX_PATH];
    if (!moduleDir(root))
        root[0] = 0;
    // The root is the program folder; each [ROOT] line appends to it, kept inside its field.
    jStrCopyBounded(fi->szRoot, sizeof fi->szRoot, root);
    char line[kListLineMax];
    while (jFilesGets(f.h, line, sizeof line)) {
        int at = envMatchKey("[ROOT]", line);
        if (at >= 0) {
            char value[kListLineMax];
            jStrCopyBounded(value, sizeof value, line + at);
            envUnquote(value);
            size_t used = strlen(fi->szRoot);
            jStrCopyBounded(fi->szRoot + used, sizeof fi->szRoot - used, value);
            continue;
        }
        at = envMatchKey("[FOLDER]", line);
        if (at < 0)
            continue;
        char value[kListLineMax];
        jStrCopyBounded(value, sizeof value, line + at);
        char* tok[25];
        int n = envTokens(25, tok, value, ",");
        DirListItem item = {};
        if (n > 0)
            jStrCopyBounded(item.szName, sizeof item.szName, envSkipBlanks(tok[0]));
        if (n > 1)
            jStrCopyBounded(item.szPath, sizeof item.szPath, envSkipBlanks(tok[1]));
        if (n > 2)
            jStrCopyBounded(item.szTag, sizeof item.szTag, envSkipBlanks(tok[2]));
        jDirListAdd(static_cast<HDIRLIST>(fi->hFolderList), &item);
    }
    return 1;
}

int frameLoadFolderList(HWND frame, FrameInfo* fi)
{
    if (!frame || !fi)
        return 0;
    char path[MAX_PATH];
    if (!jFrameFilePath(jAppGetInstance(), "IDS_FILE_TPD", "ini\\KVFRONT.tpd", path, sizeof path))
        return 0;
    return frameReadFolderList(fi, path);
}

// ---- printer-name lists, machine tables --------------------------------------------------------

int frameReadPrinterLists(FrameInfo* fi, const char* path)
{
    if (!fi)
        return 0;
    FileGuard f(jFilesOpenRead(path));
    if (!f.h)
        return 0;
    char line[kListLineMax];
    while (jFilesGets(f.h, line, sizeof line)) {
        CsvGuard c(jCsvSplit(line));
        if (!c.f || c.f->nCount != 2)
            continue;
        HTLN list = NULL;
        switch (envReadInt(c.f->pszField[0])) {
        case 0: list = fi->hPrnNames0; break;
        case 1: list = fi->hPrnNames1; break;
        case 2: list = fi->hPrnNames2; break;
        default: break;
        }
        if (list)
            jmtTLN_SetText(list, -1, c.f->pszField[1]);
    }
    return 1;
}

int frameLoadPrinterLists(HWND frame, FrameInfo* fi)
{
    if (!frame || !fi)
        return 0;
    const char* key = jPrinterListKey(jAppGetEdition());
    const char* fallback = !strcmp(key, "IDS_FILE_PRNINI_LT") ? "ini\\Printer_LT.ini"
                         : !strcmp(key, "IDS_FILE_PRNINI_RJ") ? "ini\\Printer_RJ.ini" : "ini\\Printer.ini";
    char path[MAX_PATH];
    if (!jFrameFilePath(jAppGetInstance(), key, fallback, path, sizeof path))
        return 0;
    return frameReadPrinterLists(fi, path);
}

int jListLoadCsvSheet(HTSH sheet, const char* path)
{
    if (!sheet)
        return 0;
    FileGuard f(jFilesOpenRead(path));
    if (!f.h)
        return 0;
    char line[kListLineMax];
    int row = 0;
    while (jFilesGets(f.h, line, sizeof line)) {
        CsvGuard c(jCsvSplit(line));
        if (!c.f)
            continue;
        for (int i = 0; i < c.f->nCount; ++i)
            jmtTSH_SetText(sheet, row, i, c.f->pszField[i]);
        ++row;
    }
    return 1;
}

int frameLoadMcnHelp(HWND frame, FrameInfo* fi)
{
    if (!frame || !fi)
        return 0;
    char path[MAX_PATH];
    if (!jFrameFilePath(jAppGetInstance(), "IDS_FILE_MCNHELPINI", "ini\\KVFRONTMPH.ini", path, sizeof path))
        return 0;
    return jListLoadCsvSheet(fi->hMcnHelp, path);
}

int frameLoadEditMax(HWND frame, FrameInfo* fi)
{
    if (!frame || !fi)
        return 0;
    char path[MAX_PATH];
    if (!jFrameFilePath(jAppGetInstance(), "IDS_FILE_MCNEDITMAXINI", "ini\\KVFRONTEditMax.ini", path, sizeof path))
        return 0;
    return jListLoadCsvSheet(fi->hMcnEditMax, path);
}

// ---- palettes and sources -------------------------------------------------------------------

int jPaletteListFolder(HTLN list, const char* folder)
{
    if (!list || !folder)
        return 0;
    jmtTLN_DeleteAll(list);
    char pattern[MAX_PATH + 8];
    snprintf(pattern, sizeof pattern, "%s\\*.pal", folder);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        char name[MAX_PATH];
        jStrCopyBounded(name, sizeof name, fd.cFileName);
        // Display name: without the last extension (DBCS-safe: '.' is no trail byte).
        char* dot = NULL;
        for (char* p = name; *p; ++p) {
            if (envIsLead((unsigned char)*p) && p[1]) {
                ++p;
                continue;
            }
            if (*p == '.')
                dot = p;
        }
        if (dot)
            *dot = 0;
        char full[2 * MAX_PATH];
        snprintf(full, sizeof full, "%s\\%s", folder, fd.cFileName);
        jmtTLN_SetText(list, -1, name);
        jmtTLN_SetText(list, -1, full);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return 1;
}

int jFrameListPalettes(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    char dir[MAX_PATH], folder[MAX_PATH + 16];
    if (!moduleDir(dir))
        return 0;
    snprintf(folder, sizeof folder, "%s\\Palette", dir);
    return jPaletteListFolder(fi->hPaletteFiles, folder);
}

int paletteFillDefault(HDPALETTE palette)
{
    if (!palette)
        return 0;
    Cref2 c;
    jCref2Init(&c);
    jCref2SetRGB(&c, 0xFFFFFF);
    int n = jPaletteGetNum(palette);
    for (int i = 0; i < n; ++i)
        jPaletteSetItem(palette, i, &c);
    int index = 0;
    for (int i = 0; i < 12; ++i) {
        DWORD g = (DWORD)(255 * i / 11);
        jCref2SetRGB(&c, g | g << 8 | g << 16);
        jPaletteSetItem(palette, index++, &c);
    }
    static const unsigned char kColours[24][3] = {
        {255, 0, 0}, {255, 128, 0}, {255, 255, 0}, {128, 255, 0}, {0, 255, 0}, {0, 255, 128},
        {0, 255, 255}, {0, 128, 255}, {0, 0, 255}, {128, 0, 255}, {255, 0, 255}, {255, 0, 128},
        {128, 0, 0}, {255, 128, 128}, {128, 128, 0}, {255, 255, 128}, {0, 128, 0}, {128, 255, 128},
        {0, 128, 128}, {128, 255, 255}, {0, 0, 128}, {128, 128, 255}, {128, 0, 128}, {255, 128, 255},
    };
    for (const auto& k : kColours) {
        jCref2SetRGB(&c, (DWORD)k[0] | (DWORD)k[1] << 8 | (DWORD)k[2] << 16);
        jPaletteSetItem(palette, index++, &c);
    }
    return 1;
}

void frameGetPluginDir(char* buffer)
{
    if (!buffer)
        return;
    char dir[MAX_PATH];
    if (!moduleDir(dir)) {
        buffer[0] = 0;
        return;
    }
    char full[MAX_PATH + 16];
    snprintf(full, sizeof full, "%s\\Plugin", dir);
    jStrCopyBounded(buffer, MAX_PATH, full);
}
