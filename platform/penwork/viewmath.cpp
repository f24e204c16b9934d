// View geometry of the view control.
#include "viewmath.h"

#include <cmath>

// Places a drawing in millimetres, y upwards, in a window in pixels, y downwards, and does the
// arithmetic for moving and editing it. The four conversions rest on one rule: a point's distance
// from the left or bottom edge in mm, times the scale, is its distance in pixels. Zoom, scroll and
// fit rewrite the scale and origin of the caller's transform, and check their input before the
// first write, so a refusal leaves it whole. The rest works on plain coordinates and keeps no
// state between calls.
float pwToPxX(const PwXform* v, float mm)
{
    return (mm - v->ox) * v->sx;
}

// Measured up from the bottom edge, then taken from the height: at scale 1 and origin 0, 100 mm in
// a 600 pixel window is y = 500.
float pwToPxY(const PwXform* v, float mm)
{
    return static_cast<float>(v->h) - (mm - v->oy) * v->sy;
}

// Divides by the scale, which must not be zero.
float pwToMmX(const PwXform* v, float px)
{
    return v->ox + px / v->sx;
}

float pwToMmY(const PwXform* v, float py)
{
    return v->oy + (static_cast<float>(v->h) - py) / v->sy;
}

// A length has no origin to add. Only the x scale is used, so the result holds for both axes only
// while the two scales are equal.
float pwLenToMm(const PwXform* v, float px)
{
    return px / v->sx;
}

int pwZoomAbout(PwXform* v, float factor, float px, float py)
{
    if (!std::isfinite(factor) || factor <= 0.0f || !std::isfinite(px) || !std::isfinite(py))
        return 0;
    float nsx = v->sx * factor;
    float nsy = v->sy * factor;
    // Both axes are tested before either is stored, so the scales can't drift apart at a limit.
    if (nsx < kPwMinScale || nsy < kPwMinScale || nsx > kPwMaxScale || nsy > kPwMaxScale)
        return 0;
    // Must be read with the old scale. The new origin is then solved from it: at scale 1, pixel
    // 200 is 200 mm; at scale 2 it lies 100 mm from the left edge, so ox becomes 100.
    float mx = pwToMmX(v, px);
    float my = pwToMmY(v, py);
    v->sx = nsx;
    v->sy = nsy;
    v->ox = mx - px / nsx;
    v->oy = my - (static_cast<float>(v->h) - py) / nsy;
    return 1;
}

int pwScrollBy(PwXform* v, float dx, float dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return 0;
    v->ox += dx / v->sx;
    // Subtracted because down in pixels is towards smaller mm.
    v->oy -= dy / v->sy;
    return 1;
}

int pwFitRect(PwXform* v, const PwRectF* r, float margin)
{
    float rw = r->x1 - r->x0;
    float rh = r->y1 - r->y0;
    float aw = static_cast<float>(v->w) - 2.0f * margin;
    float ah = static_cast<float>(v->h) - 2.0f * margin;
    // Written as !(x > 0) so that NaN is refused too. The margins must leave at least one pixel
    // each way.
    if (!(rw > 0.0f) || !(rh > 0.0f) || !std::isfinite(rw) || !std::isfinite(rh) || aw < 1.0f || ah < 1.0f)
        return 0;
    // The smaller ratio lets both sides fit; the larger would push one of them out of the window.
    float s = std::fmin(aw / rw, ah / rh);
    // Unlike zooming, fitting holds the scale at its limit and goes on, so a tiny rectangle is
    // centred without filling the window.
    if (s < kPwMinScale)
        s = kPwMinScale;
    if (s > kPwMaxScale)
        s = kPwMaxScale;
    v->sx = v->sy = s;
    float cx = (r->x0 + r->x1) * 0.5f;
    float cy = (r->y0 + r->y1) * 0.5f;
    // Steps back from the rectangle's centre by half the window, converted to mm.
    v->ox = cx - static_cast<float>(v->w) * 0.5f / s;
    v->oy = cy - static_cast<float>(v->h) * 0.5f / s;
    return 1;
}

float pwSnapGrid(float v, float origin, float spacing)
{
    if (!(spacing > 0.0f) || !std::isfinite(spacing))
        return v;
    // Counts steps from the origin, so the grid need not pass through 0. A value exactly halfway
    // goes to the line farther from the origin.
    return origin + std::round((v - origin) / spacing) * spacing;
}

float pwSnapList(float v, const float* pos, int count, float tol, int* hit)
{
    float best = v;
    float bestD = tol;
    int found = 0;
    for (int i = 0; i < count; ++i) {
        float d = std::fabs(pos[i] - v);
        // The limit starts at tol and shrinks with each match. With <= a guide exactly at tol
        // counts, and of two equally near ones the later wins: 51 between 50 and 52 gives 52.
        if (d <= bestD) {
            bestD = d;
            best = pos[i];
            found = 1;
        }
    }
    if (hit)
        *hit = found;
    return best;
}

void pwHandlePos(int handle, float l, float t, float r, float b, float* x, float* y)
{
    float cx = (l + r) * 0.5f;
    float cy = (t + b) * 0.5f;
    // 0 picks the left or top edge, 1 the middle, 2 the right or bottom. Handle 3 reads 2 and 1:
    // right edge, half height.
    static const signed char kx[8] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const signed char ky[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    // Keeps the index inside the tables; 8 wraps to 0.
    int i = handle & 7;
    *x = kx[i] == 0 ? l : (kx[i] == 1 ? cx : r);
    *y = ky[i] == 0 ? t : (ky[i] == 1 ? cy : b);
}

int pwHandleHit(float l, float t, float r, float b, float px, float py, float tol)
{
    // On a small selection the handles overlap, and the lowest number wins.
    for (int i = 0; i < 8; ++i) {
        float x, y;
        pwHandlePos(i, l, t, r, b, &x, &y);
        if (std::fabs(px - x) <= tol && std::fabs(py - y) <= tol)
            return i;
    }
    return -1;
}

void pwHandleScale(int handle, const PwRectF* r, float mx, float my, float minSize, float* ax, float* ay,
                   float* scx, float* scy)
{
    // Handles in pixel order: top is the mm maximum of y.
    static const signed char kx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};  // -1 moves x0, 1 moves x1
    // The signs are turned round against pixel order, because the top edge is y1 in mm.
    static const signed char ky[8] = {1, 1, 1, 0, -1, -1, -1, 0};  // 1 moves y1, -1 moves y0
    int i = handle & 7;
    float w = r->x1 - r->x0;
    float h = r->y1 - r->y0;
    *scx = 1.0f;
    *scy = 1.0f;
    *ax = kx[i] < 0 ? r->x1 : r->x0;
    *ay = ky[i] < 0 ? r->y1 : r->y0;
    // A side of zero length keeps scale 1, which avoids dividing by zero.
    if (kx[i] != 0 && w > 0.0f) {
        float nw = kx[i] > 0 ? mx - r->x0 : r->x1 - mx;
        // Catches a drag past the anchor, where the new width turns negative, and NaN as well.
        if (!(nw >= minSize))
            nw = minSize;
        *scx = nw / w;
    }
    if (ky[i] != 0 && h > 0.0f) {
        float nh = ky[i] > 0 ? my - r->y0 : r->y1 - my;
        if (!(nh >= minSize))
            nh = minSize;
        *scy = nh / h;
    }
}

PwRectF pwRectOf(float xa, float ya, float xb, float yb)
{
    PwRectF r;
    r.x0 = std::fmin(xa, xb);
    r.x1 = std::fmax(xa, xb);
    r.y0 = std::fmin(ya, yb);
    r.y1 = std::fmax(ya, yb);
    return r;
}

int pwRectInside(const PwRectF* outer, const PwRectF* inner)
{
    // Shared edges still count as inside.
    return inner->x0 >= outer->x0 && inner->x1 <= outer->x1 && inner->y0 >= outer->y0 && inner->y1 <= outer->y1;
}

int pwRectTouch(const PwRectF* a, const PwRectF* b)
{
    // Rectangles that meet only at an edge or corner count as touching.
    return a->x0 <= b->x1 && b->x0 <= a->x1 && a->y0 <= b->y1 && b->y0 <= a->y1;
}

int pwRectHas(const PwRectF* r, float x, float y, float tol)
{
    return x >= r->x0 - tol && x <= r->x1 + tol && y >= r->y0 - tol && y <= r->y1 + tol;
}

namespace {

// Returns the new count, so calls can be chained. Once max is reached, further points are dropped
// and the count stays.
int addPt(float* out, int n, int max, float x, float y)
{
    if (n < max) {
        out[2 * n] = x;
        out[2 * n + 1] = y;
        return n + 1;
    }
    return n;
}

// Quarter-circle corner from angle a0 (radians) in 8 steps around (cx, cy).
int addCorner(float* out, int n, int max, float cx, float cy, float rx, float ry, float a0)
{
    // Nine points, both ends included, 11.25 degrees apart.
    for (int i = 0; i <= 8; ++i) {
        float a = a0 + static_cast<float>(i) * 3.14159265f / 16.0f;
        n = addPt(out, n, max, cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return n;
}

}  // namespace

void pwShapeOptsDefault(PwShapeOpts* o)
{
    o->nCorners = 6;
    o->nRays = 12;
    o->fRound = 15.0f;
    o->fDepth = 60.0f;
}

int pwShapeOutline(int kind, float ax, float ay, float bx, float by, float* out, int max, int* closed,
                   const PwShapeOpts* opt)
{
    PwShapeOpts o;
    pwShapeOptsDefault(&o);
    if (opt) {
        // Out-of-range settings are held at their limits.
        o.nCorners = opt->nCorners < 3 ? 3 : opt->nCorners > 64 ? 64 : opt->nCorners;
        o.nRays = opt->nRays < 3 ? 3 : opt->nRays > 64 ? 64 : opt->nRays;
        // The negated test sends NaN to the lower limit as well.
        o.fRound = !(opt->fRound >= 0.0f) ? 0.0f : opt->fRound > 50.0f ? 50.0f : opt->fRound;
        o.fDepth = !(opt->fDepth >= 5.0f) ? 5.0f : opt->fDepth > 95.0f ? 95.0f : opt->fDepth;
    }
    PwRectF r = pwRectOf(ax, ay, bx, by);
    if (kind == 3) {
        // Shrinks the box before its size and centre are taken. From (40, 30) to (10, 10) the side
        // is 20, leaving x 20 to 40 and y 10 to 30.
        float side = std::fmin(r.x1 - r.x0, r.y1 - r.y0);
        float sx = bx >= ax ? 1.0f : -1.0f, sy = by >= ay ? 1.0f : -1.0f;
        r = pwRectOf(ax, ay, ax + sx * side, ay + sy * side);
    }
    float w = r.x1 - r.x0, h = r.y1 - r.y0;
    float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
    const float pi = 3.14159265f;
    int n = 0;
    *closed = 1;
    switch (kind) {
    case 0:
        n = addPt(out, n, max, r.x0, r.y0);
        n = addPt(out, n, max, r.x1, r.y0);
        n = addPt(out, n, max, r.x1, r.y1);
        n = addPt(out, n, max, r.x0, r.y1);
        break;
    case 1:
    case 6: {
        // A 30 x 20 box gets radius 3 at 15 %, or 10 as a round bar.
        float rad = kind == 6 ? std::fmin(w, h) * 0.5f : std::fmin(w, h) * o.fRound / 100.0f;
        // The corners follow one another counter-clockwise from (x1, y0), each starting at the
        // angle where the last ended, so the straight sides join them.
        n = addCorner(out, n, max, r.x1 - rad, r.y0 + rad, rad, rad, -pi / 2.0f);
        n = addCorner(out, n, max, r.x1 - rad, r.y1 - rad, rad, rad, 0.0f);
        n = addCorner(out, n, max, r.x0 + rad, r.y1 - rad, rad, rad, pi / 2.0f);
        n = addCorner(out, n, max, r.x0 + rad, r.y0 + rad, rad, rad, pi);
        break;
    }
    case 2:
    case 3:
        // One point every 5 degrees. The first isn't repeated, since the figure is closed.
        for (int i = 0; i < 72; ++i) {
            float a = static_cast<float>(i) * 2.0f * pi / 72.0f;
            n = addPt(out, n, max, cx + w * 0.5f * std::cos(a), cy + h * 0.5f * std::sin(a));
        }
        break;
    case 4:
        for (int i = 0; i < o.nCorners; ++i) {
            // Starts at 90 degrees, which puts the first corner at the top centre.
            float a = pi / 2.0f + static_cast<float>(i) * 2.0f * pi / static_cast<float>(o.nCorners);
            n = addPt(out, n, max, cx + w * 0.5f * std::cos(a), cy + h * 0.5f * std::sin(a));
        }
        break;
    case 5:
        for (int i = 0; i < 2 * o.nRays; ++i) {
            float a = pi / 2.0f + static_cast<float>(i) * pi / static_cast<float>(o.nRays);
            // Odd points are the inner ones: at depth 60 a half width of 5 becomes 3.
            float k = (i & 1) ? o.fDepth / 100.0f : 1.0f;
            n = addPt(out, n, max, cx + w * 0.5f * k * std::cos(a), cy + h * 0.5f * k * std::sin(a));
        }
        break;
    case 7:
        *closed = 0;
        // Runs from the right end over the top to the left, both ends included. The centre sits on
        // the bottom edge and the full height is the radius, so the arc fills the box.
        for (int i = 0; i <= 36; ++i) {
            float a = static_cast<float>(i) * pi / 36.0f;
            n = addPt(out, n, max, cx + w * 0.5f * std::cos(a), r.y0 + h * std::sin(a));
        }
        break;
    default:
        return 0;
    }
    return n;
}
