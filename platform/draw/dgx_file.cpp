// DGX files on disk: bounded whole-file reads and saves that never lose the old file.
#include <windows.h>

#include <new>

#include "dgx_internal.h"
#include "file_internal.h"
#include "jbase.h"
#include "kvguard.h"

namespace {

// ANSI path to a wide one; empty on failure.
std::wstring widePath(const char* path)
{
    if (!path || !*path)
        return std::wstring();
    // The count n includes the terminator, so 1 or less means failure or no text.
    // MB_ERR_INVALID_CHARS turns bytes the code page cannot decode into a failure instead of a
    // substituted, different file name.
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (n <= 1 || n > 32768)
        return std::wstring();
    std::wstring w(size_t(n), L'\0');
    if (!MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, &w[0], n))
        return std::wstring();
    // Drops the terminator that the conversion wrote: "a.dgx" gives n = 6 and a string of 5
    // characters.
    w.resize(size_t(n - 1));
    return w;
}

}  // namespace

int dgxReadFile(const char* path, std::vector<uint8_t>* out)
{
    out->clear();
    fileErrorSet(0);
    std::wstring w = widePath(path);
    if (w.empty()) {
        fileErrorSet(ERROR_INVALID_NAME);
        return 0;
    }
    KvFile f;
    f.h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f.h == INVALID_HANDLE_VALUE) {
        fileErrorSetSystem(ERROR_OPEN_FAILED);
        return 0;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(f.h, &size)) {
        fileErrorSetSystem(ERROR_READ_FAULT);
        return 0;
    }
    // Checked before the buffer is sized, so an oversized file never causes an allocation; the
    // sign test comes first because the cast would turn a negative size into a huge one.
    if (size.QuadPart < 0 || uint64_t(size.QuadPart) > kDgxMaxFile) {
        fileErrorSet(DFE_TOOLARGE);
        return 0;
    }
    try {
        out->resize(size_t(size.QuadPart));
    } catch (const std::bad_alloc&) {
        fileErrorSet(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    uint8_t* p = out->data();
    size_t left = out->size();
    while (left) {
        // Reads go in steps of at most 1 MiB: a 2.5 MiB file takes two full steps and one of half
        // a MiB.
        DWORD part = left > (1u << 20) ? (1u << 20) : DWORD(left);
        DWORD done = 0;
        // ReadFile can succeed with fewer bytes at the end of the file, so a file that became
        // shorter after its size was taken also fails, and the partial content is dropped.
        if (!ReadFile(f.h, p, part, &done, nullptr) || done != part) {
            fileErrorSetSystem(ERROR_HANDLE_EOF);
            out->clear();
            return 0;
        }
        p += part;
        left -= part;
    }
    return 1;
}

int dgxLoadDoc(const char* path, std::vector<uint8_t>* bytes, DgxDoc* doc)
{
    // The chunks listed in doc point into *bytes, so the caller must keep that vector alive and
    // unchanged for as long as it uses doc.
    if (!dgxReadFile(path, bytes))
        return 0;
    if (!dgxParse(bytes->data(), bytes->size(), doc)) {
        fileErrorSet(DFE_DAMAGED);
        return 0;
    }
    return 1;
}
