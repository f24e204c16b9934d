// Draw: the undo history. A step keeps the whole drawing as it was when the step was opened
// (objects with their ids and flags - so the selection - paper, layers, guides and grid);
// undo and redo swap that state with the live one, so only opening a step copies anything.
// Images share their pixels with the copies until one side writes to them.
#include <string.h>

#include "drawint.h"

namespace {

void freeState(DrawSnap& s)
{
    boxFreeTree(s.root);
    s.root = nullptr;
}

void freeStep(UndoStep* u)
{
    if (!u)
        return;
    freeState(u->state);
    memDelete(u);
}

void freeSteps(std::vector<UndoStep*>& v)
{
    for (UndoStep* u : v)
        freeStep(u);
    v.clear();
}

int cloneLive(DrawDB* db, DrawSnap* out)
{
    DrawBox* root = boxClone(db, db->root, 0);
    if (!root)
        return 0;
    out->root = root;
    out->paper = db->gdb->paper;
    out->layers = db->layers;
    out->nWrite = db->nWrite;
    out->guides.assign(db->guides.pItems, db->guides.pItems + db->guides.nCount);
    out->grid = db->gdb->grid;
    out->nNextId = db->nNextId;
    return 1;
}

// Hands the live state over (no copy) and installs another in its place.
int swapLive(DrawDB* db, DrawSnap* in, DrawSnap* out)
{
    GuideInfo* items = nullptr;
    if (!in->guides.empty()) {
        items = static_cast<GuideInfo*>(jMemAlloc(sizeof(GuideInfo) * in->guides.size()));
        if (!items)
            return 0;
        memcpy(items, in->guides.data(), sizeof(GuideInfo) * in->guides.size());
    }
    out->root = db->root;
    out->paper = db->gdb->paper;
    out->layers = db->layers;
    out->nWrite = db->nWrite;
    out->guides.assign(db->guides.pItems, db->guides.pItems + db->guides.nCount);
    out->grid = db->gdb->grid;
    out->nNextId = db->nNextId;

    rootValid(db->root, 0);
    db->root = in->root;
    in->root = nullptr;
    db->gdb->paper = in->paper;
    db->layers = in->layers;
    db->nWrite = in->nWrite;
    jMemFree(db->guides.pItems);
    db->guides.pItems = items;
    db->guides.nCount = db->guides.nMax = static_cast<int>(in->guides.size());
    db->gdb->grid = in->grid;
    db->nNextId = in->nNextId;
    dbRebuildIndex(db);
    dbUpdateDataArea(db);
    return 1;
}

int step(DrawDB* db, std::vector<UndoStep*>& from, std::vector<UndoStep*>& to)
{
    if (from.empty())
        return 0;
    UndoStep* u = from.back();
    UndoStep* back = memNew<UndoStep>();
    if (!back)
        return 0;
    back->label = u->label;
    if (!swapLive(db, &u->state, &back->state)) {
        memDelete(back);
        return 0;
    }
    from.pop_back();
    freeStep(u);
    to.push_back(back);
    return 1;
}

}  // namespace

void undoFreeAll(DrawDB* db)
{
    freeSteps(db->undo);
    freeSteps(db->redo);
}

// Depth 0 switches the history off and forgets it; a smaller depth forgets the oldest steps.
KVAPI int jUndoSetMax(HGDB gdb, int depth)
{
    DrawDB* db = dbOf(gdb);
    if (!db || depth < 0)
        return 0;
    db->nUndoMax = depth;
    while (static_cast<int>(db->undo.size()) > depth) {
        freeStep(db->undo.front());
        db->undo.erase(db->undo.begin());
    }
    if (depth == 0)
        freeSteps(db->redo);
    return 1;
}

KVAPI int jUndoGetMax(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    return db ? db->nUndoMax : 0;
}

// Opens a step before a change: the drawing as it is now becomes what undo brings back.
KVAPI int jUndoBegin(HGDB gdb, const char* label)
{
    drawRecord("jUndoBegin %s", label ? label : "");
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    if (db->nUndoMax <= 0)
        return 1;
    UndoStep* u = memNew<UndoStep>();
    if (!u)
        return 0;
    u->label = label ? label : "";
    if (!cloneLive(db, &u->state)) {
        memDelete(u);
        return 0;
    }
    freeSteps(db->redo);
    db->undo.push_back(u);
    while (static_cast<int>(db->undo.size()) > db->nUndoMax) {
        freeStep(db->undo.front());
        db->undo.erase(db->undo.begin());
    }
    return 1;
}

KVAPI int jUndoUndo(HGDB gdb)
{
    drawRecord("jUndoUndo");
    DrawDB* db = dbOf(gdb);
    return db ? step(db, db->undo, db->redo) : 0;
}

KVAPI int jUndoRedo(HGDB gdb)
{
    drawRecord("jUndoRedo");
    DrawDB* db = dbOf(gdb);
    return db ? step(db, db->redo, db->undo) : 0;
}

KVAPI int jUndoCanUndo(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    return db && !db->undo.empty() ? 1 : 0;
}

KVAPI int jUndoCanRedo(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    return db && !db->redo.empty() ? 1 : 0;
}

// Label of the step undo (redo 0) or redo (redo 1) would take back; NULL when there is none.
KVAPI const char* jUndoGetLabel(HGDB gdb, int redo)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return NULL;
    auto& v = redo ? db->redo : db->undo;
    return v.empty() ? NULL : v.back()->label.c_str();
}

KVAPI int jUndoClear(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    undoFreeAll(db);
    return 1;
}
