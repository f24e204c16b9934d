// The line reader, line lists, CSV text sheets, text-line lists and file wrappers.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "jdraw.h"
#include "jtessel.h"
#include "kvtest.h"

namespace {

// Writes the bytes unchanged and returns the ANSI path. The handle is opened without sharing, so
// it has to be closed before the callers open the file again.
std::string tempFile(const char* name, const std::string& bytes)
{
    char dir[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, kvTempDir().c_str(), -1, dir, sizeof dir, nullptr, nullptr);
    std::string path = std::string(dir) + "\\" + name;
    HANDLE h = jFileCreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD done = 0;
    jFileWriteFile(h, bytes.data(), DWORD(bytes.size()), &done, nullptr);
    jFileCloseHandle(h);
    return path;
}

HANDLE openRead(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads until jFileGets returns 0. The buffer is filled with 'Z', so the end of each string has to
// come from the reader, and the byte past size is never offered to it.
std::vector<std::string> allLines(const std::string& path, int size)
{
    std::vector<std::string> v;
    HANDLE h = openRead(path);
    std::vector<char> buf(size_t(size) + 1, 'Z');
    while (jFileGets(h, buf.data(), size, 1))
        v.push_back(buf.data());
    CloseHandle(h);
    return v;
}

}  // namespace

TEST(FileText, LinesComeWithoutTheirEndsWhateverTheEnds)
{
    std::string path = tempFile("ends.txt", "one\r\ntwo\nthree\rfour\r\n\r\nlast");
    // CR LF, LF and CR each end one line. Two line ends in a row give an empty line, and the last
    // line counts although nothing ends it.
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three", "four", "", "last"}), allLines(path, 260));
    EXPECT_TRUE(allLines(tempFile("empty.txt", ""), 260).empty());
    // A CR LF split over the reader's blocks is one line end.
    std::string edge(511, 'a');
    // 511 letters make the CR byte 512 and the LF byte 513, so a reader with 512-byte blocks meets
    // them in different blocks. Taking them as two ends would add an empty line before "next".
    path = tempFile("edge.txt", edge + "\r\nnext\r\n");
    EXPECT_EQ((std::vector<std::string>{edge, "next"}), allLines(path, 1000));
}

TEST(FileText, LongLinesAreConsumedWholeAndCutAtACharacterBoundary)
{
    std::string longLine(300, 'x');
    std::string path = tempFile("long.txt", longLine + "\r\nafter\r\n");
    std::vector<std::string> v = allLines(path, 260);
    ASSERT_EQ(2u, v.size());
    // The 260 bytes include the terminator, so 259 characters fit. The other 41 are dropped with
    // their line and do not come back as a line of their own.
    EXPECT_EQ(std::string(259, 'x'), v[0]);
    EXPECT_EQ("after", v[1]);

    // The bytes 82 A0 form one character only in code page 932, so the boundary can be tried only
    // where that is the active one.
    if (GetACP() == 932) {
        std::string wide;
        for (int i = 0; i < 150; ++i)
            wide += "\x82\xA0";  // あ
        v = allLines(tempFile("wide.txt", wide + "\r\n"), 260);
        ASSERT_EQ(1u, v.size());
        // 259 bytes are free for text. 129 characters take 258, and the last free byte would hold
        // only a lead byte.
        EXPECT_EQ(258u, v[0].size()) << "129 whole characters, not half of the 130th";
    }

    // A buffer of fewer than 3 bytes takes nothing, not even a line.
    HANDLE h = openRead(path);
    char small[2] = {'q', 'q'};
    EXPECT_EQ(0, jFileGets(h, small, 2, 1));
    char buf[400];
    // Still the first line in full, which shows that the refused call did not move the file
    // position.
    ASSERT_EQ(1, jFileGets(h, buf, sizeof buf, 1));
    EXPECT_EQ(longLine, std::string(buf));
    CloseHandle(h);
    EXPECT_EQ(0, jFileGets(INVALID_HANDLE_VALUE, buf, sizeof buf, 1));
}

TEST(FileText, LineListsHoldAtMostTheLinesAndBytesAsked)
{
    std::string path = tempFile("list.csv", "a,1\r\nbb,2\r\nccc,3\r\ndddd,4\r\n");
    HANDLE h = openRead(path);
    // Describes the block that jFileGetA returns as an untyped pointer. The order of the fields
    // has to match that block, since the cast below checks nothing.
    struct Lines {
        int nCount;
        int nMax;
        char** ppText;
    };
    auto* l = static_cast<Lines*>(jFileGetA(h, 1, 3, 3));
    CloseHandle(h);
    ASSERT_NE(nullptr, l);
    ASSERT_EQ(3, l->nCount);
    EXPECT_STREQ("a,1", l->ppText[0]);
    // "bb,2" is cut to three bytes while "a,1" fits whole, so the byte limit does not count the
    // terminator. The fourth line of the file is beyond the line limit. The texts are read after
    // the file is closed, so the list holds them itself.
    EXPECT_STREQ("bb,", l->ppText[1]);
    EXPECT_STREQ("ccc", l->ppText[2]);
    EXPECT_EQ(1, jFileFreeA(l));
    h = openRead(tempFile("none.csv", ""));
    // An empty file gives no list at all, so there is nothing to free here.
    EXPECT_EQ(nullptr, jFileGetA(h, 1, 10000, 2048));
    CloseHandle(h);
}

TEST(FileText, CsvFilesFillTextSheets)
{
    std::string path = tempFile("table.csv", "RJ-900X,1200\r\n\"Name, with comma\",\"say \"\"hi\"\"\",3\r\n\r\nlast\r\n");
    HTSH sheet = jmtTSH_Open();
    // A cell far outside the table: if loading kept old contents, the sheet would have at least 10
    // rows instead of 4.
    jmtTSH_SetText(sheet, 9, 9, "old");
    ASSERT_EQ(1, jTSH_LoadCSV(sheet, path.c_str(), 0));
    // The blank third line counts as a row, which puts "last" in row 3. Quotes keep the comma
    // inside a field, and a doubled quote stands for one.
    EXPECT_EQ(4, jmtTSH_GetRowNum(sheet));
    EXPECT_STREQ("RJ-900X", jmtTSH_GetText(sheet, 0, 0));
    EXPECT_STREQ("1200", jmtTSH_GetText(sheet, 0, 1));
    EXPECT_STREQ("Name, with comma", jmtTSH_GetText(sheet, 1, 0));
    EXPECT_STREQ("say \"hi\"", jmtTSH_GetText(sheet, 1, 1));
    EXPECT_STREQ("3", jmtTSH_GetText(sheet, 1, 2));
    EXPECT_STREQ("last", jmtTSH_GetText(sheet, 3, 0));
    EXPECT_EQ(0, jTSH_LoadCSV(sheet, (path + ".missing").c_str(), 0));
    jmtTSH_Close(sheet);
}

TEST(FileText, LineListsAreTesselsOwn)
{
    HTLN list = jTLN_Open();
    ASSERT_NE(nullptr, list);
    // Index -1 appends, and the result is the index of the new line, here 0.
    EXPECT_EQ(0, jTLN_SetText(list, -1, "first"));
    jmtTLN_SetText(list, -1, "second");  // written on the other side
    EXPECT_EQ(2, jTLN_GetNum(list));
    // Filled beforehand so that the call with index 5, out of range, has to empty the buffer and
    // not merely return 0.
    char buf[260] = "junk";
    EXPECT_EQ(1, jTLN_GetText(list, 1, buf, 260));
    EXPECT_STREQ("second", buf);
    EXPECT_EQ(0, jTLN_GetText(list, 5, buf, 260));
    EXPECT_STREQ("", buf);
    EXPECT_STREQ("first", jTLN_PointText(list, 0));
    EXPECT_STREQ("first", jmtTLN_PointText(list, 0));
    EXPECT_EQ(1, jTLN_Close(list));
}

TEST(FileText, FileWrappersAreTheWin32Functions)
{
    std::string path = tempFile("raw.bin", "0123456789");
    HANDLE h = jFileCreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // Writing "AB" at position 4 replaces the digits 4 and 5 and leaves the file 10 bytes long.
    EXPECT_EQ(4u, jFileSetFilePointer(h, 4, nullptr, FILE_BEGIN));
    DWORD done = 0;
    ASSERT_TRUE(jFileWriteFile(h, "AB", 2, &done, nullptr));
    // The write left the position at 6, so the file is rewound before all 10 bytes are read.
    jFileSetFilePointer(h, 0, nullptr, FILE_BEGIN);
    // One byte more than is read, and zeroed, so the result is a terminated string.
    char back[11] = {};
    ASSERT_TRUE(jFileReadFile(h, back, 10, &done, nullptr));
    EXPECT_EQ(10u, done);
    EXPECT_STREQ("0123AB6789", back);
    EXPECT_TRUE(jFileCloseHandle(h));
}
