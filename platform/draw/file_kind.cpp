// File kinds: the format records, kinds of paths and extensions, and the DGX writer information.
#include <windows.h>

#include <string.h>

#include "dgx_internal.h"
#include "file_internal.h"
#include "drawint.h"

namespace {

// Keeps the table of file kinds and answers from it which kind an extension, a path or a file's
// first bytes stand for; jFileLoad uses that answer to pick a reader. The constant table supplies
// the extensions used for recognition, while a writable copy of its dialog texts, filled on first
// use, is what callers read and change. Both are indexed alike, so a record's index is also its
// row in the table. The DGX writer information is likewise filled once and then altered in place.
struct KindDef {
    DFKIND kind;
    WORD wFlags;
    const char* ext;     // default extension
    const char* exts;    // every extension of the kind
    const char* filter;  // default dialog filter
};

// Dialog order: documents first, then the images, EPS and text.
constexpr KindDef kKinds[] = {
    {DFK_DGX, DFF_READ | DFF_WRITE, "dgx", "dgx", "Kavira (*.DGX)|*.dgx|"},
    {DFK_BMP, DFF_READ | DFF_IMAGE, "bmp", "bmp;dib", "Bitmap (*.BMP)|*.bmp;*.dib|"},
    {DFK_JPEG, DFF_READ | DFF_IMAGE, "jpg", "jpg;jpeg;jpe;jfif", "JPEG (*.JPG)|*.jpg;*.jpeg;*.jpe;*.jfif|"},
    {DFK_PNG, DFF_READ | DFF_IMAGE, "png", "png", "PNG (*.PNG)|*.png|"},
    {DFK_TIFF, DFF_READ | DFF_IMAGE, "tif", "tif;tiff;gif", "TIFF, GIF (*.TIF;*.GIF)|*.tif;*.tiff;*.gif|"},
    {DFK_EPS, DFF_READ, "eps", "eps;epsf;epsi;ai", "EPS, Illustrator (*.EPS;*.AI)|*.eps;*.epsf;*.epsi;*.ai|"},
    {DFK_TEXT, DFF_READ, "txt", "txt;csv", "Text (*.TXT)|*.txt;*.csv|"},
};
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);

FileFinfo g_records[kKindCount];
int g_recordsReady = 0;
DGXINFO g_dgxInfo;
int g_dgxInfoReady = 0;

// The flag makes this a one-time fill: running it again would overwrite the texts set through
// jFileSetFinfo.
void initRecords()
{
    if (g_recordsReady)
        return;
    for (int i = 0; i < kKindCount; ++i) {
        FileFinfo& r = g_records[i];
        memset(&r, 0, sizeof r);
        // A kind is wider than a DWORD, so the record holds it in two halves, which fileKindOf
        // joins again.
        r.dwKindLo = DWORD(kKinds[i].kind);
        r.dwKindHi = DWORD(kKinds[i].kind >> 32);
        r.wFlags = kKinds[i].wFlags;
        jStrCopyBounded(r.szExt, sizeof r.szExt, kKinds[i].ext);
        jStrCopyBounded(r.szFilter, sizeof r.szFilter, kKinds[i].filter);
    }
    g_recordsReady = 1;
}

// The creator and comment start empty; the flag keeps a later call from wiping what
// jFileSetDGXInfo stored.
void initDgxInfo()
{
    if (g_dgxInfoReady)
        return;
    memset(&g_dgxInfo, 0, sizeof g_dgxInfo);
    g_dgxInfo.dwSize = sizeof g_dgxInfo;
    g_dgxInfo.wMajor = kDgxMajor;
    g_dgxInfo.wMinor = kDgxMinor;
    jStrCopyBounded(g_dgxInfo.szLibrary, sizeof g_dgxInfo.szLibrary, "Draw");
    g_dgxInfoReady = 1;
}

// Compares whole items, length first: "tif" matches the first item of "tif;tiff;gif" but "ti"
// matches none. The comparison is case-sensitive, so callers pass lower case.
int extInList(const char* ext, const char* list)
{
    size_t n = strlen(ext);
    for (const char* p = list; *p;) {
        const char* end = strchr(p, ';');
        size_t len = end ? size_t(end - p) : strlen(p);
        if (len == n && memcmp(p, ext, n) == 0)
            return 1;
        p += len;
        if (*p == ';')
            ++p;
    }
    return 0;
}

// Searches the constant table, so an extension changed by jFileSetFinfo alters the dialog's
// default but not which files are recognised.
DFKIND kindOfExt(const char* ext)
{
    for (const KindDef& k : kKinds)
        if (extInList(ext, k.exts))
            return k.kind;
    return DFK_UNKNOWN;
}

}  // namespace

int fileKindCount()
{
    return kKindCount;
}

// Returns the live record, not a copy: writing through the pointer changes what the dialog shows
// next. An index outside the table gives NULL.
FileFinfo* fileKindRecord(int index)
{
    initRecords();
    return index >= 0 && index < kKindCount ? &g_records[index] : nullptr;
}

const char* fileKindExts(int index)
{
    return index >= 0 && index < kKindCount ? kKinds[index].exts : "";
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
DFKIND fileKindOf(const FileFinfo* rec)
{
    return DFKIND(rec->dwKindLo) | DFKIND(rec->dwKindHi) << 32;
}

int fileJapanese()
{
    return GetACP() == 932;
}

const DGXINFO* fileDgxInfo()
{
    initDgxInfo();
    return &g_dgxInfo;
}

int filePathExt(const char* path, char* ext, size_t size)
{
    if (!path || !ext || size < 2)
        return 0;
    const char* dot = nullptr;
    for (const char* p = path; *p;) {
        BYTE c = BYTE(*p);
        // In Shift-JIS the second byte of a character can equal a backslash, so both bytes are
        // skipped together; otherwise such a name would be cut as if a folder ended there.
        if (IsDBCSLeadByte(c) && p[1]) {
            p += 2;
            continue;
        }
        // A separator forgets earlier dots: "a.b\c" has no extension, and "x.tar.gz" keeps only
        // the last dot.
        if (c == '\\' || c == '/' || c == ':')
            dot = nullptr;
        else if (c == '.')
            dot = p;
        ++p;
    }
    if (!dot || !dot[1])
        return 0;
    // The terminator must fit too: a buffer of 16 takes at most 15 characters, and a longer
    // extension is reported as none rather than cut.
    size_t n = strlen(dot + 1);
    if (n >= size)
        return 0;
    for (size_t i = 0; i < n; ++i) {
        char c = dot[1 + i];
        // Extensions of known kinds are ASCII; anything else is simply no match.
        ext[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    ext[n] = 0;
    return 1;
}

// Each test checks the length before comparing, so a short or empty file falls through to
// DFK_UNKNOWN.
DFKIND fileKindSniff(const uint8_t* h, size_t n)
{
    if (n >= sizeof kDgxMagic && memcmp(h, kDgxMagic, sizeof kDgxMagic) == 0)
        return DFK_DGX;
    if (n >= 8 && memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0)
        return DFK_PNG;
    if (n >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF)
        return DFK_JPEG;
    // Two letters are a weak signature, so the 14 bytes of a bitmap file header must at least be
    // there.
    if (n >= 14 && h[0] == 'B' && h[1] == 'M')
        return DFK_BMP;
    // GIF shares the TIFF kind, as its extension does in the table.
    if (n >= 6 && (memcmp(h, "GIF87a", 6) == 0 || memcmp(h, "GIF89a", 6) == 0))
        return DFK_TIFF;
    if (n >= 4 && (memcmp(h, "II*\0", 4) == 0 || memcmp(h, "MM\0*", 4) == 0))
        return DFK_TIFF;
    if (n >= 4 && (memcmp(h, "%!PS", 4) == 0 || memcmp(h, "\xC5\xD0\xD3\xC6", 4) == 0))
        return DFK_EPS;
    return DFK_UNKNOWN;
}

KVAPI DFKIND jFileGetFtype(const char* ext)
{
    // Expects the dot in front, as in ".png", unlike the bare extension that filePathExt hands
    // out.
    if (!ext || ext[0] != '.' || !ext[1])
        return DFK_UNKNOWN;
    char low[16];
    size_t n = strlen(ext + 1);
    if (n >= sizeof low)
        return DFK_UNKNOWN;
    // Running to n inclusive copies the terminator as well.
    for (size_t i = 0; i <= n; ++i) {
        char c = ext[1 + i];
        low[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    return kindOfExt(low);
}

KVAPI DFKIND jDCL_FilePathToID(const char* path)
{
    if (!path || !*path)
        return DFK_UNKNOWN;
    char ext[16];
    // A known extension decides without opening the file, so a name about to be saved gets its
    // kind before the file exists.
    if (filePathExt(path, ext, sizeof ext)) {
        DFKIND k = kindOfExt(ext);
        if (k != DFK_UNKNOWN)
            return k;
    }
    // No known extension: the first bytes may still tell (a dropped file named oddly).
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return DFK_UNKNOWN;
    uint8_t head[16] = {};
    DWORD got = 0;
    BOOL ok = ReadFile(h, head, sizeof head, &got, nullptr);
    CloseHandle(h);
    // The count really read is passed on, so the zero padding of a file under 16 bytes is not
    // taken for content.
    return ok ? fileKindSniff(head, got) : DFK_UNKNOWN;
}

KVAPI int jFileGetFinfoNum(DWORD kindLo, DWORD kindHi)
{
    DFKIND k = DFKIND(kindLo) | DFKIND(kindHi) << 32;
    // Needs an exact match: several kinds combined in one value give -1.
    for (int i = 0; i < kKindCount; ++i)
        if (kKinds[i].kind == k)
            return i;
    return -1;
}

KVAPI int jFileGetFinfo(int index, FileFinfo* out)
{
    const FileFinfo* r = fileKindRecord(index);
    if (!r || !out)
        return 0;
    *out = *r;
    return 1;
}

KVAPI int jFileSetFinfo(int index, const FileFinfo* info)
{
    FileFinfo* r = fileKindRecord(index);
    if (!r || !info)
        return 0;
    drawRecord("jFileSetFinfo %d %.64s", index, info->szFilter);
    // The caller's texts may lack their terminators; they are cut to the fields.
    char filter[sizeof r->szFilter + 1] = {};
    memcpy(filter, info->szFilter, sizeof info->szFilter);
    char ext[sizeof r->szExt + 1] = {};
    memcpy(ext, info->szExt, sizeof info->szExt);
    // An empty filter refuses the whole change, while an empty extension just keeps the present
    // one.
    if (!filter[0])
        return 0;
    jStrCopyBounded(r->szFilter, sizeof r->szFilter, filter);
    if (ext[0])
        jStrCopyBounded(r->szExt, sizeof r->szExt, ext);
    return 1;
}

KVAPI int jFileGetDGXInfo(DGXINFO* out)
{
    if (!out)
        return 0;
    *out = *fileDgxInfo();
    return 1;
}

KVAPI int jFileSetDGXInfo(const DGXINFO* info)
{
    if (!info)
        return 0;
    // The defaults must be in place first; filled in later, they would erase the texts stored
    // below.
    initDgxInfo();
    char creator[sizeof info->szCreator + 1] = {};
    memcpy(creator, info->szCreator, sizeof info->szCreator);
    char comment[sizeof info->szComment + 1] = {};
    memcpy(comment, info->szComment, sizeof info->szComment);
    jStrCopyBounded(g_dgxInfo.szCreator, sizeof g_dgxInfo.szCreator, creator);
    jStrCopyBounded(g_dgxInfo.szComment, sizeof g_dgxInfo.szComment, comment);
    return 1;
}

KVAPI DWORD jFileGetLastError(void)
{
    return fileErrorGet();
}

KVAPI int jFileLoad(HGDB gdb, DWORD kindLo, DWORD kindHi, const char* path)
{
    if (!gdb || !path || !*path)
        return 0;
    DFKIND k = DFKIND(kindLo) | DFKIND(kindHi) << 32;
    drawRecord("jFileLoad %#lx %#lx %s", static_cast<unsigned long>(kindLo), static_cast<unsigned long>(kindHi), path);
    if (k == DFK_ANY || k == DFK_UNKNOWN || k == 0)
        k = jDCL_FilePathToID(path);
    // Cleared before the reader runs, so that a nonzero code afterwards comes from this load and
    // not an earlier one.
    fileErrorSet(0);
    int ok = 0;
    // A file that was read and still refused says so by its kind.
    DWORD refused = DFE_DAMAGED;
    // A mask test, because several image kinds share one reader; EPS and DGX are compared exactly.
    if (k & DFK_IMAGES) {
        ok = imageImportFile(gdb, path) != -1;
    } else if (k == DFK_EPS) {
        ok = jEpsfLoadAI(gdb, path, 0, 0);
        refused = DFE_NOPICTURE;
    } else if (k == DFK_DGX) {
        const int insert[5] = {0, 0, 0, -1, 0};
        ok = jFileLoadDGX(gdb, path, insert);
    }
    // Success drops any code recorded on the way. On failure a code already recorded wins, and the
    // general reason for the kind fills in only when there is none.
    if (ok)
        fileErrorSet(0);
    else if (!fileErrorGet())
        fileErrorSet(refused);
    return ok;
}
