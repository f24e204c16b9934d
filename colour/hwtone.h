// Tone curves' line parsers and helpers (hwtone.cpp, no windows) shared with the file side
// (hwtonefile.cpp).
#pragma once

#include <stddef.h>

#include "hueway.h"

// One line of a .bkc file (TITLE, TONE x,v) into the set; the line is cut at its ";".
void hwToneBkcLine(ToneCurve* work, char* line);
// One line of a .dcc file: a curve line (its values times scale) or, with dcc, a settings line.
void hwToneDccLine(ToneCurve* work, DccSettings* dcc, char* line, int scale);
// One line of a .tnc file (the four TONE curve lines).
void hwToneTncLine(ToneCurve* work, char* line);
// Curve line `curve` of a .dcc/.tnc file as written ("TONE c = v,...,v;").
void hwToneCurveLine(char* line, size_t size, int curve, ToneCurve* tc);
// The .bkc file's title line and the line of control point x of its curve.
void hwToneBkcTitleLine(char* line, size_t size, const ToneCurve* tc);
void hwToneBkcPointLine(char* line, size_t size, ToneCurve* tc, int x);
// Title, path and every curve of src into dst (as many curves as dst has).
void hwToneCopy(ToneCurve* dst, const ToneCurve* src);
// The 256 control flags and the 256 values of one curve.
short* hwToneFlags(ToneCurve* tc, int curve);
short* hwToneValues(ToneCurve* tc, int curve);
