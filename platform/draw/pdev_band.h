// Draw, print device: a band drawn as a picture handed to a device module as band pixels (no
// windows).
#pragma once

#include <stdint.h>

#include "jdevice.h"

// The w x h picture px (0x00RRGGBB, top row first) as band pixels R, G, B, 0 of kind RGB, the
// band's first row its bottom row. Written straight to memory past the caches: the band is read
// next after another band has been drawn.
void pdevBandPixels(const uint32_t* px, int w, int h, GdcPixel* band);
