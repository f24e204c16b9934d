// Draw: texts - attributes, text records, layout (horizontal and vertical writing), GDI drawing,
// glyph outlines, series records (Dtxt) and their string lists.
#include <limits.h>
#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <new>
#include <string>
#include <vector>

#include "drawint.h"
#include "jbase.h"
#include "kvguard.h"

static_assert(sizeof(TextInfo) == 2890, "text attributes");
static_assert(offsetof(TextInfo, szFont) == 8 && offsetof(TextInfo, x) == 0x28, "text attributes");
static_assert(offsetof(TextInfo, fCharW) == 0x30 && offsetof(TextInfo, bAutoWrap) == 0x38, "text attributes");
static_assert(offsetof(TextInfo, fFrameX0) == 0x3A && offsetof(TextInfo, fFrameY1) == 0x46, "text frame");
static_assert(offsetof(TextInfo, bFit) == 0x4A && offsetof(TextInfo, fLetterPitch) == 0x4C, "text attributes");
static_assert(offsetof(TextInfo, fPhrasePitch) == 0x50 && offsetof(TextInfo, fLinePitch) == 0x54, "spacing");
static_assert(offsetof(TextInfo, bVertical) == 0x58 && offsetof(TextInfo, wReserved) == 0x5A, "text attributes");
static_assert(offsetof(TextInfo, fItalic) == 0x5C && offsetof(TextInfo, wLayout) == 0x60, "text attributes");
static_assert(offsetof(TextInfo, paint) == 0x62, "paint of the text");
static_assert(sizeof(SERINFO) == 16, "serial block");
static_assert(offsetof(Dtxt, nKind) == 0 && offsetof(Dtxt, pLines) == 4, "series record");
static_assert(offsetof(TLine, nCount) == 0, "string list");

namespace {

constexpr int kMaxText = 1 << 24;
constexpr double kOutlineUnits = 100.0;  // logical units per mm for glyph outlines

struct Glyph {
    wchar_t wc;
    unsigned char byte;  // the single byte of a half-width character
    float u, v;    // top-left of the cell, mm, v downwards from the block's top
    float w, h;    // cell
    bool half;     // single-byte character
};

struct Layout {
    std::vector<Glyph, KvCounted<Glyph>> glyphs;  // counted: a box keeps its text's layout (TextMemo)
    float width = 0, height = 0;  // block size, mm
    float emH = 0, emW = 0;       // font em height and width, mm
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // bounds of the glyph cells, mm (valid with glyphs)
};

// Advance widths of single-byte characters per face, as fractions of the font height.
std::map<std::string, std::vector<float>> g_widths;
CRITICAL_SECTION g_textLock;
bool g_lockInit = false;

struct TextLock {
    TextLock()
    {
        if (!g_lockInit) {
            InitializeCriticalSection(&g_textLock);
            g_lockInit = true;
        }
        EnterCriticalSection(&g_textLock);
    }
    ~TextLock() { LeaveCriticalSection(&g_textLock); }
};

// Font cache of the drawing code: faces at a pixel size.
struct FontKey {
    std::string face;
    int h, w, italic;
    bool operator<(const FontKey& o) const
    {
        if (face != o.face)
            return face < o.face;
        if (h != o.h)
            return h < o.h;
        if (w != o.w)
            return w < o.w;
        return italic < o.italic;
    }
};
std::map<FontKey, HFONT> g_fonts;
// The last font and face asked for: most texts of a drawing share them.
FontKey g_lastKey;
HFONT g_lastFont = nullptr;
std::string g_lastFace;
const std::vector<float>* g_lastWidths = nullptr;
// Changes whenever the advance widths of the faces may have changed: kept layouts are stale then.
DWORD g_fontGen = 1;

// dc: a DC the font may be selected into; it is deselected before the cache is emptied.
HFONT fontGet(HDC dc, const char* face, int h, int w, int italic)
{
    FontKey& lastKey = g_lastKey;
    HFONT& lastFont = g_lastFont;
    if (lastFont && lastKey.h == h && lastKey.w == w && lastKey.italic == italic && lastKey.face == (face ? face : ""))
        return lastFont;
    FontKey k{face ? face : "", h, w, italic};
    auto it = g_fonts.find(k);
    if (it != g_fonts.end()) {
        lastKey = k;
        return lastFont = it->second;
    }
    if (g_fonts.size() >= 128) {
        if (dc)
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
        lastFont = nullptr;
        for (auto& kv : g_fonts)
            DeleteObject(kv.second);
        g_fonts.clear();
    }
    LOGFONTW lf;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = -h;
    lf.lfWidth = w;
    lf.lfItalic = italic ? TRUE : FALSE;
    lf.lfWeight = FW_NORMAL;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    // The same face in both interface languages (a document prints at the same size).
    fontSystemFace(face, &lf);
    HFONT f = CreateFontIndirectW(&lf);
    if (f) {
        g_fonts[k] = f;
        lastKey = k;
        lastFont = f;
    }
    return f;
}

const std::vector<float>& faceWidths(const char* face)
{
    // Most texts of a drawing share a face: the last one answers without a lookup.
    std::string& lastFace = g_lastFace;
    const std::vector<float>*& last = g_lastWidths;
    if (last && lastFace == (face ? face : ""))
        return *last;
    std::string key = face ? face : "";
    lastFace = key;
    auto it = g_widths.find(key);
    if (it != g_widths.end())
        return *(last = &it->second);
    if (it != g_widths.end())
        return it->second;
    std::vector<float> w(256, 0.5f);
    if (std::shared_ptr<const FnxFace> fnx = fnxFaceByName(face)) {
        // An FNX font: its own advances (10,000 units to the character height).
        std::vector<VECTPT> pts;
        for (int c = 0x20; c < 256; ++c) {
            int adv = 0;
            if (fnxFaceGlyph(*fnx, c, 0, pts, &adv) && adv > 0)
                w[c] = adv / 10000.0f;
        }
        return *(last = &(g_widths[key] = w));
    }
    HDC dc = CreateCompatibleDC(NULL);
    HFONT f = fontGet(dc, face, 1000, 0, 0);
    if (dc && f) {
        HGDIOBJ old = SelectObject(dc, f);
        for (int c = 0x20; c < 256; ++c) {
            if (c >= 0x80 && c < 0xA1)
                continue;
            if (c >= 0xE0)
                continue;
            char ch = static_cast<char>(c);
            wchar_t wc = 0;
            if (MultiByteToWideChar(932, 0, &ch, 1, &wc, 1) != 1)
                continue;
            SIZE sz;
            if (GetTextExtentPoint32W(dc, &wc, 1, &sz) && sz.cx > 0)
                w[c] = sz.cx / 1000.0f;
        }
        SelectObject(dc, old);
    }
    if (dc)
        DeleteDC(dc);
    return *(last = &(g_widths[key] = w));
}

struct Char {
    wchar_t wc;
    bool half;
    bool blank;
    unsigned byte;
};

// Splits the Shift-JIS text into lines of characters (into storage kept between calls).
void splitLines(const char* text, std::vector<std::vector<Char>>& lines, size_t* nLines)
{
    for (auto& l : lines)
        l.clear();
    if (lines.empty())
        lines.emplace_back();
    *nLines = 1;
    if (!text)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        if (*p == '\r' || *p == '\n') {
            if (*p == '\r' && p[1] == '\n')
                ++p;
            ++p;
            if (lines.size() <= *nLines)
                lines.emplace_back();
            ++*nLines;
            continue;
        }
        Char c{};
        if (*p >= 0x20 && *p < 0x7F) {
            c = {static_cast<wchar_t>(*p), true, *p == ' ', *p};
            ++p;
        } else if (jStrIsLead(*p) && p[1]) {
            char mb[2] = {static_cast<char>(p[0]), static_cast<char>(p[1])};
            wchar_t wc = 0;
            if (MultiByteToWideChar(932, 0, mb, 2, &wc, 1) != 1)
                wc = L'?';
            c = {wc, false, p[0] == 0x81 && p[1] == 0x40, 0};
            p += 2;
        } else {
            char mb = static_cast<char>(*p);
            wchar_t wc = 0;
            if (MultiByteToWideChar(932, 0, &mb, 1, &wc, 1) != 1)
                wc = L'?';
            c = {wc, true, *p == ' ', *p};
            ++p;
        }
        if (c.wc >= 0x20 || c.wc == L'\t')
            lines[*nLines - 1].push_back(c);
    }
}

void cellBounds(Layout* lay)
{
    if (lay->glyphs.empty())
        return;
    const Glyph& f = lay->glyphs.front();
    lay->u0 = f.u;
    lay->u1 = f.u + f.w;
    lay->v0 = f.v;
    lay->v1 = f.v + f.h;
    for (const Glyph& g : lay->glyphs) {
        lay->u0 = g.u < lay->u0 ? g.u : lay->u0;
        lay->u1 = g.u + g.w > lay->u1 ? g.u + g.w : lay->u1;
        lay->v0 = g.v < lay->v0 ? g.v : lay->v0;
        lay->v1 = g.v + g.h > lay->v1 ? g.v + g.h : lay->v1;
    }
}

void layoutText(const TextInfo& ti, Layout* out)
{
    out->glyphs.clear();
    const bool vert = ti.bVertical != 0;
    float W = ti.fCharW > 0 ? ti.fCharW : 0.1f, H = ti.fCharH > 0 ? ti.fCharH : 0.1f;
    out->emW = W;
    out->emH = H;
    float run = vert ? H : W, cross = vert ? W : H;
    float letter = run * ti.fLetterPitch / 100.0f;
    float lineStep = cross * (1.0f + ti.fLinePitch / 100.0f);
    float limit = vert ? ti.fFrameY1 - ti.fFrameY0 : ti.fFrameX1 - ti.fFrameX0;
    if (!(limit > 0) || limit > 1e6f)
        limit = 0;
    const std::vector<float>& widths = faceWidths(ti.szFont);
    auto advanceOf = [&](const Char& c) {
        if (c.blank)
            return (c.half ? run / 2 : run) * ti.fPhrasePitch / 100.0f;
        // In vertical writing every character stands upright in an em of its column: a
        // half-width one is drawn as tall as any other, centred across the column.
        if (!c.half || vert)
            return run;
        return widths[c.byte] * W;
    };
    // Lines, wrapped at the frame when asked.
    static std::vector<std::vector<Char>> src, wrapped;
    size_t nSrc = 0;
    splitLines(ti.pszText, src, &nSrc);
    const bool wrap = ti.bAutoWrap && limit > 0;
    wrapped.clear();
    for (size_t li = 0; wrap && li < nSrc; ++li) {
        auto& l = src[li];
        auto& lines = wrapped;
        std::vector<Char> cur;
        float len = 0;
        for (const Char& c : l) {
            float a = advanceOf(c);
            if (!cur.empty() && len + a > limit + 1e-4f) {
                lines.push_back(cur);
                cur.clear();
                len = 0;
            }
            cur.push_back(c);
            len += a + letter;
        }
        lines.push_back(cur);
    }
    std::vector<std::vector<Char>>& lines = wrap ? wrapped : src;
    const size_t nLines = wrap ? wrapped.size() : nSrc;
    static std::vector<float> lens;
    lens.assign(nLines, 0.0f);
    float longest = 0;
    for (size_t i = 0; i < nLines; ++i) {
        float len = 0;
        for (size_t j = 0; j < lines[i].size(); ++j)
            len += advanceOf(lines[i][j]) + (j + 1 < lines[i].size() ? letter : 0);
        lens[i] = len;
        if (len > longest)
            longest = len;
    }
    float span = limit > 0 ? limit : longest;
    int just = ti.wLayout & 0xF0;
    float narrowest = 1.0f;
    for (size_t i = 0; i < nLines; ++i) {
        const auto& l = lines[i];
        float scale = 1.0f, gap = 0.0f, start = 0.0f;
        float len = lens[i];
        if (ti.bFit && limit > 0 && len > limit && len > 0)
            scale = limit / len;
        narrowest = scale < narrowest ? scale : narrowest;
        float used = len * scale;
        if (just == 0x30)
            start = (span - used) / 2;
        else if (just == 0x40)
            start = span - used;
        else if ((just == 0x50 || just == 0x10) && l.size() > 1 && span > used)
            gap = (span - used) / (l.size() - 1);
        if (start < 0)
            start = 0;
        float pos = start;
        for (const Char& c : l) {
            float a = advanceOf(c) * scale;
            Glyph g;
            g.wc = c.wc;
            g.byte = static_cast<unsigned char>(c.byte);
            g.half = c.half;
            if (!vert) {
                g.u = pos;
                g.v = i * lineStep;
                g.w = a;
                g.h = H;
            } else {
                // Columns run from the right; each character sits upright in its cell.
                g.u = -(static_cast<float>(i) * lineStep) - W;
                g.v = pos;
                g.w = W;
                g.h = a;
            }
            if (!c.blank)
                out->glyphs.push_back(g);
            pos += a + letter * scale + gap;
        }
    }
    // Squeezed letters are narrower, not only closer: the em narrows with the tightest line.
    if (narrowest < 1.0f && !vert)
        out->emW = W * narrowest;
    cellBounds(out);
    float across = nLines == 0 ? 0 : (nLines - 1) * lineStep + cross;
    if (!vert) {
        out->width = span;
        out->height = across;
    } else {
        out->width = across;
        out->height = span;
        // Shift so the block's left edge is at u = 0.
        for (Glyph& g : out->glyphs)
            g.u += across;
        cellBounds(out);
    }
}

// Slant of the italic angle (degrees, cut to +-85): tangent of the lean to the right.
double slantOf(const TextInfo& ti)
{
    double a = ti.fItalic;
    if (!(a == a) || a == 0)
        return 0;
    if (a > 85)
        a = 85;
    if (a < -85)
        a = -85;
    return tan(a * 3.14159265358979323846 / 180.0);
}

void mapLocal(const TextRec* r, double u, double v, double* X, double* Y)
{
    const float* m = r->fMtx;
    double a = m[0], b = m[1], c = m[2], d = m[3];
    if (a == 0 && b == 0 && c == 0 && d == 0)
        a = d = 1;
    *X = r->ti.x + a * u - c * v;
    *Y = r->ti.y + b * u - d * v;
}

bool mtxIdentity(const float* m)
{
    return (m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1) || (m[0] == 0 && m[1] == 0 && m[2] == 0 && m[3] == 0);
}

// The Shift-JIS code of a laid-out character; -1 when it has none.
int glyphCode(const Glyph& g)
{
    if (g.half && g.byte)
        return g.byte;
    char mb[4] = {};
    int n = WideCharToMultiByte(932, 0, &g.wc, 1, mb, sizeof mb, NULL, NULL);
    if (n == 1)
        return static_cast<unsigned char>(mb[0]);
    if (n == 2)
        return static_cast<unsigned char>(mb[0]) * 256 + static_cast<unsigned char>(mb[1]);
    return -1;
}

// Texts set in an FNX font: each glyph's outline filled with the text colour, 10,000 font
// units to the em. An upright glyph stands on the bottom of its cell; in vertical writing a
// character with a vertical glyph hangs that glyph from the top of its cell by its advance.
// Characters the font lacks are left out. Inside a path bracket the figures become the path.
void drawFnxGlyphs(HDC dc, const FnxFace& face, const TextInfo& ti, const Layout& lay, double unit, double ox, double oy)
{
    const bool vert = ti.bVertical != 0;
    const double slant = slantOf(ti);
    const double sx = lay.emW / 10000.0, sy = lay.emH / 10000.0;
    static std::vector<VECTPT> pts;
    static std::vector<DPOINT> flat;
    static std::vector<int> figs;
    static std::vector<char> closed;
    static std::vector<POINT> dev;
    static std::vector<INT> counts;
    dev.clear();
    counts.clear();
    for (const Glyph& g : lay.glyphs) {
        int code = glyphCode(g), adv = 0;
        if (code < 0)
            continue;
        bool turned = vert && fnxFaceGlyph(face, code, 1, pts, &adv);
        if (!turned && !fnxFaceGlyph(face, code, 0, pts, &adv))
            continue;
        DrawVect tmp = {};
        tmp.dwValid = kVectMagic;
        tmp.nMax = tmp.nCount = static_cast<int>(pts.size());
        tmp.pPt = pts.data();
        vectFlatten(&tmp, 10.0, flat, figs, closed);
        double u = g.u + slant * (g.v + g.h);
        double base = turned ? g.v + adv * sy : g.v + g.h;
        size_t at = 0;
        for (int n : figs) {
            if (n >= 3) {
                for (int k = 0; k < n; ++k)
                    dev.push_back({static_cast<LONG>(lround(ox + (u + flat[at + k].x * sx) * unit)),
                                   static_cast<LONG>(lround(oy + (base - flat[at + k].y * sy) * unit))});
                counts.push_back(n);
            }
            at += static_cast<size_t>(n);
        }
    }
    if (counts.empty())
        return;
    HBRUSH br = CreateSolidBrush(GetTextColor(dc));
    HGDIOBJ oldBrush = SelectObject(dc, br);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    int oldFill = SetPolyFillMode(dc, ALTERNATE);
    PolyPolygon(dc, dev.data(), counts.data(), static_cast<int>(counts.size()));
    SetPolyFillMode(dc, oldFill);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(br);
}

// Where each glyph is drawn: its character and the top-left of its cell in logical units of
// `unit` per mm placed at (ox, oy).
void placeGlyphs(const TextInfo& ti, const Layout& lay, double unit, double ox, double oy, std::vector<wchar_t>& wcs,
                 std::vector<POINT>& pos)
{
    const double slant = slantOf(ti);
    const bool vert = ti.bVertical != 0;
    const std::vector<float>* widths = vert ? &faceWidths(ti.szFont) : nullptr;
    for (const Glyph& g : lay.glyphs) {
        // With a slant the drawing is sheared (u - slant v): move each glyph so its baseline stays.
        double u = g.u + slant * (g.v + g.h), v = g.v;
        if (vert && g.half) {
            // Half-width characters stand centred in the column.
            u += (g.w - (*widths)[g.byte] * lay.emW) / 2;
        }
        wcs.push_back(g.wc);
        pos.push_back({static_cast<LONG>(roundPx(ox + u * unit)), static_cast<LONG>(roundPx(oy + v * unit))});
    }
}

// The pixel size of the font of a laid-out text: height, and a width for a narrowed em (0: the
// face's own). Height 0: too small to draw.
void fontSize(const Layout& lay, double unit, int* h, int* w)
{
    *h = static_cast<int>(roundPx(lay.emH * unit));
    *w = 0;
    if (fabs(lay.emW - lay.emH) > 1e-4f)
        *w = static_cast<int>(roundPx(lay.emW * unit / 2));  // average width of a CJK face is half its em
}

// One ExtTextOutW (ETO_PDY) for glyphs at their places: each step to the next glyph's place.
void textOutAt(HDC dc, HFONT f, const std::vector<wchar_t>& wcs, const std::vector<POINT>& pos, std::vector<INT>& dx)
{
    if (wcs.empty())
        return;
    // The font stays selected for the next text: selecting a font is dear. The drawing pass
    // restores the DC's own font when it ends.
    if (GetCurrentObject(dc, OBJ_FONT) != f)
        SelectObject(dc, f);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    SetBkMode(dc, TRANSPARENT);
    dx.resize(wcs.size() * 2);
    for (size_t i = 0; i < wcs.size(); ++i) {
        POINT nx = i + 1 < wcs.size() ? pos[i + 1] : pos[i];
        dx[i * 2] = nx.x - pos[i].x;
        dx[i * 2 + 1] = pos[i].y - nx.y;  // the vertical displacement counts upwards
    }
    ExtTextOutW(dc, pos[0].x, pos[0].y, ETO_PDY, NULL, wcs.data(), static_cast<UINT>(wcs.size()), dx.data());
}

// Draws the glyphs with one ExtTextOutW (ETO_PDY) per run, in logical units of `unit` per mm
// placed at (ox, oy). The font is made at the em height; a narrower em scales the width.
void drawGlyphs(HDC dc, const TextInfo& ti, const Layout& lay, double unit, double ox, double oy)
{
    if (lay.glyphs.empty())
        return;
    if (std::shared_ptr<const FnxFace> fnx = fnxFaceByName(ti.szFont)) {
        drawFnxGlyphs(dc, *fnx, ti, lay, unit, ox, oy);
        return;
    }
    int h, w;
    fontSize(lay, unit, &h, &w);
    if (h < 1)
        return;
    HFONT f = fontGet(dc, ti.szFont, h, w, 0);
    if (!f)
        return;
    static std::vector<wchar_t> wcs;
    static std::vector<INT> dx;
    static std::vector<POINT> pos;
    wcs.clear();
    pos.clear();
    placeGlyphs(ti, lay, unit, ox, oy, wcs, pos);
    textOutAt(dc, f, wcs, pos, dx);
}

// ---- kept layouts ----

// The attributes a layout depends on: the face, then the sizes, frame, spacing, writing
// direction, slant and justification (+0x30 up to the paint); the anchor and paint are not.
constexpr size_t kKeyAt = offsetof(TextInfo, fCharW), kKeyEnd = offsetof(TextInfo, paint);
static_assert(kKeyAt < kKeyEnd && offsetof(TextInfo, wLayout) < kKeyEnd, "layout attributes");

size_t textLength(const TextInfo& ti)
{
    return ti.pszText ? strnlen(ti.pszText, ti.nTextMax > 0 ? static_cast<size_t>(ti.nTextMax) : 0) : 0;
}

}  // namespace

// A text's layout as last drawn and what it was made from; the counted allocator holds it all.
struct TextMemo {
    DWORD gen = 0;
    char face[32] = {};
    unsigned char attrs[kKeyEnd - kKeyAt] = {};
    char* text = nullptr;  // the characters, jMemAlloc'd
    size_t nText = 0;
    Layout lay;
};

namespace {

// The same characters up to the same end (the kept copy's terminator included): no separate
// length count of the text on every draw.
bool memoFits(const TextMemo* m, const TextInfo& ti)
{
    if (!m || m->gen != g_fontGen || !sameBytes(m->face, ti.szFont, sizeof m->face) ||
        !sameBytes(m->attrs, reinterpret_cast<const unsigned char*>(&ti) + kKeyAt, sizeof m->attrs))
        return false;
    if (!ti.pszText)
        return m->nText == 0;
    return ti.nTextMax > 0 && m->nText < static_cast<size_t>(ti.nTextMax) && sameBytes(m->text, ti.pszText, m->nText + 1);
}

// The layout of the text: the kept one while it still fits, else made afresh (and kept when a
// memo slot is given and memory allows; else in `scratch`).
const Layout& layoutOf(const TextRec* r, TextMemo** memo, Layout* scratch)
{
    const TextInfo& ti = r->ti;
    if (!memo) {
        layoutText(ti, scratch);
        return *scratch;
    }
    if (memoFits(*memo, ti))
        return (*memo)->lay;
    size_t len = textLength(ti);
    textMemoFree(*memo);
    *memo = nullptr;
    TextMemo* m = memNew<TextMemo>();
    char* copy = m ? static_cast<char*>(jMemAlloc(len + 1)) : nullptr;
    if (!copy) {
        memDelete(m);
        layoutText(ti, scratch);
        return *scratch;
    }
    memcpy(copy, ti.pszText ? ti.pszText : "", len);
    copy[len] = 0;
    m->text = copy;
    m->nText = len;
    m->gen = g_fontGen;
    memcpy(m->face, ti.szFont, sizeof m->face);
    memcpy(m->attrs, reinterpret_cast<const unsigned char*>(&ti) + kKeyAt, sizeof m->attrs);
    layoutText(ti, &m->lay);
    *memo = m;
    return m->lay;
}

COLORREF textColour(const TextRec* r)
{
    COLORREF cr = crefPaint(&r->ti.paint.fill.crFill);
    if ((r->ti.paint.fill.dwKind & 0xF) == DFILL_NONE && r->ti.paint.pen.nLineType)
        cr = crefPaint(&r->ti.paint.pen.crPen);
    return cr;
}

// A batch holds this many glyphs at most before it goes out.
constexpr size_t kBatchGlyphs = 4096;

}  // namespace

void fontCacheClear()
{
    TextLock lock;
    for (auto& kv : g_fonts)
        DeleteObject(kv.second);
    g_fonts.clear();
    g_widths.clear();
    g_lastFont = nullptr;
    g_lastWidths = nullptr;
    g_lastFace.clear();
    ++g_fontGen;
}

// ---- text records ----

TextRec* textRecAlloc(int bufferSize)
{
    if (bufferSize < 1 || bufferSize > kMaxText)
        return nullptr;
    auto* r = static_cast<TextRec*>(jMemAlloc(sizeof(TextRec)));
    if (!r)
        return nullptr;
    r->ti.pszText = static_cast<char*>(jMemAlloc(bufferSize));
    if (!r->ti.pszText) {
        jMemFree(r);
        return nullptr;
    }
    r->ti.nTextMax = bufferSize;
    return r;
}

TextRec* textRecNew(int bufferSize)
{
    TextRec* r = textRecAlloc(bufferSize);
    if (!r)
        return nullptr;
    jTextInfoInitDefault(&r->ti);
    r->fMtx[0] = r->fMtx[3] = 1.0f;
    return r;
}

void textRecFree(TextRec* r)
{
    if (!r)
        return;
    jMemFree(r->ti.pszText);
    jMemFree(r);
}

TextRec* textRecClone(const TextRec* s)
{
    int len = s->ti.pszText ? static_cast<int>(strnlen(s->ti.pszText, s->ti.nTextMax > 0 ? s->ti.nTextMax : 0)) : 0;
    TextRec* r = textRecAlloc(len + 1);
    if (!r)
        return nullptr;
    char* buf = r->ti.pszText;
    memcpy(r, s, sizeof(TextRec));
    r->ti.pszText = buf;
    r->ti.nTextMax = len + 1;
    if (len)
        memcpy(buf, s->ti.pszText, len);
    buf[len] = 0;
    return r;
}

int textComputeFrame(const TextRec* r, MinMax* out)
{
    TextLock lock;
    Layout lay;
    lay.glyphs.reserve(textLength(r->ti) + 1);  // one block, not one per doubling
    layoutText(r->ti, &lay);
    mmEmpty(out);
    for (const Glyph& g : lay.glyphs) {
        const double t = slantOf(r->ti) * g.h;  // the tops lean by the slant over the height
        const double corners[4][2] = {{g.u + t, g.v}, {g.u + g.w + t, g.v}, {g.u, g.v + g.h}, {g.u + g.w, g.v + g.h}};
        for (const auto& c : corners) {
            double X, Y;
            mapLocal(r, c[0], c[1], &X, &Y);
            mmAddPoint(out, static_cast<float>(X), static_cast<float>(Y));
        }
    }
    return !mmIsEmpty(*out);
}

// Moves the anchor by the transform and composes its linear part. Without rotation or mirror the
// scale goes into the character sizes (when asked), so the attributes stay the truth.
void textTransform(TextRec* r, const Affine& m, const ResizeOptions* opt)
{
    double X = r->ti.x, Y = r->ti.y;
    r->ti.x = static_cast<float>(m.a * X + m.c * Y + m.e);
    r->ti.y = static_cast<float>(m.b * X + m.d * Y + m.f);
    float* L = r->fMtx;
    if (L[0] == 0 && L[1] == 0 && L[2] == 0 && L[3] == 0)
        L[0] = L[3] = 1;
    double a = m.a * L[0] + m.c * L[1], b = m.b * L[0] + m.d * L[1];
    double c = m.a * L[2] + m.c * L[3], d = m.b * L[2] + m.d * L[3];
    bool foldable = (!opt || opt->bText) && b == 0 && c == 0 && a > 0 && d > 0;
    if (foldable && (a != 1 || d != 1)) {
        TextInfo& t = r->ti;
        t.fCharW = static_cast<float>(t.fCharW * a);
        t.fCharH = static_cast<float>(t.fCharH * d);
        t.fFrameX0 = static_cast<float>(t.fFrameX0 * a);
        t.fFrameX1 = static_cast<float>(t.fFrameX1 * a);
        t.fFrameY0 = static_cast<float>(t.fFrameY0 * d);
        t.fFrameY1 = static_cast<float>(t.fFrameY1 * d);
        a = d = 1;
    }
    L[0] = static_cast<float>(a);
    L[1] = static_cast<float>(b);
    L[2] = static_cast<float>(c);
    L[3] = static_cast<float>(d);
}

void textMemoFree(TextMemo* m)
{
    if (!m)
        return;
    jMemFree(m->text);
    memDelete(m);
}

bool textBatchHits(const TextBatch& batch, const RECT& rc)
{
    if (batch.reach.empty())
        return false;
    const RECT& a = batch.all;
    if (rc.right <= a.left || rc.left >= a.right || rc.bottom <= a.top || rc.top >= a.bottom)
        return false;
    for (const RECT& t : batch.reach)
        if (!(rc.right <= t.left || rc.left >= t.right || rc.bottom <= t.top || rc.top >= t.bottom))
            return true;
    return false;
}

void textBatchFlush(DrawCtx* ctx, TextBatch* batch)
{
    if (!batch || batch->wcs.empty())
        return;
    TextLock lock;
    HDC dc = ctx->hdc;
    HFONT f = fontGet(dc, batch->face, batch->h, batch->w, 0);
    if (f) {
        COLORREF oldCr = SetTextColor(dc, batch->cr);
        textOutAt(dc, f, batch->wcs, batch->pos, batch->dx);
        SetTextColor(dc, oldCr);
    }
    batch->wcs.clear();
    batch->pos.clear();
    batch->reach.clear();
    SetRectEmpty(&batch->all);
}

int textDrawBatched(DrawCtx* ctx, const TextRec* r, TextMemo** memo, TextBatch* batch)
{
    TextLock lock;
    Layout scratch;
    const Layout& lay = layoutOf(r, memo, &scratch);
    if (lay.glyphs.empty())
        return 1;
    HDC dc = ctx->hdc;
    const ViewRecord& v = ctx->view;
    COLORREF cr = textColour(r);
    const double slant = slantOf(r->ti);
    if (mtxIdentity(r->fMtx) && fabs(v.fScaleX - v.fScaleY) < 1e-6f && slant == 0) {
        double px, py;
        ctxToScreen(ctx, r->ti.x, r->ti.y, &px, &py);
        int h = 0, w = 0;
        fontSize(lay, v.fScaleX, &h, &w);
        if (batch && !batch->nSuspend && h >= 1 && !fnxFaceByName(r->ti.szFont)) {
            // Joins the batch: a run of another face, size or colour goes out first.
            if (!batch->wcs.empty() && (batch->h != h || batch->w != w || batch->cr != cr ||
                                        strncmp(batch->face, r->ti.szFont, sizeof batch->face) != 0 ||
                                        batch->wcs.size() + lay.glyphs.size() > kBatchGlyphs))
                textBatchFlush(ctx, batch);
            if (batch->wcs.empty()) {
                jStrCopyBounded(batch->face, sizeof batch->face, r->ti.szFont);
                batch->h = h;
                batch->w = w;
                batch->cr = cr;
            }
            placeGlyphs(r->ti, lay, v.fScaleX, px, py, batch->wcs, batch->pos);
            // Reach of the text: its cells, grown by an em for ink beyond them.
            const double unit = v.fScaleX;
            RECT rc = {static_cast<LONG>(roundPx(px + lay.u0 * unit)), static_cast<LONG>(roundPx(py + lay.v0 * unit)),
                       static_cast<LONG>(roundPx(px + lay.u1 * unit)) + 1, static_cast<LONG>(roundPx(py + lay.v1 * unit)) + 1};
            InflateRect(&rc, h + w + 2, h + w + 2);
            batch->reach.push_back(rc);
            if (batch->reach.size() == 1)
                batch->all = rc;
            else
                UnionRect(&batch->all, &batch->all, &rc);
            return 1;
        }
        // Drawn at once, after what waits before it.
        textBatchFlush(ctx, batch);
        COLORREF oldCr = SetTextColor(dc, cr);
        drawGlyphs(dc, r->ti, lay, v.fScaleX, px, py);
        SetTextColor(dc, oldCr);
        return 1;
    }
    textBatchFlush(ctx, batch);
    COLORREF oldCr = SetTextColor(dc, cr);
    // Rotated, mirrored or sheared text: the world transform maps local 1/100 mm to pixels.
    const float* L = r->fMtx;
    double a = L[0], b = L[1], c = L[2], d = L[3];
    if (a == 0 && b == 0 && c == 0 && d == 0)
        a = d = 1;
    double px, py;
    ctxToScreen(ctx, r->ti.x, r->ti.y, &px, &py);
    XFORM xf;
    double k = 1.0 / kOutlineUnits;
    xf.eM11 = static_cast<FLOAT>(v.fScaleX * a * k);
    xf.eM21 = static_cast<FLOAT>(-v.fScaleX * c * k);
    xf.eM12 = static_cast<FLOAT>(-v.fScaleY * b * k);
    xf.eM22 = static_cast<FLOAT>(v.fScaleY * d * k);
    xf.eM21 = static_cast<FLOAT>(xf.eM21 - slant * xf.eM11);
    xf.eM22 = static_cast<FLOAT>(xf.eM22 - slant * xf.eM12);
    xf.eDx = static_cast<FLOAT>(px);
    xf.eDy = static_cast<FLOAT>(py);
    int oldMode = SetGraphicsMode(dc, GM_ADVANCED);
    XFORM oldXf;
    GetWorldTransform(dc, &oldXf);
    SetWorldTransform(dc, &xf);
    drawGlyphs(dc, r->ti, lay, kOutlineUnits, 0, 0);
    SetWorldTransform(dc, &oldXf);
    if (oldMode != GM_ADVANCED) {
        ModifyWorldTransform(dc, NULL, MWT_IDENTITY);
        SetGraphicsMode(dc, oldMode);
    }
    SetTextColor(dc, oldCr);
    return 1;
}

int textDraw(DrawCtx* ctx, const TextRec* r, int asPath)
{
    (void)asPath;
    return textDrawBatched(ctx, r, nullptr, nullptr);
}

// A text record drawn as an object of the view draws it (for a text being typed, before it is one).
KVAPI int jViewDrawText(DrawCtx* ctx, const TextRec* rec)
{
    if (!ctx || !ctx->hdc || !rec)
        return 0;
    return textDraw(ctx, rec, 0);
}

KVAPI int jTextGetMinMax(const TextRec* rec, MinMax* out)
{
    if (!rec || !out)
        return 0;
    return textComputeFrame(rec, out);
}

// Where the next character of the text would stand: the side of its cell the insertion mark
// runs along (mm, from seg[0], seg[1] to seg[2], seg[3]): the left side in horizontal text, the
// top in vertical text. The layout decides it, so wrapping, spacing and rotation count.
KVAPI int jTextInsertMark(const TextRec* rec, float seg[4])
{
    if (!rec || !seg)
        return 0;
    std::string text = rec->ti.pszText ? std::string(rec->ti.pszText, strnlen(rec->ti.pszText, rec->ti.nTextMax > 0 ? rec->ti.nTextMax : 0)) : std::string();
    text += 'x';
    TextInfo ti = rec->ti;
    ti.pszText = &text[0];
    ti.nTextMax = static_cast<int>(text.size()) + 1;
    TextLock lock;
    Layout lay;
    layoutText(ti, &lay);
    if (lay.glyphs.empty())
        return 0;
    const Glyph& g = lay.glyphs.back();
    double u1 = ti.bVertical ? g.u + g.w : g.u, v1 = ti.bVertical ? g.v : g.v + g.h;
    double X, Y;
    mapLocal(rec, g.u, g.v, &X, &Y);
    seg[0] = static_cast<float>(X);
    seg[1] = static_cast<float>(Y);
    mapLocal(rec, u1, v1, &X, &Y);
    seg[2] = static_cast<float>(X);
    seg[3] = static_cast<float>(Y);
    return 1;
}

// Appends the glyph outlines (flattened, in mm) to the vector; 0 when they do not fit.
int textToVect(const TextRec* r, DrawVect* v)
{
    TextLock lock;
    Layout lay;
    layoutText(r->ti, &lay);
    if (lay.glyphs.empty())
        return 1;
    HDC dc = CreateCompatibleDC(NULL);
    if (!dc)
        return 0;
    BeginPath(dc);
    drawGlyphs(dc, r->ti, lay, kOutlineUnits, 0, 0);
    EndPath(dc);
    FlattenPath(dc);
    int n = GetPath(dc, NULL, NULL, 0);
    int ok = 1;
    if (n > 0) {
        if (v->nCount + n > v->nMax) {
            ok = 0;
        } else {
            std::vector<POINT> pts(n);
            std::vector<BYTE> types(n);
            GetPath(dc, pts.data(), types.data(), n);
            for (int i = 0; i < n; ++i) {
                double X, Y;
                double lu = pts[i].x / kOutlineUnits, lv = pts[i].y / kOutlineUnits;
                mapLocal(r, lu - slantOf(r->ti) * lv, lv, &X, &Y);
                BYTE t = types[i];
                int code = (t & ~PT_CLOSEFIGURE) == PT_MOVETO ? DPT_START : DPT_LINE;
                if (t & PT_CLOSEFIGURE)
                    code |= DPT_CLOSE;
                v->pPt[v->nCount++] = {static_cast<float>(X), static_cast<float>(Y), code};
            }
            // Figures that GDI leaves open are closed: glyph outlines always are.
            for (int i = v->nCount - n; i < v->nCount; ++i)
                if (i + 1 == v->nCount || (v->pPt[i + 1].nCode & 0xFF) == DPT_START)
                    v->pPt[i].nCode |= DPT_CLOSE;
            v->wAttr = 0;
        }
    }
    DeleteDC(dc);
    return ok;
}

// ---- attributes and records ----

KVAPI int jTextInfoInitDefault(TextInfo* ti)
{
    if (!ti)
        return 0;
    // The attributes only: the text buffer, its pointer and its size, stays the record's.
    char* keep = ti->pszText;
    const int size = ti->nTextMax;
    memset(ti, 0, sizeof *ti);
    ti->pszText = keep;
    ti->nTextMax = size;
    const char* face = GetACP() == 932 ? "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E" : "Century";
    jStrCopyBounded(ti->szFont, sizeof ti->szFont, face);
    ti->fCharW = ti->fCharH = 10.0f;
    ti->fFrameX1 = ti->fFrameY1 = 100.0f;
    ti->bFit = 1;
    ti->fPhrasePitch = 100.0f;
    ti->fLinePitch = 10.0f;
    ti->wLayout = 0x20;
    jColPaintInit(&ti->paint);
    return 1;
}

// Everything but the text pointer and its size, which stay the destination's; the text itself is
// copied into the destination's own buffer (bounded) when both have one.
KVAPI int jTextCopyInfo(TextInfo* dst, const TextInfo* src)
{
    if (!dst || !src)
        return 0;
    if (dst == src)
        return 1;
    char* buf = dst->pszText;
    int max = dst->nTextMax;
    memmove(dst, src, sizeof(TextInfo));
    dst->pszText = buf;
    dst->nTextMax = max;
    if (buf && max > 0 && src->pszText)
        jStrCopyBounded(buf, max, src->pszText);
    return 1;
}

KVAPI TextRec* jTextOpen(int bufferSize)
{
    return textRecNew(bufferSize);
}

KVAPI int jTextClose(TextRec* rec)
{
    if (!rec)
        return 0;
    textRecFree(rec);
    return 1;
}

KVAPI int jTextCopy(TextRec* dst, const TextRec* src)
{
    if (!dst || !src)
        return 0;
    jTextCopyInfo(&dst->ti, &src->ti);
    memcpy(dst->fMtx, src->fMtx, sizeof dst->fMtx);
    return 1;
}

// A text longer than the record's buffer gets a buffer of its own length, so an object's text
// can grow (its record was made for the text it held).
KVAPI int jTextSetText(TextRec* rec, const char* text)
{
    if (!rec || !rec->ti.pszText || rec->ti.nTextMax < 1)
        return 0;
    const char* s = text ? text : "";
    size_t need = strlen(s) + 1;
    if (need > static_cast<size_t>(rec->ti.nTextMax)) {
        if (need > static_cast<size_t>(kMaxText))
            return 0;
        char* buf = static_cast<char*>(jMemAlloc(need));
        if (!buf)
            return 0;
        jMemFree(rec->ti.pszText);
        rec->ti.pszText = buf;
        rec->ti.nTextMax = static_cast<int>(need);
    }
    memcpy(rec->ti.pszText, s, need);
    return 1;
}

namespace {

DrawBox* textObject(DrawDB* db, const TextRec* rec, int type, DrawBox* ref, int place)
{
    TextRec* own = textRecClone(rec);
    if (!own)
        return nullptr;
    DrawBox* b = boxNew(db, type);
    if (!b) {
        textRecFree(own);
        return nullptr;
    }
    b->text = own;
    if (type == DOBJ_TEXTFRAME) {
        // The frame holds the record; its child is the laid-out text that draws.
        TextRec* shown = textRecClone(rec);
        DrawBox* c = shown ? boxNew(db, DOBJ_TEXT) : nullptr;
        if (!c) {
            textRecFree(shown);
            boxFreeTree(b);
            return nullptr;
        }
        c->text = shown;
        boxLink(b, nullptr, c);
    }
    if (!boxFinishCreate(db, b, ref, place)) {
        boxFreeTree(b);
        return nullptr;
    }
    return b;
}

}  // namespace

KVAPI int jTextCreate(HGDB gdb, const TextRec* rec)
{
    drawRecord("jTextCreate");
    DrawDB* db = dbOf(gdb);
    if (!db || !rec)
        return -1;
    DrawBox* b = textObject(db, rec, DOBJ_TEXT, db->root, DPLACE_LAST);
    return b ? b->nId : -1;
}

KVAPI int jTextBoxTreeCreate(HGDB gdb, DOBJ ref, int place, const TextRec* rec)
{
    drawRecord("jTextBoxTreeCreate %d", place);
    DrawDB* db = dbOf(gdb);
    if (!db || !rec)
        return -1;
    DrawBox* r = ref == -1 || ref == 0 ? db->root : boxResolve(db, ref);
    if (!r)
        return -1;
    DrawBox* b = textObject(db, rec, DOBJ_TEXTFRAME, r, place);
    return b ? b->nId : -1;
}

// Lays a text frame out again from its record (its drawn child takes the record); a text recomputes.
KVAPI int jTextRelocate(HGDB gdb, DOBJ obj)
{
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, obj);
    if (!b || !b->text || !boxOwn(b))
        return 0;
    if (b->nType == DOBJ_TEXTFRAME) {
        DrawBox* c = b->first;
        if (c && !boxOwn(c))
            return 0;
        if (!c || c->nType != DOBJ_TEXT) {
            TextRec* shown = textRecClone(b->text);
            c = shown ? boxNew(db, DOBJ_TEXT) : nullptr;
            if (!c) {
                textRecFree(shown);
                return 0;
            }
            c->text = shown;
            c->nLayer = b->nLayer;
            c->dwFlg = b->dwFlg & ~DFLG_SELECTED;
            boxLink(b, b->first, c);
            boxRegister(db, c);
        } else {
            TextRec* shown = textRecClone(b->text);
            if (!shown)
                return 0;
            textRecFree(c->text);
            c->text = shown;
        }
    }
    boxRecomputeTree(b);
    return 1;
}

// The attributes of new text: the database's, or those of the view's database for a view window.
KVAPI int jTextGetNewTextInfo(HGDB gdb, TextInfo* out)
{
    if (!out)
        return 0;
    HGDB g = gdb;
    if (g && IsWindow(reinterpret_cast<HWND>(g)))
        g = reinterpret_cast<HGDB>(SendMessageA(reinterpret_cast<HWND>(g), 0x8007, 0, 0));
    DrawDB* db = dbOf(g);
    if (!db)
        return 0;
    return jTextCopyInfo(out, &db->newText);
}

KVAPI int jTextSetNewTextInfo(HGDB gdb, const TextInfo* ti)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !ti)
        return 0;
    return jTextCopyInfo(&db->newText, ti);
}

// ---- string lists ----

static TLine* tlineNew(int count)
{
    auto* l = static_cast<TLine*>(jMemAlloc(sizeof(TLine)));
    if (!l)
        return nullptr;
    if (count > 0 && !jTLineSetMax(l, count)) {
        jMemFree(l);
        return nullptr;
    }
    return l;
}

static void tlineFree(TLine* l)
{
    if (!l)
        return;
    for (int i = 0; i < l->nMax; ++i)
        jMemFree(l->ppText[i]);
    jMemFree(l->ppText);
    jMemFree(l);
}

KVAPI int jTLineSetMax(TLine* l, int count)
{
    if (!l || count < 0 || count > 1000000)
        return 0;
    if (count > l->nMax) {
        auto** p = static_cast<char**>(jMemAlloc(sizeof(char*) * count));
        if (!p)
            return 0;
        if (l->nMax)
            memcpy(p, l->ppText, sizeof(char*) * l->nMax);
        jMemFree(l->ppText);
        l->ppText = p;
        l->nMax = count;
    }
    for (int i = count; i < l->nCount; ++i) {
        jMemFree(l->ppText[i]);
        l->ppText[i] = nullptr;
    }
    l->nCount = count;
    return 1;
}

KVAPI int jTLineGetText(const TLine* l, int index, char* buffer, int size)
{
    if (!l || !buffer || size < 1 || index < 0 || index >= l->nCount)
        return 0;
    jStrCopyBounded(buffer, size, l->ppText[index] ? l->ppText[index] : "");
    return 1;
}

KVAPI int jTLineSetText(TLine* l, int index, const char* text)
{
    if (!l || index < 0 || index >= l->nCount)
        return 0;
    size_t n = text ? strlen(text) : 0;
    auto* s = static_cast<char*>(jMemAlloc(n + 1));
    if (!s)
        return 0;
    if (n)
        memcpy(s, text, n);
    jMemFree(l->ppText[index]);
    l->ppText[index] = s;
    return 1;
}

static TLine* tlineClone(const TLine* s)
{
    TLine* l = tlineNew(s ? s->nCount : 0);
    if (!l || !s)
        return l;
    for (int i = 0; i < s->nCount; ++i)
        if (!jTLineSetText(l, i, s->ppText[i] ? s->ppText[i] : "")) {
            tlineFree(l);
            return nullptr;
        }
    return l;
}

// Number text: format 0 plain, 1 zero-filled, 2 blank-filled to `digits` (1-20). A minus sign
// counts within the width and zeros follow it; numbers wider than the width are never cut.
// The buffer must hold 22 bytes.
KVAPI int jSprintfInt(char* buffer, int value, int format, int digits)
{
    if (!buffer)
        return 0;
    if (digits < 1)
        digits = 1;
    if (digits > 20)
        digits = 20;
    switch (format) {
    case 1:
        snprintf(buffer, 22, "%0*d", digits, value);
        break;
    case 2:
        snprintf(buffer, 22, "%*d", digits, value);
        break;
    default:
        snprintf(buffer, 22, "%d", value);
        break;
    }
    return static_cast<int>(strlen(buffer));
}

// ---- series records ----

void dtxtFree(Dtxt* d)
{
    if (!d)
        return;
    tlineFree(d->pLines);
    jMemFree(d->ti.pszText);
    jMemFree(d);
}

Dtxt* dtxtCloneRec(const Dtxt* s)
{
    auto* d = static_cast<Dtxt*>(jMemAlloc(sizeof(Dtxt)));
    if (!d)
        return nullptr;
    memcpy(d, s, sizeof(Dtxt));
    d->ti.pszText = nullptr;
    d->ti.nTextMax = 0;
    d->pLines = nullptr;
    if (s->pLines && !(d->pLines = tlineClone(s->pLines))) {
        jMemFree(d);
        return nullptr;
    }
    return d;
}

KVAPI Dtxt* jDtxtOpen(int kind, const int* count)
{
    if (kind != 0 && kind != 1)
        return NULL;
    int n = count ? *count : 0;
    if (n < 0)
        return NULL;
    auto* d = static_cast<Dtxt*>(jMemAlloc(sizeof(Dtxt)));
    if (!d)
        return NULL;
    d->nKind = kind;
    jTextInfoInitDefault(&d->ti);
    d->ti.pszText = nullptr;
    d->ser = {1, 1, 0, 6};
    d->fMtx[0] = d->fMtx[3] = 1.0f;
    if (kind == 1 && !(d->pLines = tlineNew(n))) {
        jMemFree(d);
        return NULL;
    }
    return d;
}

KVAPI int jDtxtClose(Dtxt* d)
{
    if (!d)
        return 0;
    dtxtFree(d);
    return 1;
}

KVAPI Dtxt* jDtxtClone(const Dtxt* d)
{
    return d ? dtxtCloneRec(d) : NULL;
}

KVAPI int jDtxtCopy(Dtxt* dst, const Dtxt* src)
{
    if (!dst || !src)
        return 0;
    if (dst == src)
        return 1;
    TLine* lines = src->pLines ? tlineClone(src->pLines) : nullptr;
    if (src->pLines && !lines)
        return 0;
    tlineFree(dst->pLines);
    memcpy(dst, src, sizeof(Dtxt));
    dst->ti.pszText = nullptr;
    dst->ti.nTextMax = 0;
    dst->pLines = lines;
    return 1;
}

KVAPI int jDtxtSetTextInfo(Dtxt* d, const TextInfo* ti)
{
    if (!d || !ti)
        return 0;
    jTextCopyInfo(&d->ti, ti);
    return 1;
}

KVAPI int jDtxtGetTextInfo(const Dtxt* d, TextInfo* out)
{
    if (!d || !out)
        return 0;
    return jTextCopyInfo(out, &d->ti);
}

KVAPI int jDtxtSetFBackText(Dtxt* d, int back, const char* text)
{
    if (!d || (back != 0 && back != 1))
        return 0;
    char* dst = back ? d->szBack : d->szFront;
    jStrCopyBounded(dst, 40, text ? text : "");
    return 1;
}

KVAPI int jDtxtGetFBackText(const Dtxt* d, char* buffer, int back)
{
    if (!d || !buffer || (back != 0 && back != 1))
        return 0;
    jStrCopyBounded(buffer, 40, back ? d->szBack : d->szFront);
    return 1;
}

KVAPI int jDtxtSetSER(Dtxt* d, const SERINFO* ser)
{
    if (!d || !ser)
        return 0;
    d->ser = *ser;
    if (d->ser.nDigits < 1)
        d->ser.nDigits = 1;
    if (d->ser.nDigits > 20)
        d->ser.nDigits = 20;
    return 1;
}

KVAPI int jDtxtGetSER(const Dtxt* d, SERINFO* out)
{
    if (!d || !out)
        return 0;
    *out = d->ser;
    return 1;
}

// The text shown for a series index: front text, number or entry, back text.
KVAPI int jDtxtMakeText(const Dtxt* d, int index, char* buffer, int size)
{
    if (!d || !buffer || size < 1)
        return 0;
    std::string s = d->szFront;
    if (d->nKind == 0) {
        const long long v = static_cast<long long>(d->ser.nStart) + static_cast<long long>(d->ser.nStep) * index;
        if (v > INT_MAX || v < INT_MIN) {
            // No number of the range is this sheet's: a mark as wide as the digits, never the
            // last number again (a run of tickets would repeat it).
            const int w = d->ser.nDigits < 1 ? 1 : d->ser.nDigits > 20 ? 20 : d->ser.nDigits;
            s.append(static_cast<size_t>(w), '#');
        } else {
            char num[32];
            jSprintfInt(num, static_cast<int>(v), d->ser.nFormat, d->ser.nDigits);
            s += num;
        }
    } else if (d->pLines && index >= 0 && index < d->pLines->nCount && d->pLines->ppText[index]) {
        s += d->pLines->ppText[index];
    }
    s += d->szBack;
    jStrCopyBounded(buffer, size, s.c_str());
    return 1;
}

namespace {

DrawBox* dtxtRender(DrawDB* db, DrawBox* owner, const Dtxt* d, int index, int place)
{
    char text[4096];
    jDtxtMakeText(d, index, text, sizeof text);
    int len = static_cast<int>(strlen(text));
    TextRec* r = textRecNew(len + 1);
    if (!r)
        return nullptr;
    char* buf = r->ti.pszText;
    memcpy(&r->ti, &d->ti, sizeof(TextInfo));
    r->ti.pszText = buf;
    r->ti.nTextMax = len + 1;
    memcpy(buf, text, len + 1);
    memcpy(r->fMtx, d->fMtx, sizeof r->fMtx);
    DrawBox* c = boxNew(db, DOBJ_TEXT);
    if (!c) {
        textRecFree(r);
        return nullptr;
    }
    c->text = r;
    if (!boxPlace(db, c, owner, place)) {
        boxFreeTree(c);
        return nullptr;
    }
    c->nLayer = owner->nLayer;
    c->dwFlg = DFLG_ALIVE | DFLG_VISIBLE | (owner->dwFlg & DFLG_NEW);
    boxRegister(db, c);
    boxRecomputeTree(c);
    return c;
}

}  // namespace

// Renders the record's text as a new child of the type-13 box; the child's id, 0 on failure.
KVAPI int jDtxtObjTextCreate(HGDB gdb, HBOX box, int place, Dtxt* d, int reserved)
{
    (void)reserved;
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxCheck(box);
    if (!db || !b || b->db != db || b->nType != DOBJ_DTXT || !d)
        return 0;
    if (place != DPLACE_FIRST && place != DPLACE_LAST)
        place = DPLACE_LAST;
    DrawBox* c = dtxtRender(db, b, d, b->dtxt ? b->dtxt->nIndex : 0, place);
    return c ? c->nId : 0;
}

int dtxtRebuildBox(DrawDB* db, DrawBox* b, int index)
{
    if (!b->dtxt || !boxOwn(b))
        return -1;
    b->dtxt->nIndex = index;
    while (b->first) {
        DrawBox* c = b->first;
        boxUnlink(c);
        boxUnregister(db, c);
        boxFreeTree(c);
    }
    DrawBox* c = dtxtRender(db, b, b->dtxt, index, DPLACE_LAST);
    boxUpdateFrame(b);
    return c ? c->nId : -1;
}

KVAPI int jDtxtObjReBuild(HBOX box)
{
    DrawBox* b = boxCheck(box);
    if (!b || b->nType != DOBJ_DTXT)
        return -1;
    return dtxtRebuildBox(b->db, b, b->dtxt ? b->dtxt->nIndex : 0);
}

KVAPI int jObjTreeDtxtRebuild(HBOX box, HGDB gdb, int index, int reserved)
{
    drawRecord("jObjTreeDtxtRebuild %d", index);
    (void)reserved;
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxCheck(box);
    if (!db || !b || b->db != db)
        return 0;
    std::vector<DrawBox*> all{b};
    boxDepthFirst(b, all);
    for (DrawBox* x : all)
        if (x->nType == DOBJ_DTXT)
            dtxtRebuildBox(db, x, index);
    return 1;
}

int textGlyphPlaces(const TextRec* r, std::vector<TextGlyphPos>& out)
{
    TextLock lock;
    Layout lay;
    layoutText(r->ti, &lay);
    out.clear();
    for (const Glyph& g : lay.glyphs) {
        TextGlyphPos p = {};
        char mb[4] = {};
        int n = WideCharToMultiByte(932, 0, &g.wc, 1, mb, sizeof mb, NULL, NULL);
        if (n < 1 || n > 2)
            continue;
        memcpy(p.bytes, mb, 2);
        if (n == 1)
            p.bytes[1] = 0;
        double X, Y;
        mapLocal(r, g.u, g.v, &X, &Y);
        p.x = static_cast<float>(X);
        p.y = static_cast<float>(Y);
        out.push_back(p);
    }
    return 1;
}
