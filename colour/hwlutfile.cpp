// The lookup tables' files: read whole (hwlut.cpp parses the bytes), written whole through the
// atomic replace.
#include <windows.h>

#include "hueway.h"
#include "hwfail.h"
#include "jbase.h"
#include "hwlut.h"

namespace {

// Larger files are no table of ours (a CMYK text table is about 2.4 MB).
const uint32_t kMaxFile = 32u << 20;

struct Buffer {
    char* p = nullptr;
    size_t n = 0;
    ~Buffer()
    {
        if (p) jMemFree(p);
    }
};

// The whole file, read at once; 0 when it cannot be opened or read.
int readWhole(const char* path, Buffer* b)
{
    if (!path || !path[0]) return 0;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return hwFailWith(HWF_FILE_OPEN, 0);
    LARGE_INTEGER size;
    int fault = 0;
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 0)
        fault = HWF_FILE_READ;
    else if (size.QuadPart > (LONGLONG)kMaxFile)
        fault = HWF_FILE_SIZE;
    if (!fault) {
        b->n = (size_t)size.QuadPart;
        b->p = (char*)jMemAlloc(b->n + 1);
        DWORD got = 0;
        if (!b->p)
            fault = HWF_MEMORY;
        else if (b->n && !(ReadFile(h, b->p, (DWORD)b->n, &got, NULL) && got == b->n))
            fault = HWF_FILE_READ;
        else
            b->p[b->n] = 0;
    }
    CloseHandle(h);
    if (fault) hwFail(fault);
    return !fault;
}

}  // namespace

int hwLutLoadTable(uint32_t* cells, size_t count, int inputs, const char* path)
{
    Buffer b;
    if (!cells || !readWhole(path, &b)) return 0;
    return hwLutParseTable(cells, count, inputs, b.p, b.n);
}

int hwLutSaveTable(const uint32_t* cells, int inputs, const char* path)
{
    if (!cells || !path || !path[0]) return 0;
    size_t n = 0;
    char* text = hwLutFormatTable(cells, inputs, &n);
    if (!text) return 0;
    // Replaced as a whole: a failed write leaves the previous file as it was.
    const int ok = jFilesWriteAtomic(path, text, n);
    jMemFree(text);
    return ok ? 1 : 0;
}

KVAPI int jPFCmykLoadCmykLut(CmykLut* lut, const char* path)
{
    if (!lut) return 0;
    return hwLutLoadTable(&lut->cell[0][0][0][0], (size_t)17 * 17 * 17 * 17, 4, path);
}

KVAPI int jPFCmykSaveCmykLut(CmykLut* lut, const char* path)
{
    if (!lut) return 0;
    return hwLutSaveTable(&lut->cell[0][0][0][0], 4, path);
}

KVAPI int jPFRgbLoadRgbLut(RgbLut* lut, const char* path)
{
    if (!lut) return 0;
    return hwLutLoadTable(&lut->cell[0][0][0], (size_t)17 * 17 * 17, 3, path);
}

KVAPI int jPFRgbSaveRgbLut(RgbLut* lut, const char* path)
{
    if (!lut) return 0;
    return hwLutSaveTable(&lut->cell[0][0][0], 3, path);
}
