// Draw: drawing databases, objects, rendering, files and print devices.
#include <windows.h>

#include "jdraw.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
