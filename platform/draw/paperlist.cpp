// Draw: paper lists and folder lists.
#include "jdrawpaper.h"

#include <string.h>

#include <new>
#include <string>
#include <vector>

// Keeps paper lists and folder lists as growable arrays behind handles that the caller opens and
// must close. Records are copied in and out, so a caller's record and the stored one never share
// storage. Text fields are terminated on the way in, which lets later readers treat them as C
// strings. A paper item refers to its group by number, and the group names sit in a separate array
// indexed by that number.
struct PaperList {
    int bCatalogue;
    std::vector<PaperListItem> items;
    std::vector<std::string> groups;
};

struct DirList {
    std::vector<DirListItem> items;
};

namespace {

PaperListItem terminated(const PaperListItem& in)
{
    PaperListItem out = in;
    out.szName[sizeof out.szName - 1] = 0;
    return out;
}

}  // namespace

KVAPI HPAPERLIST jPaperList_Open(int catalogue)
{
    PaperList* list = new (std::nothrow) PaperList;
    if (list)
        list->bCatalogue = catalogue ? 1 : 0;
    return list;
}

KVAPI void jPaperList_Close(HPAPERLIST list)
{
    delete list;
}

KVAPI int jPaperList_GetNum(HPAPERLIST list)
{
    return list ? (int)list->items.size() : 0;
}

KVAPI int jPaperList_GetItem(HPAPERLIST list, int index, PaperListItem* item)
{
    if (!list || !item || index < 0 || index >= (int)list->items.size())
        return 0;
    *item = list->items[(size_t)index];
    return 1;
}

KVAPI int jPaperList_SetItem(HPAPERLIST list, int index, const PaperListItem* item)
{
    if (!list || !item)
        return -1;
    // Growing the array can throw; the exception is turned into -1 here so that it does not cross
    // the exported interface.
    try {
        if (index < 0) {
            list->items.push_back(terminated(*item));
            return (int)list->items.size() - 1;
        }
        // With three items, 0 to 2 replace, 3 is refused, and a negative index has already
        // appended.
        if (index >= (int)list->items.size())
            return -1;
        list->items[(size_t)index] = terminated(*item);
        return index;
    } catch (...) {
        return -1;
    }
}

KVAPI int jPaperList_DeleteItem(HPAPERLIST list, int index)
{
    if (!list || index < 0 || index >= (int)list->items.size())
        return 0;
    // Later items move down by one, so a caller deleting several should go from the highest index.
    list->items.erase(list->items.begin() + index);
    return 1;
}

KVAPI int jPaperList_SetGroupName(HPAPERLIST list, int group, const char* name)
{
    if (!list || !name || group < 0 || group > 100000)
        return 0;
    try {
        // Naming group 5 in an empty list makes six entries, 0 to 4 with empty names.
        if (group >= (int)list->groups.size())
            list->groups.resize((size_t)group + 1);
        list->groups[(size_t)group] = name;
    } catch (...) {
        return 0;
    }
    return 1;
}

KVAPI const char* jPaperList_GetGroupName(HPAPERLIST list, int group)
{
    if (!list || group < 0 || group >= (int)list->groups.size())
        return "";
    // The pointer belongs to the list: renaming the group, growing the groups or closing the list
    // can invalidate it.
    return list->groups[(size_t)group].c_str();
}

KVAPI int jPaperList_GetGroupNum(HPAPERLIST list)
{
    return list ? (int)list->groups.size() : 0;
}

KVAPI HPAPERLIST jPaperList_OpenByMcnName(HPAPERLIST catalogue, const char* machine)
{
    if (!catalogue || !machine)
        return NULL;
    HPAPERLIST out = jPaperList_Open(0);
    if (!out)
        return NULL;
    for (const PaperListItem& it : catalogue->items) {
        // Items are stored without checking nGroup, so its range is tested before it indexes the
        // names.
        if (it.nGroup >= 0 && it.nGroup < (int)catalogue->groups.size() &&
            catalogue->groups[(size_t)it.nGroup] == machine)
            jPaperList_SetItem(out, -1, &it);
    }
    return out;
}

KVAPI HDIRLIST jDirListOpen(int)
{
    return new (std::nothrow) DirList;
}

KVAPI void jDirListClose(HDIRLIST list)
{
    delete list;
}

KVAPI int jDirListAdd(HDIRLIST list, const DirListItem* item)
{
    if (!list || !item)
        return -1;
    DirListItem copy = *item;
    copy.szPath[sizeof copy.szPath - 1] = 0;
    copy.szName[sizeof copy.szName - 1] = 0;
    copy.szTag[sizeof copy.szTag - 1] = 0;
    try {
        list->items.push_back(copy);
    } catch (...) {
        return -1;
    }
    return (int)list->items.size() - 1;
}

KVAPI int jDirListGetNum(HDIRLIST list)
{
    return list ? (int)list->items.size() : 0;
}

KVAPI int jDirListGetItem(HDIRLIST list, int index, DirListItem* item)
{
    if (!list || !item || index < 0 || index >= (int)list->items.size())
        return 0;
    *item = list->items[(size_t)index];
    return 1;
}
