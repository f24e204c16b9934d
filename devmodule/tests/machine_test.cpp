/*
 * Saves a printer's settings to files in a folder made for the running test, loads them back and
 * checks what the print module accepts, corrects or refuses. The fixture writes a profile list
 * there and starts the module on that folder, so the model table and the settings files come from
 * it. A MachineRecord carries the public part of a machine; its pPrivate points to the settings,
 * which exist while the machine is open, so a test opens or loads a record before it touches them.
 * Bad input is written through the jRegs calls, and the failure trap collects the refusal codes.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "jbase.h"
#include "jregs.h"
#include "kvfailtrap.h"
#include "rjtest.h"

namespace {

std::vector<MachineRecord> g_enumerated;
// The enumeration callback gets nothing but the record, so the results go into a global. A copy is
// stored, and the checks after the call do not depend on the pointer handed in.
void collect(MachineRecord* m)
{
    g_enumerated.push_back(*m);
}

// Builds a closed record: the memset leaves pPrivate null and szOutFile empty. The name is copied
// without a length check, so it must fit szName, and the module must be started first because
// g_rjModulePath is copied in.
MachineRecord machineOf(int model, const char* name)
{
    MachineRecord m;
    memset(&m, 0, sizeof m);
    m.nModel = model;
    strcpy(m.szName, name);
    strcpy(m.szModule, g_rjModulePath);
    m.nOne = 1;
    m.nDpiX = 297;
    m.nDpiY = 299;
    return m;
}

// Three profiles for the R50WIDE with file names that carry a foreign folder.
void writeProfileList(const std::string& folder)
{
    // The function returns void because ASSERT_EQ leaves it with a plain return. The foreign
    // folder in szFile1 lets the tests tell a name kept as read from one rebuilt in the module
    // folder.
    ColorProfile p[3];
    for (int i = 0; i < 3; ++i) {
        jColorProfileInit(&p[i]);
        sprintf(p[i].szName, "Paper %d (297x299)", i);
        sprintf(p[i].szFile1, "D:\\elsewhere\\paper%d.lut", i);
        p[i].bBuiltIn = i == 0;
    }
    strcpy(p[2].szSepFunc, "RgbToCmykFunc16_80");
    ASSERT_EQ(jColorSaveProfiles((folder + "\\RJR50W.cpf").c_str(), p, 3), 1);
}

// The settings reader's failure sink, trapped for one test.
using RjFailTrap = KvFailTrap<rjSetFailureSink>;

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Naming the folder after the test keeps the settings files of one test out of the lookups
        // of another.
        const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = narrow(kvTempDir()) + "\\" + name;
        CreateDirectoryA(folder.c_str(), NULL);
        // The list must be on disk before rjModuleInit, which fills the model table's profiles
        // from it; written later, the first model would have none.
        writeProfileList(folder);
        // Drops the tables of the test before, so that the init below reads this folder afresh.
        rjModuleTerm();
        // No DLL is written under this name. The path serves to make the folder the module folder,
        // where the .cpf and .rgs files are looked up.
        ASSERT_EQ(rjModuleInit((folder + "\\RJR50.dll").c_str(), NULL), 1);
        rjfake::install();
    }
    void TearDown() override
    {
        for (MachineRecord* m : open)
            jPrintCloseMachine(m);
    }
    MachineRecord* track(MachineRecord* m)
    {
        open.push_back(m);
        return m;
    }
    // The running test's module folder, without a closing backslash, so file names are added with
    // one in front.
    std::string folder;
    std::vector<MachineRecord*> open;
};

}  // namespace

TEST_F(MachineTest, ModelTableAndEnumeration)
{
    EXPECT_STREQ(g_rjModels[0].szClass, "Rolljet R50WIDE");
    // The hex escape ends at the R, which is no hex digit. A letter from A to F in its place would
    // be taken into the escape.
    EXPECT_STREQ(g_rjModels[1].szClass, "Rolljet R40\x81\x5eR40WIDE");  // full-width solidus in Shift-JIS
    EXPECT_STREQ(g_rjModels[2].szClass, "Rolljet R30\x81\x5eR30WIDE");
    EXPECT_STREQ(g_rjModels[0].szCpf, "RJR50W.cpf");
    EXPECT_STREQ(g_rjModels[2].szCpf, "RJR30W.cpf");
    EXPECT_EQ(g_rjModels[0].nProf, 3);
    EXPECT_EQ(g_rjModels[1].nProf, 0);  // no list file
    EXPECT_STREQ(g_rjModels[0].prof[1].szFile1, "D:\\elsewhere\\paper1.lut");  // the table keeps names as read
    g_enumerated.clear();
    // The count covers the models, not the rows of the table: row 3 exists but is empty, and
    // jPrintGetCpfPath refuses it further down.
    EXPECT_EQ(jPrintEnumMachine(collect), 3);
    ASSERT_EQ(g_enumerated.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MachineRecord& m = g_enumerated[i];
        EXPECT_EQ(m.nModel, i);
        EXPECT_STREQ(m.szName, g_rjModels[i].szClass);
        EXPECT_STREQ(m.szModule, g_rjModulePath);
        EXPECT_EQ(m.nOne, 1);
        EXPECT_EQ(m.nDpiX, 297);
        EXPECT_EQ(m.nDpiY, 299);
        EXPECT_EQ(m.bDirectUnit, 0);
        EXPECT_EQ(m.pPrivate, nullptr);
        EXPECT_EQ(m.nSpoolMode, 0);
        EXPECT_STREQ(m.szOutFile, "");
    }
}

TEST_F(MachineTest, OpenGivesTheDefaults)
{
    MachineRecord m = machineOf(0, "Shop");
    // Opening carries the spool mode into nMode. A 2 shows that, where 0 could not be told from a
    // field left at zero.
    m.nSpoolMode = 2;
    ASSERT_EQ(jPrintOpenMachine(track(&m)), 1);
    const PrinterSettings* ps = m.pPrivate;
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->dpiX, 297);
    EXPECT_EQ(ps->dpiY, 299);
    EXPECT_EQ(ps->dither, 1);
    EXPECT_EQ(ps->matSize, 12);
    EXPECT_EQ(ps->angle, 45);
    EXPECT_EQ(ps->style, 0);
    EXPECT_EQ(ps->noGap, 0);
    EXPECT_EQ(ps->cut, 1);
    EXPECT_EQ(ps->edge, 0);
    EXPECT_EQ(ps->cutPoint, 900);
    EXPECT_EQ(ps->ovAdjX, 8);
    EXPECT_EQ(ps->ovAdjY, 4);
    EXPECT_EQ(ps->cpn, 0);
    EXPECT_EQ(ps->nMode, 2);
    EXPECT_EQ(ps->nBSize, 0);
    EXPECT_STREQ(ps->szTemp, folder.c_str());
    EXPECT_STREQ(ps->cpf.szName, "Paper 0 (297x299)");
    EXPECT_EQ(std::string(ps->cpf.szFile1), folder + "\\paper0.lut");  // rebuilt in the module folder
    EXPECT_STREQ(ps->cpf.szFile2, "");
    // Opening again replaces the private record; closing clears the pointer.
    int live = jMemLiveCount();
    ASSERT_EQ(jPrintOpenMachine(&m), 1);
    // A private record left behind by the second open would make the count higher than before.
    EXPECT_EQ(jMemLiveCount(), live);
    EXPECT_EQ(jPrintCloseMachine(&m), 1);
    EXPECT_EQ(m.pPrivate, nullptr);
    MachineRecord bad = machineOf(5, "Bad");
    EXPECT_EQ(jPrintOpenMachine(&bad), 0);
}

TEST_F(MachineTest, SaveAndLoadRoundTrip)
{
    MachineRecord m = machineOf(0, "Shop");
    ASSERT_EQ(jPrintOpenMachine(&m), 1);
    PrinterSettings* ps = m.pPrivate;
    // These values differ from the ones a fresh open gives, so the checks after the load cannot
    // pass on defaults. They also lie within what the settings reader accepts, or it would change
    // them on the way back.
    ps->dither = 0;
    ps->matSize = 24;
    ps->angle = 30;
    ps->style = 1;
    ps->edge = 2;
    ps->cutPoint = 1234;
    ps->ovAdjX = 16;
    ps->ovAdjY = 0;
    ps->cpn = 2;
    // Copies the table's profile with its foreign folder, D:\elsewhere. After the load the path
    // has become paper2.lut in the module folder.
    ps->cpf = g_rjModels[0].prof[2];
    strcpy(ps->szPort, "C:\\out\\roll.prn");
    strcpy(ps->szVrDev, "Rolljet");
    ps->nBSize = 64;
    // Saving has to come before closing: closing clears pPrivate, and a record without it is saved
    // with no printer section.
    ASSERT_EQ(jPrintSaveMachine(&m), 1);
    jPrintCloseMachine(&m);

    // The file: the three directories in order, the printer keys in writing order.
    std::string text = readFileBytes(folder + "\\_Shop.rgs");
    // The closing bracket belongs to the search text; without it "[\DEVICE" would also match the
    // longer directory names.
    size_t dev = text.find("[\\DEVICE]"), mcn = text.find("[\\DEVICE\\MCNINFO]"), prn = text.find("[\\DEVICE\\PRINTER]"),
           cpf = text.find("[\\DEVICE\\PRINTER\\COLORPF]");
    ASSERT_NE(dev, std::string::npos);
    EXPECT_LT(dev, mcn);
    EXPECT_LT(mcn, prn);
    EXPECT_LT(prn, cpf);
    EXPECT_NE(text.find("VERSION=1.0.0\r\nINKNUM=1\r\n"), std::string::npos);
    const char* order[] = {"DPI_X=", "DPI_Y=", "DITHER=", "MATSIZE=", "ANGLE=", "STYLE=", "NOGAP=", "CUT=", "EDGE=",
                           "CPOINT=", "OVADJ_X=", "OVADJ_Y=", "MODE=", "BSIZE=", "TEMP=", "VRDEV=", "PORT=", "CPN="};
    size_t at = prn;
    for (const char* key : order) {
        SCOPED_TRACE(key);
        // Each search starts at the key found before, so a key written too early is missed. The
        // line feed in front ties the match to the start of a line, so the tail of a longer key
        // does not count.
        size_t next = text.find(std::string("\n") + key, at);
        ASSERT_NE(next, std::string::npos);
        // A hit beyond this point would lie in the colour profile's section and not among the
        // printer keys.
        EXPECT_LT(next, cpf);
        at = next;
    }

    MachineRecord again = machineOf(0, "Shop");
    // Loading creates the private settings by itself; the record was never opened.
    ASSERT_EQ(jPrintLoadMachine(track(&again)), 1);
    ps = again.pPrivate;
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->dither, 0);
    EXPECT_EQ(ps->matSize, 24);
    EXPECT_EQ(ps->angle, 30);
    EXPECT_EQ(ps->style, 1);
    EXPECT_EQ(ps->edge, 2);
    EXPECT_EQ(ps->cutPoint, 1234);
    EXPECT_EQ(ps->ovAdjX, 16);
    EXPECT_EQ(ps->ovAdjY, 0);
    EXPECT_EQ(ps->cpn, 2);
    EXPECT_EQ(ps->nBSize, 64);
    EXPECT_STREQ(ps->szPort, "C:\\out\\roll.prn");
    EXPECT_STREQ(ps->cpf.szName, "Paper 2 (297x299)");
    EXPECT_STREQ(ps->cpf.szSepFunc, "RgbToCmykFunc16_80");
    EXPECT_EQ(std::string(ps->cpf.szFile1), folder + "\\paper2.lut");
}

TEST_F(MachineTest, LoadAcceptsANameThatBeginsWithTheCallersInAnyCase)
{
    MachineRecord m = machineOf(0, "Shop R50 2");
    ASSERT_EQ(jPrintOpenMachine(&m), 1);
    m.pPrivate->matSize = 40;
    ASSERT_EQ(jPrintSaveMachine(&m), 1);
    jPrintCloseMachine(&m);
    // Puts the record named "Shop R50 2" into the file that a caller named "shop r50" will look
    // for. FALSE lets the copy replace a file from an earlier run.
    ASSERT_TRUE(CopyFileA((folder + "\\_Shop R50 2.rgs").c_str(), (folder + "\\_shop r50.rgs").c_str(), FALSE));

    MachineRecord caller = machineOf(0, "shop r50");
    // Nothing is stored in this other folder, yet the load succeeds: the settings file is looked
    // up in the running module's folder, not by the caller's szModule.
    strcpy(caller.szModule, "C:\\other\\RJR50.dll");
    ASSERT_EQ(jPrintLoadMachine(track(&caller)), 1);
    EXPECT_STREQ(caller.szName, "Shop R50 2");  // the stored record replaces the caller's
    EXPECT_STREQ(caller.szModule, "C:\\other\\RJR50.dll");  // but keeps the caller's module path
    EXPECT_EQ(caller.pPrivate->matSize, 40);

    // The name test works one way. The stored "Shop R50 2" begins with "shop r50", but it is
    // shorter than "Shop R50 2 extra" and cannot begin with it, so this load is refused and leaves
    // the record as it was.
    MachineRecord longer = machineOf(0, "Shop R50 2 extra");
    ASSERT_TRUE(CopyFileA((folder + "\\_Shop R50 2.rgs").c_str(), (folder + "\\_Shop R50 2 extra.rgs").c_str(), FALSE));
    RjFailTrap trap;
    EXPECT_EQ(jPrintLoadMachine(&longer), 0);
    EXPECT_EQ(trap.take(), std::vector<int> {RJF_NAME});
    EXPECT_STREQ(longer.szName, "Shop R50 2 extra");
    EXPECT_EQ(longer.pPrivate, nullptr);
}

TEST_F(MachineTest, SavingAClosedMachineWritesOnlyDeviceAndMcninfo)
{
    MachineRecord m = machineOf(1, "R40 shop");
    ASSERT_EQ(jPrintSaveMachine(&m), 1);
    std::string text = readFileBytes(folder + "\\_R40 shop.rgs");
    EXPECT_NE(text.find("[\\DEVICE]"), std::string::npos);
    EXPECT_NE(text.find("[\\DEVICE\\MCNINFO]"), std::string::npos);
    // Searching for the bare word covers the colour profile directory as well, since its path
    // contains PRINTER.
    EXPECT_EQ(text.find("PRINTER"), std::string::npos);
    // Loading it replaces the record but reports no private settings.
    MachineRecord again = machineOf(1, "R40 shop");
    // A marker value: finding 297 afterwards proves that the record came from the file although
    // the load returned 0.
    again.nDpiX = 1;
    RjFailTrap trap;
    EXPECT_EQ(jPrintLoadMachine(&again), 0);
    EXPECT_EQ(trap.take(), std::vector<int> {RJF_NO_PRINTER});
    EXPECT_EQ(again.nDpiX, 297);
    EXPECT_EQ(again.pPrivate, nullptr);
}

TEST_F(MachineTest, ModelDefaultsFileIsTheFallback)
{
    // The fallback file bears the model's class name with no underscore in front. It is reached
    // because no _Rolljet.rgs exists, and the stored name passes the name test because it begins
    // with the caller's "Rolljet".
    RegsHandle r = jRegsOpen((folder + "\\Rolljet R50WIDE.rgs").c_str());
    ASSERT_NE(r, nullptr);
    jRegsOpenDirectory(r, "\\DEVICE\\MCNINFO");
    MachineRecord stored = machineOf(0, "Rolljet R50WIDE");
    jPdeviceWriteMachineParam(&stored, r);
    jRegsOpenDirectory(r, "\\DEVICE\\PRINTER");
    jRegsSetInt(r, "ANGLE", 60);
    // The load below reads the file from disk, so the keys have to be written out first.
    ASSERT_EQ(jRegsFlash(r), 1);
    jRegsClose(r);
    MachineRecord m = machineOf(0, "Rolljet");
    ASSERT_EQ(jPrintLoadMachine(track(&m)), 1);
    EXPECT_EQ(m.pPrivate->angle, 60);
    EXPECT_EQ(m.pPrivate->matSize, 12);  // keys that are not there keep their defaults
}

// A hand-written defaults file may name the machine without its resolution (or give a wrong
// one): the machine takes the model's own resolution, never 0 dots a millimetre.
TEST_F(MachineTest, AStoredResolutionOutsideTheRangeGivesTheModels)
{
    struct Case {
        // The values are text so that a case can store "-3" as it stands; NULL leaves the key out.
        // Each axis is judged by itself: "100000" with "600" gives 297 from the model and 600 from
        // the file.
        const char* dpiX;
        const char* dpiY;
        int expectX, expectY;
    } cases[] = {
        {NULL, NULL, 297, 299},
        {"0", "-3", 297, 299},
        {"100000", "600", 297, 600},
        {"360", "720", 360, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dpiX ? c.dpiX : "none") + "/" + (c.dpiY ? c.dpiY : "none"));
        RegsHandle r = jRegsOpen((folder + "\\Rolljet R50WIDE.rgs").c_str());
        ASSERT_NE(r, nullptr);
        // The cases share one file. Without clearing it, a resolution stored earlier, such as the
        // 360 of the last case in a previous run, would still be there when a case leaves the key
        // out.
        jRegsClear(r);
        jRegsOpenDirectory(r, "\\DEVICE\\MCNINFO");
        jRegsSetString(r, "NAME", "Rolljet R50WIDE");
        jRegsSetInt(r, "MODEL", 0);
        if (c.dpiX)
            jRegsSetString(r, "DPI_X", c.dpiX);
        if (c.dpiY)
            jRegsSetString(r, "DPI_Y", c.dpiY);
        jRegsOpenDirectory(r, "\\DEVICE\\PRINTER");
        jRegsSetInt(r, "ANGLE", 60);
        ASSERT_EQ(jRegsFlash(r), 1);
        jRegsClose(r);
        MachineRecord m = machineOf(0, "Rolljet");
        // With the caller's resolution at 0, the 297 and 299 expected below can come from the
        // model alone.
        m.nDpiX = m.nDpiY = 0;
        ASSERT_EQ(jPrintLoadMachine(&m), 1);
        EXPECT_EQ(m.nDpiX, c.expectX);
        EXPECT_EQ(m.nDpiY, c.expectY);
        // The private settings must agree with the record, whichever source the resolution came
        // from.
        EXPECT_EQ(m.pPrivate->dpiX, c.expectX);
        EXPECT_EQ(m.pPrivate->dpiY, c.expectY);
        jPrintCloseMachine(&m);
    }
}

TEST_F(MachineTest, SettingsFromFilesAreChecked)
{
    struct Case {
        const char* key;
        const char* value;
        // A pointer to member lets one loop check a different int field in each case.
        int PrinterSettings::*field;
        int expect;
    } cases[] = {
        {"MATSIZE", "0", &PrinterSettings::matSize, 8},
        {"MATSIZE", "-12", &PrinterSettings::matSize, 8},
        {"MATSIZE", "1000000", &PrinterSettings::matSize, 60},
        {"MATSIZE", "13", &PrinterSettings::matSize, 12},
        {"MATSIZE", "abc", &PrinterSettings::matSize, 8},  // no digits reads as 0
        {"ANGLE", "100", &PrinterSettings::angle, 90},
        {"ANGLE", "50", &PrinterSettings::angle, 45},
        {"DITHER", "12", &PrinterSettings::dither, 8},
        {"DITHER", "-1", &PrinterSettings::dither, 0},
        {"CPN", "99", &PrinterSettings::cpn, 2},
        {"CPN", "-5", &PrinterSettings::cpn, 0},
        {"EDGE", "7", &PrinterSettings::edge, 2},
        {"OVADJ_X", "99", &PrinterSettings::ovAdjX, 16},
        {"OVADJ_Y", "9", &PrinterSettings::ovAdjY, 8},
        {"BSIZE", "5000", &PrinterSettings::nBSize, 1000},
        {"MODE", "3", &PrinterSettings::nMode, 2},
        {"DPI_X", "0", &PrinterSettings::dpiX, 297},  // no resolution: the old one stays
        {"CPOINT", "12junk", &PrinterSettings::cutPoint, 12},
    };
    // One open machine serves all the cases. Each one stores a single key and checks its field at
    // once, so values left by earlier cases do no harm.
    MachineRecord m = machineOf(0, "Shop");
    ASSERT_EQ(jPrintOpenMachine(track(&m)), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        RegsHandle r = jRegsOpen("");
        jRegsOpenDirectory(r, "\\DEVICE\\PRINTER");
        // Stored as text so that "abc" and "12junk" reach the reader unchanged: the first reads as
        // 0 and is raised to 8, the second gives its leading 12.
        jRegsSetString(r, c.key, c.value);
        // Out-of-range values do not make the call fail; it returns 1 and the field holds the
        // corrected value, for example 12 for a MATSIZE of 13.
        EXPECT_EQ(jPrintSetupParam(&m, r), 1);
        EXPECT_EQ(m.pPrivate->*c.field, c.expect);
        jRegsClose(r);
    }
    // Texts are copied bounded into their 260-byte fields.
    RegsHandle r = jRegsOpen("");
    std::string huge(1000, 'p');
    // No directory is opened here, unlike in the loop: the reader takes its keys from whichever
    // directory of the handle is current.
    jRegsSetString(r, "PORT", huge.c_str());
    jRegsSetString(r, "TEMP", huge.c_str());
    EXPECT_EQ(jPrintSetupParam(&m, r), 1);
    // 259 characters and the terminator fill the 260 bytes exactly.
    EXPECT_EQ(strlen(m.pPrivate->szPort), 259u);
    EXPECT_EQ(strlen(m.pPrivate->szTemp), 259u);
    jRegsClose(r);
}

TEST_F(MachineTest, AStoredModelOutsideTheTableIsNotLoaded)
{
    MachineRecord m = machineOf(0, "Shop");
    ASSERT_EQ(jPrintOpenMachine(&m), 1);
    ASSERT_EQ(jPrintSaveMachine(&m), 1);
    jPrintCloseMachine(&m);
    RegsHandle r = jRegsOpen((folder + "\\_Shop.rgs").c_str());
    jRegsOpenDirectory(r, "\\DEVICE\\MCNINFO");
    // Changes just the model number in an otherwise valid file, so the refusal can have no other
    // cause.
    jRegsSetInt(r, "MODEL", 7);
    jRegsFlash(r);
    jRegsClose(r);
    MachineRecord again = machineOf(0, "Shop");
    RjFailTrap trap;
    EXPECT_EQ(jPrintLoadMachine(&again), 0);
    EXPECT_EQ(trap.take(), std::vector<int> {RJF_MODEL});
    EXPECT_EQ(again.pPrivate, nullptr);
    // The model is checked before the stored record replaces the caller's, so the 7 never reaches
    // it. A file without a printer section is different: there the record is replaced even though
    // the load returns 0.
    EXPECT_EQ(again.nModel, 0);
}

// A machine without a settings file (nor a defaults file of its model), and a settings file
// that holds no machine record, are refused and say so.
TEST_F(MachineTest, MissingSettingsAndRecordsAreReported)
{
    RjFailTrap trap;
    MachineRecord none = machineOf(0, "Nowhere");
    EXPECT_EQ(jPrintLoadMachine(&none), 0);
    // Taking the codes also empties the trap, which is why the second load below can be checked
    // for its own code alone.
    EXPECT_EQ(trap.take(), std::vector<int> {RJF_NO_FILE});
    RegsHandle r = jRegsOpen((folder + "\\_Blank.rgs").c_str());
    ASSERT_NE(r, nullptr);
    // The file exists and has a \DEVICE directory but no MCNINFO below it, so the load gets past
    // the missing-file check and stops at the record.
    jRegsOpenDirectory(r, "\\DEVICE");
    jRegsSetString(r, "TITLE", "no record");
    ASSERT_EQ(jRegsFlash(r), 1);
    jRegsClose(r);
    MachineRecord blank = machineOf(0, "Blank");
    EXPECT_EQ(jPrintLoadMachine(&blank), 0);
    EXPECT_EQ(trap.take(), std::vector<int> {RJF_RECORD});
    EXPECT_EQ(blank.pPrivate, nullptr);
}

TEST_F(MachineTest, SetupParamTellsAHandleFromText)
{
    MachineRecord m = machineOf(0, "Shop");
    EXPECT_EQ(jPrintSetupParam(&m, NULL), 0);  // not open
    ASSERT_EQ(jPrintOpenMachine(track(&m)), 1);
    // Makes the private resolution differ from the record's 297 and 299, so that a refresh of the
    // record can be seen.
    m.pPrivate->dpiX = 300;
    m.pPrivate->dpiY = 301;
    char spot[] = "<SPC_A>3</SPC_A><SPC_B>4</SPC_B>";
    EXPECT_EQ(jPrintSetupParam(&m, spot), 0);
    EXPECT_EQ(m.nDpiX, 300);  // refreshed all the same
    EXPECT_EQ(m.nDpiY, 301);
    char shortText[] = "RE";
    EXPECT_EQ(jPrintSetupParam(&m, shortText), 0);
    EXPECT_EQ(jPrintSetupParam(&m, NULL), 0);
    // None of the refused calls has changed the settings.
    EXPECT_EQ(m.pPrivate->matSize, 12);
}

TEST_F(MachineTest, GetParamWritesTheKeysIntoTheHandle)
{
    MachineRecord m = machineOf(0, "Shop");
    RegsHandle r = jRegsOpen("");
    EXPECT_EQ(jPrintGetParam(&m, r), 0);
    ASSERT_EQ(jPrintOpenMachine(track(&m)), 1);
    m.pPrivate->angle = 75;
    jRegsOpenDirectory(r, "\\APP\\MACHINE");
    ASSERT_EQ(jPrintGetParam(&m, r), 1);
    char dir[64];
    jRegsGetDirectory(r, dir, sizeof dir);
    // Writing the profile goes into a COLORPF directory below the current one; the handle must be
    // back where the caller left it afterwards.
    EXPECT_STREQ(dir, "\\APP\\MACHINE");
    int angle = 0;
    EXPECT_EQ(jRegsGetInt(r, "ANGLE", &angle), 1);
    EXPECT_EQ(angle, 75);
    EXPECT_EQ(jRegsDirExists(r, "COLORPF"), 1);
    char text[] = "no handle";
    EXPECT_EQ(jPrintGetParam(&m, text), 0);
    EXPECT_EQ(jPrintGetParam(&m, NULL), 0);
    jRegsClose(r);
}

TEST_F(MachineTest, CpfPathPortAndProfile)
{
    char out[260];
    // The first argument is either a model number or the address of a record passed as an integer.
    // Both forms lead to model 2 here and give the same path.
    ASSERT_EQ(jPrintGetCpfPath(2, out), 1);
    EXPECT_EQ(std::string(out), folder + "\\RJR30W.cpf");
    MachineRecord m2 = machineOf(2, "R30");
    ASSERT_EQ(jPrintGetCpfPath(reinterpret_cast<uintptr_t>(&m2), out), 1);
    EXPECT_EQ(std::string(out), folder + "\\RJR30W.cpf");
    EXPECT_EQ(jPrintGetCpfPath(3, out), 0);  // empty rows of the table
    EXPECT_EQ(jPrintGetCpfPath(5, out), 0);
    // A refused call empties the buffer, so the path from the earlier success does not linger in
    // it.
    EXPECT_STREQ(out, "");

    MachineRecord m = machineOf(0, "Shop");
    // Filled beforehand so that the empty strings below show that the refused call wrote to both
    // buffers.
    char dev[260] = "x", port[260] = "y";
    EXPECT_EQ(jPrintGetPort(&m, dev, port), 0);
    EXPECT_STREQ(dev, "");
    EXPECT_STREQ(port, "");
    EXPECT_EQ(jPrintSetPort(&m, "a", "b"), 0);
    ColorProfile fresh = jPrintGetCpf(&m);
    EXPECT_STREQ(fresh.szName, "Standard");
    EXPECT_EQ(jPrintSetCpf(&m, fresh), 0);
    ASSERT_EQ(jPrintOpenMachine(track(&m)), 1);
    EXPECT_EQ(jPrintSetPort(&m, "Rolljet", "C:\\roll.prn"), 1);
    EXPECT_EQ(jPrintGetPort(&m, dev, port), 1);
    EXPECT_STREQ(dev, "Rolljet");
    EXPECT_STREQ(port, "C:\\roll.prn");
    ColorProfile p = g_rjModels[0].prof[1];
    EXPECT_EQ(jPrintSetCpf(&m, p), 1);
    EXPECT_STREQ(jPrintGetCpf(&m).szName, "Paper 1 (297x299)");
    char cls[64];
    // Works on a record that was never opened, and gives the class name of its model, not its own
    // name "R30".
    EXPECT_EQ(jPrintGetMcnClassName(&m2, cls), 1);
    EXPECT_STREQ(cls, "Rolljet R30\x81\x5eR30WIDE");
}

TEST_F(MachineTest, NetworkSetupFileInTheModuleFolderOrItsParent)
{
    std::string parent = folder.substr(0, folder.rfind('\\'));
    char path[260];
    // The parent is the temp folder in which the tests' folders lie, so a file left there would be
    // found by the first check.
    DeleteFileA((parent + "\\DEVICE.rgs").c_str());
    EXPECT_EQ(rjNetworkSetupPath(path, sizeof path), 0);
    writeFileBytes(parent + "\\DEVICE.rgs", "[\\DEVICE]\r\n");
    EXPECT_EQ(rjNetworkSetupPath(path, sizeof path), 1);
    EXPECT_EQ(std::string(path), parent + "\\DEVICE.rgs");
    writeFileBytes(folder + "\\DEVICE.rgs", "[\\DEVICE]\r\n");
    EXPECT_EQ(rjNetworkSetupPath(path, sizeof path), 1);
    // Both files exist at this point, and the one in the module folder wins over the parent's.
    EXPECT_EQ(std::string(path), folder + "\\DEVICE.rgs");
    DeleteFileA((parent + "\\DEVICE.rgs").c_str());
}

TEST_F(MachineTest, TheFullWidthModelNameMakesASettingsFile)
{
    // "_Rolljet R40／R40WIDE.rgs": a Shift-JIS byte pair inside the file name.
    if (GetACP() != 932)
        GTEST_SKIP() << "the Shift-JIS name is a file name only on a Japanese system (run in the ja locale)";
    MachineRecord m = machineOf(1, g_rjModels[1].szClass);
    ASSERT_EQ(jPrintOpenMachine(&m), 1);
    // Not the default of 45, so reading 15 back shows that the settings came from the file with
    // the two-byte name.
    m.pPrivate->angle = 15;
    ASSERT_EQ(jPrintSaveMachine(&m), 1);
    jPrintCloseMachine(&m);
    MachineRecord again = machineOf(1, g_rjModels[1].szClass);
    ASSERT_EQ(jPrintLoadMachine(track(&again)), 1);
    EXPECT_EQ(again.pPrivate->angle, 15);
    EXPECT_STREQ(again.szName, "Rolljet R40\x81\x5eR40WIDE");
}
