// Penwork: the document view control.
#include <windows.h>

#include "jpenwork.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
