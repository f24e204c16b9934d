// Internals of the CMYK correction profiles shared by the profile code, the
// combinations and the editors.
#pragma once

#include <stdint.h>

#include "hueway.h"

// Input of curve sample i (0-64): 4i - i/64, so sample 64 sits at 255.
inline int hwCmykSampleInput(int i)
{
    return 4 * i - i / 64;
}

// Input of grid node n (0-32): 8n - n/32, so node 32 sits at 255.
inline int hwCmykNodeInput(int n)
{
    return 8 * n - n / 32;
}

// The smooth curve through the control points of curve n at every input, clamped to 0-255.
void hwCmykCurveTable(const CmykProfile* p, int n, uint8_t out[256]);
// Every sample of curve n that is not a control point takes the smooth curve's value.
void hwCmykApplyCurveRule(CmykProfile* p, int n);
// 1 when the path ends in ext (dot included), compared without case.
int hwHasExtension(const char* path, const char* ext);

// The maker's one-line notice written into every profile's cprt tag.
extern const char g_hwMakerNotice[];
