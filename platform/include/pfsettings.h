// The colour profile choice shared by the drawing library, KVFRONT's settings and the colour
// engine's profile dialog: one record, byte for byte the same in each.
#pragma once

#include <stddef.h>

typedef struct PfSettings {
    char szPfRgb[260];   // full path of the RGB profile, empty = none
    char szPfCmyk[260];  // full path of the CMYK profile, empty = none
    int nPfIntent;       // 0 perceptual, 1 relative, 2 saturation, 3 absolute; -1 never set
} PfSettings;

#ifdef __cplusplus
static_assert(sizeof(PfSettings) == 524, "PfSettings");
static_assert(offsetof(PfSettings, szPfCmyk) == 260 && offsetof(PfSettings, nPfIntent) == 520, "PfSettings");
#endif
