// The settings store and the spool library as the module relies on them.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "jregs.h"
#include "jspool.h"
#include "rjtest.h"

namespace {

// Checks the settings store, the spool library and the colour profile lists through their public
// calls, mostly by comparing the files they leave with exact bytes. The store tests set a current
// directory, write keys beneath it, flush and read back, also from a memory-only store and from
// damaged files. The spool tests push bytes through a job writing to a file port and look at what
// arrives after an abort, an overflow or a spool file. Files are made in the temporary folder
// under a name of each test's own.
std::string tempPath(const char* name)
{
    return narrow(kvTempDir()) + "\\" + name;
}

}  // namespace

// Writes three nested directories, compares the file byte for byte, then opens it afresh so that
// the values read can only come from the disk.
TEST(Regs, RoundTripThroughAFile)
{
    std::string path = tempPath("round.rgs");
    RegsHandle r = jRegsOpen(path.c_str());
    ASSERT_NE(r, nullptr);
    // Five bytes take in the terminating zero, so a longer text that merely starts with these
    // letters doesn't match.
    EXPECT_EQ(memcmp(r, "REGS", 5), 0);  // how a device module tells a handle from a text
    jRegsOpenDirectory(r, "\\DEVICE");
    EXPECT_EQ(jRegsSetString(r, "TITLE", "machine"), 1);
    jRegsOpenDirectory(r, "PRINTER");  // relative to \DEVICE
    EXPECT_EQ(jRegsSetInt(r, "ANGLE", -45), 1);
    jRegsOpenDirectory(r, "COLORPF");
    // 0x5C is also the backslash that separates directories, so the value must pass through
    // without being taken for a path.
    EXPECT_EQ(jRegsSetString(r, "NAME", "\x95\x5C\x8E\xA6"), 1);  // Shift-JIS with a 0x5C trail byte
    ASSERT_EQ(jRegsFlash(r), 1);
    jRegsClose(r);
    EXPECT_EQ(readFileBytes(path),
              "; Kavira settings\r\n[\\DEVICE]\r\nTITLE=machine\r\n[\\DEVICE\\PRINTER]\r\nANGLE=-45\r\n"
              "[\\DEVICE\\PRINTER\\COLORPF]\r\nNAME=\x95\x5C\x8E\xA6\r\n");
    // No side file with the .new ending may remain once the flush has succeeded.
    EXPECT_EQ(GetFileAttributesA((path + ".new").c_str()), INVALID_FILE_ATTRIBUTES);

    r = jRegsOpen(path.c_str());
    ASSERT_NE(r, nullptr);
    jRegsOpenDirectory(r, "\\device\\printer");  // names compare without letter case
    int angle = 0;
    EXPECT_EQ(jRegsGetInt(r, "angle", &angle), 1);
    EXPECT_EQ(angle, -45);
    EXPECT_EQ(jRegsDirExists(r, "COLORPF"), 1);
    EXPECT_EQ(jRegsDirExists(r, "\\DEVICE\\MCNINFO"), 0);
    // Counts the directories directly below the current one, \DEVICE\PRINTER; index 0 is then the
    // last valid one, and index 1 is refused below.
    EXPECT_EQ(jRegsGetDirCount(r), 1);
    char name[64];
    EXPECT_EQ(jRegsGetDirName(r, 0, name, sizeof name), 1);
    EXPECT_STREQ(name, "COLORPF");
    EXPECT_EQ(jRegsGetDirName(r, 1, name, sizeof name), 0);
    jRegsOpenDirectory(r, "COLORPF");
    char text[16];
    EXPECT_EQ(jRegsGetString(r, "NAME", text, sizeof text), 1);
    EXPECT_STREQ(text, "\x95\x5C\x8E\xA6");
    jRegsClose(r);
}

TEST(Regs, ReadingNumbersAndTexts)
{
    // An empty path gives a store held in memory only.
    RegsHandle r = jRegsOpen("");
    ASSERT_NE(r, nullptr);
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-7", -7}, {"+3", 3},
                 {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {" 5", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        jRegsSetString(r, "N", c.text);
        // Starts from a value that no case expects, so a result of 0 for "abc" or an empty text
        // proves that the call wrote it. The key exists, hence the return of 1 even without
        // digits.
        int v = 1234;
        EXPECT_EQ(jRegsGetInt(r, "N", &v), 1);
        EXPECT_EQ(v, c.value);
    }
    int v = 1234;
    EXPECT_EQ(jRegsGetInt(r, "MISSING", &v), 0);
    EXPECT_EQ(v, 1234);  // a missing key leaves the caller's value
    char buf[8] = "keep";
    EXPECT_EQ(jRegsGetString(r, "MISSING", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "keep");
    jRegsSetString(r, "LONG", "0123456789abcdef");
    EXPECT_EQ(jRegsGetString(r, "LONG", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "0123456");  // bounded, always terminated
    // What cannot be stored in one line is refused.
    EXPECT_EQ(jRegsSetString(r, "BAD", "two\r\nlines"), 0);
    // An equals sign in a key would move the split between key and value when the line is read
    // back; a key in brackets would look like a directory heading.
    EXPECT_EQ(jRegsSetString(r, "A=B", "x"), 0);
    EXPECT_EQ(jRegsSetString(r, "", "x"), 0);
    EXPECT_EQ(jRegsSetString(r, "[X]", "x"), 0);
    EXPECT_EQ(jRegsDeleteKey(r, "LONG"), 1);
    EXPECT_EQ(jRegsGetString(r, "LONG", buf, sizeof buf), 0);
    EXPECT_EQ(jRegsClear(r), 1);
    EXPECT_EQ(jRegsGetInt(r, "N", &v), 0);
    EXPECT_EQ(jRegsFlash(r), 1);  // memory only: nothing to write
    jRegsClose(r);
    // Differs from a handle's mark in the fourth byte, where the text already ends.
    char notAHandle[] = "REG";
    EXPECT_EQ(jRegsFlash(notAHandle), 0);
    EXPECT_EQ(jRegsGetInt(NULL, "N", &v), 0);
}

TEST(Regs, OpeningAndWritingFailures)
{
    EXPECT_EQ(jRegsOpen("Z:\\no\\such\\folder\\x.rgs"), nullptr);
    // A file with foreign lines: they are skipped, the rest is read.
    std::string path = tempPath("foreign.rgs");
    // Only \A, its K, \A\B and its L are well formed. The last line has no line end and must still
    // be read.
    writeFileBytes(path, "garbage\n[no backslash]\nX=1\n[\\A]\nK=v\n=empty\n[\\A\\B]\nL=w");
    RegsHandle r = jRegsOpen(path.c_str());
    ASSERT_NE(r, nullptr);
    jRegsOpenDirectory(r, "\\A\\B");
    char buf[8] = "";
    EXPECT_EQ(jRegsGetString(r, "L", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "w");
    jRegsOpenDirectory(r, "\\");
    // Just \A lies at the root: the heading without a backslash has made no directory.
    EXPECT_EQ(jRegsGetDirCount(r), 1);
    // The file is replaced whole: a folder in the file's place makes the flush fail cleanly.
    jRegsClose(r);
    std::string dirPath = tempPath("adir.rgs");
    CreateDirectoryA(dirPath.c_str(), NULL);
    r = jRegsOpen(dirPath.c_str());
    // Opening a folder as a store may be refused or may give a handle; with a handle, it is the
    // flush that has to fail. Either way no .new file may stay behind.
    if (r) {
        jRegsSetString(r, "K", "v");
        EXPECT_EQ(jRegsFlash(r), 0);
        jRegsClose(r);
    }
    EXPECT_EQ(GetFileAttributesA((dirPath + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
}

namespace {

// Opens a job on a file path with the device name left empty. The mode and spool file matter only
// to the test that gathers the job in a file first.
SplJob openFileJob(const std::string& port, int mode = 0, const std::string& spool = "")
{
    SpoolOpenInfo info = {};
    strcpy(info.szDocName, "test");
    strcpy(info.szPort, port.c_str());
    strcpy(info.szSpoolFile, spool.c_str());
    info.nMode = mode;
    info.nOne = 1;
    return jSplOpen(&info);
}

}  // namespace

// Two jobs in turn on one port: the second must add its four bytes after the first's, not replace
// them.
TEST(Spool, FilePortAppendsAndKeepsZeroBytes)
{
    std::string port = tempPath("port.prn");
    for (int round = 0; round < 2; ++round) {
        SplJob job = openFileJob(port);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(jSplGetStatus(job), 1);
        EXPECT_EQ(jSplWrite_s(job, "AB"), 1);
        EXPECT_EQ(jSplWrite_c(job, 0), 1);
        EXPECT_EQ(jSplWrite_c(job, 0x1FF), 1);  // one byte: the low eight bits
        EXPECT_EQ(jSplWritePrinter(job), 1);
        EXPECT_EQ(jSplEnd(job), 1);
        EXPECT_EQ(jSplClose(job), 1);
    }
    // The length is given because the text holds zero bytes, and the literal is split because A
    // and B would otherwise be read as further digits of the hex escape.
    EXPECT_EQ(readFileBytes(port), std::string("AB\0\xFF" "AB\0\xFF", 8));
}

// "kept" has already gone to the printer and "line1" lies before the abort point, so the abort
// drops only "half a line". The status is 0 from then on, yet a trailer written afterwards must
// still arrive, as a cancelled page needs one to end its stream.
TEST(Spool, AbortCutsAtTheAbortPointAndLaterBytesStillGo)
{
    std::string port = tempPath("abort.prn");
    SplJob job = openFileJob(port);
    ASSERT_NE(job, nullptr);
    jSplWrite_s(job, "kept");
    jSplWritePrinter(job);
    jSplWrite_s(job, "line1");
    jSplSetAbortPoint(job);
    jSplWrite_s(job, "half a line");
    EXPECT_EQ(jSplAbort(job), 1);
    EXPECT_EQ(jSplGetStatus(job), 0);
    jSplWrite_s(job, "trailer");
    jSplWritePrinter(job);
    jSplEnd(job);
    jSplClose(job);
    EXPECT_EQ(readFileBytes(port), "keptline1trailer");
}

// Sends 3 MiB, one byte at a time and with every byte value, in the mode that uses a spool file.
// The port must stay empty until jSplEnd, and the spool file must be gone after the close.
TEST(Spool, LongJobsOverflowTheBufferAndSpoolFilesAreSentAtTheEnd)
{
    std::string port = tempPath("long.prn");
    std::string spool = tempPath("long.spl");
    SplJob job = openFileJob(port, 1, spool);
    ASSERT_NE(job, nullptr);
    std::string expect;
    for (int i = 0; i < 3 * 1024 * 1024; ++i) {
        jSplWrite_c(job, i & 0xFF);
        expect += static_cast<char>(i & 0xFF);
    }
    EXPECT_EQ(readFileBytes(port), "");  // gathered in the spool file until the end
    EXPECT_EQ(jSplEnd(job), 1);
    jSplClose(job);
    EXPECT_EQ(readFileBytes(port), expect);
    EXPECT_EQ(GetFileAttributesA(spool.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A job needs a device or a port: empty info, a null pointer and an unknown printer name all give
// no job, and asking the status of no job answers 0.
TEST(Spool, NothingToWriteToIsNotOpened)
{
    SpoolOpenInfo info = {};
    EXPECT_EQ(jSplOpen(&info), nullptr);
    EXPECT_EQ(jSplOpen(NULL), nullptr);
    strcpy(info.szDevice, "No such printer anywhere");
    EXPECT_EQ(jSplOpen(&info), nullptr);
    EXPECT_EQ(jSplGetStatus(NULL), 0);
    char dev[260], port[260];
    jSplGetPort(dev, port);  // whatever the system has; both terminated
    EXPECT_LT(strlen(dev), 260u);
    EXPECT_LT(strlen(port), 260u);
}

// Saves more profiles than the reader has room for, then reads a hand-written list whose count and
// texts are too large.
TEST(ProfileLists, SaveLoadAndLimits)
{
    std::string path = tempPath("list.cpf");
    EXPECT_EQ(jColorLoadProfiles(path.c_str(), NULL, 50), 0);
    ColorProfile none[1];
    EXPECT_EQ(jColorLoadProfiles(path.c_str(), none, 50), 0);  // no file: no profiles
    ColorProfile list[60];
    for (int i = 0; i < 60; ++i) {
        jColorProfileInit(&list[i]);
        snprintf(list[i].szName, sizeof list[i].szName, "Paper %d", i);
        list[i].nDrawValue = i;
    }
    ASSERT_EQ(jColorSaveProfiles(path.c_str(), list, 60), 1);
    // Room for 50 of the 60 saved, so index 49 is the last slot filled and must hold the fiftieth
    // profile.
    ColorProfile back[50];
    EXPECT_EQ(jColorLoadProfiles(path.c_str(), back, 50), 50);  // never more than the caller's room
    EXPECT_STREQ(back[49].szName, "Paper 49");
    EXPECT_EQ(back[49].nDrawValue, 49);
    // Never set by this test: it comes from jColorProfileInit and has to survive the save and
    // load.
    EXPECT_STREQ(back[0].szSepFunc, "RgbToCmykFunc16");
    // A list claiming more profiles than it holds gives those it holds; long names are cut.
    std::string name(300, 'n');
    // The count says 40 but only P0 is there, so one profile is loaded. Its 300-character name is
    // cut to 63 and the 600-character file name to 259.
    writeFileBytes(path, "[\\CPF]\nCOUNT=40\n[\\CPF\\P0]\nNAME=" + name + "\nFILE1=" + name + name + "\n");
    EXPECT_EQ(jColorLoadProfiles(path.c_str(), back, 50), 1);
    EXPECT_EQ(strlen(back[0].szName), 63u);
    EXPECT_EQ(strlen(back[0].szFile1), 259u);
}
