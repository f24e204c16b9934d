// The main environment file: cases of single lines over small buffers, a write-then-read
// round trip of every field, and the file roads of the frame record.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>

#include "envfile.h"
#include "frameinfo.h"
#include "jbase.h"
#include "kvtest.h"
#include "kvapp.h"
#include "lists.h"
#include "recent.h"

namespace {

// Checks how environment text is parsed into settings, how settings are formatted back to text,
// and how a save and a load carry them from one frame record to the next. Data gives a case its
// own record: the constructor sets it up with one built-in item in each source list, and the
// destructor closes both lists, so a copied Data would close them twice. Parsing lays lines over
// whatever the record already holds, which lets a test plant a value, or parse twice, and see
// whether a line was taken or ignored. The last two tests leave Data aside and go through
// FrameInfo and files in the temporary folder.
struct Data {
    EnvFileData d;
    Data()
    {
        // The zeroing has to come first: the defaults call gets only d.env, so fields outside it,
        // such as nRecent and bFaceRead, start from this zero.
        memset(&d, 0, sizeof d);
        jEnvInitDefaultsIn(&d.env, "C:\\Kavira");
        d.nUiMode = 1;
        d.nSideMode = 2;
        d.nMdiStyle = -1;
        d.hSources = jFolderListOpen(0);
        d.hSourcesInlay = jFolderListOpen(0);
        FolderItem it = {};
        it.nId = 9;
        strcpy(it.szName, "built-in");
        strcpy(it.szFolder, "C:\\Kavira\\a");
        // Index -1 appends. fillAll stores two items this way and both come back in the order they
        // were added.
        jFolderListSetItem(d.hSources, -1, &it);
        jFolderListSetItem(d.hSourcesInlay, -1, &it);
    }
    ~Data()
    {
        jFolderListClose(d.hSources);
        jFolderListClose(d.hSourcesInlay);
    }
    // Nothing is reset between calls, so a second parse on the same record starts from the result
    // of the first.
    void parse(const std::string& text) { jEnvParse(text.data(), text.size(), &d); }
    std::string sourceName(HMTBUF list, int i)
    {
        FolderItem it;
        return jFolderListGetItem(list, i, &it) ? it.szName : "<none>";
    }
    std::string sourceFolder(HMTBUF list, int i)
    {
        FolderItem it;
        return jFolderListGetItem(list, i, &it) ? it.szFolder : "<none>";
    }
};

TEST(EnvFile, TableHasTheWritersLines)
{
    int n = 0;
    const EnvField* t = jEnvTable(&n);
    // Asserted rather than expected because the checks below index as far as t[45]. A line added
    // to or taken from the table shifts the later indexes as well as this count.
    ASSERT_EQ(47, n);
    EXPECT_STREQ(";     Kavira Ver3.x Environmet Define File", t[1].pszLead);
    EXPECT_STREQ("PAPERLAND     = ", t[10].pszLead);
    EXPECT_STREQ("OPENFILELISTCNT= ", t[36].pszLead);
    EXPECT_STREQ("FACECOLOR= ", t[40].pszLead);
    EXPECT_STREQ("MDISTYLE = ", t[41].pszLead);
    EXPECT_STREQ("PF_INTENT   = ", t[45].pszLead);
}

TEST(EnvFile, TextValues)
{
    struct Case {
        const char* what;
        std::string text;
        const char* prn;
    } cases[] = {
        {"plain", "PRNNAME     = Rolljet 50\r\n", "Rolljet 50"},
        {"LF only, no blanks", "PRNNAME=Rolljet\n", "Rolljet"},
        {"double-byte blank before =", "PRNNAME\x81\x40= Rolljet\r\n", "Rolljet"},
        {"blank inside the key", "PRN NAME = Rolljet", "Rolljet"},
        {"double-byte blanks before the value", "PRNNAME =\x81\x40\x81\x40Rolljet", "Rolljet"},
        {"trailing blanks kept", "PRNNAME = Rolljet  ", "Rolljet  "},
        {"Shift-JIS value", "PRNNAME = \x95\x5C\x8E\xA6", "\x95\x5C\x8E\xA6"},
        {"lower-case key", "prnname = x", "old"},
        {"no =", "PRNNAME x", "old"},
        {"comment", ";PRNNAME = x", "old"},
        {"empty value", "PRNNAME =", ""},
        {"later line wins", "PRNNAME = a\r\nPRNNAME = b\r\n", "b"},
        {"empty file", "", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data t;
        // The planted value separates an ignored line from one that stores an empty text: "PRNNAME
        // x" leaves "old", while "PRNNAME =" gives "".
        strcpy(t.d.env.szPrnName, "old");
        t.parse(c.text);
        EXPECT_STREQ(c.prn, t.d.env.szPrnName);
    }
}

TEST(EnvFile, LongTextsAreBoundedAtCharacterBoundaries)
{
    Data t;
    t.parse("PRNNAME = " + std::string(70, 'p'));
    EXPECT_EQ(std::string(63, 'p'), t.d.env.szPrnName);  // field size - 1
    // 62 single bytes and then a double-byte character that would need bytes 63 and 64.
    t.parse("PRNNAMERJ = " + std::string(62, 'r') + "\x95\x5C");
    EXPECT_EQ(std::string(62, 'r'), t.d.env.szPrnNameRJ);
    t.parse("PAPERNAME = " + std::string(40, 'n'));
    // The bound belongs to the field: 40 characters are cut to 31 here, where a printer name keeps
    // 63.
    EXPECT_EQ(std::string(31, 'n'), t.d.env.paper.szName);
    // A folder of 600 characters keeps 511, and the rest of the line is no further line.
    t.parse("OPENPATH = " + std::string(600, 'o') + "NETENV = 0\r\nUNDOMAX = 7\r\n");
    EXPECT_EQ(std::string(511, 'o'), t.d.env.szOpenPath);
    EXPECT_EQ(-1, t.d.env.nNetEnv);
    // The 7 stands after the line end, so it shows that reading picks up again at the next line
    // once an over-long one has been cut.
    EXPECT_EQ(7, t.d.env.nUndoMax);
}

TEST(EnvFile, NumberValues)
{
    struct Case {
        const char* line;
        // A member pointer lets one loop check different int fields. VQUALITY = 1 is listed twice
        // because that one line sets both nVQuality and nVQualityNow.
        int EnvSettings::*field;
        int expect;
    } cases[] = {
        {"UNDOMAX = 12", &EnvSettings::nUndoMax, 12},
        {"UNDOMAX = -5", &EnvSettings::nUndoMax, 3},      // out of range: default kept
        {"UNDOMAX = abc", &EnvSettings::nUndoMax, 0},     // no number reads 0
        {"UNDOUSE = 0", &EnvSettings::bUndoUse, 0},
        {"NETENV = 1", &EnvSettings::nNetEnv, 1},
        {"NETENV 1", &EnvSettings::nNetEnv, -1},
        {"netenv = 1", &EnvSettings::nNetEnv, -1},
        {"NETENV = 5", &EnvSettings::nNetEnv, -1},
        {"IMPORTSIZE = 2", &EnvSettings::nImportSize, 2},
        {"IMPORTSIZE = 3", &EnvSettings::nImportSize, 0},
        {"SELECTAREA = 0", &EnvSettings::nSelectArea, 0},
        {"PENRESIZE = 1", &EnvSettings::bPenResize, 1},
        {"OPENLOCK = 1", &EnvSettings::bOpenLock, 1},
        {"IMPORTLOCK = 1", &EnvSettings::bImportLock, 1},
        {"VQUALITY = 1", &EnvSettings::nVQuality, 1},
        {"VQUALITY = 1", &EnvSettings::nVQualityNow, 1},
        {"VQUALITY = 5", &EnvSettings::nVQuality, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case needs a fresh record, since the expected 3 for UNDOMAX = -5 and -1 for NETENV
        // = 5 are the defaults. A shared record would still hold 12 or 1 from an earlier case.
        Data t;
        t.parse(c.line);
        EXPECT_EQ(c.expect, t.d.env.*c.field);
    }
}

TEST(EnvFile, PaperAndModes)
{
    // The three parses share this record on purpose: the second must find the sizes and the intent
    // left by the first.
    Data t;
    t.parse("PAPERMCN    = Rolljet 50\r\nPAPERNAME   = A3\r\nPAPERW      = 297.00\r\n"
            "PAPERH      = 420.5\r\nPAPERLAND     = 1\r\nAPPMODE     = 0\r\nPF_INTENT   = 2\r\n");
    EXPECT_STREQ("Rolljet 50", t.d.env.paper.szMcn);
    EXPECT_STREQ("A3", t.d.env.paper.szName);
    EXPECT_FLOAT_EQ(297.0f, t.d.env.paper.fWidth);
    EXPECT_FLOAT_EQ(420.5f, t.d.env.paper.fHeight);
    EXPECT_EQ(1, t.d.env.paper.bLandPaper);
    EXPECT_EQ(0, t.d.nUiMode);
    // One APPMODE line sets two fields: 0 gives 0 and 0, 2 gives 2 and 2, and the unknown 7 gives
    // 1 with side mode 2.
    EXPECT_EQ(0, t.d.nSideMode);
    EXPECT_EQ(2, t.d.env.pf.nPfIntent);

    t.parse("APPMODE = 2\r\nPAPERW = 0\r\nPAPERH = -3\r\nPF_INTENT = 9\r\n");
    EXPECT_EQ(2, t.d.nUiMode);
    EXPECT_EQ(2, t.d.nSideMode);
    // The 297 comes from the first parse, so a refused width leaves the current value alone and
    // does not go back to a default.
    EXPECT_FLOAT_EQ(297.0f, t.d.env.paper.fWidth);  // no paper of 0 mm
    EXPECT_FLOAT_EQ(420.5f, t.d.env.paper.fHeight);
    EXPECT_EQ(2, t.d.env.pf.nPfIntent);

    t.parse("APPMODE = 7\r\n");  // no menu set for 7: the beginner mode
    // The mode was 2 before this line, so the 1 shows that an unknown mode is replaced, unlike the
    // refused paper sizes and intent, which leave the old value.
    EXPECT_EQ(1, t.d.nUiMode);
    EXPECT_EQ(2, t.d.nSideMode);
}

TEST(EnvFile, SourceLists)
{
    Data t;
    t.parse("SOSLIST     = 1,one,C:\\x\r\nSOSLIST     = 2,\"t,wo\",C:\\y\r\n");
    // The list began with the built-in item, yet the count is 2 and not 3: the first SOSLIST line
    // of a parse empties the list and the second only adds to it.
    ASSERT_EQ(2, jFolderListGetNum(t.d.hSources));
    EXPECT_EQ("one", t.sourceName(t.d.hSources, 0));
    // Quotes protect the comma, so "t,wo" stays one field and the line still has three.
    EXPECT_EQ("t,wo", t.sourceName(t.d.hSources, 1));
    EXPECT_EQ("C:\\y", t.sourceFolder(t.d.hSources, 1));
    EXPECT_EQ(1, jFolderListGetNum(t.d.hSourcesInlay));  // the other list keeps its items

    // A first line with four fields empties the list but adds nothing.
    Data u;
    u.parse("SOSLIST_IIL     = 1,a,C:\\x,extra\r\n");
    EXPECT_EQ(0, jFolderListGetNum(u.d.hSourcesInlay));
    EXPECT_EQ(1, jFolderListGetNum(u.d.hSources));

    // Names and folders are bounded.
    Data v;
    v.parse("SOSLIST = 3," + std::string(80, 'n') + "," + std::string(600, 'f'));
    ASSERT_EQ(1, jFolderListGetNum(v.d.hSources));
    EXPECT_EQ(std::string(63, 'n'), v.sourceName(v.d.hSources, 0));
    EXPECT_EQ(511u, v.sourceFolder(v.d.hSources, 0).size());
}

TEST(EnvFile, RecentFilesAndFaceColour)
{
    Data t;
    t.parse("OPENFILELIST   = 0,C:\\a.dgx\r\nOPENFILELIST   = 1,\r\nOPENFILELIST   = 2,C:\\b.dgx\r\n");
    // The entry with an empty path is skipped without leaving a gap, so the file written with
    // index 2 lands in slot 1.
    ASSERT_EQ(2, t.d.nRecent);
    EXPECT_STREQ("C:\\a.dgx", t.d.szRecent[0]);
    EXPECT_STREQ("C:\\b.dgx", t.d.szRecent[1]);

    Data six;
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += "OPENFILELIST = " + std::to_string(i) + ",C:\\" + std::to_string(i) + ".dgx\r\n";
    six.parse(text);
    // Six lines, numbered 0 to 5, meet five slots: the first five stay and C:\5.dgx is dropped.
    EXPECT_EQ(5, six.d.nRecent);
    EXPECT_STREQ("C:\\4.dgx", six.d.szRecent[4]);

    struct Case {
        const char* line;
        int read;
        // A COLORREF holds red in its lowest byte, so 1,2,3 becomes 0x030201. Red 257 is 0x101,
        // whose low byte is again 1.
        COLORREF colour;
    } faces[] = {
        {"FACECOLOR= 1,2,3,0", 1, 0x030201},
        {"FACECOLOR= 257,2,3,-1", 1, 0x030201},  // low bytes
        {"FACECOLOR= 1,2,3,4", 1, (COLORREF)-1},
        {"FACECOLOR= 1,2,3", 0, 0},
        {"FACECOLOR= 1,,2,3,0", 1, 0x030201},     // runs of commas count as one
    };
    for (const Case& c : faces) {
        SCOPED_TRACE(c.line);
        Data f;
        f.parse(c.line);
        EXPECT_EQ(c.read, f.d.bFaceRead);
        // The colour is compared only when the line was read; the 0 in the three-number case is
        // just a filler.
        if (c.read) {
            EXPECT_EQ(c.colour, f.d.crFace);
        }
    }
}

// Fills every field with a value that differs from the defaults.
void fillAll(EnvFileData& d)
{
    EnvSettings& e = d.env;
    // The last character is a Shift-JIS pair whose second byte is 0x5C, the same as a backslash,
    // so the round trip also covers a byte that could be mistaken for one.
    strcpy(e.szPrnName, "Rolljet 50 \x95\x5C");
    strcpy(e.szPrnNameRJ, "Rolljet 80");
    strcpy(e.paper.szMcn, "Rolljet 50");
    strcpy(e.paper.szName, "Roll 500");
    // Both sizes need at most two decimals, as many as the writer puts out (500.25), so nothing is
    // lost to rounding on the way through the text.
    e.paper.fWidth = 500.25f;
    e.paper.fHeight = 1234.5f;
    e.paper.bLandPaper = 1;
    d.nUiMode = 2;
    d.nSideMode = 2;
    strcpy(e.szFontFolder, "D:\\fonts");
    strcpy(e.szOpenPath, "D:\\open,with comma");
    e.bOpenLock = 1;
    strcpy(e.szImportPath, "D:\\import");
    e.bImportLock = 1;
    strcpy(e.szSosDir, "D:\\sos");
    e.nSelectArea = 0;
    e.bUndoUse = 0;
    e.nUndoMax = 42;
    // Both quality fields get the same value because reading one VQUALITY line sets them together;
    // a differing pair would not match after the round trip.
    e.nVQuality = 1;
    e.nVQualityNow = 1;
    e.bPenResize = 1;
    e.nImportSize = 2;
    e.nNetEnv = 0;
    d.nRibbonA = 3;
    d.nRibbonB = 4;
    d.nMdiStyle = 0x01000000;
    strcpy(e.pf.szPfRgb, "D:\\p\\rgb.icm");
    strcpy(e.pf.szPfCmyk, "D:\\p\\cmyk.icc");
    e.pf.nPfIntent = 3;
    // Without this the built-in item would stay in front of the two added below, and the count of
    // 2 after reading would not hold.
    jFolderListClear(d.hSources);
    FolderItem it = {};
    it.nId = 5;
    strcpy(it.szName, "n\"q,x");
    strcpy(it.szFolder, "E:\\with,comma");
    jFolderListSetItem(d.hSources, -1, &it);
    // The same item can be reused because the list keeps its own copy: the first entry later comes
    // back with its own name and folder.
    it.nId = 6;
    strcpy(it.szName, "second");
    strcpy(it.szFolder, "E:\\b");
    jFolderListSetItem(d.hSources, -1, &it);
    jFolderListClear(d.hSourcesInlay);
    d.nRecent = 2;
    strcpy(d.szRecent[0], "C:\\docs\\a,b.dgx");
    strcpy(d.szRecent[1], "C:\\docs\\c.dgx");
}

TEST(EnvFile, WriteThenReadHoldsEveryField)
{
    Data a;
    fillAll(a.d);
    EnvText text;
    envTextInit(&text);
    ASSERT_EQ(1, jEnvFormat(&a.d, &text));
    // The text is copied by its size before envTextFree releases the buffer; from here on only the
    // copy may be used.
    std::string written(text.pData, text.nSize);
    envTextFree(&text);
    // A find result of 0 means that the file begins with exactly this header, directly followed by
    // the printer name line.
    EXPECT_EQ(0u, written.find(";\r\n;     Kavira Ver3.x Environmet Define File\r\n;\r\nPRNNAME     = "));
    EXPECT_NE(std::string::npos, written.find("\r\nPAPERW      = 500.25\r\n"));
    EXPECT_NE(std::string::npos, written.find("\r\nOPENFILELISTCNT= 2\r\n"));
    // Unused recent slots are written too, with an empty path, up to index 4. The reader skips
    // them, which is why nRecent comes back as 2 and not 5.
    EXPECT_NE(std::string::npos, written.find("\r\nOPENFILELIST   = 4,\r\n"));

    // The second record starts from the plain defaults, so a value set only by fillAll can reach
    // it through the written text alone.
    Data b;
    b.parse(written);
    const EnvSettings& x = a.d.env;
    const EnvSettings& y = b.d.env;
    EXPECT_STREQ(x.szPrnName, y.szPrnName);
    EXPECT_STREQ(x.szPrnNameRJ, y.szPrnNameRJ);
    EXPECT_STREQ(x.paper.szMcn, y.paper.szMcn);
    EXPECT_STREQ(x.paper.szName, y.paper.szName);
    EXPECT_FLOAT_EQ(x.paper.fWidth, y.paper.fWidth);
    EXPECT_FLOAT_EQ(x.paper.fHeight, y.paper.fHeight);
    EXPECT_EQ(x.paper.bLandPaper, y.paper.bLandPaper);
    EXPECT_EQ(a.d.nUiMode, b.d.nUiMode);
    EXPECT_EQ(a.d.nSideMode, b.d.nSideMode);
    EXPECT_STREQ(x.szFontFolder, y.szFontFolder);
    EXPECT_STREQ(x.szOpenPath, y.szOpenPath);
    EXPECT_EQ(x.bOpenLock, y.bOpenLock);
    EXPECT_STREQ(x.szImportPath, y.szImportPath);
    EXPECT_EQ(x.bImportLock, y.bImportLock);
    EXPECT_STREQ(x.szSosDir, y.szSosDir);
    EXPECT_EQ(x.nSelectArea, y.nSelectArea);
    EXPECT_EQ(x.bUndoUse, y.bUndoUse);
    EXPECT_EQ(x.nUndoMax, y.nUndoMax);
    EXPECT_EQ(x.nVQuality, y.nVQuality);
    EXPECT_EQ(x.nVQualityNow, y.nVQualityNow);
    EXPECT_EQ(x.bPenResize, y.bPenResize);
    EXPECT_EQ(x.nImportSize, y.nImportSize);
    EXPECT_EQ(x.nNetEnv, y.nNetEnv);
    EXPECT_EQ(a.d.nRibbonA, b.d.nRibbonA);
    EXPECT_EQ(a.d.nRibbonB, b.d.nRibbonB);
    EXPECT_EQ(a.d.nMdiStyle, b.d.nMdiStyle);
    EXPECT_STREQ(x.pf.szPfRgb, y.pf.szPfRgb);
    EXPECT_STREQ(x.pf.szPfCmyk, y.pf.szPfCmyk);
    EXPECT_EQ(x.pf.nPfIntent, y.pf.nPfIntent);
    // Names and folders with commas and quotes come back (the folder is written quoted).
    ASSERT_EQ(2, jFolderListGetNum(b.d.hSources));
    EXPECT_EQ("n\"q,x", b.sourceName(b.d.hSources, 0));
    EXPECT_EQ("E:\\with,comma", b.sourceFolder(b.d.hSources, 0));
    EXPECT_EQ("second", b.sourceName(b.d.hSources, 1));
    // The empty inlay list writes no line, so the built-in list stays.
    EXPECT_EQ(1, jFolderListGetNum(b.d.hSourcesInlay));
    ASSERT_EQ(2, b.d.nRecent);
    EXPECT_STREQ("C:\\docs\\a,b.dgx", b.d.szRecent[0]);
    EXPECT_STREQ("C:\\docs\\c.dgx", b.d.szRecent[1]);
}

std::string narrow(const std::wstring& w)
{
    char buf[MAX_PATH];
    // The length -1 makes the conversion include the terminator, so the result with it must fit
    // into MAX_PATH bytes.
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return buf;
}

TEST(EnvFile, FrameRecordThroughTheFile)
{
    FrameInfo* fi = jFrameCreateInfo();
    ASSERT_TRUE(fi != NULL);
    std::string path = narrow(kvTempDir()) + "\\KVFRONT.env";
    // This needs a temporary folder without a KVFRONT.env, so it has to run before the save below.
    EXPECT_EQ(0, jEnvLoadFrom(path.c_str(), fi));  // no file: defaults stay
    EXPECT_EQ(1, fi->nUiMode);
    fi->nUiMode = 0;
    // Set along with nUiMode, since loading a mode of 0 brings the side mode to 0 as well.
    fi->side1.nMode = 0;
    fi->pEnv->nUndoMax = 17;
    strcpy(fi->pEnv->szPrnName, "Rolljet 80");
    FolderItem extra = {};
    extra.nId = 77;
    strcpy(extra.szName, "mine");
    strcpy(extra.szFolder, "D:\\mine");
    jFolderListSetItem(fi->hSources, -1, &extra);
    // Counted after the append, so sources - 1 is the index of the added item when the list is
    // read back below.
    int sources = jFolderListGetNum(fi->hSources);
    RecentFileList* recent = &fi->recent;
    jRecentFileAdd(recent, "C:\\old.dgx");
    jRecentFileAdd(recent, "C:\\a, b.dgx");  // the newest first
    ASSERT_EQ(1, jEnvSaveTo(path.c_str(), fi));
    // The first record is gone before the second is made, so the two have no live state in common.
    jFrameFreeInfo(fi);

    FrameInfo* next = jFrameCreateInfo();
    ASSERT_TRUE(next != NULL);
    EXPECT_EQ(0, next->recent.nCount) << "a new record starts without recent files";
    ASSERT_EQ(1, jEnvLoadFrom(path.c_str(), next));
    recent = &next->recent;
    EXPECT_EQ(0, next->nUiMode);
    EXPECT_EQ(0, next->side1.nMode);
    EXPECT_EQ(17, next->pEnv->nUndoMax);
    EXPECT_STREQ("Rolljet 80", next->pEnv->szPrnName);
    char slot[260];
    ASSERT_EQ(1, jRecentFileGet(recent, 0, slot));
    // The path holds a comma and a blank, and still comes back whole and in first place: loading
    // keeps the saved order and does not turn it round.
    EXPECT_STREQ("C:\\a, b.dgx", slot);
    ASSERT_EQ(1, jRecentFileGet(recent, 1, slot));
    EXPECT_STREQ("C:\\old.dgx", slot);
    EXPECT_EQ(0, jRecentFileGet(recent, 2, slot));
    // The face colour is written as the system's and read back into the application's store.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), jAppSetFaceColor(0xE6E6E6));
    // The source list comes back as it was written, the user's item last.
    ASSERT_EQ(sources, jFolderListGetNum(next->hSources));
    FolderItem last;
    ASSERT_EQ(1, jFolderListGetItem(next->hSources, sources - 1, &last));
    EXPECT_EQ(77, last.nId);
    EXPECT_STREQ("D:\\mine", last.szFolder);
    jFrameFreeInfo(next);
}

// A save that fails half way (a full disk) leaves the last good file byte for byte.
TEST(EnvFile, FailedSaveKeepsThePreviousFile)
{
    FrameInfo* fi = jFrameCreateInfo();
    ASSERT_TRUE(fi != NULL);
    std::string path = narrow(kvTempDir()) + "\\KVFRONT-fail.env";
    fi->pEnv->nUndoMax = 5;
    ASSERT_EQ(1, jEnvSaveTo(path.c_str(), fi));
    std::string good;
    {
        size_t n = 0;
        char* bytes = jFilesReadWhole(path.c_str(), 1 << 20, &n);
        ASSERT_TRUE(bytes != NULL);
        // The bytes are taken with their count, and the block from jFilesReadWhole belongs to the
        // caller, who releases it with jMemFree.
        good.assign(bytes, n);
        jMemFree(bytes);
    }
    // The setting must differ from the saved 5; otherwise a save that got through would write the
    // same bytes and the comparison would prove nothing.
    fi->pEnv->nUndoMax = 9;
    for (int step = 2; step <= 4; ++step) {
        SCOPED_TRACE(step);
        jFilesAtomicTestFail(step);
        EXPECT_EQ(0, jEnvSaveTo(path.c_str(), fi));
        // The forced failure stays set until it is cleared with 0. The check before it is an
        // EXPECT, which does not leave the test, so this reset runs even when that check fails.
        jFilesAtomicTestFail(0);
        size_t n = 0;
        char* bytes = jFilesReadWhole(path.c_str(), 1 << 20, &n);
        ASSERT_TRUE(bytes != NULL);
        EXPECT_EQ(good, std::string(bytes, n));
        jMemFree(bytes);
    }
    jFrameFreeInfo(fi);
}

}  // namespace
