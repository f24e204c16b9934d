// The interface language is decided once when the module loads; its texts are Shift-JIS.
#include <gtest/gtest.h>

#include <string.h>

#include "rjtest.h"

TEST(Texts, LanguageOfTheSystemAndItsBytes)
{
    rjFreshModule("texts");
    const bool japaneseSystem = GetSystemDefaultLangID() == 0x0411;
    char locale[8] = "";
    GetEnvironmentVariableA("KV_LOCALE", locale, sizeof locale);
    EXPECT_EQ(japaneseSystem, strcmp(locale, "ja") == 0) << "the run's locale decides the system language";
    // No language text in the base library: the system's language decides.
    EXPECT_EQ(g_rjJapanese != 0, japaneseSystem);
    if (japaneseSystem) {
        EXPECT_STREQ(rjText(RJT_OUTPUT), "\x88\xF3\x8D\xFC\x92\x86...");
        EXPECT_STREQ(rjText(RJT_PROGRESS_FMT), "\x88\xF3\x8D\xFC\x92\x86  [ %d %% - %d/%d ]");
        EXPECT_STREQ(rjText(RJT_ABORT), "\xBC\xDE\xAE\xCC\xDE\x82\xF0\x92\x86\x8E\x7E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42");
        EXPECT_STREQ(rjText(RJT_END), "\xBC\xDE\xAE\xCC\xDE\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42");
    } else {
        EXPECT_STREQ(rjText(RJT_OUTPUT), "Output...");
        EXPECT_STREQ(rjText(RJT_PROGRESS_FMT), "Output  [ %d %% - %d/%d ]");
        EXPECT_STREQ(rjText(RJT_ABORT), "Abort job...");
        EXPECT_STREQ(rjText(RJT_END), "End job...");
    }
}
