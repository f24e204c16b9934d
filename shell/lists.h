// Typed lists over Tessel's growable arrays: wizard entries, tool-window descriptors,
// tool-bar buttons, ribbon entries and folder entries.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <stddef.h>

#include "jtessel.h"
#include "listrecs.h"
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

// Tool-bar buttons are the Windows record of 32-bit Windows.
static_assert(sizeof(TBBUTTON) == 20, "32-bit TBBUTTON");


// Wizard entries.
HMTBUF jWizardListOpen(int hint);
void jWizardListClose(HMTBUF list);
int jWizardListGetItem(HMTBUF list, int index, WizardInfo* item);
int jWizardListSetItem(HMTBUF list, int index, const WizardInfo* item);
WizardInfo* jWizardListPointItem(HMTBUF list, int index);
int jWizardListDeleteItem(HMTBUF list, int index);
int jWizardListGetNum(HMTBUF list);
void jWizardListClear(HMTBUF list);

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

// The default template sources, appended to list (entries nId 0): by interface language
// (1 Japanese), folders under moduleDir; the plain forms use the program folder of instance
// and the current interface language. 0 for a NULL list.
int jTmplAddIllustSourcesIn(HMTBUF list, const char* moduleDir, int japanese);
int jTmplAddImageSourcesIn(HMTBUF list, const char* moduleDir, int japanese);
int jTmplAddIllustSources(HMTBUF list, HINSTANCE instance);
int jTmplAddImageSources(HMTBUF list, HINSTANCE instance);
