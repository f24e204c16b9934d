// What KVFRONT relies on of the Base library: counted zero-filled memory, installation texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include "jbase.h"

TEST(BaseMemory, ZeroFilledCountedAndChecked)
{
    int blocks = jMemLiveCount();
    size_t bytes = jMemLiveBytes();
    unsigned char* a = static_cast<unsigned char*>(jMemAlloc(1000));
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a[i], 0) << i;
    void* b = jMemAlloc(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(jMemLiveCount(), blocks + 2);
    EXPECT_EQ(jMemLiveBytes(), bytes + 1000);
    EXPECT_EQ(jMemCheck(), blocks + 2);
    jMemFree(a);
    jMemFree(b);
    jMemFree(NULL);
    EXPECT_EQ(jMemLiveCount(), blocks);
    EXPECT_EQ(jMemLiveBytes(), bytes);
    EXPECT_EQ(jMemAlloc(0x7FFFFFFFu), nullptr);
}

// No Base.ini beside this test program: the defaults of a plain installation.
TEST(BaseOem, DefaultsWithoutSettingsFile)
{
    ASSERT_NE(jOemText(0), nullptr);
    EXPECT_STREQ(jOemText(0), "KaviraPro");
    EXPECT_STREQ(jOemText(1), "");
    EXPECT_STREQ(jOemText(7), "");
}
