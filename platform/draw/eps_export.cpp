// EPS export of a drawing (jFileSave with kind 0, a developer's tool): shapes as filled and
// stroked paths, texts as their glyph outlines, images with colorimage, masks as clip paths;
// hidden objects and layers left out. An EPSI preview rides along so that readers that only
// show previews (this library's own EPS import among them) have a picture.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "dgx_internal.h"
#include "jbase.h"
#include "drawint.h"
#include "eps_paths.h"
#include "file_internal.h"

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;
constexpr int kTextPoints = 1000000;
constexpr int kPreviewSide = 128;

struct EpsOut {
    std::string s;
    double x0, y0;  // mm at the bounding box's corner
    DrawVect* glyphs;
    DrawDB* db;
};

std::string colour(const Cref2& c)
{
    std::string line;
    if (jCref2GetFlg(&c) == 1)
        epsFormatCmyk(jCref2GetCMYK(&c), &line);
    else
        epsFormatRgb(jCref2GetRGB(&c), &line);
    return line;
}

// The outline of a vector as the current path.
int pathOf(EpsOut* e, const DrawVect* v)
{
    std::vector<DPOINT> pts;
    std::vector<int> counts;
    std::vector<char> closed;
    if (!vectFlatten(v, 0.05, pts, counts, closed) || pts.empty())
        return 0;
    EpsFigures figures(counts.size());
    size_t at = 0;
    for (size_t f = 0; f < counts.size(); ++f) {
        figures[f].closed = closed[f] != 0;
        for (int i = 0; i < counts[f]; ++i, ++at)
            figures[f].pts.push_back({(pts[at].x - e->x0) * kPtPerMm, (pts[at].y - e->y0) * kPtPerMm});
    }
    epsFormatFigures(figures, &e->s);
    return 1;
}

void shape(EpsOut* e, const DrawVect* v)
{
    int fill = (v->fill.dwKind & 0xF) != DFILL_NONE;
    int pen = v->pen.nLineType != 0;
    if ((!fill && !pen) || !pathOf(e, v))
        return;
    epsFormatPaint(fill, v->fill.wRule != 1, fill ? colour(v->fill.crFill) : std::string(), pen,
                   pen ? colour(v->pen.crPen) : std::string(), v->pen.fWidth > 0 ? v->pen.fWidth * kPtPerMm : 0.0, &e->s);
}

void text(EpsOut* e, const TextRec* r)
{
    e->glyphs->nCount = 0;
    if (!textToVect(r, e->glyphs) || !e->glyphs->nCount || !pathOf(e, e->glyphs))
        return;
    e->s += colour(r->ti.paint.fill.crFill);
    e->s += "fill\n";
}

void image(EpsOut* e, const BmpPlace* p)
{
    DrawBmp* b = bmpCheck(p->hBmp);
    if (!b)
        return;
    const PixStore* s = b->store;
    // The unit square of the image operator onto the corners: 0 bottom-left, 1 top-left,
    // 3 bottom-right.
    double ox = (p->pt[0].x - e->x0) * kPtPerMm, oy = (p->pt[0].y - e->y0) * kPtPerMm;
    double ax = (p->pt[3].x - p->pt[0].x) * kPtPerMm, ay = (p->pt[3].y - p->pt[0].y) * kPtPerMm;
    double bx = (p->pt[1].x - p->pt[0].x) * kPtPerMm, by = (p->pt[1].y - p->pt[0].y) * kPtPerMm;
    char t[256];
    snprintf(t, sizeof t, "gsave\n[%.4f %.4f %.4f %.4f %.4f %.4f] concat\n/row %d string def\n", ax, ay, bx, by, ox, oy,
             s->nWidth * 3);
    e->s += t;
    snprintf(t, sizeof t, "%d %d 8 [%d 0 0 %d 0 0] {currentfile row readhexstring pop} false 3 colorimage\n", s->nWidth,
             s->nHeight, s->nWidth, s->nHeight);
    e->s += t;
    static const char hex[] = "0123456789ABCDEF";
    int bpp = s->nBits / 8;
    for (int y = 0; y < s->nHeight; ++y) {  // bottom row first: the matrix above keeps y up
        const BYTE* row = s->pBits + size_t(y) * s->w0;
        for (int x = 0; x < s->nWidth; ++x) {
            const BYTE* px = row + x * bpp;
            const BYTE rgb[3] = {px[2], px[1], px[0]};
            for (BYTE v : rgb) {
                e->s += hex[v >> 4];
                e->s += hex[v & 15];
            }
        }
        e->s += '\n';
    }
    e->s += "grestore\n";
}

int shown(EpsOut* e, const DrawBox* b)
{
    return (b->dwFlg & DFLG_VISIBLE) && (dbLayerFlags(e->db, b->nLayer) & DLAYER_SHOWN);
}

void box(EpsOut* e, const DrawBox* b)
{
    if (!shown(e, b))
        return;
    switch (b->nType) {
    case DOBJ_SHAPE:
        if (b->vect)
            shape(e, b->vect);
        return;
    case DOBJ_TEXT:
        if (b->text)
            text(e, b->text);
        return;
    case DOBJ_IMAGE:
        if (b->img)
            image(e, b->img);
        return;
    default:
        break;
    }
    if (b->nType == DOBJ_GROUP && b->bMask && b->last && b->last->nType == DOBJ_SHAPE && b->last->vect) {
        // The last child's outline clips the others.
        e->s += "gsave\n";
        if (pathOf(e, b->last->vect))
            e->s += "clip\n";
        for (const DrawBox* k = b->first; k && k != b->last; k = k->next)
            box(e, k);
        e->s += "grestore\n";
        return;
    }
    for (const DrawBox* k = b->first; k; k = k->next)
        box(e, k);
}

// An EPSI preview of 8-bit grey, at most 128 pixels on the longer side.
void preview(EpsOut* e, HGDB gdb, const MinMax& r)
{
    double w = r.x1 - r.x0, h = r.y1 - r.y0;
    double k = kPreviewSide / (w > h ? w : h);
    int pw = int(w * k + 0.5), ph = int(h * k + 0.5);
    if (pw < 1)
        pw = 1;
    if (ph < 1)
        ph = 1;
    std::vector<DWORD> px(size_t(pw) * ph);
    if (!previewGdbRect(gdb, r, pw, ph, px.data()))
        return;
    std::vector<uint8_t> grey(px.size());
    for (int y = 0; y < ph; ++y)  // the preview runs from the top
        for (int x = 0; x < pw; ++x) {
            DWORD c = px[size_t(ph - 1 - y) * pw + x];
            grey[size_t(y) * pw + x] =
                uint8_t((int((c >> 16) & 255) * 30 + int((c >> 8) & 255) * 59 + int(c & 255) * 11) / 100);
        }
    epsFormatPreview(pw, ph, grey.data(), &e->s);
}

}  // namespace

int epsWriteFile(HGDB gdb, const char* path)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    // The box holds what is shown; hidden objects and layers take no room.
    MinMax r;
    mmEmpty(&r);
    for (const DrawBox* k = db->root->first; k; k = k->next)
        if ((k->dwFlg & DFLG_VISIBLE) && (dbLayerFlags(db, k->nLayer) & DLAYER_SHOWN))
            mmAddRect(&r, k->frame);
    if (mmIsEmpty(r) || !(r.x1 > r.x0 && r.y1 > r.y0))
        return 0;
    EpsOut e;
    e.x0 = r.x0;
    e.y0 = r.y0;
    e.db = db;
    e.glyphs = vectNew(kTextPoints);
    if (!e.glyphs)
        return 0;
    int ok = 0;
    try {
        const DGXINFO* info = fileDgxInfo();
        epsFormatHeader((r.x1 - r.x0) * kPtPerMm, (r.y1 - r.y0) * kPtPerMm,
                        info->szCreator[0] ? info->szCreator : info->szLibrary, &e.s);
        preview(&e, gdb, r);
        e.s += "save\n1 setlinejoin 1 setlinecap\n";
        for (const DrawBox* k = db->root->first; k; k = k->next)
            box(&e, k);
        e.s += "restore\nshowpage\n%%EOF\n";
        ok = jFilesWriteAtomic(path, e.s.data(), e.s.size());
    } catch (...) {
        ok = 0;
    }
    vectFree(e.glyphs);
    return ok;
}
