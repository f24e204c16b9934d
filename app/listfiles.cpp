// Start-up list files: found and read whole here, their texts parsed by shell/listparse.cpp.
#include "listfiles.h"

#include <stdio.h>
#include <string.h>

#include "csv.h"
#include "envline.h"
#include "listparse.h"
#include "jbase.h"
#include "jdraw.h"
#include "kvguard.h"
#include "jtessel.h"
#include "kvapp.h"
#include "lists.h"
#include "palettefile.h"
#include "paperfile.h"
#include "trans.h"

namespace {

// Far more than any list the installation holds; a larger file is no list of ours.
const size_t kListFileMax = 16u << 20;

// A list file read whole (p, n bytes), freed on every way out.
struct WholeFile : KvBlock<char*> {
    // Starts at 0 before the constructor body runs, since jFilesReadWhole gets its address; the
    // parsers below take p and n together.
    size_t n = 0;
    explicit WholeFile(const char* path) { p = jFilesReadWhole(path, kListFileMax, &n); }
};

// Callback of listParseFolders; context is the folder list handle. The item starts all zero, and a
// text longer than its field is cut by jStrCopyBounded, so no field overruns.
void addFolder(void* context, const char* name, const char* path, const char* tag)
{
    DirListItem item = {};
    jStrCopyBounded(item.szName, sizeof item.szName, name);
    jStrCopyBounded(item.szPath, sizeof item.szPath, path);
    jStrCopyBounded(item.szTag, sizeof item.szTag, tag);
    jDirListAdd(static_cast<HDIRLIST>(context), &item);
}

// Callback of listParsePrinters. The kind picks one of three name lists; a name of another kind,
// or one whose list was not made, is dropped without stopping the parse.
void addPrinter(void* context, int kind, const char* name)
{
    FrameInfo* fi = static_cast<FrameInfo*>(context);
    HTLN list = kind == 0 ? fi->hPrnNames0 : kind == 1 ? fi->hPrnNames1 : kind == 2 ? fi->hPrnNames2 : NULL;
    if (list)
        jmtTLN_SetText(list, -1, name);
}

void addCell(void* context, int row, int column, const char* text)
{
    jmtTSH_SetText(static_cast<HTSH>(context), row, column, text);
}

// The size of dir is not passed on, so every caller hands in a buffer of MAX_PATH bytes.
bool moduleDir(char* dir)
{
    return jmtGetModuleDirectory(jAppGetInstance(), dir) != 0;
}

}  // namespace

// ---- URL list --------------------------------------------------------------------------------

namespace {

// Byte source for jUrlLineGets: 0 to 255, or -1 at the end of the file and on a read error alike.
// The byte is read unsigned, so 0xFF comes back as 255 and is not taken for the end. Reading one
// byte at a time leaves the file position right behind the last byte used, where the next
// jUrlFileGets call goes on.
int nextFileByte(void* context)
{
    unsigned char c = 0;
    DWORD got = 0;
    return ReadFile(*static_cast<HANDLE*>(context), &c, 1, &got, NULL) && got == 1 ? c : -1;
}

}  // namespace

int jUrlFileGets(HANDLE file, char* buffer, int size)
{
    if (!file || file == INVALID_HANDLE_VALUE)
        return 0;
    return jUrlLineGets(nextFileByte, &file, buffer, size);
}

// urls must have kFrameUrlCount rows: listUrlLine gets them as one flat block with the row count
// and row size. 0 means a NULL argument or a file that did not open; an empty file still gives 1.
int jUrlListRead(const char* path, char (*urls)[kFrameUrlSize])
{
    if (!path || !urls)
        return 0;
    // Other readers are let in, but the open fails while another program holds the file open for
    // writing, and the result is then 0.
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    char line[kUrlLineMax];
    while (jUrlFileGets(f, line, sizeof line) > 0)
        listUrlLine(line, urls[0], kFrameUrlCount, kFrameUrlSize);
    CloseHandle(f);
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

// The grouping differs from jUrlListKey: EDITION_STD shares the LT printer list here, while for
// URLs it takes the default list.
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
    // The fallback is picked from the key, not from the edition again, so the two cannot disagree.
    // A new key in jUrlListKey needs its own branch here, or it falls back to KVFRONT.nac.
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
    // Read before szRoot is touched, so a file that cannot be read leaves the old root standing.
    WholeFile f(path);
    if (!f.p)
        return 0;
    char root[MAX_PATH];
    // Without a program folder the root starts empty and the list is still parsed.
    if (!moduleDir(root))
        root[0] = 0;
    // The root is the program folder; each [ROOT] line appends to it, kept inside its field.
    jStrCopyBounded(fi->szRoot, sizeof fi->szRoot, root);
    // szRoot is both input and output here. Because it was set afresh above, a second read does
    // not append its [ROOT] lines to those of the first.
    return listParseFolders(f.p, f.n, fi->szRoot, sizeof fi->szRoot, addFolder, fi->hFolderList);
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
    WholeFile f(path);
    if (!f.p)
        return 0;
    return listParsePrinters(f.p, f.n, addPrinter, fi);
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

// Shared by the two machine tables below. Their sheet handle is passed unchecked, so a sheet that
// was not made ends here with 0 before the file is read.
int jListLoadCsvSheet(HTSH sheet, const char* path)
{
    if (!sheet)
        return 0;
    WholeFile f(path);
    if (!f.p)
        return 0;
    return listParseCsvSheet(f.p, f.n, addCell, sheet);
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
    // Emptied before the search, so a missing folder or one without palettes gives an empty list
    // and 1, not the entries of the folder listed before.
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
            // Together with the loop's own step this passes both bytes of a two-byte character.
            // The test of p[1] keeps a lone lead byte at the end from carrying p past the
            // terminator.
            if (jStrIsLead((unsigned char)*p) && p[1]) {
                ++p;
                continue;
            }
            if (*p == '.')
                dot = p;
        }
        if (dot)
            *dot = 0;
        // Built from the found file name, since name has lost its extension by now.
        char full[2 * MAX_PATH];
        snprintf(full, sizeof full, "%s\\%s", folder, fd.cFileName);
        // Each palette takes two entries, display name then full path: Warm.v2.pal gives "Warm.v2"
        // followed by the path ending in Warm.v2.pal. Code reading the list must step by two.
        jmtTLN_SetText(list, -1, name);
        jmtTLN_SetText(list, -1, full);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return 1;
}

int jFramePaletteFolder(char* out, size_t size)
{
    char dir[MAX_PATH];
    if (!out || !size || !moduleDir(dir))
        return 0;
    // snprintf returns the length the whole text needs, so n equal to size already means a cut
    // path. A program folder of 10 characters gives n = 18 and needs a size of at least 19.
    const int n = snprintf(out, size, "%s\\Palette", dir);
    return n > 0 && static_cast<size_t>(n) < size ? 1 : 0;
}

int jFrameListPalettes(HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    if (!fi)
        return 0;
    char folder[MAX_PATH + 16];
    if (!jFramePaletteFolder(folder, sizeof folder))
        return 0;
    return jPaletteListFolder(fi->hPaletteFiles, folder);
}

int paletteFillDefault(HDPALETTE palette)
{
    if (!palette)
        return 0;
    Cref2 c;
    jCref2Init(&c);
    // White goes into every entry first; the steps below overwrite entries 0 to 35, and those from
    // 36 up stay white.
    jCref2SetRGB(&c, 0xFFFFFF);
    int n = jPaletteGetNum(palette);
    for (int i = 0; i < n; ++i)
        jPaletteSetItem(palette, i, &c);
    int index = 0;
    for (int i = 0; i < 12; ++i) {
        // Twelve greys from black to white, ends included, which is why the divisor is 11. The
        // division rounds down: i = 1 gives 23, i = 5 gives 115, i = 11 gives 255.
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
    // index runs on from the greys, so these land in entries 12 to 35. Red goes into the low byte:
    // {255, 128, 0} becomes 0x0080FF.
    for (const auto& k : kColours) {
        jCref2SetRGB(&c, (DWORD)k[0] | (DWORD)k[1] << 8 | (DWORD)k[2] << 16);
        jPaletteSetItem(palette, index++, &c);
    }
    return 1;
}

// buffer must hold MAX_PATH bytes, as no size is passed. With no return value, an empty text is
// how the caller learns that the program folder was not found.
void frameGetPluginDir(char* buffer)
{
    if (!buffer)
        return;
    char dir[MAX_PATH];
    if (!moduleDir(dir)) {
        buffer[0] = 0;
        return;
    }
    // Larger than MAX_PATH so that the folder and its suffix fit together; the bounded copy then
    // cuts to what the caller's buffer holds.
    char full[MAX_PATH + 16];
    snprintf(full, sizeof full, "%s\\Plugin", dir);
    jStrCopyBounded(buffer, MAX_PATH, full);
}
