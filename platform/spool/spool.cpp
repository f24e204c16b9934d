// Spool: the printer stream of a job.
#include <windows.h>

#include "jspool.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
