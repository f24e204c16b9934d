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

// Readers take a raw buffer and its length, so the bytes need no closing zero; they look for a
// marker with findText, pull the text after it into a short string and turn that into numbers or
// bytes. They return 1 when a usable value was found and 0 otherwise, except epsBoundingOrigin,
// which falls back to zero. Writers append PostScript text to the caller's string and keep no
// state between calls, so the order is the caller's duty: header first, then the preview, then for
// each shape its figures followed by its paint, because paint works on the path that is current.
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A view of the bytes that knows its end.
struct Span {
    const char* p;
    size_t n;
};

// Plain forward scan from the offset given. An empty search text, or an offset too near the end
// for a match, gives null, so callers may loop by moving the offset past each hit.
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

// The -1 for other characters lets the preview reader skip line breaks and spaces.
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

// The -1 also covers the '=' padding and white space, which the thumbnail decoder passes over.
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

// What a page may measure: as much as a %%BoundingBox may (a million points).
constexpr double kMaxPageMm = 1e6 * 25.4 / 72.0;

// Counts the zero byte as blank, so a loop over a C string must test for the terminator itself, as
// wholeNumber does.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0;
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

// Compares without regard to ASCII case and independently of the locale. Both words must end
// together: "PT" equals "pt", but "pts" does not.
bool sameWord(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return i == a.size() && !b[i];
}

// A number that is the whole of the text (blanks around it allowed), or "n/d" when rational.
bool wholeNumber(const std::string& t, bool rational, double* v)
{
    const char* p = t.c_str();
    char* end = nullptr;
    // strtod skips leading blanks itself and also accepts "inf" and "nan", which the isfinite test
    // below turns away.
    double x = strtod(p, &end);
    if (end == p)
        return false;
    if (rational && *end == '/') {
        const char* q = end + 1;
        double d = strtod(q, &end);
        // Written as !(d > 0) so that a NaN denominator fails along with zero and negative ones.
        // "720000/10000" gives 72.
        if (end == q || !(d > 0))
            return false;
        x /= d;
    }
    // The second test stops at the terminator, which isBlank would count as blank and run past.
    while (isBlank(*end) && *end)
        ++end;
    if (*end || !isfinite(x))
        return false;
    *v = x;
    return true;
}

// The value of an XMP property inside s, in its element form (<name>value</name>) or its
// attribute form (name="value" or name='value'); at most 63 characters, "" when there is none
// (or a longer one).
std::string xmpValue(Span s, const char* name)
{
    const std::string open = std::string("<") + name + ">";
    const char* end = s.p + s.n;
    std::string v;
    // The element form wins when both are present. The tag must close right after the name; one
    // that carries attributes is not matched here.
    if (const char* at = findText(s, open.c_str())) {
        for (const char* q = at + open.size(); q < end && *q != '<'; ++q) {
            if (v.size() >= 63)
                return std::string();
            v += *q;
        }
        return v;
    }
    const std::string attr = std::string(name) + "=";
    size_t from = 0;
    while (const char* at = findText(s, attr.c_str(), from)) {
        // Set before the checks so that a rejected hit still moves the search on; otherwise the
        // loop would find it again for ever.
        from = size_t(at - s.p) + 1;
        const char* q = at + attr.size();
        // A name character just before the hit means it is the tail of a longer name, so
        // "stDim:w=" inside "xstDim:w=" is passed over. A value without quotes is passed over too.
        if ((at > s.p && isNameChar(at[-1])) || q >= end || (*q != '"' && *q != '\''))
            continue;
        const char quote = *q++;
        for (; q < end && *q != quote; ++q) {
            if (v.size() >= 63)
                return std::string();
            v += *q;
        }
        // An attribute whose closing quote is not inside the span counts as having no value.
        return q < end ? v : std::string();
    }
    return v;
}

// Millimetres of one unit an XMP dimension names; 0 for a unit it does not know. Pixels go at
// the resolution given (pixels per inch).
double xmpUnitMm(const std::string& unit, double ppi)
{
    static const struct {
        const char* name;
        double mm;
    } units[] = {
        {"Points", 25.4 / 72}, {"point", 25.4 / 72}, {"pt", 25.4 / 72},
        {"Picas", 25.4 / 6}, {"pica", 25.4 / 6}, {"pc", 25.4 / 6},
        {"Inches", 25.4}, {"inch", 25.4}, {"in", 25.4},
        {"Millimeters", 1}, {"Millimetres", 1}, {"mm", 1},
        {"Centimeters", 10}, {"Centimetres", 10}, {"cm", 10},
    };
    for (const auto& u : units)
        if (sameWord(unit, u.name))
            return u.mm;
    // Pixels at 300 per inch come to 25.4 / 300, about 0.085 mm each. ppi must not be zero;
    // xmpPixelsPerInch returns at least 1.
    if (sameWord(unit, "Pixels") || sameWord(unit, "pixel") || sameWord(unit, "px"))
        return 25.4 / ppi;
    return 0;
}

// The resolution of the packet (tiff:XResolution or YResolution, per inch, or per centimetre
// with tiff:ResolutionUnit 3) in pixels per inch; 72 when it gives none usable.
double xmpPixelsPerInch(Span s, const char* name)
{
    double r = 0, unit = 2;
    // The range is checked on the figure as written, before the change from centimetres.
    if (!wholeNumber(xmpValue(s, name), true, &r) || !(r >= 1 && r <= 100000))
        return 72;
    // 118.11 per centimetre becomes 300 per inch. A missing or unreadable unit leaves the figure
    // per inch.
    if (wholeNumber(xmpValue(s, "tiff:ResolutionUnit"), false, &unit) && unit == 3)
        r *= 2.54;
    return r;
}

// Always passes two doubles; a format with a single conversion ignores the second, which
// epsFormatPaint relies on.
void put(std::string* out, const char* fmt, double a, double b)
{
    char t[64];
    snprintf(t, sizeof t, fmt, a, b);
    *out += t;
}

}  // namespace

int epsDosParts(const uint8_t* p, size_t n, EpsDosParts* out)
{
    // Anything without the binary header gives 0 and leaves *out untouched. The signature is the
    // byte sequence C5 D0 D3 C6, read as a little-endian number.
    if (!p || !out || n < 30 || le32(p) != 0xC6D3D0C5u)
        return 0;
    // Offsets and lengths of the PostScript, metafile and TIFF parts.
    const uint32_t psOff = le32(p + 4), psLen = le32(p + 8), wmfOff = le32(p + 12), wmfLen = le32(p + 16),
                   tifOff = le32(p + 20), tifLen = le32(p + 24);
    // Subtracts rather than adding offset and length, which could wrap in 32 bits; off <= n comes
    // first so that n - off cannot wrap either. With n 100, offset 90 and length 20, 20 <= 10
    // fails and the part is refused.
    auto inside = [&](uint32_t off, uint32_t len) { return len && off <= n && len <= n - off; };
    *out = EpsDosParts{};
    if (!inside(psOff, psLen))
        return 0;
    // The parts point into the caller's buffer, which must outlive them.
    out->ps = p + psOff;
    out->psLen = psLen;
    // A bad metafile or TIFF entry only leaves that part null; the PostScript is still returned.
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
    // The first usable box wins. "%%BoundingBox: (atend)" yields no four numbers, so the search
    // goes on to the one in the trailer. "0 0 612 792" gives 612 by 792 points.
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

// Gives the lower-left corner, in points, that epsBoundingBox leaves out. It is set to 0, 0 first,
// so the caller has an origin even when no box is usable.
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
    // 15 is the length of the marker. Width, height and depth are needed; the line count that
    // follows them is ignored.
    std::string line = lineAt(s, at + 15);
    long w = 0, h = 0, depth = 0;
    if (sscanf(line.c_str(), "%ld %ld %ld", &w, &h, &depth) != 3)
        return 0;
    // The product is taken in long long because long has 32 bits on Windows. These limits also
    // keep the size sums below in range.
    if (w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide || (long long)w * h > kImageMaxPixels ||
        (depth != 1 && depth != 2 && depth != 4 && depth != 8))
        return 0;
    // Each row is padded to whole bytes: 10 pixels of 1 bit take 2 bytes.
    size_t rowBytes = (size_t(w) * size_t(depth) + 7) / 8;
    size_t need = rowBytes * size_t(h);
    // Without an end marker the data may run to the end of the buffer.
    const char* end = findText(s, "%%EndPreview", size_t(at - s.p));
    const char* stop = end ? end : s.p + s.n;
    // Two hex digits per byte must fit before the end of the preview.
    if (need > size_t(stop - at) / 2)
        return 0;
    std::vector<uint8_t> data;
    // Reserved only after the check above, so a damaged header cannot ask for far more memory than
    // the file could fill.
    data.reserve(need);
    const char* q = at + 15;
    // Leaves the rest of the header line behind; its figures would otherwise be read as hex data.
    while (q < stop && *q != '\n' && *q != '\r')
        ++q;
    // The high digit waiting for its partner, or -1. It lives outside the loop so that a byte may
    // be split across two lines.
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
    // Too little data fails before the caller's vector is touched.
    if (data.size() < need)
        return 0;
    grey->assign(size_t(w) * size_t(h), 0);
    const int maxv = (1 << depth) - 1;
    for (long y = 0; y < h; ++y) {
        const uint8_t* row = data.data() + size_t(y) * rowBytes;
        uint8_t* dst = grey->data() + size_t(y) * size_t(w);
        for (long x = 0; x < w; ++x) {
            size_t bit = size_t(x) * size_t(depth);
            // The leftmost pixel sits in the highest bits. At depth 2, pixel 1 starts at bit 2 and
            // is shifted down by 8 - 2 - 2 = 4.
            int v = (row[bit / 8] >> (8 - depth - int(bit % 8))) & maxv;
            // Stretches the range to 0..255: at depth 2 the value 2 becomes 2 * 255 / 3 = 170.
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
    // Four base64 characters carry three bytes; line breaks make this a slight overestimate.
    jpeg->reserve(size_t(end - at) * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (const char* q = at; q < end; ++q) {
        if (*q == '&') {  // an entity such as &#xA;
            // The whole entity must go, since the letters in "xA" are valid base64 and would shift
            // every later byte. The loop's own step then passes the semicolon.
            while (q < end && *q != ';')
                ++q;
            continue;
        }
        int v = base64Value(*q);
        if (v < 0)
            continue;
        // Older bits fall off the top; only the lowest "bits" bits still count. "/9j/" gives 63,
        // 61, 35, 63 and so the bytes FF D8 FF. Fewer than 8 bits left at the end are dropped.
        acc = acc << 6 | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            jpeg->push_back(uint8_t(acc >> bits));
        }
    }
    // The result is ignored: a thumbnail without a page size still returns 1 and leaves *wmm and
    // *hmm as they were, so the caller should preset them.
    epsXmpPageSize(text, n, wmm, hmm);
    return 1;
}

int epsXmpPageSize(const char* text, size_t n, double* wmm, double* hmm)
{
    Span s{text, n};
    // The dimensions of the largest page; a packet without it may name them on their own.
    Span page = s;
    // Searched without the closing bracket, so that a tag with attributes is found too.
    if (const char* at = findText(s, "<xmpTPg:MaxPageSize")) {
        const size_t from = size_t(at - s.p);
        const char* close = findText(s, ">", from);
        // A self-closing tag holds its dimensions as attributes and ends right there; otherwise
        // the element runs to its closing tag, or to the end of the packet when that is absent.
        const char* end = close && close[-1] == '/' ? close : findText(s, "</xmpTPg:MaxPageSize>", from);
        page = {at, size_t((end ? end : s.p + s.n) - at)};
    }
    double w = 0, h = 0;
    if (!wholeNumber(xmpValue(page, "stDim:w"), false, &w) || !wholeNumber(xmpValue(page, "stDim:h"), false, &h))
        return 0;
    const std::string unit = xmpValue(page, "stDim:unit");
    // The resolution is looked up in the whole packet, not in the page element, and separately for
    // each axis. It matters only for pixels.
    const double mmW = xmpUnitMm(unit, xmpPixelsPerInch(s, "tiff:XResolution"));
    const double mmH = xmpUnitMm(unit, xmpPixelsPerInch(s, "tiff:YResolution"));
    w *= mmW;
    h *= mmH;
    // An unknown unit has factor 0 and so fails here. 612 points pass as 215.9 mm.
    if (!(w > 0 && h > 0 && w < kMaxPageMm && h < kMaxPageMm))
        return 0;
    *wmm = w;
    *hmm = h;
    return 1;
}

int epsPdfMediaBox(const char* text, size_t n, double* w, double* h)
{
    Span s{text, n};
    const char* end = s.p + s.n;
    size_t from = 0;
    // Takes the first box with four plain numbers and a usable size, wherever it stands in the
    // text; a box that does not qualify only moves the search on.
    while (const char* at = findText(s, "/MediaBox", from)) {
        from = size_t(at - s.p) + 9;
        const char* q = at + 9;
        if (q < end && isNameChar(*q))
            continue;  // a longer name
        while (q < end && isBlank(*q))
            ++q;
        if (q >= end || *q != '[')
            continue;  // an indirect reference, or damaged
        ++q;
        double v[4];
        int got = 0;
        while (got < 4) {
            while (q < end && isBlank(*q))
                ++q;
            std::string num;
            // Signs, digits and points only, so an exponent ends the number. Reaching 32
            // characters rejects it.
            while (q < end && num.size() < 32 && ((*q >= '0' && *q <= '9') || *q == '.' || *q == '-' || *q == '+'))
                num += *q++;
            if (num.empty() || num.size() >= 32 || !wholeNumber(num, false, &v[got]))
                break;
            ++got;
        }
        while (q < end && isBlank(*q))
            ++q;
        if (got != 4 || q >= end || *q != ']')
            continue;
        // The two corners may come in either order: [612 792 0 0] measures the same as [0 0 612
        // 792].
        const double bw = fabs(v[2] - v[0]), bh = fabs(v[3] - v[1]);
        if (bw > 0 && bh > 0 && bw < 1e6 && bh < 1e6) {
            *w = bw;
            *h = bh;
            return 1;
        }
    }
    return 0;
}

void epsFormatFigures(const EpsFigures& figures, std::string* out)
{
    *out += "newpath\n";
    // All figures go into one path, so that the fill rule can make holes of inner ones. Points are
    // written as given and must already be in points relative to the box's corner.
    for (const EpsPathFigure& f : figures) {
        for (size_t i = 0; i < f.pts.size(); ++i)
            put(out, i == 0 ? "%.3f %.3f moveto\n" : "%.3f %.3f lineto\n", f.pts[i].x, f.pts[i].y);
        if (f.closed)
            *out += "closepath\n";
    }
}

// COLORREF keeps red in the lowest byte: 0x000000FF is written as "1 0 0 setrgbcolor".
void epsFormatRgb(COLORREF rgb, std::string* out)
{
    char t[96];
    snprintf(t, sizeof t, "%.4g %.4g %.4g setrgbcolor\n", (rgb & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
             ((rgb >> 16) & 255) / 255.0);
    *out += t;
}

// Cyan is in the highest byte and black in the lowest: 0xFF000000 is written as "1 0 0 0
// setcmykcolor".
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
        // Filling uses up the current path. Saving the graphics state keeps it for the stroke that
        // follows, and grestore brings it back along with the old colour.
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

// The box starts at 0 0, so the caller must shift the drawing by its own lower-left corner.
void epsFormatHeader(double wPt, double hPt, const char* creator, std::string* out)
{
    char t[160];
    *out += "%!PS-Adobe-3.0 EPSF-3.0\n";
    // Rounds up to whole points so that the box does not cut the drawing: 100.2 becomes 101, while
    // 100 stays 100. The exact size follows in the next comment line.
    snprintf(t, sizeof t, "%%%%BoundingBox: 0 0 %d %d\n", int(wPt + 0.999), int(hPt + 0.999));
    *out += t;
    snprintf(t, sizeof t, "%%%%HiResBoundingBox: 0 0 %.4f %.4f\n", wPt, hPt);
    *out += t;
    // The creator is cut at 80 characters so that the closing comment lines still fit in the
    // buffer.
    snprintf(t, sizeof t, "%%%%Creator: %.80s\n%%%%LanguageLevel: 2\n%%%%EndComments\n", creator ? creator : "");
    *out += t;
}

void epsFormatPreview(int w, int h, const uint8_t* grey, std::string* out)
{
    char t[96];
    // Each row takes 2 * w digits, 78 to a line, rounded up: a width of 128 needs 256 digits and
    // so 4 lines a row. This must agree with the line breaking below.
    int lines = (w * 2 + 77) / 78 * h;
    snprintf(t, sizeof t, "%%%%BeginPreview: %d %d 8 %d\n", w, h, lines);
    *out += t;
    static const char hex[] = "0123456789ABCDEF";
    for (int y = 0; y < h; ++y) {
        // The leading "%" makes the preview a comment to PostScript, and epsPreviewGrey skips it.
        // Each row starts a new line.
        std::string line = "% ";
        for (int x = 0; x < w; ++x) {
            const uint8_t g = grey[size_t(y) * size_t(w) + size_t(x)];
            line += hex[g >> 4];
            line += hex[g & 15];
            // Two characters of prefix and 78 digits make a full line.
            if (line.size() >= 80) {
                *out += line + "\n";
                line = "% ";
            }
        }
        // When the digits filled the last line exactly, as at width 39, only the prefix is left;
        // writing it would break the announced line count.
        if (line.size() > 2)
            *out += line + "\n";
    }
    *out += "%%EndPreview\n";
}
