// Tessel: program folder, growable arrays, text sheets and line lists.
#pragma once

#include "kvapi.h"
