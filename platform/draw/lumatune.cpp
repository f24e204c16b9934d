// Draw: automatic image correction of picture files (the jFileLT_ functions): levels stretched
// per channel, then sharpened by the chosen amount.
#include <string.h>

#include <algorithm>
#include <vector>

#include "drawint.h"

// Corrects a picture in memory behind an opaque handle. Creating the handle loads the file into a
// 32-bit source bitmap and fills in default settings; the setters store replacements that take
// effect at the next jFileLT_AutoSetup. That call rebuilds the corrected bitmap from the unchanged
// source, so repeated runs do not build on each other. The handle owns both bitmaps, and the
// corrected one is lent out until the next run or the deletion.
static_assert(sizeof(LtSetupParam) == 348, "correction set-up");
static_assert(sizeof(LtFlags) == 32, "correction flags");

namespace {

constexpr DWORD kLtMagic = 0x4554554C;  // "LUTE"

struct LtHandle {
    DWORD magic;
    HDBMP source;     // the picture as read (32-bit)
    HDBMP corrected;  // after jFileLT_AutoSetup
    LtSetupParam setup;
    LtFlags flags;
};

// NULL or a block without the mark gives nullptr, which the exported functions turn into 0 or
// NULL.
LtHandle* ltCheck(void* h)
{
    auto* p = static_cast<LtHandle*>(h);
    return p && p->magic == kLtMagic ? p : nullptr;
}

// Reads the picture through the library's own image loader into a scratch database.
HDBMP readPicture(const char* path)
{
    DFKIND kind = jDCL_FilePathToID(path);
    if (kind == DFK_UNKNOWN || !(kind & DFK_IMAGES))
        return nullptr;
    DrawGDBOpenInfo info = {};
    info.nLayers = 1;
    HGDB scratch = jDrawGDBOpen(&info);
    if (!scratch)
        return nullptr;
    HDBMP out = nullptr;
    // The kind is wider than a DWORD, so it is passed as its low and high 32 bits.
    if (jFileLoad(scratch, static_cast<DWORD>(kind), static_cast<DWORD>(kind >> 32), path)) {
        int n = 0;
        int* ids = jObjIDOpen(scratch, &n);
        for (int i = 0; ids && i < n && !out; ++i)
            if (jObjGetType(scratch, ids[i]) == DOBJ_IMAGE) {
                // The bitmap belongs to an object of the scratch database, so it is copied before
                // that database closes. The loop stops at the first image copied; a file that
                // yields none gives nullptr.
                auto* place = static_cast<BmpPlace*>(jObjGetPos(scratch, ids[i]));
                if (place)
                    out = jDBmpCopy(place->hBmp, 32);
            }
        jObjIDClose(ids);
    }
    jDrawGDBClose(scratch);
    return out;
}

}  // namespace

KVAPI void* jFileLT_Create(const char* path)
{
    if (!path || !path[0])
        return NULL;
    HDBMP src = readPicture(path);
    if (!src)
        return NULL;
    auto* h = static_cast<LtHandle*>(jMemAlloc(sizeof(LtHandle)));
    if (!h) {
        jDBmpDelete(src);
        return NULL;
    }
    h->magic = kLtMagic;
    h->source = src;
    jFileLT_SetupParamInit(&h->setup);
    jFileLT_FlagsInit(&h->flags);
    return h;
}

KVAPI int jFileLT_GetFileInfo(void* handle, LtFileInfo* out)
{
    LtHandle* h = ltCheck(handle);
    DbmpDetail d;
    if (!h || !out || !jDbmpGetDetail(h->source, &d))
        return 0;
    memset(out, 0, sizeof *out);
    out->nWidth = d.nWidth;
    out->nHeight = d.nHeight;
    return 1;
}

KVAPI int jFileLT_SetupParamInit(LtSetupParam* p)
{
    if (!p)
        return 0;
    memset(p, 0, sizeof *p);
    jStrCopyBounded(p->szProfile, sizeof p->szProfile, "sRGB10_8.prf");
    return 1;
}

KVAPI int jFileLT_SetSetupParam(void* handle, const LtSetupParam* p)
{
    LtHandle* h = ltCheck(handle);
    if (!h || !p)
        return 0;
    // The rectangle is stored as given; jFileLT_AutoSetup checks it against the picture.
    h->setup = *p;
    return 1;
}

KVAPI int jFileLT_FlagsInit(LtFlags* f)
{
    if (!f)
        return 0;
    memset(f, 0, sizeof *f);
    f->nSharpness = 10;
    return 1;
}

KVAPI int jFileLT_SetFlags(void* handle, const LtFlags* f)
{
    LtHandle* h = ltCheck(handle);
    if (!h || !f)
        return 0;
    h->flags = *f;
    // The range 0 to 20 means a sharpening factor of 0.0 to 2.0; a request of 35 is stored as 20.
    h->flags.nSharpness = std::max(0, std::min(20, f->nSharpness));
    return 1;
}

// Levels: each channel stretched so that 0.5 % of the pixels clip at either end (a channel with
// no spread is left alone). Sharpening: an unsharp mask of 3 x 3, amount sharpness / 10.
KVAPI int jFileLT_AutoSetup(void* handle)
{
    LtHandle* h = ltCheck(handle);
    if (!h)
        return 0;
    // From here on a bitmap obtained earlier through jFileLT_RefDbmp is no longer valid.
    jDBmpDelete(h->corrected);
    h->corrected = jDBmpCopy(h->source, 32);
    DbmpDetail d;
    if (!h->corrected || !jDbmpGetDetail(h->corrected, &d))
        return 0;
    // The source rectangle of the set-up, when one is given, is the part measured.
    RECT rc = h->setup.rcSource;
    // A rectangle that is empty or reaches outside the picture is dropped whole, not trimmed:
    // right = 801 on a picture 800 wide measures the entire picture. The zeroed default set-up
    // ends here too.
    if (rc.right <= rc.left || rc.bottom <= rc.top || rc.right > d.nWidth || rc.bottom > d.nHeight || rc.left < 0 ||
        rc.top < 0)
        rc = {0, 0, d.nWidth, d.nHeight};
    long long n = 0;
    unsigned hist[3][256] = {};
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            // The rectangle counts rows from the top while the bitmap stores the bottom row first:
            // with a height of 100, y = 0 reads stored row 99.
            const BYTE* p = d.pBits + static_cast<size_t>(d.nHeight - 1 - y) * d.w0 + x * 4;
            ++hist[0][p[0]];
            ++hist[1][p[1]];
            ++hist[2][p[2]];
            ++n;
        }
    BYTE lut[3][256];
    for (int c = 0; c < 3; ++c) {
        // With 10000 pixels clip is 50: bins of 30, 15 and 10 from the dark end add up to 30, 45,
        // 55, so lo stops at 2. Under 200 pixels clip is 0 and just empty bins are skipped.
        long long clip = n / 200, acc = 0;
        int lo = 0, hi = 255;
        for (; lo < 255 && acc + hist[c][lo] <= clip; ++lo)
            acc += hist[c][lo];
        acc = 0;
        for (; hi > 0 && acc + hist[c][hi] <= clip; --hi)
            acc += hist[c][hi];
        for (int v = 0; v < 256; ++v) {
            // With lo = 20 and hi = 220, 120 becomes 100 * 255 / 200 = 127, while 10 and 230 leave
            // the range and are cut to 0 and 255. A spread below 8 keeps the values, which also
            // avoids dividing by zero.
            int o = hi - lo >= 8 ? (v - lo) * 255 / (hi - lo) : v;
            lut[c][v] = static_cast<BYTE>(o < 0 ? 0 : o > 255 ? 255 : o);
        }
    }
    size_t bytes = static_cast<size_t>(d.w0) * d.nHeight;
    // The whole picture is mapped, even when a smaller rectangle was measured. The fourth byte of
    // each pixel stays as it is.
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        d.pBits[i] = lut[0][d.pBits[i]];
        d.pBits[i + 1] = lut[1][d.pBits[i + 1]];
        d.pBits[i + 2] = lut[2][d.pBits[i + 2]];
    }
    int amount = h->flags.nSharpness;
    if (amount > 0 && d.nWidth > 2 && d.nHeight > 2) {
        // Neighbours are read from this copy, since pixels already sharpened would otherwise feed
        // into the next ones. The outermost rows and columns lack neighbours and keep their
        // levels.
        std::vector<BYTE> src(d.pBits, d.pBits + bytes);
        for (int y = 1; y < d.nHeight - 1; ++y)
            for (int x = 1; x < d.nWidth - 1; ++x)
                for (int c = 0; c < 3; ++c) {
                    auto at = [&](int xx, int yy) { return src[static_cast<size_t>(yy) * d.w0 + xx * 4 + c]; };
                    int blur = (at(x - 1, y - 1) + at(x, y - 1) + at(x + 1, y - 1) + at(x - 1, y) + at(x, y) +
                                at(x + 1, y) + at(x - 1, y + 1) + at(x, y + 1) + at(x + 1, y + 1)) / 9;
                    // A centre of 100 among eight neighbours of 91 gives blur = 828 / 9 = 92;
                    // amount 10 then yields 108, and amount 20 yields 116.
                    int v = at(x, y) + (at(x, y) - blur) * amount / 10;
                    d.pBits[static_cast<size_t>(y) * d.w0 + x * 4 + c] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
                }
    }
    return 1;
}

// The corrected picture, owned by the handle (callers copy it); NULL before jFileLT_AutoSetup.
KVAPI HDBMP jFileLT_RefDbmp(void* handle)
{
    LtHandle* h = ltCheck(handle);
    return h ? h->corrected : NULL;
}

KVAPI int jFileLT_Delete(void* handle)
{
    LtHandle* h = ltCheck(handle);
    if (!h)
        return 0;
    jDBmpDelete(h->source);
    jDBmpDelete(h->corrected);
    h->magic = 0;
    jMemFree(h);
    return 1;
}
