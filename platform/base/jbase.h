// Base: memory, the settings store, files, strings and language texts.
#pragma once

#include <stddef.h>

#include "kvapi.h"

// Zero-filled block, NULL when memory is short.
KVAPI void* jMemAlloc(size_t size);
// Frees a jMemAlloc block; NULL is tolerated.
KVAPI void jMemFree(void* block);
// Leak test: reports the blocks still alive (debug output) and returns their count.
KVAPI int jMemCheck(void);
// Number of live jMemAlloc blocks, for tests.
KVAPI int jMemLiveCount(void);
