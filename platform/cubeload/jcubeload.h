// Cubeload: CMYK lookup-table reader, loaded at run time by the colour engine.
#pragma once

#include "kvapi.h"

// 0 = the table opened; after a failure LutClose is not called.
KVAPI int LutOpen(const char* path);
// Fills rgb[0..2] for one CMYK quadruple.
KVAPI void ConvertToRgb(unsigned char* c, unsigned char* m, unsigned char* y, unsigned char* k, unsigned char rgb[3]);
KVAPI void LutClose(void);
// Table description; the colour engine never calls it.
KVAPI int GetLutInfo(char* text, int size);
