// Draw: the object tree, ids and flags, id lists, box lists and min-max rectangles.
#include <math.h>
#include <string.h>

#include <algorithm>

#include "drawint.h"

static_assert(sizeof(MinMax) == 16, "min-max rectangle");
static_assert(sizeof(BoxSelectInfo) == 72, "box selection record");
static_assert(offsetof(BoxSelectInfo, dwMask) == 4 && offsetof(BoxSelectInfo, wFlags) == 8, "box selection");
static_assert(offsetof(BoxSelectInfo, nScopeId) == 0x18 && offsetof(BoxSelectInfo, hScopeBox) == 0x1C, "scope");
static_assert(offsetof(BoxSelectInfo, nScopeMode) == 0x20, "scope");
static_assert(sizeof(ObjSelectInfo) == 64, "object selection record");
static_assert(offsetof(ObjSelectInfo, wFlags) == 4 && offsetof(ObjSelectInfo, nScopeId) == 20, "object selection");
static_assert(offsetof(ObjSelectInfo, nScopeMode) == 24, "object selection");

struct DrawBoxs {
    DWORD magic;
    std::vector<DrawBox*> boxes;
};
constexpr DWORD kBoxsMagic = 0x53584F42;

void mmAddPoint(MinMax* mm, float x, float y)
{
    if (x < mm->x0)
        mm->x0 = x;
    if (x > mm->x1)
        mm->x1 = x;
    if (y < mm->y0)
        mm->y0 = y;
    if (y > mm->y1)
        mm->y1 = y;
}

// ---- boxes ----

// Boxes made many at a time (a load) come from blocks of kSlabBoxes: a pass over the loaded
// drawing then walks memory in the order the boxes were made instead of wherever the
// allocator had a block free, and a block goes back when its last box is freed.
constexpr int kSlabBoxes = 512;

struct BoxSlab {
    int nLive;  // boxes handed out and not yet freed
    int nUsed;  // boxes handed out
    DrawBox boxes[kSlabBoxes];
};

static void boxInit(DrawBox* b, DrawDB* db, int type)
{
    b->magic = kBoxMagic;
    b->nType = type;
    b->db = db;
    b->dwFlg = DFLG_ALIVE | DFLG_VISIBLE;
    mmEmpty(&b->frame);
}

DrawBox* boxNewIn(BoxSlab** slab, DrawDB* db, int type)
{
    if (!*slab || (*slab)->nUsed == kSlabBoxes) {
        auto* s = static_cast<BoxSlab*>(jMemAlloc(sizeof(BoxSlab)));
        if (!s)
            return nullptr;
        *slab = s;  // a full one stays with its boxes
    }
    BoxSlab* s = *slab;
    DrawBox* b = &s->boxes[s->nUsed++];
    ++s->nLive;
    b->slab = s;
    boxInit(b, db, type);
    return b;
}

DrawBox* boxNew(DrawDB* db, int type)
{
    auto* b = static_cast<DrawBox*>(jMemAlloc(sizeof(DrawBox)));
    if (!b)
        return nullptr;
    boxInit(b, db, type);
    return b;
}

static void boxRelease(DrawBox* b)
{
    b->magic = 0;
    BoxSlab* s = b->slab;
    if (!s) {
        jMemFree(b);
        return;
    }
    if (--s->nLive == 0 && s->nUsed == kSlabBoxes)
        jMemFree(s);
}

void boxSlabDone(BoxSlab* slab)
{
    // The last block of a load: no more boxes will come from it.
    if (slab && slab->nUsed < kSlabBoxes) {
        slab->nUsed = kSlabBoxes;
        if (slab->nLive == 0)
            jMemFree(slab);
    }
}

static void boxFreeData(DrawBox* b)
{
    if (b->outline)
        vectFree(b->outline);
    b->outline = nullptr;
    textMemoFree(b->memo);
    b->memo = nullptr;
    bmpMemoFree(b->bmemo);
    b->bmemo = nullptr;
    if (b->pRefs) {
        LONG* refs = b->pRefs;
        b->pRefs = nullptr;
        if (InterlockedDecrement(refs) > 0) {
            b->vect = nullptr;
            b->text = nullptr;
            b->img = nullptr;
            b->dtxt = nullptr;
            return;
        }
        jMemFree(refs);
    }
    if (b->vect)
        vectFree(b->vect);
    if (b->text)
        textRecFree(b->text);
    if (b->img)
        bmpPlaceFree(b->img);
    if (b->dtxt)
        dtxtFree(b->dtxt);
    b->vect = nullptr;
    b->text = nullptr;
    b->img = nullptr;
    b->dtxt = nullptr;
}

int boxOwn(DrawBox* b)
{
    if (!b->pRefs)
        return 1;
    if (*b->pRefs == 1) {
        jMemFree(b->pRefs);
        b->pRefs = nullptr;
        return 1;
    }
    DrawVect* v = b->vect ? vectClone(b->vect) : nullptr;
    TextRec* t = b->text ? textRecClone(b->text) : nullptr;
    BmpPlace* i = b->img ? bmpPlaceClone(b->img) : nullptr;
    Dtxt* d = b->dtxt ? dtxtCloneRec(b->dtxt) : nullptr;
    if ((b->vect && !v) || (b->text && !t) || (b->img && !i) || (b->dtxt && !d)) {
        vectFree(v);
        textRecFree(t);
        bmpPlaceFree(i);
        dtxtFree(d);
        return 0;
    }
    InterlockedDecrement(b->pRefs);
    b->pRefs = nullptr;
    b->vect = v;
    b->text = t;
    b->img = i;
    b->dtxt = d;
    return 1;
}

void boxFreeTree(DrawBox* b)
{
    if (!b)
        return;
    DrawBox* c = b->first;
    while (c) {
        DrawBox* n = c->next;
        boxFreeTree(c);
        c = n;
    }
    boxFreeData(b);
    boxRelease(b);
}

void boxFree(DrawBox* b)
{
    boxFreeTree(b);
}

// Every box that is a valid handle now (in some database's tree, roots included), so that a
// stale or foreign handle is refused before it is read.
static FlatTable<const DrawBox*, char> g_valid;

void liveAdd(DrawDB* db, DrawBox* b)
{
    db->live.put(b, 1);
    g_valid.put(b, 1);
}

void liveRemove(DrawDB* db, DrawBox* b)
{
    db->live.erase(b);
    g_valid.erase(b);
}

void rootValid(DrawBox* root, int valid)
{
    if (valid)
        g_valid.put(root, 1);
    else
        g_valid.erase(root);
}

void liveClear(DrawDB* db)
{
    db->live.forEach([](const DrawBox* b, char) { g_valid.erase(b); });
    db->live.clear();
}

void liveReserve(DrawDB* db, size_t more)
{
    db->byId.reserve(db->byId.size() + more);
    db->live.reserve(db->live.size() + more);
    g_valid.reserve(g_valid.size() + more);
}

DrawBox* boxCheck(HBOX h)
{
    auto* b = reinterpret_cast<DrawBox*>(h);
    if (!b || !g_valid.contains(b) || b->magic != kBoxMagic || !b->db)
        return nullptr;
    return b;
}

DrawBox* boxResolve(DrawDB* db, DOBJ obj)
{
    if (!db)
        return nullptr;
    if (DrawBox** at = db->byId.find(static_cast<int>(obj)))
        return *at;
    auto* b = reinterpret_cast<DrawBox*>(obj);
    if (b == db->root)
        return b;
    if (db->live.contains(b))
        return b;
    return nullptr;
}

void boxLink(DrawBox* parent, DrawBox* before, DrawBox* b)
{
    b->parent = parent;
    if (!before) {
        b->prev = parent->last;
        b->next = nullptr;
        if (parent->last)
            parent->last->next = b;
        else
            parent->first = b;
        parent->last = b;
    } else {
        b->next = before;
        b->prev = before->prev;
        if (before->prev)
            before->prev->next = b;
        else
            parent->first = b;
        before->prev = b;
    }
    ++parent->nChild;
}

void boxUnlink(DrawBox* b)
{
    DrawBox* p = b->parent;
    if (!p)
        return;
    if (b->prev)
        b->prev->next = b->next;
    else
        p->first = b->next;
    if (b->next)
        b->next->prev = b->prev;
    else
        p->last = b->prev;
    --p->nChild;
    b->parent = b->next = b->prev = nullptr;
}

// Links b relative to ref by the placement code; 0 when the code or the reference is unusable.
int boxPlace(DrawDB* db, DrawBox* b, DrawBox* ref, int place)
{
    if (!ref)
        ref = db->root;
    switch (place) {
    case DPLACE_AFTER:
        if (!ref->parent)
            boxLink(ref, nullptr, b);
        else
            boxLink(ref->parent, ref->next, b);
        return 1;
    case DPLACE_BEFORE:
        if (!ref->parent)
            boxLink(ref, ref->first, b);
        else
            boxLink(ref->parent, ref, b);
        return 1;
    case DPLACE_FIRST:
        boxLink(ref, ref->first, b);
        return 1;
    case DPLACE_LAST:
    case 0:
        boxLink(ref, nullptr, b);
        return 1;
    default:
        return 0;
    }
}

void boxRegisterOne(DrawDB* db, DrawBox* b)
{
    b->db = db;
    if (b->nId <= 0)
        b->nId = db->nNextId++;
    else if (b->nId >= db->nNextId)
        db->nNextId = b->nId + 1;
    db->byId.put(b->nId, b);
    liveAdd(db, b);
}

void boxRegister(DrawDB* db, DrawBox* b)
{
    boxRegisterOne(db, b);
    for (DrawBox* c = b->first; c; c = c->next)
        boxRegister(db, c);
}

void boxUnregister(DrawDB* db, DrawBox* b)
{
    db->byId.erase(b->nId);
    liveRemove(db, b);
    for (DrawBox* c = b->first; c; c = c->next)
        boxUnregister(db, c);
}

void boxDestroy(DrawDB* db, DrawBox* b)
{
    DrawBox* parent = b->parent;
    MinMax gone = b->frame;
    boxUnlink(b);
    boxUnregister(db, b);
    boxFreeTree(b);
    boxFrameRemoved(parent, gone);
}

// Copy of a subtree sharing the records (each side copies them before it changes them);
// with newIds the copy gets fresh ids when registered.
DrawBox* boxClone(DrawDB* db, DrawBox* src, int newIds)
{
    DrawBox* b = boxNew(db, src->nType);
    if (!b)
        return nullptr;
    b->nId = newIds ? 0 : src->nId;
    b->dwFlg = src->dwFlg;
    b->nLayer = src->nLayer;
    b->bMask = src->bMask;
    b->frame = src->frame;
    memcpy(b->nEdgeHeld, src->nEdgeHeld, sizeof b->nEdgeHeld);
    b->bEdgeTied = src->bEdgeTied;
    int ok = 1;
    if (src->vect || src->text || src->img || src->dtxt) {
        if (!src->pRefs) {
            src->pRefs = static_cast<LONG*>(jMemAlloc(sizeof(LONG)));
            if (src->pRefs)
                *src->pRefs = 1;
        }
        if (src->pRefs) {
            InterlockedIncrement(src->pRefs);
            b->pRefs = src->pRefs;
            b->vect = src->vect;
            b->text = src->text;
            b->img = src->img;
            b->dtxt = src->dtxt;
        } else {
            ok = 0;
        }
    }
    for (DrawBox* c = src->first; ok && c; c = c->next) {
        DrawBox* cc = boxClone(db, c, newIds);
        if (!cc)
            ok = 0;
        else
            boxLink(b, nullptr, cc);
    }
    if (!ok) {
        boxFreeTree(b);
        return nullptr;
    }
    return b;
}

// ---- frames kept up to date ----
//
// A box's frame is its own extent widened by its children's frames in their order (mmAddRect).
// When one child changes, is added or goes, its parent's frame follows from what the child
// added before and adds now; only when that cannot tell an edge is the parent folded over all
// its children again. So adding an object to a drawing of n objects costs its own frame and a
// step per ancestor, not a pass over the n siblings, and every frame stays exactly what
// folding all children would give (frames are written into files and decide hit tests).
//
// What each child adds to a fold: mmAddRect adds (x0, y0), then (x1, y1), and a value only
// replaces the running one when it is strictly beyond it; so the low edge takes x0 and the
// high edge x1 unless the two are equal (then the x0 that came first, which differs from x1
// only as -0 from +0). Of equal values the one met first stays: which matters for zeros only.
//
// A parent also counts the children whose value makes each edge (nEdgeHeld: never more than
// there are; fewer only costs a fold) and notes where a child brings the same value as an
// edge with the other sign of zero (bEdgeTied: set whenever one may), so that a child leaving
// an edge that others hold as well changes nothing. The counts are taken when first needed
// after a fold (a load folds every box once and may never need them).

namespace {

constexpr BYTE kEdgesUncounted = 0x80;  // in bEdgeTied

bool sameBits(float a, float b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

bool sameRect(const MinMax& a, const MinMax& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

// Parents whose own extent is always empty, so that their frame is the fold of the children
// alone (a mask group's is its last child's, a text frame's its text's without children).
bool foldsChildrenOnly(const DrawBox* p)
{
    return (p->nType == DOBJ_GROUP && !p->bMask) || p->nType == DOBJ_DTXT;
}

// The four values a child's frame brings into its parent's fold (low x, low y, high x, high y);
// NULL when it brings none (an empty frame is passed over).
const float* partOf(const MinMax* r, float out[4])
{
    if (!r || mmIsEmpty(*r))
        return nullptr;
    out[0] = r->x0;
    out[1] = r->y0;
    out[2] = r->x1 > r->x0 ? r->x1 : r->x0;
    out[3] = r->y1 > r->y0 ? r->y1 : r->y0;
    return out;
}

void countEdgeHolders(DrawBox* b)
{
    const float f[4] = {b->frame.x0, b->frame.y0, b->frame.x1, b->frame.y1};
    int held[4] = {0, 0, 0, 0};
    unsigned tied = 0;
    for (const DrawBox* c = b->first; c; c = c->next) {
        float part[4];
        if (!partOf(&c->frame, part))
            continue;
        for (int i = 0; i < 4; ++i) {
            if (part[i] != f[i])
                continue;
            if (sameBits(part[i], f[i]))
                ++held[i];
            else
                tied |= 1u << i;
        }
    }
    memcpy(b->nEdgeHeld, held, sizeof held);
    b->bEdgeTied = static_cast<BYTE>(tied);
}

}  // namespace

static void boxComputeOwn(DrawBox* b)
{
    MinMax mm;
    mmEmpty(&mm);
    switch (b->nType) {
    case DOBJ_SHAPE:
        if (b->vect) {
            vectComputeMinMax(b->vect);
            mm = b->vect->mm;
        }
        break;
    case DOBJ_TEXT:
        if (b->text)
            textComputeFrame(b->text, &mm);
        break;
    case DOBJ_IMAGE:
        if (b->img)
            jBmpGetMinMax(b->img, &mm);
        break;
    default:
        break;
    }
    if (b->nType == DOBJ_GROUP && b->bMask && b->last) {
        // A mask shows no more than its clipping outline.
        mm = b->last->frame;
    } else {
        for (DrawBox* c = b->first; c; c = c->next)
            mmAddRect(&mm, c->frame);
    }
    if (b->nType == DOBJ_TEXTFRAME && !b->first && b->text)
        textComputeFrame(b->text, &mm);
    b->frame = mm;
    b->bEdgeTied = kEdgesUncounted;
    // The database record shows the extent of its objects at all times.
    if (b->db && b == b->db->root && b->db->gdb)
        dbUpdateDataArea(b->db);
}

namespace {

// One edge of a fold after a child's part changed from o to n (NULL: none) at its place.
// high: the edge keeps the largest value; last: the child is its parent's last. 0 when the
// edge cannot be told without folding again. Right both when the fold counted o and when it
// did not count the child at all (a box just linked brings the frame it had elsewhere).
int edgeAfter(float* f, int* held, bool* tied, const float* o, const float* n, bool last, bool high)
{
    auto beyond = [high](float a, float b) { return high ? a > b : a < b; };
    if (*f != *f)
        return 1;  // an own extent of NaN stays whatever the children bring
    if (n && beyond(*n, *f)) {
        *f = *n;
        *held = 1;
        *tied = false;
        return 1;
    }
    if (o && *o == *f) {
        // The old part may have made the edge.
        if (!sameBits(*o, *f))
            return 0;
        if (n && sameBits(*n, *o))
            return 1;
        if (*tied || *held < 2)
            return 0;
        --*held;  // others with the same value still make the edge
    }
    if (!n || beyond(*f, *n))
        return 1;
    // Equal in value: the one met first stays.
    if (sameBits(*n, *f)) {
        ++*held;
        return 1;
    }
    if (!last)
        return 0;
    *tied = true;
    return 1;
}

// p's frame after its child c brought `before` and brings `after` (NULL: c is not or no longer
// among p's children).
void frameChildChanged(DrawBox* p, const DrawBox* c, const MinMax* before, const MinMax* after)
{
    float ob[4], nb[4];
    const float* o = partOf(before, ob);
    const float* n = partOf(after, nb);
    if (!o && !n) {
        if (p->db && p == p->db->root && p->db->gdb)
            dbUpdateDataArea(p->db);
        return;
    }
    if (!foldsChildrenOnly(p)) {
        boxComputeOwn(p);
        return;
    }
    bool last = c && c == p->last;
    float f[4] = {p->frame.x0, p->frame.y0, p->frame.x1, p->frame.y1};
    bool counted = !(p->bEdgeTied & kEdgesUncounted);
    if (!counted && o && (o[0] == f[0] || o[1] == f[1] || o[2] == f[2] || o[3] == f[3])) {
        countEdgeHolders(p);  // the old part may have made an edge: who else does?
        counted = true;
    }
    int held[4];
    memcpy(held, p->nEdgeHeld, sizeof held);
    for (int i = 0; i < 4; ++i) {
        bool tied = (p->bEdgeTied >> i) & 1;
        if (!edgeAfter(&f[i], &held[i], &tied, o ? &o[i] : nullptr, n ? &n[i] : nullptr, last, i >= 2)) {
            boxComputeOwn(p);
            return;
        }
        p->bEdgeTied = static_cast<BYTE>((p->bEdgeTied & ~(1u << i)) | (tied ? 1u << i : 0u));
    }
    p->frame = MinMax{f[0], f[1], f[2], f[3]};
    memcpy(p->nEdgeHeld, held, sizeof held);
    if (!counted)
        p->bEdgeTied |= kEdgesUncounted;
    if (p->db && p == p->db->root && p->db->gdb)
        dbUpdateDataArea(p->db);
}

// c's frame went from `before` to what it is; its ancestors follow. c may have just been linked
// (its parent has not counted it yet, whatever frame it brings from elsewhere), so its own
// step runs even when its frame did not change; an ancestor above it that stays the same
// changes nothing further up.
void frameRipple(DrawBox* c, MinMax before)
{
    bool first = true;
    for (DrawBox* p = c->parent; p; c = p, p = p->parent, first = false) {
        MinMax was = p->frame;
        if (!first && sameRect(before, c->frame))
            frameChildChanged(p, c, nullptr, nullptr);
        else
            frameChildChanged(p, c, &before, &c->frame);
        before = was;
    }
}

}  // namespace

void boxComputeFrame(DrawBox* b)
{
    boxComputeOwn(b);
}

void boxUpdateFrame(DrawBox* b)
{
    if (!b)
        return;
    MinMax before = b->frame;
    boxComputeOwn(b);
    frameRipple(b, before);
}

static void boxRecomputeDown(DrawBox* b)
{
    for (DrawBox* c = b->first; c; c = c->next)
        boxRecomputeDown(c);
    boxComputeOwn(b);
}

void boxRecomputeTree(DrawBox* b)
{
    MinMax before = b->frame;
    boxRecomputeDown(b);
    frameRipple(b, before);
}

void boxFrameRemoved(DrawBox* parent, const MinMax& gone)
{
    if (!parent)
        return;
    MinMax before = parent->frame;
    frameChildChanged(parent, nullptr, &gone, nullptr);
    frameRipple(parent, before);
}

void dbRebuildIndex(DrawDB* db)
{
    db->byId.clear();
    liveClear(db);
    rootValid(db->root, 1);
    for (DrawBox* c = db->root->first; c; c = c->next)
        boxRegister(db, c);
}

void dbUpdateDataArea(DrawDB* db)
{
    const MinMax& f = db->root->frame;
    HGDB g = db->gdb;
    if (mmIsEmpty(f)) {
        g->fDataX = g->fDataY = g->fDataW = g->fDataH = 0;
    } else {
        g->fDataX = f.x0;
        g->fDataY = f.y0;
        g->fDataW = f.x1 - f.x0;
        g->fDataH = f.y1 - f.y0;
    }
}

static void depthFirst(DrawBox* b, std::vector<DrawBox*>& out)
{
    for (DrawBox* c = b->first; c; c = c->next) {
        out.push_back(c);
        depthFirst(c, out);
    }
}

int boxDepthFirst(DrawBox* root, std::vector<DrawBox*>& out)
{
    depthFirst(root, out);
    return static_cast<int>(out.size());
}

int boxIsAncestor(const DrawBox* anc, const DrawBox* b)
{
    for (const DrawBox* p = b ? b->parent : nullptr; p; p = p->parent)
        if (p == anc)
            return 1;
    return 0;
}

// Kind bits tested by the selection records.
int boxKindBits(const DrawBox* b)
{
    switch (b->nType) {
    case DOBJ_SHAPE:
        return 2;
    case DOBJ_TEXT:
    case DOBJ_TEXTFRAME:
        return 4;
    case DOBJ_IMAGE:
        return 8;
    case DOBJ_GROUP:
        return 0x10;
    case DOBJ_DTXT:
        return 0x20;
    default:
        return 0;
    }
}

// Common end of every creator: place, take the write layer, flag new, register, compute the frame.
int boxFinishCreate(DrawDB* db, DrawBox* b, DrawBox* ref, int place)
{
    if (!boxPlace(db, b, ref, place))
        return 0;
    b->nLayer = db->nWrite;
    b->dwFlg |= DFLG_ALIVE | DFLG_VISIBLE | DFLG_NEW;
    for (DrawBox* c = b->first; c; c = c->next) {
        c->nLayer = b->nLayer;
        c->dwFlg |= DFLG_NEW;
    }
    boxRegister(db, b);
    boxRecomputeTree(b);
    return 1;
}

// ---- id lists ----

KVAPI int* jObjIDOpen(HGDB gdb, int* count)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return NULL;
    std::vector<DrawBox*> all;
    boxDepthFirst(db->root, all);
    int* ids = static_cast<int*>(jMemAlloc(sizeof(int) * (all.size() + 1)));
    if (!ids)
        return NULL;
    for (size_t i = 0; i < all.size(); ++i)
        ids[i] = all[i]->nId;
    if (count)
        *count = static_cast<int>(all.size());
    return ids;
}

KVAPI int jObjIDClose(int* ids)
{
    jMemFree(ids);
    return ids ? 1 : 0;
}

namespace {

struct SelTest {
    DWORD mask = 0;
    WORD flags = 0, notFlags = 0;
    DWORD kind = 0;
    int layer = 0;
    WORD layerFlags = 0;
    DrawBox* scope = nullptr;
    int scopeMode = 2;
};

bool selMatch(DrawDB* db, const SelTest& t, const DrawBox* b)
{
    if ((t.mask & 0x01) && (b->dwFlg & t.flags) != t.flags)
        return false;
    if ((t.mask & 0x02) && (b->dwFlg & t.notFlags))
        return false;
    if ((t.mask & 0x04) && !(boxKindBits(b) & t.kind))
        return false;
    if ((t.mask & 0x08) && b->nLayer != t.layer)
        return false;
    if ((t.mask & 0x10) && (dbLayerFlags(db, b->nLayer) & t.layerFlags) != t.layerFlags)
        return false;
    if (t.mask & 0x40) {
        if (!t.scope)
            return false;
        if (t.scopeMode == 2 ? b->parent != t.scope : !boxIsAncestor(t.scope, b))
            return false;
    }
    return true;
}

// The scope's parent: a box when one is given (a value that is no box of this database is
// passed over), else an id, -1 or 0 naming the main root.
DrawBox* scopeBox(DrawDB* db, int id, DOBJ box)
{
    if (box) {
        DrawBox* b = boxCheck(reinterpret_cast<HBOX>(box));
        if (b && b->db == db)
            return b;
    }
    if (id == -1 || id == 0)
        return db->root;
    return boxResolve(db, id);
}

// Keeps the ids whose object passes, in order, at the front; returns the new count.
template <class Pred>
int narrowIds(DrawDB* db, int count, int* ids, Pred pred)
{
    if (!db || !ids || count <= 0)
        return 0;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        DrawBox** at = db->byId.find(ids[i]);
        if (at && pred(*at))
            ids[n++] = ids[i];
    }
    return n;
}

}  // namespace

KVAPI int jObjSelect(HGDB gdb, int count, int* ids, const ObjSelectInfo* sel)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !sel)
        return 0;
    SelTest t;
    t.mask = sel->dwMask;
    t.flags = sel->wFlags;
    t.notFlags = sel->wNotFlags;
    t.kind = sel->dwKind;
    t.layer = sel->nLayer;
    t.layerFlags = sel->wLayerFlags;
    t.scope = scopeBox(db, sel->nScopeId, 0);
    t.scopeMode = sel->nScopeMode;
    return narrowIds(db, count, ids, [&](DrawBox* b) { return selMatch(db, t, b); });
}

KVAPI int jObjSelectByFlag(HGDB gdb, int count, int* ids, int mode, int flags)
{
    DrawDB* db = dbOf(gdb);
    if (mode != 1 && mode != 2)
        return 0;
    DWORD f = static_cast<DWORD>(flags);
    return narrowIds(db, count, ids, [&](DrawBox* b) {
        bool has = (b->dwFlg & f) == f;
        return mode == 1 ? has : !(b->dwFlg & f);
    });
}

KVAPI int jObjSelectByLayerFlag(HGDB gdb, int count, int* ids, int mode, int flags)
{
    DrawDB* db = dbOf(gdb);
    if (mode != 1 && mode != 2)
        return 0;
    int f = flags;
    return narrowIds(db, count, ids, [&](DrawBox* b) {
        int lf = dbLayerFlags(db, b->nLayer);
        return mode == 1 ? (lf & f) == f : !(lf & f);
    });
}

// parent -1 = the main root; mode 2 keeps its direct children, mode 1 every descendant.
KVAPI int jObjSelectByScope(HGDB gdb, int count, int* ids, int parent, int mode)
{
    DrawDB* db = dbOf(gdb);
    if (!db || (mode != 1 && mode != 2))
        return 0;
    DrawBox* scope = scopeBox(db, parent, 0);
    if (!scope)
        return 0;
    return narrowIds(db, count, ids, [&](DrawBox* b) {
        return mode == 2 ? b->parent == scope : boxIsAncestor(scope, b) != 0;
    });
}

KVAPI int jObjGetFlg(HGDB gdb, DOBJ obj)
{
    DrawBox* b = boxResolve(dbOf(gdb), obj);
    return b ? static_cast<int>(b->dwFlg) : 0;
}

static int changeFlags(HGDB gdb, DOBJ obj, int bits, bool up)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    DWORD keep = up ? 0 : DFLG_ALIVE;  // the alive bit never goes
    DWORD f = static_cast<DWORD>(bits) & ~keep;
    if (obj == -1) {
        db->byId.forEach([&](int, DrawBox* b) { b->dwFlg = up ? (b->dwFlg | f) : (b->dwFlg & ~f); });
        return 1;
    }
    DrawBox* b = boxResolve(db, obj);
    if (!b || b == db->root)
        return 0;
    b->dwFlg = up ? (b->dwFlg | f) : (b->dwFlg & ~f);
    return 1;
}

KVAPI int jObjUpFlg(HGDB gdb, DOBJ obj, int bits)
{
    drawRecord("jObjUpFlg %d %x", static_cast<int>(obj), bits);
    return changeFlags(gdb, obj, bits, true);
}

KVAPI int jObjDownFlg(HGDB gdb, DOBJ obj, int bits)
{
    drawRecord("jObjDownFlg %d %x", static_cast<int>(obj), bits);
    return changeFlags(gdb, obj, bits, false);
}

KVAPI int jObjGetType(HGDB gdb, DOBJ obj)
{
    DrawBox* b = boxResolve(dbOf(gdb), obj);
    return b ? b->nType : 0;
}

KVAPI int jObjGetNum(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    return db ? static_cast<int>(db->byId.size()) : 0;
}

KVAPI int jObjGetChildNum(HGDB gdb, DOBJ group)
{
    DrawBox* b = boxResolve(dbOf(gdb), group);
    return b ? b->nChild : -1;
}

KVAPI int jObjGetLastChildType(HGDB gdb, DOBJ group)
{
    DrawBox* b = boxResolve(dbOf(gdb), group);
    return b && b->last ? b->last->nType : 0;
}

KVAPI int jObjIsMaskPict(HGDB gdb, DOBJ obj)
{
    DrawBox* b = boxResolve(dbOf(gdb), obj);
    return b && b->nType == DOBJ_GROUP && b->bMask ? 1 : 0;
}

KVAPI int jObjGetFrame(HGDB gdb, DOBJ obj, MinMax* out)
{
    DrawBox* b = boxResolve(dbOf(gdb), obj);
    if (!b || !out)
        return 0;
    *out = b->frame;
    if (mmIsEmpty(b->frame)) {
        memset(out, 0, sizeof *out);
        return 0;
    }
    return 1;
}

KVAPI int jObjGetMinMax(HGDB gdb, DOBJ obj, MinMax* out)
{
    return jObjGetFrame(gdb, obj, out);
}

KVAPI int jObjGetLayer(HGDB gdb, DOBJ obj)
{
    DrawBox* b = boxResolve(dbOf(gdb), obj);
    return b ? b->nLayer : -1;
}

KVAPI int jObjSetLayer(HGDB gdb, DOBJ obj, int layer)
{
    drawRecord("jObjSetLayer %d %d", static_cast<int>(obj), layer);
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, obj);
    if (!b || b == db->root || layer < 0 || layer >= static_cast<int>(db->layers.size()))
        return 0;
    std::vector<DrawBox*> sub{b};
    boxDepthFirst(b, sub);
    for (DrawBox* x : sub)
        x->nLayer = layer;
    return 1;
}

// The record is handed out writable, so it becomes the box's own first.
static void* boxPos(DrawBox* b)
{
    if (!b || !boxOwn(b))
        return NULL;
    switch (b->nType) {
    case DOBJ_SHAPE:
        return b->vect ? &b->vect->pen : NULL;
    case DOBJ_TEXT:
    case DOBJ_TEXTFRAME:
        return b->text;
    case DOBJ_IMAGE:
        return b->img;
    case DOBJ_DTXT:
        return b->dtxt;
    default:
        return NULL;
    }
}

KVAPI void* jObjGetPos(HGDB gdb, DOBJ obj)
{
    return boxPos(boxResolve(dbOf(gdb), obj));
}

KVAPI HBOX jObjGetBox(HGDB gdb, DOBJ obj)
{
    DrawDB* db = dbOf(gdb);
    DrawBox* b = boxResolve(db, obj);
    return b && b != db->root ? reinterpret_cast<HBOX>(b) : NULL;
}

KVAPI HBOX jObjGetChild(HBOX box, int index)
{
    return jObjBOXGetChild(box, index);
}

KVAPI HBOX jObjGetMainRootBox(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    return db ? reinterpret_cast<HBOX>(db->root) : NULL;
}

KVAPI HBOX jObjGetParent(HBOX box)
{
    DrawBox* b = boxCheck(box);
    return b && b->parent ? reinterpret_cast<HBOX>(b->parent) : NULL;
}

KVAPI int jObjMinMaxReset(HGDB gdb, DOBJ obj)
{
    DrawBox* b = boxResolve(dbOf(gdb), obj);
    if (!b)
        return 0;
    boxRecomputeTree(b);
    return 1;
}

KVAPI int jObjTreeGetFrame(HBOX box, MinMax* out)
{
    DrawBox* b = boxCheck(box);
    if (!b || !out || mmIsEmpty(b->frame))
        return 0;
    *out = b->frame;
    return 1;
}

// First pen (fill) of the tree in drawing order: shapes, then texts' paint records.
static const PENINFO* treePen(const DrawBox* b)
{
    if (b->nType == DOBJ_SHAPE && b->vect)
        return &b->vect->pen;
    if (b->nType == DOBJ_TEXT && b->text)
        return &b->text->ti.paint.pen;
    for (const DrawBox* c = b->first; c; c = c->next)
        if (const PENINFO* p = treePen(c))
            return p;
    return nullptr;
}

static const FILLINFO* treeFill(const DrawBox* b)
{
    if (b->nType == DOBJ_SHAPE && b->vect)
        return &b->vect->fill;
    if (b->nType == DOBJ_TEXT && b->text)
        return &b->text->ti.paint.fill;
    for (const DrawBox* c = b->first; c; c = c->next)
        if (const FILLINFO* f = treeFill(c))
            return f;
    return nullptr;
}

KVAPI int jObjTreeGetPenInfo(HBOX box, PENINFO* out)
{
    DrawBox* b = boxCheck(box);
    const PENINFO* p = b ? treePen(b) : nullptr;
    if (!p || !out)
        return 0;
    *out = *p;
    return 1;
}

KVAPI int jObjTreeGetFillInfo(HBOX box, FILLINFO* out)
{
    DrawBox* b = boxCheck(box);
    const FILLINFO* f = b ? treeFill(b) : nullptr;
    if (!f || !out)
        return 0;
    *out = *f;
    return 1;
}

KVAPI int jObjGetFillInfo(HGDB gdb, DOBJ obj, FILLINFO* out)
{
    DrawBox* b = boxResolve(dbOf(gdb), obj);
    return b ? jObjTreeGetFillInfo(reinterpret_cast<HBOX>(b), out) : 0;
}

KVAPI int jObjGetPenInfo(HGDB gdb, DOBJ obj, PENINFO* out)
{
    DrawBox* b = boxResolve(dbOf(gdb), obj);
    return b ? jObjTreeGetPenInfo(reinterpret_cast<HBOX>(b), out) : 0;
}

// ---- box lists ----

static DrawBoxs* boxsCheck(HBOXS h)
{
    return h && h->magic == kBoxsMagic ? h : nullptr;
}

KVAPI HBOXS jBoxsOpen(void)
{
    DrawBoxs* l = memNew<DrawBoxs>();
    if (l)
        l->magic = kBoxsMagic;
    return l;
}

// Every box of the database in drawing order (depth first, parents before children).
KVAPI HBOXS jBoxsOpenFromGDB(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return NULL;
    DrawBoxs* l = jBoxsOpen();
    if (l)
        boxDepthFirst(db->root, l->boxes);
    return l;
}

KVAPI int jBoxsSelect(HBOXS list, const BoxSelectInfo* sel)
{
    DrawBoxs* l = boxsCheck(list);
    if (!l || !sel || sel->dwSize != sizeof(BoxSelectInfo))
        return 0;
    auto& v = l->boxes;
    v.erase(std::remove_if(v.begin(), v.end(), [](DrawBox* b) { return !boxCheck(reinterpret_cast<HBOX>(b)); }),
            v.end());
    if (v.empty())
        return 0;
    DrawDB* db = v.front()->db;
    SelTest t;
    t.mask = sel->dwMask;
    t.flags = sel->wFlags;
    t.notFlags = sel->wNotFlags;
    t.kind = sel->dwKind;
    t.layer = sel->nLayer;
    t.layerFlags = sel->wLayerFlags;
    t.scope = scopeBox(db, sel->nScopeId, sel->hScopeBox);
    t.scopeMode = sel->nScopeMode;
    v.erase(std::remove_if(v.begin(), v.end(), [&](DrawBox* b) { return b->db != db || !selMatch(db, t, b); }),
            v.end());
    return static_cast<int>(v.size());
}

KVAPI int jBoxsSort(HBOXS list, int(__cdecl* compare)(HBOX a, HBOX b))
{
    DrawBoxs* l = boxsCheck(list);
    if (!l || !compare)
        return 0;
    std::stable_sort(l->boxes.begin(), l->boxes.end(), [&](DrawBox* a, DrawBox* b) {
        return compare(reinterpret_cast<HBOX>(a), reinterpret_cast<HBOX>(b)) < 0;
    });
    return 1;
}

KVAPI int jBoxsGetNum(HBOXS list)
{
    DrawBoxs* l = boxsCheck(list);
    return l ? static_cast<int>(l->boxes.size()) : 0;
}

KVAPI HBOX jBoxsGetBox(HBOXS list, int index)
{
    DrawBoxs* l = boxsCheck(list);
    if (!l || index < 0 || index >= static_cast<int>(l->boxes.size()))
        return NULL;
    return reinterpret_cast<HBOX>(l->boxes[index]);
}

KVAPI int jBoxsAddBox(HBOXS list, HBOX box)
{
    DrawBoxs* l = boxsCheck(list);
    DrawBox* b = boxCheck(box);
    if (!l || !b)
        return 0;
    l->boxes.push_back(b);
    return static_cast<int>(l->boxes.size());
}

KVAPI int jBoxsClose(HBOXS list)
{
    DrawBoxs* l = boxsCheck(list);
    if (!l)
        return 0;
    l->magic = 0;
    memDelete(l);
    return 1;
}

// ---- boxes ----

KVAPI int jObjBOXGetType(HBOX box)
{
    DrawBox* b = boxCheck(box);
    return b ? b->nType : 0;
}

KVAPI int jObjBOXGetId(HBOX box)
{
    DrawBox* b = boxCheck(box);
    return b ? b->nId : -1;
}

KVAPI int jObjBOXGetFlg(HBOX box)
{
    DrawBox* b = boxCheck(box);
    return b ? static_cast<int>(b->dwFlg) : 0;
}

KVAPI int jObjBOXGetFrame(HBOX box, MinMax* out)
{
    return jObjTreeGetFrame(box, out);
}

KVAPI int jObjBOXGetMinMax(MinMax* out, HBOX box)
{
    return jObjTreeGetFrame(box, out);
}

KVAPI void* jObjBOXGetPos(HBOX box)
{
    return boxPos(boxCheck(box));
}

KVAPI HBOX jObjBOXGetChild(HBOX box, int index)
{
    DrawBox* b = boxCheck(box);
    if (!b || index < 0)
        return NULL;
    DrawBox* c = b->first;
    for (int i = 0; c && i < index; ++i)
        c = c->next;
    return reinterpret_cast<HBOX>(c);
}

KVAPI int jdxBoxGetChildNum(HBOX box)
{
    DrawBox* b = boxCheck(box);
    return b ? b->nChild : 0;
}

KVAPI int jObjBOXMinMaxReset(HBOX box)
{
    DrawBox* b = boxCheck(box);
    if (!b)
        return 0;
    boxRecomputeTree(b);
    return 1;
}

KVAPI int jObjBOXDetach(HBOX box)
{
    DrawBox* b = boxCheck(box);
    if (!b || !b->parent)
        return 0;
    DrawBox* parent = b->parent;
    boxUnlink(b);
    boxUnregister(b->db, b);
    boxFrameRemoved(parent, b->frame);
    return 1;
}

// Links a detached box beside a sibling (1 after, 2 before) or into it (3 first, 7 last).
KVAPI int jObjBOXAttach(HBOX box, HBOX sibling, int place)
{
    auto* b = reinterpret_cast<DrawBox*>(box);
    DrawBox* s = boxCheck(sibling);
    if (!b || b->magic != kBoxMagic || b->parent || !s)
        return 0;
    DrawDB* db = s->db;
    if (b == db->root || db->live.contains(b))
        return 0;
    if (!boxPlace(db, b, s, place))
        return 0;
    boxRegister(db, b);
    boxRecomputeTree(b);
    return 1;
}

KVAPI int jObjBOXDelete(HBOX box)
{
    auto* b = reinterpret_cast<DrawBox*>(box);
    if (!b || b->magic != kBoxMagic)
        return 0;
    if (b->parent || (b->db && b->db->live.contains(b))) {
        if (!boxCheck(box) || b == b->db->root)
            return 0;
        boxDestroy(b->db, b);
        return 1;
    }
    boxFreeTree(b);  // a detached box
    return 1;
}

KVAPI int jObjBOXUpFlg(HBOX box, int bits)
{
    DrawBox* b = boxCheck(box);
    if (!b || b == b->db->root)
        return 0;
    b->dwFlg |= static_cast<DWORD>(bits);
    return 1;
}

KVAPI int jObjBOXDownFlg(HBOX box, int bits)
{
    DrawBox* b = boxCheck(box);
    if (!b || b == b->db->root)
        return 0;
    b->dwFlg &= ~(static_cast<DWORD>(bits) & ~DFLG_ALIVE);
    return 1;
}

// Creates a type-13 object (the only type made from a bare record here); the object owns the record.
KVAPI HBOX jObjBOXCreate(HGDB gdb, DOBJ ref, int place, void* record, int type)
{
    drawRecord("jObjBOXCreate %d %d", place, type);
    DrawDB* db = dbOf(gdb);
    if (!db || !record || type != DOBJ_DTXT)
        return NULL;
    DrawBox* r = ref == -1 || ref == 0 ? db->root : boxResolve(db, ref);
    if (!r)
        return NULL;
    DrawBox* b = boxNew(db, DOBJ_DTXT);
    if (!b)
        return NULL;
    b->dtxt = static_cast<Dtxt*>(record);
    if (!boxFinishCreate(db, b, r, place)) {
        b->dtxt = nullptr;
        boxFreeTree(b);
        return NULL;
    }
    return reinterpret_cast<HBOX>(b);
}

// ---- min-max rectangles ----

KVAPI int jMMMInit(MMMUnion* u)
{
    if (!u)
        return 0;
    u->bHas = 0;
    memset(&u->mm, 0, sizeof u->mm);
    return 1;
}

KVAPI int jMMMSetMM(MMMUnion* u, const MinMax* mm)
{
    if (!u || !mm || mmIsEmpty(*mm))
        return 0;
    if (!u->bHas) {
        u->mm = *mm;
        u->bHas = 1;
    } else {
        mmAddRect(&u->mm, *mm);
    }
    return 1;
}

KVAPI int jMMMGetUnion(const MMMUnion* u, MinMax* out)
{
    if (!u || !u->bHas)
        return 0;
    if (out)
        *out = u->mm;
    return 1;
}

KVAPI int jUnionMinMax(MinMax* a, const MinMax* b)
{
    if (!a || !b)
        return 0;
    if (mmIsEmpty(*b))
        return !mmIsEmpty(*a);
    if (mmIsEmpty(*a)) {
        *a = *b;
        return 1;
    }
    mmAddRect(a, *b);
    return 1;
}

// Stores the rectangle normalised.
KVAPI int jSetMinMax(MinMax* mm, float x0, float y0, float x1, float y1)
{
    if (!mm)
        return 0;
    mm->x0 = x0 < x1 ? x0 : x1;
    mm->x1 = x0 < x1 ? x1 : x0;
    mm->y0 = y0 < y1 ? y0 : y1;
    mm->y1 = y0 < y1 ? y1 : y0;
    return 1;
}

KVAPI int jMinMaxJudge(MinMax* mm, float x, float y)
{
    if (!mm)
        return 0;
    mmAddPoint(mm, x, y);
    return 1;
}

KVAPI int jMinMaxInner(const MinMax* mm, float x, float y)
{
    return mm && x >= mm->x0 && x <= mm->x1 && y >= mm->y0 && y <= mm->y1 ? 1 : 0;
}

KVAPI int jMinMaxMove(MinMax* mm, float dx, float dy)
{
    if (!mm)
        return 0;
    mm->x0 += dx;
    mm->x1 += dx;
    mm->y0 += dy;
    mm->y1 += dy;
    return 1;
}

// Empty: inverted, or a single point. A straight line (zero width or height) is not empty.
KVAPI int jIsMinMaxEmpty(const MinMax* mm)
{
    if (!mm || !(mm->x0 <= mm->x1 && mm->y0 <= mm->y1))
        return 1;
    return mm->x0 == mm->x1 && mm->y0 == mm->y1 ? 1 : 0;
}
