// Fit and align: the selected objects stretched or scaled into a target rectangle and anchored
// against it along each axis (min-max rectangles in mm, y upwards).
#pragma once

#include "jdraw.h"

enum : int {
    kFitStretchW = 0x100,
    kFitStretchH = 0x200,
    kFitUniform = 0x400,
    kFitHMask = 0x0F,  // 1 outside left, 2 left, 3 centre, 4 right, 5 outside right
    kFitVMask = 0xF0,  // 0x10 outside above, 0x20 top, 0x30 centre, 0x40 bottom, 0x50 outside below
};

// Scales and offsets that fit box into target by flags (each output may be NULL); 0 when target
// or box is NULL. An axis of zero extent (a straight line) keeps scale 1.
int selFitCalc(const MinMax* target, const MinMax* box, float* dx, float* dy, float* sx, float* sy, int flags);
// Fits the selection of gdb; bEach 1 fits every object by itself. 1 when the selection was
// processed; 0 for a NULL GDB, no list, nothing selected or an empty common frame.
int jSelFitAlign(HGDB gdb, const MinMax* target, int flags, int bEach);
