// The records of the tool-window descriptor and folder lists and the functions of those two
// lists (over Tessel's growable arrays, lists.cpp): what the settings file's parser needs,
// without the tool-bar and window types of lists.h.
#pragma once

#include <windows.h>

#include <stddef.h>

typedef struct MtBuf* HMTBUF;  // Tessel's growable array (jtessel.h)

struct ToolWinDesc {
    int nId;
    int nKind;
    int nState;
    RECT rcFloat;
    RECT rcAlt;
    char szName[16];
};
static_assert(sizeof(ToolWinDesc) == 60, "ToolWinDesc record size");
static_assert(offsetof(ToolWinDesc, rcFloat) == 12 && offsetof(ToolWinDesc, szName) == 44, "ToolWinDesc layout");

struct FolderItem {
    int nId;
    char szFolder[512];
    char szName[64];
};
static_assert(sizeof(FolderItem) == 580, "FolderItem record size");

// Tool-window descriptors and placements.
HMTBUF jToolWinDescOpen(int hint);
void jToolWinDescClose(HMTBUF list);
int jToolWinDescGetItem(HMTBUF list, int index, ToolWinDesc* item);
int jToolWinDescSetItem(HMTBUF list, int index, const ToolWinDesc* item);
int jToolWinDescGetNum(HMTBUF list);
// Appends a descriptor unless the id is negative or present (the first of an id wins); 1/0.
int jToolWinDescAdd(HMTBUF list, int id, int kind, int state, const char* name);
int jToolWinDescFind(HMTBUF list, int id);
int jToolWinDescFindName(HMTBUF list, const char* name);
// Updates the descriptor of id: state unless -1, each rectangle unless NULL; 1/0.
int jToolWinDescSet(HMTBUF list, int id, int state, const RECT* rcFloat, const RECT* rcAlt);
// Fills each non-NULL output (name: at most 15 characters, 16 bytes); 1/0.
int jToolWinDescGet(HMTBUF list, int id, int* kind, int* state, RECT* rcFloat, RECT* rcAlt, char* name);

// Folder entries.
HMTBUF jFolderListOpen(int hint);
void jFolderListClose(HMTBUF list);
int jFolderListGetItem(HMTBUF list, int index, FolderItem* item);
int jFolderListSetItem(HMTBUF list, int index, const FolderItem* item);
FolderItem* jFolderListPointItem(HMTBUF list, int index);
int jFolderListDeleteItem(HMTBUF list, int index);
int jFolderListGetNum(HMTBUF list);
void jFolderListClear(HMTBUF list);
