// The corrected import of pictures (editions 2 and 3): whether a picture is read through the
// drawing library's automatic correction, the dialog that shows it before and after, and the
// corrected load itself.
#pragma once

#include <windows.h>

#include "jdraw.h"

// Control ids of IDD_LT_CONV and its English twin (RC-includable).
#define IDC_LT_CONVERT 1011
#define IDC_LT_SHARPEDIT 1282
#define IDC_LT_BANNER 1297
#define IDC_LT_LOGO 1298
#define IDC_LT_PLAIN 1285
#define IDC_LT_TRACK 1286
#define IDC_LT_BEFORE 1287
#define IDC_LT_AFTER 1288
#define IDC_LT_SHARPLABEL 1291
// The two preview views made over the frames.
#define IDC_LT_VIEWBEFORE 1300
#define IDC_LT_VIEWAFTER 1301
// Commands the dialog sends itself.
#define IDC_LT_REFRESH 1289
#define IDC_LT_ENABLE 1290

#ifndef RC_INVOKED
struct LtConvParam {
    const char* path;
    DWORD kindLo, kindHi;
    int bConvert;    // correction on
    int nSharpness;  // 0-20
};

constexpr int kLtSharpnessDefault = 10;
constexpr int kLtSharpnessMax = 20;

// 0 load nothing (the user cancelled), 1 load corrected (sharpness written), 2 load plainly.
int docLtChoose(HWND frame, const char* path, DWORD kindLo, DWORD kindHi, int* sharpness);
// The question before the dialog: 1 for Yes.
int docLtAsk(HWND owner);
// The corrected picture added to the drawing as an image object flagged new; 1 when added.
int docLtAutoLoad(HGDB gdb, const char* path, const int* sharpness);
// 1 import, 0 cancel.
int ltConvDlg(HWND owner, LtConvParam* param);
INT_PTR CALLBACK LtConvDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
void ltPreviewSetup(HWND view);
int ltPreviewLoad(HWND view, const char* path, int convert, const LtConvParam* param);
// The correction's set-up: the parameter folder LTParam beside the program, profile sRGB10_8.prf.
int ltSetupFill(LtSetupParam* setup);
#endif
