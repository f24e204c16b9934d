// Wizard plug-ins: the list built from the settings store, registration, the list editor, a
// wizard's run on the active document, and the palette-file choice of the palette menu.
//
// A plug-in is an outside library in the program's Plugin folder. It is loaded by its full
// path for one call at a time, and every export is looked up and checked before it is called.
#pragma once

#include <windows.h>

#include "frameinfo.h"
#include "jdrawpaper.h"
#include "kvapi.h"
#include "jregs.h"
#include "wizlist.h"

// WizardRegistInfo, the store's directory and its reading: shell/wizlist.h.

// The exports of a plug-in (C names, default calling convention). Only their types are used
// here: each is looked up in the loaded plug-in (jModuleProc), never linked.
KVAPI int jPI_GetRegistInfo(WizardRegistInfo* info);
KVAPI int jPI_Register(int reserved);
KVAPI int jPI_Open(HWND frame, void* params);

constexpr int kWizardMax = IDM_WIZARD_LAST - IDM_WIZARD_FIRST + 1;  // 256 command ids

// Appends the active plug-ins of \PLUGINS\WIZARD (state 0) to fi->hWizards, ids 4000 + n, at
// most 256 in all; 0 for a NULL record, else 1. The store is the installation's default one.
int frameLoadWizards(HWND frame, FrameInfo* fi);
// The same from a given store (tests, and the list editor's store handle).
int frameLoadWizardsFrom(FrameInfo* fi, RegsHandle regs);
// Every "*.dll" of the plug-in folder registers itself; the number that reported success, or
// -1 when the folder holds none.
int frameRegisterPlugins(HWND frame, void* reserved);
// The store's editor on \PLUGINS\WIZARD; 1 when the user changed the set (written, rebuilt).
// A store that cannot be written (a read-only file or folder) is said, and nothing is rebuilt.
int frameEditWizardList(HWND frame);
// Writes the settings store the user changed; 0 after telling the user (failText, translated,
// with the store's file) that it could not be written.
int frameFlashStore(HWND frame, RegsHandle regs, const char* failText);
// After a change of the plug-ins: the wizard list emptied and read again, the menus of the
// current modes, the wizard bars made again from the new list (docked 344 and floating 345,
// when they exist), the frame laid out. 0 without the frame's record.
int frameRebuild(HWND frame);
// The floating wizard bar (345) at the host's usual place for it.
HWND frameOpenFloatingWizardBar(HWND frame);
// Runs wizard command id on the active document in one undo step; 1 when such a wizard exists.
int frameRunWizard(HWND frame, UINT id);
// A copy of the folder list with every path below root; items whose joined path does not fit
// are left out. NULL when an argument is missing or the list cannot be made.
HDIRLIST frameMakeFolderList(HDIRLIST source, const char* root);
// Palette file 4600 + n becomes the current palette; 1 when read and taken.
int frameSelectPalette(HWND frame, UINT id);
