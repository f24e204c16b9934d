// Colour-management settings record.
#include <string.h>

#include "hwint.h"

// Zeroes a settings record and presets its attenuation to 200.
KVAPI int jCmsInitCms(CmsSettings* cms)
{
    if (!cms) return 0;
    memset(cms, 0, sizeof *cms);
    cms->nAttenuation = 200;
    return 1;
}
