// Window lookups by control id and tool-window id, the active document and its view, the MDI
// client, enumerations over many windows and small child-control factories.
#pragma once

#include <windows.h>

// ---- lookups (0 / NULL when nothing matches or the first argument is NULL) ------------------
HWND jWinFindChild(HWND parent, int id);
HWND jWinFindToolWin(HWND owner, int id);
HWND jWinFindById(HWND frame, int id);
HWND jWinFindChildByText(HWND parent, const char* text);
HWND jFrameGetMdiClient(HWND frame);
HWND jFrameGetStatusBar(HWND frame);
HWND jFrameGetActiveChild(HWND frame);
HWND jFrameGetActiveChildView(HWND frame);
HWND jFrameGetActiveDoc(HWND frame);
HWND jFrameGetActiveView(HWND frame);
HWND jFrameGetSingleDoc(HWND frame);
HWND jFrameGetSingleDocView(HWND frame);
int jMdiActiveIsMaximised(HWND mdiClient);
HWND jWinSingleMdiChild(HWND frame);

// ---- enumerations ---------------------------------------------------------------------------
int jWinSendToViews(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam);
// FALSE disables the enabled top-level windows owned by owner and remembers them; TRUE enables
// again only the windows the matching FALSE disabled (nested roads unwind in order).
int jWinEnableOwned(HWND owner, BOOL enable);
int jWinDestroyChildren(HWND hwnd);
BOOL CALLBACK frameCloseChildEnum(HWND hwnd, LPARAM lParam);
BOOL CALLBACK frameDestroyChildEnum(HWND hwnd, LPARAM lParam);
// Sends WM_CLOSE to each document window below the MDI client; stops at the first that stays
// (its save question was cancelled). 1 when every document window went, else 0.
int jWinCloseDocuments(HWND mdiClient);
// Destroys every document window below the MDI client without questions; 1.
int jWinDestroyDocuments(HWND mdiClient);

// ---- factories (created at 0, 0 with size 0) --------------------------------------------------
HWND jWinCreateToolbar(HINSTANCE hInst, HWND parent, int id);
// The tool bar's tooltips show also while its window is not the active one; 0 without tooltips.
int jWinToolbarTipsAlways(HWND toolbar);
HWND jWinCreateScrollBar(HINSTANCE hInst, HWND parent, int id, DWORD style);
HWND jWinCreateStatic(HINSTANCE hInst, HWND parent, int id);
HWND jWinCreateTab(HINSTANCE hInst, HWND parent, int id);
HWND winCreateButton(HINSTANCE hInst, HWND parent, int id);

// ---- MDI client -------------------------------------------------------------------------------
struct MdiClientRec {
    WNDPROC pfnPrev;
};
enum : int { kMdiFirstChildId = 3000, kMdiWindowMenuIndex = 7 };
HWND jMdiClientCreate(HWND frame, HINSTANCE hInst, int id);
LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
