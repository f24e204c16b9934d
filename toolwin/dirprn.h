// The direct-print panel: a small modeless tool window (id 302) with four picture buttons, of
// which SETTING asks the frame for the direct-print set-up; and its modal test version.
#pragma once

#include <windows.h>

// The panel's four buttons.
enum : int { kDirPrnSetting = 1012, kDirPrnNum = 1021, kDirPrnStop = 1014, kDirPrnStart = 1002 };

// Creates and shows the panel; 0 when it cannot be created, else 1.
int jDirPrnCreate(HINSTANCE inst, HWND parent, int id);
// The panel while it exists, else NULL.
HWND jDirPrnGetWnd(void);
INT_PTR CALLBACK DirPrnDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The modal test panel: every button but NUM answers with a message box; Escape ends it.
int jDirPrnDlg(HWND parent);
INT_PTR CALLBACK DirPrnTestDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
