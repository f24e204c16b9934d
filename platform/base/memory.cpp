// Counted, zero-filled allocator shared by every module of a process.
#include <windows.h>

#include <stdio.h>

#include "jbase.h"

namespace {

// Each block carries a header so that frees of foreign pointers are caught.
struct BlockHeader {
    unsigned magic;
    unsigned size;
};
constexpr unsigned kMagicLive = 0x4B564D31;  // "KVM1"
constexpr unsigned kMagicFreed = 0x4B564D30;
static_assert(sizeof(BlockHeader) == 8, "header keeps 8-byte alignment");

LONG g_live = 0;
LONG g_liveBytes = 0;

}  // namespace

KVAPI void* jMemAlloc(size_t size)
{
    if (size > 0x7FFFFFF0u - sizeof(BlockHeader))
        return NULL;
    auto* h = static_cast<BlockHeader*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(BlockHeader) + size));
    if (!h)
        return NULL;
    h->magic = kMagicLive;
    h->size = static_cast<unsigned>(size);
    InterlockedIncrement(&g_live);
    InterlockedExchangeAdd(&g_liveBytes, static_cast<LONG>(size));
    return h + 1;
}

KVAPI void jMemFree(void* block)
{
    if (!block)
        return;
    BlockHeader* h = static_cast<BlockHeader*>(block) - 1;
    if (h->magic != kMagicLive) {
        // A double free or a block from another allocator: report, never corrupt the heap.
        OutputDebugStringA("Base: jMemFree of a block that is not live\n");
        return;
    }
    h->magic = kMagicFreed;
    InterlockedDecrement(&g_live);
    InterlockedExchangeAdd(&g_liveBytes, -static_cast<LONG>(h->size));
    HeapFree(GetProcessHeap(), 0, h);
}

KVAPI int jMemLiveCount(void)
{
    return static_cast<int>(g_live);
}

KVAPI size_t jMemLiveBytes(void)
{
    return static_cast<size_t>(g_liveBytes);
}

KVAPI int jMemCheck(void)
{
    int live = jMemLiveCount();
    if (live) {
        char text[96];
        snprintf(text, sizeof text, "Base: %d memory block(s) not freed, %lu bytes\n", live,
                 static_cast<unsigned long>(jMemLiveBytes()));
        OutputDebugStringA(text);
    }
    return live;
}
