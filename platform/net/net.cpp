// Net: download, news and link dialogs.
#include <windows.h>

#include "jnet.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
