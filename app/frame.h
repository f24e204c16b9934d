// The frame window: class "KAVIRA30J", procedure FrameWndProc, its start-up in WM_CREATE and
// its close and destroy roads.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "frameinfo.h"
#include "jtessel.h"

LRESULT CALLBACK FrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers the frame class (icons "IDI_APP" and "SMALL"); 1, or 0 on failure.
int frameRegisterClass(HINSTANCE instance);

// The boot screen: modeless dialog "IDD_BLANK_BOOT" owned by the frame; the window or 0.
HWND frameShowBoot(HWND frame, HINSTANCE hInst);
INT_PTR CALLBACK BootDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// How long the boot screen stays up before start-up goes on (1,000 ms; tests shorten it).
void frameSetBootDelay(DWORD ms);

// The MDI client remembered after the frame's children were created (0 before and after).
HWND frameMdiClient(void);

// WM_CREATE step 24: the ids of the descriptors to open at start-up, in list order (at most
// max); returns the count. Skips 318 and 303; opens state exactly 0x11; the spot-colour window
// only in the roll-printer mode with a WX36 printer.
int frameToolWinsToOpen(HMTBUF list, int uiMode, const char* prnNameRJ, int* ids, int max);

// The start-up steps done by the last WM_CREATE, as blank-separated tags in order.
const char* frameStartLog(void);

// Custom draw of the two tool bars (-1 = the default procedure answers).
LRESULT frameTbMainCustomDraw(NMCUSTOMDRAW* cd, const HFONT* fonts);
LRESULT frameTbWizCustomDraw(NMCUSTOMDRAW* cd, const HFONT* fonts);
