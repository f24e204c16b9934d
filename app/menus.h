// Menus of the frame: the menu sets by interface and view mode, and the enabling and check
// rules evaluated on WM_INITMENU. The command ids of the menu items are in kvids.h.
#pragma once

#include "kvids.h"


#ifndef RC_INVOKED

#include <windows.h>

// Interface modes and view modes of the frame.
enum : int {
    kUiModeAdvanced = 0,
    kUiModeBeginner = 1,
    kUiModeRoll = 2,
    kViewModeDocuments = 0,
    kViewModeInlay = 1,
    kViewModeBrowse = 2,
    kMenuWindowPos = 7,  // the window menu among the top-level menus of view mode 0
    kMenuWizardPos = 6,  // where the wizard items go in
};

// Resource name (Japanese set, before translation) of a menu set; NULL for an unknown view
// mode. An interface mode outside 0-2 takes the beginner set, so the frame never lacks a menu.
const char* jMenuSetName(int uiMode, int viewMode);
// Loads the set through the translation table (the English interface gets the "_ENG" twin
// where the table has one); NULL when there is none.
HMENU jMenuLoadSet(HINSTANCE instance, int uiMode, int viewMode);

// State of the active document and the frame that the enabling rules read.
struct MenuState {
    int bView;           // there is an active view
    int nSelected;       // selected objects in scope
    int bAnyPaintable;   // a selected object of type 1, 2, 6, 11 or 12
    int nLastType;       // type of the last selected object
    int bMaskMakeable;   // one selected group with >= 2 children, the last of type 1 or 2
    int bMaskSelected;   // one selected group that is a mask
    int bFillKind3;      // one selected object whose fill kind (low four bits) is 3
    int nObjects;        // objects of the drawing
    int bCanUndo;
    int bCanRedo;
    int bClipboard;      // the object clipboard holds something
    int bAnyLocked;      // an object with flag 0x4
    int bAnyHidden;      // an object with flag 0x2 clear
    int nNetEnv;         // -1 not yet asked, 0 off, 1 on
    int bShowGrid;
    int bSnapGrid;
    int bShowGuide;
    int bSnapGuide;
    int bRibbonPreview;
};

// Applies every enabling rule to the menu (items the rules do not name keep their state).
void jMenuApplyEnabling(HMENU menu, const MenuState* state);
// Applies the check marks that come from the view and the document (grid, guides, ribbon
// preview).
void jMenuApplyViewChecks(HMENU menu, const MenuState* state);
// The enabled state one rule gives an item: 1 enabled, 0 grey, -1 no rule names it.
int jMenuRuleFor(UINT id, const MenuState* state);

// ---- frame side ---------------------------------------------------------------------------
// Loads and installs the menu set of the modes; nothing without a frame record.
int jFrameLoadMenu(HWND frame, int uiMode, int viewMode);
// Adds the "ｳｨｻﾞｰﾄﾞ" sub-menu with one item per wizard plug-in at the end of the top-level
// menu at index (one further when a maximised document's system menu stands first); 0 for a
// NULL frame or menu or without a frame record, else 1. No wizards: nothing is added.
int frameInsertWizardMenu(HWND frame, HMENU bar, int index);
// Rebuilds the owner-drawn icon record of the frame's menu and redraws the menu bar; 1.
int jFrameRefreshMenuBar(HWND frame);
// WM_INITMENU: enabling and check marks on the frame's menu; 0 without a frame record.
int frameOnInitMenu(HWND frame);
// Checks the item of a tool window when a top-level tool window of that id owned by the
// frame exists, else removes the check; 1.
int frameCheckToolWin(HMENU menu, HWND frame, int toolWinId);

#endif  // RC_INVOKED
