// Counted, zero-filled allocator shared by every module of a process.
#include <windows.h>

#include <stdio.h>
#include <string.h>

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
LONG g_largest = 0;  // the largest request since the tests' last reset

// Blocks up to 64 KB (header included) come in size classes - 16 bytes apart up to 256, then
// eight to a doubling - and a freed one is kept on a list of its class for the next block of
// that class. Under Wine every size from 1 KB to 4 KB shares one free list of the process heap,
// walked from its head until a block is large enough: once a drawing of 10,000 objects had
// been freed, each new 2.9 KB text record stepped over thousands of freed 2.8 KB shape records;
// and every heap call takes the heap's lock. Every block on a class list fits every request of
// the class, so taking one is a single step, without a lock. A list keeps at most kKeptMax
// bytes (and 65,535 blocks); beyond that a freed block goes back to the heap.
constexpr size_t kSmallMax = 256;    // 16-byte classes up to this
constexpr size_t kClassMax = 65536;  // larger blocks come from the heap each time
constexpr int kSmallClasses = 16;
constexpr int kClasses = kSmallClasses + 64;
constexpr size_t kKeptMax = 24 << 20;

// The smallest class holding `total` bytes (total <= kClassMax).
int classOf(size_t total)
{
    if (total <= kSmallMax)
        return static_cast<int>((total + 15) / 16) - 1;
    int k = 31 - __builtin_clz(static_cast<unsigned>(total - 1));  // 2^k < total <= 2^(k+1)
    size_t step = size_t(1) << (k - 3);
    int j = static_cast<int>((total - (size_t(1) << k) + step - 1) / step) - 1;
    return kSmallClasses + (k - 8) * 8 + j;
}

size_t classSize(int c)
{
    if (c < kSmallClasses)
        return size_t(c + 1) * 16;
    c -= kSmallClasses;
    int k = 8 + c / 8;
    return (size_t(1) << k) + size_t(c % 8 + 1) * (size_t(1) << (k - 3));
}

struct alignas(MEMORY_ALLOCATION_ALIGNMENT) ClassList {
    SLIST_HEADER head;  // all zero is an empty list
};
ClassList g_kept[kClasses];

USHORT keptMax(int c)
{
    size_t n = kKeptMax / classSize(c);
    return static_cast<USHORT>(n < 65535 ? n : 65535);
}

bool inClasses(size_t total)
{
    return total <= kClassMax;
}

}  // namespace

KVAPI void* jMemAlloc(size_t size)
{
    if (size > 0x7FFFFFF0u - sizeof(BlockHeader))
        return NULL;
    for (LONG seen = g_largest; static_cast<LONG>(size) > seen;) {
        const LONG was = InterlockedCompareExchange(&g_largest, static_cast<LONG>(size), seen);
        if (was == seen)
            break;
        seen = was;
    }
    const size_t total = sizeof(BlockHeader) + size;
    BlockHeader* h = nullptr;
    if (inClasses(total)) {
        int c = classOf(total);
        if (PSLIST_ENTRY e = InterlockedPopEntrySList(&g_kept[c].head)) {
            h = reinterpret_cast<BlockHeader*>(e) - 1;
            memset(h + 1, 0, size);
        } else {
            h = static_cast<BlockHeader*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, classSize(c)));
        }
    } else {
        h = static_cast<BlockHeader*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, total));
    }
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
    const size_t total = sizeof(BlockHeader) + h->size;
    if (inClasses(total)) {
        int c = classOf(total);
        // The depth read unlocked: at worst a few blocks more or fewer are kept.
        if (QueryDepthSList(&g_kept[c].head) < keptMax(c)) {
            InterlockedPushEntrySList(&g_kept[c].head, static_cast<PSLIST_ENTRY>(block));
            return;
        }
    }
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

KVAPI size_t jMemTestLargest(int reset)
{
    return static_cast<size_t>(reset ? InterlockedExchange(&g_largest, 0) : g_largest);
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
