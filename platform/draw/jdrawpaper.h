// Draw: paper lists (the paper catalogue grouped by machine, the user papers), folder lists
// and the printer-machine folder of the print devices.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "kvapi.h"

// ---- paper lists ------------------------------------------------------------------------------
// One paper. The first word is input and output: the caller sets it to 44 (the record's size)
// before jPaperList_GetItem, which writes the paper's group index back into it.
typedef struct PaperListItem {
    int nGroup;
    char szName[32];
    float fWidth;   // mm
    float fHeight;  // mm
} PaperListItem;
static_assert(sizeof(PaperListItem) == 44 && offsetof(PaperListItem, fWidth) == 36, "PaperListItem layout");

typedef struct PaperList* HPAPERLIST;

// catalogue 1: group names by index and items; 0: items only (user papers). NULL on failure.
KVAPI HPAPERLIST jPaperList_Open(int catalogue);
KVAPI void jPaperList_Close(HPAPERLIST list);
KVAPI int jPaperList_GetNum(HPAPERLIST list);
// 1, or 0 for a bad index / NULL arguments (the record is then untouched).
KVAPI int jPaperList_GetItem(HPAPERLIST list, int index, PaperListItem* item);
// Stores a copy at index (overwrite) or appends with -1; the name is kept terminated.
// Returns the index used, or -1.
KVAPI int jPaperList_SetItem(HPAPERLIST list, int index, const PaperListItem* item);
KVAPI int jPaperList_DeleteItem(HPAPERLIST list, int index);
// Group names of a catalogue (past the end grows with empty names); 1/0.
KVAPI int jPaperList_SetGroupName(HPAPERLIST list, int group, const char* name);
// The name, "" for an unset group, never NULL; valid until the list changes.
KVAPI const char* jPaperList_GetGroupName(HPAPERLIST list, int group);
KVAPI int jPaperList_GetGroupNum(HPAPERLIST list);
// A new list (closed by the caller) with the papers of every group named machine exactly,
// in catalogue order; NULL when the arguments are NULL.
KVAPI HPAPERLIST jPaperList_OpenByMcnName(HPAPERLIST catalogue, const char* machine);

// ---- folder lists -------------------------------------------------------------------------------
typedef struct DirListItem {
    char szPath[260];
    char szName[260];
    char szTag[8];
} DirListItem;
static_assert(sizeof(DirListItem) == 528, "DirListItem layout");

typedef struct DirList* HDIRLIST;
KVAPI HDIRLIST jDirListOpen(int reserved);
KVAPI void jDirListClose(HDIRLIST list);
// Appends a copy (texts kept terminated); the index, or -1.
KVAPI int jDirListAdd(HDIRLIST list, const DirListItem* item);
KVAPI int jDirListGetNum(HDIRLIST list);
KVAPI int jDirListGetItem(HDIRLIST list, int index, DirListItem* item);

// ---- machine folder of the print devices ----------------------------------------------------
struct MachineRecord;

// Machine information: the caller sets nSize to 72 first.
typedef struct McnInfo {
    int nSize;
    char szName[64];
    int nReserved;
} McnInfo;
static_assert(sizeof(McnInfo) == 72, "McnInfo layout");

typedef struct McnDir* HMCNDIR;

// The machines of a machine folder: every device module (*.dll) in it is asked for its
// models (jPrintEnumMachine); with PDEV_MCN_WINPRINTERS in flags (7 has it) one machine for
// every installed Windows printer follows, named "<printer> (ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ)" ("(Printer Driver)"
// in English). NULL when the folder does not exist.
enum { PDEV_MCN_MODULES = 1, PDEV_MCN_WINPRINTERS = 2 };
KVAPI HMCNDIR jdxPdevMcnOpenDir(const char* folder, int flags);
KVAPI void jdxPdevMcnClose(HMCNDIR dir);
KVAPI int jdxPdevMcnGetNum(HMCNDIR dir);
// 1 and the name, or 0 for a bad index or a record whose nSize is not 72.
KVAPI int jdxPdevMcnGetInfo(HMCNDIR dir, int index, McnInfo* info);
// The machine's record (owned by the list), NULL for a bad index.
KVAPI struct MachineRecord* jdxPdevMcnGetMcnInfo(HMCNDIR dir, int index);
// Non-zero when the machine has a set-up dialog.
KVAPI int jdxPdevMcnSetupEnable(HMCNDIR dir, int index);
// The machine's set-up dialog (through the device library); non-zero when settings changed.
KVAPI int jdxPdevMcnSetup(HMCNDIR dir, int index, HWND owner);
// Driver machines' DEVMODE / DEVNAMES (movable, freed by the caller); NULL for other machines.
KVAPI HGLOBAL jdxPdevMcnGetDevMode(HMCNDIR dir, int index);
KVAPI HGLOBAL jdxPdevMcnGetDevNames(HMCNDIR dir, int index);
// Device (spooler printer) and port of the machine; 0 when neither is known.
KVAPI int jdxPdevMcnGetDevicePort(HMCNDIR dir, int index, int reserved, char* device, char* port);
// Removes the machine from the opened list only (never from the folder).
KVAPI int jdxPdevMcnDelete(HMCNDIR dir, int index);
// Looks for the machines of the folder; their number.
KVAPI int jdxPdevScanMachine(const char* folder);
// Test and tool hook: adds a machine record to an opened list (a copy); the index or -1.
KVAPI int jdxPdevMcnAdd(HMCNDIR dir, const struct MachineRecord* machine);
