// Automatic picture correction (Lumatune): a picture file decoded through the codecs, a part
// of it resampled to the size asked, its tones stretched per channel and sharpened.
#include <windows.h>

#include <string.h>

#include <vector>

#include "dgx_internal.h"
#include "jbase.h"
#include "file_internal.h"
#include "image_internal.h"

// Corrects a picture held behind a handle: jFileLT_Create decodes the file into src, the setters
// store copies of the caller's parameters, and jFileLT_AutoSetup builds the corrected bitmap in
// out. A correction crops and resamples src, then stretches the tones, then sharpens. It reads src
// without changing it, so it can be run again with other settings and starts from the decoded
// pixels each time. The handle owns both bitmaps until jFileLT_Delete, and the exported calls that
// take a handle pass it through ltCheck first.
struct LtFile {
    DWORD magic;
    HDBMP src;
    HDBMP out;
    LtSetupParam setup;
    LtFlags flags;
};

namespace {

constexpr DWORD kLtMagic = 0x4C544648;  // "HFTL"

LtFile* ltCheck(HLTFILE h)
{
    return h && h->magic == kLtMagic ? h : nullptr;
}

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Bilinear resampling of the part r of the source into a w x h bitmap of the same depth.
HDBMP resample(HDBMP src, const RECT& r, int w, int h)
{
    DbmpDetail s;
    if (!jDbmpGetDetail(src, &s))
        return nullptr;
    HDBMP dst = jDbmpCreate(w, h, s.nBits, 0);
    if (!dst)
        return nullptr;
    DbmpDetail d;
    jDbmpGetDetail(dst, &d);
    int bpp = s.nBits / 8;
    // Source pixels per output pixel. The half-pixel offsets below align pixel centres: going from
    // 4 columns to 2, sx is 2 and x = 0 gives fx = 0.5, an equal mix of columns 0 and 1.
    double sx = double(r.right - r.left) / w, sy = double(r.bottom - r.top) / h;
    for (int y = 0; y < h; ++y) {
        double fy = r.top + (y + 0.5) * sy - 0.5;
        int y0 = clampInt(int(fy), r.top, r.bottom - 1), y1 = clampInt(y0 + 1, r.top, r.bottom - 1);
        double ty = fy - y0;
        // When enlarging, the first rows fall before the centre of the first source row (fy =
        // r.top - 0.25 at double size). A negative weight would extrapolate, so the edge row is
        // repeated instead.
        if (ty < 0)
            ty = 0;
        // Rows are bottom-up; y counts from the top of the picture.
        const BYTE* r0 = s.pBits + size_t(s.nHeight - 1 - y0) * s.w0;
        const BYTE* r1 = s.pBits + size_t(s.nHeight - 1 - y1) * s.w0;
        BYTE* out = d.pBits + size_t(h - 1 - y) * d.w0;
        for (int x = 0; x < w; ++x) {
            double fx = r.left + (x + 0.5) * sx - 0.5;
            int x0 = clampInt(int(fx), r.left, r.right - 1), x1 = clampInt(x0 + 1, r.left, r.right - 1);
            double tx = fx - x0;
            if (tx < 0)
                tx = 0;
            // Runs over every byte of the pixel, so in 32-bit pictures alpha is interpolated like
            // the colours.
            for (int c = 0; c < bpp; ++c) {
                double a = r0[x0 * bpp + c] * (1 - tx) + r0[x1 * bpp + c] * tx;
                double b = r1[x0 * bpp + c] * (1 - tx) + r1[x1 * bpp + c] * tx;
                out[x * bpp + c] = BYTE(a * (1 - ty) + b * ty + 0.5);
            }
        }
    }
    return dst;
}

// Per channel: the values below which and above which 0.5 % of the pixels lie become 0 and
// 255; a channel whose range is narrower than 16 is left (a flat picture stays flat).
void stretchTones(DbmpDetail& d, int levels)
{
    int bpp = d.nBits / 8;
    size_t n = size_t(d.nWidth) * d.nHeight;
    for (int c = 0; c < 3; ++c) {
        size_t hist[256] = {};
        for (int y = 0; y < d.nHeight; ++y) {
            const BYTE* row = d.pBits + size_t(y) * d.w0;
            for (int x = 0; x < d.nWidth; ++x)
                ++hist[row[x * bpp + c]];
        }
        // In a 100 x 100 picture cut is 50, so lo is the first value at which the running count
        // passes 50. Under 200 pixels cut is 0, and lo and hi are the extreme values present.
        size_t cut = n / 200, acc = 0;
        int lo = 0, hi = 255;
        for (; lo < 255; ++lo) {
            acc += hist[lo];
            if (acc > cut)
                break;
        }
        acc = 0;
        for (; hi > 0; --hi) {
            acc += hist[hi];
            if (acc > cut)
                break;
        }
        if (hi - lo < 16)
            continue;
        BYTE map[256];
        for (int v = 0; v < 256; ++v) {
            // With lo 50 and hi 200, v = 80 gives 30 * 255 / 150 = 51. Values outside lo..hi would
            // leave the byte range, hence the clamp.
            int full = clampInt((v - lo) * 255 / (hi - lo), 0, 255);
            // levels is a percentage blending the old value with the stretched one: at 50, 80
            // moves towards 51 and becomes 66. It must stay within 0-100 for the result to fit a
            // byte.
            map[v] = BYTE(v + (full - v) * levels / 100);
        }
        for (int y = 0; y < d.nHeight; ++y) {
            BYTE* row = d.pBits + size_t(y) * d.w0;
            for (int x = 0; x < d.nWidth; ++x)
                row[x * bpp + c] = map[row[x * bpp + c]];
        }
    }
}

// Unsharp mask over a 3 x 3 box blur: out = in + k (in - blur), k = sharpness / 20.
void sharpen(DbmpDetail& d, int sharpness)
{
    if (sharpness <= 0 || d.nWidth < 3 || d.nHeight < 3)
        return;
    int bpp = d.nBits / 8;
    // The blur reads from this copy, since neighbours already sharpened in place would otherwise
    // feed into later pixels. The outermost rows and columns lack a full 3 x 3 window and stay as
    // they are.
    std::vector<BYTE> copy(d.pBits, d.pBits + size_t(d.w0) * d.nHeight);
    int k = sharpness;  // in twentieths
    for (int y = 1; y < d.nHeight - 1; ++y)
        for (int x = 1; x < d.nWidth - 1; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += copy[size_t(y + dy) * d.w0 + size_t(x + dx) * bpp + c];
                int in = copy[size_t(y) * d.w0 + size_t(x) * bpp + c];
                // Scaled by 9 to stay in integers: in = 100 among eight neighbours of 90 gives sum
                // 820, and (900 - 820) * 10 / 180 adds 4 at sharpness 10.
                int v = in + (in * 9 - sum) * k / (9 * 20);
                d.pBits[size_t(y) * d.w0 + size_t(x) * bpp + c] = BYTE(clampInt(v, 0, 255));
            }
}

}  // namespace

KVAPI HLTFILE jFileLT_Create(const char* path)
{
    if (!path || !(jDCL_FilePathToID(path) & DFK_IMAGES))
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!dgxReadFile(path, &bytes))
        return nullptr;
    HDBMP bmp = imageDecode(bytes.data(), bytes.size());
    if (!bmp)
        return nullptr;
    auto* h = static_cast<LtFile*>(jMemAlloc(sizeof(LtFile)));
    if (!h) {
        // No handle owns the bitmap yet, so it has to be released here.
        jDBmpDelete(bmp);
        return nullptr;
    }
    h->magic = kLtMagic;
    h->src = bmp;
    jFileLT_SetupParamInit(&h->setup);
    jFileLT_FlagsInit(&h->flags);
    return h;
}

KVAPI int jFileLT_GetFileInfo(HLTFILE h, LtFileInfo* info)
{
    LtFile* f = ltCheck(h);
    DbmpDetail d;
    if (!f || !info || !jDbmpGetDetail(f->src, &d))
        return 0;
    memset(info, 0, sizeof *info);
    info->nWidth = d.nWidth;
    info->nHeight = d.nHeight;
    return 1;
}

KVAPI int jFileLT_SetupParamInit(LtSetupParam* p)
{
    if (!p)
        return 0;
    // The zeros matter to jFileLT_AutoSetup: an empty rcSource selects the whole picture, and a
    // zero output size keeps the size of the selected part.
    memset(p, 0, sizeof *p);
    p->dwSize = sizeof *p;
    strcpy(p->szProfile, "sRGB10_8.prf");
    return 1;
}

KVAPI int jFileLT_SetSetupParam(HLTFILE h, const LtSetupParam* p)
{
    LtFile* f = ltCheck(h);
    if (!f || !p)
        return 0;
    f->setup = *p;
    // The caller's arrays may be filled to the last byte, so the stored copies are terminated by
    // force.
    f->setup.szParamDir[sizeof f->setup.szParamDir - 1] = 0;
    f->setup.szProfile[sizeof f->setup.szProfile - 1] = 0;
    return 1;
}

KVAPI int jFileLT_FlagsInit(LtFlags* fl)
{
    if (!fl)
        return 0;
    memset(fl, 0, sizeof *fl);
    fl->nSharpness = 10;
    fl->nLevels = 100;
    return 1;
}

KVAPI int jFileLT_SetFlags(HLTFILE h, const LtFlags* fl)
{
    LtFile* f = ltCheck(h);
    if (!f || !fl)
        return 0;
    // Stored unchecked; jFileLT_AutoSetup clamps the values when it uses them.
    f->flags = *fl;
    return 1;
}

KVAPI int jFileLT_AutoSetup(HLTFILE h)
{
    LtFile* f = ltCheck(h);
    DbmpDetail s;
    if (!f || !jDbmpGetDetail(f->src, &s))
        return 0;
    RECT r = f->setup.rcSource;
    if (r.right <= r.left || r.bottom <= r.top)
        r = {0, 0, s.nWidth, s.nHeight};
    // The left and top edges are fixed first so that at least one pixel remains: in a picture 100
    // wide, 150..200 becomes 99..100.
    r.left = clampInt(r.left, 0, s.nWidth - 1);
    r.top = clampInt(r.top, 0, s.nHeight - 1);
    r.right = clampInt(r.right, r.left + 1, s.nWidth);
    r.bottom = clampInt(r.bottom, r.top + 1, s.nHeight);
    // Each side falls back on its own, so giving only one changes the proportions.
    int w = f->setup.szOut.cx > 0 ? f->setup.szOut.cx : r.right - r.left;
    int hh = f->setup.szOut.cy > 0 ? f->setup.szOut.cy : r.bottom - r.top;
    if (w > kImageMaxSide || hh > kImageMaxSide || (long long)w * hh > kImageMaxPixels)
        return 0;
    HDBMP out = resample(f->src, r, w, hh);
    if (!out)
        return 0;
    DbmpDetail d;
    jDbmpGetDetail(out, &d);
    // The buffer copy in sharpen can throw when memory runs out; the exception is turned into a 0
    // return here.
    try {
        stretchTones(d, clampInt(f->flags.nLevels, 0, 100));
        sharpen(d, clampInt(f->flags.nSharpness, 0, 20));
    } catch (...) {
        jDBmpDelete(out);
        return 0;
    }
    // The former result is dropped only once the new one is complete, so a failed run leaves it in
    // place.
    if (f->out)
        jDBmpDelete(f->out);
    f->out = out;
    return 1;
}

KVAPI HDBMP jFileLT_RefDbmp(HLTFILE h)
{
    LtFile* f = ltCheck(h);
    // The bitmap is lent, not given: the next successful jFileLT_AutoSetup or jFileLT_Delete
    // destroys it, so the caller must neither delete it nor keep it beyond that.
    return f ? f->out : nullptr;
}

KVAPI int jFileLT_Delete(HLTFILE h)
{
    LtFile* f = ltCheck(h);
    if (!f)
        return 0;
    jDBmpDelete(f->src);
    if (f->out)
        jDBmpDelete(f->out);
    f->magic = 0;
    jMemFree(f);
    return 1;
}
