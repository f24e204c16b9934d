// The recent-file list and its items in the File menu.
#include "recent.h"

#include <string.h>

#include "winfind.h"

namespace {

// Leaves room for the terminating NUL: 259 characters fit, 260 do not. NULL does not fit either.
bool fits(const char* path)
{
    return path && strnlen(path, kRecentPath) < static_cast<size_t>(kRecentPath);
}

// Looks only at the item directly above beforeId; false when beforeId is first or absent.
bool isSeparatorAbove(HMENU menu, UINT beforeId)
{
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (GetMenuItemID(menu, i) == beforeId) {
            if (i == 0)
                return false;
            MENUITEMINFOA mi = {sizeof mi, MIIM_FTYPE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            return GetMenuItemInfoA(menu, i - 1, TRUE, &mi) && (mi.fType & MFT_SEPARATOR);
        }
    }
    return false;
}

int positionOf(HMENU menu, UINT id)
{
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i)
        if (GetMenuItemID(menu, i) == id)
            return i;
    return -1;
}

}  // namespace

int jRecentFileInit(RecentFileList* list)
{
    if (!list)
        return 0;
    memset(list, 0, sizeof *list);
    return 1;
}

// Moves the slots above the gap down by one and writes the path into slot 0. Adding C to A, B, C
// finds slot 2 and gives C, A, B with the count unchanged; a new path in a full list pushes out
// slot 4. The path must not point into the list, because the shift runs before the copy.
int jRecentFileAdd(RecentFileList* list, const char* path)
{
    if (!list || !fits(path) || !*path)
        return 0;
    // An impossible count restarts the list, as it would index outside szPath.
    if (list->nCount < 0 || list->nCount > kRecentMax)
        list->nCount = 0;
    int found = -1;
    for (int i = 0; i < list->nCount; ++i)
        if (strcmp(list->szPath[i], path) == 0)
            found = i;
    int last;  // the slot that is overwritten by the shift
    if (found >= 0)
        last = found;
    else if (list->nCount < kRecentMax)
        last = list->nCount++;
    else
        last = kRecentMax - 1;
    // Runs from the bottom up so that each slot is copied before it is overwritten.
    for (int i = last; i > 0; --i)
        memcpy(list->szPath[i], list->szPath[i - 1], kRecentPath);
    strcpy(list->szPath[0], path);
    return 1;
}

// Adds at the end, so paths appended most recent first keep that order.
int jRecentFileAppend(RecentFileList* list, const char* path)
{
    if (!list || !fits(path) || list->nCount >= kRecentMax || list->nCount < 0)
        return 0;
    strcpy(list->szPath[list->nCount++], path);
    return 1;
}

// Goes by the slot's text, not by nCount, so unused slots must be zeroed as jRecentFileInit does.
// dst needs kRecentPath bytes.
int jRecentFileGet(const RecentFileList* list, int slot, char* dst)
{
    if (!list || !dst || slot < 0 || slot >= kRecentMax || !list->szPath[slot][0])
        return 0;
    memcpy(dst, list->szPath[slot], kRecentPath);
    dst[kRecentPath - 1] = 0;
    return 1;
}

int jRecentFileMenu(RecentFileList* list, HWND frame, HMENU menu, UINT beforeId, BOOL freshMenu)
{
    if (!list || !menu || !IsMenu(menu))
        return 0;
    HWND client = jFrameGetMdiClient(frame);
    // A maximised MDI child puts its system menu at position 0 of the frame's menu bar, which
    // moves File to 1.
    int index = (client && jMdiActiveIsMaximised(client)) ? 1 : 0;
    HMENU file = GetSubMenu(menu, index);
    if (!file)
        return 0;
    if (list->nCount > 0 && !freshMenu) {
        int deleted = 0;
        // Tries every recent command, since the menu may hold more items than the list does now.
        for (int i = 0; i < kRecentMax; ++i)
            if (DeleteMenu(file, IDM_RECENT_FIRST + i, MF_BYCOMMAND))
                ++deleted;
        if (frame)
            DrawMenuBar(frame);
        if (deleted > 0 && isSeparatorAbove(file, beforeId))
            DeleteMenu(file, positionOf(file, beforeId) - 1, MF_BYPOSITION);
    }
    if (list->nCount <= 0)
        return 1;
    // Each item goes directly above beforeId, hence below the one before it, which keeps slot 0 on
    // top.
    for (int i = 0; i < list->nCount && i < kRecentMax; ++i)
        InsertMenuA(file, beforeId, MF_BYCOMMAND | MF_STRING, IDM_RECENT_FIRST + i, list->szPath[i]);
    if (!isSeparatorAbove(file, beforeId))
        InsertMenuA(file, beforeId, MF_BYCOMMAND | MF_SEPARATOR, 0, NULL);
    if (frame)
        DrawMenuBar(frame);
    return 1;
}
