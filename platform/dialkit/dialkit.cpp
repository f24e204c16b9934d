// Dialkit: palette control and thumbnail browser.
#include <windows.h>

#include "jdialkit.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
