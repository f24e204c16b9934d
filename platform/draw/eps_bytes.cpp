// EPS files as bytes: the DOS EPS binary header, %%BoundingBox, EPSI previews and the XMP
// thumbnail of Illustrator files read, and the PostScript of the export's paths, colours,
// header and preview written (no Windows or drawing calls: eps_import.cpp and eps_export.cpp
// put them to work).
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "eps_paths.h"
#include "image_internal.h"

namespace {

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

void put(std::string* out, const char* fmt, double a, double b)
{
    char t[64];
    snprintf(t, sizeof t, fmt, a, b);
    *out += t;
}

}  // namespace

int epsDosParts(const uint8_t* p, size_t n, EpsDosParts* out)
{
    if (!p || !out || n < 30 || le32(p) != 0xC6D3D0C5u)
        return 0;
    // Offsets and lengths of the PostScript, metafile and TIFF parts.
    const uint32_t psOff = le32(p + 4), psLen = le32(p + 8), wmfOff = le32(p + 12), wmfLen = le32(p + 16),
                   tifOff = le32(p + 20), tifLen = le32(p + 24);
    auto inside = [&](uint32_t off, uint32_t len) { return len && off <= n && len <= n - off; };
    *out = EpsDosParts{};
    if (!inside(psOff, psLen))
        return 0;
    out->ps = p + psOff;
    out->psLen = psLen;
    if (inside(wmfOff, wmfLen)) {
        out->wmf = p + wmfOff;
        out->wmfLen = wmfLen;
    }
    if (inside(tifOff, tifLen)) {
        out->tif = p + tifOff;
        out->tifLen = tifLen;
    }
    return 1;
}

int epsBoundingBox(const char* ps, size_t n, double* w, double* h)
{
    Span s{ps, n};
    size_t from = 0;
    while (const char* at = findText(s, "%%BoundingBox:", from)) {
        std::string line = lineAt(s, at + 14);
        double x0, y0, x1, y1;
        if (sscanf(line.c_str(), "%lf %lf %lf %lf", &x0, &y0, &x1, &y1) == 4 && isfinite(x0) && isfinite(y0) &&
            isfinite(x1) && isfinite(y1) && x1 > x0 && y1 > y0 && x1 - x0 < 1e6 && y1 - y0 < 1e6) {
            *w = x1 - x0;
            *h = y1 - y0;
            return 1;
        }
        from = size_t(at - s.p) + 14;
    }
    return 0;
}

void epsBoundingOrigin(const char* ps, size_t n, double* x0, double* y0)
{
    Span s{ps, n};
    *x0 = *y0 = 0;
    size_t from = 0;
    while (const char* at = findText(s, "%%BoundingBox:", from)) {
        std::string line = lineAt(s, at + 14);
        double a, b, c, d;
        if (sscanf(line.c_str(), "%lf %lf %lf %lf", &a, &b, &c, &d) == 4 && isfinite(a) && isfinite(b) && c > a && d > b) {
            *x0 = a;
            *y0 = b;
            return;
        }
        from = size_t(at - s.p) + 14;
    }
}

int epsPreviewGrey(const char* ps, size_t n, int* width, int* height, std::vector<uint8_t>* grey)
{
    Span s{ps, n};
    const char* at = findText(s, "%%BeginPreview:");
    if (!at)
        return 0;
    std::string line = lineAt(s, at + 15);
    long w = 0, h = 0, depth = 0;
    if (sscanf(line.c_str(), "%ld %ld %ld", &w, &h, &depth) != 3)
        return 0;
    if (w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide || (long long)w * h > kImageMaxPixels ||
        (depth != 1 && depth != 2 && depth != 4 && depth != 8))
        return 0;
    size_t rowBytes = (size_t(w) * size_t(depth) + 7) / 8;
    size_t need = rowBytes * size_t(h);
    const char* end = findText(s, "%%EndPreview", size_t(at - s.p));
    const char* stop = end ? end : s.p + s.n;
    // Two hex digits per byte must fit before the end of the preview.
    if (need > size_t(stop - at) / 2)
        return 0;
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
        return 0;
    grey->assign(size_t(w) * size_t(h), 0);
    const int maxv = (1 << depth) - 1;
    for (long y = 0; y < h; ++y) {
        const uint8_t* row = data.data() + size_t(y) * rowBytes;
        uint8_t* dst = grey->data() + size_t(y) * size_t(w);
        for (long x = 0; x < w; ++x) {
            size_t bit = size_t(x) * size_t(depth);
            int v = (row[bit / 8] >> (8 - depth - int(bit % 8))) & maxv;
            dst[x] = uint8_t(v * 255 / maxv);
        }
    }
    *width = int(w);
    *height = int(h);
    return 1;
}

int epsXmpThumbnail(const char* text, size_t n, std::vector<uint8_t>* jpeg, double* wmm, double* hmm)
{
    // Base64 JPEG in <xmpGImg:image>, with "&#xA;" line breaks inside.
    Span s{text, n};
    const char* at = findText(s, "<xmpGImg:image>");
    if (!at)
        return 0;
    at += 15;
    const char* end = findText(s, "</xmpGImg:image>", size_t(at - s.p));
    if (!end)
        return 0;
    jpeg->clear();
    jpeg->reserve(size_t(end - at) * 3 / 4);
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
            jpeg->push_back(uint8_t(acc >> bits));
        }
    }
    // The page size, when the packet gives it in points.
    const char* pw = findText(s, "<stDim:w>");
    const char* ph = findText(s, "<stDim:h>");
    const char* unit = findText(s, "<stDim:unit>Points<");
    if (pw && ph && unit) {
        double w = atof(lineAt(s, pw + 9).c_str()), h = atof(lineAt(s, ph + 9).c_str());
        if (isfinite(w) && isfinite(h) && w > 0 && h > 0 && w < 1e6 && h < 1e6) {
            *wmm = w * 25.4 / 72.0;
            *hmm = h * 25.4 / 72.0;
        }
    }
    return 1;
}

void epsFormatFigures(const EpsFigures& figures, std::string* out)
{
    *out += "newpath\n";
    for (const EpsPathFigure& f : figures) {
        for (size_t i = 0; i < f.pts.size(); ++i)
            put(out, i == 0 ? "%.3f %.3f moveto\n" : "%.3f %.3f lineto\n", f.pts[i].x, f.pts[i].y);
        if (f.closed)
            *out += "closepath\n";
    }
}

void epsFormatRgb(COLORREF rgb, std::string* out)
{
    char t[96];
    snprintf(t, sizeof t, "%.4g %.4g %.4g setrgbcolor\n", (rgb & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
             ((rgb >> 16) & 255) / 255.0);
    *out += t;
}

void epsFormatCmyk(DWORD k, std::string* out)
{
    char t[96];
    snprintf(t, sizeof t, "%.4g %.4g %.4g %.4g setcmykcolor\n", ((k >> 24) & 255) / 255.0, ((k >> 16) & 255) / 255.0,
             ((k >> 8) & 255) / 255.0, (k & 255) / 255.0);
    *out += t;
}

void epsFormatPaint(bool fill, bool evenOdd, const std::string& fillColour, bool stroke, const std::string& strokeColour,
                    double widthPt, std::string* out)
{
    if (fill) {
        if (stroke)
            *out += "gsave\n";
        *out += fillColour;
        *out += evenOdd ? "eofill\n" : "fill\n";
        if (stroke)
            *out += "grestore\n";
    }
    if (stroke) {
        *out += strokeColour;
        put(out, "%.3f setlinewidth\n", widthPt, 0);
        *out += "stroke\n";
    }
}

void epsFormatHeader(double wPt, double hPt, const char* creator, std::string* out)
{
    char t[160];
    *out += "%!PS-Adobe-3.0 EPSF-3.0\n";
    snprintf(t, sizeof t, "%%%%BoundingBox: 0 0 %d %d\n", int(wPt + 0.999), int(hPt + 0.999));
    *out += t;
    snprintf(t, sizeof t, "%%%%HiResBoundingBox: 0 0 %.4f %.4f\n", wPt, hPt);
    *out += t;
    snprintf(t, sizeof t, "%%%%Creator: %.80s\n%%%%LanguageLevel: 2\n%%%%EndComments\n", creator ? creator : "");
    *out += t;
}

void epsFormatPreview(int w, int h, const uint8_t* grey, std::string* out)
{
    char t[96];
    int lines = (w * 2 + 77) / 78 * h;
    snprintf(t, sizeof t, "%%%%BeginPreview: %d %d 8 %d\n", w, h, lines);
    *out += t;
    static const char hex[] = "0123456789ABCDEF";
    for (int y = 0; y < h; ++y) {
        std::string line = "% ";
        for (int x = 0; x < w; ++x) {
            const uint8_t g = grey[size_t(y) * size_t(w) + size_t(x)];
            line += hex[g >> 4];
            line += hex[g & 15];
            if (line.size() >= 80) {
                *out += line + "\n";
                line = "% ";
            }
        }
        if (line.size() > 2)
            *out += line + "\n";
    }
    *out += "%%EndPreview\n";
}
