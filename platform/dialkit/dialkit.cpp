// Dialkit: palette control and thumbnail browser.
#include <windows.h>

#include "jdialkit.h"

namespace {
HWND g_frame;
}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

KVAPI int jdcSetWnd(HWND hFrame)
{
    g_frame = hFrame;
    return 1;
}

KVAPI HWND jdcGetWnd(void)
{
    return g_frame;
}
