// The locale a test asks for reaches the program as its code page and language.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

namespace {

bool japanese()
{
    const char* loc = getenv("KV_LOCALE");
    return loc && strcmp(loc, "ja") == 0;
}

}  // namespace

TEST(Locale, CodePageAndLanguage)
{
    if (japanese()) {
        EXPECT_EQ(GetACP(), 932u);
        EXPECT_EQ(GetSystemDefaultLangID(), 0x0411);
    } else {
        EXPECT_EQ(GetACP(), 1252u);
        EXPECT_NE(GetSystemDefaultLangID(), 0x0411);
    }
}

TEST(Locale, ShiftJisRoundTrip)
{
    // "ファイル" in Shift-JIS.
    const char sjis[] = "\x83\x74\x83\x40\x83\x43\x83\x8B";
    wchar_t wide[8] = {};
    int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis, -1, wide, 8);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(wide[0], 0x30D5);
    EXPECT_EQ(wide[3], 0x30EB);
}
