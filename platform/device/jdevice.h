// Device: printer machines, their device modules and band drawing.
#pragma once

#include "kvapi.h"
