// The recent-file list: the last five documents opened or saved, shown in the File menu just
// above its last item; the environment file stores and restores it.
#pragma once

#include <windows.h>

#include "kvids.h"

enum : int { kRecentMax = 5, kRecentPath = 260 };
static_assert(IDM_RECENT_LAST - IDM_RECENT_FIRST + 1 == kRecentMax, "one command per recent file");

struct RecentFileList {
    int nCount;
    char szPath[kRecentMax][kRecentPath];  // slot 0 is the most recent
};

// The frame's list is in its record (jFrameRecentFiles); every function takes NULL as no list.
int jRecentFileInit(RecentFileList* list);
// Puts the path at the front (a path held already moves there). Paths of 260 bytes or more
// are refused (0): they would be cut into another file's name.
int jRecentFileAdd(RecentFileList* list, const char* path);
int jRecentFileAppend(RecentFileList* list, const char* path);
int jRecentFileGet(const RecentFileList* list, int slot, char* dst);
int jRecentFileMenu(RecentFileList* list, HWND frame, HMENU menu, UINT beforeId, BOOL freshMenu);
