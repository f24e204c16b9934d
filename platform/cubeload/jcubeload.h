// Cubeload: CMYK-to-RGB target-table reader, loaded at run time by the colour engine.
#pragma once

#include "kvapi.h"

// Results of LutOpen other than 0.
enum {
    CUBE_ERR_PATH = 1,    // no path, or longer than MAX_PATH
    CUBE_ERR_OPEN = 2,    // the file cannot be opened
    CUBE_ERR_FORMAT = 3,  // not a Cubeload table (signature, version, grid)
    CUBE_ERR_SIZE = 4,    // the file is not as long as its grid says
    CUBE_ERR_MEMORY = 5,
};

// 0 = the table opened; after a failure LutClose is not called.
KVAPI int LutOpen(const char* path);
// Fills rgb[0..2] for one CMYK quadruple (black while no table is open).
KVAPI void ConvertToRgb(unsigned char* c, unsigned char* m, unsigned char* y, unsigned char* k, unsigned char rgb[3]);
KVAPI void LutClose(void);
// Path of the open table into text; result the table's nodes per axis, 0 when none is open.
// The colour engine never calls it.
KVAPI int GetLutInfo(char* text, int size);
