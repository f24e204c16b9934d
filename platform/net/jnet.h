// Net: download, news and link bars.
//
// No network is reachable from this system: the bars show the address they were given and
// say that nothing is fetched; nothing is ever downloaded.
#pragma once

#include <windows.h>

#include "kvapi.h"

// The bars' window text is their address.
// The news bar: a child of the frame (the caller sets its control id) showing the news address
// in textColour on background; "" shows an empty bar. height is the bar's preferred height.
// Takes 0x8010 (wParam a text size in points), 0x8001 and 0x8002 (colours; kept).
KVAPI HWND jNetNewsDlg(HWND frame, const char* url, COLORREF background, COLORREF textColour, int height);
// The net-link bar: a hidden child of the frame showing the link address.
KVAPI HWND jNetLinkDlg(HWND frame, const char* url);
// The modal download dialog (title Shift-JIS, as the translation table gives it): it names the
// address and the destination folder and says that this system cannot download anything, so the
// files are to be copied into the folder by hand. 0: nothing was downloaded.
KVAPI int jDownloadDlg(HWND owner, const char* title, const char* url, const char* folder);
