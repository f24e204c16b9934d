// The counted allocator: blocks of every size zero-filled and whole, freed blocks handed out
// again only once, and the same from several threads at a time.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "jbase.h"

namespace {

bool allZero(const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// Sizes around the edges of the size classes (the block header is 8 bytes) and beyond them.
const size_t kSizes[] = {0, 1, 8, 9, 24, 120, 247, 248, 249, 256, 1000, 2832, 2908, 4087, 4088, 4089, 8185, 65527, 65528, 65529, 100000};

TEST(BaseMemory, BlocksOfEverySizeAreZeroFilledAndWholeAgainAfterReuse)
{
    const int live = jMemLiveCount();
    const size_t bytes = jMemLiveBytes();
    for (size_t size : kSizes) {
        SCOPED_TRACE(size);
        for (int round = 0; round < 2; ++round) {
            std::vector<unsigned char*> v;
            for (int i = 0; i < 48; ++i) {
                auto* p = static_cast<unsigned char*>(jMemAlloc(size));
                ASSERT_NE(p, nullptr);
                EXPECT_TRUE(allZero(p, size)) << "block " << i << " of round " << round;
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
                memset(p, 0xA5, size);  // every byte of it, up to its end
                v.push_back(p);
            }
            EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, NULL)) << "a block reached past its own";
            EXPECT_EQ(jMemLiveBytes(), bytes + 48 * size);
            for (unsigned char* p : v)
                jMemFree(p);
        }
    }
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, NULL));
    EXPECT_EQ(jMemLiveCount(), live);
    EXPECT_EQ(jMemLiveBytes(), bytes);
}

TEST(BaseMemory, ADoubleFreeIsRefusedAndTheBlockIsHandedOutOnce)
{
    const int live = jMemLiveCount();
    for (size_t size : {size_t(0), size_t(16), size_t(3000), size_t(70000)}) {
        SCOPED_TRACE(size);
        void* p = jMemAlloc(size);
        ASSERT_NE(p, nullptr);
        jMemFree(p);
        jMemFree(p);  // reported, changes nothing
        EXPECT_EQ(jMemLiveCount(), live);
        void* a = jMemAlloc(size);
        void* b = jMemAlloc(size);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b);
        jMemFree(a);
        jMemFree(b);
    }
    EXPECT_EQ(jMemLiveCount(), live);
}

// Threads taking and giving back blocks of the same classes at once: each block is its
// owner's alone between its allocation and its free.
DWORD WINAPI churn(void* arg)
{
    const unsigned char mark = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(arg));
    std::vector<unsigned char*> held(32, nullptr);
    std::vector<size_t> sizes(32, 0);
    unsigned seed = mark * 2654435761u;
    DWORD bad = 0;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        size_t k = (seed >> 8) % held.size();
        if (held[k]) {
            for (size_t j = 0; j < sizes[k]; ++j)
                bad += held[k][j] != mark;
            jMemFree(held[k]);
            held[k] = nullptr;
        } else {
            sizes[k] = 300 + (seed >> 12) % 4000;
            held[k] = static_cast<unsigned char*>(jMemAlloc(sizes[k]));
            if (!held[k] || !allZero(held[k], sizes[k]))
                ++bad;
            else
                memset(held[k], mark, sizes[k]);
        }
    }
    for (unsigned char* p : held)
        jMemFree(p);
    return bad;
}

TEST(BaseMemory, SeveralThreadsShareTheKeptBlocks)
{
    const int live = jMemLiveCount();
    HANDLE t[4];
    for (int i = 0; i < 4; ++i) {
        t[i] = CreateThread(NULL, 0, churn, reinterpret_cast<void*>(uintptr_t(i + 1)), 0, NULL);
        ASSERT_NE(t[i], nullptr);
    }
    WaitForMultipleObjects(4, t, TRUE, INFINITE);
    for (HANDLE h : t) {
        DWORD bad = 1;
        GetExitCodeThread(h, &bad);
        EXPECT_EQ(bad, 0u) << "a block held by one thread was changed by another or not zero-filled";
        CloseHandle(h);
    }
    EXPECT_EQ(jMemLiveCount(), live);
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, NULL));
}

}  // namespace
