// The About box: title, version line, producer and rights notice, the registered owner of
// Windows, the edition picture and the application icon.
#pragma once

#include <windows.h>

#define IDC_AB_TITLE 1042
#define IDC_AB_VERSION 1041
#define IDC_AB_PRODUCED 1229
#define IDC_AB_COPYRIGHT 1230
#define IDC_AB_OWNER 1231
#define IDC_AB_ORG 1232
#define IDC_AB_PICTURE 1299
#define IDC_AB_ICON 1300
#define IDC_AB_LTPIC 1295
#define IDC_AB_LTLINE1 1296
#define IDC_AB_LTLINE2 1297

#ifndef RC_INVOKED
void jVersionDlg(HWND parent);
INT_PTR CALLBACK VersionDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The version line as the box shows it: "Version <version> <extra> (<build code>)".
int jVersionLine(char* out, int size);
// Where a right click at that millisecond count moves the box: (dx, dy), each -5, 0 or 5.
void jVersionNudge(int milliseconds, int* dx, int* dy);
#endif
