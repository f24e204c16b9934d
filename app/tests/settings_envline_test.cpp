// Key = value lines, the field table over a record, line reading over a buffer and the
// atomic write of the environment file.
#include <gtest/gtest.h>

#include <windows.h>

#include <stddef.h>
#include <string.h>

#include <string>

#include "envfile.h"
#include "jbase.h"
#include "kvtest.h"

namespace {

TEST(EnvMatchKey, Cases)
{
    struct Case {
        const char* key;
        const char* line;
        int expect;
    } cases[] = {
        {"OPENPATH", "OPENPATH    = C:\\x", 13},
        {"OPENPATH", "OPENPATH= C:\\x", 9},
        {"OPENPATH", "  OPEN PATH\t= x", 13},                  // blanks inside the key
        {"OPENPATH", "OPEN\x81\x40PATH\x81\x40= x", 13},      // double-byte blanks
        {"OPENPATH", "openpath = x", -1},                       // case matters
        {"OPENPATH", "OPENPATHS = x", -1},                      // same length only
        {"OPENPATH", "OPENPAT = x", -1},
        {"NETENV", "NETENV 1", -1},                             // no "="
        {"NETENV", "NETENV = 1 = 2", 8},                        // the first "=" counts
        {"NETENV", "", -1},
        {"", "= 1", -1},
        {"SOSLIST", "SOSLIST_IIL     = 1,a,b", -1},
        {"SOSLIST_IIL", "SOSLIST_IIL     = 1,a,b", 17},
        {"PAPERW", "PAPER W = 1", 9},
        {"PAPERW", ";PAPERW = 1", -1},                          // a comment matches no key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.expect, envMatchKey(c.key, c.line));
    }
    EXPECT_EQ(-1, envMatchKey(NULL, "A=1"));
    EXPECT_EQ(-1, envMatchKey("A", NULL));
}

TEST(EnvCopyText, CutsAtCharacterBoundary)
{
    char out[4];
    // "a" + 表 (0x95 0x5C) + 表: the second character would need bytes 3 and 4.
    EXPECT_EQ(3u, jStrCopyBounded(out, sizeof out, "a\x95\x5C\x95\x5C"));
    EXPECT_STREQ("a\x95\x5C", out);
    EXPECT_EQ(1u, jStrCopyBounded(out, 3, "a\x95\x5C"));  // a pair never split
    EXPECT_STREQ("a", out);
    EXPECT_EQ(3u, jStrCopyBounded(out, sizeof out, "abcdef"));
    EXPECT_STREQ("abc", out);
    EXPECT_EQ(0u, jStrCopyBounded(out, sizeof out, NULL));
    EXPECT_STREQ("", out);
}

TEST(EnvNumbers, IntegersAndFloats)
{
    struct Case {
        const char* text;
        int i;
        float f;
    } cases[] = {
        {"12", 12, 12.0f},   {" -3", -3, -3.0f},  {"abc", 0, 0.0f},  {"", 0, 0.0f},
        {"7x", 7, 7.0f},     {"210.50", 210, 210.5f},
        {"99999999999999", 2147483647, 99999999999999.0f},
        {"-99999999999999", -2147483647 - 1, -99999999999999.0f},
        {"1e39", 1, 0.0f},   {"inf", 0, 0.0f},     {"nan", 0, 0.0f}, {"0x10", 0, 0.0f},
        {".5", 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.i, envReadInt(c.text));
        EXPECT_FLOAT_EQ(c.f, envReadFloat(c.text));
    }
}

TEST(EnvTokens, CommaRunsAndLimit)
{
    char text[] = "0,,C:\\a b,";
    char* tok[25];
    ASSERT_EQ(2, envTokens(25, tok, text, ","));
    EXPECT_STREQ("0", tok[0]);
    EXPECT_STREQ("C:\\a b", tok[1]);

    char many[] = "1,2,3,4";
    EXPECT_EQ(2, envTokens(3, tok, many, ","));  // at most n - 1

    char blank[] = "\x81\x40  x";
    EXPECT_EQ(0, envTokens(25, tok, blank, NULL));
    EXPECT_STREQ("x", tok[0]);
    char empty[] = "";
    EXPECT_EQ(0, envTokens(25, tok, empty, NULL));
    EXPECT_STREQ("", tok[0]);

    // A trail byte that equals the delimiter does not cut (0x2C is no trail byte, but a
    // Shift-JIS pair is stepped over whole).
    char dbcs[] = "\x95\x5C,b";
    ASSERT_EQ(2, envTokens(25, tok, dbcs, ","));
    EXPECT_STREQ("\x95\x5C", tok[0]);
}

TEST(EnvUnquote, QuotesBecomeBlanksThenTrimmed)
{
    char a[] = "\"\\Kavira\"";
    EXPECT_STREQ("\\Kavira ", envUnquote(a));
    char b[] = "\x81\x40 \\x";
    EXPECT_STREQ("\\x", envUnquote(b));
}

// A record shaped like the settings: one of each kind.
struct Rec {
    char szName[8];
    int nMode;
    float fWidth;
    int nIntent;
};

const EnvField kTable[] = {
    {NULL, ";", ENVK_COMMENT, 0, 0, 0, 0, 0, 0},
    {"NAME", "NAME     = ", ENVK_TEXT, offsetof(Rec, szName), sizeof(Rec::szName), 0, 0, 0, 0},
    {"MODE", "MODE     = ", ENVK_INT, offsetof(Rec, nMode), 0, 0, 2, 1, 0},
    {"WIDTH", "WIDTH    = ", ENVK_FLOAT, offsetof(Rec, fWidth), 0, 5.0, 30000.0, 210.0, 0},
    {"INTENT", "INTENT   = ", ENVK_INT, offsetof(Rec, nIntent), 0, -1, 3, -1, 1},
};
constexpr int kCount = sizeof kTable / sizeof kTable[0];

TEST(EnvTable, ApplyLines)
{
    struct Case {
        const char* line;
        const char* name;
        int mode;
        float width;
        int intent;
    } cases[] = {
        {"NAME = abc", "abc", 9, 1.0f, 9},
        {"NAME =   abcdefghij", "abcdefg", 9, 1.0f, 9},                 // bounded
        {"NAME = abcdef\x95\x5C", "abcdef", 9, 1.0f, 9},                  // no split pair
        {"NAME =", "", 9, 1.0f, 9},
        {"NAME = a b  ", "a b  ", 9, 1.0f, 9},                            // trailing blanks kept
        {"NAME\x81\x40= \x81\x40x", "x", 9, 1.0f, 9},
        {"MODE = 2", "-", 2, 1.0f, 9},
        {"MODE = 7", "-", 1, 1.0f, 9},                                    // out of range: default
        {"MODE = -1", "-", 1, 1.0f, 9},
        {"MODE = x", "-", 0, 1.0f, 9},                                    // no number reads 0
        {"WIDTH = 297.25", "-", 9, 297.25f, 9},
        {"WIDTH = 0", "-", 9, 210.0f, 9},
        {"WIDTH = 1e30", "-", 9, 210.0f, 9},
        {"INTENT = -1", "-", 9, 1.0f, -1},
        {"INTENT = 4", "-", 9, 1.0f, 9},                                  // kept
        {"mode = 2", "-", 9, 1.0f, 9},                                    // unknown key
        {"MODE 2", "-", 9, 1.0f, 9},                                      // no "="
        {";", "-", 9, 1.0f, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Rec r;
        strcpy(r.szName, "-");
        r.nMode = 9;
        r.fWidth = 1.0f;
        r.nIntent = 9;
        int at = -1;
        int i = envFindField(kTable, kCount, c.line, &at);
        if (i >= 0) {
            EXPECT_EQ(1, envApplyValue(&kTable[i], &r, c.line + at));
        }
        EXPECT_STREQ(c.name, r.szName);
        EXPECT_EQ(c.mode, r.nMode);
        EXPECT_FLOAT_EQ(c.width, r.fWidth);
        EXPECT_EQ(c.intent, r.nIntent);
    }
}

TEST(EnvTable, FormatThenReadRoundTrip)
{
    Rec a = {"abc", 2, 210.0f, 3};
    Rec b = {"", 0, 0.0f, 0};
    for (int i = 0; i < kCount; ++i) {
        char line[64];
        ASSERT_EQ(1, envFormatLine(&kTable[i], &a, line, sizeof line));
        if (i == 3) {
            EXPECT_STREQ("WIDTH    = 210.00", line);
        }
        int at = -1;
        int k = envFindField(kTable, kCount, line, &at);
        if (kTable[i].nKind == ENVK_COMMENT) {
            EXPECT_EQ(-1, k);
            continue;
        }
        ASSERT_EQ(i, k);
        envApplyValue(&kTable[k], &b, line + at);
    }
    EXPECT_STREQ("abc", b.szName);
    EXPECT_EQ(2, b.nMode);
    EXPECT_FLOAT_EQ(210.0f, b.fWidth);
    EXPECT_EQ(3, b.nIntent);

    // A field whose terminator is missing is written bounded; a too-small line buffer fails.
    Rec c;
    memset(c.szName, 'x', sizeof c.szName);
    char line[64];
    ASSERT_EQ(1, envFormatLine(&kTable[1], &c, line, sizeof line));
    EXPECT_STREQ("NAME     = xxxxxxxx", line);
    EXPECT_EQ(0, envFormatLine(&kTable[1], &a, line, 8));
}

TEST(EnvLines, BufferLines)
{
    // CR LF, LF, a lone CR, an empty line, an over-long line, a last line without an end.
    std::string data = "A=1\r\nB=2\nC=3\r\r\n" + std::string(40, 'x') + "Z\r\nD=4";
    EnvLineReader r;
    envLinesInit(&r, data.data(), data.size());
    char line[16];
    const char* expect[] = {"A=1", "B=2", "C=3", "", "xxxxxxxxxxxxxxx", "D=4"};
    for (const char* e : expect) {
        SCOPED_TRACE(e);
        ASSERT_EQ(1, envLinesNext(&r, line, sizeof line));
        EXPECT_STREQ(e, line);
    }
    EXPECT_EQ(0, envLinesNext(&r, line, sizeof line));

    envLinesInit(&r, "", 0);
    EXPECT_EQ(0, envLinesNext(&r, line, sizeof line));
}

std::string narrow(const std::wstring& w)
{
    char buf[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return buf;
}

std::string slurp(const std::string& path)
{
    size_t n = 0;
    char* d = jFilesReadWhole(path.c_str(), 1 << 20, &n);
    if (!d)
        return "<none>";
    std::string s(d, n);
    jMemFree(d);
    return s;
}

int filesIn(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    int n = 0;
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++n;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

TEST(EnvAtomicWrite, ReplacesOrKeepsTheOldFile)
{
    std::wstring dir = kvTempDir() + L"\\atomic";
    CreateDirectoryW(dir.c_str(), NULL);
    std::string path = narrow(dir) + "\\KVFRONT.env";

    ASSERT_EQ(1, jFilesWriteAtomic(path.c_str(), "old\r\n", 5));
    EXPECT_EQ("old\r\n", slurp(path));
    ASSERT_EQ(1, jFilesWriteAtomic(path.c_str(), "new text\r\n", 10));
    EXPECT_EQ("new text\r\n", slurp(path));
    EXPECT_EQ(1, filesIn(dir));

    // A write that fails half way (as on a full disk) leaves the old file and no temporary.
    jFilesAtomicTestFail(2);
    EXPECT_EQ(0, jFilesWriteAtomic(path.c_str(), "broken text\r\n", 13));
    jFilesAtomicTestFail(0);
    EXPECT_EQ("new text\r\n", slurp(path));
    EXPECT_EQ(1, filesIn(dir));

    // A target held open without sharing cannot be replaced: old content, no temporary.
    HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    EXPECT_EQ(0, jFilesWriteAtomic(path.c_str(), "other\r\n", 7));
    CloseHandle(lock);
    EXPECT_EQ("new text\r\n", slurp(path));
    EXPECT_EQ(1, filesIn(dir));

    // A folder that does not exist: nothing written.
    std::string missing = narrow(dir) + "\\no\\KVFRONT.env";
    EXPECT_EQ(0, jFilesWriteAtomic(missing.c_str(), "x", 1));
}

}  // namespace
