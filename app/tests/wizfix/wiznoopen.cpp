// Fixture plug-in "wiznoopen.dll": lists itself but has no jPI_Open to run.
#include <string.h>

#include "wizfix.h"

FIX_EXPORT int jPI_GetRegistInfo(FixRegistInfo* info)
{
    strcpy(info->szName, "Fixture Without Open");
    info->nKind = 0;
    return 1;
}
