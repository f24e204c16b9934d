// Control ids of the spooler's output device and port dialog ("PORTDLG", "PORTDLG_ENG").
#pragma once

#define IDC_SP_DEVICE 1201  // the Windows printers
#define IDC_SP_PORT 1202    // their ports; a file path may be typed
#define IDC_SP_NOTE 1203    // where the choices come from
