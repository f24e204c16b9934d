// The FNX folder tools: characters of every font of a folder copied into parts files, parts
// files merged back into their fonts, fonts adjusted in place; the glyph copy they share and
// their dialog. Every font and parts file is written whole through a scratch file; a file that
// cannot be read, does not add up or cannot be written counts as a failure and stays as it was.
#include "fnxtools.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "dlgtext.h"
#include "fnxfile.h"
#include "jbase.h"
#include "jdrawfile.h"
#include "kvguard.h"
#include "jtessel.h"
#include "kvapp.h"
#include "trans.h"
#include "util.h"

namespace {

// Size passed to jdxVectOpen for the one glyph buffer that the extract or merge of a file reuses;
// jFnxCopyGlyph clears it before each glyph.
constexpr int kVectSize = 100000;

// What a folder dialog works on while it is open: either `param` or `folder` is set from the
// dialog's start value, and WM_DESTROY clears both. Only `place` lives on from one run to the
// next.
struct DirDlgState {
    MakeFnxDirParam* param;
    char* folder;  // the adjust tool's folder alone (260 bytes)
    DlgPlace place;
};
DirDlgState g_dirDlg;     // extract, merge and the EPS build share one position
DirDlgState g_adjustDlg;

// Closes the source file on every return path of the extract and the merge. A copy would close the
// same handle twice, so it stays a plain local.
struct FontHandles {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~FontHandles()
    {
        if (h != INVALID_HANDLE_VALUE)
            jFileCloseHandle(h);
    }
};

using VectGuard = KvOwner<DrawVect*, jdxVectClose>;

// Folder + "\" (when missing) + name + suffix into out (MAX_PATH); 0 when it does not fit.
int joinPath(char* out, const char* dir, const char* name, const char* suffix)
{
    std::string p = dir ? dir : "";
    if (!p.empty()) {
        // Looks at the last whole character, not the last byte: in Shift-JIS 0x5C can be a trail
        // byte. A folder ending in 表 (0x95 0x5C) gives a pointer to 0x95, so the separator is
        // still added. An empty folder gets no separator, which jFnxExtractDir relies on to append
        // a suffix to a full path.
        const char* last = CharPrevExA(932, p.c_str(), p.c_str() + p.size(), 0);
        if (!(last && *last == '\\' && last == p.c_str() + p.size() - 1))
            p += '\\';
    }
    p += name ? name : "";
    p += suffix ? suffix : "";
    // At most 259 bytes pass, which leaves room for the terminator in MAX_PATH (260).
    if (p.size() >= MAX_PATH)
        return 0;
    memcpy(out, p.c_str(), p.size() + 1);
    return 1;
}

// The folder walk shared by the three tools: `run` on every file the pattern finds; the
// entries matched (folders included), -1 when the folder does not fit a path.
template <class Run>
int walkFolder(const char* dir, const char* pattern, int* files, int* failed, Run run)
{
    // The counts are zeroed before anything can fail, so a caller that gets -1 or 0 still reads
    // valid numbers.
    if (files)
        *files = 0;
    if (failed)
        *failed = 0;
    char search[MAX_PATH];
    if (!dir || !dir[0] || !joinPath(search, dir, pattern, NULL))
        return -1;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(search, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int matched = 0;
    do {
        ++matched;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if (files)
            ++*files;
        char path[MAX_PATH];
        // A path too long to compose counts as a failed file and `run` is not called for it; the
        // walk goes on with the next entry either way.
        int ok = joinPath(path, dir, fd.cFileName, NULL) && run(path);
        if (!ok && failed)
            ++*failed;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return matched;
}

void programFolder(char* out, size_t size)
{
    char path[MAX_PATH] = "";
    // A result equal to the buffer size means the path was cut off; it is then dropped and the
    // folder comes out empty.
    DWORD n = GetModuleFileNameA(NULL, path, sizeof path);
    if (!n || n >= sizeof path)
        path[0] = 0;
    char* cut = NULL;
    // Steps by whole characters so that a 0x5C trail byte is not taken for a separator.
    // "C:\App\tool.exe" is cut at its last backslash to "C:\App".
    for (char* p = path; *p; p = CharNextExA(932, p, 0))
        if (*p == '\\')
            cut = p;
    if (cut)
        *cut = 0;
    jStrCopyBounded(out, size, path);
}

void fillDirParam(MakeFnxDirParam* d, char* chars, int size, const char* initial)
{
    // Only the pointer to `chars` is stored, so that buffer has to outlive the record; the
    // commands here use static arrays.
    d->pStrChars = chars;
    d->cchStrChars = size;
    jStrCopyBounded(chars, static_cast<size_t>(size), initial);
    programFolder(d->szDir, sizeof d->szDir);
}

// Messages the two folder dialogs handle alike. IDOK copies the fields into the caller's record or
// folder buffer before EndDialog, so the command finds them filled when the dialog returns 1; a
// cancel leaves the caller's data alone. The dialog state is tested before each use because only
// one of its two pointers is set.
INT_PTR dirDlgCommon(HWND dlg, UINT msg, WPARAM wParam, DirDlgState& s)
{
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_FNX_FILL:
            if (s.param) {
                if (s.param->pStrChars)
                    jWinSetTextSjis(GetDlgItem(dlg, IDC_FNX_CHARS), s.param->pStrChars);
                jWinSetTextSjis(GetDlgItem(dlg, IDC_FNX2_DIR), s.param->szDir);
            }
            return TRUE;
        case IDC_FNX2_BROWSE: {
            char start[260] = "", folder[260] = "";
            jWinGetTextSjis(GetDlgItem(dlg, IDC_FNX2_DIR), start, 259);
            if (jFilesGetFolderName(dlg, start, folder, 259))
                jWinSetTextSjis(GetDlgItem(dlg, IDC_FNX2_DIR), folder);
            return TRUE;
        }
        case IDOK:
            SetFocus(GetDlgItem(dlg, IDOK));
            if (s.param) {
                if (s.param->pStrChars && s.param->cchStrChars > 0)
                    jWinGetTextSjis(GetDlgItem(dlg, IDC_FNX_CHARS), s.param->pStrChars, s.param->cchStrChars);
                jWinGetTextSjis(GetDlgItem(dlg, IDC_FNX2_DIR), s.param->szDir, sizeof s.param->szDir);
            } else if (s.folder) {
                jWinGetTextSjis(GetDlgItem(dlg, IDC_FNX2_DIR), s.folder, 260);
            }
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &s.place);
        // The pointers belong to the run that is ending; a later message finds them NULL and is
        // ignored.
        s.param = NULL;
        s.folder = NULL;
        return FALSE;
    }
    return FALSE;
}

}  // namespace

// Reads one glyph into `v` and writes it straight to the destination, with `variant` choosing
// between the horizontal (0) and the vertical (1) record. `dstInfo` has to be the same record for
// all glyphs written to one destination, as the writer is handed it each time. `v` is scratch
// space and its old contents are lost.
int jFnxCopyGlyph(HANDLE src, DWORD offset, HANDLE dst, int row, int cell, int variant, FnxInfo* dstInfo, DrawVect* v)
{
    if (!v || !dstInfo || (variant != 0 && variant != 1))
        return 0;
    jVectVecClear(v);
    DWORD pos = jFileSetFilePointer(src, 0, NULL, FILE_CURRENT);
    BYTE header[14] = {};
    FnxGlyphMetrics m = {};
    int ok = jFontFNXReadGlyf(src, offset, variant, header, &m, v);
    // Both halves have to be equal when written, so the first replaces whatever the read left in
    // the second.
    m.half[1] = m.half[0];
    ok = ok && jFontFNXWriteGlyf(dst, row, cell, variant == 0, variant == 1, header, &m, v, dstInfo);
    if (pos != INVALID_SET_FILE_POINTER)
        jFileSetFilePointer(src, static_cast<LONG>(pos), NULL, FILE_BEGIN);
    return ok ? 1 : 0;
}

// Checks the whole font in memory first, then copies glyph by glyph from a second open of it into
// a scratch parts file. The list is tested before anything else, so an empty one gives -1 even
// when the font is unreadable as well.
int jFnxExtractFile(const char* source, const char* output, const char* list)
{
    std::vector<int> codes = fnxListCodes(list, list ? strlen(list) : 0);
    if (codes.empty())
        return -1;
    if (!output || !output[0])
        return -2;
    std::vector<BYTE> bytes;
    FnxInfo info;
    FnxView view;
    if (!fnxReadFontFile(source, &bytes, &info) || !fnxViewCheck(bytes.data(), bytes.size(), &info, &view))
        return -2;
    VectGuard vect(jdxVectOpen(kVectSize));
    FontHandles src;
    src.h = jFileCreateFile(source, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    FnxScratch out;
    // The scratch file is opened last and cleans up after its own failure, so this return has
    // nothing to discard.
    if (!vect.p || src.h == INVALID_HANDLE_VALUE || !fnxScratchOpen(&out, NULL, 0))
        return -2;
    FnxInfo outInfo;
    if (!jFontFNXInit(out.hFile, 94, &outInfo)) {
        fnxScratchDiscard(&out);
        return -2;
    }
    int count = 0;
    for (int code : codes) {
        FnxIndexEntry e;
        int row = 0, cell = 0;
        // A character outside the font's index (a row it does not have) is not in the font.
        if (!fnxCodeEntry(&view, code, &e, &row, &cell))
            continue;
        // Characters are counted, not glyphs: with three in the list, one having both variants,
        // one only the horizontal and one neither, the result is 2.
        int copied = 0;
        for (int variant = 0; variant < 2; ++variant) {
            DWORD off = variant ? e.offV : e.offH;
            if (!off)
                continue;
            if (!jFnxCopyGlyph(src.h, off, out.hFile, row, cell, variant, &outInfo, vect.p)) {
                fnxScratchDiscard(&out);
                return -2;
            }
            copied = 1;
        }
        count += copied;
    }
    if (count == 0) {
        fnxScratchDiscard(&out);
        // The font holds none of the characters: an older parts file of it would be merged back
        // as if this run had made it.
        DeleteFileA(output);
        return 0;
    }
    return fnxScratchCommit(&out, output) ? count : -2;
}

// Works on a scratch copy of the font and writes the parts' glyphs into that, so a failure halfway
// leaves the font untouched. Both files are checked before the copy is made.
int jFnxMergeFile(const char* parts, const char* font)
{
    std::vector<BYTE> partBytes, fontBytes;
    FnxInfo partInfo, fontInfo;
    FnxView partView, fontView;
    if (!fnxReadFontFile(parts, &partBytes, &partInfo) ||
        !fnxViewCheck(partBytes.data(), partBytes.size(), &partInfo, &partView) ||
        !fnxReadFontFile(font, &fontBytes, &fontInfo) ||
        !fnxViewCheck(fontBytes.data(), fontBytes.size(), &fontInfo, &fontView))
        return 0;
    // Rows the font's index does not have cannot take the parts' glyphs.
    if (partInfo.nRows > fontInfo.nRows)
        return 0;
    VectGuard vect(jdxVectOpen(kVectSize));
    FontHandles src;
    src.h = jFileCreateFile(parts, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    FnxScratch out;
    if (!vect.p || src.h == INVALID_HANDLE_VALUE || !fnxScratchOpen(&out, fontBytes.data(), fontBytes.size()))
        return 0;
    FnxInfo outInfo;
    int ok = jFontFNXLoadInfo(out.hFile, &outInfo);
    // An offset of 0 in the parts file means it has no such glyph; the font's own one then stays.
    // An entry with neither offset therefore counts as done, and only a failed read or write stops
    // the merge.
    auto copyEntry = [&](int row, int cell) {
        FnxIndexEntry e;
        if (!fnxReadEntry(&partView, row, cell, &e))
            return 0;
        if (e.offH && !jFnxCopyGlyph(src.h, e.offH, out.hFile, row, cell, 0, &outInfo, vect.p))
            return 0;
        if (e.offV && !jFnxCopyGlyph(src.h, e.offV, out.hFile, row, cell, 1, &outInfo, vect.p))
            return 0;
        return 1;
    };
    for (int code = 0; ok && code < 256; ++code)
        ok = copyEntry(0, code);
    for (int row = 1; ok && row <= partInfo.nRows; ++row)
        for (int cell = 1; ok && cell <= 94; ++cell)
            ok = copyEntry(row, cell);
    if (!ok) {
        fnxScratchDiscard(&out);
        return 0;
    }
    return fnxScratchCommit(&out, font);
}

int jFnxExtractDir(const char* dir, const char* list, int* files, int* failed)
{
    return walkFolder(dir, "*.fnx", files, failed, [&](const char* path) {
        char parts[MAX_PATH];
        // The empty folder makes joinPath just append: "C:\f\A.fnx" becomes "C:\f\A.fnx.parts",
        // the name jFnxMergeDir looks for. A font holding none of the characters returns 0 and is
        // no failure.
        return joinPath(parts, "", path, ".parts") && jFnxExtractFile(path, parts, list) >= 0;
    });
}

int jFnxMergeDir(const char* dir, int* files, int* failed)
{
    return walkFolder(dir, "*.fnx.parts", files, failed, [&](const char* path) {
        std::string font(path);
        // Keeps the subtraction below from wrapping around.
        if (font.size() <= 6)
            return 0;
        font.resize(font.size() - 6);  // "A.fnx.parts" belongs to "A.fnx"
        return jFnxMergeFile(path, font.c_str());
    });
}

int jFnxAdjustFolder(const char* dir, int* files, int* failed)
{
    return walkFolder(dir, "*.fnx", files, failed, [&](const char* path) { return fnxPatchFile(path); });
}

void jFnxReport(HWND frame, int ok, const char* success, const char* failure, int files, int failed)
{
    char counts[160];
    // The translated text serves as the format, so every translation has to keep two %d, files
    // first and failures second.
    snprintf(counts, sizeof counts, jTransText("対象ﾌｧｲﾙ %d 件、失敗 %d 件", NULL), files, failed);
    std::string text = jTransText(ok ? success : failure, NULL);
    text += "\n";
    text += counts;
    MessageBoxA(frame, text.c_str(), jAppGetTitle(), MB_OK);
}

INT_PTR CALLBACK MakeFnx2DlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DirDlgState& s = g_dirDlg;
    if (msg == WM_INITDIALOG) {
        s.param = reinterpret_cast<MakeFnxDirParam*>(lParam);
        s.folder = NULL;
        if (s.param && s.param->cchStrChars > 0)
            SendDlgItemMessageW(dlg, IDC_FNX_CHARS, EM_LIMITTEXT, static_cast<WPARAM>(s.param->cchStrChars - 1), 0);
        // Posted, not sent: the fields are filled by the IDC_FNX_FILL branch once this message has
        // been handled.
        PostMessageW(dlg, WM_COMMAND, IDC_FNX_FILL, 0);
        jDlgPlaceRestoreAt(dlg, &s.place, kDlgFirstOnScreen, 0);
        return TRUE;
    }
    return dirDlgCommon(dlg, msg, wParam, s);
}

// `lParam` is the folder buffer itself, and IDOK writes up to 260 bytes back into it, so a caller
// has to pass one at least that large.
INT_PTR CALLBACK AdjustFnxDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DirDlgState& s = g_adjustDlg;
    if (msg == WM_INITDIALOG) {
        s.param = NULL;
        s.folder = reinterpret_cast<char*>(lParam);
        if (s.folder)
            jWinSetTextSjis(GetDlgItem(dlg, IDC_FNX2_DIR), s.folder);
        jDlgPlaceRestoreAt(dlg, &s.place, kDlgFirstOnScreen, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_FNX_FILL)
        return TRUE;  // the folder is already shown
    return dirDlgCommon(dlg, msg, wParam, s);
}

namespace {

MakeFnxDirParam g_extract, g_merge;
char g_extractChars[512], g_mergeChars[512];
bool g_extractFilled, g_mergeFilled;
char g_adjustFolder[260];
bool g_adjustFilled;

}  // namespace

int jFnxExtractChars(HWND frame)
{
    // Defaults are set on the first call only; later calls show what the last confirmed dialog
    // left in the record.
    if (!g_extractFilled) {
        fillDirParam(&g_extract, g_extractChars, sizeof g_extractChars, "-_");
        g_extractFilled = true;
    }
    if (jDlgRunNamed(frame, "IDD_W_MAKEFNX2", 1, MakeFnx2DlgProc, reinterpret_cast<LPARAM>(&g_extract)) != 1)
        return 1;
    int files = 0, failed = 0;
    int matched = jFnxExtractDir(g_extract.szDir, g_extract.pStrChars, &files, &failed);
    // Finding nothing (0) or a folder that does not fit (-1) is reported as a failure too, even
    // though no file failed.
    jFnxReport(frame, matched > 0 && failed == 0, "FNXの指定文字抽出に成功しました", "FNXの指定文字抽出に失敗しました",
               files, failed);
    return 1;
}

int jFnxMergeParts(HWND frame)
{
    if (!g_mergeFilled) {
        fillDirParam(&g_merge, g_mergeChars, sizeof g_mergeChars, "-_");
        g_mergeFilled = true;
    }
    if (jDlgRunNamed(frame, "IDD_W_MAKEFNX2", 1, MakeFnx2DlgProc, reinterpret_cast<LPARAM>(&g_merge)) != 1)
        return 1;
    int files = 0, failed = 0;
    int matched = jFnxMergeDir(g_merge.szDir, &files, &failed);
    jFnxReport(frame, matched > 0 && failed == 0, "FNXのマージに成功しました", "FNXのマージに失敗しました", files, failed);
    return 1;
}

int jFnxAdjustDir(HWND frame)
{
    if (!g_adjustFilled) {
        programFolder(g_adjustFolder, sizeof g_adjustFolder);
        g_adjustFilled = true;
    }
    // Unlike the extract and merge commands, a cancel gives 0 here, the same result as a failed
    // adjustment.
    if (jDlgRunNamed(frame, "IDD_W_MAKEFNX2", 1, AdjustFnxDlgProc, reinterpret_cast<LPARAM>(g_adjustFolder)) != 1)
        return 0;
    int files = 0, failed = 0;
    int matched = jFnxAdjustFolder(g_adjustFolder, &files, &failed);
    int ok = matched > 0 && failed == 0;
    jFnxReport(frame, ok, "FNXの調整に成功しました", "FNXの調整に失敗しました", files, failed);
    return ok;
}

// Shared with the EPS build of fnxbuild.cpp.
void fnxProgramFolder(char* out, size_t size)
{
    programFolder(out, size);
}

void fnxFillDirParam(MakeFnxDirParam* d, char* chars, int size, const char* initial)
{
    fillDirParam(d, chars, size, initial);
}

int fnxJoinPath(char* out, const char* dir, const char* name, const char* suffix)
{
    return joinPath(out, dir, name, suffix);
}
