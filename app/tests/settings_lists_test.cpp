// Paper files and start-up list files over small fixture files written by the tests.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "frameinfo.h"
#include "jbase.h"
#include "jdraw.h"
#include "jdrawpaper.h"
#include "jtessel.h"
#include "kvtest.h"
#include "listfiles.h"
#include "lists.h"
#include "paperfile.h"
#include "palettefile.h"
#include "trans.h"

namespace {

// Converts to the ANSI code page for the byte-string functions under test. The source length of -1
// carries the terminating zero along, so buf can be returned as a C string. The path has to fit
// MAX_PATH bytes with its zero.
std::string narrow(const std::wstring& w)
{
    char buf[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return buf;
}

// Writes the bytes by length, so a zero byte inside them reaches the file too. CREATE_ALWAYS cuts
// an existing file to nothing first, which lets a test use the same name again with new content.
std::string tempFile(const char* name, const std::string& bytes)
{
    std::string path = narrow(kvTempDir()) + "\\" + name;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD put = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
    return path;
}

std::string readFile(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return "<none>";
    char buf[4096];
    DWORD got = 0;
    ReadFile(h, buf, sizeof buf, &got, NULL);
    CloseHandle(h);
    return std::string(buf, got);
}

// nGroup goes in as 44, a group number no test expects back, so a jPaperList_GetItem that left the
// field alone would show in the comparisons. The check is an EXPECT because gtest's ASSERT macros
// return without a value and cannot stand in a function that returns one.
PaperListItem item(HPAPERLIST list, int i)
{
    PaperListItem it = {};
    it.nGroup = 44;
    EXPECT_EQ(1, jPaperList_GetItem(list, i, &it));
    return it;
}

// A new group starts whenever the machine differs from the one before: A, A, B, A gives groups 0,
// 0, 1, 2. The line with three fields and the blank line yield neither a paper nor a group, and
// the fifth field of the B line is ignored.
TEST(PaperCatalogue, GroupsByRunsOfMachines)
{
    std::string path = tempFile("cat.ini",
        "A,A4,210,297\r\nA,A3,297,420\r\nB,\"Roll, 610\",610,1000,extra\r\nshort,line,1\r\n"
        "A,Card,\"90.5\",55\r\n\r\n");
    HPAPERLIST cat = jPaperList_Open(1);
    ASSERT_EQ(1, jPaperIniRead(cat, path.c_str()));
    ASSERT_EQ(4, jPaperList_GetNum(cat));
    ASSERT_EQ(3, jPaperList_GetGroupNum(cat));
    EXPECT_STREQ("A", jPaperList_GetGroupName(cat, 0));
    EXPECT_STREQ("B", jPaperList_GetGroupName(cat, 1));
    EXPECT_STREQ("A", jPaperList_GetGroupName(cat, 2));  // not merged
    int groups[] = {0, 0, 1, 2};
    const char* names[] = {"A4", "A3", "Roll, 610", "Card"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        PaperListItem it = item(cat, i);
        EXPECT_EQ(groups[i], it.nGroup);
        EXPECT_STREQ(names[i], it.szName);
    }
    // The quotes around a number come off before it is converted, so "90.5" reads as 90.5.
    EXPECT_FLOAT_EQ(90.5f, item(cat, 3).fWidth);

    // The papers of one machine, every group of that name.
    HPAPERLIST a = jPaperList_OpenByMcnName(cat, "A");
    // A4 and A3 from group 0 and Card from group 2, in catalogue order.
    ASSERT_EQ(3, jPaperList_GetNum(a));
    EXPECT_STREQ("Card", item(a, 2).szName);
    jPaperList_Close(a);
    // Upper and lower case count in a machine name: "a" finds none of the papers of "A".
    HPAPERLIST none = jPaperList_OpenByMcnName(cat, "a");
    EXPECT_EQ(0, jPaperList_GetNum(none));
    jPaperList_Close(none);
    jPaperList_Close(cat);

    // A file that cannot be opened gives 0 and adds nothing to the list.
    HPAPERLIST empty = jPaperList_Open(1);
    EXPECT_EQ(0, jPaperIniRead(empty, (narrow(kvTempDir()) + "\\missing.ini").c_str()));
    EXPECT_EQ(0, jPaperList_GetNum(empty));
    jPaperList_Close(empty);
}

// Names are cut to 31 bytes but never inside a two-byte character: after 30 d's the pair 0x95 0x5C
// would need bytes 31 and 32, so it is dropped whole and 30 bytes remain. Sizes run from 5 to
// 30000.
TEST(PaperCatalogue, NamesAndSizesAreBounded)
{
    std::string path = tempFile("cat2.ini",
        "M," + std::string(40, 'n') + ",100,100\r\n"
        "M," + std::string(30, 'd') + "\x95\x5C,100,100\r\n"   // a pair across byte 31
        "M,zero,0,-4\r\nM,text,abc,1e39\r\nM,huge,99999,100\r\n");
    HPAPERLIST cat = jPaperList_Open(1);
    ASSERT_EQ(1, jPaperIniRead(cat, path.c_str()));
    ASSERT_EQ(5, jPaperList_GetNum(cat));
    EXPECT_EQ(std::string(31, 'n'), item(cat, 0).szName);
    EXPECT_EQ(std::string(30, 'd'), item(cat, 1).szName);
    // 0 and -4 rise to the lower limit of 5. Below, "abc" is no number and 1e39 is beyond the
    // range of a float; both end at 5 as well, not at the upper limit. Only the readable 99999
    // comes down to 30000.
    EXPECT_FLOAT_EQ(5.0f, item(cat, 2).fWidth);
    EXPECT_FLOAT_EQ(5.0f, item(cat, 2).fHeight);
    EXPECT_FLOAT_EQ(5.0f, item(cat, 3).fWidth);
    EXPECT_FLOAT_EQ(5.0f, item(cat, 3).fHeight);
    EXPECT_FLOAT_EQ(30000.0f, item(cat, 4).fWidth);
    jPaperList_Close(cat);
}

// A user paper line has no machine column, just name, width and height with two decimals. The
// group number 44 in the items is not written.
TEST(UserPapers, WriteThenRead)
{
    HPAPERLIST users = jPaperList_Open(0);
    PaperListItem a = {44, "Mine, wide", 210.0f, 99.5f};
    PaperListItem b = {44, "say \"hi\"", 5.0f, 30000.0f};
    // Index -1 appends, so the items keep the order in which they are set.
    jPaperList_SetItem(users, -1, &a);
    jPaperList_SetItem(users, -1, &b);
    std::string path = narrow(kvTempDir()) + "\\KVFRONTPaper.env";
    ASSERT_EQ(1, jPaperEnvWrite(users, path.c_str()));
    // Both names need quotes, one for its comma and one for its own quotes, which are doubled: say
    // "hi" is stored as "say ""hi""" and reads back unchanged below.
    EXPECT_EQ("\"Mine, wide\",210.00,99.50\r\n\"say \"\"hi\"\"\",5.00,30000.00\r\n", readFile(path));

    HPAPERLIST back = jPaperList_Open(0);
    ASSERT_EQ(1, jPaperEnvRead(back, path.c_str()));
    ASSERT_EQ(2, jPaperList_GetNum(back));
    EXPECT_STREQ("Mine, wide", item(back, 0).szName);
    EXPECT_FLOAT_EQ(210.0f, item(back, 0).fWidth);
    EXPECT_STREQ("say \"hi\"", item(back, 1).szName);
    // Reading appends and keeps duplicates; short lines are skipped.
    tempFile("KVFRONTPaper.env", "x,1\r\nMine,20,30,extra\r\n");
    // The two papers already in the list plus Mine make 3. "x,1" has only two fields, while a
    // fourth field, as after Mine, does not spoil a line.
    ASSERT_EQ(1, jPaperEnvRead(back, path.c_str()));
    EXPECT_EQ(3, jPaperList_GetNum(back));
    jPaperList_Close(back);

    // An empty list leaves an empty file.
    HPAPERLIST none = jPaperList_Open(0);
    ASSERT_EQ(1, jPaperEnvWrite(none, path.c_str()));
    EXPECT_EQ("", readFile(path));
    jPaperList_Close(none);

    // A failed write keeps the previous file as it was.
    ASSERT_EQ(1, jPaperEnvWrite(users, path.c_str()));
    const std::string good = readFile(path);
    HPAPERLIST other = jPaperList_Open(0);
    jPaperList_SetItem(other, -1, &a);
    jFilesAtomicTestFail(2);
    // An EXPECT, not an ASSERT, so that the next line still turns the forced failure off when this
    // check fails. Left on, it could upset later writes.
    EXPECT_EQ(0, jPaperEnvWrite(other, path.c_str()));
    jFilesAtomicTestFail(0);
    EXPECT_EQ(good, readFile(path));
    jPaperList_Close(other);
    jPaperList_Close(users);
}

// Builds the stored form of a list file byte by byte. The unsigned char keeps bytes of 0x80 and
// above from turning negative on their way into jUrlScramble.
std::string scrambled(const std::string& plain)
{
    std::string s;
    for (unsigned char c : plain)
        s.push_back((char)jUrlScramble(c));
    return s;
}

// The file reader's line rule: line ends before a line's first character are skipped, CR, LF
// and a zero byte end a line, a full buffer ends it too (the rest comes as the next line), and
// the file's end gives 0.
TEST(UrlList, FileLinesAsTheLineRuleCutsThem)
{
    // The zero byte is joined on separately, since a string built from a literal ends at the first
    // zero. The text is scrambled as a whole, so the reader has to unscramble a byte before it can
    // see a line end in it.
    std::string stored = scrambled(std::string("\r\n\nab\rc") + std::string(1, '\0') + "defgh\n");
    std::string path = tempFile("lines.nac", stored);
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    // Room for three characters and the closing zero, so "defgh" comes in two pieces, "def" and
    // "gh". The leading CR, LF, LF give no line, CR ends "ab" and the zero byte ends "c".
    char line[4];
    std::vector<std::string> got;
    while (jUrlFileGets(f, line, sizeof line) > 0)
        got.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"ab", "c", "def", "gh"}), got);
    EXPECT_EQ(0, jUrlFileGets(f, line, sizeof line)) << "the end stays the end";
    CloseHandle(f);
    // An invalid handle reads like the end of a file, so a loop over the lines just stops.
    EXPECT_EQ(0, jUrlFileGets(INVALID_HANDLE_VALUE, line, sizeof line));
}

TEST(UrlList, ScrambledKeysAndValues)
{
    // All 256 byte values have to survive the round trip, since the scrambling works on single
    // bytes and a list may hold any of them.
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(b, jUrlUnscramble(jUrlScramble((unsigned char)b)));
    // If scrambling left the bytes as they are, the plain file further down would be read like a
    // real one.
    EXPECT_NE('h', jUrlScramble('h'));

    std::string path = tempFile("KVFRONT.nac", scrambled(
        "\r\n\r\ndl_wizard,https://example.invalid/wiz\r\nnetnews,\"https://n.invalid/?a,b\"\r\n"
        "NETLINK,https://bad\r\nPatchling,https://upd.invalid,extra\r\nnetlink,x\n"));
    char urls[kFrameUrlCount][kFrameUrlSize] = {};
    // Put in before the read, so slot 4 would show if the ignored line had cleared or changed it.
    // Slot 1 has no line in the file and stays empty.
    strcpy(urls[4], "kept");
    ASSERT_EQ(1, jUrlListRead(path.c_str(), urls));
    EXPECT_STREQ("https://example.invalid/wiz", urls[0]);
    EXPECT_STREQ("", urls[1]);
    EXPECT_STREQ("https://n.invalid/?a,b", urls[2]);
    EXPECT_STREQ("x", urls[3]);
    EXPECT_STREQ("kept", urls[4]);  // three fields: ignored

    // A plain (unscrambled) file gives nothing usable.
    std::string plain = tempFile("plain.nac", "dl_wizard,https://x\r\n");
    char other[kFrameUrlCount][kFrameUrlSize] = {};
    // The return value is not checked: the file can be opened and read, but its bytes, once
    // unscrambled, no longer spell a known key.
    jUrlListRead(plain.c_str(), other);
    EXPECT_STREQ("", other[0]);

    // The two key functions do not number alike: the _LT list belongs to 2 for the addresses but
    // to 3 for the printers, while _RJ is 4 in both. The other numbers tried here give the plain
    // name.
    EXPECT_STREQ("IDS_FILE_URL", jUrlListKey(1));
    EXPECT_STREQ("IDS_FILE_URL_LT", jUrlListKey(2));
    EXPECT_STREQ("IDS_FILE_URL", jUrlListKey(3));
    EXPECT_STREQ("IDS_FILE_URL_RJ", jUrlListKey(4));
    EXPECT_STREQ("IDS_FILE_PRNINI", jPrinterListKey(1));
    EXPECT_STREQ("IDS_FILE_PRNINI_LT", jPrinterListKey(3));
    EXPECT_STREQ("IDS_FILE_PRNINI_RJ", jPrinterListKey(4));
    EXPECT_STREQ("IDS_FILE_PRNINI", jPrinterListKey(5));
}

// Frees the FrameInfo when the test ends, also when an ASSERT leaves it early. It owns the pointer
// and must not be copied, or the same FrameInfo would be freed twice.
struct Frame {
    FrameInfo* fi;
    Frame() : fi(jFrameCreateInfo()) {}
    ~Frame() { jFrameFreeInfo(fi); }
};

TEST(FolderList, RootAndFolders)
{
    Frame f;
    ASSERT_TRUE(f.fi != NULL);
    // The folder lines are added to this list, so it has to exist before the file is read.
    if (!f.fi->hFolderList)
        f.fi->hFolderList = jDirListOpen(0);
    // The bytes 0x81 0x40 are a full-width space in Shift-JIS, allowed between the key and the
    // equals sign. Keys count by case, so the [folder] line is skipped, as is the line without a
    // key; two folders are left.
    std::string path = tempFile("KVFRONT.tpd",
        "[ROOT] = \\a\r\n[ROOT]\x81\x40= \"\\b\"\r\n[FOLDER] = Name one,\\x\\y,tag\r\n"
        "[FOLDER] = Two,\\z\r\n[folder] = no,\\no\r\nnothing\r\n");
    ASSERT_EQ(1, frameReadFolderList(f.fi, path.c_str()));
    char dir[MAX_PATH];
    jmtGetModuleDirectory(NULL, dir);
    // ROOT values are joined one after the other onto the program's own directory. The quoted \b
    // leaves a space where its closing quote stood, hence the one at the end.
    EXPECT_EQ(std::string(dir) + "\\a\\b ", f.fi->szRoot);
    HDIRLIST list = static_cast<HDIRLIST>(f.fi->hFolderList);
    ASSERT_EQ(2, jDirListGetNum(list));
    DirListItem it;
    jDirListGetItem(list, 0, &it);
    EXPECT_STREQ("Name one", it.szName);
    EXPECT_STREQ("\\x\\y", it.szPath);
    EXPECT_STREQ("tag", it.szTag);
    jDirListGetItem(list, 1, &it);
    // The second folder line has no third field, so its tag is empty.
    EXPECT_STREQ("", it.szTag);

    // Many long ROOT lines stay inside the field.
    std::string many;
    for (int i = 0; i < 20; ++i)
        many += "[ROOT] = \\" + std::string(100, 'r') + "\r\n";
    ASSERT_EQ(1, frameReadFolderList(f.fi, tempFile("long.tpd", many).c_str()));
    // Twenty values of 101 characters would come to more than 2000. The text stops at 259
    // characters, which with the closing zero makes 260 bytes, and the call still reports success.
    EXPECT_EQ(259u, strlen(f.fi->szRoot));

    EXPECT_EQ(0, frameReadFolderList(f.fi, (narrow(kvTempDir()) + "\\none.tpd").c_str()));
}

// Kinds 0, 1 and 2 go to the lists with those numbers, and kind 3 appears in none of them. A line
// must have exactly two fields: "1,Three,fields" is left out, so list 1 keeps a single name.
TEST(PrinterLists, KindsAndFieldCounts)
{
    Frame f;
    std::string path = tempFile("Printer.ini",
        "0,Hidden\r\n1,Inkjet only\r\n2,\"Roll, only\"\r\n3,Other\r\n1,Three,fields\r\n x2 ,Bad\r\n");
    ASSERT_EQ(1, frameReadPrinterLists(f.fi, path.c_str()));
    // A kind that is no number reads 0 (hidden).
    ASSERT_EQ(2, jmtTLN_GetNum(f.fi->hPrnNames0));
    EXPECT_STREQ("Hidden", jmtTLN_PointText(f.fi->hPrnNames0, 0));
    EXPECT_STREQ("Bad", jmtTLN_PointText(f.fi->hPrnNames0, 1));
    ASSERT_EQ(1, jmtTLN_GetNum(f.fi->hPrnNames1));
    EXPECT_STREQ("Inkjet only", jmtTLN_PointText(f.fi->hPrnNames1, 0));
    ASSERT_EQ(1, jmtTLN_GetNum(f.fi->hPrnNames2));
    EXPECT_STREQ("Roll, only", jmtTLN_PointText(f.fi->hPrnNames2, 0));
}

TEST(MachineTables, CsvSheetsAndEditLimits)
{
    HTSH sheet = jmtTSH_Open();
    std::string path = tempFile("EditMax.ini", "Rolljet 50,1200\r\nRolljet 80,0\r\nRolljet 50,99\r\nText,abc\r\n");
    ASSERT_EQ(1, jListLoadCsvSheet(sheet, path.c_str()));
    EXPECT_EQ(4, jmtTSH_GetRowNum(sheet));
    // The first row with the name wins, so the later 99 is not seen. A limit of 0, one that is no
    // number and a machine that is not found all give 30000, and the name must match in case.
    EXPECT_EQ(1200, jFrameEditMaxIn(sheet, "Rolljet 50"));
    EXPECT_EQ(30000, jFrameEditMaxIn(sheet, "Rolljet 80"));
    EXPECT_EQ(30000, jFrameEditMaxIn(sheet, "Text"));
    EXPECT_EQ(30000, jFrameEditMaxIn(sheet, "rolljet 50"));
    EXPECT_EQ(0, jListLoadCsvSheet(sheet, (narrow(kvTempDir()) + "\\none.ini").c_str()));
    jmtTSH_Close(sheet);
}

TEST(PaletteFolder, NamesAndPaths)
{
    std::string dir = narrow(kvTempDir()) + "\\Palette";
    CreateDirectoryA(dir.c_str(), NULL);
    // Named like a palette, so only its being a folder can keep it out of the list.
    CreateDirectoryA((dir + "\\sub.pal").c_str(), NULL);  // a folder is skipped
    for (const char* n : {"a.pal", "b.x.pal", "c.txt"}) {
        // The files stay empty, since the listing goes by names and never needs their content.
        HANDLE h = CreateFileA((dir + "\\" + n).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        CloseHandle(h);
    }
    HTLN list = jmtTLN_Open();
    // A line that has to be gone afterwards: the listing replaces what the list held. Each palette
    // then takes two lines, its name and its full path, so two files give 4.
    jmtTLN_SetText(list, -1, "old");
    ASSERT_EQ(1, jPaletteListFolder(list, dir.c_str()));
    ASSERT_EQ(4, jmtTLN_GetNum(list));
    std::vector<std::string> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(jmtTLN_PointText(list, i));
    // File-system order; both pairs present.
    if (got[0] != "a")
        std::swap(got[0], got[2]), std::swap(got[1], got[3]);
    EXPECT_EQ("a", got[0]);
    EXPECT_EQ(dir + "\\a.pal", got[1]);
    EXPECT_EQ("b.x", got[2]);
    EXPECT_EQ(dir + "\\b.x.pal", got[3]);
    jmtTLN_Close(list);
}

TEST(TemplateSources, ByLanguage)
{
    HMTBUF jp = jFolderListOpen(0);
    HMTBUF en = jFolderListOpen(0);
    jTmplAddIllustSourcesIn(jp, "C:\\K", 1);
    jTmplAddIllustSourcesIn(en, "C:\\K", 0);
    EXPECT_EQ(4, jFolderListGetNum(jp));
    ASSERT_EQ(1, jFolderListGetNum(en));
    FolderItem it;
    jFolderListGetItem(en, 0, &it);
    EXPECT_STREQ("External media", it.szName);
    // The root of the drive that holds C:\K. The Japanese list ends with the same folder, after
    // three entries of its own.
    EXPECT_STREQ("C:\\", it.szFolder);
    jFolderListGetItem(jp, 3, &it);
    EXPECT_STREQ("C:\\", it.szFolder);
    // The sources are appended, so without clearing the lists the image sources would be counted
    // on top of the 4 and 1 already there.
    jFolderListClear(jp);
    jFolderListClear(en);
    jTmplAddImageSourcesIn(jp, "C:\\K", 1);
    jTmplAddImageSourcesIn(en, "C:\\K", 0);
    EXPECT_EQ(3, jFolderListGetNum(jp));
    EXPECT_EQ(1, jFolderListGetNum(en));
    jFolderListGetItem(jp, 1, &it);
    // Five characters are "C:\K\", so the entry lies below the folder passed in.
    EXPECT_EQ(0, strncmp(it.szFolder, "C:\\K\\", 5));
    EXPECT_EQ(0, jTmplAddIllustSourcesIn(NULL, "C:\\K", 1));
    jFolderListClose(jp);
    jFolderListClose(en);
}

TEST(DefaultPalette, BuiltInColourSet)
{
    HDPALETTE pal = jPaletteOpen();
    Cref2 c;
    jCref2Init(&c);
    // The fill sets entries that exist already: 40 go in and 40 are still there after it.
    for (int i = 0; i < 40; ++i)
        jPaletteSetItem(pal, -1, &c);
    ASSERT_EQ(1, paletteFillDefault(pal));
    EXPECT_EQ(40, jPaletteGetNum(pal));
    EXPECT_EQ(0x000000u, jCref2GetRGB(jPaletteGetItem(pal, 0)));
    // The greys checked fit 255 * i / 11 cut to a whole number: 23 for entry 1, 139 for entry 6
    // and 255 for entry 11.
    EXPECT_EQ(0x171717u, jCref2GetRGB(jPaletteGetItem(pal, 1)));  // 23
    EXPECT_EQ(0x8B8B8Bu, jCref2GetRGB(jPaletteGetItem(pal, 6)));  // 139
    EXPECT_EQ(0xFFFFFFu, jCref2GetRGB(jPaletteGetItem(pal, 11)));
    // A COLORREF holds red in the lowest byte, so red is 0x0000FF and (255,128,0) is 0x0080FF.
    EXPECT_EQ(0x0000FFu, jCref2GetRGB(jPaletteGetItem(pal, 12)));  // red
    EXPECT_EQ(0x0080FFu, jCref2GetRGB(jPaletteGetItem(pal, 13)));  // (255,128,0)
    EXPECT_EQ(0xFF80FFu, jCref2GetRGB(jPaletteGetItem(pal, 35)));
    EXPECT_EQ(0xFFFFFFu, jCref2GetRGB(jPaletteGetItem(pal, 36)));
    EXPECT_EQ(0, paletteFillDefault(NULL));
    jPaletteClose(pal);
}

}  // namespace

namespace {

// Reads the real files of the distribution folder, so the counts and names here have to follow any
// change to those files.
TEST(InstalledFiles, ReadAsShipped)
{
    std::string cat = narrow(kvDistPath(L"ini\\KVFRONTPaper.ini"));
    HPAPERLIST list = jPaperList_Open(1);
    ASSERT_EQ(1, jPaperIniRead(list, cat.c_str()));
    EXPECT_EQ(7, jPaperList_GetNum(list));
    EXPECT_EQ(3, jPaperList_GetGroupNum(list));
    EXPECT_STREQ("Rolljet R50WIDE", jPaperList_GetGroupName(list, 0));
    jPaperList_Close(list);

    char urls[kFrameUrlCount][kFrameUrlSize] = {};
    ASSERT_EQ(1, jUrlListRead(narrow(kvDistPath(L"ini\\KVFRONT.nac")).c_str(), urls));
    for (int i = 0; i < kFrameUrlCount; ++i) {
        SCOPED_TRACE(i);
        // No slot may stay empty: the installed list has to carry a line for every key.
        EXPECT_EQ(0, strncmp(urls[i], "https://", 8));
    }

    HDPALETTE pal = jPalFileLoad(narrow(kvDistPath(L"ini\\KVFRONT.pal")).c_str());
    ASSERT_TRUE(pal != NULL);
    EXPECT_EQ(8, jPaletteGetNum(pal));
    EXPECT_STREQ("\x8D\x95", jCref2GetName(jPaletteGetItem(pal, 0)));  // 黒 in Shift-JIS
    jPaletteClose(pal);

    HTSH sheet = jmtTSH_Open();
    ASSERT_EQ(1, jListLoadCsvSheet(sheet, narrow(kvDistPath(L"ini\\KVFRONTEditMax.ini")).c_str()));
    // Not the 30000 given for an unknown machine, so the row was really found.
    EXPECT_EQ(10000, jFrameEditMaxIn(sheet, "Rolljet R50WIDE"));
    jmtTSH_Close(sheet);
}

// The paper catalogue and the machine help are read from the files the translation table names
// in the interface language. Both languages' files offer the same machines (the printer modules'
// own names, which the dialog looks the papers up by), in the same order with the same sizes;
// the English ones say it all in English words, the Japanese ones in Japanese.
TEST(InstalledFiles, EachLanguageReadsItsOwnPaperListAndMachineHelp)
{
    // Loaded as data only: none of the program's code runs, but its resources, the translation
    // table among them, can be read.
    HMODULE exe = LoadLibraryExW(kvDistPath(L"KVFRONT.exe").c_str(), NULL,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(exe, nullptr);
    ASSERT_EQ(1, jTransOpen());
    jTransLoad(exe, kTransResourceId);
    // Holds copies of the texts and items, which stay usable after the lists are closed and the
    // language is changed.
    struct Lists {
        std::vector<PaperListItem> papers;
        std::vector<std::string> groups;
        std::vector<std::vector<std::string>> help;
    };
    // In Shift-JIS a Japanese character begins with a byte of 0x80 or more, so a text without such
    // a byte has no Japanese in it.
    auto ascii = [](const std::string& t) {
        for (unsigned char c : t)
            if (c >= 0x80)
                return false;
        return true;
    };
    auto read = [&](int lang) {
        // Has to come before the jTransText calls, which give the file names for the language set
        // at that moment.
        jTransSetLang(lang);
        Lists l;
        const std::string dist = narrow(kvDistPath(L""));
        HPAPERLIST cat = jPaperList_Open(1);
        EXPECT_EQ(1, jPaperIniRead(cat, (dist + "\\" + jTransText(NULL, "IDS_FILE_PAPERINI")).c_str()));
        for (int i = 0; i < jPaperList_GetNum(cat); ++i)
            l.papers.push_back(item(cat, i));
        for (int g = 0; g < jPaperList_GetGroupNum(cat); ++g)
            l.groups.push_back(jPaperList_GetGroupName(cat, g));
        jPaperList_Close(cat);
        HTSH sheet = jmtTSH_Open();
        EXPECT_EQ(1, jListLoadCsvSheet(sheet, (dist + "\\" + jTransText(NULL, "IDS_FILE_MCNHELPINI")).c_str()));
        for (int r = 0; r < jmtTSH_GetRowNum(sheet); ++r) {
            l.help.emplace_back();
            for (int c = 0; c < jmtTSH_GetColNum(sheet, r); ++c) {
                const char* t = jmtTSH_GetText(sheet, r, c);
                // A cell without text may come back as NULL, from which no std::string can be
                // made.
                l.help.back().push_back(t ? t : "");
            }
        }
        jmtTSH_Close(sheet);
        return l;
    };
    const Lists ja = read(1), en = read(0);
    // The clean-up stands before the comparisons, because a failing ASSERT leaves the test at
    // once. The language is shared by the whole process and goes back to 0 for the tests that
    // follow.
    jTransClose();
    jTransSetLang(0);
    FreeLibrary(exe);

    ASSERT_EQ(7u, ja.papers.size());
    // The loops below use one index for both languages, so equal sizes are a condition for going
    // on and not just a result.
    ASSERT_EQ(ja.papers.size(), en.papers.size());
    EXPECT_EQ(ja.groups, en.groups) << "the machines by their own names";
    ASSERT_EQ(3u, ja.help.size());
    ASSERT_EQ(ja.help.size(), en.help.size());
    bool japaneseWords = false;
    for (size_t i = 0; i < ja.papers.size(); ++i) {
        SCOPED_TRACE(ja.papers[i].szName);
        EXPECT_EQ(ja.papers[i].nGroup, en.papers[i].nGroup);
        EXPECT_FLOAT_EQ(ja.papers[i].fWidth, en.papers[i].fWidth);
        EXPECT_FLOAT_EQ(ja.papers[i].fHeight, en.papers[i].fHeight);
        EXPECT_TRUE(ascii(en.papers[i].szName)) << "English: " << en.papers[i].szName;
        // One Japanese name in the catalogue is enough, as names such as plain paper sizes may be
        // ASCII in both languages.
        japaneseWords = japaneseWords || !ascii(ja.papers[i].szName);
    }
    for (size_t r = 0; r < ja.help.size(); ++r) {
        ASSERT_FALSE(ja.help[r].empty());
        ASSERT_EQ(ja.help[r].size(), en.help[r].size()) << "row " << r;
        EXPECT_EQ(ja.help[r][0], en.help[r][0]) << "row " << r << ": the machine's own name";
        for (size_t c = 1; c < en.help[r].size(); ++c) {
            EXPECT_TRUE(ascii(en.help[r][c])) << "row " << r << ": " << en.help[r][c];
            // The words differ by language, but a column has to be filled in both or empty in
            // both.
            EXPECT_EQ(ja.help[r][c].empty(), en.help[r][c].empty()) << "row " << r << " column " << c;
        }
    }
    EXPECT_TRUE(japaneseWords) << "the Japanese catalogue keeps its Japanese names";
    EXPECT_EQ("Roll 500mm", std::string(en.papers[0].szName));
}

}  // namespace
