// The tool-window base: creation of a blank tool window subclassed with its own procedure,
// the base procedure that reports a closing window to the frame, the accessors that lead from
// a tool window to the active document, the command/tool-window map and the tooltip texts.
#pragma once

#include <windows.h>
#include <commctrl.h>

// The subclassing record, hung on the window as property "VELLO_TWB".
struct ToolWinRec {
    WNDPROC pfnPrev;  // the blank tool-window class's own procedure
};
static_assert(sizeof(ToolWinRec) == sizeof(void*), "ToolWinRec holds one procedure");

// Creation modes of the tool-window creators.
enum : int {
    kTwModeFloat = 1,   // WS_POPUP
    kTwModeBar = 2,     // WS_CHILD, docked bar (main and wizard bar)
    kTwModeSide = 4,    // WS_CHILD | 0x85, docked into a side column
    kTwModeSide2 = 5,
    kTwModeHost = 6,    // resolved by the host before the creator is called
};
constexpr DWORD kTwDockBits = 0x85;

// The window style of a creation mode; 0 for a mode that creates nothing.
DWORD jToolWinModeStyle(int mode, DWORD floatStyle);

HWND jToolWinCreate(HINSTANCE instance, HWND parent, DWORD style, int id, WNDPROC proc);
HWND jToolWinCreateParam(HINSTANCE instance, HWND parent, DWORD style, int id, WNDPROC proc, LPARAM initParam);
ToolWinRec* jToolWinRecAlloc(void);
int jToolWinRecFree(ToolWinRec* rec);
// Every base-created tool window's procedure ends here: WM_CLOSE becomes TN_CLOSED to the
// parent, WM_DESTROY releases the record.
LRESULT CALLBACK jToolWinDefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Sends TN_OPENED for a tool window (its creator's last step).
int jToolWinNotifyOpened(HWND tw, int id);

// Accessors; NULL when a link is missing.
HWND jToolWinGetParent(HWND tw);
HWND toolWinGetMdiClient(HWND tw);
HWND toolWinGetActiveChild(HWND tw);
HWND jToolWinGetActiveView(HWND tw);
HWND jToolWinGetActiveViewUp(HWND dialog);

// The bare test window (id 308).
HWND jTestWinCreate(HINSTANCE instance, HWND frame, int id);
HWND jTestWinGetWnd(void);

// ---- commands and tooltips -----------------------------------------------------------------
// Menu command that toggles a tool window, 0 when none; and back.
int jToolWinIdToCmd(int id);
int jToolWinCmdToId(int cmd);
// The Japanese tooltip label of a tool-bar command, NULL when none.
const char* jToolTipLabel(int cmd);
// Answers TTN_NEEDTEXTA for tool-bar buttons with the translated label; other notifications
// are left alone.
void jToolTipGetText(HWND hwnd, WPARAM wParam, NMHDR* hdr);
// Sizes of the tables, for their tests.
int jToolWinCmdPairCount(void);
// Pair n of the map (tool-window id, command); 0 past the end.
int jToolWinCmdPair(int index, int* id, int* cmd);
int jToolTipLabelCount(void);
