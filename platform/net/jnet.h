// Net: download, news and link bars.
//
// No network is reachable from this system: the bars show the address they were given and
// say that nothing is fetched; nothing is ever downloaded.
#pragma once

#include <windows.h>

#include "kvapi.h"

// The news bar: a child of the frame (the caller sets its control id) showing the news address
// in textColour on background; "" shows an empty bar. height is the bar's preferred height.
// Takes 0x8010 (wParam a text size in points), 0x8001 and 0x8002 (colours; kept).
KVAPI HWND jNetNewsDlg(HWND frame, const char* url, COLORREF background, COLORREF textColour, int height);
// The net-link bar: a hidden child of the frame showing the link address.
KVAPI HWND jNetLinkDlg(HWND frame, const char* url);
