// Draw: editing operations - transforms, delete, copy, group, mask, order, pen, fill and colour.
#include <math.h>
#include <string.h>

#include <algorithm>

#include "drawint.h"

// Callers hand a PenChange over as an untyped pointer, so the compiler cannot check its layout at
// the call; a field or packing change that alters its size stops the build here instead.
static_assert(sizeof(PenChange) == 122, "pen-change record");

namespace {

constexpr double kPi = 3.14159265358979323846;

Affine affMove(double dx, double dy)
{
    return {1, 0, 0, 1, dx, dy};
}

// The offsets ox - ox * sx and oy - oy * sy keep (ox, oy) where it is. With ox = 10 and sx = 2, x
// = 10 gives 20 - 10 = 10 and x = 12 gives 24 - 10 = 14. A negative factor mirrors: with sx = -1
// the offset is 20, so x = 12 lands on 8. The flips rely on this.
Affine affScale(double ox, double oy, double sx, double sy)
{
    return {sx, 0, 0, sy, ox - ox * sx, oy - oy * sy};
}

// Counter-clockwise by degrees (y upwards) about (cx, cy).
Affine affRotate(double cx, double cy, double degrees)
{
    double r = degrees * kPi / 180.0;
    double c = cos(r), s = sin(r);
    // Snap right angles so that repeated quarter turns stay exact.
    if (fabs(c) < 1e-12)
        c = 0;
    // cos and sin of a multiple of 90 degrees come out as tiny values near 1e-16 because pi is
    // rounded; left in, they would tilt straight edges slightly. With the snap, 90 degrees gives c
    // = 0, s = 1, and (1, 0) turns to (0, 1) about the origin.
    if (fabs(s) < 1e-12)
        s = 0;
    return {c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy};
}

// v == v is false for a NaN, and the two bounds shut out the infinities along with magnitudes of
// 1e30 and above.
bool finite(double v)
{
    return v == v && v < 1e30 && v > -1e30;
}

// Gives the factor for pen widths and dashes when an object is scaled. With both axes chosen it is
// the geometric mean, so sx = 4 and sy = 1 double the pen. Absolute values are taken because a
// mirroring scale is negative and a width must not become so. Without options the pen keeps its
// width.
double penScaleOf(double sx, double sy, const ResizeOptions* opt)
{
    if (!opt)
        return 1.0;
    if (opt->bPenX && opt->bPenY)
        return sqrt(fabs(sx * sy));
    if (opt->bPenX)
        return fabs(sx);
    if (opt->bPenY)
        return fabs(sy);
    return 1.0;
}

// boxTransform changes the records of the subtree but leaves the frames stale, so the frames are
// recomputed after it, up through the ancestors. Code that transforms a box should go through here
// or do the same.
void applyTree(DrawBox* b, const Affine& m, const ResizeOptions* opt, double penScale)
{
    boxTransform(b, m, opt, penScale);
    boxRecomputeTree(b);
}

// The boxes an id argument names: one box, or every top-level object for -1.
std::vector<DrawBox*> targets(DrawDB* db, DOBJ obj)
{
    std::vector<DrawBox*> v;
    if (!db)
        return v;
    // The list is taken before anything is changed, so callers may edit the boxes while walking
    // it. The root itself is left out in both branches; an unknown id or a NULL database gives an
    // empty list, which callers report as 0.
    if (obj == -1) {
        for (DrawBox* c = db->root->first; c; c = c->next)
            v.push_back(c);
    } else if (DrawBox* b = boxResolve(db, obj)) {
        if (b != db->root)
            v.push_back(b);
    }
    return v;
}

}  // namespace

// Applies m to this box's records and then to its children, without touching any frame. opt
// matters to texts, while penScale is worked out beforehand by the caller and goes to the pen of a
// vector.
void boxTransform(DrawBox* b, const Affine& m, const ResizeOptions* opt, double penScale)
{
    // The records may be shared with undo copies; changing them before they are this box's own
    // would alter the history too. When memory is short the box and its children are left
    // untouched.
    if (!boxOwn(b))
        return;
    // The outline was built from the text at its old place, so it is dropped rather than
    // transformed.
    if (b->outline) {
        vectFree(b->outline);
        b->outline = nullptr;
    }
    if (b->vect) {
        vectTransform(b->vect, m, true);
        b->vect->pen.fWidth = static_cast<float>(b->vect->pen.fWidth * penScale);
        // Dashes follow the pen's width, so the pattern keeps its proportions.
        for (float& d : b->vect->pen.fDash)
            d = static_cast<float>(d * penScale);
    }
    if (b->text)
        textTransform(b->text, m, opt);
    if (b->img) {
        for (DPOINT& p : b->img->pt) {
            // Both coordinates are read first: p.x is overwritten before p.y is worked out, and
            // the y formula needs the old x.
            double x = p.x, y = p.y;
            p.x = static_cast<float>(m.a * x + m.c * y + m.e);
            p.y = static_cast<float>(m.b * x + m.d * y + m.f);
        }
    }
    if (b->dtxt) {
        // The record moves with its rendered text so that rebuilds stay in place.
        TextRec tmp;
        // textTransform works on a TextRec, so the attributes and matrix are lent to a zeroed
        // temporary one and copied back afterwards.
        memset(&tmp, 0, sizeof tmp);
        tmp.ti = b->dtxt->ti;
        memcpy(tmp.fMtx, b->dtxt->fMtx, sizeof tmp.fMtx);
        textTransform(&tmp, m, opt);
        b->dtxt->ti = tmp.ti;
        memcpy(b->dtxt->fMtx, tmp.fMtx, sizeof tmp.fMtx);
    }
    // The children are drawn from their own records, not relative to the parent, so the same
    // matrix goes down unchanged.
    for (DrawBox* c = b->first; c; c = c->next)
        boxTransform(c, m, opt, penScale);
}

// ---- transforms ----

KVAPI int jEditMove(HGDB gdb, DOBJ obj, float dx, float dy)
{
    // Recorded before the arguments are checked, so a refused call is passed to the recorder as
    // well.
    drawRecord("jEditMove %d %.2f %.2f", static_cast<int>(obj), dx, dy);
    DrawDB* db = dbOf(gdb);
    if (!finite(dx) || !finite(dy))
        return 0;
    auto v = targets(db, obj);
    for (DrawBox* b : v)
        applyTree(b, affMove(dx, dy), nullptr, 1.0);
    return v.empty() ? 0 : 1;
}

KVAPI int jEditResize(HGDB gdb, DOBJ obj, float ox, float oy, float sx, float sy, const ResizeOptions* opt)
{
    drawRecord("jEditResize %d %.2f %.2f %.4f %.4f", static_cast<int>(obj), ox, oy, sx, sy);
    DrawDB* db = dbOf(gdb);
    // A zero, infinite or undefined scale would destroy the geometry for good.
    if (!finite(sx) || !finite(sy) || sx == 0 || sy == 0 || !finite(ox) || !finite(oy))
        return 0;
    auto v = targets(db, obj);
    // With obj -1 the top-level objects share the one origin, so the drawing scales as a whole and
    // the gaps between objects scale with it.
    for (DrawBox* b : v)
        applyTree(b, affScale(ox, oy, sx, sy), opt, penScaleOf(sx, sy, opt));
    return v.empty() ? 0 : 1;
}

KVAPI int jEditRotate(HGDB gdb, DOBJ obj, float cx, float cy, float degrees)
{
    drawRecord("jEditRotate %d %.2f %.2f %.2f", static_cast<int>(obj), cx, cy, degrees);
    DrawDB* db = dbOf(gdb);
    if (!finite(degrees) || !finite(cx) || !finite(cy))
        return 0;
    auto v = targets(db, obj);
    // One centre serves the whole list, so several objects turn together about it and not about
    // their own middles.
    for (DrawBox* b : v)
        applyTree(b, affRotate(cx, cy, degrees), nullptr, 1.0);
    return v.empty() ? 0 : 1;
}

// vertical 0 mirrors left to right about x = cx, 1 top to bottom about y = cy.
KVAPI int jEditFlip(HGDB gdb, DOBJ obj, float cx, float cy, int vertical)
{
    drawRecord("jEditFlip %d %.2f %.2f %d", static_cast<int>(obj), cx, cy, vertical);
    DrawDB* db = dbOf(gdb);
    auto v = targets(db, obj);
    // A flip is a scale by -1 on one axis about (cx, cy). No resize options are passed and the pen
    // factor is 1, so pen widths stay as they are.
    for (DrawBox* b : v)
        applyTree(b, vertical ? affScale(cx, cy, 1, -1) : affScale(cx, cy, -1, 1), nullptr, 1.0);
    return v.empty() ? 0 : 1;
}

KVAPI int jObjBOXMove(HBOX box, float dx, float dy)
{
    DrawBox* b = boxCheck(box);
    if (!b || !finite(dx) || !finite(dy))
        return 0;
    applyTree(b, affMove(dx, dy), nullptr, 1.0);
    return 1;
}

KVAPI int jObjTreeMove(HBOX box, float dx, float dy)
{
    return jObjBOXMove(box, dx, dy);
}

// Works on a live box handle rather than an id. A NULL centre means the origin (0, 0) here,
// whereas jObjBOXRotate and jObjBOXFlip take the middle of the box's frame.
KVAPI int jObjBOXResize(HBOX box, float sx, float sy, const DPOINT* centre, const ResizeOptions* opt)
{
    DrawBox* b = boxCheck(box);
    if (!b || !finite(sx) || !finite(sy) || sx == 0 || sy == 0)
        return 0;
    double cx = centre ? centre->x : 0, cy = centre ? centre->y : 0;
    applyTree(b, affScale(cx, cy, sx, sy), opt, penScaleOf(sx, sy, opt));
    return 1;
}

KVAPI int jObjBOXRotate(HBOX box, const DPOINT* centre, float degrees)
{
    DrawBox* b = boxCheck(box);
    if (!b || !finite(degrees))
        return 0;
    double cx, cy;
    if (centre) {
        cx = centre->x;
        cy = centre->y;
    } else {
        // The frame is read before the transform, which makes the box turn in place.
        cx = (b->frame.x0 + b->frame.x1) / 2;
        cy = (b->frame.y0 + b->frame.y1) / 2;
    }
    applyTree(b, affRotate(cx, cy, degrees), nullptr, 1.0);
    return 1;
}

KVAPI int jObjTreeRotate(HBOX box, float degrees, float cx, float cy)
{
    DPOINT c = {cx, cy};
    return jObjBOXRotate(box, &c, degrees);
}

KVAPI int jObjBOXFlip(HBOX box, int vertical, const DPOINT* centre)
{
    DrawBox* b = boxCheck(box);
    if (!b)
        return 0;
    // Each axis falls back to the frame's middle when no centre is given; the axis that is not
    // mirrored has scale 1, so its centre cancels out.
    double cx = centre ? centre->x : (b->frame.x0 + b->frame.x1) / 2;
    double cy = centre ? centre->y : (b->frame.y0 + b->frame.y1) / 2;
    applyTree(b, vertical ? affScale(cx, cy, 1, -1) : affScale(cx, cy, -1, 1), nullptr, 1.0);
    return 1;
}

// ---- delete and copy ----

KVAPI int jEditDelete(HGDB gdb, DOBJ obj)
{
    drawRecord("jEditDelete %d", static_cast<int>(obj));
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    if (obj == -1) {
        // The first child is fetched anew on each turn, because boxDestroy unlinks and frees the
        // box; a saved next pointer is not needed.
        while (db->root->first)
            boxDestroy(db, db->root->first);
        return 1;
    }
    DrawBox* b = boxResolve(db, obj);
    if (!b || b == db->root)
        return 0;
    boxDestroy(db, b);
    return 1;
}

KVAPI int jdxGDB_BoxDelete(HGDB gdb, HBOX box)
{
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxCheck(box);
    // A live box may belong to another database, and destroying it through this one would take it
    // out of the wrong tables.
    if (!db || !b || b->db != db || b == db->root)
        return 0;
    boxDestroy(db, b);
    return 1;
}

// A copy in front of the original, moved by (dx, dy), with new ids, flagged 0x10.
KVAPI HBOX jEditCopy(HGDB gdb, DOBJ obj, float dx, float dy)
{
    drawRecord("jEditCopy %d %.2f %.2f", static_cast<int>(obj), dx, dy);
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, obj);
    if (!b || b == db->root || !finite(dx) || !finite(dy))
        return NULL;
    // The clone shares its records with the original until one of them changes. applyTree below
    // goes through boxOwn, which gives the copy its own records, so moving it leaves the original
    // in place.
    DrawBox* c = boxClone(db, b, 1);
    if (!c)
        return NULL;
    // Later siblings lie in front, so linking before b->next puts the copy directly above the
    // original; when b is the last child, next is NULL and the copy is appended.
    boxLink(b->parent, b->next, c);
    c->dwFlg |= DFLG_NEW;
    boxRegister(db, c);
    applyTree(c, affMove(dx, dy), nullptr, 1.0);
    return reinterpret_cast<HBOX>(c);
}

// Copies the objects of one database (its top level, or one box) into another; copies flagged 0x18.
KVAPI int jdxGDB_BoxGDBCopy(HGDB dst, int dstRef, HBOX dstBox, int place, HGDB src, int srcRef, HBOX srcBox)
{
    DrawDB* d = dbOf(dst);
    DrawDB* s = dbOf(src);
    if (!d || !s)
        return 0;
    // The box handle wins over the id when both are given, and id -1 stands for the root of the
    // destination. The reference must belong to the destination database.
    DrawBox* ref = dstBox ? boxCheck(dstBox) : (dstRef == -1 ? d->root : boxResolve(d, dstRef));
    if (!ref || ref->db != d)
        return 0;
    // The sources are listed before the first copy is placed, so when source and destination are
    // the same database the new copies are not picked up and copied again.
    std::vector<DrawBox*> from;
    if (srcBox || srcRef != -1) {
        DrawBox* b = srcBox ? boxCheck(srcBox) : boxResolve(s, srcRef);
        if (!b || b->db != s)
            return 0;
        // The root cannot be copied as an object, so naming it means its children, as does leaving
        // both source arguments out.
        if (b == s->root)
            for (DrawBox* c = b->first; c; c = c->next)
                from.push_back(c);
        else
            from.push_back(b);
    } else {
        for (DrawBox* c = s->root->first; c; c = c->next)
            from.push_back(c);
    }
    int n = 0;
    DrawBox* anchor = ref;
    int how = place;
    for (DrawBox* b : from) {
        DrawBox* c = boxClone(d, b, 1);
        if (!c)
            break;
        if (!boxPlace(d, c, anchor, how)) {
            // The clone has been neither linked nor registered at this point, so freeing its tree
            // is enough.
            boxFreeTree(c);
            break;
        }
        // Keep the order of the source: each further copy goes in front of the previous one.
        anchor = c;
        // The caller's placement holds for the first copy alone. Sources A, B, C then give A at
        // the requested place, B after A and C after B.
        how = DPLACE_AFTER;
        // boxDepthFirst leaves out the box it starts from, so the copy itself is put in the list
        // first.
        std::vector<DrawBox*> sub{c};
        boxDepthFirst(c, sub);
        int layers = static_cast<int>(d->layers.size());
        for (DrawBox* x : sub)
            if (x->nLayer >= layers)
                x->nLayer = d->nWrite;
        c->dwFlg |= DFLG_NEW | DFLG_SELECTED;
        boxRegister(d, c);
        boxRecomputeTree(c);
        ++n;
    }
    // Stopping early gives 0, but the copies already placed stay in the destination.
    return n == static_cast<int>(from.size()) ? 1 : 0;
}

// ---- groups and masks ----

namespace {

// Groups the boxes (any depth) under a new group standing where the frontmost one stood.
DrawBox* groupBoxes(DrawDB* db, std::vector<DrawBox*> v)
{
    // Drop duplicates, the root and boxes whose ancestor is also listed.
    std::vector<DrawBox*> order;
    // The position of a box in this walk serves two ends: a box missing from it is not in the tree
    // and is dropped, and the numbers later give the stacking order.
    boxDepthFirst(db->root, order);
    std::unordered_map<DrawBox*, size_t> pos;
    for (size_t i = 0; i < order.size(); ++i)
        pos[order[i]] = i;
    std::unordered_set<DrawBox*> set;
    for (DrawBox* b : v)
        if (b && b != db->root && pos.count(b))
            set.insert(b);
    std::vector<DrawBox*> members;
    // A box is covered when an ancestor is also listed: it moves along inside that ancestor, and
    // moving it separately would pull it out. If a group and its child are both named, the group
    // alone becomes a member.
    for (DrawBox* b : set) {
        bool covered = false;
        for (DrawBox* p = b->parent; p && !covered; p = p->parent)
            covered = set.count(p) != 0;
        if (!covered)
            members.push_back(b);
    }
    if (members.empty())
        return nullptr;
    // The set has no order of its own, and members are appended to the group one by one. Sorting
    // by position keeps their stacking whatever order the caller listed them in, and makes the
    // last one the frontmost.
    std::sort(members.begin(), members.end(), [&](DrawBox* a, DrawBox* b) { return pos[a] < pos[b]; });
    DrawBox* g = boxNew(db, DOBJ_GROUP);
    if (!g)
        return nullptr;
    DrawBox* front = members.back();
    DrawBox* parent = front->parent;
    // Members inside a type-13 or text frame stay where they are: group only free-standing objects.
    if (parent->nType == DOBJ_TEXTFRAME || parent->nType == DOBJ_DTXT) {
        boxFreeTree(g);
        return nullptr;
    }
    // The group is linked while front is still in place, since front->next marks the spot and is
    // lost once front moves into the group.
    boxLink(parent, front->next, g);
    g->nLayer = front->nLayer;
    DWORD sel = 0;
    std::vector<DrawBox*> parents;
    for (DrawBox* m : members) {
        // The selection passes from the members to the group: if one of them was selected the
        // group is, and the members no longer are.
        sel |= m->dwFlg & DFLG_SELECTED;
        m->dwFlg &= ~DFLG_SELECTED;
        parents.push_back(m->parent);
        boxUnlink(m);
        boxLink(g, nullptr, m);
    }
    g->dwFlg = DFLG_ALIVE | DFLG_VISIBLE | DFLG_NEW | sel;
    g->nId = db->nNextId++;
    // Registers the group alone. Its members are already in the tables and keep their ids, so
    // registering the subtree would enter them a second time.
    db->byId.put(g->nId, g);
    liveAdd(db, g);
    g->db = db;
    // The old parents have lost children, perhaps from several levels of the tree, so their frames
    // are renewed before the new group's.
    for (DrawBox* p : parents)
        boxUpdateFrame(p);
    boxRecomputeTree(g);
    return g;
}

}  // namespace

// Ids that name nothing are skipped, and the group is made from the rest. The result is the new
// group's id, or -1 when no group was made.
KVAPI int jEditBuiltGroup(HGDB gdb, int count, const int* ids)
{
    drawRecord("jEditBuiltGroup %d", count);
    DrawDB* db = dbOf(gdb);
    if (!db || !ids || count < 1)
        return -1;
    std::vector<DrawBox*> v;
    for (int i = 0; i < count; ++i)
        if (DrawBox* b = boxResolve(db, ids[i]))
            v.push_back(b);
    DrawBox* g = groupBoxes(db, v);
    return g ? g->nId : -1;
}

KVAPI HBOX jdxGDB_BoxsBuiltGroup(HGDB gdb, HBOXS list)
{
    DrawDB* db = dbOf(gdb);
    int n = jBoxsGetNum(list);
    if (!db || n < 1)
        return NULL;
    std::vector<DrawBox*> v;
    // Handles that are no longer live, or that belong to another database, are passed over without
    // failing the call.
    for (int i = 0; i < n; ++i)
        if (DrawBox* b = boxCheck(jBoxsGetBox(list, i)))
            if (b->db == db)
                v.push_back(b);
    return reinterpret_cast<HBOX>(groupBoxes(db, v));
}

// The children take the group's place in their order; a selected group leaves them selected.
KVAPI int jEditBreakGroup(HGDB gdb, DOBJ group)
{
    drawRecord("jEditBreakGroup %d", static_cast<int>(group));
    DrawDB* db = dbOf(gdb);
    DrawBox* g = boxResolve(db, group);
    if (!g || g == db->root || g->nType != DOBJ_GROUP)
        return 0;
    DWORD sel = g->dwFlg & DFLG_SELECTED;
    DrawBox* parent = g->parent;
    // Children are taken from the front and put directly before the group, so A, B, C end up as A,
    // B, C, group; the group is then removed from behind them.
    while (DrawBox* c = g->first) {
        boxUnlink(c);
        boxLink(parent, g, c);
        c->dwFlg |= sel;
    }
    boxUnlink(g);
    // The group has no children left, so it alone leaves the tables. Unregistering and freeing
    // must come after the loop, or the children would go with it.
    db->byId.erase(g->nId);
    liveRemove(db, g);
    boxFreeTree(g);
    boxUpdateFrame(parent);
    return 1;
}

// mode 2 makes the group a mask (its last, uppermost child clips the others), 1 releases it.
KVAPI int jEditSetMask(HGDB gdb, DOBJ group, int mode)
{
    drawRecord("jEditSetMask %d %d", static_cast<int>(group), mode);
    DrawDB* db = dbOf(gdb);
    DrawBox* g = boxResolve(db, group);
    if (!g || g == db->root || g->nType != DOBJ_GROUP)
        return 0;
    if (mode == 2) {
        // A mask needs the clipping child and at least one more to be clipped; a group that is
        // already a mask is refused.
        if (g->nChild < 2 || g->bMask)
            return 0;
        int t = g->last->nType;
        if (t != DOBJ_SHAPE && t != DOBJ_TEXT && t != DOBJ_TEXTFRAME)
            return 0;
        g->bMask = 1;
    } else if (mode == 1) {
        if (!g->bMask)
            return 0;
        g->bMask = 0;
    } else {
        return 0;
    }
    boxRecomputeTree(g);
    return 1;
}

// how: 1 to the front, 2 one step forward, 3 one step backward, 4 to the back (among its siblings).
KVAPI int jEditOrder(HGDB gdb, DOBJ obj, int how)
{
    drawRecord("jEditOrder %d %d", static_cast<int>(obj), how);
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, obj);
    if (!b || b == db->root)
        return 0;
    DrawBox* p = b->parent;
    // The new place is expressed as the sibling to stand before, with NULL for the end of the
    // list, which is the front. It is worked out while b is still linked, because its neighbours
    // are needed to find it.
    DrawBox* before = nullptr;
    switch (how) {
    case 1:
        before = nullptr;
        break;
    case 2:
        if (!b->next)
            return 1;
        // One step forward passes a single sibling. Among A, B, C, D, moving B gives before = D
        // and the order A, C, B, D. If C is the last, before is NULL and B is appended.
        before = b->next->next;
        break;
    case 3:
        if (!b->prev)
            return 1;
        before = b->prev;
        break;
    case 4:
        // A box already at the back is left alone and counts as success; going on would take b
        // itself as the sibling to stand before.
        if (!b->prev)
            return 1;
        before = p->first;
        break;
    default:
        return 0;
    }
    boxUnlink(b);
    boxLink(p, before, b);
    boxUpdateFrame(p);
    return 1;
}

// ---- pen, fill and colours ----

namespace {

// Runs fn over the paint of a box and its descendants. Texts and type-13 records pass a NULL
// vector, so fn must allow for having nowhere to save a switched-off style. The records are made
// the box's own first, as in boxTransform.
void forPaint(DrawBox* b, void (*fn)(PENINFO*, FILLINFO*, DrawVect*, void*), void* arg)
{
    if (!boxOwn(b))
        return;
    if (b->vect)
        fn(&b->vect->pen, &b->vect->fill, b->vect, arg);
    if (b->text)
        fn(&b->text->ti.paint.pen, &b->text->ti.paint.fill, nullptr, arg);
    if (b->dtxt)
        fn(&b->dtxt->ti.paint.pen, &b->dtxt->ti.paint.fill, nullptr, arg);
    for (DrawBox* c = b->first; c; c = c->next)
        forPaint(c, fn, arg);
}

struct PaintSwitch {
    int pen, fill;
};

void setPaint(PENINFO* pen, FILLINFO* fill, DrawVect* v, void* arg)
{
    auto* s = static_cast<PaintSwitch*>(arg);
    // Switching off saves the line type in the vector before clearing it. The test for a nonzero
    // type matters: a second switch-off would otherwise save 0 over the real value. Line type 3
    // goes to 0 with 3 saved, and comes back as 3; with nothing saved, type 1 is used.
    if (s->pen == 0 && pen->nLineType != 0) {
        if (v)
            v->wSaved = static_cast<WORD>(pen->nLineType);
        pen->nLineType = 0;
    } else if (s->pen > 0 && pen->nLineType == 0) {
        pen->nLineType = static_cast<short>(v && v->wSaved ? v->wSaved : 1);
    }
    // The low four bits of dwKind tell the kind of fill, and zero there means none. The whole word
    // is saved, so the higher bits return with it. Without a saved kind, switching on gives a
    // solid fill and keeps the other bits.
    if (s->fill == 0 && (fill->dwKind & 0xF) != 0) {
        if (v)
            v->dwSavedFill = fill->dwKind;
        fill->dwKind &= ~0xFu;
    } else if (s->fill > 0 && (fill->dwKind & 0xF) == 0) {
        fill->dwKind = v && (v->dwSavedFill & 0xF) ? v->dwSavedFill : (fill->dwKind | DFILL_SOLID);
    }
}

// A NULL member leaves that colour as it is.
struct Colours {
    const Cref2* fill;
    const Cref2* pen;
};

void setColours(PENINFO* pen, FILLINFO* fill, DrawVect*, void* arg)
{
    auto* c = static_cast<Colours*>(arg);
    if (c->pen)
        pen->crPen = *c->pen;
    if (c->fill) {
        fill->crFill = *c->fill;
        // A gradient also holds its colours as stops, so the first stop is kept equal to the fill
        // colour; the other stops are untouched.
        if ((fill->dwKind & 0xF) == DFILL_GRAD && fill->nStops > 0)
            fill->crStops[0] = *c->fill;
    }
}

// Takes over the fields named by dwMask and leaves the rest, so one call can change, say, the
// colour of many objects whose widths differ. DPEN_ALL overrides the other bits and copies the
// whole pen.
void setPenChange(PENINFO* pen, FILLINFO*, DrawVect*, void* arg)
{
    auto* pc = static_cast<const PenChange*>(arg);
    DWORD m = pc->dwMask;
    if (m & DPEN_ALL) {
        *pen = pc->pen;
        return;
    }
    if (m & DPEN_PATTERN)
        pen->nLineType = pc->pen.nLineType;
    // A line pattern brings its dash lengths with it, so either bit copies them; DPEN_DASH alone
    // changes the lengths and keeps the line type.
    if (m & (DPEN_PATTERN | DPEN_DASH))
        memcpy(pen->fDash, pc->pen.fDash, sizeof pen->fDash);
    if ((m & DPEN_WIDTH) && pc->pen.fWidth >= 0 && pc->pen.fWidth < 1e6f)
        pen->fWidth = pc->pen.fWidth;
    if (m & DPEN_COLOR)
        pen->crPen = pc->pen.crPen;
    if (m & (DPEN_CAPJOIN | DPEN_CAP))
        pen->nCap = pc->pen.nCap;
    // The miter limit has no bit of its own and travels with the join.
    if (m & (DPEN_CAPJOIN | DPEN_JOIN)) {
        pen->nJoin = pc->pen.nJoin;
        pen->fMiterLimit = pc->pen.fMiterLimit;
    }
}

void setFill(PENINFO*, FILLINFO* fill, DrawVect*, void* arg)
{
    *fill = *static_cast<const FILLINFO*>(arg);
}

// Common path of the id-based paint calls: finds the targets, runs fn over each subtree, then
// recomputes its frames. arg is passed through untyped, so it must be of the type that fn casts it
// to.
int paintTargets(HGDB gdb, DOBJ obj, void (*fn)(PENINFO*, FILLINFO*, DrawVect*, void*), void* arg)
{
    DrawDB* db = dbOf(gdb);
    auto v = targets(db, obj);
    for (DrawBox* b : v) {
        forPaint(b, fn, arg);
        boxRecomputeTree(b);
    }
    return v.empty() ? 0 : 1;
}

}  // namespace

// pen / fill: 1 on, 0 off, -1 unchanged.
KVAPI int jEditSetPaint(HGDB gdb, DOBJ obj, int pen, int fill)
{
    drawRecord("jEditSetPaint %d %d %d", static_cast<int>(obj), pen, fill);
    PaintSwitch s{pen, fill};
    return paintTargets(gdb, obj, setPaint, &s);
}

KVAPI int jObjTreeSetPaint(HBOX box, int unused, int pen, int fill)
{
    (void)unused;
    DrawBox* b = boxCheck(box);
    if (!b)
        return 0;
    PaintSwitch s{pen, fill};
    forPaint(b, setPaint, &s);
    boxRecomputeTree(b);
    return 1;
}

KVAPI int jEditSetColorRGB(HGDB gdb, DOBJ obj, DWORD rgb)
{
    drawRecord("jEditSetColorRGB %d %06lx", static_cast<int>(obj), static_cast<unsigned long>(rgb));
    Cref2 c;
    jCref2Init(&c);
    jCref2SetRGB(&c, rgb);
    // One colour serves both fill and pen. Only colours change: an object whose fill or pen is off
    // stays that way.
    Colours cs{&c, &c};
    return paintTargets(gdb, obj, setColours, &cs);
}

KVAPI int jdxGDB_SetColorRGB(HGDB gdb, DOBJ obj, DWORD rgb)
{
    return jEditSetColorRGB(gdb, obj, rgb);
}

KVAPI int jEditSetColorCref2(HGDB gdb, DOBJ obj, const Cref2* fill, const Cref2* pen)
{
    drawRecord("jEditSetColorCref2 %d", static_cast<int>(obj));
    if (!fill && !pen)
        return 0;
    Colours cs{fill, pen};
    return paintTargets(gdb, obj, setColours, &cs);
}

KVAPI int jEditSetPenInfoEx(HGDB gdb, DOBJ obj, const void* penChange)
{
    drawRecord("jEditSetPenInfoEx %d", static_cast<int>(obj));
    if (!penChange)
        return 0;
    // The const is cast away to fit the callback's signature; setPenChange casts it back and
    // merely reads the record.
    return paintTargets(gdb, obj, setPenChange, const_cast<void*>(penChange));
}

KVAPI int jObjTreeSetPenInfoEx(HBOX box, const void* penChange)
{
    DrawBox* b = boxCheck(box);
    if (!b || !penChange)
        return 0;
    forPaint(b, setPenChange, const_cast<void*>(penChange));
    boxRecomputeTree(b);
    return 1;
}

KVAPI int jEditSetFillInfo(HGDB gdb, DOBJ obj, const FILLINFO* fill)
{
    if (!fill)
        return 0;
    return paintTargets(gdb, obj, setFill, const_cast<FILLINFO*>(fill));
}

namespace {

// Shape effects on outlines. Patterns 1-4 treat every corner (round, bevel, concave round,
// square notch) with a cut of ratio % of the shorter adjoining side's half; 5-32 treat every
// edge: 5 bulge out, 6 pinch in, 7 star (middle pulled in), 8 burst (middle pushed out), then
// zigzag, wave, scallop and battlement edges with 2, 3, 4, 5, 6 and 8 teeth per edge, the
// teeth ratio % of half their width high. Ratio 0 leaves the outline as it is.
enum ShapeKind { kShapeRound, kShapeBevel, kShapeConcave, kShapeNotch, kShapeBulge, kShapePinch, kShapeStar,
                 kShapeBurst, kShapeZigzag, kShapeWave, kShapeScallop, kShapeBattlement };
struct ShapeEffect {
    ShapeKind kind;
    int teeth;
};
constexpr int kShapeTeeth[] = {2, 3, 4, 5, 6, 8};
// Patterns 1 to 8 map straight to the first eight kinds. From 9 on, six patterns share a kind and
// differ in teeth: for 20, 11 / 6 = 1 gives the wave and 11 % 6 = 5 gives 8 teeth. The caller must
// keep pattern within 1 to 32.
constexpr ShapeEffect shapeEffectOf(int pattern)
{
    return pattern <= 8 ? ShapeEffect{static_cast<ShapeKind>(pattern - 1), 1}
                        : ShapeEffect{static_cast<ShapeKind>(kShapeZigzag + (pattern - 9) / 6), kShapeTeeth[(pattern - 9) % 6]};
}
static_assert(shapeEffectOf(32).kind == kShapeBattlement && shapeEffectOf(32).teeth == 8, "32 patterns");
static_assert(shapeEffectOf(9).kind == kShapeZigzag && shapeEffectOf(9).teeth == 2, "edge patterns from 9");

// Collects the points of one figure. Its first point becomes DPT_START whatever code was asked
// for, so the effect routines need not treat it specially; a new ShapeOut is needed for each
// figure.
struct ShapeOut {
    std::vector<VECTPT>& pts;
    bool first;
    void add(double x, double y, int code)
    {
        pts.push_back({static_cast<float>(x), static_cast<float>(y), first ? DPT_START : code});
        first = false;
    }
};

void shapeCorners(const DPOINT* p, int n, ShapeKind kind, int ratio, ShapeOut& o)
{
    for (int i = 0; i < n; ++i) {
        const DPOINT& a = p[(i + n - 1) % n];
        const DPOINT& c = p[i];
        const DPOINT& d = p[(i + 1) % n];
        double l1 = hypot(c.x - a.x, c.y - a.y), l2 = hypot(d.x - c.x, d.y - c.y);
        // Repeated points leave a side without length or direction, and the divisions by l1 and l2
        // would fail, so the corner is kept plain.
        if (l1 <= 0 || l2 <= 0) {
            o.add(c.x, c.y, DPT_LINE);
            continue;
        }
        // Limiting the cut to half the shorter side stops neighbouring cuts from crossing; at 100
        // % they just meet. With sides of 10 and 8 and ratio 50, r = 8 / 2 * 0.5 = 2.
        double r = std::min(l1, l2) / 2 * ratio / 100.0;
        double sx = c.x + (a.x - c.x) * r / l1, sy = c.y + (a.y - c.y) * r / l1;
        double ex = c.x + (d.x - c.x) * r / l2, ey = c.y + (d.y - c.y) * r / l2;
        // (qx, qy) is the middle of the cut from s to e. For a corner at (0, 0) with s = (0, 2)
        // and e = (2, 0) it is (1, 1): the round arc passes through (0.5, 0.5), the concave one
        // through (1.5, 1.5), and the notch has its inner corner at (2, 2).
        double qx = (sx + ex) / 2, qy = (sy + ey) / 2;
        o.add(sx, sy, DPT_LINE);
        switch (kind) {
        case kShapeRound:  // a point on the rounding, pulled towards the corner
            o.add(qx / 2 + c.x / 2, qy / 2 + c.y / 2, DPT_ARCMID);
            o.add(ex, ey, DPT_ARCEND);
            break;
        case kShapeConcave:  // the same rounding mirrored into the shape
            o.add(1.5 * qx - 0.5 * c.x, 1.5 * qy - 0.5 * c.y, DPT_ARCMID);
            o.add(ex, ey, DPT_ARCEND);
            break;
        case kShapeNotch:
            o.add(sx + ex - c.x, sy + ey - c.y, DPT_LINE);
            o.add(ex, ey, DPT_LINE);
            break;
        default: o.add(ex, ey, DPT_LINE); break;
        }
    }
}

// Edge effects need edges: an outline flattened from curves (many short chords) is taken as
// 24 equal chords of its length first, so a circle gets teeth rather than thousands of specks.
std::vector<DPOINT> shapeEdges(const DPOINT* p, int n)
{
    std::vector<DPOINT> v(p, p + n);
    if (n <= 32)
        return v;
    // at[i] is the distance along the outline to point i, and at[n] includes the closing edge back
    // to point 0. On a perimeter of 240 the new points stand at 0, 10, 20 and so on to 230, each
    // interpolated within its segment. want grows steadily, so seg moves on from where it was.
    std::vector<double> at(n + 1, 0.0);
    for (int i = 0; i < n; ++i)
        at[i + 1] = at[i] + hypot(p[(i + 1) % n].x - p[i].x, p[(i + 1) % n].y - p[i].y);
    const double total = at[n];
    if (total <= 0)
        return v;
    v.clear();
    int seg = 0;
    for (int k = 0; k < 24; ++k) {
        double want = total * k / 24;
        while (seg < n - 1 && at[seg + 1] < want)
            ++seg;
        double len = at[seg + 1] - at[seg], t = len > 0 ? (want - at[seg]) / len : 0;
        const DPOINT& a = p[seg];
        const DPOINT& b = p[(seg + 1) % n];
        v.push_back({static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t)});
    }
    return v;
}

void shapeEdgeEffect(const DPOINT* p, int n, ShapeEffect fx, int ratio, ShapeOut& o)
{
    // The sum is twice the signed area, and its sign tells which way the figure runs. Without it,
    // bulges would turn into pinches on figures drawn the other way round.
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += static_cast<double>(p[i].x) * p[(i + 1) % n].y - static_cast<double>(p[(i + 1) % n].x) * p[i].y;
    const double side = area > 0 ? 1.0 : -1.0;  // the interior is on the left of a positive figure
    const double k = ratio / 100.0;
    o.add(p[0].x, p[0].y, DPT_LINE);
    for (int i = 0; i < n; ++i) {
        const DPOINT& a = p[i];
        const DPOINT& b = p[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y, len = hypot(dx, dy);
        if (len <= 0) {
            o.add(b.x, b.y, DPT_LINE);
            continue;
        }
        // For the edge from (0, 0) to (10, 0) of a counter-clockwise figure, side is 1 and the
        // normal comes out as (0, -1), pointing away from the interior.
        double ox = side * dy / len, oy = -side * dx / len;  // outward unit normal
        // t runs from 0 to 1 along the edge and h is the distance outwards, negative for inwards.
        // The cases below end at t = 1, h = 0, so the next edge starts from the true corner.
        auto at = [&](double t, double h, int code) { o.add(a.x + dx * t + ox * h, a.y + dy * t + oy * h, code); };
        switch (fx.kind) {
        case kShapeBulge: at(0.5, len * k / 4, DPT_ARCMID); at(1, 0, DPT_ARCEND); break;
        case kShapePinch: at(0.5, -len * k / 4, DPT_ARCMID); at(1, 0, DPT_ARCEND); break;
        case kShapeStar: at(0.5, -len * k * 0.45, DPT_LINE); at(1, 0, DPT_LINE); break;
        case kShapeBurst: at(0.5, len * k / 2, DPT_LINE); at(1, 0, DPT_LINE); break;
        default: {
            // w is a tooth's share of the edge and h its height. An edge of 12 with 3 teeth at
            // ratio 50 has teeth 4 wide and 12 / 3 / 2 * 0.5 = 1 high. At ratio 100 a scallop is a
            // half circle.
            const double w = 1.0 / fx.teeth, h = len * w / 2 * k;
            for (int t = 0; t < fx.teeth; ++t) {
                const double t0 = t * w;
                switch (fx.kind) {
                case kShapeZigzag: at(t0 + w / 2, h, DPT_LINE); at(t0 + w, 0, DPT_LINE); break;
                case kShapeWave:
                    // A wave splits its tooth into one arc outwards and one inwards, each half as
                    // high as the other kinds' teeth.
                    at(t0 + w / 4, h / 2, DPT_ARCMID); at(t0 + w / 2, 0, DPT_ARCEND);
                    at(t0 + 3 * w / 4, -h / 2, DPT_ARCMID); at(t0 + w, 0, DPT_ARCEND);
                    break;
                case kShapeScallop: at(t0 + w / 2, h, DPT_ARCMID); at(t0 + w, 0, DPT_ARCEND); break;
                default:  // battlements: the first half of each tooth raised
                    at(t0, h, DPT_LINE); at(t0 + w / 2, h, DPT_LINE); at(t0 + w / 2, 0, DPT_LINE); at(t0 + w, 0, DPT_LINE);
                    break;
                }
            }
        }
        }
    }
}

}  // namespace

KVAPI int jToolShapeEffect(HGDB gdb, DOBJ obj, int pattern, int ratio)
{
    drawRecord("jToolShapeEffect %d %d %d", static_cast<int>(obj), pattern, ratio);
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, obj);
    // boxOwn stands last so that a refused call does not make private copies of shared records.
    if (!b || !b->vect || pattern < 1 || pattern > 32 || ratio < 0 || ratio > 100 || !boxOwn(b))
        return 0;
    if (ratio == 0)
        return 1;
    const ShapeEffect fx = shapeEffectOf(pattern);
    std::vector<DPOINT> pts;
    std::vector<int> counts;
    std::vector<char> closed;
    // The effects work on straight edges, so curves become chords first, in open figures as well.
    // The result is gathered in out, and the box's vector is not altered until that is complete.
    if (!vectFlatten(b->vect, 0.05, pts, counts, closed))
        return 0;
    std::vector<VECTPT> out;
    size_t at = 0;
    for (size_t f = 0; f < counts.size(); ++f) {
        int n = counts[f];
        const DPOINT* p = &pts[at];
        at += n;
        // Corner and edge effects need a closed figure with an inside, so open figures and those
        // of fewer than three points are passed on as plain lines.
        if (n < 3 || !closed[f]) {
            for (int i = 0; i < n; ++i)
                out.push_back({p[i].x, p[i].y, i == 0 ? DPT_START : DPT_LINE});
            if (closed[f] && !out.empty())
                out.back().nCode |= DPT_CLOSE;
            continue;
        }
        ShapeOut o{out, true};
        if (fx.kind <= kShapeNotch) {
            shapeCorners(p, n, fx.kind, ratio, o);
        } else {
            std::vector<DPOINT> edges = shapeEdges(p, n);
            shapeEdgeEffect(edges.data(), static_cast<int>(edges.size()), fx, ratio, o);
        }
        out.back().nCode |= DPT_CLOSE;
    }
    // Effects add points, so the old buffer may be too small. The replacement takes over the pen,
    // the fill and the saved styles that setPaint restores; if it cannot be had, the old outline
    // is still whole.
    if (static_cast<int>(out.size()) > b->vect->nMax) {
        DrawVect* nv = vectNew(static_cast<int>(out.size()));
        if (!nv)
            return 0;
        nv->pen = b->vect->pen;
        nv->fill = b->vect->fill;
        nv->wSaved = b->vect->wSaved;
        nv->dwSavedFill = b->vect->dwSavedFill;
        vectFree(b->vect);
        b->vect = nv;
    }
    memcpy(b->vect->pPt, out.data(), sizeof(VECTPT) * out.size());
    b->vect->nCount = static_cast<int>(out.size());
    b->vect->wAttr = 0;
    boxRecomputeTree(b);
    return 1;
}
