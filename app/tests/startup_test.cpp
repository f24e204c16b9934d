// Start-up steps without a running program: mode file, language, globals, hand-over text.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "jbase.h"
#include "kvapp.h"
#include "startup.h"
#include "kvtest.h"
#include "lists.h"
#include "trans.h"

namespace {

// Writes the bytes unchanged, embedded NULs included, to a file in the test's temporary folder and
// returns its ANSI path. The path comes back even when the file could not be created, so such a
// failure shows up in the caller's expectations.
std::string writeFile(const char* name, const std::string& bytes)
{
    std::wstring dir = kvTempDir();
    char path[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, dir.c_str(), -1, path, MAX_PATH, NULL, NULL);
    std::string p = std::string(path) + "\\" + name;
    HANDLE h = CreateFileA(p.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD put = 0;
    if (h != INVALID_HANDLE_VALUE) {
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, NULL);
        CloseHandle(h);
    }
    return p;
}

}  // namespace

TEST(ModeFile, Table)
{
    // One mode file and what must follow from reading it: the return value, then the edition and
    // title left in the program's globals.
    struct Case {
        const char* name;
        std::string content;
        int japanese;
        int result;
        int edition;
        const char* title;
    };
    // The m31.ini row holds two codes, and 00000001 wins although 00000003 stands first. In
    // edge.ini 248 blanks and 8 digits fill the 256 bytes exactly; in cut.ini the last digit is
    // byte 257, so no code is found.
    const Case cases[] = {
        {"m2.ini", "abc00000002xyz\r\n", 1, 1, 3, "Kavira"},
        {"m4.ini", "00000004", 1, 1, 1, "Kavira Pro"},
        {"m31.ini", "00000003 00000001", 1, 1, 2, "Kavira Lumatune"},
        {"m3.ini", "00000003\r\n", 1, 1, 4, "Kavira III"},
        {"empty.ini", "", 1, 0, 1, "Kavira Pro"},
        // English never opens the file: even an empty one starts as edition 1.
        {"empty-en.ini", "", 0, 1, 1, "Kavira Pro"},
        {"m3-en.ini", "00000003", 0, 1, 1, "Kavira Pro"},
        // Only the first 256 bytes count; a full 256 bytes still end in a terminator.
        {"late.ini", std::string(256, ' ') + "00000003", 1, 1, 1, "Kavira Pro"},
        {"edge.ini", std::string(248, ' ') + "00000002", 1, 1, 3, "Kavira"},
        {"cut.ini", std::string(249, ' ') + "00000002", 1, 1, 1, "Kavira Pro"},
        {"full.ini", std::string(256, 'A'), 1, 1, 1, "Kavira Pro"},
        // Text after a NUL is not looked at.
        {"zero.ini", std::string("x\0" "00000003", 10), 1, 1, 1, "Kavira Pro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeFile(c.name, c.content);
        // Edition 4 is set before each row so that an expected 1, 2 or 3 has to come from the
        // call. The empty file shows that a result of 0 still resets the edition to 1.
        jAppSetEdition(4);
        EXPECT_EQ(appReadModeFileAt(path.c_str(), c.japanese), c.result);
        EXPECT_EQ(jAppGetEdition(), c.edition);
        EXPECT_STREQ(jAppGetTitle(), c.title);
    }
    SCOPED_TRACE("missing file");
    // A missing file counts as a failure just where the file is needed: 0 for Japanese, 1 for
    // English.
    EXPECT_EQ(appReadModeFileAt("Z:\\no\\such\\KVFRONTmode.ini", 1), 0);
    EXPECT_EQ(appReadModeFileAt("Z:\\no\\such\\KVFRONTmode.ini", 0), 1);
}

// The code may stand anywhere in the text, and 00000001 is preferred to 00000002 when both are
// there. Seven digits are no code, and text without a code, empty text and NULL all give
// EDITION_PRO.
TEST(ModeFile, EditionFromText)
{
    EXPECT_EQ(appEditionFromModeText("00000001"), EDITION_LT);
    EXPECT_EQ(appEditionFromModeText("0000000100000002"), EDITION_LT);
    EXPECT_EQ(appEditionFromModeText("x00000002"), EDITION_STD);
    EXPECT_EQ(appEditionFromModeText("00000003"), EDITION_RJ);
    EXPECT_EQ(appEditionFromModeText("0000003"), EDITION_PRO);
    EXPECT_EQ(appEditionFromModeText(""), EDITION_PRO);
    EXPECT_EQ(appEditionFromModeText(NULL), EDITION_PRO);
}

// The exact lower-case word "japanese" decides regardless of the system language. Empty or NULL
// text leaves the choice to the system, where 0x0411 is Windows' id for Japanese. Other text, even
// with different capitals or a trailing blank, means not Japanese.
TEST(Language, Choice)
{
    struct Case {
        const char* text;
        LANGID system;
        int japanese;
    };
    const Case cases[] = {
        {"japanese", 0x0409, 1}, {"japanese", 0x0411, 1}, {"Japanese", 0x0411, 0}, {"JAPANESE", 0x0411, 0},
        {"english", 0x0411, 0},  {"", 0x0411, 1},         {"", 0x0409, 0},         {NULL, 0x0411, 1},
        {"japanese ", 0x0411, 0},
    };
    for (const Case& c : cases) {
        // NULL is replaced here because a std::string must not be built from a null pointer.
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " " + std::to_string(c.system));
        EXPECT_EQ(jLangIsJapanese(c.text, c.system), c.japanese);
    }
}

// These globals belong to the whole process, and the edition and face colour setters return the
// value they replace. The checks therefore depend on their order.
TEST(Globals, TitleAndEdition)
{
    std::string longTitle(100, 't');
    jAppSetTitle(longTitle.c_str());
    EXPECT_EQ(strlen(jAppGetTitle()), 63u);
    jAppSetTitle(NULL);
    EXPECT_STREQ(jAppGetTitle(), "");
    // A known starting edition makes the next return value predictable. Edition 7 is stored as
    // given, as the following call's return shows, while its title falls back to "Kavira Pro".
    // Setting an edition also replaces the title emptied above.
    jAppSetEdition(1);
    EXPECT_EQ(jAppSetEdition(7), 1);
    EXPECT_STREQ(jAppGetTitle(), "Kavira Pro");
    EXPECT_EQ(jAppSetEdition(3), 7);
    EXPECT_STREQ(jAppGetTitle(), "Kavira");
    EXPECT_EQ(jAppGetFaceColor(), GetSysColor(COLOR_BTNFACE));
    // The settings file's face colour is stored beside it, and the system's stays what is read.
    EXPECT_EQ(0xE6E6E6u, jAppSetFaceColor(0x123456));
    // Puts back the colour the first call returned, so later tests find the value unchanged.
    EXPECT_EQ(0x123456u, jAppSetFaceColor(0xE6E6E6));
    EXPECT_EQ(jAppGetFaceColor(), GetSysColor(COLOR_BTNFACE));
    // Holds as long as no frame has been registered in this process; without one the log call
    // returns 0.
    EXPECT_EQ(jAppGetFrame(), nullptr);
    EXPECT_EQ(jAppTaskLog("nothing to send to"), 0);
}

TEST(Globals, ColorModeIsDriver)
{
    // Closed first so that translations loaded by an earlier test cannot take part. Both the
    // English and the Japanese name must then match exactly, including case and blanks.
    jTransClose();
    EXPECT_EQ(jColorModeIsDriver(NULL), 0);
    EXPECT_EQ(jColorModeIsDriver("Ostara color"), 1);
    EXPECT_EQ(jColorModeIsDriver("Ostara color "), 0);
    EXPECT_EQ(jColorModeIsDriver("ostara color"), 0);
    EXPECT_EQ(jColorModeIsDriver("Windows ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ"), 1);
    EXPECT_EQ(jColorModeIsDriver("CMYK"), 0);
}

TEST(Globals, MbsIndexOfChar)
{
    // The bytes are a, a two-byte character, b, another two-byte character, c and the NUL at
    // offset 7. The offsets below need the literal compiled as Shift-JIS. The final "c" is a
    // separate literal because it would otherwise be read as part of the hex escape.
    const unsigned char* text = reinterpret_cast<const unsigned char*>("a表b\x83\x5c" "c");
    EXPECT_EQ(mbsIndexOfChar(text, text), 0);
    EXPECT_EQ(mbsIndexOfChar(text, text + 1), 1);
    EXPECT_EQ(mbsIndexOfChar(text, text + 2), -1);  // the trail byte of "表"
    EXPECT_EQ(mbsIndexOfChar(text, text + 3), 2);
    EXPECT_EQ(mbsIndexOfChar(text, text + 4), 3);
    EXPECT_EQ(mbsIndexOfChar(text, text + 5), -1);  // 0x5C trail byte, not a backslash
    EXPECT_EQ(mbsIndexOfChar(text, text + 6), 4);
    EXPECT_EQ(mbsIndexOfChar(text, text + 7), -1);
    EXPECT_EQ(mbsIndexOfChar(NULL, text), -1);
    EXPECT_EQ(mbsIndexOfChar(text, NULL), -1);
}

TEST(HandOver, CopyDataTextIsBounded)
{
    // One byte more than the cap, so that a text of the full kCopyDataMax bytes still has its
    // terminator.
    char out[kCopyDataMax + 1];
    COPYDATASTRUCT cds = {};
    EXPECT_EQ(jAppCopyDataText(NULL, out, sizeof out), 0);
    // With no data the call returns 0 but still writes an empty string, so the buffer can be read
    // afterwards.
    EXPECT_EQ(jAppCopyDataText(&cds, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // Not terminated: only cbData bytes are taken.
    char raw[4] = {'a', 'b', 'c', 'd'};
    cds.cbData = 3;
    cds.lpData = raw;
    EXPECT_EQ(jAppCopyDataText(&cds, out, sizeof out), 1);
    EXPECT_STREQ(out, "abc");
    // Longer than the cap: cut at 1,024 bytes.
    std::string big(5000, 'p');
    cds.cbData = static_cast<DWORD>(big.size() + 1);
    cds.lpData = &big[0];
    EXPECT_EQ(jAppCopyDataText(&cds, out, sizeof out), 1);
    EXPECT_EQ(strlen(out), kCopyDataMax);
    // The output size bounds the text as well: 8 bytes hold seven characters and the terminator.
    char small[8];
    EXPECT_EQ(jAppCopyDataText(&cds, small, sizeof small), 1);
    EXPECT_STREQ(small, "ppppppp");
    // Lead bytes are recognised by the ANSI code page, so this case needs 932. After 1,023 letters
    // the lead byte is the 1,024th and its trail byte falls beyond the cap; the lead byte goes
    // too, leaving 1,023.
    if (GetACP() == 932) {
        // A double-byte character cut by the bound is dropped, not half kept.
        std::string sjis(kCopyDataMax - 1, 'a');
        sjis += "\x95\x5c";
        cds.cbData = static_cast<DWORD>(sjis.size() + 1);
        cds.lpData = &sjis[0];
        jAppCopyDataText(&cds, out, sizeof out);
        EXPECT_EQ(strlen(out), kCopyDataMax - 1);
    }
    // Stops at the first NUL.
    char withNul[] = "\"C:\\KVFRONT.exe\" doc.dgx\0garbage";
    // The size covers the bytes after the embedded NUL too, so it is the NUL and not cbData that
    // ends the text.
    cds.cbData = sizeof withNul;
    cds.lpData = withNul;
    jAppCopyDataText(&cds, out, sizeof out);
    EXPECT_STREQ(out, "\"C:\\KVFRONT.exe\" doc.dgx");
}

TEST(FirstShow, ByMainDescriptor)
{
    struct Case {
        int state;
        bool maximised;
    };
    // State 0x14 maximises just as 4 does, while 5, which is 4 with the lowest bit added, shows a
    // normal window.
    for (Case c : {Case{4, true}, Case{0x14, true}, Case{1, false}, Case{5, false}}) {
        SCOPED_TRACE(c.state);
        HWND w = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL,
                               GetModuleHandleA(NULL), NULL);
        ASSERT_NE(w, nullptr);
        HMTBUF descs = jToolWinDescOpen(0);
        jToolWinDescAdd(descs, kToolWinMain, 2, c.state, "main");
        EXPECT_EQ(appFirstShowByDescs(w, descs), 1);
        EXPECT_TRUE(IsWindowVisible(w));
        EXPECT_EQ(IsZoomed(w) != 0, c.maximised);
        jToolWinDescClose(descs);
        DestroyWindow(w);
    }
    HWND w = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL, GetModuleHandleA(NULL),
                           NULL);
    EXPECT_EQ(appFirstShowByDescs(w, NULL), 0);
    HMTBUF empty = jToolWinDescOpen(0);
    // The result says that a descriptor list was given, not that a window was shown: NULL gives 0,
    // an empty list 1.
    EXPECT_EQ(appFirstShowByDescs(w, empty), 1);
    EXPECT_FALSE(IsWindowVisible(w)) << "no main descriptor: nothing shown";
    jToolWinDescClose(empty);
    DestroyWindow(w);
}

// At start the program sweeps what killed saves left in its own folders (the program folder,
// ini\, printer\ and each machine folder, HotFolder\) and keeps every other file.
TEST(StartSweep, OwnFoldersLoseOnlyLeftovers)
{
    const std::wstring root = kvTempDir() + L"\\sweep";
    // Parents stand before their children, since CreateDirectoryW makes one level at a time: the
    // root comes first, and printer before printer\R50.
    const wchar_t* const kDirs[] = {L"", L"\\ini", L"\\printer", L"\\printer\\R50", L"\\HotFolder", L"\\other"};
    for (const wchar_t* d : kDirs) {
        CreateDirectoryW((root + d).c_str(), NULL);
        ASSERT_TRUE(kvWriteFile(root + d + L"\\~kv0A1F.tmp", "left by a killed save"));
        ASSERT_TRUE(kvWriteFile(root + d + L"\\keep.ini", "kept"));
        ASSERT_TRUE(kvWriteFile(root + d + L"\\KV3BEEF.tmp", "left by a killed job write"));
    }
    // Five save temporaries and the hot folder's job temporary.
    EXPECT_EQ(appSweepFolders(kvNarrow(root).c_str()), 6);
    for (const wchar_t* d : kDirs) {
        SCOPED_TRACE(kvNarrow(root + d));
        // Compared as a std::wstring because two wide literals would compare by address, not by
        // content.
        const bool other = std::wstring(d) == L"\\other";  // not one of the program's folders
        EXPECT_EQ(kvReadFile(root + d + L"\\~kv0A1F.tmp"), other ? "left by a killed save" : "<none>");
        EXPECT_EQ(kvReadFile(root + d + L"\\keep.ini"), "kept");
        // Job temporaries are the hot folder's only.
        EXPECT_EQ(kvReadFile(root + d + L"\\KV3BEEF.tmp"),
                  std::wstring(d) == L"\\HotFolder" ? "<none>" : "left by a killed job write");
    }
    // An empty root must sweep nothing.
    EXPECT_EQ(appSweepFolders(""), 0);
}
