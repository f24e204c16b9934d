// Hueway: the colour engine's exported functions.
#pragma once

#include "kvapi.h"

// 0-255 to percent and back, as the dialogs that can show either scale use them.
KVAPI int Value255to100(int v);
KVAPI int Value100to255(int v);
