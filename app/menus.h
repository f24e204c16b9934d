// Menus of the frame: the command ids of every menu item, the menu sets by interface and
// view mode, and the enabling and check rules evaluated on WM_INITMENU.
#pragma once

// ---- command ids (also read by the resource compiler) ------------------------------------
#define IDM_TEXT_NEW                 149
#define IDM_TEXT_EDIT                154
#define IDM_OBJ_FITPAPER             231
#define IDM_TEXT_SETTINGS            280
#define IDM_FILE_NEW                 40002
#define IDM_VIEW_WHOLE               40003
#define IDM_FILE_TWAIN               40005
#define IDM_WIN_CASCADE              40017
#define IDM_WIN_TILEH                40018
#define IDM_WIN_TILEV                40019
#define IDM_EDIT_DELETE              40020
#define IDM_FILE_OPEN                40022
#define IDM_FILE_CLOSE               40023
#define IDM_FILE_SAVE                40024
#define IDM_FILE_SAVEAS              40025
#define IDM_FILE_EXIT                40026
#define IDM_WIN_PALETTE              40029
#define IDM_VIEW_ZOOMIN              40032
#define IDM_VIEW_ZOOMOUT             40033
#define IDM_VIEW_SNAPGRID            40034
#define IDM_VIEW_GRIDSETUP           40035
#define IDM_EDIT_UNDO                40036
#define IDM_EDIT_REDO                40037
#define IDM_EDIT_CUT                 40039
#define IDM_EDIT_COPY                40040
#define IDM_EDIT_PASTE               40041
#define IDM_EDIT_DELETEALL           40042
#define IDM_EDIT_SELECTALL           40043
#define IDM_EDIT_DESELECT            40044
#define IDM_OBJ_MOVE                 40045
#define IDM_OBJ_SCALE                40046
#define IDM_OBJ_ROTATE               40047
#define IDM_OBJ_TOFRONT              40048
#define IDM_OBJ_FORWARD              40049
#define IDM_OBJ_BACKWARD             40050
#define IDM_OBJ_TOBACK               40051
#define IDM_OBJ_GROUP                40052
#define IDM_OBJ_UNGROUP              40053
#define IDM_OBJ_LOCK                 40054
#define IDM_OBJ_UNLOCK               40055
#define IDM_OBJ_HIDE                 40056
#define IDM_OBJ_SHOWALL              40057
#define IDM_OBJ_EDIT                 40058
#define IDM_OBJ_MASKMAKE             40061
#define IDM_OBJ_MASKRELEASE          40062
#define IDM_OBJ_LINESTYLE            40068
#define IDM_OBJ_GRADATION            40069
#define IDM_TEXT_OUTLINE             40070
#define IDM_VIEW_OBJECT              40072
#define IDM_LAY_SPACEV               40076
#define IDM_LAY_SPACEH               40077
#define IDM_FILE_PRINT               40080
#define IDM_LAY_FLIPH                40083
#define IDM_LAY_FLIPV                40084
#define IDM_HELP_ABOUT               40088
#define IDM_LAY_ALIGNBOTTOM          40091
#define IDM_LAY_ALIGNLEFT            40093
#define IDM_LAY_ALIGNHCENTER         40094
#define IDM_LAY_ALIGNRIGHT           40095
#define IDM_LAY_ALIGNTOP             40096
#define IDM_LAY_ALIGNVCENTER         40097
#define IDM_FILE_PLACE               40102
#define IDM_LAY_REPEATCOPY           40105
#define IDM_TOOL_GRADCONTROL         40142
#define IDM_TOOL_RASTERIZE           40146
#define IDM_WIN_VECTEDIT             40165
#define IDM_TOOL_IMAGECUTTER         40179
#define IDM_LAY_ROTATEALL            40184
#define IDM_WIN_LAYOUT               40185
#define IDM_FILE_PREFERENCES         40188
#define IDM_WIN_LAYBOX               40219
#define IDM_LAY_DATAFRAME            40221
#define IDM_VIEW_PAPER               40222
#define IDM_TOOL_COLORCHART          40262
#define IDM_VIEW_SHOWGRID            40289
#define IDM_VIEW_ACTUAL              40290
#define IDM_FILE_PRINTERWINDOW       40291
#define IDM_FILE_PAGESETUP           40293
#define IDM_EDIT_SELECTSAMECOLOR     40321
#define IDM_WIN_VECTDRAW             40322
#define IDM_WIN_TEXT                 40323
#define IDM_WIN_SRCFINDER            40324
#define IDM_WIN_SRCSELECTOR          40325
#define IDM_WIN_TOOLS                40326
#define IDM_WIN_RIBBON               40328
#define IDM_WIN_SRCBROWSER           40351
#define IDM_VIEW_RIBBONPREVIEW       40358
#define IDM_FILE_TWAINSELECT         40359
#define IDM_WIN_PEN                  40360
#define IDM_WIN_SHAPE                40361
#define IDM_VIEW_GRAYTONE            40362
#define IDM_VIEW_MONOTONE            40363
#define IDM_TOOL_TRACE               40364
#define IDM_FILE_REVERT              40368
#define IDM_VIEW_SHOWGUIDE           40369
#define IDM_VIEW_SNAPGUIDE           40370
#define IDM_VIEW_GUIDESETUP          40372
#define IDM_TOOL_WIZDOWNLOAD         40373
#define IDM_TOOL_PALDOWNLOAD         40377
#define IDM_WIN_NEWSBAR              40379
#define IDM_TOOL_EDITIMAGE           40380
#define IDM_EDIT_DUPLICATE           40382
#define IDM_TOOL_TABLE               40386
#define IDM_WIN_NETLINKBAR           40387
#define IDM_TOOL_WIZSCAN             40388
#define IDM_TOOL_WIZEDIT             40389
#define IDM_TOOL_PRNSCAN             40391
#define IDM_TOOL_PRNEDIT             40392
#define IDM_VIEW_BACKCOLOR           40396
#define IDM_VIEW_REVERSE             40397
#define IDM_OBJ_WHITETRANSSET        40400
#define IDM_OBJ_WHITETRANSRELEASE    40401
#define IDM_HELP_UPDATE              40404
#define IDM_TOOL_IMAGETEMPLATE       40429
#define IDM_INLAY_TOEDIT             40430
#define IDM_INLAY_BACK               40437
#define IDM_HELP_MANUAL              40438
#define IDM_TEXT_SERIALMAKE          40444
#define IDM_TEXT_SERIALEDIT          40446
#define IDM_TEXT_SERIESCSV           40447
#define IDM_TEXT_SERIESEDIT          40448
#define IDM_TEXT_SERIESFRAME         40449
#define IDM_FILE_STRIPPRINT          40450
#define IDM_TOOL_QRCODE              40451
#define IDM_TEXT_SERIESNEW           40452
#define IDM_WIN_STRIP                40453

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
// WM_INITMENU: enabling and check marks on the frame's menu; 0 without a frame record.
int frameOnInitMenu(HWND frame);
// Checks the item of a tool window when a top-level tool window of that id owned by the
// frame exists, else removes the check; 1.
int frameCheckToolWin(HMENU menu, HWND frame, int toolWinId);

#endif  // RC_INVOKED
