// Calibration curves: what the editor dialog shares with the record functions.
#pragma once

#include <stddef.h>

#include "hueway.h"

// 1 when fmt is literal text with exactly one floating-point conversion ("%", flags, width,
// precision, then f, e or g; "%%" aside), so that it can be handed to printf with one double.
int hwCalibFormatUsable(const char* fmt);
// The format to print with: fmt when usable, else "%.0f".
const char* hwCalibFormat(const char* fmt);
// The channel's curve (smooth or linear as the set says) at the inputs 0, 1, ..., count - 1,
// clamped to the limit: the same values as jPFCalibGetToneValue at each of them, in one sweep.
int hwCalibSample(const CalibCurve* cc, int channel, float* out, int count);
// The same for the inputs first to last only (out[first] to out[last]); a value depends only on
// the segment holding its input, so a part computed alone equals that part of the whole.
int hwCalibSampleRange(const CalibCurve* cc, int channel, float* out, int first, int last);
// The .clb text of a set, CR LF lines; the length, or 0 when it does not fit into cap bytes.
size_t hwCalibFormatFile(const CalibCurve* cc, char* out, size_t cap);
// The set a .clb text describes (its path recorded as given); NULL when the text gives no
// usable channel count, range or limit. The text is the whole file, any bytes.
CalibCurve* hwCalibParse(const char* text, size_t size, const char* path);
// Interface language of the default channel names (set at the library's attach).
extern int g_hwJapanese;
// Largest range a file may give: the editor draws one segment per input step.
#define HW_CALIB_MAXRANGE 65535
