// Pictures from outside the drawing library: a scan through Scanbridge, and a copy of a GDI
// bitmap.
#pragma once

#include <windows.h>

#include "jdraw.h"

// The scan of the current source into the document at its physical size (one undo step,
// flagged new); 1 when an image object was made. Without a source the user is told that this
// computer has none; a cancelled scan changes nothing and says nothing.
int jTwainImport(HWND frame, HWND doc);
// The source selection (command 40359); without a source the user is told there is none.
int docTwainSelect(HWND frame);
// The size in mm of a scan of w x h pixels at the resolution (pixels per metre, either sign);
// one millimetre a pixel when a resolution is 0.
void twainScanSize(long w, long h, long xPelsPerMeter, long yPelsPerMeter, float* mmW, float* mmH);
// A new 24-bit bitmap of the drawing library with the GDI bitmap's picture, or NULL; the
// caller releases it (jDBmpDelete).
HDBMP jCaptureToDbmp(HBITMAP bmp);
