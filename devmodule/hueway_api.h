// The colour engine's calls this module uses, with the colour library's own prototypes:
//     void jHuewayCOLtoCMYK16(LinkProfile* link, int v[4]);   inputs 0-255 in, Value16 out
//     PackedCmyk jColorRGBtoCMYK(int r, int g, int b);         C<<24 | M<<16 | Y<<8 | K
//     PackedRgb jColorCMYKtoRGB(int c, int m, int y, int k);   R | G<<8 | B<<16
//     int jColorCMYKtoGRAY(int c, int m, int y, int k);        ink level 0-255
//     int jColorCMYKtoGRAYLine(const unsigned char* cmyk, int count, unsigned char* grey);
// They are imports of the module (declared in colour/hueway.h), reached through a table of
// pointers that the tests replace with exact stand-ins.
#pragma once

#include "jdevice.h"

typedef unsigned int PackedCmyk;
typedef unsigned int PackedRgb;

typedef void (*HwColToCmyk16Fn)(LinkProfile* link, int v[4]);
typedef PackedCmyk (*HwRgbToCmykFn)(int r, int g, int b);
typedef PackedRgb (*HwCmykToRgbFn)(int c, int m, int y, int k);
typedef int (*HwCmykToGrayFn)(int c, int m, int y, int k);
typedef int (*HwCmykToGrayLineFn)(const unsigned char* cmyk, int count, unsigned char* grey);
// The device library's transform calls, in the table so tests can stand in for them too.
typedef LinkProfile* (*CmsSetupFn)(const ColorProfile* profile, SepFunc separation);
typedef int (*CmsReleaseFn)(LinkProfile* transform);

struct RjCalls {
    HwColToCmyk16Fn colToCmyk16;
    HwRgbToCmykFn rgbToCmyk;
    HwCmykToRgbFn cmykToRgb;
    HwCmykToGrayFn cmykToGray;
    CmsSetupFn cmsSetup;
    CmsReleaseFn cmsRelease;
    // jColorCMYKtoGRAY of many colours in one call (C, M, Y, K bytes each); NULL: a dot at a time.
    HwCmykToGrayLineFn cmykToGrayLine;
};

extern RjCalls g_rjCalls;

// Puts the colour engine's calls into the table (done before the first job).
int rjBindHueway(void);
// Tests put their own calls in place (and no binding happens afterwards).
void rjSetCalls(const RjCalls* calls);
// 1 when every call a job needs is bound.
int rjCallsReady(void);
