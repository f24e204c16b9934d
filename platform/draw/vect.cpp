// Draw: vector buffers (paths of points), their transforms, dashing and widening, and matrices.
#include <math.h>
#include <string.h>

#include <algorithm>

#include "drawint.h"

// Keeps paths as flat arrays of coded points with a pen and a fill, edits them in place and
// registers them as shape objects in a drawing database. A figure begins at a start point, an arc
// is a mid point followed by an end point, and a close flag sits on a figure's last point.
// Dashing, widening and the extent of arcs go through vectFlatten, which yields plain polylines;
// setFigures writes new outlines back. Edits clear wAttr, so vectComputeMinMax works out the
// extent again on the next request. Ownership differs between the registering calls: some store a
// clone, while jdxGDB_VectRegist takes the caller's own buffer.
static_assert(sizeof(VECTPT) == 12, "vector point");
static_assert(offsetof(DrawVect, nCount) == 8 && offsetof(DrawVect, wAttr) == 0xC, "vector record");
static_assert(offsetof(DrawVect, pen) == 0x10 && offsetof(DrawVect, fill) == 0x86, "vector record");
static_assert(offsetof(DrawVect, pen) + offsetof(PENINFO, fWidth) == 0x12, "pen width");
static_assert(offsetof(DrawVect, pen) + offsetof(PENINFO, fDash) == 0x16, "dash data");
static_assert(offsetof(DrawVect, pen) + offsetof(PENINFO, nCap) == 0x7E, "end cap");
static_assert(offsetof(DrawVect, pen) + offsetof(PENINFO, nJoin) == 0x80, "join");
static_assert(offsetof(DrawVect, pen) + offsetof(PENINFO, fMiterLimit) == 0x82, "miter limit");
static_assert(offsetof(DrawVect, fill) + offsetof(FILLINFO, wRule) == 0x8A, "fill rule");

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxCapacity = 10000000;
constexpr double kPathUnits = 100.0;  // GDI path units per mm while widening

// Circle through three points; 0 when they are (nearly) on a line.
int circle3(double x0, double y0, double x1, double y1, double x2, double y2, double* cx, double* cy, double* r)
{
    // d is four times the signed area of the triangle, so a value near zero means no unique
    // circle. For (1,0), (0,1), (-1,0) d is 4 and each s is 1, which gives centre (0,0) and radius
    // 1.
    double d = 2 * (x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1));
    if (fabs(d) < 1e-12)
        return 0;
    double s0 = x0 * x0 + y0 * y0, s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2;
    *cx = (s0 * (y1 - y2) + s1 * (y2 - y0) + s2 * (y0 - y1)) / d;
    *cy = (s0 * (x2 - x1) + s1 * (x0 - x2) + s2 * (x1 - x0)) / d;
    *r = hypot(x0 - *cx, y0 - *cy);
    // A radius of 1e9 or more counts as a line too, so arcPoints does not work from a centre that
    // far away.
    return *r < 1e9;
}

// Appends the arc from p0 through pm to p1 (p0 excluded) with the given chord tolerance.
void arcPoints(const DPOINT& p0, const DPOINT& pm, const DPOINT& p1, double tol, std::vector<DPOINT>& out)
{
    double cx, cy, r;
    // Without a circle the arc becomes two straight pieces through pm. This also happens when p0
    // and p1 coincide, since d is then exactly 0.
    if (!circle3(p0.x, p0.y, pm.x, pm.y, p1.x, p1.y, &cx, &cy, &r)) {
        out.push_back(pm);
        out.push_back(p1);
        return;
    }
    double a0 = atan2(p0.y - cy, p0.x - cx);
    double am = atan2(pm.y - cy, pm.x - cx);
    double a1 = atan2(p1.y - cy, p1.x - cx);
    auto norm = [](double a) {
        while (a < 0)
            a += 2 * kPi;
        while (a >= 2 * kPi)
            a -= 2 * kPi;
        return a;
    };
    // Counter-clockwise sweep from a0 to a1; when the middle point is not on it, go clockwise.
    double sweep = norm(a1 - a0);
    if (sweep == 0)
        sweep = 2 * kPi;
    // With a0 = 0, am = pi and a1 = pi/2 the counter-clockwise sweep is pi/2, but pm lies at pi,
    // outside it. The sweep becomes -3pi/2 and passes through pm.
    if (norm(am - a0) > sweep)
        sweep -= 2 * kPi;
    // A chord spanning the angle step departs from the circle by r * (1 - cos(step / 2)); solving
    // that for tol gives this formula. With r = 10 and tol = 0.02 the step is about 0.126, so a
    // quarter circle takes 13 chords.
    double step = tol > 0 && tol < r ? 2 * acos(1 - tol / r) : kPi / 8;
    if (step < 1e-3)
        step = 1e-3;
    int n = static_cast<int>(ceil(fabs(sweep) / step));
    if (n < 2)
        n = 2;
    // Bounds the output for large radii: the smallest step of 1e-3 would otherwise need over 6000
    // chords for a full circle.
    if (n > 4096)
        n = 4096;
    for (int i = 1; i < n; ++i) {
        double a = a0 + sweep * i / n;
        out.push_back({static_cast<float>(cx + r * cos(a)), static_cast<float>(cy + r * sin(a))});
    }
    // The end point is stored as given, not computed from the angle, so the next segment joins
    // without a rounding gap.
    out.push_back(p1);
}

int addPoint(DrawVect* v, float x, float y, int code)
{
    // The buffer does not grow here: a full vector refuses the point and stays unchanged.
    if (!v || v->nCount >= v->nMax)
        return 0;
    v->pPt[v->nCount++] = {x, y, code};
    v->wAttr = 0;
    return 1;
}

// Replaces the points of v by figures (each closed or not); fails without change when they do not fit.
int setFigures(DrawVect* v, const std::vector<DPOINT>& pts, const std::vector<int>& counts,
               const std::vector<char>& closed)
{
    // The size is tested before the first write, which is what leaves v intact on failure. The
    // counts must add up to no more than pts.size(), because the loop below walks pts by them
    // without a further test.
    if (static_cast<int>(pts.size()) > v->nMax)
        return 0;
    size_t at = 0;
    int n = 0;
    for (size_t f = 0; f < counts.size(); ++f) {
        for (int i = 0; i < counts[f]; ++i, ++at)
            v->pPt[n++] = {pts[at].x, pts[at].y, i == 0 ? DPT_START : DPT_LINE};
        if (closed[f] && counts[f] > 0)
            v->pPt[n - 1].nCode |= DPT_CLOSE;
    }
    v->nCount = n;
    v->wAttr = 0;
    return 1;
}

}  // namespace

DrawVect* vectAlloc(int capacity)
{
    if (capacity < 1 || capacity > kMaxCapacity)
        return nullptr;
    auto* v = static_cast<DrawVect*>(jMemAlloc(sizeof(DrawVect)));
    if (!v)
        return nullptr;
    // The record and its points are two allocations, so a failure of the second must release the
    // first.
    v->pPt = static_cast<VECTPT*>(jMemAlloc(sizeof(VECTPT) * capacity));
    if (!v->pPt) {
        jMemFree(v);
        return nullptr;
    }
    v->dwValid = kVectMagic;
    v->nMax = capacity;
    mmEmpty(&v->mm);
    return v;
}

DrawVect* vectNew(int capacity)
{
    DrawVect* v = vectAlloc(capacity);
    if (v) {
        jPENINFOInit(&v->pen);
        jFILLINFOInit(&v->fill);
    }
    return v;
}

void vectFree(DrawVect* v)
{
    if (!v)
        return;
    // The points belong to the record and go with it. There is no test of dwValid here;
    // jdxVectClose makes it before calling.
    jMemFree(v->pPt);
    v->dwValid = 0;
    jMemFree(v);
}

DrawVect* vectClone(const DrawVect* src)
{
    // The clone gets just enough room for the source's points, so a later addPoint on a clone with
    // points fails. An empty source still asks for 1, because vectAlloc refuses 0.
    DrawVect* v = vectAlloc(src->nCount > 0 ? src->nCount : 1);
    if (!v)
        return nullptr;
    // The memcpy of the whole record overwrites pPt and nMax, so the clone's own values are saved
    // first and put back after. Otherwise both records would point to one buffer and free it
    // twice.
    VECTPT* pts = v->pPt;
    int cap = v->nMax;
    memcpy(v, src, sizeof(DrawVect));
    v->pPt = pts;
    v->nMax = cap;
    if (src->nCount > 0)
        memcpy(pts, src->pPt, sizeof(VECTPT) * src->nCount);
    return v;
}

// Figures as polylines: arcs flattened with the tolerance (mm).
int vectFlatten(const DrawVect* v, double tol, std::vector<DPOINT>& pts, std::vector<int>& counts,
                std::vector<char>& closed)
{
    // The results are emptied before the validity test, so a caller that ignores the return value
    // sees no figures. Afterwards the counts add up to pts.size(), and each figure has at least
    // one point.
    pts.clear();
    counts.clear();
    closed.clear();
    if (!v || v->dwValid != kVectMagic)
        return 0;
    size_t figStart = 0;
    bool open = false;
    for (int i = 0; i < v->nCount; ++i) {
        const VECTPT& p = v->pPt[i];
        int code = p.nCode & 0xFF;
        // A point that follows a closed figure, or comes first of all, starts a figure whatever
        // its code says. An open figure is ended here without the closed mark.
        if (code == DPT_START || !open) {
            if (open)
                counts.push_back(static_cast<int>(pts.size() - figStart)), closed.push_back(0);
            figStart = pts.size();
            pts.push_back({p.x, p.y});
            open = true;
        } else if (code == DPT_ARCMID && i + 1 < v->nCount && (v->pPt[i + 1].nCode & 0xFF) == DPT_ARCEND) {
            // p0 is copied because arcPoints appends to pts, and a reference to its last element
            // could dangle once the vector reallocates.
            DPOINT p0 = pts.back();
            DPOINT pm = {p.x, p.y};
            DPOINT p1 = {v->pPt[i + 1].x, v->pPt[i + 1].y};
            arcPoints(p0, pm, p1, tol, pts);
            // The end point is used up together with the mid point, so the close test below looks
            // at the end point's flag.
            ++i;
        } else {
            // A mid point with no end point after it is also taken as a plain line point.
            pts.push_back({p.x, p.y});
        }
        if (v->pPt[i].nCode & DPT_CLOSE) {
            counts.push_back(static_cast<int>(pts.size() - figStart));
            closed.push_back(1);
            open = false;
        }
    }
    if (open) {
        counts.push_back(static_cast<int>(pts.size() - figStart));
        closed.push_back(0);
    }
    return 1;
}

void vectComputeMinMax(DrawVect* v)
{
    // Bit 0 of wAttr says that mm is up to date; code that changes points must clear it or this
    // returns the old extent.
    if (v->wAttr & 1)
        return;
    MinMax mm;
    mmEmpty(&mm);
    bool hasArc = false;
    for (int i = 0; i < v->nCount; ++i) {
        mmAddPoint(&mm, v->pPt[i].x, v->pPt[i].y);
        if ((v->pPt[i].nCode & 0xFF) == DPT_ARCMID)
            hasArc = true;
    }
    // The three points of an arc do not bound it. With radius 10 and points at 45, 60 and 135
    // degrees the highest given y is 8.66, while the arc rises to 10; the flattened points bring
    // that in to within about 0.01.
    if (hasArc) {
        std::vector<DPOINT> pts;
        std::vector<int> counts;
        std::vector<char> closed;
        vectFlatten(v, 0.01, pts, counts, closed);
        for (const DPOINT& p : pts)
            mmAddPoint(&mm, p.x, p.y);
    }
    v->mm = mm;
    v->wAttr |= 1;
}

// Arcs turned into short lines (each figure keeps its start and closing). With mayGrow the
// buffer is enlarged as needed; otherwise it must fit, or nothing changes (0).
int vectArcsToLines(DrawVect* v, bool mayGrow)
{
    bool arcs = false;
    for (int i = 0; i < v->nCount && !arcs; ++i)
        arcs = (v->pPt[i].nCode & 0xFF) == DPT_ARCMID;
    // A vector without arcs is left alone and keeps its buffer, so callers may call this freely.
    if (!arcs)
        return 1;
    std::vector<DPOINT> pts;
    std::vector<int> counts;
    std::vector<char> closed;
    vectFlatten(v, 0.005, pts, counts, closed);
    if (static_cast<int>(pts.size()) > v->nMax) {
        if (!mayGrow)
            return 0;
        // The old buffer is freed only once the new one exists, so running out of memory leaves
        // the vector whole. Its old points need no copying, since pts already holds the flattened
        // figures.
        auto* np = static_cast<VECTPT*>(jMemAlloc(sizeof(VECTPT) * pts.size()));
        if (!np)
            return 0;
        jMemFree(v->pPt);
        v->pPt = np;
        v->nMax = static_cast<int>(pts.size());
    }
    return setFigures(v, pts, counts, closed);
}

void vectTransform(DrawVect* v, const Affine& m, bool mayGrow)
{
    // Three-point arcs stay circles: under a transform that does not keep circles (a scale that
    // differs between the axes, a shear) they are made lines first, so the shape stays true.
    bool similar = fabs((m.a * m.a + m.b * m.b) - (m.c * m.c + m.d * m.d)) < 1e-9 && fabs(m.a * m.c + m.b * m.d) < 1e-9;
    // The test wants both axis images equally long and at right angles. A rotation, an even scale
    // or a mirror passes; a scale of 2 by 1 gives 4 - 1 = 3 and does not.
    if (!similar)
        vectArcsToLines(v, mayGrow);
    for (int i = 0; i < v->nCount; ++i) {
        // Both coordinates are read before either is written, because the new y depends on the old
        // x.
        double x = v->pPt[i].x, y = v->pPt[i].y;
        v->pPt[i].x = static_cast<float>(m.a * x + m.c * y + m.e);
        v->pPt[i].y = static_cast<float>(m.b * x + m.d * y + m.f);
    }
    v->wAttr = 0;
}

static DrawVect* vectCheck(DrawVect* v)
{
    return v && v->dwValid == kVectMagic ? v : nullptr;
}

KVAPI DrawVect* jdxVectOpen(int capacity)
{
    return vectNew(capacity);
}

KVAPI int jdxVectClose(DrawVect* v)
{
    if (!vectCheck(v))
        return 0;
    vectFree(v);
    return 1;
}

KVAPI int jVectVecClear(DrawVect* v)
{
    if (!vectCheck(v))
        return 0;
    // Only the points go; the buffer, its capacity, the pen and the fill stay for reuse.
    v->nCount = 0;
    v->wAttr = 0;
    return 1;
}

KVAPI int jVectAddPoint(DrawVect* v, float x, float y, int code)
{
    // x != x holds only for NaN, which would spoil later extents and transforms.
    if (!vectCheck(v) || x != x || y != y)
        return 0;
    return addPoint(v, x, y, code);
}

// Closes the current figure (the one begun by the last start point).
KVAPI int jVectSetLoop(DrawVect* v)
{
    if (!vectCheck(v) || v->nCount == 0)
        return 0;
    // The flag goes on the last point added, so this is called after the figure's points.
    // vectFlatten then begins a new figure with the next point, even one coded as a line.
    v->pPt[v->nCount - 1].nCode |= DPT_CLOSE;
    v->wAttr = 0;
    return 1;
}

KVAPI PENINFO* jVectRefPeninfo(DrawVect* v)
{
    // The pointer leads into the record itself: writes take effect at once, and it must not be
    // used after jdxVectClose.
    return vectCheck(v) ? &v->pen : NULL;
}

KVAPI int jVectMove(DrawVect* v, float dx, float dy)
{
    if (!vectCheck(v))
        return 0;
    vectTransform(v, {1, 0, 0, 1, dx, dy}, false);
    return 1;
}

KVAPI int jVectResize(DrawVect* v, float cx, float cy, float fx, float fy, int reserved)
{
    (void)reserved;
    // A zero factor is refused because it would collapse the shape for good; a negative one
    // mirrors it.
    if (!vectCheck(v) || !(fx == fx) || !(fy == fy) || fx == 0 || fy == 0)
        return 0;
    // The offsets keep (cx, cy) in place. With cx = 10 and fx = 2 the offset is -10, so x = 10
    // stays at 10 and x = 15 moves to 20.
    vectTransform(v, {fx, 0, 0, fy, cx - cx * fx, cy - cy * fy}, false);
    return 1;
}

KVAPI int jVectRotate(DrawVect* v, float cx, float cy, float radians)
{
    if (!vectCheck(v) || radians != radians)
        return 0;
    double c = cos(radians), s = sin(radians);
    // The offsets carry the centre back to itself. About (0,0) a quarter turn takes (1,0) to
    // (0,1), so positive angles run counter-clockwise with y upwards.
    vectTransform(v, {c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy}, false);
    return 1;
}

KVAPI int jVectGetMinMax(DrawVect* v, MinMax* out)
{
    if (!vectCheck(v) || !out)
        return 0;
    vectComputeMinMax(v);
    *out = v->mm;
    // An empty vector gives 0, although its empty extent has been written to out.
    return !mmIsEmpty(v->mm);
}

KVAPI int jdxVectCopy(DrawVect* dst, const DrawVect* src)
{
    if (!vectCheck(dst) || !src || src->dwValid != kVectMagic || src->nCount > dst->nMax)
        return 0;
    // dst keeps its own buffer and capacity, while the pen, fill, cached extent and point count
    // come from src. The capacity was tested above, so the points fit.
    VECTPT* pts = dst->pPt;
    int cap = dst->nMax;
    memcpy(dst, src, sizeof(DrawVect));
    dst->pPt = pts;
    dst->nMax = cap;
    if (src->nCount)
        memcpy(pts, src->pPt, sizeof(VECTPT) * src->nCount);
    return 1;
}

// Dashes the outline: kind 0 solid, 2 uses dash 1 / gap 1, 4 two pairs, 6 three pairs (mm).
// Fails cleanly, leaving the vector as it was, when the dashes would exceed its capacity.
KVAPI int jdxVectDash(DrawVect* v, int kind, const float* dash)
{
    if (!vectCheck(v))
        return 0;
    if (kind == 0)
        return 1;
    if ((kind != 2 && kind != 4 && kind != 6) || !dash)
        return 0;
    double pattern[6];
    double total = 0;
    for (int i = 0; i < kind; ++i) {
        // Negative, NaN and very large entries count as zero length instead of failing the call.
        pattern[i] = dash[i] > 0 && dash[i] < 1e6f ? dash[i] : 0;
        total += pattern[i];
    }
    // A pattern without length could not advance along the line, so the outline stays solid.
    if (total <= 0)
        return 1;
    std::vector<DPOINT> pts;
    std::vector<int> counts;
    std::vector<char> closed;
    vectFlatten(v, 0.02, pts, counts, closed);
    std::vector<DPOINT> out;
    std::vector<int> outCounts;
    std::vector<char> outClosed;
    size_t at = 0;
    for (size_t f = 0; f < counts.size(); ++f) {
        std::vector<DPOINT> fig(pts.begin() + at, pts.begin() + at + counts[f]);
        at += counts[f];
        // The closing side is not stored as a point of its own; repeating the first point makes it
        // get dashes like the other sides.
        if (closed[f] && !fig.empty())
            fig.push_back(fig.front());
        // The pattern starts afresh with a full dash for each figure, but runs on around the
        // corners within one.
        int seg = 0;
        double left = pattern[0];
        bool on = true;
        int curCount = 0;
        auto startDash = [&](DPOINT p) {
            out.push_back(p);
            curCount = 1;
        };
        // Every point in out must belong to a count in outCounts, or setFigures would split the
        // figures at the wrong places. Hence a lone point is taken out again rather than left
        // uncounted.
        auto endDash = [&]() {
            if (curCount > 1) {
                outCounts.push_back(curCount);
                outClosed.push_back(0);
            } else if (curCount == 1) {
                out.pop_back();
            }
            curCount = 0;
        };
        if (fig.size() < 2)
            continue;
        startDash(fig[0]);
        for (size_t i = 1; i < fig.size(); ++i) {
            DPOINT a = fig[i - 1], b = fig[i];
            double len = hypot(b.x - a.x, b.y - a.y), pos = 0;
            // Steps through the pattern changes inside this segment. On a line of length 10 with
            // dash 3 and gap 2, the changes fall at 3, 5 and 8, giving the dashes 0-3 and 5-8. A
            // segment of zero length does not enter, so the division by len is sound.
            while (len - pos > left) {
                pos += left;
                DPOINT p = {static_cast<float>(a.x + (b.x - a.x) * pos / len),
                            static_cast<float>(a.y + (b.y - a.y) * pos / len)};
                if (on) {
                    out.push_back(p);
                    ++curCount;
                    endDash();
                } else {
                    startDash(p);
                }
                on = !on;
                seg = (seg + 1) % kind;
                left = pattern[seg];
                // Testing inside the loop stops a very fine pattern early, before out grows far
                // beyond what v could hold.
                if (static_cast<int>(out.size()) > v->nMax)
                    return 0;
            }
            // What remains of the current dash or gap carries over into the next segment, so a
            // dash can bend around a corner.
            left -= len - pos;
            if (on) {
                out.push_back(b);
                ++curCount;
            }
            if (static_cast<int>(out.size()) > v->nMax)
                return 0;
        }
        // A dash still running at the end of the figure is cut short there and recorded. In a gap
        // there is nothing pending.
        if (on)
            endDash();
    }
    return setFigures(v, out, outCounts, outClosed);
}

// Replaces the outline by the outline of its stroke (closed figures), through a GDI path.
KVAPI int jdxVectWidenPath(DrawVect* v, float width, int cap, int join, float miter)
{
    // Written as !(width > 0) so that NaN is refused along with zero and negative widths.
    if (!vectCheck(v) || !(width > 0) || width > 1e5f)
        return 0;
    std::vector<DPOINT> pts;
    std::vector<int> counts;
    std::vector<char> closed;
    vectFlatten(v, 0.02, pts, counts, closed);
    if (pts.empty())
        return 1;
    HDC dc = CreateCompatibleDC(NULL);
    if (!dc)
        return 0;
    SetGraphicsMode(dc, GM_ADVANCED);
    DWORD style = PS_GEOMETRIC | PS_SOLID;
    style |= cap == 1 ? PS_ENDCAP_SQUARE : cap == 3 ? PS_ENDCAP_FLAT : PS_ENDCAP_ROUND;
    style |= join == 1 ? PS_JOIN_MITER : join == 3 ? PS_JOIN_BEVEL : PS_JOIN_ROUND;
    LOGBRUSH lb = {BS_SOLID, 0, 0};
    // Widths and coordinates become whole hundredths of a mm: 0.25 turns into 25 units. A width
    // that rounds to 0 becomes 1 unit.
    DWORD w = static_cast<DWORD>(width * kPathUnits + 0.5);
    HPEN pen = ExtCreatePen(style, w ? w : 1, &lb, 0, NULL);
    // WidenPath strokes with the pen selected in the DC, so the pen and the miter limit must be
    // set before it runs.
    HGDIOBJ old = SelectObject(dc, pen);
    if (miter > 0)
        SetMiterLimit(dc, miter, NULL);
    BeginPath(dc);
    size_t at = 0;
    for (size_t f = 0; f < counts.size(); ++f) {
        std::vector<POINT> gp(counts[f]);
        for (int i = 0; i < counts[f]; ++i)
            gp[i] = {static_cast<LONG>(lround(pts[at + i].x * kPathUnits)),
                     static_cast<LONG>(lround(pts[at + i].y * kPathUnits))};
        at += counts[f];
        // gp[0] exists because vectFlatten yields no empty figure. A figure of one point is given
        // a line onto itself so that the path holds a segment there.
        MoveToEx(dc, gp[0].x, gp[0].y, NULL);
        if (gp.size() > 1)
            PolylineTo(dc, gp.data() + 1, static_cast<DWORD>(gp.size() - 1));
        else
            LineTo(dc, gp[0].x, gp[0].y);
        if (closed[f])
            CloseFigure(dc);
    }
    EndPath(dc);
    // FlattenPath turns the curves left by widening into lines, so the loop below meets only moves
    // and lines and can store each point as it comes.
    int ok = WidenPath(dc) && FlattenPath(dc);
    // This first call only asks for the number of points. Nothing is written to v unless they all
    // fit its capacity; an empty result counts as success and leaves the outline as it was.
    int n = ok ? GetPath(dc, NULL, NULL, 0) : -1;
    int result = 0;
    if (n > 0 && n <= v->nMax) {
        std::vector<POINT> gp(n);
        std::vector<BYTE> types(n);
        GetPath(dc, gp.data(), types.data(), n);
        std::vector<DPOINT> out;
        std::vector<int> outCounts;
        std::vector<char> outClosed;
        int cur = 0;
        for (int i = 0; i < n; ++i) {
            BYTE t = types[i] & ~PT_CLOSEFIGURE;
            // A move ends the figure before it. Stroke outlines are areas, so each figure is
            // stored as closed whatever its close bit says.
            if (t == PT_MOVETO && cur) {
                outCounts.push_back(cur);
                outClosed.push_back(1);
                cur = 0;
            }
            out.push_back({static_cast<float>(gp[i].x / kPathUnits), static_cast<float>(gp[i].y / kPathUnits)});
            ++cur;
        }
        if (cur) {
            outCounts.push_back(cur);
            outClosed.push_back(1);
        }
        result = setFigures(v, out, outCounts, outClosed);
        if (result) {
            // Only the low four bits of dwKind change. The area takes the pen's colour, so it
            // looks like the stroke it replaces, and rule 1 (winding) keeps overlapping parts of
            // the stroke filled.
            v->fill.dwKind = (v->fill.dwKind & ~0xFu) | DFILL_SOLID;
            v->fill.wRule = 1;
            v->fill.crFill = v->pen.crPen;
        }
    } else if (n == 0) {
        result = 1;
    }
    // The pen must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteDC(dc);
    return result;
}

// Takes the pen and fill given (NULL keeps them) and recomputes the extent.
KVAPI int jdxVectSetAttri(DrawVect* v, const PENINFO* pen, const FILLINFO* fill)
{
    if (!vectCheck(v))
        return 0;
    if (pen)
        v->pen = *pen;
    if (fill)
        v->fill = *fill;
    v->wAttr = 0;
    vectComputeMinMax(v);
    return 1;
}

// ---- registering vectors as objects ----

namespace {

DrawBox* vectObject(DrawDB* db, DrawVect* adopted, DrawBox* ref, int place)
{
    DrawBox* b = boxNew(db, DOBJ_SHAPE);
    if (!b)
        return nullptr;
    b->vect = adopted;
    if (!boxFinishCreate(db, b, ref, place)) {
        // The vector is detached before the box is freed, so on failure it still belongs to the
        // caller, who frees or keeps it.
        b->vect = nullptr;
        boxFreeTree(b);
        return nullptr;
    }
    return b;
}

DrawBox* refBox(DrawDB* db, intptr_t ref, intptr_t box)
{
    // A box, when given, wins over ref; a ref of 0 or -1 stands for the root.
    if (box)
        return boxResolve(db, box);
    if (ref == -1 || ref == 0)
        return db->root;
    return boxResolve(db, ref);
}

}  // namespace

KVAPI int jVectCreate(HGDB gdb, DrawVect* v)
{
    drawRecord("jVectCreate %d", v ? v->nCount : 0);
    DrawDB* db = dbOf(gdb);
    if (!db || !vectCheck(v) || v->nCount < 1)
        return -1;
    // The object gets a clone, so the caller keeps v and may go on changing or close it.
    DrawVect* copy = vectClone(v);
    if (!copy)
        return -1;
    DrawBox* b = vectObject(db, copy, db->root, DPLACE_LAST);
    if (!b) {
        vectFree(copy);
        return -1;
    }
    return b->nId;
}

// A polyline drawn with the database's current pen and fill.
KVAPI int jVectPolyline(HGDB gdb, const DPOINT* pts, int count, int closedFig)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !pts || count < 2)
        return -1;
    // The capacity equals count, so the addPoint calls below cannot run out of room. The new
    // object adopts this vector without another copy.
    DrawVect* v = vectNew(count);
    if (!v)
        return -1;
    for (int i = 0; i < count; ++i)
        addPoint(v, pts[i].x, pts[i].y, i == 0 ? DPT_START : DPT_LINE);
    if (closedFig)
        jVectSetLoop(v);
    v->pen.crPen = db->param.crPen;
    v->pen.nLineType = db->param.bPen ? 1 : 0;
    // No width of its own set: the pen's default width, as the view gives the shapes it draws.
    if (db->param.fPenWidth > 0.0f)
        v->pen.fWidth = db->param.fPenWidth;
    v->fill.crFill = db->param.crFill;
    // An open polyline is not filled even when the database has filling switched on.
    v->fill.dwKind = db->param.bFill && closedFig ? DFILL_SOLID : DFILL_NONE;
    DrawBox* b = vectObject(db, v, db->root, DPLACE_LAST);
    if (!b) {
        vectFree(v);
        return -1;
    }
    return b->nId;
}

// Two argument orders are in use: (gdb, vector, ref id, ref box, place) and
// (gdb, ref id, ref box, place, vector); the order is told apart by the vector's record.
KVAPI HBOX jdxGDB_VectCopyRegist(HGDB gdb, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return NULL;
    DrawVect* v;
    intptr_t ref, box, place;
    // The order of the tests matters: a1 is read as a vector record only after it has proved to be
    // neither a root value nor a known object.
    if (a1 != -1 && a1 != 0 && !boxResolve(db, a1) && vectCheck(reinterpret_cast<DrawVect*>(a1))) {
        v = reinterpret_cast<DrawVect*>(a1);
        ref = a2;
        box = a3;
        place = a4;
    } else {
        v = vectCheck(reinterpret_cast<DrawVect*>(a4));
        ref = a1;
        box = a2;
        place = a3;
    }
    if (!v || v->nCount < 1)
        return NULL;
    DrawBox* r = refBox(db, ref, box);
    // The parent is found before cloning, so an unknown parent costs no copy and ends in NULL.
    DrawVect* copy = r ? vectClone(v) : nullptr;
    if (!copy)
        return NULL;
    DrawBox* b = vectObject(db, copy, r, static_cast<int>(place));
    if (!b)
        vectFree(copy);
    return reinterpret_cast<HBOX>(b);
}

// Adopts the buffer itself (shrunk to its points); on failure the caller still owns it.
KVAPI HBOX jdxGDB_VectRegist(HGDB gdb, DrawVect* v, HBOX ref, int place)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !vectCheck(v) || v->nCount < 1)
        return NULL;
    DrawBox* r = ref ? boxCheck(ref) : db->root;
    if (!r || r->db != db)
        return NULL;
    // Shrinks only when more than 16 points are spare: 100 points in a buffer of 1000 move to one
    // of 100, 990 points stay. If the smaller buffer cannot be had, the large one is kept. The
    // record stays the same, but a pPt the caller noted earlier is stale.
    if (v->nMax > v->nCount + 16) {
        auto* pts = static_cast<VECTPT*>(jMemAlloc(sizeof(VECTPT) * v->nCount));
        if (pts) {
            memcpy(pts, v->pPt, sizeof(VECTPT) * v->nCount);
            jMemFree(v->pPt);
            v->pPt = pts;
            v->nMax = v->nCount;
        }
    }
    return reinterpret_cast<HBOX>(vectObject(db, v, r, place));
}

// ---- outlines of objects ----

static int appendOutline(const DrawBox* b, DrawVect* v)
{
    // An object of type 0 adds nothing, and its children are skipped too, yet it does not count as
    // a failure.
    if (!b->nType)
        return 1;
    // The first object with a vector or text sets the pen and fill while the buffer is empty.
    // Later objects add points only, so a group comes out in one style.
    if (v->nCount == 0) {
        if (b->vect) {
            v->pen = b->vect->pen;
            v->fill = b->vect->fill;
        } else if (b->text) {
            v->pen = b->text->ti.paint.pen;
            v->fill = b->text->ti.paint.fill;
        }
    }
    if (b->vect) {
        if (v->nCount + b->vect->nCount > v->nMax)
            return 0;
        memcpy(v->pPt + v->nCount, b->vect->pPt, sizeof(VECTPT) * b->vect->nCount);
        v->nCount += b->vect->nCount;
        v->wAttr = 0;
    } else if (b->nType == DOBJ_TEXT && b->text) {
        if (!textToVect(b->text, v))
            return 0;
    } else if (b->img) {
        if (v->nCount + 4 > v->nMax)
            return 0;
        // An image contributes its four corners as one closed figure.
        for (int i = 0; i < 4; ++i)
            addPoint(v, b->img->pt[i].x, b->img->pt[i].y, i == 0 ? DPT_START : DPT_LINE);
        jVectSetLoop(v);
    }
    // Children follow their parent, depth first. The first one that does not fit stops the walk,
    // and the caller drops what was added.
    for (const DrawBox* c = b->first; c; c = c->next)
        if (!appendOutline(c, v))
            return 0;
    return 1;
}

// Appends the object's outline (texts as glyph outlines) to the buffer; 0 when it does not fit.
KVAPI int jVectCopyObject(HGDB gdb, DOBJ obj, DrawVect* v)
{
    DrawBox* b = boxResolve(dbOf(gdb), obj);
    if (!b || !vectCheck(v))
        return 0;
    int keep = v->nCount;
    if (!appendOutline(b, v)) {
        // Putting the count back drops whatever was appended before the room ran out.
        v->nCount = keep;
        return 0;
    }
    return 1;
}

KVAPI int jObjTreeVectCopyObject(HBOX box, DrawVect* v)
{
    DrawBox* b = boxCheck(box);
    if (!b || !vectCheck(v))
        return 0;
    int keep = v->nCount;
    if (!appendOutline(b, v)) {
        v->nCount = keep;
        return 0;
    }
    return 1;
}

// ---- points and matrices ----

KVAPI int jPointRotate(DPOINT* pt, const DPOINT* centre, float degrees)
{
    if (!pt || !centre)
        return 0;
    // The angle is in degrees here, while jVectRotate and jMathMtrxRotate take radians. Turning
    // (2,0) about (1,0) by 90 gives (1,1).
    double r = degrees * kPi / 180.0, c = cos(r), s = sin(r);
    double x = pt->x - centre->x, y = pt->y - centre->y;
    pt->x = static_cast<float>(centre->x + c * x - s * y);
    pt->y = static_cast<float>(centre->y + s * x + c * y);
    return 1;
}

KVAPI float jMathLenPt(const DPOINT* a, const DPOINT* b)
{
    // A missing point gives 0, which looks the same as two equal points.
    if (!a || !b)
        return 0;
    return static_cast<float>(hypot(b->x - a->x, b->y - a->y));
}

// 3 x 3 matrices of doubles, row vectors: (x, y, 1) * m.
KVAPI int jMathMtrxInit(double* m)
{
    if (!m)
        return 0;
    // Indices 0, 4 and 8 are the diagonal, so this is the identity.
    for (int i = 0; i < 9; ++i)
        m[i] = i % 4 == 0 ? 1.0 : 0.0;
    return 1;
}

// Composes a counter-clockwise rotation by radians about (cx, cy) after m.
KVAPI int jMathMtrxRotate(double* m, double cx, double cy, double radians)
{
    if (!m)
        return 0;
    double c = cos(radians), s = sin(radians);
    double r[9] = {c, s, 0, -s, c, 0, cx - c * cx + s * cy, cy - s * cx - c * cy, 1};
    double t[9];
    // Computes m * r. With row vectors the left matrix acts first, so the rotation follows
    // whatever m already does. The product goes to t because each row of m is still needed while
    // its new values are formed.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[i * 3 + j] = m[i * 3] * r[j] + m[i * 3 + 1] * r[3 + j] + m[i * 3 + 2] * r[6 + j];
    memcpy(m, t, sizeof t);
    return 1;
}

KVAPI int jMathMtrxConvPoint(const double* m, double x, double y, double* ox, double* oy)
{
    if (!m || !ox || !oy)
        return 0;
    // w stays 1 for moves, rotations and scales, and differs only for a perspective matrix. At w =
    // 0 the point has no image, and the outputs are left untouched.
    double w = x * m[2] + y * m[5] + m[8];
    if (w == 0)
        return 0;
    *ox = (x * m[0] + y * m[3] + m[6]) / w;
    *oy = (x * m[1] + y * m[4] + m[7]) / w;
    return 1;
}
