// Draw, print device: pages and pieces of whole, divided and strip-run prints.
#include "pdev_layout.h"

#include <math.h>

namespace {

// Turns a drawing area in millimetres into pages that list placed pieces. A whole print gives one
// page, a division one page per chosen tile, a strip run rows of copies across a roll. Both layout
// functions build a PdevPlace, let applyMatrix fold the print matrix into it and only then read
// its placed size, because a quarter turn swaps width and height. pdevStripFromSrun prepares the
// strip input from a record. The page list is cleared first, and 0 comes back when the input
// yields no page.
bool near0(double v)
{
    return fabs(v) < 1e-9;
}

// A piece's placement after the print matrix: a quarter turn toggles the piece's turn, the
// scales multiply, the shift moves the piece on the page (mm of the drawing, y up).
void applyMatrix(const double* m, PdevPlace* p)
{
    // A matrix that cannot be printed leaves the piece exactly as it was.
    if (!pdevMatrixPrintable(m))
        return;
    double sx = m[0], sy = m[4];
    if (near0(m[0]) && near0(m[4])) {
        p->rot = !p->rot;
        sx = fabs(m[1]);
        sy = fabs(m[3]);
    }
    p->scX *= static_cast<float>(fabs(sx));
    p->scY *= static_cast<float>(fabs(sy));
    // The shift is multiplied by the scale just updated above, so these lines must stay last: 5 mm
    // at scale 2 moves the piece 10 mm. The y shift is subtracted because page y runs down.
    p->px += static_cast<float>(m[6]) * p->scX;
    p->py -= static_cast<float>(m[7]) * p->scY;
}

int countAlong(float len, float tile, float ov)
{
    // n tiles cover n * (tile - ov) + ov, solved here for n. A length of 500 with tiles of 210 and
    // an overlap of 10 gives 490 / 200 = 2.45, so 3 tiles.
    double f = (static_cast<double>(len) - ov) / (static_cast<double>(tile) - ov);
    // Written as !(f > 0) so that NaN fails too; the upper bound keeps the cast to int in range.
    if (!(f > 0) || f > 1e6)
        return 0;
    int n = static_cast<int>(f);
    if (f > n)
        ++n;
    return n < 1 ? 1 : n;
}

}  // namespace

KVAPI int jStripRunChk(float w, float len, float gap)
{
    if (!isfinite(w) || !isfinite(len) || !isfinite(gap) || len + gap <= 0)
        return 0;
    // n pieces need only n - 1 gaps, hence the extra gap on the roll width: 300 wide, pieces of
    // 90, gap 10 gives 310 / 100, so 3.
    double n = floor((static_cast<double>(w) + gap) / (static_cast<double>(len) + gap));
    if (!(n >= 1))
        return 0;
    return n > 100000 ? 100000 : static_cast<int>(n);
}

KVAPI float jSrunGetSrunWidth(const STRIPRUN* sr)
{
    if (!sr || !isfinite(sr->fRollWidth) || !(sr->fRollWidth > 0))
        return 0.0f;
    // The left and right margins of the roll (@64, @68) are not printed on.
    float l = isfinite(sr->f17[0]) && sr->f17[0] > 0 ? sr->f17[0] : 0.0f;
    float r = isfinite(sr->f17[1]) && sr->f17[1] > 0 ? sr->f17[1] : 0.0f;
    float w = sr->fRollWidth - l - r;
    // Margins that use up the roll give 0, which pdevLayoutStrip refuses.
    return w > 0 ? w : 0.0f;
}

void pdevStripFromSrun(const STRIPRUN& sr, PdevStripIn* s)
{
    *s = PdevStripIn{};
    s->copies = sr.nCopies;
    s->rows = sr.nRows;
    s->turned = sr.nOrient == 3 ? 1 : 0;
    s->rollWidth = jSrunGetSrunWidth(&sr);
    // The same left margin that the usable width leaves out; the layout adds it back to the page
    // width and to the first column.
    s->left = isfinite(sr.f17[0]) && sr.f17[0] > 0 ? sr.f17[0] : 0.0f;
    s->lead = 0;
    s->spaceX = isfinite(sr.fSpaceX) && sr.fSpaceX > 0 ? sr.fSpaceX : 0.0f;
    s->spaceY = isfinite(sr.fSpaceY) && sr.fSpaceY > 0 ? sr.fSpaceY : 0.0f;
    s->crop = sr.nCrop & 0x20 ? 1 : 0;
    s->byRow = (sr.dwFlags & 0xF0) == 0x20 ? 1 : 0;
}

int pdevMatrixPrintable(const double* m)
{
    if (!m)
        return 0;
    for (int i = 0; i < 9; ++i)
        if (!isfinite(m[i]))
            return 0;
    if (!near0(m[2]) || !near0(m[5]) || fabs(m[8] - 1.0) > 1e-9)
        return 0;
    // Upright scales must be positive, so a mirrored or half-turned matrix is refused.
    bool axes = near0(m[1]) && near0(m[3]) && m[0] > 0 && m[4] > 0;
    bool quarter = near0(m[0]) && near0(m[4]) && !near0(m[1]) && !near0(m[3]);
    return axes || quarter ? 1 : 0;
}

int pdevTileGrid(float w, float h, float tw, float th, float ov, int* cols, int* rows)
{
    *cols = *rows = 0;
    // The overlap must be smaller than both tile sides, or the step from tile to tile would not be
    // positive.
    if (!(w > 0) || !(h > 0) || !(tw > 0) || !(th > 0) || !(ov >= 0) || ov >= tw || ov >= th)
        return 0;
    int nx = countAlong(w, tw, ov), ny = countAlong(h, th, ov);
    if (nx < 1 || ny < 1 || nx > 99 || ny > 99)
        return 0;
    *cols = nx;
    *rows = ny;
    return 1;
}

int pdevLayoutPages(const PdevLayoutIn& in, std::vector<PdevPage>* pages)
{
    pages->clear();
    const PdevDevInfo& di = in.di;
    const float x0 = in.area[0], y0 = in.area[1], x1 = in.area[2], y1 = in.area[3];
    if (!(x1 > x0) || !(y1 > y0))
        return 0;
    const float margin = di.nCrop ? kPdevCropMargin : 0.0f;
    const int rot = di.bRotate ? 1 : 0;
    if (!di.bDivide) {
        float sx = di.fScaleX > 0 ? di.fScaleX : 1.0f, sy = di.fScaleY > 0 ? di.fScaleY : 1.0f;
        PdevPlace p{x0, y0, x1, y1, margin, margin, sx, sy, rot};
        applyMatrix(in.matrix, &p);
        PdevPage pg{p.placedW() + 2 * margin, p.placedH() + 2 * margin, -1, {p}};
        pages->push_back(pg);
        return 1;
    }
    // Division: tiles of the area in the document's own orientation, numbered by rows from the
    // top-left; each tile its own page, turned with the image when it lies turned.
    int cols, rows;
    const float ovX = di.fOverX, ovY = di.fOverY;
    if (!pdevTileGrid(x1 - x0, y1 - y0, di.fDivW, di.fDivH, ovX > ovY ? ovX : ovY, &cols, &rows))
        return 0;
    std::vector<int> tiles;
    // Chosen tiles keep their order and repeats, and numbers outside the grid are dropped; if none
    // is left, the function returns 0.
    if (di.nTiles > 0 && di.nTiles <= 10000) {
        for (int i = 0; i < di.nTiles; ++i)
            if (di.nTile[i] >= 0 && di.nTile[i] < cols * rows)
                tiles.push_back(di.nTile[i]);
    } else {
        for (int t = 0; t < cols * rows; ++t)
            tiles.push_back(t);
    }
    for (int t : tiles) {
        // With 3 columns, tile 4 is column 1 of row 1. At a width of 210 and an overlap of 10 it
        // starts 200 mm from the left edge, repeating the last 10 mm of its neighbour.
        int c = t % cols, r = t / cols;
        float tx0 = x0 + c * (di.fDivW - ovX), tx1 = tx0 + di.fDivW;
        float ty1 = y1 - r * (di.fDivH - ovY), ty0 = ty1 - di.fDivH;
        if (tx1 > x1)
            tx1 = x1;
        if (ty0 < y0)
            ty0 = y0;
        PdevPlace p{tx0, ty0, tx1, ty1, margin, margin, 1.0f, 1.0f, rot};
        applyMatrix(in.matrix, &p);
        // The page is the whole tile, also where the drawing ends inside it.
        float tw = rot ? di.fDivH : di.fDivW, th = rot ? di.fDivW : di.fDivH;
        // A tile 297 high that holds only 100 mm of drawing moves right by 197 mm.
        if (rot)
            p.px += tw - p.placedW();  // the tile's top edge lies on the right
        PdevPage pg{tw + 2 * margin, th + 2 * margin, t, {p}};
        pages->push_back(pg);
    }
    return pages->empty() ? 0 : 1;
}

int pdevLayoutStrip(const PdevLayoutIn& in, const PdevStripIn& s, std::vector<PdevPage>* pages)
{
    pages->clear();
    const float x0 = in.area[0], y0 = in.area[1], x1 = in.area[2], y1 = in.area[3];
    if (!(x1 > x0) || !(y1 > y0) || s.copies < 1 || s.copies > 10000 || !(s.rollWidth > 0))
        return 0;
    float sx = in.di.fScaleX > 0 ? in.di.fScaleX : 1.0f, sy = in.di.fScaleY > 0 ? in.di.fScaleY : 1.0f;
    // Placed at 0, 0, so that after applyMatrix px and py hold just the matrix shift, which ox and
    // oy then add to every copy.
    PdevPlace proto{x0, y0, x1, y1, 0, 0, sx, sy, s.turned ? 1 : 0};
    applyMatrix(in.matrix, &proto);
    const float margin = s.crop ? kPdevCropMargin : 0.0f;
    const float cw = proto.placedW(), ch = proto.placedH();
    // Neighbours stay at least two crop margins apart, so their marks do not run into each other:
    // a spacing of 5 becomes 20 with crop marks.
    const float stepX = cw + (s.spaceX > 2 * margin ? s.spaceX : 2 * margin);
    const float stepY = ch + (s.spaceY > 2 * margin ? s.spaceY : 2 * margin);
    int across = jStripRunChk(s.rollWidth - 2 * margin, cw, stepX - cw);
    if (across < 1)
        return 0;
    // Rounded up: 10 copies at 3 across need 4 rows. A row count given by the caller wins, even if
    // it leaves room for fewer copies.
    int rows = s.rows > 0 ? s.rows : (s.copies + across - 1) / across;
    if (rows > 10000)
        return 0;
    const float ox = s.left + proto.px + margin, oy = s.lead + proto.py + margin;
    const int perPage = s.rowsPerPage > 0 ? s.rowsPerPage : (s.byRow ? 1 : 0);
    PdevPage page{s.rollWidth + s.left, 0, -1, {}};
    int placed = 0;
    for (int r = 0; r < rows && placed < s.copies; ++r) {
        // Closes the full page before the next row starts; the empty list keeps row 0 from pushing
        // a blank page.
        if (perPage && r % perPage == 0 && !page.places.empty()) {
            pages->push_back(page);
            page.places.clear();
            page.h = 0;
        }
        float rowY = perPage ? oy + (r % perPage) * stepY : oy + r * stepY;
        for (int c = 0; c < across && placed < s.copies; ++c, ++placed) {
            PdevPlace p = proto;
            p.px = ox + c * stepX;
            p.py = rowY;
            page.places.push_back(p);
        }
        // The page grows to the lower edge of its last row, crop margin included.
        float bottom = rowY + ch + margin;
        if (bottom > page.h)
            page.h = bottom;
    }
    if (!page.places.empty())
        pages->push_back(page);
    return pages->empty() ? 0 : 1;
}
