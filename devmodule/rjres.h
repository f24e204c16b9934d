// Control and command ids of RJR50's dialogs (rjr50.rc and setup.cpp).
// Dialog templates and bitmaps are named resources: "PRINTERSETUPDLG", "PRINTERSETUPDLG_ENG",
// "PRINTERSETUPDLGR40", "PRINTERSETUPDLG_ENGR40", "DEVICESETUPDLG", "DEVICESETUPDLG_ENG",
// "OPTIONDLG", "OPTIONDLG_ENG"; bitmaps "PRINTER" and "EDGE_IMAGE".
#pragma once

// Internal command: refill the profile list (set-up dialog) / enable the buffer size (device dialog).
#define IDC_RJ_REFILL 101

// Printer set-up dialog.
#define IDC_RJ_CUT 1003          // "Paper Cut" (CUT)
#define IDC_RJ_RESOLUTION 1004   // resolutions
#define IDC_RJ_NAME 1005         // machine name
#define IDC_RJ_PICTURE 1006      // bitmap "PRINTER"
#define IDC_RJ_PROFILE 1007      // paper / colour profiles
#define IDC_RJ_PROFEDIT 1008     // ">>"
#define IDC_RJ_PROFADD 1009      // "+"
#define IDC_RJ_METHOD 1010       // halftoning method (DITHER)
#define IDC_RJ_CELL 1011         // screen cell (MATSIZE)
#define IDC_RJ_ANGLE 1012        // screen angle (ANGLE)
#define IDC_RJ_PROFDEL 1013      // "-"
#define IDC_RJ_NOGAP 1019        // NOGAP
#define IDC_RJ_STANDARD 1020     // STYLE 0
#define IDC_RJ_NOEDGE 1021       // STYLE 1
#define IDC_RJ_EDGE0 1033        // EDGE 0, 1, 2
#define IDC_RJ_EDGE1 1034
#define IDC_RJ_EDGE2 1035
#define IDC_RJ_EDGEPICTURE 1060  // bitmap "EDGE_IMAGE"
#define IDC_RJ_PORT 1057         // output port (also in the device dialog)
#define IDC_RJ_DEVICEDLG 1058    // the device dialog (in the device dialog: the spooler's port dialog)
#define IDC_RJ_OPTIONDLG 1059    // the options dialog

// Device dialog.
#define IDC_RJ_BUFFER 1036       // spool buffer in MB (BSIZE)
#define IDC_RJ_SPOOL 1041        // spool through a file (MODE)
#define IDC_RJ_VRDEV 1056        // virtual device
#define IDC_RJ_MB 1127           // unit "MB"

// Options dialog.
#define IDC_RJ_OVADJY 1022       // track bar 0-8 (OVADJ_Y)
#define IDC_RJ_OVADJY_TEXT 1023
#define IDC_RJ_OVADJX 1030       // track bar 0-16 (OVADJ_X)
#define IDC_RJ_OVADJX_TEXT 1031
