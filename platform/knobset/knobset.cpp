// Knobset: tool-window frames, tool bars, tab bars and dock frames.
#include <windows.h>

#include "jknobset.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
