// The text helpers under the English interface (code page 1252): settings, lists and documents
// stay Shift-JIS there, while paths are the system's own code page.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "util.h"

namespace {

TEST(UtilStrEnglish, CodePageIsWestern)
{
    ASSERT_EQ(1252u, GetACP());
}

// "表" is 0x95 0x5C and "ソ" 0x83 0x5C: their second byte is a backslash.
TEST(UtilStrEnglish, ShiftJisTextsStepWholeCharacters)
{
    char out[16];
    jStrCopyN(out, "ab\x95\x5C" "c", 4);  // room for 3: never half of 表
    EXPECT_STREQ("ab", out);
    jStrCopyN(out, "ab\x95\x5C" "c", 5);
    EXPECT_STREQ("ab\x95\x5C", out);

    EXPECT_EQ(0x955C, jMbsGetChar("\x95\x5C"));

    struct Case {
        const char* key;
        const char* line;
        const char* sep;
        int result;
    } cases[] = {
        {"\x95\x5C", "\x95\x5C\\ x", "\\", 3},      // the separator, not 表's trail byte
        {"\x83\x5C", " \x83\x5C \\x", "\\", 5},
        {"\x95", "\x95\x5C\\ x", "\\", -1},         // a lead byte alone is no key
        {"PATH", "PATH = C:\\\x95\x5C", "=", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int pos = 77;
        EXPECT_EQ(c.result, jStrMatchKey(c.key, c.line, c.sep, &pos));
        EXPECT_EQ(c.result, pos);
    }
}

// Paths come from the file system in code page 1252, where 0xE9 (e-acute) is a letter of its
// own: a folder ending in it keeps its separator and a name holding it keeps its extension.
TEST(UtilStrEnglish, PathsStepTheSystemsCharacters)
{
    char dir[64];
    jPathGetDir("C:\\Andr\xE9\\poster.dgx", dir);
    EXPECT_STREQ("C:\\Andr\xE9\\", dir);

    char p[64] = "C:\\Andr\xE9\\";
    jPathEndYen(p, 0);
    EXPECT_STREQ("C:\\Andr\xE9", p);

    strcpy(p, "C:\\caf\xE9.dgx");
    jPathCutExt(p);
    EXPECT_STREQ("C:\\caf\xE9", p);
}

}  // namespace
