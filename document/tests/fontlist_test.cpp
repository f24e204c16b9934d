// The font list file: its byte transform and line reader, the three versions, the paths of
// its fonts, and what start-up registers from it in each language.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "fontlist.h"
#include "jdraw.h"
#include "kvtest.h"
#include "trans.h"

namespace {

// Builds the stored form of a list from readable text with the encoder under test, one byte for
// one byte, so lengths and positions stay those of the plain text. The rest of the tests therefore
// lean on the round trip checked in the first one.
std::string encode(const std::string& plain)
{
    std::string s;
    // Taking the characters as unsigned keeps double-byte text at 0 to 255 whatever the sign of
    // plain char.
    for (unsigned char c : plain)
        s.push_back(static_cast<char>(jFontListEncodeByte(c)));
    return s;
}

std::string listFile(const char* name, const std::string& plain)
{
    // The name is widened character by character, so it must be plain ASCII.
    std::wstring path = kvTempDir() + L"\\" + std::wstring(name, name + strlen(name));
    kvWriteFile(path, encode(plain));
    return kvNarrow(path);
}

// A v1 font line: file from column 4, name from column 54, style from column 75.
std::string v1Line(const std::string& file, const std::string& name, const std::string& style)
{
    // The columns count from 0. The resize calls pad, but would also cut: a file of more than 49
    // bytes or a name of more than 20 would lose its semicolon or its end. "C:\fonts\Dots.fnx"
    // fills columns 4 to 20, its semicolon is in 21, and blanks run to 53.
    std::string l = "    " + file + ";";
    l.resize(54, ' ');
    l += name + ";";
    l.resize(75, ' ');
    return l + style + ";\r\n";
}

}  // namespace

TEST(FontList, TransformIsReversibleAndHidesTheText)
{
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(jFontListDecodeByte(jFontListEncodeByte(static_cast<unsigned char>(b))), b);
    // A transform that changes nothing would pass the round trip too; this rules it out for the
    // bracket that opens a heading.
    EXPECT_NE(jFontListEncodeByte('['), '[');
}

TEST(FontList, LineReader)
{
    struct Case {
        const char* what;
        std::string plain;
        // Buffer size handed to the reader, ending zero included; it must not exceed the 64 bytes
        // of buf below.
        int size;
        std::vector<std::string> lines;
    };
    // With size 4 a piece holds three characters: "abc" is returned and d is dropped, "efg" is
    // returned and h is dropped, then "i" ends at the line feed. In the second case the zero bytes
    // part a from b as a line end would, and the length 11 takes in the literal's own ending zero,
    // so the data also finishes on a zero byte.
    const Case cases[] = {
        {"CR LF, LF and CR ends", "one\r\ntwo\nthree\rfour", 64, {"one", "two", "three", "four"}},
        {"empty lines and zero bytes are skipped", std::string("\r\n\r\na\0\0b\n\n", 11), 64, {"a", "b"}},
        {"a long line loses the byte where it is cut", "abcdefghi\n", 4, {"abc", "efg", "i"}},
        {"no end of line at the end", "last", 64, {"last"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stored = encode(c.plain);
        const auto* data = reinterpret_cast<const unsigned char*>(stored.data());
        std::vector<std::string> got;
        char buf[64];
        size_t pos = 0;
        // Since empty lines are skipped, a result of 0 can only mean the end of the data.
        while (jFontListReadLine(data, stored.size(), &pos, buf, c.size) > 0)
            got.push_back(buf);
        EXPECT_EQ(got, c.lines);
        // Line ends and zero bytes after the last line must be consumed as well.
        EXPECT_EQ(pos, stored.size());
    }
}

TEST(FontList, VersionsAndEntries)
{
    // Kind 1 is a group heading, which has an empty path; 12 is expected for the fnx fonts and 11
    // for the ttc and ttf ones.
    struct Want {
        int kind;
        const char* name;
        const char* path;
        int style;
    };
    struct Case {
        const char* what;
        std::string plain;
        const char* folder;
        int version;
        std::vector<Want> want;
    };
    // The entry after END_BLOCK must not turn up in any result.
    const std::string v1 = "[FONT]\r\n    Outline fonts;\r\n" + v1Line("C:\\fonts\\Dots.fnx", "Dots", "12") +
                           v1Line("D:\\Other.ttc", "Other", "21") + v1Line("plain.fnx", "Plain", "1") +
                           "    END_BLOCK;\r\n" + v1Line("C:\\after.fnx", "After", "2");
    // In version 1 an absolute folder replaces the drive: "C:\fonts\Dots.fnx" under "E:\FONT"
    // becomes "E:\FONT\fonts\Dots.fnx", and a folder already ending in a backslash gets no second
    // one. Version 2 puts the folder before a bare file name but keeps a full path. Its case also
    // covers a lower-case type, blanks around fields, a double-byte blank before a name, and a
    // line with too few fields, which is passed over.
    const Case cases[] = {
        {"version 1: drive fields move into a drive font folder", v1, "E:\\FONT", 1,
         {{1, "Outline fonts", "", 1}, {12, "Dots", "E:\\FONT\\fonts\\Dots.fnx", 1}, {11, "Other", "E:\\FONT\\Other.ttc", 2},
          {12, "Plain", "E:\\FONT\\plain.fnx", 2}}},
        {"version 1: a network font folder", v1, "\\\\srv\\fonts\\", 1,
         {{1, "Outline fonts", "", 1}, {12, "Dots", "\\\\srv\\fonts\\fonts\\Dots.fnx", 1}, {11, "Other", "\\\\srv\\fonts\\Other.ttc", 2},
          {12, "Plain", "\\\\srv\\fonts\\plain.fnx", 2}}},
        {"version 1: a relative font folder keeps the fields", v1, "FONT", 1,
         {{1, "Outline fonts", "", 1}, {12, "Dots", "C:\\fonts\\Dots.fnx", 1}, {11, "Other", "D:\\Other.ttc", 2},
          {12, "Plain", "plain.fnx", 2}}},
        {"version 2", "[FILEVER]=2000\r\n  [FONT]  Block fonts; ignored\r\nfnx; 12; Dots; Dots.fnx;\r\n"
                      "TTF ;21;\x81\x40Other; C:\\win\\other.ttf;\r\nshort; line;\r\nEND_BLOCK\r\nFNX; 2; Outside; o.fnx;\r\n",
         "C:\\FONT", 2,
         {{1, "Block fonts", "", 1}, {12, "Dots", "C:\\FONT\\Dots.fnx", 1}, {11, "Other", "C:\\win\\other.ttf", 2}}},
        {"version 2: a group name is cut to 31 bytes",
         "[FILEVER]=2000\r\n[FONT]" + std::string(40, 'G') + ";\r\nEND_BLOCK\r\n", "C:\\FONT", 2,
         {{1, "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG", "", 1}}},
        {"version 2: a path that does not fit is left out",
         "[FILEVER]=2000\r\n[FONT]G;\r\nFNX; 12; Long; " + std::string(300, 'p') + ".fnx;\r\nFNX; 12; Fits; f.fnx;\r\nEND_BLOCK\r\n",
         "C:\\FONT", 2, {{1, "G", "", 1}, {12, "Fits", "C:\\FONT\\f.fnx", 1}}},
        {"version 3: no block is read", "[FILEVER]=3000\r\n[FONT]G;\r\nFNX; 12; Dots; Dots.fnx;\r\nEND_BLOCK\r\n",
         "C:\\FONT", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = listFile("list.ini", c.plain);
        EXPECT_EQ(jFontListVersion(path.c_str()), c.version);
        std::vector<FontRegistInfo> got;
        // The result tells that the file was read, not that it held fonts: version 3 gives 1 with
        // no entries.
        ASSERT_EQ(jFontListRead(path.c_str(), c.folder, &got), 1);
        // Must stop the test on a mismatch, because the loop indexes both vectors by the same i.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].nKind, c.want[i].kind);
            EXPECT_STREQ(got[i].szName, c.want[i].name);
            EXPECT_STREQ(got[i].szPath, c.want[i].path);
            EXPECT_EQ(got[i].nStyle, c.want[i].style);
            // Headings carry class 0, fonts 13.
            EXPECT_EQ(got[i].nClass, c.want[i].kind == 1 ? 0 : 13);
        }
    }
    std::vector<FontRegistInfo> none;
    EXPECT_EQ(jFontListRead((kvNarrow(kvTempDir()) + "\\missing.ini").c_str(), "C:\\", &none), 0);
    EXPECT_EQ(jFontListVersion((kvNarrow(kvTempDir()) + "\\missing.ini").c_str()), 0);
}

// Damaged and odd lists give what of them reads, never more: a file cut inside an entry, a
// heading at the very end, zero bytes only, a line longer than the reader takes, a folder whose
// last character is double-byte with a trail byte of "\", a file larger than any list.
TEST(FontList, DamagedListsGiveWhatReads)
{
    struct Case {
        const char* what;
        std::string plain;
        const char* folder;
        int result;
        std::vector<std::string> names;  // kind:name:path of each entry
    };
    // The cases built on this leave out END_BLOCK, so the end of the file has to close the block.
    const std::string v2 = "[FILEVER]=2000\r\n[FONT]G;\r\n";
    // The cut entry has no path field and is dropped, while the one before it stays. The overlong
    // line costs only its own entry. In the folder case the last byte 0x5C belongs to a
    // double-byte character, so a separator must still be added; a bytewise check would take it
    // for one. The last file exceeds 4 MB and is refused whole, even its valid heading.
    const Case cases[] = {
        {"cut inside an entry", v2 + "FNX; 12; Dots; Dots.fnx;\r\nFNX; 12; Cu", "C:\\F", 1,
         {"1:G:", "12:Dots:C:\\F\\Dots.fnx"}},
        {"a heading at the very end of a version 1 file", "    x;\r\n[FONT]", "C:\\F", 1, {}},
        {"zero bytes only", std::string(100, '\0'), "C:\\F", 1, {}},
        {"a line longer than the reader takes",
         v2 + "FNX; 12; Long; " + std::string(600, 'p') + ".fnx;\r\nFNX; 2; Next; n.fnx;\r\n", "C:\\F", 1,
         {"1:G:", "12:Next:C:\\F\\n.fnx"}},
        {"a double-byte last character of the folder", v2 + "FNX; 12; A; a.fnx;\r\n", "C:\\\x95\x5C", 1,
         {"1:G:", "12:A:C:\\\x95\x5C\\a.fnx"}},
        {"larger than any list", v2 + std::string(4u << 20, ' '), "C:\\F", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = listFile("damaged.ini", c.plain);
        std::vector<FontRegistInfo> got;
        EXPECT_EQ(jFontListRead(path.c_str(), c.folder, &got), c.result);
        std::vector<std::string> names;
        for (const FontRegistInfo& r : got)
            names.push_back(std::to_string(r.nKind) + ":" + r.szName + ":" + r.szPath);
        EXPECT_EQ(names, c.names);
    }
}

// Start-up: the Japanese interface registers both TrueType groups and the list's readable
// fonts; the English one only the western group.
TEST(FontList, LoadByLanguage)
{
    std::string folder = kvNarrow(kvTempDir());
    // Opened with no sharing, so the handle has to be closed before the load can open the font.
    HANDLE f = CreateFileA((folder + "\\Empty.fnx").c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    FnxInfo info;
    ASSERT_EQ(jFontFNXInit(f, 94, &info), 1);
    CloseHandle(f);
    std::string path = listFile("load.ini", "[FILEVER]=2000\r\n[FONT]Outline;\r\nFNX; 12; KvEmpty; Empty.fnx;\r\n"
                                            "FNX; 12; KvMissing; Missing.fnx;\r\nEND_BLOCK\r\n");
    // Names of the registered group headings, in order of registration.
    auto headings = [] {
        std::vector<std::string> h;
        for (int i = 0; i < jFontGetRegistNum(); ++i) {
            FontInfo fi;
            if (jFontGetInfo(&fi, i) && fi.nKind == 1)
                h.push_back(fi.szName);
        }
        return h;
    };
    // The language has to be set before the load, which picks the groups by it.
    jTransSetLang(1);
    ASSERT_EQ(jFontListLoad(path.c_str(), folder.c_str()), 1);
    // The two TrueType groups come ahead of the list's own group.
    EXPECT_EQ(headings(), (std::vector<std::string>{"\x93\xfa\x96\x7b\x8c\xea" "TrueType" "\x88\xea\x97\x97\x95\x5c",
                                                    "\x89\xa2\x95\xb6" "TrueType" "\x88\xea\x97\x97\x95\x5c", "Outline"}));
    EXPECT_GE(jFontGetFontNum("KvEmpty"), 0);
    EXPECT_EQ(jFontGetFontNum("KvMissing"), -1) << "a font file that cannot be read is not offered";
    EXPECT_GE(jFontGetCurrent(), 0);
    jTransSetLang(0);
    // A second load replaces the first: KvEmpty, found above, must be gone afterwards.
    ASSERT_EQ(jFontListLoad(path.c_str(), folder.c_str()), 1);
    EXPECT_EQ(headings().size(), 1u);
    EXPECT_EQ(jFontGetFontNum("KvEmpty"), -1);
    // Arial may not be installed on the machine, so the default is checked only where it is.
    if (jFontGetFontNum("Arial") >= 0)
        EXPECT_EQ(jFontGetCurrent(), jFontGetFontNum("Arial"));
    EXPECT_EQ(jFontListLoad(NULL, folder.c_str()), 0);
    // Registered fonts are shared state and would otherwise reach later tests.
    jFontClear();
}
