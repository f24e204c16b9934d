// The web view without a browser engine: a local page's text is shown (1), anything else shows
// its address with a note that it cannot be shown here (0); the markup is taken out of a page.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "jpagelens.h"
#include "kvtest.h"

namespace {

// Checks the stripper on literal strings, then drives a real view through its messages as a host
// would. The text tests compare exact output, line ends included. The view tests write files, send
// JPL_SHOWPAGE, and compare the return value, the text of the edit and the JPL_GETINFO record,
// which have to agree. toText also checks that the returned length matches the terminated string;
// its buffer holds 511 characters, so longer expectations need a larger one.
std::string toText(const char* html)
{
    char out[512];
    int n = jPAGELENS_HtmlToText(html, static_cast<int>(strlen(html)), out, sizeof out);
    EXPECT_EQ(n, static_cast<int>(strlen(out)));
    return out;
}

TEST(PagelensText, MarkupIsTakenOutOfAPage)
{
    // The first case has no leading line end because output starts as if two breaks were already
    // written; "</title>" then ends the line of T, and the block tags up to "One" add nothing. In
    // the third case &#65; is 'A', while &#9731; lies outside ASCII and becomes '?'.
    struct Case {
        const char* html;
        const char* text;
    } const kCases[] = {
        {"<html><head><title>T</title><style>p{color:red}</style></head><body><p>One</p><p>Two</p></body></html>",
         "T\r\nOne\r\nTwo\r\n"},
        {"a<br>b<br><br><br><br>c", "a\r\nb\r\n\r\nc"},  // at most one empty line
        {"x &amp; y &lt;z&gt; &quot;q&quot; &#65;&#9731;", "x & y <z> \"q\" A?"},
        {"<script>var s = '<p>no</p>';</script>shown", "shown"},
        {"  lots   of\r\n\tblanks  ", "lots of blanks"},
        {"<!-- <p>comment</p> -->after", "after"},
        {"<b>bold</b> <i>and</i> plain", "bold and plain"},
        {"unclosed <tag", "unclosed"},
        {"&unknown; &#;", "&unknown; &#;"},
        // Shift-JIS trail bytes never end a tag or start an entity.
        {"<p>\x95\x5c\x83\x5c</p>", "\x95\x5c\x83\x5c\r\n"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(toText(c.html), c.text) << c.html;
}

TEST(PagelensText, TheOutputIsBoundedByItsBuffer)
{
    const char* html = "<p>0123456789</p>";
    char out[6];
    // Filled with non-zero bytes, so a missing terminator would show. Of the 6 bytes 5 carry text,
    // and the break for "</p>" no longer fits.
    memset(out, 'X', sizeof out);
    int n = jPAGELENS_HtmlToText(html, static_cast<int>(strlen(html)), out, sizeof out);
    EXPECT_EQ(n, 5);
    EXPECT_STREQ(out, "01234");
    EXPECT_EQ(jPAGELENS_HtmlToText(NULL, 3, out, sizeof out), 0);
    EXPECT_EQ(jPAGELENS_HtmlToText(html, 5, out, 0), 0);
}

// Gives each test a fresh view under a top-level parent that is not made visible. Destroying the
// parent takes the view with it, so TearDown needs no second call.
class PagelensView : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
        ASSERT_NE(parent_, nullptr);
        view_ = jPAGELENS_Create(parent_, GetModuleHandleA(NULL), 1);
        ASSERT_NE(view_, nullptr);
        MoveWindow(view_, 0, 0, 380, 260, TRUE);
    }
    void TearDown() override { DestroyWindow(parent_); }
    LRESULT show(const std::string& path)
    {
        // SendMessageA returns after the view has handled the message, so the pointer into path
        // stays valid for as long as it is read.
        return SendMessageA(view_, JPL_SHOWPAGE, reinterpret_cast<WPARAM>(path.c_str()), 0);
    }
    std::wstring shown()
    {
        // The edit is the view's single child, so it can be found without its control id, which
        // the header does not export. Text beyond 4,095 characters is cut.
        HWND edit = GetWindow(view_, GW_CHILD);
        wchar_t buf[4096] = L"";
        GetWindowTextW(edit, buf, 4096);
        return buf;
    }
    PageLensInfo info()
    {
        PageLensInfo i = {};
        EXPECT_EQ(SendMessageA(view_, JPL_GETINFO, reinterpret_cast<WPARAM>(&i), 0), 1);
        return i;
    }
    // The view asks jLangDecideJapanese instead; the text checks hold when both give the same
    // answer.
    static bool japanese() { return GetACP() == 932; }
    std::wstring cannotShow() const
    {
        // The phrase occurs in the note above a shown page and in the refusal, so one check serves
        // both outcomes.
        return japanese() ? L"ブラウザーエンジンがない" : L"no browser engine";
    }
    HWND parent_ = NULL;
    HWND view_ = NULL;
};

TEST_F(PagelensView, ALocalPageShowsItsTextUnderItsAddress)
{
    std::wstring dir = kvTempDir();
    std::string page = kvNarrow(dir) + "\\start.htm";
    ASSERT_TRUE(kvWriteFile(dir + L"\\start.htm",
                            "<html><head><meta charset=\"utf-8\"></head><body><h1>Kavira</h1>"
                            "<p>\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF</p></body></html>"));
    EXPECT_EQ(show(page), 1);
    std::wstring text = shown();
    // The page's charset decides this: its five kana are three UTF-8 bytes each and would turn
    // into other characters if read as Shift-JIS. "</h1>" ends the line, and the "<p>" after it
    // adds no second break.
    EXPECT_NE(text.find(L"Kavira\r\nこんにちは"), std::wstring::npos) << kvNarrow(text);
    EXPECT_NE(text.find(cannotShow()), std::wstring::npos) << "the view says that only the text is shown";
    EXPECT_EQ(info().nShown, 1);
    EXPECT_STREQ(info().szAddress, page.c_str());

    ASSERT_TRUE(kvWriteFile(dir + L"\\note.txt", "plain <b>text</b>\r\n"));
    EXPECT_EQ(show(kvNarrow(dir) + "\\note.txt"), 1);
    EXPECT_NE(shown().find(L"plain <b>text</b>"), std::wstring::npos) << "a text file is shown as it is";
}

TEST_F(PagelensView, WhatItCannotShowAnswers0AndSaysSo)
{
    std::wstring dir = kvTempDir();
    ASSERT_TRUE(kvWriteFile(dir + L"\\report.docx", "PK\x03\x04"));
    const std::string kCases[] = {
        "http://www.example.com/index.html",  // a web address: no network, no engine
        "www.example.com",
        kvNarrow(dir) + "\\report.docx",        // an office document
        kvNarrow(dir) + "\\missing.htm",        // a page that is not there
    };
    for (const std::string& path : kCases) {
        EXPECT_EQ(show(path), 0) << path;
        std::wstring text = shown();
        EXPECT_EQ(text.find(japanese() ? L"アドレス: " : L"Address: "), 0u) << path;
        // Widens byte by byte, which matches the view's conversion for ASCII paths.
        EXPECT_NE(text.find(std::wstring(path.begin(), path.end())), std::wstring::npos) << path;
        EXPECT_NE(text.find(cannotShow()), std::wstring::npos) << path;
        EXPECT_EQ(info().nShown, 0) << path;
    }
    // A NULL path also empties the edit, so the last refusal does not stay on screen.
    EXPECT_EQ(SendMessageA(view_, JPL_SHOWPAGE, 0, 0), 0);
    EXPECT_EQ(shown(), L"") << "nothing asked, nothing shown";
    for (UINT msg = 0x9102; msg <= 0x9105; ++msg)
        EXPECT_EQ(SendMessageA(view_, msg, 1, 1), 0) << std::hex << msg;
}

TEST_F(PagelensView, ARelativePageCountsFromTheProgramFolder)
{
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, MAX_PATH);
    // Takes the characters before the last backslash, so the folder comes without a trailing one.
    std::string folder(module, strrchr(module, '\\'));
    std::wstring wfolder(folder.begin(), folder.end());
    // The result is not checked, since the folder may be left from an earlier run; the file write
    // below is what has to succeed.
    CreateDirectoryW((wfolder + L"\\pltest").c_str(), NULL);
    ASSERT_TRUE(kvWriteFile(wfolder + L"\\pltest\\rel.htm", "<p>beside the program</p>"));
    // The current folder is elsewhere: the page is still found.
    std::wstring other = kvTempDir();
    SetCurrentDirectoryW(other.c_str());
    EXPECT_EQ(show("pltest\\rel.htm"), 1);
    EXPECT_NE(shown().find(L"beside the program"), std::wstring::npos);
    // The file goes first because RemoveDirectoryW takes away empty folders only.
    DeleteFileW((wfolder + L"\\pltest\\rel.htm").c_str());
    RemoveDirectoryW((wfolder + L"\\pltest").c_str());
}

}  // namespace
