// CSV fields and numeric edit fields.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv.h"
#include "jbase.h"
#include "numfield.h"

namespace {

// Copies the fields into strings of its own before the record is freed, so the result outlives it.
// A refused line gives an empty vector, which differs from the single empty field of an empty
// line.
std::vector<std::string> split(const char* line)
{
    std::vector<std::string> out;
    CsvFields* f = jCsvSplit(line);
    if (!f)
        return out;
    for (int i = 0; i < f->nCount; ++i)
        out.push_back(f->pszField[i]);
    jCsvFree(f);
    return out;
}

}  // namespace

// The splitter and the counter must agree on each line. A quote works in the middle of a field
// too: in ab"c,d"e,f the quoted comma is text, so the fields are abc,de and f.
TEST(Csv, SplitCases)
{
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        // Five fields: two letters, an empty field, a quoted comma, an empty quoted field.
        {"a,b,,\"c,d\",\"\"", {"a", "b", "", "c,d", ""}},
        {"", {""}},
        {",", {"", ""}},
        {"\"word\"", {"word"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"\"\"\"", {"\""}},
        {"\"\"\"quoted\"\"\"", {"\"quoted\""}},
        // Blanks are kept, also before an opening quote.
        {" 1, \"x\",2 ", {" 1", " x", "2 "}},
        // An unclosed quote swallows the rest of the line, commas included.
        {"\"unclosed,rest,of", {"unclosed,rest,of"}},
        {"ab\"c,d\"e,f", {"abc,de", "f"}},
        // Shift-JIS passes byte for byte, trail bytes 0x5C ("ソ", "能") included.
        {"表示,ﾌｧｲﾙ,\"ソ,能\",予定表", {"表示", "ﾌｧｲﾙ", "ソ,能", "予定表"}},
        {"\x83\x5c,\x94\x5c", {"\x83\x5c", "\x94\x5c"}},
    };
    for (const Case& c : cases) {
        // Names the line in the failure output, since one loop serves the whole table.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(split(c.line), c.fields);
        EXPECT_EQ(csvCountFields(c.line), static_cast<int>(c.fields.size()));
    }
    // NULL is refused, unlike an empty line, which has one field. Freeing NULL is allowed.
    EXPECT_EQ(jCsvSplit(NULL), nullptr);
    EXPECT_EQ(csvCountFields(NULL), 0);
    jCsvFree(NULL);
}

// Compares the count of live blocks before and after instead of expecting zero, so blocks held by
// other code do not matter.
TEST(Csv, SplitLeavesNothingAllocated)
{
    int before = jMemLiveCount();
    CsvFields* f = jCsvSplit("one,\"two, three\",,four");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nCount, 4);
    jCsvFree(f);
    EXPECT_EQ(jMemLiveCount(), before);
}

// Quoting works in place and only when the text holds a comma or a double quote; plain and empty
// texts stay as they are.
TEST(Csv, QuoteCases)
{
    struct Case {
        const char* text;
        const char* quoted;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"\"", "\"\"\"\"\"\""},
        {"\"", "\"\"\"\""},
        {"ソ,能", "\"ソ,能\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The caller must provide room for the growth. The longest result here, from say "hi", has
        // 8 + 2 doubled quotes + 2 outer quotes = 12 characters and the terminator.
        char buffer[64];
        strcpy(buffer, c.text);
        EXPECT_EQ(jCsvQuote(buffer), 1);
        EXPECT_STREQ(buffer, c.quoted);
        // Every text survives quoting and splitting.
        EXPECT_EQ(split(buffer), std::vector<std::string>{c.text});
    }
    // n double quotes give 2n + 2 characters.
    char quotes[32] = "\"\"\"\"\"";
    // Five quotes become 2 * 5 + 2 = 12 characters, the worst growth for a text of that length.
    jCsvQuote(quotes);
    EXPECT_EQ(strlen(quotes), 12u);
    EXPECT_EQ(jCsvQuote(NULL), 0);
}

// Fields are compared by position. The empty second field of the key accepts 297, while A3 against
// A4 in the first field fails.
TEST(Csv, MatchTreatsEmptyKeysAsWildcards)
{
    CsvFields* key = jCsvSplit("A4,,x");
    CsvFields* same = jCsvSplit("A4,297,x,extra");
    CsvFields* other = jCsvSplit("A3,297,x");
    CsvFields* shorter = jCsvSplit("A4");
    EXPECT_EQ(csvMatch(key, same), 1);
    EXPECT_EQ(csvMatch(key, other), 0);
    // Only positions present in both records are compared: A4 agrees, and the key's remaining x
    // does not prevent the match.
    EXPECT_EQ(csvMatch(key, shorter), 1);
    EXPECT_EQ(csvMatch(NULL, same), 0);
    for (CsvFields* f : {key, same, other, shorter})
        jCsvFree(f);
}

// Parsing stops at the first character that cannot continue the number. So 2e is 2, because the
// exponent has no digits, and 0x10 is 0, because the x ends it. Integers out of range saturate at
// INT_MAX or INT_MIN instead of wrapping.
TEST(NumParse, Cases)
{
    EXPECT_EQ(numParseInt("-5abc"), -5);
    EXPECT_EQ(numParseInt("abc"), 0);
    EXPECT_EQ(numParseInt("+12"), 12);
    EXPECT_EQ(numParseInt("99999999999999999999"), INT_MAX);
    EXPECT_EQ(numParseInt("-99999999999999999999"), INT_MIN);
    EXPECT_EQ(numParseInt("-2147483648"), INT_MIN);
    EXPECT_FLOAT_EQ(numParseFloat("1.5e2x"), 150.0f);
    EXPECT_FLOAT_EQ(numParseFloat(".5"), 0.5f);
    EXPECT_FLOAT_EQ(numParseFloat("-3."), -3.0f);
    EXPECT_FLOAT_EQ(numParseFloat("2e"), 2.0f);
    EXPECT_FLOAT_EQ(numParseFloat("0x10"), 0.0f);
    EXPECT_FLOAT_EQ(numParseFloat("inf"), 0.0f);
    EXPECT_FLOAT_EQ(numParseFloat("nan"), 0.0f);
    EXPECT_FLOAT_EQ(numParseFloat("."), 0.0f);
    // 1e38 would still fit a float, but the parser clamps to its own lower limit; -1e999, beyond
    // any double, ends at the same limit with its sign.
    EXPECT_FLOAT_EQ(numParseFloat("1e38"), kNumFieldFloatLimit);
    EXPECT_FLOAT_EQ(numParseFloat("-1e999"), -kNumFieldFloatLimit);
}

// Whether a text holds a number at all, for fields that keep their value when it does not.
TEST(NumParse, TakeTellsANumberFromNone)
{
    struct Case {
        const char* text;
        int taken;
        float value;
    } cases[] = {{"abc", 0, 9.0f},          {"", 0, 9.0f},          {"-", 0, 9.0f},     {".", 0, 9.0f},
                 {"e5", 0, 9.0f},           {"inf", 0, 9.0f},       {" 5", 0, 9.0f},    {"\x82\x50\x82\x51", 0, 9.0f},
                 {"1.5", 1, 1.5f},          {"-3", 1, -3.0f},       {".5mm", 1, 0.5f},  {"0", 1, 0.0f},
                 {"1e38", 1, kNumFieldFloatLimit}};
    for (const Case& c : cases) {
        // The value 9 stands for the field's old content. Rows with taken 0 expect it back, which
        // proves that a refused text leaves the output alone; a real "0" overwrites it.
        float v = 9.0f;
        EXPECT_EQ(c.taken, numTakeFloat(c.text, &v)) << c.text;
        EXPECT_FLOAT_EQ(c.value, v) << c.text;
    }
    float v = 9.0f;
    EXPECT_EQ(0, numTakeFloat(NULL, &v));
    EXPECT_EQ(0, numTakeFloat("1", NULL));
}

// A real edit control in a hidden window, as a dialog holds it.
class NumFieldTest : public testing::Test {
protected:
    // The parent is created without WS_VISIBLE, so nothing appears on screen even though the edit
    // itself has that style.
    void SetUp() override
    {
        parent_ = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 200, 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(parent_, nullptr);
        edit_ = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 180, 20, parent_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), GetModuleHandleA(NULL), NULL);
        ASSERT_NE(edit_, nullptr);
    }
    // Destroying the parent also destroys the edit, its child window.
    void TearDown() override { DestroyWindow(parent_); }
    // Reads the control afresh on each call, so a test sees what the field code wrote back, not a
    // cached text.
    std::string text()
    {
        char buf[256];
        GetDlgItemTextA(parent_, kId, buf, sizeof buf);
        return buf;
    }
    void type(const char* t) { SetDlgItemTextA(parent_, kId, t); }
    static constexpr int kId = 1001;
    HWND parent_ = NULL;
    HWND edit_ = NULL;
};

// The arguments after the field are a flag and value for the minimum, the same for the maximum,
// then the decimals and the start value.
TEST_F(NumFieldTest, FloatFieldClampsAndSettles)
{
    NumField f;
    ASSERT_EQ(jNumFieldInitFloat(parent_, kId, &f, 1, 0.0f, 1, 100.0f, 2, 50.0f), 1);
    EXPECT_EQ(text(), "50.00");
    // The remembered text is still empty after the set-up, so the first update reports a change
    // although nobody typed. The second finds the same text and returns 0.
    EXPECT_STREQ(f.szText, "");
    EXPECT_EQ(jNumFieldUpdate(parent_, kId, &f), 1);
    EXPECT_EQ(jNumFieldUpdate(parent_, kId, &f), 0);
    type("150");
    EXPECT_EQ(jNumFieldUpdate(parent_, kId, &f), 1);
    EXPECT_EQ(text(), "100.00");
    EXPECT_FLOAT_EQ(f.value.f, 100.0f);
    // The clamped text 100.00 was itself remembered, so the field's own rewriting does not count
    // as a new change.
    EXPECT_EQ(jNumFieldUpdate(parent_, kId, &f), 0);
    type("-3");
    EXPECT_EQ(jNumFieldUpdate(parent_, kId, &f), 1);
    EXPECT_EQ(text(), "0.00");
}

// Both limits are switched off here, yet 1e38 is still cut to 1000000000 by the parser's limit.
// That keeps the formatted text short enough for szText, which the length check confirms.
TEST_F(NumFieldTest, OneDecimalAndHugeValues)
{
    NumField f;
    jNumFieldInitFloat(parent_, kId, &f, 0, 0.0f, 0, 0.0f, 1, 2.26f);
    EXPECT_EQ(text(), "2.3");
    type("1e38");
    EXPECT_EQ(jNumFieldUpdate(parent_, kId, &f), 1);
    EXPECT_EQ(text(), "1000000000.0");
    EXPECT_LT(strlen(f.szText), sizeof f.szText);
    jNumFieldInitFloat(parent_, kId, &f, 0, 0.0f, 0, 0.0f, 2, 0.0f);
    type("-1e38");
    jNumFieldUpdate(parent_, kId, &f);
    EXPECT_EQ(text(), "-1000000000.00");
}

TEST_F(NumFieldTest, IntegerField)
{
    NumField f;
    ASSERT_EQ(jNumFieldInitInt(parent_, kId, &f, 0, 0, 0, 0, 7), 1);
    EXPECT_EQ(text(), "7");
    type("-5abc");
    EXPECT_EQ(jNumFieldUpdate(parent_, kId, &f), 1);
    EXPECT_EQ(text(), "-5");
    EXPECT_EQ(f.value.i, -5);
    // A text without a number becomes 0 in an integer field; the former -5 is not kept.
    type("letters");
    EXPECT_EQ(jNumFieldUpdate(parent_, kId, &f), 1);
    EXPECT_EQ(text(), "0");
    // Only the first 29 characters are read: 28 zeros and a 1.
    type("0000000000000000000000000000123");
    jNumFieldUpdate(parent_, kId, &f);
    EXPECT_EQ(f.value.i, 1);
    type("99999999999999999999");
    jNumFieldUpdate(parent_, kId, &f);
    EXPECT_EQ(f.value.i, INT_MAX);
    // Now with limits 1 to 10 in force, so 50 is written back as 10.
    jNumFieldInitInt(parent_, kId, &f, 1, 1, 1, 10, 5);
    type("50");
    jNumFieldUpdate(parent_, kId, &f);
    EXPECT_EQ(text(), "10");
    EXPECT_EQ(jNumFieldUpdate(parent_, kId, NULL), 0);
    EXPECT_EQ(jNumFieldInitInt(parent_, kId, NULL, 0, 0, 0, 0, 0), 0);
}

// Reads and clamps without a NumField and leaves the control as typed: 12.5abc returns the maximum
// 10 while the text stays.
TEST_F(NumFieldTest, GetFloatReadsAnyEdit)
{
    type("12.5abc");
    EXPECT_FLOAT_EQ(jNumFieldGetFloat(parent_, kId, 1, 0.0f, 1, 10.0f), 10.0f);
    EXPECT_EQ(text(), "12.5abc");
    type("abc");
    EXPECT_FLOAT_EQ(jNumFieldGetFloat(parent_, kId, 0, 0.0f, 0, 0.0f), 0.0f);
    type("-4");
    // Only the minimum is in force, so -4 is raised to -1.
    EXPECT_FLOAT_EQ(jNumFieldGetFloat(parent_, kId, 1, -1.0f, 0, 0.0f), -1.0f);
}
