// Typed lists: each fixes the record size and the slot initialiser of a growable array and
// knows how to release what its records own.
#include "lists.h"
#include "jbase.h"

#include <string.h>

namespace {

// Wraps one growable array as typed lists of wizards, tool windows, tool-bar buttons, ribbon
// entries and folders. Each open function fixes the record size and slot initialiser, and most
// other functions pass straight through to the array. All lists share the handle type HMTBUF, so
// the compiler cannot catch a handle given to the wrong family of functions. Clearing runs a
// release function over the records before dropping them, and closing clears first, except for
// descriptors, which own nothing. Index -1 appends in a set call and drops all records in a delete
// call.
template <class T>
using FreeFunc = void (*)(T*);

template <class T>
void clearList(HMTBUF list, FreeFunc<T> freeItem)
{
    int n = jmtBufGetNum(list);
    // Records are released in place while they still exist. Deleting them first would lose the
    // icon handles that wizardInfoFree needs.
    for (int i = 0; i < n; ++i)
        freeItem(static_cast<T*>(jmtBufPointItem(list, i)));
    jmtBufDeleteItem(list, -1);
}

void wizardInfoInit(void* p)
{
    auto* w = static_cast<WizardInfo*>(p);
    w->szPath[0] = 0;
    w->szName[0] = 0;
    w->nKind = 1;
    // wizardInfoFree tests this handle, so a slot that was never filled must hold NULL and not
    // leftover bytes.
    w->hIcon = NULL;
}

// The list owns the icon of each record it holds when cleared. A record copied out carries the
// same handle, which is no longer valid once the list is cleared or closed.
void wizardInfoFree(WizardInfo* w)
{
    if (w->hIcon) {
        DestroyIcon(w->hIcon);
        w->hIcon = NULL;
    }
}

void toolWinDescInit(void* p)
{
    auto* d = static_cast<ToolWinDesc*>(p);
    // jToolWinDescAdd refuses negative ids, so -1 cannot collide with an id added through it.
    d->nId = -1;
    d->nKind = 1;
    d->nState = 1;
    SetRectEmpty(&d->rcFloat);
    SetRectEmpty(&d->rcAlt);
    d->szName[0] = 0;
}

void tbBtnInit(void* p)
{
    auto* b = static_cast<TBBUTTON*>(p);
    b->iBitmap = -1;
    b->idCommand = 0;
    b->fsState = TBSTATE_ENABLED;
    b->fsStyle = 0;
    b->dwData = 0;
    b->iString = -1;
}

// Empty because clearList needs a function to call for every record type. Whatever dwData or
// iString refers to is not released here and stays the caller's concern.
void tbBtnFree(TBBUTTON*)
{
}

// Adapts the public initialiser to the array's void* signature, so fresh slots and the record
// built in jRibbonListAdd start out the same.
void ribbonEntryInitSlot(void* p)
{
    jRibbonEntryInit(static_cast<RibbonEntry*>(p));
}

void ribbonEntryFree(RibbonEntry*)
{
}

void folderItemInit(void* p)
{
    auto* f = static_cast<FolderItem*>(p);
    f->nId = 0;
    f->szFolder[0] = 0;
    f->szName[0] = 0;
}

// Both texts lie inside the record, so there is nothing to release.
void folderItemFree(FolderItem*)
{
}

}  // namespace

// ---- wizard entries -----------------------------------------------------------------------

HMTBUF jWizardListOpen(int hint)
{
    return jmtBufOpen(hint, sizeof(WizardInfo), wizardInfoInit);
}

void jWizardListClose(HMTBUF list)
{
    if (!list)
        return;
    // The icons must go before the array that holds their handles.
    jWizardListClear(list);
    jmtBufClose(list);
}

int jWizardListGetItem(HMTBUF list, int index, WizardInfo* item)
{
    return jmtBufGetItem(list, index, item);
}

int jWizardListSetItem(HMTBUF list, int index, const WizardInfo* item)
{
    return jmtBufSetItem(list, index, item);
}

// Gives access to the stored record itself, so writing through the pointer changes the list
// without a set call.
WizardInfo* jWizardListPointItem(HMTBUF list, int index)
{
    return static_cast<WizardInfo*>(jmtBufPointItem(list, index));
}

int jWizardListDeleteItem(HMTBUF list, int index)
{
    return jmtBufDeleteItem(list, index);
}

int jWizardListGetNum(HMTBUF list)
{
    return jmtBufGetNum(list);
}

void jWizardListClear(HMTBUF list)
{
    clearList<WizardInfo>(list, wizardInfoFree);
}

// ---- tool-window descriptors --------------------------------------------------------------

HMTBUF jToolWinDescOpen(int hint)
{
    return jmtBufOpen(hint, sizeof(ToolWinDesc), toolWinDescInit);
}

void jToolWinDescClose(HMTBUF list)
{
    // Descriptors own nothing: the array goes at once.
    jmtBufClose(list);
}

int jToolWinDescGetItem(HMTBUF list, int index, ToolWinDesc* item)
{
    return jmtBufGetItem(list, index, item);
}

int jToolWinDescSetItem(HMTBUF list, int index, const ToolWinDesc* item)
{
    return jmtBufSetItem(list, index, item);
}

int jToolWinDescGetNum(HMTBUF list)
{
    return jmtBufGetNum(list);
}

// Linear search that returns a position in the list, not an id; the first match wins.
int jToolWinDescFind(HMTBUF list, int id)
{
    int n = jmtBufGetNum(list);
    for (int i = 0; i < n; ++i)
        if (static_cast<ToolWinDesc*>(jmtBufPointItem(list, i))->nId == id)
            return i;
    return -1;
}

int jToolWinDescAdd(HMTBUF list, int id, int kind, int state, const char* name)
{
    // Adding id 7 twice returns 0 the second time and leaves the first kind, state and name as
    // they were.
    if (!list || id < 0 || jToolWinDescFind(list, id) >= 0)
        return 0;
    ToolWinDesc d;
    // Makes both rectangles empty, since the caller passes none; otherwise stack bytes would be
    // stored in them.
    toolWinDescInit(&d);
    d.nId = id;
    d.nKind = kind;
    d.nState = state;
    jStrCopyBounded(d.szName, sizeof d.szName, name);
    // The set call returns the new index, and the first record gets 0, so success is tested with
    // >= 0.
    return jmtBufSetItem(list, -1, &d) >= 0 ? 1 : 0;
}

// Matches the exact case. Stored names hold at most 15 characters, so a longer search name finds
// nothing.
int jToolWinDescFindName(HMTBUF list, const char* name)
{
    if (!list || !name)
        return -1;
    int n = jmtBufGetNum(list);
    for (int i = 0; i < n; ++i) {
        auto* d = static_cast<ToolWinDesc*>(jmtBufPointItem(list, i));
        // This is the descriptor's id, unlike the index from jToolWinDescFind, and can go straight
        // to jToolWinDescGet or jToolWinDescSet.
        if (strcmp(d->szName, name) == 0)
            return d->nId;
    }
    return -1;
}

int jToolWinDescSet(HMTBUF list, int id, int state, const RECT* rcFloat, const RECT* rcAlt)
{
    int i = jToolWinDescFind(list, id);
    if (i < 0)
        return 0;
    ToolWinDesc d;
    // Works on a copy of the whole record, so the id, kind, name and any value not passed in
    // survive the write back.
    jmtBufGetItem(list, i, &d);
    // Because -1 means "leave alone", this function cannot store a state of -1.
    if (state != -1)
        d.nState = state;
    if (rcFloat)
        d.rcFloat = *rcFloat;
    if (rcAlt)
        d.rcAlt = *rcAlt;
    // Success is the same index coming back. Testing for non-zero would report failure for the
    // record at index 0.
    return jmtBufSetItem(list, i, &d) == i ? 1 : 0;
}

int jToolWinDescGet(HMTBUF list, int id, int* kind, int* state, RECT* rcFloat, RECT* rcAlt, char* name)
{
    int i = jToolWinDescFind(list, id);
    if (i < 0)
        return 0;
    auto* d = static_cast<ToolWinDesc*>(jmtBufPointItem(list, i));
    if (kind)
        *kind = d->nKind;
    if (state)
        *state = d->nState;
    if (rcFloat)
        *rcFloat = d->rcFloat;
    if (rcAlt)
        *rcAlt = d->rcAlt;
    // The size is taken from the member array, 16 bytes. sizeof name would give only the size of a
    // pointer.
    if (name)
        jStrCopyBounded(name, sizeof d->szName, d->szName);
    return 1;
}

// ---- tool-bar buttons ---------------------------------------------------------------------

HMTBUF jTbBtnListOpen(int hint)
{
    return jmtBufOpen(hint, sizeof(TBBUTTON), tbBtnInit);
}

void jTbBtnListClose(HMTBUF list)
{
    if (!list)
        return;
    jTbBtnListClear(list);
    jmtBufClose(list);
}

int jTbBtnListGetItem(HMTBUF list, int index, TBBUTTON* item)
{
    return jmtBufGetItem(list, index, item);
}

int jTbBtnListSetItem(HMTBUF list, int index, const TBBUTTON* item)
{
    return jmtBufSetItem(list, index, item);
}

TBBUTTON* jTbBtnListPointItem(HMTBUF list, int index)
{
    return static_cast<TBBUTTON*>(jmtBufPointItem(list, index));
}

int jTbBtnListDeleteItem(HMTBUF list, int index)
{
    return jmtBufDeleteItem(list, index);
}

int jTbBtnListGetNum(HMTBUF list)
{
    return jmtBufGetNum(list);
}

void jTbBtnListClear(HMTBUF list)
{
    clearList<TBBUTTON>(list, tbBtnFree);
}

// Returns the set call's result, the new button's index, or -1 without a list, so 0 is a success
// here, unlike in jToolWinDescAdd.
int jTbBtnListAdd(HMTBUF list, int bitmap, int command, BYTE state, BYTE style, DWORD_PTR data, INT_PTR string)
{
    if (!list)
        return -1;
    TBBUTTON b;
    tbBtnInit(&b);
    b.iBitmap = bitmap;
    b.idCommand = command;
    b.fsState = state;
    b.fsStyle = style;
    b.dwData = data;
    b.iString = string;
    return jmtBufSetItem(list, -1, &b);
}

// Exposes the buttons as one array; it carries no length, so pair it with jTbBtnListGetNum.
TBBUTTON* jTbBtnListGetArray(HMTBUF list)
{
    return static_cast<TBBUTTON*>(jmtBufGetArray(list));
}

// ---- ribbon entries -----------------------------------------------------------------------

void jRibbonEntryInit(RibbonEntry* e)
{
    if (!e)
        return;
    memset(e, 0, sizeof *e);
    // Zeroed memory would mean black, so white is set after the memset; the other way round it
    // would be wiped.
    e->rgb = RGB(255, 255, 255);
}

HMTBUF jRibbonListOpen(int hint)
{
    return jmtBufOpen(hint, sizeof(RibbonEntry), ribbonEntryInitSlot);
}

void jRibbonListClose(HMTBUF list)
{
    if (!list)
        return;
    jRibbonListClear(list);
    jmtBufClose(list);
}

int jRibbonListGetItem(HMTBUF list, int index, RibbonEntry* item)
{
    return jmtBufGetItem(list, index, item);
}

int jRibbonListSetItem(HMTBUF list, int index, const RibbonEntry* item)
{
    return jmtBufSetItem(list, index, item);
}

RibbonEntry* jRibbonListPointItem(HMTBUF list, int index)
{
    return static_cast<RibbonEntry*>(jmtBufPointItem(list, index));
}

int jRibbonListDeleteItem(HMTBUF list, int index)
{
    return jmtBufDeleteItem(list, index);
}

int jRibbonListGetNum(HMTBUF list)
{
    return jmtBufGetNum(list);
}

void jRibbonListClear(HMTBUF list)
{
    clearList<RibbonEntry>(list, ribbonEntryFree);
}

// Does not look for duplicates: the same name added twice gives two entries. Texts too long for
// their fields are cut to fit.
int jRibbonListAdd(HMTBUF list, const char* name, const char* longName, COLORREF rgb, int kind, int flag)
{
    if (!list)
        return -1;
    RibbonEntry e;
    jRibbonEntryInit(&e);
    jStrCopyBounded(e.szName, sizeof e.szName, name);
    jStrCopyBounded(e.szLongName, sizeof e.szLongName, longName);
    e.rgb = rgb;
    // Only the low byte is kept, so a kind of 258 would be stored as 2; callers should stay within
    // 0 to 255.
    e.nKind = static_cast<unsigned char>(kind);
    e.nFlag = flag;
    return jmtBufSetItem(list, -1, &e);
}

// ---- folder entries -----------------------------------------------------------------------

HMTBUF jFolderListOpen(int hint)
{
    return jmtBufOpen(hint, sizeof(FolderItem), folderItemInit);
}

void jFolderListClose(HMTBUF list)
{
    if (!list)
        return;
    jFolderListClear(list);
    jmtBufClose(list);
}

int jFolderListGetItem(HMTBUF list, int index, FolderItem* item)
{
    return jmtBufGetItem(list, index, item);
}

int jFolderListSetItem(HMTBUF list, int index, const FolderItem* item)
{
    return jmtBufSetItem(list, index, item);
}

FolderItem* jFolderListPointItem(HMTBUF list, int index)
{
    return static_cast<FolderItem*>(jmtBufPointItem(list, index));
}

int jFolderListDeleteItem(HMTBUF list, int index)
{
    return jmtBufDeleteItem(list, index);
}

int jFolderListGetNum(HMTBUF list)
{
    return jmtBufGetNum(list);
}

// Empties the list but leaves the handle open for new entries; jFolderListClose also ends the
// handle.
void jFolderListClear(HMTBUF list)
{
    clearList<FolderItem>(list, folderItemFree);
}
