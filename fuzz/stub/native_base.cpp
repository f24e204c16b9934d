// Native stand-in for the counted allocator of Base (platform/base/memory.cpp), for the
// fuzzing build: zero-filled blocks and live counts, so a target can check that a parse frees
// what it took.
#include <stdlib.h>

#include "jbase.h"

namespace {
int g_live = 0;
}

KVAPI void* jMemAlloc(size_t size)
{
    if (size > 0x7FFFFFF0u)
        return NULL;
    void* p = calloc(1, size ? size : 1);
    if (p)
        ++g_live;
    return p;
}

KVAPI void jMemFree(void* block)
{
    if (!block)
        return;
    --g_live;
    free(block);
}

KVAPI int jMemLiveCount(void)
{
    return g_live;
}
