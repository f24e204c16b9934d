// Control ids of the device library's paper / colour profile dialog ("PROFILEDLG", "PROFILEDLG_ENG").
#pragma once

#define IDC_PF_NAME 1101      // profile name, at most 63 characters
#define IDC_PF_FILE1 1102     // colour table of the paper
#define IDC_PF_BROWSE1 1103
#define IDC_PF_FILE2 1104     // calibration of the paper
#define IDC_PF_BROWSE2 1105
#define IDC_PF_RGB 1106       // colour road: RGB
#define IDC_PF_CMYK 1107      // colour road: CMYK (mode 254)
#define IDC_PF_SEPFUNC 1108   // separation callback of the device module
#define IDC_PF_DRAWVALUE 1109 // value handed to band drawing
#define IDC_PF_BUILTIN 1110   // built-in note (shown only for a built-in profile)
