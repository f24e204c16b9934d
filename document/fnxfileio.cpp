// FNX font files for the font tools: whole files read and adjusted, and scratch files that
// replace a font only once it is whole.
#include "fnxfile.h"

#include "jbase.h"
#include "jdrawfile.h"

// The drawing library reads the header first, so a file it refuses is not loaded whole. On failure
// *bytes and *info may already have been written to, so callers go by the result before they use
// either.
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
        // The header came through the same handle, so the position goes back to 0 first; a short
        // read counts as a failure.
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
    // With 0 as its number GetTempFileNameA also creates the file, so once it succeeds the path
    // names something that has to be deleted.
    if (!len || len >= sizeof dir || !GetTempFileNameA(dir, "fnx", 0, s->szPath)) {
        s->szPath[0] = 0;
        return 0;
    }
    s->hFile = jFileCreateFile(s->szPath, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (s->hFile == INVALID_HANDLE_VALUE) {
        // The empty file made by GetTempFileNameA is still there although no handle is open; the
        // discard deletes it by its path.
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
    // The contents are read back through the scratch handle itself, since its share mode of 0 bars
    // a second open.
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
    // Success or not, the scratch file is gone after this, so a failed commit cannot be tried
    // again.
    fnxScratchDiscard(s);
    return ok;
}

void fnxScratchDiscard(FnxScratch* s)
{
    if (!s)
        return;
    if (s->hFile != INVALID_HANDLE_VALUE && s->hFile)
        jFileCloseHandle(s->hFile);
    // Handle and path are both reset, so a second discard does nothing. The close comes before the
    // delete because the file was opened without delete sharing.
    s->hFile = INVALID_HANDLE_VALUE;
    if (s->szPath[0])
        DeleteFileA(s->szPath);
    s->szPath[0] = 0;
}
