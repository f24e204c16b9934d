// Text, path, number and command-line helpers on Shift-JIS texts (run with code page 932).
#include <gtest/gtest.h>

#include <string>

#include "util.h"

namespace {

// "表" is 0x95 0x5C: its second byte is a backslash.
const char kHyo[] = "\x95\x5C";

TEST(UtilStr, CodePageIsJapanese)
{
    // The assertion ends only this test, so under another code page the tests below still run;
    // this failure then names the cause of theirs.
    ASSERT_EQ(932u, GetACP());
}

TEST(UtilStr, CommandLineArguments)
{
    // The result has two meanings. When argument n exists it is the length in bytes, the program
    // name not counted as an argument: "a b" gives 3. When n is negative or too large it is the
    // number of arguments and out is "", so n = 2 on the first line gives 2.
    struct Case {
        const char* line;
        int n;
        int result;
        const char* out;
    } cases[] = {
        {"prog.exe \"a b\" c", 0, 3, "a b"},
        {"prog.exe \"a b\" c", 1, 1, "c"},
        {"prog.exe \"a b\" c", 2, 2, ""},
        {"prog.exe \"a b\" c", -1, 2, ""},
        {"\"C:\\Program Files\\KVFRONT.exe\" \"C:\\My Docs\\sign one.dgx\"", 0, 23, "C:\\My Docs\\sign one.dgx"},
        {"\"C:\\Program Files\\KVFRONT.exe\"", 0, 0, ""},
        {"", 0, 0, ""},
        {"prog.exe   x.dgx  ", 0, 5, "x.dgx"},
        {"prog.exe \"unterminated arg", 0, 16, "unterminated arg"},
        {"prog.exe \"C:\\\x95\x5C\\a.dgx\"", 0, 11, "C:\\\x95\x5C\\a.dgx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " n=" + std::to_string(c.n));
        char out[kCmdArgMax];
        // The old text shows that out is also overwritten when there is no such argument.
        strcpy(out, "stale");
        EXPECT_EQ(c.result, jCmdLineGetArg(c.line, c.n, out));
        EXPECT_STREQ(c.out, out);
    }
}

TEST(UtilStr, CommandLineLongTokenIsCutToTheBuffer)
{
    std::string line = "prog.exe " + std::string(3000, 'x');
    // The 16 spare bytes are a guard zone: the token is longer than the limit, and the Q just past
    // kCmdArgMax must survive.
    char out[kCmdArgMax + 16];
    memset(out, 'Q', sizeof out);
    EXPECT_EQ(kCmdArgMax - 1, jCmdLineGetArg(line.c_str(), 0, out));
    EXPECT_EQ(kCmdArgMax - 1, static_cast<int>(strlen(out)));
    EXPECT_EQ('Q', out[kCmdArgMax]);
    // A cut never leaves half a double-byte character.
    std::string sj = "p ";
    for (int i = 0; i < 10; ++i)
        sj += kHyo;
    // Ten characters make 20 bytes, but 6 bytes leave room for 5 and the zero. Two whole
    // characters take 4; a fifth byte would be a lone lead byte, so it is dropped.
    char small[6];
    EXPECT_EQ(4, jCmdLineGetArgN(sj.c_str(), 0, small, sizeof small));
    EXPECT_EQ(std::string(kHyo) + kHyo, small);
}

TEST(UtilStr, PathFolderSkipsSecondBytes)
{
    // The folder keeps its trailing separator, and a bare file name gives "" while the call still
    // returns 1.
    struct Case {
        const char* path;
        const char* dir;
    } cases[] = {
        {"C:\\Folder\\file.dgx", "C:\\Folder\\"},
        {"file.dgx", ""},
        {"C:/a/b", "C:/a/"},
        {"C:\\\x95\x5C", "C:\\"},             // 表 at the end is no separator
        {"C:\\\x95\x5C\\x.dgx", "C:\\\x95\x5C\\"},
        {"C:\\\x83\x5C\x83\x74\x83\x67.dgx", "C:\\"},  // ソフト
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char dir[260];
        // A fatal check, because dir is not initialised and must not be compared after a failed
        // call.
        ASSERT_EQ(1, jPathGetDir(c.path, dir));
        EXPECT_STREQ(c.dir, dir);
    }
}

TEST(UtilStr, PathEndYenAndCutExt)
{
    // Flag 1 makes the path end in exactly one backslash and flag 0 takes it away. An empty path
    // stays empty, so it never turns into the root "\".
    struct Case {
        const char* in;
        int flag;
        const char* out;
    } cases[] = {
        {"C:\\a", 1, "C:\\a\\"},
        {"C:\\a\\", 1, "C:\\a\\"},
        {"C:\\a\\", 0, "C:\\a"},
        {"", 1, ""},
        {"C:\\\x95\x5C", 1, "C:\\\x95\x5C\\"},  // 表 does not end with a backslash
        {"C:\\\x95\x5C", 0, "C:\\\x95\x5C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char p[64];
        strcpy(p, c.in);
        jPathEndYen(p, c.flag);
        EXPECT_STREQ(c.out, p);
    }
    // The dot in the folder name must survive: cutting at the first dot would leave "C:\a".
    char p[64] = "C:\\a.b\\name.dgx";
    jPathCutExt(p);
    EXPECT_STREQ("C:\\a.b\\name", p);
}

TEST(UtilStr, CopyNCutsAtCharacterBoundaries)
{
    char dst[8];
    // The size counts the closing zero, so 5 keeps four characters.
    jStrCopyN(dst, "abcdefghij", 5);
    EXPECT_STREQ("abcd", dst);
    std::string s = std::string("ab") + kHyo + "c";
    jStrCopyN(dst, s.c_str(), 4);  // room for 3: "ab" and not half of 表
    EXPECT_STREQ("ab", dst);
    jStrCopyN(dst, s.c_str(), 5);
    EXPECT_EQ(std::string("ab") + kHyo, dst);
}

TEST(UtilStr, MatchKey)
{
    // The result is the offset just behind the separator. In the second case the equals sign is at
    // 12, so it is 13, and the blank before the value is left to the caller.
    struct Case {
        const char* line;
        int result;
    } cases[] = {
        {"OPENPATH=C:\\", 9},
        {" OPEN PATH \t= C:\\", 13},
        {"\x81\x40OPENPATH\x81\x40=x", 13},
        {"openpath=C:\\", -1},
        {"OPENPATHX=C:\\", -1},
        {"OPENPAT=C:\\", -1},
        {"OPENPATH C:\\", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // No case expects 77, so a mismatch must write -1 to pos as well as return it.
        int pos = 77;
        EXPECT_EQ(c.result, jStrMatchKey("OPENPATH", c.line, "=", &pos));
        EXPECT_EQ(c.result, pos);
    }
    // An empty key matches nothing, even with the separator in front, and pos may be NULL.
    EXPECT_EQ(-1, jStrMatchKey("", "=a", "=", NULL));
}

TEST(UtilStr, TokensTrimAndUnquote)
{
    char empty[1] = "";
    char* out[4] = {};
    EXPECT_EQ(0, jStrTokens(4, out, empty, NULL));
    EXPECT_EQ(empty, out[0]);
    // Two commas in a row separate only once: c stands at out[2], where an empty token for the gap
    // would have put b.
    char text[] = "a,,b,c,d,e";
    EXPECT_EQ(3, jStrTokens(4, out, text, ","));
    EXPECT_STREQ("a", out[0]);
    EXPECT_STREQ("c", out[2]);
    char lead[] = " \x81\x40 x";
    jStrTrimLeft(lead);
    EXPECT_STREQ("x", lead);
    // The opening quote goes and the closing one becomes a blank, so four characters remain.
    char q[] = "\"a b\"";
    jStrUnquote(q);
    EXPECT_STREQ("a b ", q);
}

TEST(UtilStr, NumbersAndCharacters)
{
    // A limit counts only when its flag is set: -3 stays -3 with hasMin 0, although mn is 0.
    struct Case {
        int v, hasMin, mn, hasMax, mx, out;
    } cases[] = {
        {5, 1, 0, 1, 10, 5}, {-3, 1, 0, 1, 10, 0}, {30, 1, 0, 1, 10, 10}, {-3, 0, 0, 1, 10, -3}, {30, 1, 0, 0, 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        int v = c.v;
        jClampInt(&v, c.hasMin, c.mn, c.hasMax, c.mx);
        EXPECT_EQ(c.out, v);
        float f = static_cast<float>(c.v);
        jClampFloat(&f, c.hasMin, static_cast<float>(c.mn), c.hasMax, static_cast<float>(c.mx));
        EXPECT_EQ(static_cast<float>(c.out), f);
    }
    int a = 1, b = 2;
    jSwapInt(&a, &b);
    EXPECT_EQ(2, a);
    // A double-byte character comes back as lead * 256 + trail, here 0x95 and 0x5C.
    EXPECT_EQ(0x955C, jMbsGetChar(kHyo));
    EXPECT_EQ('A', jMbsGetChar("A"));
    EXPECT_EQ(0, jMbsGetChar(NULL));
}

TEST(UtilStr, CountLinesByCrLf)
{
    struct Case {
        const char* bytes;
        int lines;
    } cases[] = {{"", 0}, {"a", 1}, {"a\r\nb", 2}, {"a\r\n", 1}, {"a\rb\nc", 1}, {"a\r\n\r\nb", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // tmpfile opens in binary mode, so the CR and LF bytes reach the file unchanged.
        FILE* f = tmpfile();
        ASSERT_TRUE(f);
        // These four bytes put the start at offset 4: counting must begin at the current position
        // and return to it.
        fputs("skip", f);
        fputs(c.bytes, f);
        fseek(f, 4, SEEK_SET);
        EXPECT_EQ(c.lines, jFileCountLines(f));
        EXPECT_EQ(4, ftell(f));
        fclose(f);
    }
}

}  // namespace
