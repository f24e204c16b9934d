// StripRunner: resource and control ids (StripRunner.rc and the program). Dialogs and icons are
// named by text ("IDDC_SIDE", "IDI_APP", ...).
#pragma once

#define IDB_TOOLBAR 108

// side panel IDDC_SIDE
#define IDC_SIDE_PRINTER 1002
#define IDC_SIDE_SETUP 1003
#define IDC_SIDE_TAB 1022

// print page IDDC_PRN
#define IDC_PRN_COPIES 1004
#define IDC_PRN_ROTATE 1005
#define IDC_PRN_SPACEX 1006
#define IDC_PRN_SPACEY 1007
#define IDC_PRN_ROWS 1016
#define IDC_PRN_CROP 1018
#define IDC_PRN_ROLL 1021
#define IDC_PRN_COSTPLACE 1024
#define IDC_PRN_DATAW 1028
#define IDC_PRN_DATAH 1029
#define IDC_PRN_TOTALW 1030
#define IDC_PRN_TOTALL 1031
#define IDC_PRN_PAGES 1032

// cost panel IDDC_COST
#define IDC_COST_KIND 1023
#define IDC_COST_TEXT 1025

// printer pages IDDC_RJR50 / IDDC_RJR40
#define IDC_R50_STANDARD 1006
#define IDC_R50_MARGINCUT 1007
#define IDC_OPT_NOGAP 1008
#define IDC_R50_CUT 1009
#define IDC_R50_EDGE0 1010
#define IDC_R50_EDGE1 1011
#define IDC_R50_EDGE2 1012

// settings dialog IDD_SETUP
#define IDC_SETUP_SHOWCOST 1023
