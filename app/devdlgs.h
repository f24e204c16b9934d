// Developer dialogs: the debug settings (the developer flag word), the information lists on the
// shared list dialog (document paper, child windows, menu items), the paper-size dialog and the
// GDI widen-path test. All are owned by the frame and keep their place for the run.
#pragma once

#include <windows.h>

// Template and control ids (RC-includable).
#define IDC_WD_DIRECT 1012
#define IDC_WL_LIST 1014
#define IDC_WL_SUB1 1020
#define IDC_WL_SUB2 1021
#define IDC_WL_TEXT 1029
#define IDC_WP_WIDTH 1032
#define IDC_WP_HEIGHT 1033
#define IDC_WW_SOURCE 1011
#define IDC_WW_LINE 1012
#define IDC_WW_FILL 1013
#define IDC_WW_AREA 1023
#define IDC_WW_MITER 1229
#define IDC_WW_BEVEL 1230
#define IDC_WW_ROUND 1231
#define IDC_WW_WIDTH 1232

#ifndef RC_INVOKED

#include "jdraw.h"

// 1 for OK (the flag word set from the box), 0 for Cancel.
int jDebugDlg(HWND frame);
// The paper of the active document; nothing without one.
int jDocInfoListDlg(HWND frame);
// The children of parent, first child then next sibling; nothing for NULL.
int jChildWinListDlg(HWND owner, HWND parent);
// The items of the eighth pop-up of the frame's menu bar; nothing when the bar has none.
int devMenuListDlg(HWND frame);
// Width and height of the paper (both rectangles); 1 for OK, 0 for Cancel (paper untouched).
int jPaperSizeDlg(HWND frame, ViewPaper* paper);
int jWidenPathDlg(HWND frame);
// Nothing: a place for a developer's look at the view; 0.
int jDevViewHook(HWND frame, HGDB gdb);

INT_PTR CALLBACK DebugDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DocInfoListDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ChildWinListDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MenuListDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PaperSizeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WidenPathDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
