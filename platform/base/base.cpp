// Base: memory, the settings store, files, strings and language texts.
#include <windows.h>

#include "jbase.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
