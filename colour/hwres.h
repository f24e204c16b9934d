// Resource and control ids of Hueway's dialogs (hueway.rc and the .rc2 files it includes).
// Blocks by range: 1000-1999 the profile selection, calibration editor and colour picker;
// 2000-2999 the CMYK profile and tone-curve editors. Keep each block in its own range.
#pragma once

// ---- 1000-1999 -----------------------------------------------------------------------------

// Profile selection (PFSELECTDLG, PFSELECTDLG_ENG).
#define IDC_PF_RGB 1009
#define IDC_PF_CMYK 1407
#define IDC_PF_INTENT 1408

// Calibration curve editor (CALIBDLG, CALIBDLG_ENG).
#define IDC_CAL_CHANNEL 1002
#define IDC_CAL_TITLE 1003
#define IDC_CAL_GRAPH 1025
#define IDC_CAL_INIT 1031
#define IDC_CAL_SET 1032
#define IDC_CAL_OUTPUT 1037
#define IDC_CAL_INPUT 1038
#define IDC_CAL_HRAMP 1065
#define IDC_CAL_VRAMP 1066
#define IDC_CAL_RELATIVE 1083
#define IDC_CAL_SAVE 1166
#define IDC_CAL_SAVEAS 1167
#define IDC_CAL_NEW 1168
#define IDC_CAL_DATE 1188
#define IDC_CAL_DESC 1189
#define IDC_CAL_CHANNELS 1190
#define IDC_CAL_INUNIT 1193
#define IDC_CAL_OUTUNIT 1194
#define IDC_CAL_OUTLABEL 1195
#define IDC_CAL_INLABEL 1196
// The editor's own commands, sent to itself (below the controls' ids).
#define CAL_CMD_CURVES 101  // lParam: channel mask
#define CAL_CMD_GRID 102    // lParam 1: clear first
#define CAL_CMD_RAMPS 103
#define CAL_CMD_INFO 104
#define CAL_CMD_CAPTION 105

// CMYK colour picker (COLORPICKDLG).
#define IDC_PICK_M 1036
#define IDC_PICK_C 1037
#define IDC_PICK_Y 1038
#define IDC_PICK_K 1039
#define IDC_PICK_MODE256 1041
#define IDC_PICK_UNITC 1058
#define IDC_PICK_UNITM 1059
#define IDC_PICK_UNITY 1060
#define IDC_PICK_UNITK 1061
#define IDC_PICK_SWATCH 1093
#define IDC_PICK_HUE 1094
#define IDC_PICK_SPINC 1101
#define IDC_PICK_SPINM 1102
#define IDC_PICK_SPINY 1103
#define IDC_PICK_SPINK 1104
#define IDC_PICK_LSTRIP 1109
#define IDC_PICK_KBAR 1115
#define IDC_PICK_KSTRIP 1117
#define IDC_PICK_KLABEL 1128
#define IDC_PICK_LBAR 1155
#define IDC_PICK_SCALE 1157

// ---- 2000-2999 -----------------------------------------------------------------------------
