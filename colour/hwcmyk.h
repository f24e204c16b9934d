// Internals of the CMYK correction profiles shared by the profile code, the
// combinations and the editors.
#pragma once

#include <stddef.h>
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

// Curve n becomes the identity: sample i = its input, control points at both ends.
void hwCmykIdentityCurve(CmykProfile* p, int n);
// A raw table file's bytes (exactly fileBytes: a header of headBytes with the name at 0 and the
// comment at commentAt, at most commentMax bytes, then the grid) into the profile, its first
// four curves the identity; 0 and the profile as it was for anything else.
int hwCmykParseRawTable(CmykProfile* p, const char* bytes, size_t size, const char* path, uint32_t headBytes,
    uint32_t fileBytes, uint32_t commentAt, uint32_t commentMax);
// The description text of the ICC form (terminated): the marker line, then NAME:, four CTRL:
// and four CTL2: lines of control flags, and the comment as the rest. A text without the marker
// changes nothing.
void hwCmykReadDescription(CmykProfile* p, const char* text);
// The same text as the writer makes it; its length, 0 when it does not fit size bytes.
size_t hwCmykFormatDescription(const CmykProfile* p, char* out, size_t size);
// The maker's one-line notice written into every profile's cprt tag.
extern const char g_hwMakerNotice[];
