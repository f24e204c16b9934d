// RJR50: the Rolljet roll-printer device module.
#pragma once

#include "kvapi.h"

// Separation callback: v = {R, G, B, K} on the sixteen-fold scale in, {C, M, Y, K} out.
KVAPI int RgbToCmykFunc16(int v[4]);
