// DGX files on disk: bounded whole-file reads and saves that never lose the old file.
#include <windows.h>

#include <new>

#include "dgx_internal.h"

int g_dgxFailStep = 0;

namespace {

// ANSI path to a wide one; empty on failure.
std::wstring widePath(const char* path)
{
    if (!path || !*path)
        return std::wstring();
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (n <= 1 || n > 32768)
        return std::wstring();
    std::wstring w(size_t(n), L'\0');
    if (!MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, &w[0], n))
        return std::wstring();
    w.resize(size_t(n - 1));
    return w;
}

struct FileGuard {
    HANDLE h = INVALID_HANDLE_VALUE;
    FileGuard() = default;
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;
    ~FileGuard()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    int close()
    {
        HANDLE x = h;
        h = INVALID_HANDLE_VALUE;
        return x != INVALID_HANDLE_VALUE && CloseHandle(x);
    }
};

int writeAll(HANDLE h, const uint8_t* p, size_t size)
{
    while (size) {
        DWORD part = size > (1u << 20) ? (1u << 20) : DWORD(size);
        DWORD done = 0;
        if (!WriteFile(h, p, part, &done, nullptr) || done != part)
            return 0;
        p += part;
        size -= part;
    }
    return 1;
}

}  // namespace

int dgxReadFile(const char* path, std::vector<uint8_t>* out)
{
    out->clear();
    std::wstring w = widePath(path);
    if (w.empty())
        return 0;
    FileGuard f;
    f.h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f.h == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(f.h, &size) || size.QuadPart < 0 || uint64_t(size.QuadPart) > kDgxMaxFile)
        return 0;
    try {
        out->resize(size_t(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    uint8_t* p = out->data();
    size_t left = out->size();
    while (left) {
        DWORD part = left > (1u << 20) ? (1u << 20) : DWORD(left);
        DWORD done = 0;
        if (!ReadFile(f.h, p, part, &done, nullptr) || done != part) {
            out->clear();
            return 0;
        }
        p += part;
        left -= part;
    }
    return 1;
}

int dgxWriteFileAtomic(const char* path, const void* data, size_t size)
{
    std::wstring w = widePath(path);
    if (w.empty() || (size && !data))
        return 0;
    wchar_t full[MAX_PATH * 2];
    wchar_t* name = nullptr;
    DWORD n = GetFullPathNameW(w.c_str(), MAX_PATH * 2, full, &name);
    if (!n || n >= MAX_PATH * 2 || !name || name == full)
        return 0;
    // A folder is not replaced, and neither is a read-only document (Windows refuses to
    // rename over one; Wine would not, so the check is ours).
    DWORD attr = GetFileAttributesW(full);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return 0;
    std::wstring dir(full, size_t(name - full));

    // The temporary lies in the same folder so that the final move is a rename, not a copy.
    wchar_t tmp[MAX_PATH * 2 + 16];
    if (g_dgxFailStep == 1 || dir.size() > MAX_PATH - 14 || !GetTempFileNameW(dir.c_str(), L"kvd", 0, tmp))
        return 0;
    int ok = 0;
    {
        FileGuard f;
        f.h = CreateFileW(tmp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f.h != INVALID_HANDLE_VALUE && g_dgxFailStep != 2 &&
            writeAll(f.h, static_cast<const uint8_t*>(data), size) && g_dgxFailStep != 3 &&
            FlushFileBuffers(f.h))
            ok = f.close() && g_dgxFailStep != 4;
    }
    if (ok)
        ok = g_dgxFailStep != 5 &&
             MoveFileExW(tmp, full, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        DeleteFileW(tmp);
    return ok;
}

int dgxLoadDoc(const char* path, std::vector<uint8_t>* bytes, DgxDoc* doc)
{
    if (!dgxReadFile(path, bytes))
        return 0;
    return dgxParse(bytes->data(), bytes->size(), doc);
}

int dgxRewriteDoc(const char* path, const DgxDoc& doc, DgxDropProc drop, const void* param,
                  const char* tag, const void* head, size_t headLen, const void* data, size_t len)
{
    DgxOut o;
    dgxOutBegin(&o);
    int placed = 0;
    auto putNew = [&]() {
        dgxChunkBegin(&o, tag);
        dgxPutBytes(&o, head, headLen);
        dgxPutBytes(&o, data, len);
        dgxChunkEnd(&o);
        placed = 1;
    };
    for (const DgxChunk& c : doc.chunks) {
        if (drop && drop(c, param)) {
            if (!placed && tag)
                putNew();
            continue;
        }
        dgxChunkRaw(&o, c.tag, c.pData, c.nLen);
    }
    if (!placed && tag)
        putNew();
    if (!dgxOutEnd(&o))
        return 0;
    return dgxWriteFileAtomic(path, o.buf.data(), o.buf.size());
}
