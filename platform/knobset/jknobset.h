// Knobset: tool-window frames, tool bars, tab bars and dock frames.
#pragma once

#include "kvapi.h"
