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
// Bytes held by the live jMemAlloc blocks, for tests and the leak report.
KVAPI size_t jMemLiveBytes(void);

// Installation texts: 0 the product text, 1 the language text ("" = decide by the system).
// Taken from Base.ini beside the program (section [Oem], keys Product and Language).
// Never NULL; the text stays valid until the next call with the same argument.
KVAPI const char* jOemText(int which);
