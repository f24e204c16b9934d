// Scanbridge: scanner source selection and image acquisition.
#include <windows.h>

#include "jscanbridge.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
