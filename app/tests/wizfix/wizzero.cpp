// Fixture plug-in "wizzero.dll": adds an object, then reports that it changed nothing.
#include <string.h>

#include "jdraw.h"
#include "wizfix.h"

FIX_EXPORT int jPI_GetRegistInfo(FixRegistInfo* info)
{
    strcpy(info->szName, "Fixture Zero");
    info->nKind = 1;
    return 1;
}

FIX_EXPORT int jPI_Open(HWND, void* params)
{
    HGDB gdb = *reinterpret_cast<HGDB*>(static_cast<char*>(params) + 4);
    DPOINT a[4] = {{40, 40}, {50, 40}, {50, 50}, {40, 50}};
    jVectPolyline(gdb, a, 4, 1);
    return 0;
}
