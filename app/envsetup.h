// The settings dialog: a tab dialog with four pages editing a copy of the frame's settings.
#pragma once

#include <windows.h>

#include "framerec.h"
#include "jdrawpaper.h"

#define IDC_SE_TAB 1287
#define IDC_SE_PLACE 1288
#define IDC_SE_UNDOUSE 1279
#define IDC_SE_UNDOMAX 1338
#define IDC_SE_UNDOSPIN 1339
#define IDC_SE_UNDOLABEL 1337
#define IDC_SE_SELFULL 1085
#define IDC_SE_SELPART 1086
#define IDC_SE_PENRESIZE 1280
#define IDC_SE_IMPORTSIZE 1217
#define IDC_SE_NETENV 1281
#define IDC_SE_FONTDIR 1042
#define IDC_SE_FONTBROWSE 1043
#define IDC_SE_OPENDIR 1060
#define IDC_SE_OPENBROWSE 1048
#define IDC_SE_OPENLOCK 1057
#define IDC_SE_IMPORTDIR 1045
#define IDC_SE_IMPORTBROWSE 1049
#define IDC_SE_IMPORTLOCK 1058
#define IDC_SE_IJGROUP 1338
#define IDC_SE_IJMCN 1219
#define IDC_SE_IJSETUP 1218
#define IDC_SE_IJDEV 1216
#define IDC_SE_IJDEVLABEL 1260
#define IDC_SE_IJPORT 1245
#define IDC_SE_IJPORTLABEL 1261
#define IDC_SE_RJGROUP 1339
#define IDC_SE_RJMCN 1221
#define IDC_SE_RJSETUP 1220
#define IDC_SE_RJDEV 1217
#define IDC_SE_RJDEVLABEL 1262
#define IDC_SE_RJPORT 1129
#define IDC_SE_RJPORTLABEL 1263
#define IDC_SE_PFRGB 1217
#define IDC_SE_PFCMYK 1301
#define IDC_SE_PFINTENT 1304
#define IDC_SE_PFSET 1302

#ifndef RC_INVOKED
struct SetupEnvParam {
    EnvSettings* pEnv;
    HMCNDIR hMcnDir;
    HTLN hInkjetOnly;
    HTLN hRollOnly;
    HTLN hHidden;
};

// 1 after OK (the settings stored and handed to the views), 0 after Cancel or when it could not open.
int jEnvSetupDlg(HWND frame);
int jFrameInfoExists(HWND frame);
int moveWindowBy(HWND wnd, int dx, int dy);
// The undo depth the dialog keeps for a typed text: its leading integer (at most 5 characters,
// none: 0) held to 0-100.
int jEnvUndoDepthText(const char* text);
// What every view hears after OK.
void jEnvApplyToViews(HWND frame, const EnvSettings* env);
// A hook for tests: message boxes of the dialog go here instead (NULL: real boxes).
typedef int (*EnvSetupMsgHook)(HWND owner, const char* text, UINT type);
void jEnvSetupSetMsgHook(EnvSetupMsgHook hook);
INT_PTR CALLBACK EnvSetupTabDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK EnvSetupEditDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK EnvSetupDirDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK EnvSetupOutDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK EnvSetupColorDlgProc(HWND, UINT, WPARAM, LPARAM);
#endif
