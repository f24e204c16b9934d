// Native stand-in for the folder and tool-window descriptor lists of the editor's shell
// (shell/lists.cpp over Tessel's growable arrays), for the fuzzing build: the same answers over
// std::vector, so the settings file's parser can fill and read them.
#include <string.h>

#include <vector>

#include "listrecs.h"

// Both kinds of list handle point to the same type with two vectors, and each family of calls
// touches just its own vector. Records are copied in and out whole, so a caller's record stays
// independent of the list. Folders are addressed by position, tool windows mainly by id, which
// adding keeps unique.
struct MtBuf {
    std::vector<FolderItem> folders;
    std::vector<ToolWinDesc> tools;
};

HMTBUF jFolderListOpen(int)
{
    return new MtBuf;
}

void jFolderListClose(HMTBUF list)
{
    delete list;
}

int jFolderListGetItem(HMTBUF list, int index, FolderItem* item)
{
    if (!list || !item || index < 0 || index >= (int)list->folders.size())
        return 0;
    *item = list->folders[(size_t)index];
    return 1;
}

int jFolderListSetItem(HMTBUF list, int index, const FolderItem* item)
{
    if (!list || !item)
        return -1;
    // An index outside the list appends: with 3 folders, -1 or 7 both store at position 3 and
    // return 3.
    if (index < 0 || index >= (int)list->folders.size()) {
        list->folders.push_back(*item);
        return (int)list->folders.size() - 1;
    }
    list->folders[(size_t)index] = *item;
    return index;
}

int jFolderListGetNum(HMTBUF list)
{
    return list ? (int)list->folders.size() : 0;
}

void jFolderListClear(HMTBUF list)
{
    if (list)
        list->folders.clear();
}

HMTBUF jToolWinDescOpen(int)
{
    return new MtBuf;
}

void jToolWinDescClose(HMTBUF list)
{
    delete list;
}

int jToolWinDescGetItem(HMTBUF list, int index, ToolWinDesc* item)
{
    if (!list || !item || index < 0 || index >= (int)list->tools.size())
        return 0;
    *item = list->tools[(size_t)index];
    return 1;
}

int jToolWinDescGetNum(HMTBUF list)
{
    return list ? (int)list->tools.size() : 0;
}

int jToolWinDescAdd(HMTBUF list, int id, int kind, int state, const char* name)
{
    // Refusing negative ids keeps -1 free to mean "not found" in the name search.
    if (!list || id < 0 || jToolWinDescFind(list, id) >= 0)
        return 0;
    ToolWinDesc d = {};
    d.nId = id;
    d.nKind = kind;
    d.nState = state;
    // The zeroed record and the limit of size - 1 leave a longer name cut but terminated.
    strncpy(d.szName, name ? name : "", sizeof d.szName - 1);
    list->tools.push_back(d);
    return 1;
}

int jToolWinDescFind(HMTBUF list, int id)
{
    for (size_t i = 0; list && i < list->tools.size(); ++i)
        if (list->tools[i].nId == id)
            return (int)i;
    return -1;
}

// Returns the window's id, not its position; among equal names the first added wins.
int jToolWinDescFindName(HMTBUF list, const char* name)
{
    for (size_t i = 0; list && name && i < list->tools.size(); ++i)
        if (strcmp(list->tools[i].szName, name) == 0)
            return list->tools[i].nId;
    return -1;
}

int jToolWinDescSet(HMTBUF list, int id, int state, const RECT* rcFloat, const RECT* rcAlt)
{
    // A null list also gives -1 here, so it is rejected before being dereferenced.
    const int i = jToolWinDescFind(list, id);
    if (i < 0)
        return 0;
    ToolWinDesc& d = list->tools[(size_t)i];
    // State -1 means "keep", as a null rectangle does below.
    if (state != -1)
        d.nState = state;
    if (rcFloat)
        d.rcFloat = *rcFloat;
    if (rcAlt)
        d.rcAlt = *rcAlt;
    return 1;
}
