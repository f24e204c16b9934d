// Tessel: program folder, growable arrays, text sheets and line lists.
#include <windows.h>

#include "jtessel.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
