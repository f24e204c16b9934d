// EPS files: any bytes read as an EPS (a DOS EPS binary's parts, or the whole as PostScript)
// for their painted paths (and those in the drawing's millimetres: finite and within what a
// drawing holds), %%BoundingBox, EPSI preview, XMP thumbnail and page size, a PDF's MediaBox
// and metafile preview (checked record by record, the metafile found inside its bytes), each
// over a block of exactly its size. Painted paths written again as the export writes shapes read back to the same paths; a
// preview written by the export's preview writer reads back to the same grey.
// Seeds: files of the export's writers (header, preview, paths in RGB and CMYK, fill and
// stroke), also inside a DOS EPS binary; paths that transform to infinite or huge points and
// pens; procedures calling themselves; PDF-based Illustrator files' page sizes (MediaBox, XMP
// packet); DOS EPS files with a sound metafile preview and with damaged ones.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "drawlimits.h"
#include "eps_paths.h"
#include "kvfuzz.h"

namespace {

bool tame(double v)
{
    return isfinite(v) && fabs(v) < 1e9;
}

bool tameObject(const EpsPathObject& o)
{
    if (!tame(o.lineWidth))
        return false;
    for (const auto& f : o.figures)
        for (const auto& p : f.pts)
            if (!tame(p.x) || !tame(p.y))
                return false;
    return true;
}

bool near(double a, double b)
{
    return fabs(a - b) <= 0.0006;
}

// The figures agree point for point (closing as asked).
void sameFigures(const EpsPathObject& want, const EpsPathObject& got, bool allClosed)
{
    KV_FUZZ_CHECK(want.figures.size() == got.figures.size());
    for (size_t f = 0; f < want.figures.size(); ++f) {
        const auto& a = want.figures[f];
        const auto& b = got.figures[f];
        KV_FUZZ_CHECK(a.pts.size() == b.pts.size());
        KV_FUZZ_CHECK(b.closed == (allClosed || a.closed));
        for (size_t i = 0; i < a.pts.size(); ++i)
            KV_FUZZ_CHECK(near(a.pts[i].x, b.pts[i].x) && near(a.pts[i].y, b.pts[i].y));
    }
}

// Painted paths written as the export writes shapes: a fill and a stroke come back as two.
void roundTrip(const EpsPathObjects& objs)
{
    for (const auto& o : objs)
        if (!tameObject(o))
            return;
    std::string ps;
    epsFormatHeader(100, 100, "fuzz", &ps);
    size_t expected = 0;
    for (const auto& o : objs) {
        epsFormatFigures(o.figures, &ps);
        std::string fill, stroke;
        epsFormatRgb(o.fillColour, &fill);
        epsFormatRgb(o.strokeColour, &stroke);
        epsFormatPaint(o.fill, o.evenOdd, fill, o.stroke, stroke, o.lineWidth, &ps);
        expected += (o.fill ? 1 : 0) + (o.stroke ? 1 : 0);
    }
    EpsPathObjects back;
    KV_FUZZ_CHECK(epsReadPaths(ps.data(), ps.size(), &back) == (expected ? 1 : 0));
    KV_FUZZ_CHECK(back.size() == expected);
    size_t k = 0;
    for (const auto& o : objs) {
        if (o.fill) {
            const auto& b = back[k++];
            KV_FUZZ_CHECK(b.fill && !b.stroke && b.evenOdd == o.evenOdd && b.fillColour == o.fillColour);
            sameFigures(o, b, true);
        }
        if (o.stroke) {
            const auto& b = back[k++];
            KV_FUZZ_CHECK(!b.fill && b.stroke && b.strokeColour == o.strokeColour && near(b.lineWidth, o.lineWidth));
            sameFigures(o, b, false);
        }
    }
}

void readPostScript(const char* data, size_t size)
{
    std::vector<char> ps(data, data + size);
    EpsPathObjects objs;
    const int got = epsReadPaths(ps.data(), ps.size(), &objs);
    KV_FUZZ_CHECK(got == (objs.empty() ? 0 : 1));
    if (got)
        roundTrip(objs);
    double w = 0, h = 0, x0 = 0, y0 = 0;
    if (epsBoundingBox(ps.data(), ps.size(), &w, &h))
        KV_FUZZ_CHECK(w > 0 && h > 0 && w < 1e6 && h < 1e6);
    epsBoundingOrigin(ps.data(), ps.size(), &x0, &y0);
    KV_FUZZ_CHECK(isfinite(x0) && isfinite(y0));
    // In the drawing's millimetres: whatever is left holds in a drawing.
    const size_t before = objs.size();
    const size_t kept = epsPathsToMm(&objs, x0, y0);
    KV_FUZZ_CHECK(kept == objs.size() && kept <= before);
    for (const auto& o : objs) {
        KV_FUZZ_CHECK(isfinite(o.lineWidth) && o.lineWidth >= 0 && o.lineWidth <= kDrawMaxPenWidth);
        for (const auto& f : o.figures)
            for (const auto& p : f.pts)
                KV_FUZZ_CHECK(isfinite(p.x) && isfinite(p.y) && fabs(p.x) <= kDrawMaxCoord && fabs(p.y) <= kDrawMaxCoord);
    }
    int pw = 0, ph = 0;
    std::vector<uint8_t> grey;
    if (epsPreviewGrey(ps.data(), ps.size(), &pw, &ph, &grey))
        KV_FUZZ_CHECK(pw >= 1 && ph >= 1 && grey.size() == static_cast<size_t>(pw) * ph && grey.size() <= size * 8);
    std::vector<uint8_t> jpeg;
    double wmm = 0, hmm = 0;
    if (epsXmpThumbnail(ps.data(), ps.size(), &jpeg, &wmm, &hmm))
        KV_FUZZ_CHECK(jpeg.size() <= size);
    if (epsXmpPageSize(ps.data(), ps.size(), &wmm, &hmm))
        KV_FUZZ_CHECK(wmm > 0 && hmm > 0 && wmm < 352778 && hmm < 352778);
    if (epsPdfMediaBox(ps.data(), ps.size(), &w, &h))
        KV_FUZZ_CHECK(w > 0 && h > 0 && w < 1e6 && h < 1e6);
}

// A metafile accepted lies inside its bytes (in a block of exactly their size), from its
// header to an end record.
void checkMetafile(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> wmf(data, data + size);
    size_t start = 0, len = 0;
    if (!epsWmfCheck(wmf.data(), wmf.size(), &start, &len))
        return;
    KV_FUZZ_CHECK(start <= wmf.size() && len <= wmf.size() - start && len >= 18 + 6);
    const uint8_t* h = wmf.data() + start;
    KV_FUZZ_CHECK(h[2] == 9 && h[3] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    EpsDosParts parts;
    if (epsDosParts(file.data(), file.size(), &parts)) {
        KV_FUZZ_CHECK(parts.ps >= file.data() && parts.ps + parts.psLen <= file.data() + size);
        KV_FUZZ_CHECK(!parts.wmf || parts.wmf + parts.wmfLen <= file.data() + size);
        KV_FUZZ_CHECK(!parts.tif || parts.tif + parts.tifLen <= file.data() + size);
        readPostScript(reinterpret_cast<const char*>(parts.ps), parts.psLen);
        if (parts.wmf)
            checkMetafile(parts.wmf, parts.wmfLen);
    } else {
        readPostScript(reinterpret_cast<const char*>(data), size);
        checkMetafile(file.data(), file.size());
    }
    // A preview of the first bytes as grey, written and read back.
    if (size >= 2) {
        const int w = 1 + data[0] % 50, h = 1 + data[1] % 7;
        std::vector<uint8_t> grey(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < grey.size(); ++i)
            grey[i] = data[(i + 2) % size];
        std::string ps;
        epsFormatPreview(w, h, grey.data(), &ps);
        int rw = 0, rh = 0;
        std::vector<uint8_t> back;
        KV_FUZZ_CHECK(epsPreviewGrey(ps.data(), ps.size(), &rw, &rh, &back));
        KV_FUZZ_CHECK(rw == w && rh == h && back == grey);
    }
    return 0;
}

#ifdef KV_FUZZ_SEEDS
namespace {

std::string document(bool cmyk, bool withPreview)
{
    std::string s;
    epsFormatHeader(283.46, 141.73, "Kavira fuzz seeds", &s);
    if (withPreview) {
        std::vector<uint8_t> grey(16 * 8);
        for (size_t i = 0; i < grey.size(); ++i)
            grey[i] = static_cast<uint8_t>(i * 9);
        epsFormatPreview(16, 8, grey.data(), &s);
    }
    s += "save\n1 setlinejoin 1 setlinecap\n";
    EpsFigures square = {{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true}};
    EpsFigures two = {{{{10, 10}, {200.5, 10}, {120.25, 130.125}}, true}, {{{5, 5}, {6, 7}}, false}};
    std::string red, blue;
    if (cmyk) {
        epsFormatCmyk(0x00FFFF00u, &red);
        epsFormatCmyk(0xFF800010u, &blue);
    } else {
        epsFormatRgb(0x0000FF, &red);
        epsFormatRgb(0xFF0000, &blue);
    }
    epsFormatFigures(square, &s);
    epsFormatPaint(true, false, red, false, "", 0, &s);
    epsFormatFigures(two, &s);
    epsFormatPaint(true, true, blue, true, red, 2.835, &s);
    epsFormatFigures(two, &s);
    epsFormatPaint(false, false, "", true, blue, 0.5, &s);
    s += "restore\nshowpage\n%%EOF\n";
    return s;
}

// The PostScript inside a DOS EPS binary header, with a metafile preview or none (no TIFF).
std::string dosEps(const std::string& ps, const std::string& wmf = std::string())
{
    uint8_t head[30] = {0xC5, 0xD0, 0xD3, 0xC6, 30, 0, 0, 0};
    const uint32_t len = static_cast<uint32_t>(ps.size());
    memcpy(head + 8, &len, 4);
    if (!wmf.empty()) {
        const uint32_t off = 30 + len, n = static_cast<uint32_t>(wmf.size());
        memcpy(head + 12, &off, 4);
        memcpy(head + 16, &n, 4);
    }
    head[28] = head[29] = 0xFF;
    return std::string(reinterpret_cast<const char*>(head), sizeof head) + ps + wmf;
}

std::string le16(unsigned v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string le32(uint32_t v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// A metafile record: its size in words as it claims it, function and parameter bytes.
std::string record(uint32_t words, unsigned function, const std::string& params)
{
    return le32(words) + le16(function) + params;
}

// A sound metafile: window extent, a red brush selected, a rectangle, a 2 x 2 picture, the end;
// spin: a record claiming 2^31 words before the end; hugeDib: the picture claiming 8192 x 4096.
std::string metafile(bool spin, bool hugeDib)
{
    std::string m = le16(1) + le16(9) + le16(0x0300) + le32(0) + le16(1) + le32(0) + le16(0);
    m += record(5, 0x020C, le16(100) + le16(100));
    m += record(7, 0x02FC, le16(0) + le32(0x0000FF) + le16(0));
    m += record(4, 0x012D, le16(0));
    m += record(7, 0x041B, le16(100) + le16(100) + le16(0) + le16(0));
    std::string dib = le32(40) + le32(hugeDib ? 8192 : 2) + le32(hugeDib ? 4096 : 2) + le16(1) + le16(32) +
                      std::string(24, '\0') + std::string(16, '\x40');
    m += record(static_cast<uint32_t>(3 + 11 + dib.size() / 2), 0x0F43,
                le32(0x00CC0020) + le16(0) + le16(2) + le16(2) + le16(0) + le16(0) + le16(10) + le16(10) + le16(0) +
                    le16(0) + dib);
    if (spin)
        m += record(0x80000000u, 0x0102, le16(1));
    return m + record(3, 0, "");
}

}  // namespace

int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    for (bool cmyk : {false, true})
        for (bool preview : {false, true}) {
            const std::string s = document(cmyk, preview);
            n += kvFuzzSeed(dir, "eps", s.data(), s.size());
        }
    const std::string dos = dosEps(document(false, true));
    n += kvFuzzSeed(dir, "dos-eps", dos.data(), dos.size());
    // Finite numbers that the transformation takes to infinite or huge points and pens.
    std::string head;
    epsFormatHeader(100, 100, "Kavira fuzz seeds", &head);
    static const char* const far[] = {
        "0 0 moveto 1e308 1e308 lineto -1e308 dup scale stroke\n",
        "[1e30 0 0 1e30 0 0] concat 0 0 moveto 10 10 lineto stroke\n",
        "1e300 1e300 scale 1e10 setlinewidth 0 0 moveto 1 1 lineto stroke\n",
        "1e300 setlinewidth 0 0 moveto 50 0 lineto 50 50 lineto closepath fill 0 0 moveto 1e308 0 lineto stroke\n",
    };
    for (const char* body : far) {
        const std::string s = head + body + "showpage\n";
        n += kvFuzzSeed(dir, "far", s.data(), s.size());
    }
    // Procedures that call themselves, painting one-point paths, two-point paths or nothing: a
    // few bytes that no real file is like. (Procedures unfolding procedures are left out: their
    // relatives run the reader to its last step, which takes seconds under the sanitizers.)
    static const char* const runaway[] = {
        "/r { { r } def r 0 0 moveto stroke r } def r\n",
        "/r { { r } def r 0 0 moveto 1 1 lineto stroke r } def r\n",
        "/r { { r } def r r } def r\n",
    };
    for (const char* body : runaway) {
        const std::string s = head + body + "showpage\n";
        n += kvFuzzSeed(dir, "runaway", s.data(), s.size());
    }
    // PDF-based Illustrator files: a page's MediaBox, and the page size of an XMP packet in
    // elements and in attributes, in pixels at the packet's resolution.
    static const char* const pdf[] = {
        "%PDF-1.6\n3 0 obj\n<</Type/Page/MediaBox[0.0 0.0 566.929 283.465]>>\nendobj\n4 0 obj\n<</Type/Metadata>>stream\n"
        "<xmpTPg:MaxPageSize rdf:parseType=\"Resource\"><stDim:w>200.000000</stDim:w><stDim:h>100.000000</stDim:h>"
        "<stDim:unit>Millimeters</stDim:unit></xmpTPg:MaxPageSize>\nendstream\nendobj\n%%EOF\n",
        "%PDF-1.4\n<</MediaBox 7 0 R>> <</MediaBox [ -10 -20 100.5 50 ]>>\n<tiff:XResolution>300/1</tiff:XResolution>"
        "<tiff:ResolutionUnit>3</tiff:ResolutionUnit><xmpTPg:MaxPageSize stDim:w=\"2362\" stDim:h='1181' "
        "stDim:unit=\"Pixels\"/>\n%%EOF\n",
    };
    for (const char* s : pdf)
        n += kvFuzzSeed(dir, "ai", s, strlen(s));
    const std::string text = head + "/Helvetica findfont setfont 0 0 moveto (A) show\n";
    for (int k = 0; k < 3; ++k) {
        const std::string s = dosEps(text, metafile(k == 1, k == 2));
        n += kvFuzzSeed(dir, "wmf", s.data(), s.size());
    }
    return n;
}
#endif
