// Knobset: tool-window frames, tool bars, tab bars, dock frames and drag bars.
//
// Every control reports to its parent (for a floating bar: its owner) with message 0xB001,
// lParam a record {NMHDR sender, id, code; payload} on the control's stack, wParam the id.
#pragma once

#include <windows.h>

#include "kvapi.h"

// ---- messages the controls take --------------------------------------------------------------
enum : UINT {
    JKS_NOTIFY = 0xB001,         // control to its parent: wParam id, lParam {NMHDR; payload}
    JKS_BARSIZE = 0xB003,        // bar: wParam RECT* area (the bar fits into it) or 0 (fit the buttons)
    JKS_SYSCOLOR = 0xB004,       // tab bar: the system colours changed (0, 0)
    JKS_SIDESTATE = 0xB006,      // drag bar: lParam the column's display state (0, 1, 2)
    JKS_GETDIRECTION = 0xB007,   // drag bar: 1 horizontal, 0 vertical
    JKS_SETDIRECTION = 0xB008,   // drag bar: lParam 0 vertical, 1 horizontal
    JKS_FRAMESETUP = 0xB00A,     // frame control: lParam a set-up value (kept)
    JKS_FRAMEGETINSETS = 0xB00B, // frame control: lParam RECT* out; 0 when no insets were given
    JKS_FRAMESETINSETS = 0xB00C, // frame control: lParam const RECT* insets
    JKS_FOT_SETFOLDER = 0xB00E,  // folder tree: lParam folder path: opened down to it and selected
    JKS_TABSKIN = 0xB011,        // tab bar: wParam count (10), lParam HBITMAP[count]
    JKS_TABSELECT = 0xB012,      // tab bar: wParam the tab index
    JKS_TABGETSEL = 0xB013,      // tab bar: the selected tab index, -1 without tabs
    JKS_TABPICTURES2 = 0xB014,   // tab bar: lParam HIMAGELIST of the selected pictures
    JKS_TABSTATEIMAGES = 0xB025, // tab bar: wParam count (10), lParam HIMAGELIST[count]
};

// ---- notification codes the controls send ------------------------------------------------------
enum : UINT {
    JKS_TN_GETFACECOLOR = 0x00,  // payload COLORREF, written by the parent
    JKS_TN_DRAGMOVED = 0x01,
    JKS_TN_OPENFINDER = 0x04,    // folder tree: payload const char* the folder the user selected     // payload POINT from, POINT to (screen)
    JKS_TN_GETRECT = 0x02,       // payload RECT, written by the parent (screen)
    JKS_TN_SIDEMODE = 0x03,      // payload int, -1 toggles
    JKS_TN_CLOSED = 0x07,        // a floating bar closes (its rectangle can still be read)
    JKS_TN_TOGGLE = 0x0B,        // a double click on a tool window's caption
    JKS_TN_TOGGLE2 = 0x0C,       // a right double click on it
    JKS_TN_TABCLICK = 0x0D,      // the user chose a tab
};

// Control id of the caption strip of a docked tool window (a child may hide it).
enum : int { JKS_CAPTION_ID = 101 };

// Hands the frame window to the library (owner of its own pop-ups).
KVAPI int jCTL_SetWnd(HWND hFrame);
KVAPI HWND jCTL_GetWnd(void);

// ---- tool-window frames (class "jTW_BlankWindow") -------------------------------------------------
// CreateWindowEx for the library's classes: "jTW_BlankWindow" gets a small caption (floating:
// a tool-window caption; docked, WS_CHILD: a caption strip, child 101); a double click on the
// caption sends TN_TOGGLE (a right double click TN_TOGGLE2) to the parent, after which the
// library does not touch the window again. Other classes are created as they are.
KVAPI HWND jTW_CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                              int y, int w, int h, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Tool-window id: the control id of a child; of a pop-up of the library (a tool window or bar,
// or a window given an id with jTW_SetID) its GWL_USERDATA; 0 for any other window.
KVAPI int jTW_GetID(HWND hwnd);
KVAPI int jTW_SetID(HWND hwnd, int id);
// Non-zero while the tool window floats (a pop-up of the library with a tool-window id).
KVAPI int jTW_IsFLT(HWND hwnd);
// Non-zero for the library's bars (tool and tab bars), which size themselves with 0xB003.
KVAPI int jTW_IsTW(HWND hwnd);
// The rectangle the content may use: the client area below the caption strip.
KVAPI int jTW_GetClientRect(HWND hwnd, RECT* rc);
// What caption, strip and border add to a content size.
KVAPI int jTW_ClientWndDiff(HWND hwnd, int* dx, int* dy);
// SetWindowPos for a window inside a tool window: y counts from the content's top.
KVAPI int jTW_SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
KVAPI int jTW_MapWindowPoints(HWND from, HWND to, POINT* points, int count);

// ---- bars ------------------------------------------------------------------------------------------
// A tool bar that takes the standard TB_* messages and 0xB003. WS_CHILD: a tool-bar control with
// the id (its commands and notifications go to the parent); WS_POPUP: a floating tool window with
// the title holding the tool bar, passing its commands and notifications to the owner.
KVAPI HWND jCreateWindowExToolbar(DWORD exStyle, const char* title, DWORD style, int x, int y, int w, int h,
                                  HWND parent, int id, HINSTANCE instance, void* param);
// A tab bar filled with TB_BUTTONSTRUCTSIZE, TB_SETBITMAPSIZE, TB_ADDSTRING, TB_ADDBITMAP,
// TB_SETIMAGELIST and TB_ADDBUTTONS: text tabs along the top (tab control), or picture tabs one
// under the other with CCS_VERT (0x80). A click sends TN_TABCLICK.
KVAPI HWND jCreateWindowExTabbar(DWORD exStyle, const char* title, DWORD style, int x, int y, int w, int h,
                                 HWND parent, int id, HINSTANCE instance, void* param);
// A frame control: a hidden child painting the parent's face colour (TN_GETFACECOLOR), with a
// sunken edge at the insets given with 0xB00C.
KVAPI HWND jFrameCreate(HWND parent, HINSTANCE instance, int id);
// A drag bar: a hidden child that the user drags along its direction (0xB008) inside the
// rectangle its parent answers to TN_GETRECT; reports TN_DRAGMOVED; a bar given a column state
// with 0xB006 reports TN_SIDEMODE -1 on a double click.
KVAPI HWND jDragBarCreate(HWND parent, HINSTANCE instance, int id);
// Thickness of a drag bar in pixels.
KVAPI int jDragBarThickness(void);

// ---- folder tree -------------------------------------------------------------------------------
struct IMalloc;
// A tree view of the drives and their folders (TVM_* work on it), filled branch by branch;
// NULL on failure. The parent passes the tree's WM_NOTIFY on to jFOT_Notify.
KVAPI HWND jFOT_Create(HWND parent, HINSTANCE instance, int id);
// The tree's own handling of its notifications: fills a branch that opens, reports a folder
// the user selected (JKS_NOTIFY code 4 to the tree's parent). The allocator may be NULL.
KVAPI int jFOT_Notify(WPARAM wParam, LPARAM lParam, IMalloc* malloc);
