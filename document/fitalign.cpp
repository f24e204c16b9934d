/*
 * Fits the selected objects to a target rectangle in two stages. A pure calculation turns the
 * flags and two rectangles into one scale and one offset per axis, and the selection pass applies
 * them through the editing calls. That pass first gathers the union of the selected frames, then
 * takes either the union or each object's own frame as the box. The calculation holds the corner
 * x0, y0 fixed while scaling and measures offsets from the scaled box, so the resize uses that
 * corner as its base and comes before the move.
 */
#include "fitalign.h"

#include <algorithm>

namespace {

float width(const MinMax& m) { return m.x1 - m.x0; }
float height(const MinMax& m) { return m.y1 - m.y0; }

// An inverted frame or a single point has nothing to fit; a straight line does.
bool emptyFrame(const MinMax& m)
{
    // The comparison is negated so that a NaN coordinate also counts as empty.
    return !(m.x0 <= m.x1 && m.y0 <= m.y1) || (m.x0 == m.x1 && m.y0 == m.y1);
}

struct IdList {
    int* ids = nullptr;
    int count = 0;
    ~IdList()
    {
        if (ids)
            jObjIDClose(ids);
    }
};

void fitOne(HGDB gdb, int id, const MinMax& target, const MinMax& box, int flags)
{
    float dx = 0, dy = 0, sx = 1, sy = 1;
    selFitCalc(&target, &box, &dx, &dy, &sx, &sy, flags);
    if (sx != 1.0f || sy != 1.0f) {
        ResizeOptions opt = {1, 1, 1};
        jEditResize(gdb, id, box.x0, box.y0, sx, sy, &opt);
    }
    if (dx != 0.0f || dy != 0.0f)
        jEditMove(gdb, id, dx, dy);
}

}  // namespace

int selFitCalc(const MinMax* target, const MinMax* box, float* dx, float* dy, float* sx, float* sy, int flags)
{
    if (!target || !box)
        return 0;
    const MinMax& t = *target;
    MinMax b = *box;
    float scaleX = 1.0f, scaleY = 1.0f, offX = 0.0f, offY = 0.0f;
    const float tw = width(t), th = height(t);
    // A box of zero width or height (a straight line) is never divided by: that axis keeps 1.
    if ((flags & kFitStretchW) && tw > 0.0f && width(b) > 0.0f) {
        scaleX = tw / width(b);
        b.x1 = b.x0 + tw;
    }
    if ((flags & kFitStretchH) && th > 0.0f && height(b) > 0.0f) {
        scaleY = th / height(b);
        b.y1 = b.y0 + th;
    }
    // The smaller ratio wins, so the box fits on both axes: a 20 x 25 box in a 100 x 50 target has
    // ratios 5 and 2, takes 2 and becomes 40 x 50.
    if ((flags & kFitUniform) && tw > 0.0f && th > 0.0f) {
        const float bw = width(b), bh = height(b);
        float s = 0.0f;
        if (bw > 0.0f && bh > 0.0f)
            s = std::min(tw / bw, th / bh);
        else if (bw > 0.0f)
            s = tw / bw;
        else if (bh > 0.0f)
            s = th / bh;
        if (s > 0.0f) {
            scaleX = scaleY = s;
            b.x1 = b.x0 + bw * s;
            b.y1 = b.y0 + bh * s;
        }
    }
    switch (flags & kFitHMask) {
    case 1: offX = t.x0 - b.x1; break;
    case 2: offX = t.x0 - b.x0; break;
    // Centres are matched after scaling: target 0..100 and box 10..50 give 50 - 30 = 20.
    case 3: offX = (t.x0 + t.x1) / 2 - (b.x0 + b.x1) / 2; break;
    case 4: offX = t.x1 - b.x1; break;
    case 5: offX = t.x1 - b.x0; break;
    default: break;
    }
    switch (flags & kFitVMask) {
    case 0x10: offY = t.y1 - b.y0; break;
    case 0x20: offY = t.y1 - b.y1; break;
    case 0x30: offY = (t.y0 + t.y1) / 2 - (b.y0 + b.y1) / 2; break;
    case 0x40: offY = t.y0 - b.y0; break;
    case 0x50: offY = t.y0 - b.y1; break;
    default: break;
    }
    if (dx)
        *dx = offX;
    if (dy)
        *dy = offY;
    if (sx)
        *sx = scaleX;
    if (sy)
        *sy = scaleY;
    return 1;
}

int jSelFitAlign(HGDB gdb, const MinMax* target, int flags, int bEach)
{
    if (!gdb || !target)
        return 0;
    IdList list;
    list.ids = jObjIDOpen(gdb, &list.count);
    if (!list.ids)
        return 0;
    // Each filter returns the reduced count, which is the length the next step may read; IdList
    // closes the list on every return.
    list.count = jObjSelectByScope(gdb, list.count, list.ids, -1, 2);
    list.count = jObjSelectByFlag(gdb, list.count, list.ids, 1, DFLG_SELECTED);
    if (list.count <= 0)
        return 0;
    MinMax common = {0, 0, 0, 0};
    bool have = false;
    for (int i = 0; i < list.count; ++i) {
        MinMax f;
        if (!jObjGetFrame(gdb, list.ids[i], &f) || emptyFrame(f))
            continue;
        if (!have) {
            common = f;
            have = true;
        } else {
            jMinMaxJudge(&common, f.x0, f.y0);
            jMinMaxJudge(&common, f.x1, f.y1);
        }
    }
    if (!have || emptyFrame(common))
        return 0;
    for (int i = 0; i < list.count; ++i) {
        if (bEach == 1) {
            // Each object by its own frame; one with nothing to fit stays where it is.
            MinMax f;
            if (!jObjGetFrame(gdb, list.ids[i], &f) || emptyFrame(f))
                continue;
            fitOne(gdb, list.ids[i], *target, f, flags);
        } else {
            // One scale, base corner and offset serve the whole selection, so the objects keep
            // their arrangement.
            fitOne(gdb, list.ids[i], *target, common, flags);
        }
    }
    return 1;
}
