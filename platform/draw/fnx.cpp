// Draw: glyph outlines of GDI fonts (10,000 units to the em) and FNX outline-font files
// (header, glyph index and glyph records) through file handles; their bytes are fnxface.cpp's.
#include <string.h>

#include <vector>

#include "drawint.h"

// Two kinds of font stand behind one handle: jFontOpen prefers a registered FNX face and otherwise
// makes a GDI font, and jFontGlyphVect appends the outline from either to a DrawVect. The file
// functions work on a handle the caller has opened: jFontFNXInit lays down the header and an empty
// index, and jFontFNXWriteGlyf appends records and updates both. For an existing file,
// jFontFNXLoadInfo supplies the FnxInfo that writing needs. fnxFaceLoad instead takes a whole file
// into memory. FnxInfo and half of FnxMetrics are copied raw to and from files, hence the checks
// on their layout.
static_assert(sizeof(FnxInfo) == 20 && offsetof(FnxInfo, offIndex) == 16, "FNX information");
static_assert(sizeof(FnxMetrics) == 16, "FNX glyph metrics");

namespace {

constexpr DWORD kFontMagic = 0x544E4F46;  // "FONT"
constexpr int kEmPixels = 1000;          // outlines are read at this size and scaled to 10,000
constexpr char kFileTag[4] = {'K', 'F', 'N', 'X'};
constexpr char kGlyphTag[4] = {'G', 'L', 'Y', 'F'};
constexpr DWORD kHeaderSize = kFnxHeaderSize;

// Exactly one of the two fonts is set, and jFontGlyphVect branches on fnx. The shared pointer
// keeps the face alive for as long as the handle is open.
struct FontHandle {
    DWORD magic;
    HFONT font;                             // a TrueType face, or
    std::shared_ptr<const FnxFace> fnx;     // a registered FNX font
};

// The whole part is signed and the fraction is added upwards, so -1.5 is stored as value -2 with
// fract 32768.
double fixedToDouble(FIXED f)
{
    return f.value + f.fract / 65536.0;
}

// A read that meets the end of the file succeeds with fewer bytes, so the count is compared too.
// The file pointer is left just past the data, which jFontFNXReadGlyf relies on.
bool readAt(HANDLE f, DWORD off, void* buf, DWORD n)
{
    if (SetFilePointer(f, static_cast<LONG>(off), NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return false;
    DWORD got = 0;
    return ReadFile(f, buf, n, &got, NULL) && got == n;
}

bool writeAt(HANDLE f, DWORD off, const void* buf, DWORD n)
{
    if (SetFilePointer(f, static_cast<LONG>(off), NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return false;
    DWORD put = 0;
    return WriteFile(f, buf, n, &put, NULL) && put == n;
}

}  // namespace

KVAPI void* jFontOpen(HDC dc, const char* name, int reserved)
{
    (void)dc;
    (void)reserved;
    if (!name || !name[0])
        return NULL;
    if (std::shared_ptr<const FnxFace> face = fnxFaceByName(name)) {
        auto* h = new (std::nothrow) FontHandle{kFontMagic, NULL, face};
        return h;
    }
    LOGFONTW lf;
    memset(&lf, 0, sizeof lf);
    // A negative height asks for the em height rather than the cell height, which makes the fixed
    // factor to 10,000 units correct for any face.
    lf.lfHeight = -kEmPixels;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    // The name as a stored face (Shift-JIS in both interface languages); only that face itself.
    if (!fontSystemFace(name, &lf))
        return NULL;
    HFONT f = CreateFontIndirectW(&lf);
    if (!f)
        return NULL;
    // The face the GDI chose must be the one asked for: a substitute would give wrong glyphs.
    HDC mem = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(mem, f);
    wchar_t face[LF_FACESIZE] = L"";
    GetTextFaceW(mem, LF_FACESIZE, face);
    TEXTMETRICW tm;
    BOOL tt = GetTextMetricsW(mem, &tm) && (tm.tmPitchAndFamily & TMPF_TRUETYPE);
    // The font has to leave the DC before it can be deleted or used elsewhere, so the old object
    // goes back first.
    SelectObject(mem, old);
    DeleteDC(mem);
    if (!tt || lstrcmpiW(face, lf.lfFaceName) != 0) {
        DeleteObject(f);
        return NULL;
    }
    auto* h = new (std::nothrow) FontHandle{kFontMagic, f, nullptr};
    if (!h)
        DeleteObject(f);
    return h;
}

KVAPI int jFontClose(void* font)
{
    auto* h = static_cast<FontHandle*>(font);
    if (!h || h->magic != kFontMagic)
        return 0;
    if (h->font)
        DeleteObject(h->font);
    h->magic = 0;
    delete h;
    return 1;
}

// The outline of a Shift-JIS code (byte, or lead x 256 + trail) appended to the vector in
// 10,000 units to the em, y upwards from the baseline; metrics get the advance in both halves.
KVAPI int jFontGlyphVect(void* font, HDC dc, int code, int reserved, FnxMetrics* metrics, DrawVect* v)
{
    (void)dc;
    (void)reserved;
    auto* h = static_cast<FontHandle*>(font);
    if (!h || h->magic != kFontMagic || !v || v->dwValid != kVectMagic || code < 0 || code > 0xFFFF)
        return 0;
    if (h->fnx) {
        std::vector<VECTPT> pts;
        int adv = 0;
        // The sum is made in 64 bits and checked before copying, so an outline that does not fit
        // leaves the vector as it was.
        if (!fnxFaceGlyph(*h->fnx, code, 0, pts, &adv) || v->nCount + static_cast<long long>(pts.size()) > v->nMax)
            return 0;
        if (!pts.empty())
            memcpy(v->pPt + v->nCount, pts.data(), sizeof(VECTPT) * pts.size());
        v->nCount += static_cast<int>(pts.size());
        v->wAttr = 0;
        if (metrics) {
            memset(metrics, 0, sizeof *metrics);
            for (auto& half : metrics->half) {
                half.nAdvance = static_cast<short>(adv);
                // The offset centres the advance in the em: an advance of 5000 gives (10000 -
                // 5000) / 2 = 2500.
                half.nOffset = static_cast<short>((10000 - adv) / 2);
            }
        }
        return 1;
    }
    char mb[2];
    int n = 0;
    if (code > 0xFF) {
        mb[n++] = static_cast<char>(code >> 8);
        mb[n++] = static_cast<char>(code & 0xFF);
    } else {
        mb[n++] = static_cast<char>(code);
    }
    wchar_t wc = 0;
    // The bytes are read as code page 932 whatever the process uses, so 0x82A0 becomes the bytes
    // 82 A0 and then U+3042. A pair with no character fails the call instead of drawing a default
    // glyph.
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, mb, n, &wc, 1) != 1)
        return 0;
    HDC mem = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(mem, h->font);
    GLYPHMETRICS gm;
    MAT2 id = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    // The first call only asks for the size and fills the metrics. A size of 0 is a valid blank
    // glyph such as a space: it adds no points but still reports its advance.
    DWORD size = GetGlyphOutlineW(mem, wc, GGO_NATIVE | GGO_UNHINTED, &gm, 0, NULL, &id);
    int ok = size != GDI_ERROR;
    std::vector<BYTE> buf(size ? size : 1);
    if (ok && size)
        ok = GetGlyphOutlineW(mem, wc, GGO_NATIVE | GGO_UNHINTED, &gm, size, buf.data(), &id) != GDI_ERROR;
    SelectObject(mem, old);
    DeleteDC(mem);
    if (!ok)
        return 0;
    const double k = 10000.0 / kEmPixels;
    std::vector<VECTPT> pts;
    auto add = [&](double x, double y, int c) {
        pts.push_back({static_cast<float>(x * k), static_cast<float>(y * k), c});
    };
    DWORD at = 0;
    // Each contour is a header whose cb counts itself and the curves after it. A cb smaller than
    // the header would stop the walk advancing, and one past the buffer would read outside it, so
    // either ends the loop.
    while (at + sizeof(TTPOLYGONHEADER) <= size) {
        auto* ph = reinterpret_cast<TTPOLYGONHEADER*>(buf.data() + at);
        if (ph->cb < sizeof(TTPOLYGONHEADER) || at + ph->cb > size)
            break;
        double sx = fixedToDouble(ph->pfxStart.x), sy = fixedToDouble(ph->pfxStart.y);
        add(sx, sy, DPT_START);
        double cx = sx, cy = sy;
        DWORD c = at + sizeof(TTPOLYGONHEADER);
        while (c + 4 <= at + ph->cb) {
            auto* pc = reinterpret_cast<TTPOLYCURVE*>(buf.data() + c);
            const POINTFX* p = pc->apfx;
            if (pc->wType == TT_PRIM_LINE) {
                for (int i = 0; i < pc->cpfx; ++i) {
                    cx = fixedToDouble(p[i].x);
                    cy = fixedToDouble(p[i].y);
                    add(cx, cy, DPT_LINE);
                }
            } else {
                // Quadratic (or cubic) splines flattened into short lines.
                for (int i = 0; i + 1 < pc->cpfx; ++i) {
                    double qx = fixedToDouble(p[i].x), qy = fixedToDouble(p[i].y);
                    double ex = fixedToDouble(p[i + 1].x), ey = fixedToDouble(p[i + 1].y);
                    // All points of a spline but the last are control points, and the curve passes
                    // through the midpoint between two neighbours. With A, B, C the first piece
                    // runs to (A + B) / 2 under control A, and the second from there to C under
                    // control B.
                    if (i + 2 < pc->cpfx) {
                        ex = (qx + ex) / 2;
                        ey = (qy + ey) / 2;
                    }
                    // Eight equal steps of t; the last has t = 1 and lands exactly on the end
                    // point, where the next piece starts.
                    for (int s = 1; s <= 8; ++s) {
                        double t = s / 8.0, u = 1 - t;
                        add(u * u * cx + 2 * u * t * qx + t * t * ex, u * u * cy + 2 * u * t * qy + t * t * ey, DPT_LINE);
                    }
                    cx = ex;
                    cy = ey;
                }
            }
            c += sizeof(WORD) * 2 + sizeof(POINTFX) * pc->cpfx;
        }
        // The start point was added above, so there is always a last point to mark, even for a
        // contour without curves.
        pts.back().nCode |= DPT_CLOSE;
        at += ph->cb;
    }
    if (v->nCount + static_cast<int>(pts.size()) > v->nMax)
        return 0;
    if (!pts.empty())
        memcpy(v->pPt + v->nCount, pts.data(), sizeof(VECTPT) * pts.size());
    v->nCount += static_cast<int>(pts.size());
    v->wAttr = 0;
    if (metrics) {
        memset(metrics, 0, sizeof *metrics);
        // A cell increment of 500 pixels becomes an advance of 5000.
        short adv = static_cast<short>(gm.gmCellIncX * k + 0.5);
        for (auto& half : metrics->half) {
            half.nAdvance = adv;
            half.nOffset = static_cast<short>((10000 - adv) / 2);
        }
    }
    return 1;
}

// ---- FNX files ----

// Header and an index without glyphs; the file must be open for writing.
KVAPI int jFontFNXInit(HANDLE file, int rows, FnxInfo* info)
{
    if (file == INVALID_HANDLE_VALUE || !file || !info || rows < 1 || rows > 94)
        return 0;
    memset(info, 0, sizeof *info);
    info->nRows = rows;
    info->nGlyphs = 0;
    info->nVersion = 1;
    info->offIndex = kHeaderSize;
    info->offEnd = kHeaderSize + fnxFaceIndexSize(rows);
    std::vector<BYTE> block = fnxFormatIndex(rows);
    if (!writeAt(file, 0, kFileTag, 4) || !writeAt(file, 4, info, sizeof *info) ||
        !writeAt(file, info->offIndex, block.data(), static_cast<DWORD>(block.size())))
        return 0;
    // The index was written last, so the file pointer stands at its end and any older glyph
    // records behind it are cut off.
    return SetEndOfFile(file) ? 1 : 0;
}

// Reads and checks the header: the rows and the index must lie inside the file.
KVAPI int jFontFNXLoadInfo(HANDLE file, FnxInfo* info)
{
    if (file == INVALID_HANDLE_VALUE || !file || !info)
        return 0;
    char tag[4];
    FnxInfo in;
    if (!readAt(file, 0, tag, 4) || memcmp(tag, kFileTag, 4) != 0 || !readAt(file, 4, &in, sizeof in))
        return 0;
    DWORD size = GetFileSize(file, NULL);
    // This covers the header and the extent of the index, not the glyph records it points to. The
    // caller's info is filled only after it passes.
    if (size == INVALID_FILE_SIZE || !fnxFaceHeaderOk(in, size))
        return 0;
    *info = in;
    return 1;
}

// Record: tag, payload size, 14-byte header, first metrics half, point count, points of
// {int16 x, int16 y, u8 code} (0x80 = the point closes its figure).
KVAPI int jFontFNXReadGlyf(HANDLE file, DWORD offset, int variant, BYTE* header, FnxMetrics* metrics, DrawVect* v)
{
    (void)variant;  // the offset names the variant's record
    if (file == INVALID_HANDLE_VALUE || !file || !offset || !v || v->dwValid != kVectMagic)
        return 0;
    // The fixed part is 34 bytes: tag at 0, payload size at 4, header at 8, metrics half at 22 and
    // point count at 30.
    BYTE head[4 + 4 + 14 + 8 + 4];
    if (!readAt(file, offset, head, sizeof head) || memcmp(head, kGlyphTag, 4) != 0)
        return 0;
    DWORD count;
    memcpy(&count, head + 30, 4);
    DWORD size = GetFileSize(file, NULL);
    // The cap on the count keeps count * 5 within a DWORD for the sizes used below, and the 64-bit
    // sum cannot wrap when compared with the file size.
    if (count > 1000000 || static_cast<unsigned long long>(offset) + sizeof head + count * 5ull > size)
        return 0;
    if (v->nCount + static_cast<long long>(count) > v->nMax)
        return 0;
    std::vector<BYTE> pts(count * 5 + 1);
    DWORD got = 0;
    // No seek is needed: readAt stopped right after the fixed part, where the points begin.
    if (count && (!ReadFile(file, pts.data(), count * 5, &got, NULL) || got != count * 5))
        return 0;
    if (header)
        memcpy(header, head + 8, 14);
    if (metrics) {
        // Only the first half is stored in a record; the second half of the caller's metrics is
        // left untouched.
        memcpy(&metrics->half[0], head + 22, 8);
    }
    for (DWORD i = 0; i < count; ++i) {
        short x, y;
        memcpy(&x, &pts[i * 5], 2);
        memcpy(&y, &pts[i * 5 + 2], 2);
        BYTE c = pts[i * 5 + 4];
        v->pPt[v->nCount++] = {static_cast<float>(x), static_cast<float>(y), (c & 0x7F) | ((c & 0x80) ? DPT_CLOSE : 0)};
    }
    v->wAttr = 0;
    return 1;
}

// Appends the glyph and points the (row, cell) entry at it for the flagged variants.
KVAPI int jFontFNXWriteGlyf(HANDLE file, int row, int cell, int bH, int bV, const BYTE* header,
                            const FnxMetrics* metrics, const DrawVect* v, FnxInfo* info)
{
    if (file == INVALID_HANDLE_VALUE || !file || !info || !v || v->dwValid != kVectMagic || (!bH && !bV))
        return 0;
    // Row 0 holds the single-byte codes 0 to 255, while the other rows count both row and cell
    // from 1.
    if (row < 0 || row > info->nRows || (row == 0 ? cell < 0 || cell > 255 : cell < 1 || cell > 94))
        return 0;
    std::vector<BYTE> rec;
    if (!fnxFormatGlyph(header, metrics, v, &rec))
        return 0;
    // The record goes to the end of the file, so replacing a glyph leaves the old record in place
    // but no longer used by the variants written. A file too short to hold its index is refused,
    // since the record would land inside it.
    DWORD at = GetFileSize(file, NULL);
    if (at == INVALID_FILE_SIZE || at < info->offIndex + fnxFaceIndexSize(info->nRows))
        return 0;
    if (!writeAt(file, at, rec.data(), static_cast<DWORD>(rec.size())))
        return 0;
    DWORD entry = fnxFaceEntryOffset(*info, row, cell);
    BYTE e[10];
    if (!readAt(file, entry, e, sizeof e))
        return 0;
    // An entry is two key bytes, then the offsets for bH and bV. Only the flagged ones change, so
    // the entry is read first to keep the other; with both flags set they share one record.
    if (bH)
        memcpy(e + 2, &at, 4);
    if (bV)
        memcpy(e + 6, &at, 4);
    if (!writeAt(file, entry, e, sizeof e))
        return 0;
    ++info->nGlyphs;
    info->offEnd = at + static_cast<DWORD>(rec.size());
    // The header comes last, after the record and its entry, so a failure while writing the record
    // leaves the index pointing where it did.
    return writeAt(file, 4, info, sizeof *info) ? 1 : 0;
}

// ---- FNX faces: a registered font read whole and checked once (fnxface.cpp) ----

namespace {
constexpr size_t kMaxFaceFile = 64u << 20;  // more than any outline font of 94 rows needs
}  // namespace

// Returns a face only after every record its index names has been checked, because fnxFaceGlyph
// later reads the buffer without bounds checks. Callers share the face as const, which keeps that
// check valid. Any failure gives null.
std::shared_ptr<const FnxFace> fnxFaceLoad(const char* path)
{
    if (!path || !path[0])
        return nullptr;
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return nullptr;
    auto face = std::make_shared<FnxFace>();
    DWORD high = 0, size = GetFileSize(f, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kMaxFaceFile;
    if (ok) {
        face->data.resize(size);
        DWORD got = 0;
        // An empty file gets through here without a read and is turned down by fnxFaceCheck.
        ok = size == 0 || (ReadFile(f, face->data.data(), size, &got, NULL) && got == size);
    }
    CloseHandle(f);
    if (!ok || !fnxFaceCheck(face->data.data(), face->data.size(), &face->info))
        return nullptr;
    return face;
}
