// FNX font files for the font tools: the index checked against the file, the adjustment, and
// scratch files that replace a font only once it is whole.
#include "fnxfile.h"

#include <string.h>

#include "jbase.h"
#include "jdrawfile.h"

namespace {

DWORD getDword(const BYTE* p)
{
    DWORD v;
    memcpy(&v, p, 4);
    return v;
}

}  // namespace

DWORD fnxIndexSize(int rows)
{
    return kFnxRows + static_cast<DWORD>(rows) * kFnxRowSize;
}

int fnxViewCheck(const BYTE* data, size_t size, const FnxInfo* info, FnxView* out)
{
    if (!data || !info || info->nRows < 1 || info->nRows > kFnxMaxRows || info->offIndex > size ||
        size - info->offIndex < fnxIndexSize(info->nRows))
        return 0;
    const unsigned long long glyphArea = static_cast<unsigned long long>(info->offIndex) + fnxIndexSize(info->nRows);
    const int entries = 256 + info->nRows * 94;
    for (int i = 0; i < entries; ++i) {
        const BYTE* e = data + info->offIndex + kFnxSingles + static_cast<DWORD>(i) * kFnxEntrySize;
        for (DWORD off : {getDword(e + 2), getDword(e + 6)})
            if (off && (off < glyphArea || off > size || size - off < kFnxGlyphHeaderAt + sizeof(FnxGlyphHeader)))
                return 0;
    }
    if (out) {
        out->data = data;
        out->size = size;
        out->info = *info;
    }
    return 1;
}

DWORD fnxEntryOffset(const FnxInfo* info, int row, int cell)
{
    if (!info)
        return 0;
    if (row == 0)
        return cell >= 0 && cell <= 255 ? info->offIndex + kFnxSingles + cell * kFnxEntrySize : 0;
    if (row < 1 || row > info->nRows || cell < 1 || cell > 94)
        return 0;
    return info->offIndex + kFnxRows + (row - 1) * kFnxRowSize + (cell - 1) * kFnxEntrySize;
}

int fnxReadEntry(const FnxView* v, int row, int cell, FnxIndexEntry* out)
{
    DWORD at = v ? fnxEntryOffset(&v->info, row, cell) : 0;
    if (!at || !out)
        return 0;
    memcpy(out, v->data + at, sizeof *out);
    return 1;
}

int fnxCodeEntry(const FnxView* v, int code, FnxIndexEntry* out, int* row, int* cell)
{
    int r = 0, c = 0;
    if (!jFontSJISToKuTen(code, &r, &c) || !fnxReadEntry(v, r, c, out))
        return 0;
    if (row)
        *row = r;
    if (cell)
        *cell = c;
    return 1;
}

std::vector<int> fnxListCodes(const char* list, size_t size)
{
    std::vector<int> codes;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(list);
    size_t n = list ? strnlen(list, size) : 0;
    for (size_t i = 0; i < n; ++i) {
        if (IsDBCSLeadByteEx(932, p[i]) && i + 1 < n) {
            codes.push_back(p[i] * 256 + p[i + 1]);
            ++i;
        } else {
            codes.push_back(p[i]);
        }
    }
    return codes;
}

int fnxPatchBuffer(std::vector<BYTE>& bytes, const FnxInfo* info)
{
    FnxView v;
    // Row 3 receives the copies: a font with fewer rows would have glyph data written over.
    if (!info || info->nRows < 3 || !fnxViewCheck(bytes.data(), bytes.size(), info, &v))
        return 0;
    BYTE* base = bytes.data();
    for (int n = 0; n < 256; ++n) {
        const DWORD at = fnxEntryOffset(info, 0, n);
        FnxIndexEntry e;
        memcpy(&e, base + at, sizeof e);
        for (DWORD off : {e.offH, e.offV})
            if (off)
                base[off + kFnxGlyphHeaderAt + 3] = 1;
        if (n >= 0x30 && n <= 0x7A) {
            e.row = 3;
            e.cell = static_cast<BYTE>(n - 0x20);
            memcpy(base + fnxEntryOffset(info, 3, n - 0x20), &e, sizeof e);
        }
    }
    return 1;
}

int fnxReadFontFile(const char* path, std::vector<BYTE>* bytes, FnxInfo* info)
{
    if (!path || !path[0] || !bytes || !info)
        return 0;
    HANDLE f = jFileCreateFile(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    int ok = jFontFNXLoadInfo(f, info) != 0;
    DWORD high = 0, size = ok ? GetFileSize(f, &high) : 0;
    ok = ok && size != INVALID_FILE_SIZE && high == 0 && size <= kFnxMaxFile;
    if (ok) {
        bytes->assign(size, 0);
        DWORD got = 0;
        ok = jFileSetFilePointer(f, 0, NULL, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
             jFileReadFile(f, bytes->data(), size, &got, NULL) && got == size;
    }
    jFileCloseHandle(f);
    return ok;
}

int fnxPatchFile(const char* path)
{
    std::vector<BYTE> bytes;
    FnxInfo info;
    if (!fnxReadFontFile(path, &bytes, &info))
        return 0;
    std::vector<BYTE> before = bytes;
    if (!fnxPatchBuffer(bytes, &info))
        return 0;
    if (bytes == before)
        return 1;  // already adjusted: the file keeps its date
    return jFilesWriteAtomic(path, bytes.data(), bytes.size());
}

int fnxScratchOpen(FnxScratch* s, const void* initial, size_t n)
{
    if (!s)
        return 0;
    s->hFile = INVALID_HANDLE_VALUE;
    s->szPath[0] = 0;
    char dir[MAX_PATH];
    DWORD len = GetTempPathA(sizeof dir, dir);
    if (!len || len >= sizeof dir || !GetTempFileNameA(dir, "fnx", 0, s->szPath)) {
        s->szPath[0] = 0;
        return 0;
    }
    s->hFile = jFileCreateFile(s->szPath, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (s->hFile == INVALID_HANDLE_VALUE) {
        fnxScratchDiscard(s);
        return 0;
    }
    DWORD put = 0;
    if (n && (n > kFnxMaxFile || !jFileWriteFile(s->hFile, initial, static_cast<DWORD>(n), &put, NULL) || put != n)) {
        fnxScratchDiscard(s);
        return 0;
    }
    return 1;
}

int fnxScratchCommit(FnxScratch* s, const char* target)
{
    if (!s || s->hFile == INVALID_HANDLE_VALUE || !target)
        return 0;
    DWORD high = 0, size = GetFileSize(s->hFile, &high);
    int ok = size != INVALID_FILE_SIZE && high == 0 && size <= kFnxMaxFile;
    std::vector<BYTE> bytes;
    if (ok) {
        bytes.resize(size);
        DWORD got = 0;
        ok = jFileSetFilePointer(s->hFile, 0, NULL, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
             (size == 0 || (jFileReadFile(s->hFile, bytes.data(), size, &got, NULL) && got == size));
    }
    ok = ok && jFilesWriteAtomic(target, bytes.data(), bytes.size());
    fnxScratchDiscard(s);
    return ok;
}

void fnxScratchDiscard(FnxScratch* s)
{
    if (!s)
        return;
    if (s->hFile != INVALID_HANDLE_VALUE && s->hFile)
        jFileCloseHandle(s->hFile);
    s->hFile = INVALID_HANDLE_VALUE;
    if (s->szPath[0])
        DeleteFileA(s->szPath);
    s->szPath[0] = 0;
}
