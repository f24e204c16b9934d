// The translation table: lookups through KVFRONT's own resource 314, the loader's line rules
// through a fixture resource of this test program.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvtest.h"
#include "trans.h"

namespace {

// KVFRONT.exe's resources, without running it.
class RealTable : public testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryExW(kvDistPath(L"KVFRONT.exe").c_str(), NULL,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr);
        ASSERT_EQ(jTransOpen(), 1);
        EXPECT_EQ(jTransLoad(module_, kTransResourceId), 0);
    }
    void TearDown() override
    {
        jTransClose();
        jTransSetLang(0);
        if (module_)
            FreeLibrary(module_);
    }
    HMODULE module_ = NULL;
};

struct Case {
    const char* japanese;
    const char* key;
    const char* japaneseResult;  // NULL: the caller's own pointer comes back
    const char* englishResult;
};

}  // namespace

TEST_F(RealTable, LookupCases)
{
    static const char unknown[] = "この文は表にない";
    static const char inlay[] = "APPMENU_IMGINLAY";
    static const char openText[] = "開く";
    static const Case cases[] = {
        {NULL, "IDS_FILE_MAINENV", "KVFRONT.env", "KVFRONT.env"},
        {"起動に失敗しました", "", "起動に失敗しました", "Failed to launch"},
        {unknown, "", NULL, NULL},
        {NULL, "IDS_NO_SUCH_KEY", "", ""},
        {"APPMENU", "", "APPMENU", "APPMENU_ENG"},
        {inlay, "", NULL, NULL},
        {"IDD_PEN", "", "IDD_PEN", "IDD_PEN_ENG"},
        // A Japanese text with a key matches only a row that has both.
        {openText, "IDS_CMD_FILE_OPEN", "開く", "Open"},
        {openText, "IDS_CMD_FILE_SAVE", NULL, NULL},
        // The empty key matches only unkeyed rows: "新規図面" is keyed only.
        {"新規図面", "IDS_CAPTION_NEWFILE", "新規図面", "New document"},
        {NULL, "IDS_CMD_CREATE_DTXT", "連番・連文字", "Serical"},
        {NULL, "IDS_FILE_FONTINI", "ini\\\\KVFRONT.ini", "ini\\\\KVFRONT.ini"},
        // The header row never matches.
        {"jpn", "id", NULL, NULL},
        {"視覚的", "", "視覚的", "Perceptual"},
        {"絶対的色彩", "", "絶対的色彩", "Absolute"},
        {"Kavira Pro σ5", "", "Kavira Pro σ5", "Kavira Pro SIGMA 5"},
        {"ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ", "", "ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ", "Printer Driver"},
        // Start-up's failure message has no row: both languages show the Japanese text.
        {"ｱﾌﾟﾘｹｰｼｮﾝの起動に失敗しました", "", NULL, NULL},
    };
    for (int lang : {1, 0, 2}) {
        jTransSetLang(lang);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.japanese ? c.japanese : "(null)") + " / " + (c.key ? c.key : "(null)") +
                         " lang " + std::to_string(lang));
            const char* got = jTransText(c.japanese, c.key);
            const char* want = lang == 1 ? c.japaneseResult : c.englishResult;
            ASSERT_NE(got, nullptr);
            if (!want)
                EXPECT_EQ(got, c.japanese);  // the very pointer passed in
            else
                EXPECT_STREQ(got, want);
        }
    }
}

TEST_F(RealTable, JapaneseComesOutAsShiftJis)
{
    jTransSetLang(1);
    // "開く" in Shift-JIS, from the resource and from this file's literal alike.
    EXPECT_STREQ(jTransText(NULL, "IDS_CMD_FILE_OPEN"), "\x8a\x4a\x82\xad");
    EXPECT_STREQ("開く", "\x8a\x4a\x82\xad");
    // Half-width katakana stay single bytes: "ｺﾋﾟｰ".
    EXPECT_STREQ(jTransText(NULL, "IDS_CMD_EDIT_CLIPCOPY"), "\xba\xcb\xdf\xb0");
}

// Every row of the shipped table has a Japanese text and an English twin, and every unkeyed
// row is found again by its Japanese text (possibly as an earlier row with the same text).
TEST_F(RealTable, EveryRowHasBothLanguages)
{
    HRSRC res = FindResourceA(module_, MAKEINTRESOURCEA(kTransResourceId), MAKEINTRESOURCEA(23));
    ASSERT_NE(res, nullptr);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module_, res)));
    std::string all(bytes, SizeofResource(module_, res));
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < all.size();) {
        size_t end = all.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
        lines.push_back(all.substr(pos, end - pos));
        pos = end + 2;
    }
    ASSERT_GT(lines.size(), 500u);
    EXPECT_EQ(lines[0], "id\tjpn\ten");
    jTransSetLang(0);
    int unkeyed = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + ": " + lines[i]);
        const std::string& l = lines[i];
        EXPECT_LE(l.size() + 2, kTransLineMax);
        size_t t1 = l.find('\t');
        size_t t2 = l.find('\t', t1 + 1);
        ASSERT_NE(t2, std::string::npos);
        std::string key = l.substr(0, t1);
        std::string jpn = l.substr(t1 + 1, t2 - t1 - 1);
        std::string en = l.substr(t2 + 1);
        EXPECT_FALSE(jpn.empty());
        EXPECT_FALSE(en.empty());
        if (key.empty() && jpn.find('"') == std::string::npos) {
            ++unkeyed;
            EXPECT_NE(jTransText(jpn.c_str(), ""), jpn.c_str()) << "found by its Japanese text";
        }
    }
    EXPECT_GT(unkeyed, 500);
}

TEST_F(RealTable, FrameIconsAreResources)
{
    EXPECT_NE(FindResourceA(module_, "IDI_APP", MAKEINTRESOURCEA(14)), nullptr);  // RT_GROUP_ICON
    EXPECT_NE(FindResourceA(module_, "SMALL", MAKEINTRESOURCEA(14)), nullptr);
}

TEST(TransTable, NoTableGivesTheTextBack)
{
    jTransClose();
    static const char text[] = "起動に失敗しました";
    EXPECT_EQ(jTransText(text, ""), text);
    EXPECT_STREQ(jTransText(NULL, "IDS_FILE_MAINENV"), "");
    // Loading into a closed table does nothing.
    EXPECT_EQ(jTransLoad(GetModuleHandleA(NULL), kTransResourceId), 0);
    EXPECT_EQ(jTransText(text, ""), text);
}

TEST(TransTable, MissingResourceLeavesTheTableEmpty)
{
    ASSERT_EQ(jTransOpen(), 1);
    jTransLoad(GetModuleHandleA(NULL), 4242);
    jTransSetLang(0);
    static const char text[] = "保存";
    EXPECT_EQ(jTransText(text, ""), text);
    EXPECT_STREQ(jTransText(NULL, "IDS_CMD_FILE_SAVE"), "");
    jTransClose();
}

// What a user sees: the interface language's cell, else the row's Japanese (the fixture's long
// row has an empty English cell), never a blank where the caller had a text.
TEST(TransTable, ShownTextIsTheJapaneseWhereTheCellIsEmpty)
{
    ASSERT_EQ(jTransOpen(), 1);
    jTransLoad(GetModuleHandleA(NULL), kTransResourceId);
    const std::string first(1022, 'x');
    struct Case {
        int lang;
        const char* japanese;
        const char* shown;
    } cases[] = {
        {2, "LONG", "LONG"},            // English empty
        {2, first.c_str(), first.c_str()},
        {2, "dup", "FIRST"},            // a filled cell as it is, the first row's
        {2, "keyed", "KEYED"},          // whatever the key
        {2, "no such row", "no such row"},
        {1, "dup", "dup"},
        {2, NULL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.japanese ? c.japanese : "(null)");
        jTransSetLang(c.lang);
        EXPECT_STREQ(jTransShown(c.japanese), c.shown);
    }
    jTransClose();
}

// The fixture (tests/CMakeLists.txt) through the real loader.
TEST(TransTable, LoaderLineRules)
{
    ASSERT_EQ(jTransOpen(), 1);
    jTransLoad(GetModuleHandleA(NULL), kTransResourceId);
    jTransSetLang(0);
    EXPECT_STREQ(jTransText("lone\nfeed", ""), "LF");
    EXPECT_STREQ(jTransText("cr\ronly", ""), "CR");
    // The long line: its first 1,023 bytes are one row, the rest the next.
    std::string first(1022, 'x');
    static const char tail[] = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
    static_assert(sizeof tail - 1 == 78, "1100 - 1022");
    EXPECT_STREQ(jTransText(first.c_str(), ""), "");
    EXPECT_STREQ(jTransText(NULL, tail), "");
    jTransSetLang(2);
    EXPECT_STREQ(jTransText("LONG", tail), "");  // column 1 of that row is "LONG", English empty
    EXPECT_STREQ(jTransText("dup", ""), "FIRST");
    EXPECT_STREQ(jTransText("keyed", ""), "keyed");  // keyed row, empty key: no match
    EXPECT_STREQ(jTransText("keyed", "KEY1"), "KEYED");
    EXPECT_STREQ(jTransText(NULL, "KEY1"), "KEYED");
    EXPECT_STREQ(jTransText("last", ""), "quoted \"en\"");
    jTransSetLang(1);
    EXPECT_STREQ(jTransText("dup", ""), "dup");
    EXPECT_STREQ(jTransText(NULL, "KEY1"), "keyed");
    EXPECT_STREQ(jTransText(NULL, tail), "LONG");
    jTransClose();
}

TEST(TransReadLine, Cases)
{
    struct LineCase {
        std::string data;
        size_t bufferSize;
        std::vector<std::string> lines;
    };
    const LineCase cases[] = {
        {"a\r\nb\r\n", 1024, {"a\r\n", "b\r\n"}},
        {"a\nb\r\n", 1024, {"a\nb\r\n"}},
        {"a\rb\r\n", 1024, {"a\rb\r\n"}},
        {"a\n\rb", 1024, {"a\n\rb"}},
        {"no end", 1024, {"no end"}},
        {"\r\n\r\n", 1024, {"\r\n", "\r\n"}},
        {std::string(1100, 'y') + "\r\n", 1024, {std::string(1023, 'y'), std::string(77, 'y') + "\r\n"}},
        // A CR at the cut and its LF in the next piece: the LF alone does not end a line.
        {std::string(1022, 'z') + "\r\nq\r\n", 1024, {std::string(1022, 'z') + "\r", "\nq\r\n"}},
        {"abcdef", 4, {"abc", "def"}},
        {"", 1024, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.data.substr(0, 20) + " size " + std::to_string(c.data.size()));
        std::vector<std::string> got;
        std::vector<char> buffer(c.bufferSize);
        size_t pos = 0;
        for (;;) {
            size_t n = transReadLine(reinterpret_cast<const unsigned char*>(c.data.data()), c.data.size(), pos,
                                     buffer.data(), buffer.size());
            if (n == 0)
                break;
            EXPECT_EQ(strlen(buffer.data()), n);
            got.push_back(buffer.data());
            pos += n;
        }
        EXPECT_EQ(got, c.lines);
    }
    char one[1] = {'q'};
    EXPECT_EQ(transReadLine(reinterpret_cast<const unsigned char*>("abc"), 3, 0, one, 1), 0u);
    EXPECT_EQ(one[0], 0);
}

TEST(TransTrimEol, Cases)
{
    char a[] = "text\r\n\r\n";
    EXPECT_EQ(transTrimEol(a), a + 4);
    EXPECT_STREQ(a, "text");
    char b[] = "text";
    EXPECT_EQ(transTrimEol(b), b + 4);
    char c[] = "\n\r";
    EXPECT_EQ(transTrimEol(c), c);
    EXPECT_STREQ(c, "");
    char d[] = "a\rb\n";
    transTrimEol(d);
    EXPECT_STREQ(d, "a\rb");
    EXPECT_EQ(transTrimEol(NULL), nullptr);
}
