// What KVFRONT relies on of the Base library: counted zero-filled memory, installation texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include "jbase.h"
#include "jtessel.h"

// Checks the memory, installation-text and call-recording functions of the Base library. The
// memory test measures against counts taken at its start, so blocks that are already live do not
// disturb it. The recording test changes process-wide state and therefore ends by switching
// recording off and clearing the main window.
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
    // The block of zero bytes counts as a block but adds no bytes: two more blocks, 1000 more
    // bytes.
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

TEST(BaseTestLog, RecordsAcrossLibrariesInOrder)
{
    EXPECT_EQ(jTestRecordCall("before"), 0) << "not recording";
    ASSERT_EQ(jTestRecord(1), 1);
    EXPECT_EQ(jTestRecording(), 1);
    EXPECT_EQ(jTestRecordCall("jDraw_SetWnd 0x00001234"), 1);
    // This call records itself, which puts a second line in the log after the one written by hand.
    jmtSetMainWnd(reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234)));
    char log[256];
    int n = jTestLog(log, sizeof log);
    EXPECT_STREQ(log, "jDraw_SetWnd 0x00001234\njmtSetMainWnd 0x00001234\n");
    EXPECT_EQ(n, static_cast<int>(strlen(log)));
    char small[5];
    // A short buffer gets four characters and a terminator, yet the return value is still the full
    // length.
    EXPECT_EQ(jTestLog(small, sizeof small), n);
    EXPECT_STREQ(small, "jDra");
    EXPECT_EQ(jmtGetMainWnd(), reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234)));
    jTestRecord(0);
    EXPECT_EQ(jTestLog(log, sizeof log), 0);
    jmtSetMainWnd(NULL);
    // Once recording is off, the call above must leave no entry.
    EXPECT_EQ(jTestLog(log, sizeof log), 0);
}
