// Typed lists over Tessel's growable arrays: wizard entries, tool-window descriptors,
// tool-bar buttons, ribbon entries and folder entries.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <stddef.h>

#include "jtessel.h"
#include "ribbonrec.h"

// Descriptor id of the main window.
constexpr int kToolWinMain = 318;

struct WizardInfo {
    char szPath[260];
    char szName[260];
    int nKind;
    HICON hIcon;  // owned: destroyed when the entry is cleared
    unsigned nCmdId;
};
static_assert(sizeof(WizardInfo) == 532, "WizardInfo record size");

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

// Tool-bar buttons are the Windows record of 32-bit Windows.
static_assert(sizeof(TBBUTTON) == 20, "32-bit TBBUTTON");


struct FolderItem {
    int nId;
    char szFolder[512];
    char szName[64];
};
static_assert(sizeof(FolderItem) == 580, "FolderItem record size");

// Wizard entries.
HMTBUF jWizardListOpen(int hint);
void jWizardListClose(HMTBUF list);
int jWizardListGetItem(HMTBUF list, int index, WizardInfo* item);
int jWizardListSetItem(HMTBUF list, int index, const WizardInfo* item);
WizardInfo* jWizardListPointItem(HMTBUF list, int index);
int jWizardListDeleteItem(HMTBUF list, int index);
int jWizardListGetNum(HMTBUF list);
void jWizardListClear(HMTBUF list);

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

// Tool-bar buttons.
HMTBUF jTbBtnListOpen(int hint);
void jTbBtnListClose(HMTBUF list);
int jTbBtnListGetItem(HMTBUF list, int index, TBBUTTON* item);
int jTbBtnListSetItem(HMTBUF list, int index, const TBBUTTON* item);
TBBUTTON* jTbBtnListPointItem(HMTBUF list, int index);
int jTbBtnListDeleteItem(HMTBUF list, int index);
int jTbBtnListGetNum(HMTBUF list);
void jTbBtnListClear(HMTBUF list);
int jTbBtnListAdd(HMTBUF list, int bitmap, int command, BYTE state, BYTE style, DWORD_PTR data, INT_PTR string);
TBBUTTON* jTbBtnListGetArray(HMTBUF list);

// Ribbon entries.
void jRibbonEntryInit(RibbonEntry* entry);
HMTBUF jRibbonListOpen(int hint);
void jRibbonListClose(HMTBUF list);
int jRibbonListGetItem(HMTBUF list, int index, RibbonEntry* item);
int jRibbonListSetItem(HMTBUF list, int index, const RibbonEntry* item);
RibbonEntry* jRibbonListPointItem(HMTBUF list, int index);
int jRibbonListDeleteItem(HMTBUF list, int index);
int jRibbonListGetNum(HMTBUF list);
void jRibbonListClear(HMTBUF list);
int jRibbonListAdd(HMTBUF list, const char* name, const char* longName, COLORREF rgb, int kind, int flag);

// Folder entries.
HMTBUF jFolderListOpen(int hint);
void jFolderListClose(HMTBUF list);
int jFolderListGetItem(HMTBUF list, int index, FolderItem* item);
int jFolderListSetItem(HMTBUF list, int index, const FolderItem* item);
FolderItem* jFolderListPointItem(HMTBUF list, int index);
int jFolderListDeleteItem(HMTBUF list, int index);
int jFolderListGetNum(HMTBUF list);
void jFolderListClear(HMTBUF list);
// The default template sources, appended to list (entries nId 0): by interface language
// (1 Japanese), folders under moduleDir; the plain forms use the program folder of instance
// and the current interface language. 0 for a NULL list.
int jTmplAddIllustSourcesIn(HMTBUF list, const char* moduleDir, int japanese);
int jTmplAddImageSourcesIn(HMTBUF list, const char* moduleDir, int japanese);
int jTmplAddIllustSources(HMTBUF list, HINSTANCE instance);
int jTmplAddImageSources(HMTBUF list, HINSTANCE instance);
