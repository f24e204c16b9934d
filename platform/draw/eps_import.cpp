// EPS and Illustrator files. The PostScript of an EPS (plain or inside a DOS EPS binary) is
// read for its paths first (eps_paths.cpp): when it paints only paths, they come in as shapes,
// in millimetres from the lower-left corner of %%BoundingBox. Otherwise the preview picture the
// file carries is placed at the size of its bounding box:
//   - DOS EPS binary files (C5 D0 D3 C6): the TIFF preview, else the Windows metafile preview;
//   - EPSI previews (%%BeginPreview hex bitmaps of 1, 2, 4 or 8 bits of grey);
//   - PDF-based Illustrator files: the JPEG thumbnail of their XMP packet;
//   the size from %%BoundingBox (points), or the XMP page size, else the preview at 72 dpi.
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

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kWmfDpi = 150.0;

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A view of the bytes that knows its end.
struct Span {
    const char* p;
    size_t n;
};

const char* findText(Span s, const char* what, size_t from = 0)
{
    size_t m = strlen(what);
    if (m == 0 || s.n < m)
        return nullptr;
    for (size_t i = from; i + m <= s.n; ++i)
        if (s.p[i] == what[0] && memcmp(s.p + i, what, m) == 0)
            return s.p + i;
    return nullptr;
}

// The rest of the line after pos, at most 255 bytes.
std::string lineAt(Span s, const char* pos)
{
    std::string line;
    for (const char* q = pos; q < s.p + s.n && *q != '\r' && *q != '\n' && line.size() < 255; ++q)
        line += *q;
    return line;
}

// %%BoundingBox in points; a first "(atend)" points to a later one.
int boundingBox(Span ps, double* w, double* h)
{
    size_t from = 0;
    while (const char* at = findText(ps, "%%BoundingBox:", from)) {
        std::string line = lineAt(ps, at + 14);
        double x0, y0, x1, y1;
        if (sscanf(line.c_str(), "%lf %lf %lf %lf", &x0, &y0, &x1, &y1) == 4 && isfinite(x0) && isfinite(y0) &&
            isfinite(x1) && isfinite(y1) && x1 > x0 && y1 > y0 && x1 - x0 < 1e6 && y1 - y0 < 1e6) {
            *w = x1 - x0;
            *h = y1 - y0;
            return 1;
        }
        from = size_t(at - ps.p) + 14;
    }
    return 0;
}

// Lower-left corner of %%BoundingBox in points; (0, 0) when there is none.
void boundingOrigin(Span ps, double* x0, double* y0)
{
    *x0 = *y0 = 0;
    size_t from = 0;
    while (const char* at = findText(ps, "%%BoundingBox:", from)) {
        std::string line = lineAt(ps, at + 14);
        double a, b, c, d;
        if (sscanf(line.c_str(), "%lf %lf %lf %lf", &a, &b, &c, &d) == 4 && isfinite(a) && isfinite(b) && c > a && d > b) {
            *x0 = a;
            *y0 = b;
            return;
        }
        from = size_t(at - ps.p) + 14;
    }
}

// The painted paths as shapes of the drawing; the number made (0: none, the drawing unchanged).
int addPaths(HGDB gdb, Span ps)
{
    std::vector<EpsPathObject> objs;
    if (!epsReadPaths(ps.p, ps.n, &objs))
        return 0;
    double ox, oy;
    boundingOrigin(ps, &ox, &oy);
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
                v->pPt[v->nCount++] = {static_cast<float>((f.pts[i].x - ox) * kMmPerPoint),
                                       static_cast<float>((f.pts[i].y - oy) * kMmPerPoint), code};
            }
        v->wAttr = 0;
        v->pen.nLineType = o.stroke ? 1 : 0;
        v->pen.fWidth = static_cast<float>(o.lineWidth * kMmPerPoint);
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

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// EPSI: "%%BeginPreview: width height depth lines", then comment lines of hex digits, rows
// from the top, 0 black and the largest value white.
HDBMP epsiPreview(Span ps)
{
    const char* at = findText(ps, "%%BeginPreview:");
    if (!at)
        return nullptr;
    std::string line = lineAt(ps, at + 15);
    long w = 0, h = 0, depth = 0;
    if (sscanf(line.c_str(), "%ld %ld %ld", &w, &h, &depth) != 3)
        return nullptr;
    if (w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide || (long long)w * h > kImageMaxPixels ||
        (depth != 1 && depth != 2 && depth != 4 && depth != 8))
        return nullptr;
    size_t rowBytes = (size_t(w) * size_t(depth) + 7) / 8;
    size_t need = rowBytes * size_t(h);
    const char* end = findText(ps, "%%EndPreview", size_t(at - ps.p));
    const char* stop = end ? end : ps.p + ps.n;
    // Two hex digits per byte must fit before the end of the preview.
    if (need > size_t(stop - at) / 2)
        return nullptr;
    std::vector<uint8_t> data;
    data.reserve(need);
    const char* q = at + 15;
    while (q < stop && *q != '\n' && *q != '\r')
        ++q;
    int half = -1;
    for (; q < stop && data.size() < need; ++q) {
        if (*q == '%')
            continue;
        int v = hexValue(*q);
        if (v < 0)
            continue;
        if (half < 0) {
            half = v;
        } else {
            data.push_back(uint8_t(half << 4 | v));
            half = -1;
        }
    }
    if (data.size() < need)
        return nullptr;
    HDBMP bmp = jDbmpCreate(int(w), int(h), 24, 0);
    if (!bmp)
        return nullptr;
    DbmpDetail d;
    jDbmpGetDetail(bmp, &d);
    int maxv = (1 << depth) - 1;
    for (long y = 0; y < h; ++y) {
        const uint8_t* row = data.data() + size_t(y) * rowBytes;
        BYTE* dst = d.pBits + size_t(h - 1 - y) * d.w0;
        for (long x = 0; x < w; ++x) {
            size_t bit = size_t(x) * size_t(depth);
            int v = (row[bit / 8] >> (8 - depth - int(bit % 8))) & maxv;
            BYTE g = BYTE(v * 255 / maxv);
            dst[x * 3] = dst[x * 3 + 1] = dst[x * 3 + 2] = g;
        }
    }
    return bmp;
}

// The Windows metafile preview of a DOS EPS file, played at 150 dpi of the bounding box (or
// of the metafile's own extent).
HDBMP wmfPreview(const uint8_t* p, size_t n, double wmm, double hmm)
{
    if (n < 18 || n > 0x7FFFFFFF)
        return nullptr;
    // A placeable metafile header (D7 CD C6 9A, 22 bytes) is not part of the metafile bits.
    if (n >= 22 && le32(p) == 0x9AC6CDD7u) {
        p += 22;
        n -= 22;
    }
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
        int w = int(wmm / 25.4 * kWmfDpi + 0.5), h = int(hmm / 25.4 * kWmfDpi + 0.5);
        bmp = imageRenderEmf(emf, w > 0 ? w : 1, h > 0 ? h : 1);
    }
    DeleteEnhMetaFile(emf);
    return bmp;
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The thumbnail of an Illustrator file's XMP packet: base64 JPEG in <xmpGImg:image>, with
// "&#xA;" line breaks inside.
HDBMP xmpThumbnail(Span s, double* wmm, double* hmm)
{
    const char* at = findText(s, "<xmpGImg:image>");
    if (!at)
        return nullptr;
    at += 15;
    const char* end = findText(s, "</xmpGImg:image>", size_t(at - s.p));
    if (!end)
        return nullptr;
    std::vector<uint8_t> jpeg;
    jpeg.reserve(size_t(end - at) * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (const char* q = at; q < end; ++q) {
        if (*q == '&') {  // an entity such as &#xA;
            while (q < end && *q != ';')
                ++q;
            continue;
        }
        int v = base64Value(*q);
        if (v < 0)
            continue;
        acc = acc << 6 | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            jpeg.push_back(uint8_t(acc >> bits));
        }
    }
    HDBMP bmp = imageDecode(jpeg.data(), jpeg.size());
    if (!bmp)
        return nullptr;
    // The page size, when the packet gives it in points.
    const char* pw = findText(s, "<stDim:w>");
    const char* ph = findText(s, "<stDim:h>");
    const char* unit = findText(s, "<stDim:unit>Points<");
    if (pw && ph && unit) {
        double w = atof(lineAt(s, pw + 9).c_str()), h = atof(lineAt(s, ph + 9).c_str());
        if (isfinite(w) && isfinite(h) && w > 0 && h > 0 && w < 1e6 && h < 1e6) {
            *wmm = w * kMmPerPoint;
            *hmm = h * kMmPerPoint;
        }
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
            // DOS EPS binary header: offsets and lengths of the PostScript, metafile and TIFF parts.
            if (n < 30)
                return 0;
            uint32_t psOff = le32(p + 4), psLen = le32(p + 8), wmfOff = le32(p + 12), wmfLen = le32(p + 16),
                     tifOff = le32(p + 20), tifLen = le32(p + 24);
            auto inside = [&](uint32_t off, uint32_t len) { return len && off <= n && len <= n - off; };
            if (!inside(psOff, psLen))
                return 0;
            Span ps{reinterpret_cast<const char*>(p + psOff), psLen};
            if (addPaths(gdb, ps))
                return 1;
            if (boundingBox(ps, &wpt, &hpt)) {
                wmm = wpt * kMmPerPoint;
                hmm = hpt * kMmPerPoint;
            }
            if (inside(tifOff, tifLen))
                bmp = imageDecode(p + tifOff, tifLen);
            if (!bmp && inside(wmfOff, wmfLen))
                bmp = wmfPreview(p + wmfOff, wmfLen, wmm, hmm);
            if (!bmp)
                bmp = epsiPreview(ps);
        } else if (memcmp(p, "%!", 2) == 0) {
            Span ps{reinterpret_cast<const char*>(p), n};
            if (addPaths(gdb, ps))
                return 1;
            if (boundingBox(ps, &wpt, &hpt)) {
                wmm = wpt * kMmPerPoint;
                hmm = hpt * kMmPerPoint;
            }
            bmp = epsiPreview(ps);
            if (!bmp)
                bmp = xmpThumbnail(ps, &wmm, &hmm);
        } else if (memcmp(p, "%PDF", 4) == 0) {
            bmp = xmpThumbnail(Span{reinterpret_cast<const char*>(p), n}, &wmm, &hmm);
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
