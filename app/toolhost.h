// The frame's tool-window host: creating, placing, opening, closing, docking, floating and
// rolling up the tool windows and bars, and switching between interface and view modes.
#pragma once

#include <windows.h>

#include "frameinfo.h"

// One tool window the host can open: its id, how a start mode 6 resolves, and its creator.
// Every later tool window joins the host with one row of this kind (toolhost.cpp).
enum : int {
    kTwRuleAsGiven = 0,   // the mode is passed unchanged
    kTwRuleBar = 1,       // 6 becomes 2 (docked bar)
    kTwRuleSide = 2,      // 6 becomes 4 (docked panel) outside interface mode 0, else 1
    kTwRuleFloat = 3,     // always floating; the creator takes no mode
};
typedef HWND (*ToolWinCreator)(HWND frame, HINSTANCE instance, int id, int mode, FrameInfo* fi);
struct ToolWinEntry {
    int nId;
    int nRule;
    ToolWinCreator pfnCreate;
    int bShow;  // the host shows what the creator returned
    int bTop;   // brought to the top of the Z order after creation (side panels)
};
const ToolWinEntry* toolWinEntry(int id);

HWND toolWinOpen(HWND frame, HINSTANCE instance, int id, int mode, int uiMode, int viewMode);
int toolWinCreateFrameChildren(HWND frame, FrameInfo* fi);
int toolWinShowBars(HWND frame);
int toolWinClampPlace(HWND frame, HWND tool, int id, int sizeFlag);
int toolWinDefaultRect(HWND tool, int id, const RECT* bounds, RECT* out);
int toolWinDefaultRollRect(HWND tool, int id, const RECT* bounds, RECT* out);
int toolWinRepaintBars(HWND frame);
// The spot-colour window opened: it gets the frame's ribbon state.
int toolWinSpotColorRefresh(HWND frame, HWND spotWin);
// The pen window shows the pen of the active document's selection (command 382); 1 when sent.
int toolWinPenRefresh(HWND frame);
// The palette window: the frame's current palette, the view's colours for new objects, the
// palette mode and the colour target; 1 (also without the window), 0 without FrameInfo.
int toolWinPaletteLoadCurrent(HWND frame);
// The selection's first object's pen and fill, or the view's colours for new objects.
int toolWinPaletteShowSelection(HWND frame);
// A selected text object hands its attributes to the current ones and the text window; 1 when.
int toolWinTextRefresh(HWND frame);
// The start-up attributes: the defaults with automatic line break on.
int toolWinDefaultTextInfo(void);
// The layer list from the active document's layers (command 237); 1 when filled.
int toolWinLayerRefresh(HWND frame);
// How many of the drawing's layers the layer list shows (the first ones).
constexpr int kLayerListRows = 3;
// The strip window's sheet list and chosen sheet from the active document (command 471): the
// sheet its series texts show, and as many sheets as their longest series; 0 without a view.
int toolWinTanzakuRefresh(HWND frame);
// The layout box's paper and data frames from the active document (command 202).
int toolWinLayBoxRefresh(HWND frame);
// The answer to a toggle gesture on a kind-2 window: runs later from the frame's queue, since
// the gesture's sender is still inside its SendMessage.
int toolWinPostToggleDock(HWND frame, int id);
int toolWinToggleDock(HWND frame, HWND tool, int id);
int toolWinToggleRoll(HWND frame, HWND tool, int id);
int toolWinSwitchUiMode(HWND frame, int uiMode, int viewMode);
// At exit: writes each open window's state and rectangle into the placement list, which goes
// into the environment file. Nothing reads that list back at start-up: the windows open from
// the built-in table, where it places them, whatever was written here.
int toolWinStorePlaces(HWND frame);
// Puts the frame's floating tool windows back above it when one lies below it (some window
// managers let an owner cover the windows it owns); nothing while the frame is disabled by a
// modal dialog, which must stay on top.
int toolWinKeepAbove(HWND frame);
// Asks for toolWinRaiseFloating once the frame's current activation or move has finished, and
// once more a moment later.
int toolWinPostKeepAbove(HWND frame);
// While the program is in front: every floating tool window is stacked anew on top, keeping
// their order, also where the system's list already has them above the frame. Under Wine's
// desktop the display can show the frame over them while the list has them above it, and only a
// change of place makes it stack them again. A message box or dialog of the program over them
// (the frame disabled meanwhile) is stacked anew over them in turn. No window is left topmost.
// Else (and on Windows, which keeps owned windows above their owner) as toolWinKeepAbove.
int toolWinRaiseFloating(HWND frame);
// 1 while a floating tool window that shows lies below the frame.
int toolWinFloatingBelowFrame(HWND frame);
// Checks the stacking four times a second for the frame's life and puts the floating windows
// back above the frame whenever the display stacked it over them, and restacks them after every
// change of the keyboard focus into the frame; under Wine only (Windows keeps them above by
// itself). toolWinEndWatch ends the focus watch of a frame going away.
int toolWinWatchStacking(HWND frame);
int toolWinEndWatch(HWND frame);
// The frame's WM_ACTIVATEAPP: the program became the one in use (1) or not (0).
int toolWinSetAppActive(HWND frame, int active);
int jToolWinCollectRects(HWND frame, RECT* buffer, int capacity, int excludeId);

// Menu toggles of the tool windows and bars; 1 when the command is one of them.
int toolWinToggleCommand(HWND frame, int cmd);
// The tool window, panel or bar of id as its menu item counts it open: a floating window while it
// exists, a docked panel or bar (a child of the frame) while it is also shown; else NULL.
HWND toolWinFindOpen(HWND frame, int id);
// The interface mode a start-up runs in, from the one the settings name: the roll-printer
// edition always runs the roll-printer mode (2); an interface without a tab for the mode starts
// in the standard mode (1). The roll-printer tab is the Japanese interface's (language 1) only,
// so the mode a Japanese session left does not carry over into the English interface, whose
// tabs would show another mode than the one it runs in.
int toolWinStartUiMode(int uiMode, int edition, int language);
// The start-up's mode by that rule into the record. A mode left only for want of a tab is kept
// (nKeptUiMode) and written back at exit, so an English session does not cost the Japanese
// interface its roll-printer mode; a mode the user then chooses replaces it. The edition's
// forced mode keeps nothing. The mode started in.
int toolWinSetStartUiMode(FrameInfo* fi, int edition, int language);
// Interface-mode (40301, 40303, 40302) and view-mode (449, 450, 468) commands; 1 when taken.
int toolWinModeCommand(HWND frame, int cmd);
