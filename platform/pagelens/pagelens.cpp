// Pagelens: the web view.
#include <windows.h>

#include "jpagelens.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
