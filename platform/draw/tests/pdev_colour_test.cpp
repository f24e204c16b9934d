// The colour profiles a user chooses reach the print: the library's default pair is the colour
// engine's, a roll print's inks follow it, and a hot-folder job carries it to the printer
// station (a process of its own, which otherwise knows no profiles).
#include <windows.h>

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "drawtest.h"
#include "hueway.h"
#include "jdevice.h"
#include "jdraw.h"
#include "jdrawpdev.h"
#include "kvtest.h"
#include "pdev_job.h"
#include "rjcolour.h"
#include "rollfolder.h"

namespace {

std::string g_tmp, g_srgb, g_profileA, g_profileB;

// Two printers: A with strong, clean inks; B with weak inks that spill into their neighbours.
const RjInkModel kModelA = {0.95, 0.92, 0.90, 0.97, 0.05};
const RjInkModel kModelB = {0.70, 0.60, 0.80, 0.85, 0.25};

class PdevColour : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_tmp = kvNarrow(kvTempDir());
        g_srgb = "Z:\\usr\\share\\color\\icc\\sRGB.icc";
        g_profileA = g_tmp + "\\printer-a.icc";
        g_profileB = g_tmp + "\\printer-b.icc";
        rjWriteCmykProfile(g_profileA, kModelA);
        rjWriteCmykProfile(g_profileB, kModelB);
        // The reference check reads only what this run printed.
        char folder[MAX_PATH];
        DWORD n = GetEnvironmentVariableA("KV_COLOUR_REF", folder, sizeof folder);
        if (n && n < sizeof folder)
            for (const char* name : {"printer-a.txt", "printer-b.txt"})
                DeleteFileA((std::string(folder) + "\\" + name).c_str());
    }
    void SetUp() override
    {
        ASSERT_NE(GetFileAttributesA(g_srgb.c_str()), INVALID_FILE_ATTRIBUTES) << "sRGB.icc (icc-profiles-free)";
        ASSERT_NE(GetFileAttributesA(g_profileA.c_str()), INVALID_FILE_ATTRIBUTES);
        ASSERT_NE(GetFileAttributesA(g_profileB.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    void TearDown() override { jCol2SetupProfile("", "", 0); }
};

unsigned cyanToRgb()
{
    return jColorCMYKtoRGB(255, 0, 0, 0);
}

// The colour chart: a row of 10 x 10 mm patches on a 10 mm high page.
const DWORD kPatches[] = {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 255),   RGB(255, 0, 0),
                          RGB(0, 255, 0),   RGB(128, 128, 128), RGB(64, 64, 64), RGB(200, 150, 100), RGB(255, 255, 255)};
const int kPatchCount = sizeof kPatches / sizeof kPatches[0];
const float kPatchMm = 10;

HGDB chart()
{
    HGDB gdb = testOpenGdb();
    for (int i = 0; i < kPatchCount; ++i)
        testRect(gdb, i * kPatchMm, 0, (i + 1) * kPatchMm, kPatchMm, kPatches[i]);
    return gdb;
}

HPDEV chartDevice(const RollFolder& rf)
{
    HPDEV dev = jPdevOpen();
    const float area[4] = {0, 0, kPatchCount * kPatchMm, kPatchMm};
    jPdevSetArea(dev, area);
    jPdevInitTileArea(dev);
    jPdevSetObj(dev, -1, 0);
    jPdevSelectMcn(dev, rf.dir, rf.index);
    return dev;
}

// The stream of the chart printed straight through the print device.
std::string printChart(RollFolder& rf)
{
    DeleteFileA(rf.port.c_str());
    HGDB gdb = chart();
    HPDEV dev = chartDevice(rf);
    const int ok = jPdevPrint(NULL, gdb, dev, 0, 0);
    EXPECT_EQ(ok, 1) << jPdevGetLastError(dev);
    jPdevClose(dev);
    jDrawGDBClose(gdb);
    return kvReadFile(std::wstring(rf.port.begin(), rf.port.end()));
}

// The chart as a hot-folder job, as File > Print writes it: drawing, device, settings.
bool writeChartJob(const RollFolder& rf, const std::string& path, bool withSettings = true)
{
    HGDB gdb = chart();
    HPDEV dev = chartDevice(rf);
    const bool ok = jFileSave(gdb, 0x10, 0, path.c_str(), -1) == 1 && jFileSaveDGXDev(path.c_str(), dev) &&
                    (!withSettings || jFileSaveDGXDevSetting(path.c_str(), dev));
    jPdevClose(dev);
    jDrawGDBClose(gdb);
    return ok;
}

// A job read back as the station reads it: its drawing into gdb, its device blocks into dev.
bool readJob(const std::string& path, HGDB gdb, HPDEV dev)
{
    return jFileLoadDGX(gdb, path.c_str(), NULL) == 1 && jFileLoadDGXDev(path.c_str(), dev) &&
           jFileLoadDGXDevSetting(path.c_str(), dev);
}

// Each patch's share of dots, its edges (a millimetre) left out.
std::vector<double> patchShares(const std::string& stream, const MachineRecord& m)
{
    std::vector<RjCmd> cmds;
    EXPECT_TRUE(rjDecode(stream, cmds));
    const double dpmX = m.nDpiX / 25.4, dpmY = m.nDpiY / 25.4;
    const int width = static_cast<int>(kPatchCount * kPatchMm * dpmX);
    const auto rows = rjDotRows(cmds, width);
    std::vector<double> out;
    for (int i = 0; i < kPatchCount; ++i)
        out.push_back(rjDotShare(rows, static_cast<int>((i * kPatchMm + 1) * dpmX), static_cast<int>(1 * dpmY),
                                 static_cast<int>(((i + 1) * kPatchMm - 1) * dpmX), static_cast<int>((kPatchMm - 1) * dpmY)));
    return out;
}

// The inks the separation link gives each patch (0-255, as the grey of the pair takes them).
std::vector<std::vector<int>> g_inks;

// The share the screen gives a patch through the module's road: separation link of the
// machine's first profile, then the grey of the engine's current pair.
std::vector<double> expectedShares(const RollFolder& rf)
{
    g_inks.clear();
    const std::wstring module = std::wstring(rf.folder.begin(), rf.folder.end()) + L"\\RJR50.dll";
    HMODULE rj = LoadLibraryExW(module.c_str(), NULL, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    ColorProfile p;
    jColorProfileInit(&p);
    LinkProfile* link = rj ? jColorCmsSetupEx(&p, kvProc<SepFunc>(rj, "RgbToCmykFunc16")) : NULL;
    std::vector<double> out;
    EXPECT_NE(link, nullptr);
    if (!link)
        return out;
    for (DWORD rgb : kPatches) {
        int v[4] = {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), 0};
        int g = 0;
        if (rgb != RGB(255, 255, 255)) {
            jHuewayCOLtoCMYK16(link, v);
            g = jColorCMYKtoGRAY(v[0] / 16, v[1] / 16, v[2] / 16, v[3] / 16) * 16;
        } else {
            v[0] = v[1] = v[2] = v[3] = 0;
        }
        g_inks.push_back({v[0] / 16, v[1] / 16, v[2] / 16, v[3] / 16});
        out.push_back(rjScreenShare(g, 12));
    }
    jColorCmsRelease(link);
    FreeLibrary(rj);
    return out;
}

// For the reference check (pdev-colour-check.sh): the profile and, a line a patch, the inks in
// per cent and the share of dots read from the stream, into the folder KV_COLOUR_REF names.
void writeReference(const char* name, const std::string& profile, const std::vector<double>& got)
{
    char folder[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("KV_COLOUR_REF", folder, sizeof folder);
    if (!n || n >= sizeof folder)
        return;
    CreateDirectoryA(folder, NULL);
    CopyFileA(profile.c_str(), (std::string(folder) + "\\" + name + ".icc").c_str(), FALSE);
    std::string text;
    for (size_t i = 0; i < got.size() && i < g_inks.size(); ++i) {
        char line[128];
        snprintf(line, sizeof line, "%.4f %.4f %.4f %.4f %.4f\n", g_inks[i][0] * 100 / 255.0, g_inks[i][1] * 100 / 255.0,
                 g_inks[i][2] * 100 / 255.0, g_inks[i][3] * 100 / 255.0, got[i]);
        text += line;
    }
    const std::string path = std::string(folder) + "\\" + name + ".txt";
    kvWriteFile(std::wstring(path.begin(), path.end()), text);
}

}  // namespace

TEST_F(PdevColour, TheDefaultPairIsTheOneTheColourEngineConvertsWith)
{
    ASSERT_EQ(jCol2SetupProfile("", "", 0), 1);
    const unsigned builtIn = cyanToRgb();
    ASSERT_EQ(jColorSetupProfile(g_srgb.c_str(), g_profileA.c_str(), 0), 1);
    const unsigned direct = cyanToRgb();
    jColorEndProfile();
    ASSERT_NE(direct, builtIn);

    struct Case {
        const char* what;
        std::string rgb, cmyk;
        int intent, result;
        bool paired;  // the engine converts with profile A afterwards
    } cases[] = {
        {"the pair", g_srgb, g_profileA, 0, 1, true},
        {"a missing file changes nothing", g_srgb, g_tmp + "\\gone.icc", 0, 0, true},
        {"an intent past 3 changes nothing", g_srgb, g_profileB, 4, 0, true},
        {"one profile alone is no pair", g_srgb, "", 0, 0, false},
        {"the pair again", g_srgb, g_profileA, 0, 1, true},
        {"no profiles: the built-in tables", "", "", 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(jCol2SetupProfile(c.rgb.c_str(), c.cmyk.c_str(), c.intent), c.result);
        EXPECT_EQ(cyanToRgb(), c.paired ? direct : builtIn);
        PfSettings pf;
        ASSERT_EQ(jCol2GetProfile(&pf), 1);
        EXPECT_STREQ(pf.szPfCmyk, c.paired ? g_profileA.c_str() : "");
    }
}

TEST_F(PdevColour, AChartPrintsWithTheInksOfTheChosenProfile)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUpAt(g_tmp + "\\chart"));
    ASSERT_EQ(jCol2SetupProfile(g_srgb.c_str(), g_profileA.c_str(), 0), 1);
    const std::vector<double> gotA = patchShares(printChart(rf), rf.machine), wantA = expectedShares(rf);
    writeReference("printer-a", g_profileA, gotA);
    ASSERT_EQ(jCol2SetupProfile(g_srgb.c_str(), g_profileB.c_str(), 0), 1);
    const std::vector<double> gotB = patchShares(printChart(rf), rf.machine), wantB = expectedShares(rf);
    writeReference("printer-b", g_profileB, gotB);
    ASSERT_EQ(jCol2SetupProfile("", "", 0), 1);
    const std::vector<double> gotNone = patchShares(printChart(rf), rf.machine), wantNone = expectedShares(rf);
    int differ = 0;
    for (int i = 0; i < kPatchCount; ++i) {
        SCOPED_TRACE(testing::Message() << "patch " << i << " rgb " << std::hex << kPatches[i]);
        // A patch of whole screen cells but for its edges: within two per cent of the screen's share.
        EXPECT_NEAR(gotA[i], wantA[i], 0.02);
        EXPECT_NEAR(gotB[i], wantB[i], 0.02);
        EXPECT_NEAR(gotNone[i], wantNone[i], 0.02);
        differ += fabs(wantA[i] - wantB[i]) > 0.06 && fabs(gotA[i] - gotB[i]) > 0.04;
    }
    // The two printers' inks differ as their profiles say, and neither is the built-in table.
    EXPECT_GE(differ, 5);
    EXPECT_NE(gotA, gotNone);
    EXPECT_EQ(gotA[kPatchCount - 1], 0.0);  // paper stays without ink
}

TEST_F(PdevColour, AJobPrintsWithTheProfilesItWasWrittenWith)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUpAt(g_tmp + "\\job"));
    ASSERT_EQ(jCol2SetupProfile(g_srgb.c_str(), g_profileA.c_str(), 1), 1);
    const std::string directA = printChart(rf);
    const std::string job = rf.folder + "\\chart.psx";
    ASSERT_TRUE(writeChartJob(rf, job));
    // The station: a process of its own that has set up no profiles.
    ASSERT_EQ(jCol2SetupProfile("", "", 0), 1);
    const std::string directNone = printChart(rf);
    ASSERT_NE(directA, directNone);
    auto printJob = [&](const std::string& path) {
        DeleteFileA(rf.port.c_str());
        HGDB gdb = testOpenGdb();
        HPDEV dev = jPdevOpen();
        EXPECT_TRUE(readJob(path, gdb, dev));
        EXPECT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 1) << jPdevGetLastError(dev);
        jPdevClose(dev);
        jDrawGDBClose(gdb);
        return kvReadFile(std::wstring(rf.port.begin(), rf.port.end()));
    };
    EXPECT_TRUE(printJob(job) == directA) << "the job converts with the pair it names";
    // A job written before settings carried their profiles prints with the station's own.
    const std::string old = rf.folder + "\\old.psx";
    ASSERT_TRUE(writeChartJob(rf, old, false));
    std::vector<char> block(sizeof(PdevJobSetting));
    ASSERT_EQ(jFileLoadDGXTag(job.c_str(), "kvpdevset", block.data(), static_cast<int>(block.size())), 1);
    ASSERT_EQ(jFileSaveDGXTag(old.c_str(), "kvpdevset", block.data(), static_cast<int>(block.size())), 1);
    EXPECT_TRUE(printJob(old) == directNone);
    // A damaged colour block makes the job unreadable rather than printed in other colours.
    PdevJobColour colour;
    ASSERT_EQ(jFileLoadDGXTag(job.c_str(), "kvpdevcol", &colour, sizeof colour), 1);
    EXPECT_STREQ(colour.pf.szPfCmyk, g_profileA.c_str());
    EXPECT_EQ(colour.pf.nPfIntent, 1);
    // Nothing but the paths: no bytes of the memory the record was made in follow them.
    const size_t used = strlen(colour.pf.szPfCmyk);
    EXPECT_EQ(std::string(colour.pf.szPfCmyk + used, sizeof colour.pf.szPfCmyk - used), std::string(sizeof colour.pf.szPfCmyk - used, '\0'));
    colour.pf.nPfIntent = 9;
    ASSERT_EQ(jFileSaveDGXTag(job.c_str(), "kvpdevcol", &colour, sizeof colour), 1);
    {
        HPDEV dev = jPdevOpen();
        EXPECT_EQ(jFileLoadDGXDevSetting(job.c_str(), dev), 0);
        jPdevClose(dev);
    }
    // A job naming profiles this machine does not have is refused with their names.
    std::string gone = g_tmp + "\\gone-b.icc";
    ASSERT_TRUE(CopyFileA(g_profileB.c_str(), gone.c_str(), FALSE));
    ASSERT_EQ(jCol2SetupProfile(g_srgb.c_str(), gone.c_str(), 0), 1);
    const std::string lost = rf.folder + "\\lost.psx";
    ASSERT_TRUE(writeChartJob(rf, lost));
    ASSERT_EQ(jCol2SetupProfile("", "", 0), 1);
    ASSERT_TRUE(DeleteFileA(gone.c_str()));
    HGDB gdb = testOpenGdb();
    HPDEV dev = jPdevOpen();
    ASSERT_TRUE(readJob(lost, gdb, dev));
    EXPECT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 0);
    EXPECT_NE(strstr(jPdevGetLastError(dev), "gone-b.icc"), nullptr) << jPdevGetLastError(dev);
    jPdevClose(dev);
    jDrawGDBClose(gdb);
}

TEST_F(PdevColour, APaperCalibrationThatCannotBeReadIsNamedInTheError)
{
    RollFolder rf;
    ASSERT_TRUE(rf.setUpAt(g_tmp + "\\paper"));
    // The machine's paper profile names a calibration the machine folder does not hold.
    MachineRecord m = rf.machine;
    ASSERT_TRUE(jPdeviceLoadMachine(&m) || jPdeviceOpenMachine(&m));
    HMODULE rj = GetModuleHandleW(L"RJR50.dll");
    ColorProfile p = kvProc<ColorProfile (*)(MachineRecord*)>(rj, "jPrintGetCpf")(&m);
    strcpy(p.szFile2, "lost-calibration.clb");
    ASSERT_EQ(kvProc<int (*)(MachineRecord*, ColorProfile)>(rj, "jPrintSetCpf")(&m, p), 1);
    ASSERT_NE(jPdeviceSaveMachine(&m), 0);
    jPdeviceCloseMachine(&m);
    HGDB gdb = chart();
    HPDEV dev = chartDevice(rf);
    EXPECT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 0);
    EXPECT_NE(strstr(jPdevGetLastError(dev), "lost-calibration.clb"), nullptr) << jPdevGetLastError(dev);
    jPdevClose(dev);
    jDrawGDBClose(gdb);
}

TEST_F(PdevColour, ThePrinterStationConvertsWithTheProfilesOfTheJob)
{
    // A copy of the installed layout: the station beside its hot folder and machine folder.
    const std::string root = g_tmp + "\\station";
    CreateDirectoryA(root.c_str(), NULL);
    kvCopyLayout(std::wstring(root.begin(), root.end()));
    RollFolder rf;
    ASSERT_TRUE(rf.setUpAt(root + "\\Printer"));
    const std::string builtIn = printChart(rf);
    ASSERT_EQ(jCol2SetupProfile(g_srgb.c_str(), g_profileB.c_str(), 2), 1);
    const std::string direct = printChart(rf);
    ASSERT_NE(direct, builtIn);
    DeleteFileA(rf.port.c_str());
    // The job as File > Print leaves it, under the profiles chosen in this process.
    const std::string hot = root + "\\HotFolder", tmp = hot + "\\KV3COL.tmp", job = hot + "\\KV3COL.psx";
    CreateDirectoryA(hot.c_str(), NULL);
    ASSERT_TRUE(writeChartJob(rf, tmp));
    ASSERT_TRUE(MoveFileA(tmp.c_str(), job.c_str()));
    KvProcess station;
    ASSERT_TRUE(kvStart(station, std::wstring(root.begin(), root.end()) + L"\\Jobdock.exe", L"", std::wstring(root.begin(), root.end())));
    EXPECT_EQ(kvWaitExit(station, 120000), 1u) << kvReadFile(std::wstring(hot.begin(), hot.end()) + L"\\Jobdock.log");
    EXPECT_TRUE(kvReadFile(std::wstring(rf.port.begin(), rf.port.end())) == direct)
        << "the station's stream is the one printed here with the same profiles";
}
