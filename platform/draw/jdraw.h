// Draw: drawing databases, objects, rendering, files and print devices.
#pragma once

#include "kvapi.h"
#include "jdrawfile.h"
