// Draw: finding objects at a point or inside a rectangle, for the view's clicks and area selection.
#include <math.h>

#include <vector>

#include "drawint.h"

namespace {

// Answers which objects lie under a point or inside a rectangle. jObjHitTest walks the top-level
// objects, filters them with pickable and lets hitBox decide by type, descending into groups;
// shapes go to hitVect, which flattens them to line segments and tests the filled area before the
// outline. jObjSelectInRect uses the same filter but compares frames only. Nothing is kept between
// calls; only the selection flag of objects is changed.
double segDist(const DPOINT& p, const DPOINT& a, const DPOINT& b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double l2 = dx * dx + dy * dy;
    // Position of p's foot along the segment, 0 at a and 1 at b; a segment of zero length uses a.
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    // Past an end the nearest point is the end itself: for (0,0)-(10,0) and p (13,4), t is 1.3,
    // becomes 1, and the distance is 5.
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Winding number of the figures around p (open figures count as closed, as they are filled).
int winding(const std::vector<DPOINT>& pts, const std::vector<int>& counts, const DPOINT& p)
{
    int wn = 0;
    size_t at = 0;
    // pts holds the figures one after another and counts their lengths, so at is the start of the
    // current figure; the modulo below joins its last point to its first.
    for (int n : counts) {
        for (int i = 0; i < n; ++i) {
            const DPOINT& a = pts[at + i];
            const DPOINT& b = pts[at + (i + 1) % n];
            double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            // One end counts at or below p.y and the other strictly above, so a corner level with
            // p is not counted twice. In the square (0,0), (10,0), (10,10), (0,10) with p (5,5),
            // only the right edge counts: cross is 50 and the result is 1.
            if (a.y <= p.y) {
                if (b.y > p.y && cross > 0)
                    ++wn;
            } else if (b.y <= p.y && cross < 0) {
                --wn;
            }
        }
        at += n;
    }
    return wn;
}

// Counts the edges to the right of p; an odd number means inside under the even-odd rule, so a
// figure within another cuts a hole.
int crossings(const std::vector<DPOINT>& pts, const std::vector<int>& counts, const DPOINT& p)
{
    int c = 0;
    size_t at = 0;
    for (int n : counts) {
        for (int i = 0; i < n; ++i) {
            const DPOINT& a = pts[at + i];
            const DPOINT& b = pts[at + (i + 1) % n];
            // The first test skips horizontal edges, which also keeps the division from meeting
            // zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                ++c;
        }
        at += n;
    }
    return c;
}

bool hitVect(const DrawVect* v, const DPOINT& p, double tol)
{
    std::vector<DPOINT> pts;
    std::vector<int> counts;
    std::vector<char> closed;
    // Curves are flattened to a quarter of the tolerance, but no finer than 0.01: tolerance 2
    // gives 0.5, tolerance 0 gives 0.01.
    vectFlatten(v, tol / 4 > 0.01 ? tol / 4 : 0.01, pts, counts, closed);
    if ((v->fill.dwKind & 0xF) != DFILL_NONE) {
        bool in = v->fill.wRule == 1 ? winding(pts, counts, p) != 0 : (crossings(pts, counts, p) & 1) != 0;
        if (in)
            return true;
    }
    // A drawn line is hit across its width: tolerance 1 with a pen 4 wide reaches 3 from the
    // centre line.
    double reach = tol + (v->pen.nLineType ? v->pen.fWidth / 2 : 0);
    size_t at = 0;
    for (size_t f = 0; f < counts.size(); ++f) {
        int n = counts[f];
        for (int i = 0; i + 1 < n; ++i)
            if (segDist(p, pts[at + i], pts[at + i + 1]) <= reach)
                return true;
        // Open figures fill as if closed, but their missing edge is not part of the outline. With
        // two points the closing edge would repeat the only segment.
        if (closed[f] && n > 2 && segDist(p, pts[at + n - 1], pts[at]) <= reach)
            return true;
        // A figure of one point has no segment to measure.
        if (n == 1 && hypot(p.x - pts[at].x, p.y - pts[at].y) <= reach)
            return true;
        at += n;
    }
    return false;
}

bool hitBox(const DrawBox* b, const DPOINT& p, double tol)
{
    if (!(b->dwFlg & DFLG_VISIBLE) || mmIsEmpty(b->frame))
        return false;
    const MinMax& f = b->frame;
    // Cheap rejection before the exact tests. The margin of 50 still lets outlines that reach
    // beyond the frame be tested.
    if (p.x < f.x0 - tol - 50 || p.x > f.x1 + tol + 50 || p.y < f.y0 - tol - 50 || p.y > f.y1 + tol + 50)
        return false;
    switch (b->nType) {
    case DOBJ_SHAPE:
        return b->vect && hitVect(b->vect, p, tol);
    case DOBJ_IMAGE: {
        if (!b->img)
            return false;
        // The four corners are tested as a polygon, so a rotated image is hit by its real shape;
        // the tolerance plays no part.
        std::vector<DPOINT> pts(b->img->pt, b->img->pt + 4);
        std::vector<int> counts{4};
        return (crossings(pts, counts, p) & 1) != 0;
    }
    case DOBJ_TEXT:
        return p.x >= f.x0 - tol && p.x <= f.x1 + tol && p.y >= f.y0 - tol && p.y <= f.y1 + tol;
    default:
        // In a masked group the last child is the clipping outline. It limits where the others can
        // be hit and is never a hit itself, so the loop below stops before it.
        if (b->nType == DOBJ_GROUP && b->bMask && b->last) {
            // Only what shows through the clipping outline can be hit.
            const DrawBox* m = b->last;
            bool inside;
            if (m->vect) {
                std::vector<DPOINT> pts;
                std::vector<int> counts;
                std::vector<char> closed;
                vectFlatten(m->vect, 0.05, pts, counts, closed);
                inside = (crossings(pts, counts, p) & 1) != 0;
            } else {
                inside = p.x >= m->frame.x0 && p.x <= m->frame.x1 && p.y >= m->frame.y0 && p.y <= m->frame.y1;
            }
            if (!inside)
                return false;
            for (const DrawBox* c = b->first; c && c != m; c = c->next)
                if (hitBox(c, p, tol))
                    return true;
            return false;
        }
        // Order is irrelevant here, since the answer is only whether some child is hit.
        for (const DrawBox* c = b->first; c; c = c->next)
            if (hitBox(c, p, tol))
                return true;
        return false;
    }
}

// Applied to top-level objects only; for children of a group hitBox checks the visible flag, but
// not their layer or lock.
bool pickable(DrawDB* db, const DrawBox* b, int skipLocked)
{
    int lf = dbLayerFlags(db, b->nLayer);
    if (!(lf & DLAYER_SHOWN) || !(b->dwFlg & DFLG_VISIBLE))
        return false;
    if (skipLocked && ((lf & DLAYER_LOCKED) || (b->dwFlg & DFLG_LOCKED)))
        return false;
    return true;
}

}  // namespace

// The uppermost top-level object under (x, y) mm within the tolerance (mm); -1 when none.
// Hidden objects and objects of hidden layers are never found; locked ones unless skipLocked is 0.
KVAPI int jObjHitTest(HGDB gdb, float x, float y, float tolerance, int skipLocked)
{
    DrawDB* db = dbOf(gdb);
    if (!db || x != x || y != y)
        return -1;
    DPOINT p = {x, y};
    double tol = tolerance > 0 ? tolerance : 0;
    // Goes from the last sibling back, so the uppermost hit ends the search. A hit inside a group
    // returns the group's id.
    for (DrawBox* b = db->root->last; b; b = b->prev)
        if (pickable(db, b, skipLocked) && hitBox(b, p, tol))
            return b->nId;
    return -1;
}

// Flags (0x08 with mode 1, or clears it with mode 2) every top-level object whose frame lies
// wholly inside the rectangle (inside 0) or touches it (inside 1 = any overlap); the count.
KVAPI int jObjSelectInRect(HGDB gdb, const MinMax* rect, int touch, int mode, int skipLocked)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !rect || (mode != 1 && mode != 2))
        return 0;
    MinMax r;
    jSetMinMax(&r, rect->x0, rect->y0, rect->x1, rect->y1);
    int n = 0;
    for (DrawBox* b = db->root->first; b; b = b->next) {
        if (!pickable(db, b, skipLocked) || mmIsEmpty(b->frame))
            continue;
        const MinMax& f = b->frame;
        // Shared edges count as touching: a frame from x 10 to 20 meets a rectangle from 0 to 10.
        bool in = touch ? !(f.x1 < r.x0 || f.x0 > r.x1 || f.y1 < r.y0 || f.y0 > r.y1)
                        : f.x0 >= r.x0 && f.x1 <= r.x1 && f.y0 >= r.y0 && f.y1 <= r.y1;
        if (!in)
            continue;
        // Objects outside the rectangle keep their flag, so selections add up over calls; the
        // count includes objects already in the wanted state.
        if (mode == 1)
            b->dwFlg |= DFLG_SELECTED;
        else
            b->dwFlg &= ~DFLG_SELECTED;
        ++n;
    }
    return n;
}
