// Device: printer machines, their device modules and band drawing.
#include <windows.h>

#include "jdevice.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
