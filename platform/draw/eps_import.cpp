// EPS and Illustrator files. The PostScript of an EPS (plain or inside a DOS EPS binary) is
// read for its paths first (eps_paths.cpp): when it paints only paths, they come in as shapes,
// in millimetres from the lower-left corner of %%BoundingBox. Otherwise the preview picture the
// file carries is placed at the size of its bounding box:
//   - DOS EPS binary files (C5 D0 D3 C6): the TIFF preview, else the Windows metafile preview;
//   - EPSI previews (%%BeginPreview hex bitmaps of 1, 2, 4 or 8 bits of grey);
//   - PDF-based Illustrator files: the JPEG thumbnail of their XMP packet;
//   the size from %%BoundingBox (points), or the XMP page size (in whichever unit it names),
//   or a PDF's MediaBox, else the preview at 72 dpi.
// A file whose PostScript draws text or images and that has no preview of these kinds fails.
#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "dgx_internal.h"
#include "file_internal.h"
#include "image_internal.h"
#include "drawint.h"
#include "eps_paths.h"

namespace {

constexpr double kWmfDpi = 150.0;
// A metafile preview is played into at most 1 Mpixel, and 64 more pixels for each of its bytes
// beyond 16 KB, never more than 16 Mpixels.
constexpr double kPreviewMinPixels = 1 << 20, kPreviewPixelsPerByte = 64, kPreviewMaxPixels = 16 << 20;

double previewPixelBudget(size_t bytes)
{
    double b = double(bytes) * kPreviewPixelsPerByte;
    return b < kPreviewMinPixels ? kPreviewMinPixels : b > kPreviewMaxPixels ? kPreviewMaxPixels : b;
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The painted paths as shapes of the drawing; the number made (0: none, the drawing unchanged;
// also when every path lay beyond what a drawing holds).
int addPaths(HGDB gdb, const char* ps, size_t n)
{
    EpsPathObjects objs;
    if (!epsReadPaths(ps, n, &objs))
        return 0;
    double ox, oy;
    epsBoundingOrigin(ps, n, &ox, &oy);
    epsPathsToMm(&objs, ox, oy);
    int made = 0;
    for (const EpsPathObject& o : objs) {
        size_t count = 0;
        for (const auto& f : o.figures)
            count += f.pts.size();
        if (count < 2 || count > 1000000)
            continue;
        DrawVect* v = jdxVectOpen(static_cast<int>(count));
        if (!v)
            continue;
        for (const auto& f : o.figures)
            for (size_t i = 0; i < f.pts.size(); ++i) {
                int code = i == 0 ? DPT_START : DPT_LINE;
                if (f.closed && i + 1 == f.pts.size())
                    code |= DPT_CLOSE;
                v->pPt[v->nCount++] = {static_cast<float>(f.pts[i].x), static_cast<float>(f.pts[i].y), code};
            }
        v->wAttr = 0;
        v->pen.nLineType = o.stroke ? 1 : 0;
        v->pen.fWidth = static_cast<float>(o.lineWidth);
        jCref2Init(&v->pen.crPen);
        jCref2SetRGB(&v->pen.crPen, o.strokeColour);
        v->fill.dwKind = o.fill ? DFILL_SOLID : DFILL_NONE;
        v->fill.wRule = o.evenOdd ? 0 : 1;
        jCref2Init(&v->fill.crFill);
        jCref2SetRGB(&v->fill.crFill, o.fillColour);
        if (jVectCreate(gdb, v) != -1)
            ++made;
        jdxVectClose(v);
    }
    return made;
}

// The EPSI preview as a picture of grey.
HDBMP epsiPreview(const char* ps, size_t n)
{
    int w = 0, h = 0;
    std::vector<uint8_t> grey;
    if (!epsPreviewGrey(ps, n, &w, &h, &grey))
        return nullptr;
    HDBMP bmp = jDbmpCreate(w, h, 24, 0);
    if (!bmp)
        return nullptr;
    DbmpDetail d;
    jDbmpGetDetail(bmp, &d);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = grey.data() + size_t(y) * size_t(w);
        BYTE* dst = d.pBits + size_t(h - 1 - y) * d.w0;
        for (int x = 0; x < w; ++x)
            dst[x * 3] = dst[x * 3 + 1] = dst[x * 3 + 2] = row[x];
    }
    return bmp;
}

// The Windows metafile preview of a DOS EPS file, played at 150 dpi of the bounding box (or
// of the metafile's own extent). The metafile is checked before the system's code sees it
// (epsWmfCheck), and the picture it is played into is bounded by the preview's own size: a
// few hundred bytes of preview do not make a picture of hundreds of megabytes, however large
// the bounding box; the resolution falls instead, the size on paper stays.
HDBMP wmfPreview(const uint8_t* p, size_t n, double wmm, double hmm)
{
    size_t start = 0, size = 0;
    if (n > 0x7FFFFFFF || !epsWmfCheck(p, n, &start, &size))
        return nullptr;
    p += start;
    n = size;
    METAFILEPICT mp = {MM_ANISOTROPIC, LONG(wmm * 100), LONG(hmm * 100), nullptr};
    HENHMETAFILE emf = SetWinMetaFileBits(UINT(n), p, nullptr, wmm > 0 ? &mp : nullptr);
    if (!emf)
        return nullptr;
    if (!(wmm > 0 && hmm > 0)) {
        ENHMETAHEADER eh;
        if (GetEnhMetaFileHeader(emf, sizeof eh, &eh) >= sizeof eh) {
            wmm = (eh.rclFrame.right - eh.rclFrame.left) / 100.0;
            hmm = (eh.rclFrame.bottom - eh.rclFrame.top) / 100.0;
        }
    }
    HDBMP bmp = nullptr;
    if (wmm > 0 && hmm > 0 && wmm < 10000 && hmm < 10000) {
        double dpi = kWmfDpi;
        const double budget = previewPixelBudget(n);
        const double pixels = (wmm / 25.4 * dpi) * (hmm / 25.4 * dpi);
        if (pixels > budget)
            dpi *= sqrt(budget / pixels);
        int w = int(wmm / 25.4 * dpi + 0.5), h = int(hmm / 25.4 * dpi + 0.5);
        bmp = imageRenderEmf(emf, w > 0 ? w : 1, h > 0 ? h : 1);
    }
    DeleteEnhMetaFile(emf);
    return bmp;
}

// The thumbnail of an Illustrator file's XMP packet, and the page size it gives.
HDBMP xmpThumbnail(const char* text, size_t n, double* wmm, double* hmm)
{
    std::vector<uint8_t> jpeg;
    double w = *wmm, h = *hmm;
    if (!epsXmpThumbnail(text, n, &jpeg, &w, &h))
        return nullptr;
    HDBMP bmp = imageDecode(jpeg.data(), jpeg.size());
    if (bmp) {
        *wmm = w;
        *hmm = h;
    }
    return bmp;
}

}  // namespace

KVAPI int jEpsfLoadAI(HGDB gdb, const char* path, int reserved1, int reserved2)
{
    (void)reserved1;
    (void)reserved2;
    if (!gdb || !path)
        return 0;
    drawRecord("jEpsfLoadAI %s", path);
    std::vector<uint8_t> bytes;
    if (!dgxReadFile(path, &bytes) || bytes.size() < 4)
        return 0;
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    HDBMP bmp = nullptr;
    double wmm = 0, hmm = 0, wpt = 0, hpt = 0;
    try {
        if (le32(p) == 0xC6D3D0C5u) {
            EpsDosParts parts;
            if (!epsDosParts(p, n, &parts))
                return 0;
            const char* ps = reinterpret_cast<const char*>(parts.ps);
            if (addPaths(gdb, ps, parts.psLen))
                return 1;
            if (epsBoundingBox(ps, parts.psLen, &wpt, &hpt)) {
                wmm = wpt * kEpsMmPerPoint;
                hmm = hpt * kEpsMmPerPoint;
            }
            if (parts.tif)
                bmp = imageDecode(parts.tif, parts.tifLen);
            if (!bmp && parts.wmf)
                bmp = wmfPreview(parts.wmf, parts.wmfLen, wmm, hmm);
            if (!bmp)
                bmp = epsiPreview(ps, parts.psLen);
        } else if (memcmp(p, "%!", 2) == 0) {
            const char* ps = reinterpret_cast<const char*>(p);
            if (addPaths(gdb, ps, n))
                return 1;
            if (epsBoundingBox(ps, n, &wpt, &hpt)) {
                wmm = wpt * kEpsMmPerPoint;
                hmm = hpt * kEpsMmPerPoint;
            }
            bmp = epsiPreview(ps, n);
            if (!bmp)
                bmp = xmpThumbnail(ps, n, &wmm, &hmm);
        } else if (memcmp(p, "%PDF", 4) == 0) {
            // The page's MediaBox, unless the XMP packet gives the page size.
            const char* pdf = reinterpret_cast<const char*>(p);
            if (epsPdfMediaBox(pdf, n, &wpt, &hpt)) {
                wmm = wpt * kEpsMmPerPoint;
                hmm = hpt * kEpsMmPerPoint;
            }
            bmp = xmpThumbnail(pdf, n, &wmm, &hmm);
        }
    } catch (...) {
        if (bmp)
            jDBmpDelete(bmp);
        return 0;
    }
    if (!bmp)
        return 0;
    DbmpDetail d;
    jDbmpGetDetail(bmp, &d);
    if (!(wmm > 0 && hmm > 0)) {
        wmm = imagePixelsToMm(d.nWidth, kImageDefaultDpi);
        hmm = imagePixelsToMm(d.nHeight, kImageDefaultDpi);
    }
    return imageAddBitmap(gdb, bmp, float(wmm), float(hmm)) != -1;
}
