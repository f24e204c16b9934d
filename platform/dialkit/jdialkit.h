// Dialkit: palette control and thumbnail browser.
#pragma once

#include <windows.h>

#include "kvapi.h"

// Hands the frame window to the library (owner of its own dialogs).
KVAPI int jdcSetWnd(HWND hFrame);
KVAPI HWND jdcGetWnd(void);
