// The frame's bars: the four small picture bars (tool, drawing, layout, vector edit), the main
// tool bar and the wizard bar, the status bar and the mode tabs, the side tab bar, and the
// placement functions the frame layout calls.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "jtessel.h"

// ---- tool, drawing, layout and vector-edit bars (floating picture bars) --------------------------
HWND jTbToolCreate(HINSTANCE instance, HWND frame, int id);
HWND jVectDrawCreate(HINSTANCE instance, HWND frame, int id);
HWND jLayoutBarCreate(HINSTANCE instance, HWND frame, int id);
HWND jVectFixCreate(HINSTANCE instance, HWND frame, int id);
HWND jTbToolGetWnd(void);
HWND jVectDrawGetWnd(void);
HWND jLayoutBarGetWnd(void);
HWND jVectFixGetWnd(void);
// The vector-edit bar's tool-bar control (the frame presses the current tool's button).
HWND jVectFixGetToolbar(void);

// Layout of a picture bar, for its tests: content size and button count (separators included).
struct PicBarLayout {
    int nId;
    int nColumns, nGaps, nRows, nSepWidth;
    int cx, cy;      // content size
    int nButtons;    // entries of the button table
    int nBitmap;     // resource of the 16-pixel frames
    int nFrames;     // frames the bitmap holds
};
const PicBarLayout* jPicBarLayout(int id);
// Button n of a picture bar: frame index (-1 separator) and command; 0 past the end.
int jPicBarButton(int id, int n, int* frame, int* command);

// ---- main tool bar and wizard bar ----------------------------------------------------------------
HWND jTbMainCreate(HWND parent, HINSTANCE instance, int id, int mode, int uiMode, int viewMode);
// wizards: the frame's WizardInfo list (may be NULL: an empty bar).
HWND jTbWizCreate(HMTBUF wizards, HWND parent, HINSTANCE instance, int id, int mode);
// Set chosen by the modes: 1 to 5 (I icons; II-V texts).
int jTbMainSet(int uiMode, int viewMode);

// ---- status bar and mode tabs -----------------------------------------------------------------------
HWND jStatusBarCreate(HWND parent, HINSTANCE instance, int id);
int jStatusBarPlace(HWND bar, RECT* area);
int jStatusBarSetText(HWND bar, int part, const char* text);
HWND jModeTabCreate(HWND parent, HINSTANCE instance, int id);
int jModeTabPlace(HWND bar, RECT* area);

// ---- side tab bar ---------------------------------------------------------------------------------------
HWND jSideTabCreate(HWND parent, HINSTANCE instance, int id);
int jSideTabPlace(HWND bar, RECT* area);
// The fixed tooltip of side tab k (0-2), NULL for others.
const char* jSideTabTip(int tab);

// ---- placement functions of the frame layout ---------------------------------------------------------
// Height a plain (non-Knobset) window takes when docked, and the thickness of a splitter.
constexpr int kPlainBarHeight = 20;
constexpr int kSplitterThickness = 4;
// Docks a bar in area: a Knobset bar sizes itself into it (0xB003) and takes its height from
// the top, or from the bottom when it is a bottom bar (style & 0x83 == 3); any other window
// takes 20 pixels from the top. flag 1: area counts in the content of the bar's tool window
// (below its caption strip). 0 for a NULL bar or area.
int jToolWinDock(HWND bar, RECT* area, int flag);
// A control answering the inset query (0xB00B) fills area, and area shrinks by its insets;
// flag 1 places it in tool-window content coordinates. 0 (nothing changed) when it has no
// insets or is NULL.
int jToolWinPlace(HWND window, RECT* area, int flag);
// A splitter: a horizontal one (0xB007 answers 1) takes 4 pixels from the top of area, any
// other 4 pixels from the left. 0 for a NULL splitter or area.
int jSplitterPlace(HWND splitter, RECT* area);
// Moves the window to r.
int jWinMoveToRect(HWND hwnd, const RECT* r);

// ---- logo and blank panels ------------------------------------------------------------------------
// The logo: a STATIC showing one of the frame's two logo bitmaps (200 x 60 at creation).
HWND jLogoCreate(HWND parent, HINSTANCE instance, int id);
int jLogoMove(HWND logo, const RECT* r);
// View mode 0: interface modes 0 and 2 take the second (small) bitmap, 1 the first; view
// modes 1 and 2 the first. 0 for a NULL logo.
int jLogoSetImage(HWND logo, HBITMAP first, HBITMAP second, int uiMode, int viewMode);
// The blank panel ("VELLO_BLANK_WINDOW"): a child painting the parent's face colour. Modes 4
// and 5 docked, 1 floating, others NULL.
HWND jBlankPanelCreate(HWND parent, HINSTANCE instance, int id, int mode);
int jBlankPanelPlace(HWND panel, RECT* r);
