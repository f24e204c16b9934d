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
// The device-link dialog, the CMYK profile editor and the tone-curve file editors use the
// control numbers their callers and files have always used (1018-1185, shared between these
// dialogs); the controls that carry no such number, the up-down buddies and the dialogs' own
// commands take numbers of this block.

// Device-link settings (CMSLINKDLG).
#define IDC_LINK_ATTENUATION 1037
#define IDC_LINK_CORRECTION 1036
#define IDC_LINK_TARGET 1038
#define IDC_LINK_PRINTER 1039
#define IDC_LINK_KCORRECTION 1040
#define IDC_LINK_OUTPUT 1047
#define IDC_LINK_BROWSE_CORRECTION 1031
#define IDC_LINK_BROWSE_TARGET 1032
#define IDC_LINK_BROWSE_PRINTER 1033
#define IDC_LINK_BROWSE_KCORRECTION 1034
#define IDC_LINK_BROWSE_OUTPUT 1035
#define IDC_LINK_INTENT0 1048
#define IDC_LINK_INTENT1 1049
#define IDC_LINK_INTENT2 1050
#define IDC_LINK_SEP0 1043
#define IDC_LINK_SEP1 1041
#define IDC_LINK_SEP2 1042
#define IDC_LINK_PAPER0 1044
#define IDC_LINK_PAPER1 1045
#define IDC_LINK_PAPER2 1046
#define IDC_LINK_SWATCH 1180
#define IDC_LINK_ATT_LABEL 1181
#define IDC_LINK_ATT_UNIT 1182
#define LINK_CMD_PAINT 101  // fill the paper swatch, enable the attenuation

// Curve graphs (the profile editor's tone page and the three tone-file editors).
#define IDC_CURVE_GRAPH 1025
#define IDC_CURVE_HRAMP 1065
#define IDC_CURVE_VRAMP 1066
#define IDC_CURVE_CONTRAST 1083
#define IDC_CURVE_INIT 1031
#define IDC_CURVE_ALL 1041
#define IDC_CURVE_C 1042
#define IDC_CURVE_M 1043
#define IDC_CURVE_Y 1044
#define IDC_CURVE_K 1046
#define IDC_CURVE_GCR 1047
#define IDC_CURVE_UCR 1048
#define IDC_CURVE_VALUE_C 1036
#define IDC_CURVE_VALUE_M 1037
#define IDC_CURVE_VALUE_Y 1040
#define IDC_CURVE_VALUE_K 1045
#define IDC_CURVE_VALUE_GCR 1049
#define IDC_CURVE_VALUE_UCR 1050
#define IDC_CURVE_INPUT_C 1067  // 1067-1072: the current sample's input, one per curve
#define IDC_FILE_NEW 1168
#define IDC_FILE_SAVE 1166
#define IDC_FILE_SAVEAS 1167

// Tone-file editors: K-correction table (BKCCURVEDLG), device curves (DCCDLG), CMYK tone curves (TONEDLG).
#define IDC_BKC_TITLE 1179
#define IDC_BKC_VALUE 1178
#define IDC_BKC_INPUT 1046
#define IDC_DCC_NAME 1184
#define IDC_DCC_DPIX 1180
#define IDC_DCC_DPIY 1183
#define IDC_DCC_INK 1181
#define IDC_DCC_LCLM 1182
#define IDC_TNC_TITLE 1185

// CMYK profile editor frame (PROFILEDLG) and its pages (PROFILETONEDLG, PROFILECUBEDLG).
#define IDC_PROF_NAME 1018
#define IDC_PROF_COMMENT 1081
#define IDC_PROF_TAB 1165
#define IDC_PROF_INPUTSET 1047
#define IDC_PROF_OUTPUTSET 1048
#define IDC_CUBE_CHART 1094
#define IDC_CUBE_SSTRIP 1100
#define IDC_CUBE_HSTRIP 1112
#define IDC_CUBE_LBAR 1155
#define IDC_CUBE_LSTRIP 1109
#define IDC_CUBE_KBAR 1115
#define IDC_CUBE_KSTRIP 1117
#define IDC_CUBE_SWATCH 1093
#define IDC_CUBE_CUR_C 1037
#define IDC_CUBE_CUR_M 1036
#define IDC_CUBE_CUR_Y 1038
#define IDC_CUBE_CUR_K 1039
#define IDC_CUBE_WANT_C 1041
#define IDC_CUBE_WANT_M 1040
#define IDC_CUBE_WANT_Y 1042
#define IDC_CUBE_WANT_K 1043
#define IDC_CUBE_OUT_C 1087  // 1087-1090: the profile's output C, M, Y, K
#define IDC_CUBE_SATRANGE 1141
#define IDC_CUBE_HUERANGE 1142
#define IDC_CUBE_MODE256 1134
#define IDC_CUBE_INIT 1033
#define IDC_CUBE_CHANGE 1031
#define IDC_CUBE_LTEXT 1129
#define IDC_CUBE_KTEXT 1128
#define IDC_CUBE_RESULT 1140
#define IDC_CUBE_SCALE 1157
#define IDC_CUBE_UNIT_C 1058  // 1058-1061: the "%" beside the current values
#define IDC_CUBE_SPIN_CUR 2001  // 2001-2004: up-downs of the current C, M, Y, K
#define IDC_CUBE_SPIN_WANT 2005 // 2005-2008: up-downs of the desired C, M, Y, K
#define IDC_CUBE_OUT_LABEL 2010
